// Every screen of the game at the sizes players have, from small upright phones to big
// landscape windows: no two controls overlap, every control lies on the screen, and no text
// is wider (or, wrapped, taller) than its box. The screens run on the headless backend, but
// text is measured by the real text layer with the real fonts, as the window shows it.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "TestEngine.h"
#include "game/CardMemory.h"
#include "game/Game.h"
#include "game/GameMemory.h"
#include "gui/GUIScale.h"
#include "localization/LanguageUtils.h"
#include "menus/Cutscene.h"
#include "menus/GUIStartScreen.h"
#include "menus/PagedFlowMenu.h"
#include "platform/Gui.h"
#include "platform/Prefs.h"
#include "platform/Rendering.h"
#include "platform/backends/sdl/SdlText.h"
#include "services/UserSatisfactionSurvey.h"
#include "services/WebLinks.h"

namespace {

using platform::Rect;
using platform::Vector2;

// The headless backend, measuring text as the real window does.
class RealTextBackend : public platform::HeadlessBackend {
public:
    RealTextBackend(int w, int h) : HeadlessBackend(w, h) {}
    // A style without word wrap is laid out with width 0, meaning no limit, so a line that is too
    // long comes back at its full width and can be compared with its box.
    Vector2 MeasureText(const std::string& utf8, const platform::TextStyle& style, float wrapWidth) override {
        const auto& l = Text().Layout(utf8, style.fontSize, style.bold, style.wordWrap ? wrapWidth : 0);
        return {float(l.width), float(l.height)};
    }
    // The statics are set up in order on the first call, so SDL_ttf is started before the text
    // engine is built. One engine then serves all looks in the process, and the fonts need not be
    // loaded again for each of them.
    static platform::sdl::TextEngine& Text() {
        static bool ttf = TTF_Init() == 0;
        static platform::sdl::TextEngine engine(nullptr);
        (void)ttf;
        return engine;
    }
};

// One engine per look at a screen, in a language, at a size.
struct Look {
    // The engine is built in the body because it needs both the backend and the temporary folder.
    // The backend is a member declared before it and so outlives it.
    explicit Look(int w, int h) : backend(w, h) {
        dir = pairs::test::MakeTempDir("geometry");
        engine = pairs::test::StartTestEngine(backend, dir);
        backend.platform = platform::RuntimePlatform::Android;  // no window-size detour
        engine->prefs().SetInt("has_set_language", 1);
    }
    // The engine goes first, so that nothing it still writes on its way out lands in a folder
    // already removed. The error code keeps a failed removal from throwing out of the destructor.
    ~Look() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Frames(int n, float dt = 1.f / 30) {
        for (int i = 0; i < n; ++i) engine->Step(dt);
    }
    RealTextBackend backend;
    std::filesystem::path dir;
    std::unique_ptr<platform::Engine> engine;
};

std::string Str(const Rect& r) {
    std::ostringstream o;
    o << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return o.str();
}

// Cards of a game screen, in GUI pixels.
std::vector<Rect> CardsOnScreen(Look& l) {
    std::vector<Rect> out;
    auto* game = l.engine->FindObjectOfType<pairs::GameMemory>();
    auto* cam = l.engine->FindObjectOfType<platform::Camera>();
    // Under a dialog the table takes no taps: its cards are no controls then.
    if (!game || !cam || !game->IsInteractable()) return out;
    const platform::CameraProjection view = cam->Projection();
    for (auto& c : game->Cards()) {
        // Slots of the table may be null and give no rectangle.
        if (!c) continue;
        Rect b = c->backSprite()->bounds();
        // World y points up and GUI y points down, so the sprite's upper left corner (b.y +
        // b.height) becomes the rectangle's origin, and the lower right corner gives its width and
        // height as positive numbers.
        auto a = view.WorldToGui({b.x, b.y + b.height, 0}), z = view.WorldToGui({b.x + b.width, b.y, 0});
        out.push_back({a.x, a.y, z.x - a.x, z.y - a.y});
    }
    return out;
}

// Findings are collected instead of asserted on the spot, so that one run lists the faults of all
// the screens it looked at.
struct Problems {
    std::vector<std::string> list;
    void Add(const std::string& s) { list.push_back(s); }
};

void CheckLook(Look& l, const char* screen, Problems& p) {
    const Vector2 size = l.backend.ScreenSize();
    const Rect whole{0, 0, size.x, size.y};
    std::vector<Rect> controls;
    for (auto& c : l.engine->gui().controlsDrawn()) controls.push_back(c.rect);
    const size_t guiControls = controls.size();
    for (const Rect& c : CardsOnScreen(l)) controls.push_back(c);
    constexpr float kSlack = 0.5f;
    auto offScreen = [&](const Rect& r) {
        return r.xMax() <= kSlack || r.x >= size.x - kSlack || r.yMax() <= kSlack || r.y >= size.y - kSlack;
    };
    // A paged menu shows its neighbouring pages beside the page in focus, cut by the screen's
    // sides; any other control partly out is a fault.
    Rect pageInFocus;
    if (auto menus = l.engine->FindObjectsOfType(platform::TypeOf<pairs::PagedFlowMenu>()); !menus.empty())
        pageInFocus = static_cast<pairs::PagedFlowMenu*>(menus[0])->RectPageInFocus();
    auto onNeighbourPage = [&](const Rect& r) {
        return pageInFocus.width > 0 && (r.xMax() <= pageInFocus.x + kSlack || r.x >= pageInFocus.xMax() - kSlack) &&
               r.y >= pageInFocus.y - kSlack && r.yMax() <= pageInFocus.yMax() + kSlack;
    };
    for (size_t i = 0; i < controls.size(); ++i) {
        const Rect& r = controls[i];
        if (offScreen(r)) continue;
        if (!(i < guiControls && onNeighbourPage(r)) && (r.x < -kSlack || r.y < -kSlack || r.xMax() > size.x + kSlack || r.yMax() > size.y + kSlack))
            p.Add(std::string(screen) + ": control " + Str(r) + " is partly off the screen");
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Rect& o = controls[j];
            if (offScreen(o)) continue;
            const Rect a{r.x + kSlack, r.y + kSlack, r.width - 2 * kSlack, r.height - 2 * kSlack};
            if (a.Overlaps(o))
                p.Add(std::string(screen) + ": " + (i < guiControls ? "control " : "card ") + Str(r) + " overlaps " +
                      (j < guiControls ? "control " : "card ") + Str(o));
        }
    }
    for (auto& c : l.backend.lastFrame().commands) {
        if (c.kind != platform::DrawCommand::Kind::Text || c.text.empty()) continue;
        if (offScreen(c.rect)) continue;
        const auto& st = c.style;
        const float roomW = c.rect.width - float(st.padding.left + st.padding.right);
        const float roomH = c.rect.height - float(st.padding.top + st.padding.bottom);
        const Vector2 m = l.backend.MeasureText(c.text, st, roomW);
        if (m.x > roomW + 1 || (st.wordWrap && m.y > roomH + 1))
            p.Add(std::string(screen) + ": text \"" + c.text + "\" (" + std::to_string(int(m.x)) + " x " +
                  std::to_string(int(m.y)) + ") does not fit its box " + Str(c.rect));
    }
}

bool LoadAndSettle(Look& l, const char* scene, int frames = 3) {
    if (!l.engine->LoadScene(scene)) return false;
    l.Frames(frames);
    // Past the new screen's first moments, in which it takes no press.
    for (int i = 0; i < 30 && !l.engine->gui().takesPresses(); ++i) l.Frames(1);
    return true;
}

bool OpenGame(Look& l, int cards, int columns) {
    // These are statics of the game class, so they must be set before the scene is loaded, and
    // they keep their values until something sets them again.
    pairs::GameMemory::numCards = cards;
    pairs::GameMemory::numColumns = columns;
    if (!LoadAndSettle(l, "GameMemoryCards")) return false;
    // 80 frames of 1/30 s are about 2.7 s of game time.
    l.Frames(80);  // past the faces shown at the start
    return true;
}

bool OpenMenuPage(Look& l, const char* scene, int page) {
    if (!LoadAndSettle(l, scene)) return false;
    // Looks for the base class, so the same helper serves the different menu scenes.
    auto menus = l.engine->FindObjectsOfType(platform::TypeOf<pairs::PagedFlowMenu>());
    if (menus.empty()) return false;
    auto* menu = static_cast<pairs::PagedFlowMenu*>(menus[0]);
    // A page the menu lacks gives false, which CheckScreens passes over for screens named as
    // pages.
    if (page >= menu->NumPages()) return false;
    menu->FocusOnPage(page);
    // Controls are recorded as they are drawn, so a frame has to pass before the focused page can
    // be checked.
    l.Frames(1);
    return true;
}

// The story on the given line (0 the first), stepped to with its next button.
bool OpenStoryLine(Look& l, int line) {
    if (!LoadAndSettle(l, "Story")) return false;
    for (int i = 0; i < line; ++i) {
        auto* story = l.engine->FindObjectOfType<pairs::Cutscene>();
        if (!story) return false;
        const Rect next = story->RectForward();
        l.backend.Tap({next.x + next.width / 2, next.y + next.height / 2});
        l.Frames(3);
    }
    auto* story = l.engine->FindObjectOfType<pairs::Cutscene>();
    return story && story->CurLine() == line;
}

// The function brings a fresh Look to the screen and returns false if it could not get there.
struct ScreenCase {
    std::string name;
    std::function<bool(Look&)> open;
};

std::vector<ScreenCase> AllScreens() {
    std::vector<ScreenCase> out = {
        {"start screen", [](Look& l) { return LoadAndSettle(l, "StartScreen"); }},
        {"gate", [](Look& l) {
             if (!LoadAndSettle(l, "StartScreen")) return false;
             pairs::WebLinks::GetPrivacyPolicy();
             l.Frames(2);
             return true;
         }},
        {"survey", [](Look& l) {
             if (!LoadAndSettle(l, "StartScreen")) return false;
             pairs::UserSatisfactionSurvey::Show();
             l.Frames(2);
             return true;
         }},
        {"resolution screen", [](Look& l) {
             l.backend.platform = platform::RuntimePlatform::LinuxPlayer;
             return OpenMenuPage(l, "ResolutionSetup", 0);
         }},
        {"game, 6 cards", [](Look& l) { return OpenGame(l, 6, 3); }},
        {"game, 12 cards", [](Look& l) { return OpenGame(l, 12, 4); }},
        {"game, 24 cards", [](Look& l) { return OpenGame(l, 24, 6); }},
        {"game, help", [](Look& l) {
             if (!OpenGame(l, 12, 4)) return false;
             auto* game = l.engine->FindObjectOfType<pairs::GameMemory>();
             Rect q = game->rectBtnQForTests();
             l.backend.Tap({q.x + q.width / 2, q.y + q.height / 2});
             l.Frames(3);
             return true;
         }},
    };
    for (int page = 0; page < 2; ++page)
        out.push_back({"difficulty page " + std::to_string(page + 1),
                       [page](Look& l) { return OpenMenuPage(l, "DifficultySelection", page); }});
    for (int page = 0; page < 8; ++page)
        out.push_back({"language page " + std::to_string(page + 1),
                       [page](Look& l) { return OpenMenuPage(l, "LanguageSetup", page); }});
    for (int line = 0; line < 4; ++line)
        out.push_back({"story, line " + std::to_string(line + 1), [line](Look& l) { return OpenStoryLine(l, line); }});
    return out;
}

struct Size {
    int w, h;
};
const Size kSizes[] = {{800, 480}, {1280, 800}, {1200, 800}, {1920, 1080}, {2048, 1536}, {600, 1000}, {390, 844}};

// only: the screens to look at (empty: all of them).
void CheckScreens(const std::vector<std::string>& languages, const std::vector<Size>& sizes, Problems& p,
                  const std::vector<std::string>& only = {}) {
    for (const Size& sz : sizes)
        for (const auto& lang : languages)
            for (const ScreenCase& sc : AllScreens()) {
                // Names are compared whole, so an entry here must match the one in AllScreens to
                // the letter or its screen is not looked at.
                if (!only.empty() && std::find(only.begin(), only.end(), sc.name) == only.end()) continue;
                // A new engine per screen, size and language keeps dialogs, settings and scenes
                // from leaking into the next look. With 18 screens, four languages make 72 looks
                // at one size.
                Look l(sz.w, sz.h);
                // Set before the screen is opened, so that its texts are already laid out in this
                // language.
                l.engine->localization().SetLanguage(lang);
                std::string where = sc.name + " at " + std::to_string(sz.w) + "x" + std::to_string(sz.h) + " in " + lang;
                // A page the menu does not have (few languages on a big page) is no fault.
                if (!sc.open(l)) {
                    // The word "page" in the name is what makes a failure to open acceptable, so a
                    // new screen should carry it only if it may be absent.
                    if (sc.name.find("page") == std::string::npos) p.Add(where + ": could not be opened");
                    continue;
                }
                CheckLook(l, where.c_str(), p);
            }
}

// Prints at most 400 lines: with 450 problems the report ends in "... and 50 more".
std::string Report(const Problems& p) {
    std::string s;
    for (size_t i = 0; i < p.list.size() && i < 400; ++i) s += p.list[i] + "\n";
    if (p.list.size() > 400) s += "... and " + std::to_string(p.list.size() - 400) + " more\n";
    return s;
}

class EverySize : public testing::TestWithParam<Size> {};

TEST_P(EverySize, EveryScreenInFourScripts) {
    sdltest::UseTestDrivers();
    Problems p;
    CheckScreens({"EN", "JA", "TH", "EL"}, {GetParam()}, p);
    EXPECT_TRUE(p.list.empty()) << p.list.size() << " problems:\n" << Report(p);
}

INSTANTIATE_TEST_SUITE_P(ScreenGeometry, EverySize, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<Size>& i) {
                             // Test names may hold only letters, digits and underscores, so the
                             // size is joined with an x, as in 800x480.
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

// Every table a child can choose up to 24 cards, as the difficulty screen offers them: the
// grid its button shows (turned a quarter turn at most), cards at least 48 reference units
// tall, for small fingers, and clear of the controls.
TEST_P(EverySize, EveryTableUpTo24CardsKeepsItsGridWithCardsLargeEnoughForSmallFingers) {
    sdltest::UseTestDrivers();
    const Size sz = GetParam();
    struct Table {
        int cards, columns;
    } tables[] = {{4, 2}, {6, 3}, {8, 4}, {12, 4}, {16, 4}, {20, 5}, {24, 6}};
    Problems p;
    for (const Table& t : tables) {
        Look l(sz.w, sz.h);
        const std::string where = std::to_string(t.cards) + " cards at " + std::to_string(sz.w) + "x" + std::to_string(sz.h);
        ASSERT_TRUE(OpenGame(l, t.cards, t.columns)) << where;
        const std::vector<Rect> cards = CardsOnScreen(l);
        ASSERT_EQ(cards.size(), size_t(t.cards)) << where;
        const float units = cards[0].height / pairs::GUIScale::Scale();
        if (units < 48) p.Add(where + ": cards " + std::to_string(units) + " units tall");
        auto* game = l.engine->FindObjectOfType<pairs::GameMemory>();
        const int laidOut = game ? game->LaidOutColumns() : 0, rows = (t.cards + t.columns - 1) / t.columns;
        if (laidOut != t.columns && laidOut != rows)
            p.Add(where + ": " + std::to_string(laidOut) + " columns for a grid of " + std::to_string(t.columns) + " x " +
                  std::to_string(rows));
        CheckLook(l, where.c_str(), p);
    }
    EXPECT_TRUE(p.list.empty()) << p.list.size() << " problems:\n" << Report(p);
}

// Phones and tablets as they are held: the play button below the logo, never over it; the
// language buttons at least 48 units tall for a finger, on every page; the story's buttons
// clear of its picture and of the speaking pony, in whichever shape the story takes.
class HandHeld : public testing::TestWithParam<Size> {};

TEST_P(HandHeld, ThumbSizedButtonsClearOfThePictures) {
    sdltest::UseTestDrivers();
    const Size sz = GetParam();
    const std::string at = " at " + std::to_string(sz.w) + "x" + std::to_string(sz.h);
    Problems p;
    CheckScreens({"EN"}, {sz}, p);
    {
        Look l(sz.w, sz.h);
        ASSERT_TRUE(LoadAndSettle(l, "StartScreen"));
        auto* start = l.engine->FindObjectOfType<pairs::GUIStartScreen>();
        ASSERT_TRUE(start);
        const auto rects = start->LayoutForTests();
        if (rects[1].Overlaps(rects[3])) p.Add("start screen" + at + ": play " + Str(rects[3]) + " over the logo " + Str(rects[1]));
    }
    {
        Look l(sz.w, sz.h);
        ASSERT_TRUE(OpenMenuPage(l, "LanguageSetup", 0));
        auto* menu = l.engine->FindObjectOfType<pairs::PagedFlowMenu>();
        ASSERT_TRUE(menu);
        const float units = menu->ButtonSize().y / pairs::GUIScale::Scale();
        if (units < 48 - 0.01f) p.Add("language buttons" + at + ": " + std::to_string(units) + " units tall");
        // Every language is on some page, whatever the page holds here.
        EXPECT_GE(menu->NumPages() * menu->RowsPerPage() * menu->ColumnsPerPage(),
                  int(l.engine->localization().AvailableCodes().size())) << at;
    }
    for (int line = 0; line < 4; ++line) {
        Look l(sz.w, sz.h);
        ASSERT_TRUE(OpenStoryLine(l, line));
        auto* story = l.engine->FindObjectOfType<pairs::Cutscene>();
        const std::pair<const char*, Rect> buttons[] = {
            {"close", story->RectExit()}, {"back", story->RectPrev()}, {"next", story->RectNext()}};
        const std::pair<const char*, Rect> pictures[] = {{"picture", story->RectIllustration()},
                                                          {"left pony", story->RectPortraitLeft()},
                                                          {"right pony", story->RectPortraitRight()}};
        for (const auto& [bn, b] : buttons)
            for (const auto& [pn, r] : pictures)
                if (b.Overlaps(r))
                    p.Add("story line " + std::to_string(line + 1) + at + ": the " + bn + " button " + Str(b) +
                          " covers the " + pn + " " + Str(r));
    }
    EXPECT_TRUE(p.list.empty()) << p.list.size() << " problems:\n" << Report(p);
}

INSTANTIATE_TEST_SUITE_P(ScreenGeometry, HandHeld,
                         testing::Values(Size{390, 844}, Size{844, 390}, Size{360, 800}, Size{820, 1180},
                                         Size{1180, 820}, Size{480, 320}, Size{320, 480}),
                         [](const testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

class TightestSizes : public testing::TestWithParam<Size> {};

TEST_P(TightestSizes, EveryLanguagesTextsFitTheirBoxes) {
    sdltest::UseTestDrivers();
    Problems p;
    std::vector<std::string> languages;
    for (auto& [code, data] : pairs::LanguageUtils::Languages()) languages.push_back(code);
    ASSERT_EQ(languages.size(), 45u);
    // The screens with texts that differ by language (language names are the same in all).
    CheckScreens(languages, {GetParam()}, p,
                 {"start screen", "gate", "survey", "resolution screen", "game, 12 cards", "game, help",
                  "difficulty page 1", "story, line 1", "story, line 2", "story, line 3", "story, line 4"});
    EXPECT_TRUE(p.list.empty()) << p.list.size() << " problems:\n" << Report(p);
}

// The smallest screens of each orientation, where text is tightest.
INSTANTIATE_TEST_SUITE_P(ScreenGeometry, TightestSizes, testing::Values(Size{800, 480}, Size{390, 844}),
                         [](const testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
