// The paged flow menu.
#include "menus/PagedFlowMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "MenuTestSupport.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "input/TouchScreen.h"
#include "platform/Gui.h"
#include "services/ParentalGate.h"
#include "services/UserSatisfactionSurvey.h"

namespace pairs {
namespace {

using platform::Rect;
using test::MenuEngine;

// A menu whose buttons are labelled "b0", "b1", ... so that the draw list tells which
// button was drawn where.
class ProbeMenu : public PagedFlowMenu {
public:
    static constexpr std::string_view kTypeName = "TestProbeMenu";
    static void Describe(platform::TypeBuilder<ProbeMenu>& t) { t.Base<PagedFlowMenu>(); }

    // GetNumButtons hands this to the menu, which derives its pages from it: 5 buttons at four to
    // a page make two pages, 0 makes none.
    int numButtons = 0;
    bool drawCloseButton = true;
    std::string closeScene;  // empty: the menu's own close behaviour
    // Button numbers in the order they were pressed. It must stay empty when a drag or a tap on a
    // dot passes over the buttons.
    std::vector<int> presses;
    // Counted before any load starts, so a test can tell whether the close action ran or a tap
    // stayed with a popup or dialog.
    int closes = 0;
    // Tests compare this with an earlier reading: unchanged means the menu's own drawing was held
    // back, larger means it ran again.
    int customGuiPasses = 0;

    void ShowPopup(const std::string& message) { sPopupMessage = message; }

protected:
    int GetNumButtons() override { return numButtons; }
    void DrawButton(int nButton, Rect rectButton) override {
        // The label carries the button's number into the draw list, where DrawnButtons reads it
        // back. The same call reports a press.
        if (GUIUtils::DrawButton(rectButton, "b" + std::to_string(nButton), CustomStyle::BTN_4_1))
            presses.push_back(nButton);
    }
    void OnClosePressed() override {
        ++closes;
        if (closeScene.empty()) PagedFlowMenu::OnClosePressed();
        else loadingLevelProgress = platform::engine().LoadSceneAsync(closeScene);
    }
    void DrawCustomGUI() override { ++customGuiPasses; }
    bool ShouldDrawCloseButton() override { return drawCloseButton; }
};
PLATFORM_REGISTER_COMPONENT(ProbeMenu);

// Sizes are in units of a 480x320 screen and grow with the real one, except reservedOnTop, which
// is in screen pixels.
struct MenuSettings {
    int rows = 2, columns = 2;
    // The area holds the buttons without their gaps: two columns share 230 units, 115 each, and
    // the gap of 8 makes the page 238 wide.
    float areaWidth = 230, areaHeight = 330;
    float gapColumns = 8, gapRows = 8, gapPages = 24;
    float reservedOnTop = 0;
    bool centerPageIfNotFull = false;
    // Off: the page and its gaps exactly as the settings say, even off the screen.
    bool keepPagesOnScreen = false;
};

// A menu on an object of the current scene, with a touch detector and an audio source; laid
// out by the next frame.
ProbeMenu* AddMenu(MenuEngine& m, int buttons, const MenuSettings& s = {}) {
    auto* go = m.engine->CreateObject("menu");
    go->AddComponent<platform::AudioSource>();
    go->AddComponent<TouchScreen>();
    auto* menu = go->AddComponent<ProbeMenu>();
    // The settings go in before the first frame, since that frame lays the menu out. Tests run a
    // frame before they call FocusOnPage or read rectangles.
    menu->numButtons = buttons;
    menu->buttonRowsPerPage = s.rows;
    menu->buttonColumnsPerPage = s.columns;
    menu->baseDisplayAreaWidth = s.areaWidth;
    menu->baseDisplayAreaHeight = s.areaHeight;
    menu->spaceBtwColumns = s.gapColumns;
    menu->spaceBtwRows = s.gapRows;
    menu->spaceBtwPages = s.gapPages;
    menu->reservedOnTop = s.reservedOnTop;
    menu->centerPageIfNotFull = s.centerPageIfNotFull;
    menu->keepPagesOnScreen = s.keepPagesOnScreen;
    return menu;
}

// The buttons of the last frame, by number.
std::map<int, Rect> DrawnButtons(const MenuEngine& m) {
    std::map<int, Rect> out;
    // A text of two or more characters starting with a small b is taken for a probe button.
    // std::stoi throws if no digits follow, so no other text drawn in these tests may start that
    // way.
    for (auto* c : test::Texts(m.Frame()))
        if (c->text.size() > 1 && c->text[0] == 'b') out[std::stoi(c->text.substr(1))] = c->rect;
    return out;
}

// For tests that ask which pages are drawn, not where.
std::set<int> DrawnButtonNumbers(const MenuEngine& m) {
    std::set<int> out;
    for (auto& [n, r] : DrawnButtons(m)) out.insert(n);
    return out;
}

constexpr const char* kDotCurrent = "textures/dot_current.svg";
constexpr const char* kDotOther = "textures/dot_other.svg";
constexpr const char* kCloseButton = "textures/btn_close.svg";

TEST(PagedFlowMenu, LaysPagesOutOnTheScreenAndCentresPartlyFilledPages) {
    struct Case {
        const char* what;
        int width, height;
        MenuSettings settings;
        int buttons;
        Rect page;
        std::map<int, Rect> expected;  // some of the buttons drawn, page 0 in focus
    };
    // Centring affects a page with too few buttons. With 6 buttons the second page has one row,
    // which moves down by half a row and gap, (247.5 + 12) / 2 = 129.75, from -13.5 to 116.25.
    MenuSettings centred;
    centred.centerPageIfNotFull = true;
    // Three rows split 330 units into 110 each, and two gaps make the page 346 units, or 519
    // pixels, tall. Nine buttons leave three for the second page: two rows, moved down by (165 +
    // 12) / 2 = 88.5, from -19.5 to 69.
    MenuSettings threeRows = centred;
    threeRows.rows = 3;
    MenuSettings reserved;
    // The band is not scaled. The page is centred in the 380 pixels below it, 100 + (380 - 507) /
    // 2 = 36.5, which is 50 lower than by default.
    reserved.reservedOnTop = 100;
    // Filled by position, so the order of the fields in MenuSettings matters. At scale 3.375 the
    // page is 228 * 3.375 = 769.5 wide and 208 * 3.375 = 702 tall.
    MenuSettings sceneLike{2, 2, 220, 200, 8, 8, 24, 0, true};
    // Button 4 opens the second page, which starts a page width and a page gap after the first:
    // 221.5 + 357 + 36 = 614.5.
    const Case cases[] = {
        {"defaults at scale 1.5", 800, 480, {}, 5, {221.5f, -13.5f, 357, 507},
         {{0, {221.5f, -13.5f, 172.5f, 247.5f}}, {1, {406, -13.5f, 172.5f, 247.5f}},
          {2, {221.5f, 246, 172.5f, 247.5f}}, {3, {406, 246, 172.5f, 247.5f}},
          {4, {614.5f, -13.5f, 172.5f, 247.5f}}}},
        {"a single button on a page, centred", 800, 480, centred, 5, {221.5f, -13.5f, 357, 507},
         {{4, {712.75f, 122.25f, 172.5f, 247.5f}}}},
        {"one row of two on a page of two rows, moved down", 800, 480, centred, 6, {221.5f, -13.5f, 357, 507},
         {{4, {614.5f, 116.25f, 172.5f, 247.5f}}, {5, {799, 116.25f, 172.5f, 247.5f}}}},
        {"two rows of three, the last row left-aligned", 800, 480, threeRows, 9, {221.5f, -19.5f, 357, 519},
         {{6, {614.5f, 69, 172.5f, 165}}, {7, {799, 69, 172.5f, 165}}, {8, {614.5f, 246, 172.5f, 165}}}},
        {"centred below a reserved band", 800, 480, reserved, 5, {221.5f, 36.5f, 357, 507},
         {{0, {221.5f, 36.5f, 172.5f, 247.5f}}}},
        {"the reference screen", 480, 320, {}, 5, {121, -9, 238, 338},
         {{0, {121, -9, 115, 165}}, {1, {244, -9, 115, 165}}, {4, {383, -9, 115, 165}}}},
        {"a full-HD screen with the difficulty screen's settings", 1920, 1080, sceneLike, 4,
         {575.25f, 189, 769.5f, 702}, {{0, {575.25f, 189, 371.25f, 337.5f}}, {3, {973.5f, 553.5f, 371.25f, 337.5f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuEngine m(c.width, c.height);
        AddMenu(m, c.buttons, c.settings);
        m.Frames(1);
        auto* menu = m.Find<ProbeMenu>();
        EXPECT_TRUE(test::RectNear(menu->RectPageInFocus(), c.page));
        auto drawn = DrawnButtons(m);
        for (auto& [n, r] : c.expected) {
            SCOPED_TRACE("button " + std::to_string(n));
            // Checked first, because drawn[n] would insert a default rectangle for a missing
            // button.
            ASSERT_TRUE(drawn.count(n));
            EXPECT_TRUE(test::RectNear(drawn[n], r));
        }
    }
}

// A page too tall for the screen (the defaults' 811 px on a 768 px screen) is drawn smaller,
// between the close button and the dots, and keeps its proportions, its gap to the next page
// included: the neighbour is in view beside it.
TEST(PagedFlowMenu, APageTooLargeForTheScreenShrinksWithItsNeighboursStillInView) {
    MenuSettings kept;
    kept.keepPagesOnScreen = true;
    MenuEngine m(1152, 768);
    AddMenu(m, 8, kept);
    m.Frames(1);
    auto* menu = m.Find<ProbeMenu>();
    const float s = 2.4f;  // 1152 / 480
    const Rect page = menu->RectPageInFocus();
    ASSERT_LT(page.height, 338 * s) << "as set, the page would be 811 px tall";
    // The factor is read from the page as drawn, then the width and the page gap are held to the
    // same factor. The free band of 768 - (52 + 32) * 2.4 = 566.4 pixels allows about 0.7 at most.
    const float fit = page.height / (338 * s);
    EXPECT_NEAR(page.width, 238 * s * fit, 0.5f) << "the page keeps its proportions";
    EXPECT_GE(page.y, 52 * s - 0.5f) << "below the close button";
    EXPECT_LE(page.yMax(), 768 - 32 * s + 0.5f) << "above the dots";

    auto drawn = DrawnButtons(m);
    ASSERT_TRUE(drawn.count(4)) << "the next page is drawn";
    // The next page begins one page gap, shrunk as the page is, after this one, on the screen.
    EXPECT_NEAR(drawn[4].x, page.xMax() + 24 * s * fit, 0.5f);
    EXPECT_LT(drawn[4].x, 1152.f) << "the neighbour is in view";
}

TEST(PagedFlowMenu, DrawsOnlyThePageInFocusAndItsNeighbours) {
    struct Case {
        int focus;
        std::set<int> drawn;
    };
    // With one button to a page, button numbers are page numbers. The first and last page have one
    // neighbour, page 2 has two.
    const Case cases[] = {{0, {0, 1}}, {2, {1, 2, 3}}, {4, {3, 4}}};
    MenuSettings onePerPage;
    onePerPage.rows = onePerPage.columns = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        MenuEngine m;
        auto* menu = AddMenu(m, 5, onePerPage);
        m.Frames(1);
        // The jump is immediate, so the very next frame shows the new page and its neighbours.
        menu->FocusOnPage(c.focus);
        m.Frames(1);
        EXPECT_EQ(DrawnButtonNumbers(m), c.drawn);
        // A page step is the page width plus the page gap of 24 * 1.5 = 36 pixels: 345 + 36 = 381,
        // so page 2 puts the row at -762.
        EXPECT_FLOAT_EQ(menu->ListOffset(), -(menu->RectPageInFocus().width + 36) * float(c.focus));
    }
}

TEST(PagedFlowMenu, ShowsOneDotPerPageAndTheDotInFocusLarger) {
    struct Case {
        int buttons;
        int focus;
        Rect current;
        std::vector<Rect> others;
    };
    // Dots sit in cells 36 pixels wide, centred as a row: two cells start at 400 - 36 = 364. The
    // current dot fills its cell; the others are 27 wide and inset by 4.5, hence 404.5. Three
    // cells start at 346, which puts the dot of page 1 at 382.
    const Case cases[] = {
        {5, 0, {364, 432, 36, 36}, {{404.5f, 436.5f, 27, 27}}},
        {9, 1, {382, 432, 36, 36}, {{350.5f, 436.5f, 27, 27}, {422.5f, 436.5f, 27, 27}}},
        {4, 0, {}, {}},  // one page: no dots
        {0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        MenuEngine m;
        auto* menu = AddMenu(m, c.buttons);
        m.Frames(1);
        menu->FocusOnPage(c.focus);
        m.Frames(1);
        auto current = test::QuadsWithTexture(m.Frame(), kDotCurrent);
        auto others = test::QuadsWithTexture(m.Frame(), kDotOther);
        // The sizes must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(others.size(), c.others.size());
        for (size_t i = 0; i < others.size(); ++i) EXPECT_TRUE(test::RectNear(others[i]->rect, c.others[i]));
        if (c.others.empty()) {
            EXPECT_TRUE(current.empty());
        } else {
            ASSERT_EQ(current.size(), 1u);
            EXPECT_TRUE(test::RectNear(current[0]->rect, c.current));
        }
    }
}

TEST(PagedFlowMenu, ADotPressJumpsToItsPageWithTheButtonSound) {
    MenuEngine m;
    MenuSettings low;  // pages that end above the dots
    // Default pages reach down to y 493.5, over the dots at 432. With 200 units a page is 208 *
    // 1.5 = 312 pixels tall and ends at 396, so the tap meets no button.
    low.areaHeight = 200;
    auto* menu = AddMenu(m, 9, low);
    m.Frames(1);
    m.Tap(test::Middle({422.5f, 436.5f, 27, 27}));  // the third dot
    EXPECT_EQ(menu->PageInFocus(), 2);
    // Two steps of 357 + 36 = 393. Offset and target agree at once, because a dot press does not
    // glide.
    EXPECT_FLOAT_EQ(menu->ListOffset(), -786);
    EXPECT_FLOAT_EQ(menu->ListOptimalOffset(), -786);
    EXPECT_EQ(m.backend.CountSounds("button"), 1);
    // Page 2 holds button 8 alone; its neighbour, page 1, holds 4 to 7.
    EXPECT_EQ(DrawnButtonNumbers(m), (std::set<int>{4, 5, 6, 7, 8}));
    EXPECT_TRUE(menu->presses.empty());
}

// 5 buttons, 4 to a page: two pages, a page step of 393 pixels and the row confined to
// -393 ... 0. 9 buttons: three pages, confined to -786 ... 0.
TEST(PagedFlowMenu, DraggingMovesTheRowWithinItsEndsAndPicksTheNearestPage) {
    struct Case {
        int buttons;
        float startX, dx;
        float offset;
        int page;
    };
    // The page is the offset divided by the step, rounded: 200 / 393 is just over a half and gives
    // page 1, 520 / 393 = 1.32 also gives 1. The ends hold the offset, so -500 stops at -393 and
    // +60 from the first page stays at 0.
    const Case cases[] = {
        {5, 700, -200, -200, 1},
        {5, 700, -196.5f, -196.5f, 0},  // exactly half a step: halves go to the even page
        {5, 700, -500, -393, 1},
        {5, 300, 60, 0, 0},
        {9, 700, -589.5f, -589.5f, 2},  // one and a half steps: to the even page
        {9, 700, -520, -520, 1},
        {9, 750, -1000, -786, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.buttons) + " buttons, drag " + std::to_string(c.dx));
        MenuEngine m;
        auto* menu = AddMenu(m, c.buttons);
        m.Frames(1);
        m.Drag({c.startX, 240}, c.dx);
        EXPECT_NEAR(menu->ListOffset(), c.offset, 0.01f);
        EXPECT_EQ(menu->PageInFocus(), c.page);
        // The target is that of the nearest page even while the row rests between two pages.
        EXPECT_FLOAT_EQ(menu->ListOptimalOffset(), -393.f * float(c.page));
        // Without the magnet the row stays where the finger left it.
        m.Run(0.5f);
        EXPECT_NEAR(menu->ListOffset(), c.offset, 0.01f);
        EXPECT_TRUE(menu->presses.empty());
    }
}

TEST(PagedFlowMenu, TheDotsAndThePagesFollowTheFingerDuringADrag) {
    MenuEngine m;
    auto* menu = AddMenu(m, 5);
    m.Frames(1);
    // Press, move and release go into separate frames so that the state in mid-drag can be
    // examined.
    m.backend.MouseDown({700, 240});
    m.Frames(1);
    m.backend.Push({platform::InputEvent::Type::MouseMove, {500, 240}});
    m.Frames(1);
    // 200 of 393 pixels is past the half, so page 1 is in focus with the finger still down. Its
    // dot is in the second cell, at 364 + 36 = 400.
    EXPECT_EQ(menu->PageInFocus(), 1);
    auto current = test::QuadsWithTexture(m.Frame(), kDotCurrent);
    ASSERT_EQ(current.size(), 1u);
    EXPECT_TRUE(test::RectNear(current[0]->rect, {400, 432, 36, 36}));
    // The buttons are drawn where the row is: moved left by the drag.
    auto drawn = DrawnButtons(m);
    ASSERT_TRUE(drawn.count(0));
    EXPECT_TRUE(test::RectNear(drawn[0], {21.5f, -13.5f, 172.5f, 247.5f}));
    m.backend.MouseUp({500, 240});
    m.Frames(1);
}

// Read from the right: the first page and its first button on the right, the next page
// brought in from the left by a finger moving right, the dots in the same order.
TEST(PagedFlowMenu, InARightToLeftLanguageTheRowRunsFromTheRight) {
    MenuEngine m;
    // Set before the menu is added, so its first layout already runs from the right. Buttons 0 to
    // 3 fill the first page, 4 and 5 the second.
    ASSERT_TRUE(m.engine->localization().SetLanguage("AR"));
    auto* menu = AddMenu(m, 6);
    m.Frames(1);
    auto drawn = DrawnButtons(m);
    ASSERT_TRUE(drawn.count(0) && drawn.count(1) && drawn.count(4));
    EXPECT_GT(drawn[0].x, drawn[1].x);
    EXPECT_LT(drawn[4].x, drawn[1].x);  // the next page waits on the left
    // Left edge of the first quad with this texture in the latest frame, or -1 if there is none.
    auto dotX = [&](const char* texture) {
        auto quads = test::QuadsWithTexture(m.Frame(), texture);
        return quads.empty() ? -1.f : quads[0]->rect.x;
    };
    const float firstDot = dotX(kDotCurrent);
    EXPECT_GT(firstDot, dotX(kDotOther));

    m.Drag({300, 240}, -200);  // the wrong way: the row is at its end
    EXPECT_EQ(menu->PageInFocus(), 0);
    // 200 pixels is more than half the step of 393, enough to bring page 1 into focus.
    m.Drag({300, 240}, 200);
    EXPECT_EQ(menu->PageInFocus(), 1);
    m.Frames(1);
    EXPECT_LT(dotX(kDotCurrent), firstDot);
    drawn = DrawnButtons(m);
    ASSERT_TRUE(drawn.count(4) && drawn.count(0));
    EXPECT_GT(drawn[0].x, drawn[4].x);
}

TEST(PagedFlowMenu, WithTheMagnetTheRowGlidesToThePageInFocusOnceTheFingerIsUp) {
    MenuEngine m;
    // A static switch of the class, not a setting of one menu, so AddMenu does not touch it.
    PagedFlowMenu::IS_MAGNETIC = true;
    auto* menu = AddMenu(m, 5);
    m.Frames(1);
    m.backend.MouseDown({700, 240});
    m.Frames(1);
    m.backend.Push({platform::InputEvent::Type::MouseMove, {500, 240}});
    m.Frames(1);
    m.Frames(5);  // the finger stays down: no glide
    EXPECT_FLOAT_EQ(menu->ListOffset(), -200);

    m.backend.MouseUp({500, 240});
    m.Frames(1);
    float before = menu->ListOffset();
    EXPECT_LT(before, -200);
    m.Frames(1);
    EXPECT_NEAR(before - menu->ListOffset(), 500.f / 60, 0.01f);  // 500 pixels per second
    // From -200 to -393 is 193 pixels, about 0.39 seconds at 500 pixels per second. Half a second
    // is enough, and the last step must be cut short to land on -393.
    m.Run(0.5f);
    EXPECT_FLOAT_EQ(menu->ListOffset(), -393);  // arrives exactly, without overshooting
    EXPECT_EQ(menu->PageInFocus(), 1);
}

TEST(PagedFlowMenu, AStoredPageBeyondTheLastLeavesTheRowEmptyUntilTheFirstDrag) {
    MenuEngine m;
    // Stored before the menu's first frame. Five buttons make pages 0 and 1, so page 5 has neither
    // buttons of its own nor neighbours to draw.
    m.engine->prefs().SetInt(PagedFlowMenu::PageInFocusPrefKey(), 5);
    auto* menu = AddMenu(m, 5);
    m.Frames(1);
    EXPECT_EQ(menu->PageInFocus(), 5);
    EXPECT_TRUE(DrawnButtons(m).empty());
    EXPECT_EQ(m.Quads(kDotCurrent), 0u);
    // Neither page is in focus, so both dots are drawn as the smaller kind.
    EXPECT_EQ(m.Quads(kDotOther), 2u);
    m.Drag({400, 240}, -20);
    EXPECT_EQ(menu->PageInFocus(), 1);
    // The drag brings the row back within its ends, so 20 pixels are enough to land on the last
    // page.
    EXPECT_FLOAT_EQ(menu->ListOffset(), -393);
    EXPECT_EQ(DrawnButtonNumbers(m), (std::set<int>{0, 1, 2, 3, 4}));
}

TEST(PagedFlowMenu, RemembersThePageInFocusWhenDisabledButNotBeforeItWasLaidOut) {
    MenuEngine m;
    auto& prefs = m.engine->prefs();
    const std::string key = PagedFlowMenu::PageInFocusPrefKey();
    // The key contains the scene's name, so each scene remembers its own page.
    EXPECT_EQ(key, m.Scene() + "_page_in_focus");

    // Switched off before its first frame: the remembered page is kept.
    prefs.SetInt(key, 1);
    auto* menu = AddMenu(m, 9);
    // Writing a page now would replace the stored 1 before the menu has taken it up.
    menu->gameObject().SetActive(false);
    EXPECT_EQ(prefs.GetInt(key), 1);
    menu->gameObject().SetActive(true);
    m.Frames(1);
    EXPECT_EQ(menu->PageInFocus(), 1);
    EXPECT_FLOAT_EQ(menu->ListOffset(), -393);

    menu->FocusOnPage(2);
    // Destroying the object stores the page as well. Page 2 differs from the stored 1, so the
    // check cannot pass on the old value.
    m.engine->Destroy(&menu->gameObject());
    m.Frames(1);
    EXPECT_EQ(prefs.GetInt(key), 2);
}

TEST(PagedFlowMenu, TheCloseButtonAndTheBackKeyLeadToTheStartScreen) {
    struct Case {
        const char* what;
        bool drawCloseButton;
        bool byKey;
        int buttonSounds;
    };
    const Case cases[] = {
        {"close button", true, false, 1},
        {"back key", true, true, 0},
        {"back key without a close button", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuEngine m;
        auto* menu = AddMenu(m, 5);
        menu->drawCloseButton = c.drawCloseButton;
        m.Frames(1);
        auto close = test::QuadsWithTexture(m.Frame(), kCloseButton);
        ASSERT_EQ(close.size(), c.drawCloseButton ? 1u : 0u);
        if (c.drawCloseButton) {
            EXPECT_TRUE(test::RectNear(close[0]->rect, {6, 6, 72, 72}));
        }

        if (c.byKey) {
            m.backend.Key(platform::KeyCode::Escape);
            m.Frames(1);
            // The menu is examined between two frames: the first handles the key and starts the
            // load, the second changes the scene.
            EXPECT_EQ(menu->closes, 1);
            ASSERT_TRUE(menu->LoadingLevelProgress());
            EXPECT_EQ(menu->LoadingLevelProgress()->sceneName, "StartScreen");
            // From the pass after the load started, only the loading line is drawn.
            EXPECT_TRUE(DrawnButtons(m).empty());
            EXPECT_EQ(m.Quads(kCloseButton), 0u);
            m.Frames(1);
        } else {
            m.Tap(test::Middle({6, 6, 72, 72}));
        }
        EXPECT_EQ(m.Scene(), "StartScreen");
        EXPECT_EQ(m.backend.CountSounds("button"), c.buttonSounds);
        EXPECT_EQ(test::Errors(), 0);
    }
}

TEST(PagedFlowMenu, ALoadThatCannotStartLeavesTheMenuUsable) {
    MenuEngine m;
    auto* menu = AddMenu(m, 5);
    // If the failed load still counted as running, the menu would go on drawing its loading line
    // in place of the buttons.
    menu->closeScene = "NoSuchScene";
    m.Frames(1);
    m.backend.Key(platform::KeyCode::Escape);
    m.Frames(2);
    EXPECT_EQ(test::ErrorsWith("NoSuchScene"), 1);
    EXPECT_EQ(m.Find<ProbeMenu>(), menu);
    EXPECT_EQ(DrawnButtonNumbers(m), (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(m.Quads(kCloseButton), 1u);
}

TEST(PagedFlowMenu, WithoutButtonsOnlyTheCloseButtonAndTheCustomPartAreDrawn) {
    MenuEngine m;
    auto* menu = AddMenu(m, 0);
    m.Frames(1);
    EXPECT_EQ(menu->NumPages(), 0);
    EXPECT_EQ(m.Quads(kCloseButton), 1u);
    EXPECT_EQ(m.Quads(kDotCurrent) + m.Quads(kDotOther), 0u);
    EXPECT_TRUE(DrawnButtons(m).empty());
    int passes = menu->customGuiPasses;
    EXPECT_GT(passes, 0);
    // Without pages there is no nearest page to pick; the drag must pass without an error while
    // the custom part is still drawn.
    m.Drag({400, 240}, -100);
    EXPECT_GT(menu->customGuiPasses, passes);
    EXPECT_TRUE(DrawnButtons(m).empty());
    EXPECT_EQ(test::Errors(), 0);
}

TEST(PagedFlowMenu, APopupMessageTakesTheScreenUntilConfirmed) {
    MenuEngine m;
    auto* menu = AddMenu(m, 5);
    m.Frames(1);
    menu->ShowPopup("Hello");
    m.Frames(1);
    EXPECT_NE(m.TextCommand("Hello"), nullptr);
    EXPECT_TRUE(DrawnButtons(m).empty());
    EXPECT_EQ(m.Quads(kCloseButton), 0u);
    EXPECT_EQ(m.Quads("textures/dialog_bg.svg"), 1u);

    // The confirming tap ends with the popup: one button sound, the menu back in full, and no
    // close action.
    m.Tap(test::Middle(Popup::RectBtnCenter()));
    EXPECT_EQ(m.backend.CountSounds("button"), 1);
    EXPECT_EQ(m.TextCommand("Hello"), nullptr);
    EXPECT_EQ(DrawnButtonNumbers(m), (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(menu->closes, 0);
}

// Under the parental gate and the survey nothing of the menu is drawn or can be pressed.
TEST(PagedFlowMenu, DrawsNothingOfItsOwnWhileTheGateOrTheSurveyIsUp) {
    enum class Dialog { Gate, Survey };
    for (Dialog d : {Dialog::Gate, Dialog::Survey}) {
        SCOPED_TRACE(d == Dialog::Gate ? "gate" : "survey");
        MenuEngine m;
        auto* menu = AddMenu(m, 5);
        m.Frames(1);
        // The dialog opens over a menu that has already drawn itself, so the next frame shows
        // whether the menu holds back.
        if (d == Dialog::Gate) ParentalGate::OpenURLWithExplanation("https://example.org/", "Why");
        else UserSatisfactionSurvey::Show();
        int customBefore = menu->customGuiPasses;
        m.Frames(1);
        EXPECT_TRUE(DrawnButtons(m).empty());
        // The menu's own close button is switched on here, so a menu that kept drawing would make
        // this two.
        EXPECT_EQ(m.Quads(kCloseButton), 1u) << "the dialog's own close button only";
        EXPECT_EQ(m.Quads(kDotCurrent), 0u);
        EXPECT_EQ(menu->customGuiPasses, customBefore);

        platform::Rect dialogClose = d == Dialog::Gate ? ParentalGate::Instance()->RectClose()
                                                       : UserSatisfactionSurvey::Instance()->RectClose();
        m.Tap(test::Middle(dialogClose));
        m.Frames(1);
        EXPECT_FALSE(ParentalGate::IsShown() || UserSatisfactionSurvey::IsShown());
        // The tap that closes the dialog must not reach the menu's close button as well.
        EXPECT_EQ(menu->closes, 0);
        EXPECT_GT(menu->customGuiPasses, customBefore);
        EXPECT_EQ(DrawnButtonNumbers(m), (std::set<int>{0, 1, 2, 3, 4}));
        EXPECT_TRUE(m.backend.openedUrls().empty());
    }
}

}  // namespace
}  // namespace pairs
