// The picture themes as a child meets them: the picture at the end of the who-plays row, the
// menu of theme pictures it opens, and a round of the chosen theme.
#include "menus/ThemeMenu.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "MenuTestSupport.h"
#include "game/CardMemory.h"
#include "game/Picture.h"
#include "game/PictureThemes.h"
#include "gui/GUIScale.h"
#include "menus/GUIDifficultySelection.h"
#include "menus/WhoPlaysButtons.h"

namespace pairs {
namespace {

using platform::Rect;
using test::MenuEngine;

std::string Picture(const std::string& theme) {
    // The id must be a known theme, since the result of Find() is used unchecked.
    return "textures/pictures/" + PictureThemes::Find(theme)->button + ".svg";
}

int IndexOf(const std::string& theme) {
    const auto& all = PictureThemes::All();
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].id == theme) return int(i);
    // An unknown id gives -1. Known ones give their place in All(), which is also the number of
    // the theme's button in the menu.
    return -1;
}

// Opens the themes from the who-plays row and brings the given one to the middle, as a swipe
// would.
ThemeMenu* OpenAt(MenuEngine& m, const std::string& theme) {
    // Needs the difficulty screen loaded and a frame run, as the slot to tap comes from its row.
    // Null tells the caller that the tap did not open the menu.
    auto* row = m.Find<WhoPlaysButtons>();
    m.Tap(test::Middle(row->FreeSlot()));
    auto* menu = m.Find<ThemeMenu>();
    if (!menu || !ThemeMenu::IsOpen()) return nullptr;
    // Brings the theme to the middle without choosing it; PictureThemes::Chosen() changes only on
    // a press.
    menu->FocusOnButton(IndexOf(theme));
    m.Frames(2);
    return menu;
}

TEST(ThemeMenu, TheFourthButtonShowsTheChosenThemeAndOpensTheThemesOverTheLevels) {
    for (auto [w, h] : {std::pair{800, 480}, std::pair{1280, 800}, std::pair{390, 844}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        MenuEngine m(w, h);
        ASSERT_TRUE(m.Load("DifficultySelection"));
        m.Frames(1);
        auto* row = m.Find<WhoPlaysButtons>();
        auto pictures = test::QuadsWithTexture(m.Frame(), Picture("everything"));
        // ASSERT, since the first quad is used on the next line.
        ASSERT_EQ(pictures.size(), 1u) << "the default's picture, in the fourth place";
        EXPECT_TRUE(test::Inside(pictures[0]->rect, row->FreeSlot()));

        auto* menu = OpenAt(m, "everything");
        ASSERT_TRUE(menu);
        // The click of the tap that opened the menu; moving the focus adds none.
        EXPECT_EQ(m.backend.CountSounds("button"), 1);
        EXPECT_EQ(m.Quads("textures/card_back.svg"), 0u) << "the levels step aside";
        EXPECT_EQ(m.Quads("textures/icons/dragon.svg"), 0u) << "and so does the who-plays row";
        // The theme in the middle and its neighbour, each its own picture on a plate, no text.
        EXPECT_EQ(m.Quads(Picture("everything")), 1u);
        EXPECT_EQ(m.Quads(Picture("animals")), 1u);
        EXPECT_EQ(m.Quads("textures/who_plate_chosen.svg"), 1u) << "the chosen one is pressed";
        // Goes over the whole frame, so text left behind by the levels or the row would fail here
        // too.
        for (auto& c : m.Frame().commands) EXPECT_TRUE(c.text.empty()) << c.text;
        const Rect focus = menu->RectButtonInFocus();
        const platform::Vector2 screen = m.backend.ScreenSize();
        EXPECT_GE(focus.x, 0);
        EXPECT_LE(focus.xMax(), screen.x);
        EXPECT_LE(focus.yMax(), screen.y);
    }
}

// Where the themes sit on every screen shape, whether the menu starts there or the screen turns
// into it while the menu is open or after it was open once (hidden, it still follows).
TEST(ThemeMenu, TheButtonsFitEveryScreenAndFollowItWhenItTurns) {
    struct Size {
        int w, h;
    };
    enum class Turn { None, WhileOpen, WhileClosed };
    for (Size s : {Size{1280, 800}, Size{800, 480}, Size{480, 320}, Size{844, 390}, Size{390, 844}, Size{768, 1024}}) {
        // Filled by the Turn::None pass, which has to stay first in the list below: the turned
        // passes are compared with it.
        Rect fresh;
        for (Turn turn : {Turn::None, Turn::WhileOpen, Turn::WhileClosed}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " turn " + std::to_string(int(turn)));
            // The turned passes start with the sides swapped, so 1280x800 begins as 800x1280 and
            // gets its real size later.
            MenuEngine m(turn == Turn::None ? s.w : s.h, turn == Turn::None ? s.h : s.w);
            ASSERT_TRUE(m.Load("DifficultySelection"));
            m.Frames(1);
            ThemeMenu* menu = OpenAt(m, "food");
            ASSERT_TRUE(menu);
            // Closed before the size changes, so the menu has to take in the new screen while
            // hidden.
            if (turn == Turn::WhileClosed) {
                m.backend.Key(platform::KeyCode::Escape);
                m.Frames(2);
                ASSERT_FALSE(ThemeMenu::IsOpen());
            }
            if (turn != Turn::None) m.backend.SetScreenSize(s.w, s.h);
            m.Frames(2);
            if (turn == Turn::WhileClosed) {
                // The same object as before: closing hides the menu and opening shows it again, so
                // this pointer stays good across both.
                ASSERT_EQ(OpenAt(m, "food"), menu);
            }

            const Rect r = menu->RectButtonInFocus();
            if (turn == Turn::None) {
                fresh = r;
                const float scale = GUIScale::Scale();
                // The step runs from one button's left edge to the next one's, so what is left
                // after the width is the space between them.
                const float gap = menu->ButtonStep() - r.width;
                EXPECT_NEAR(r.width, r.height, 0.01f) << "square, as the pictures";
                EXPECT_NEAR(r.x + r.width * 0.5f, s.w * 0.5f, 0.01f);
                EXPECT_GE(r.y, menu->RectExitBtn().yMax()) << "below the close button";
                EXPECT_LE(r.yMax(), s.h - 32 * scale) << "above the dots";
                // The next button starts at xMax() + gap, and the rest of the screen is what shows
                // of it. On a width of 800, a button from 200 to 600 with a gap of 40 leaves 160,
                // and a quarter of its width is 100.
                EXPECT_GE(s.w - (r.xMax() + gap), 0.25f * r.width - 0.01f) << "a part of each neighbour in sight";
                if (s.h > s.w) {
                    EXPECT_GE(r.width, 0.5f * s.w) << "upright, the buttons take the width";
                }
            } else {
                // The layout may depend only on the size the screen has now, not on the one it had
                // when the menu was built.
                EXPECT_NEAR(r.x, fresh.x, 0.01f);
                EXPECT_NEAR(r.y, fresh.y, 0.01f);
                EXPECT_NEAR(r.width, fresh.width, 0.01f);
                EXPECT_NEAR(r.height, fresh.height, 0.01f);
            }
            EXPECT_EQ(menu->ButtonInFocus(), IndexOf("food")) << "the same theme in the middle";
            // The offset is already where the list wants to settle, so no scrolling is under way
            // that would move the buttons away from the measured rectangles.
            EXPECT_EQ(menu->ListOffset(), menu->ListOptimalOffset()) << "at rest";
            for (const char* shown : {"animals", "food", "vehicles"}) {
                auto quads = test::QuadsWithTexture(m.Frame(), Picture(shown));
                ASSERT_EQ(quads.size(), 1u) << shown;
                if (std::string(shown) == "food") {
                    EXPECT_TRUE(test::Inside(quads[0]->rect, r));
                }
            }
            // A press lands on what is drawn.
            m.Tap(test::Middle(r));
            // One press both chooses and closes, with no separate step to confirm.
            EXPECT_EQ(PictureThemes::Chosen(), "food");
            EXPECT_FALSE(ThemeMenu::IsOpen());
        }
    }
}

TEST(ThemeMenu, ItOpensWithTheChosenThemeInTheMiddle) {
    MenuEngine m(1280, 800);
    ASSERT_TRUE(m.Load("DifficultySelection"));
    // Chosen without the menu, so the focus checked below comes from the stored choice and not
    // from an earlier scroll.
    PictureThemes::Choose("toys");
    m.Frames(1);
    auto* row = m.Find<WhoPlaysButtons>();
    m.Tap(test::Middle(row->FreeSlot()));
    auto* menu = m.Find<ThemeMenu>();
    ASSERT_TRUE(menu && ThemeMenu::IsOpen());
    EXPECT_EQ(menu->ButtonInFocus(), IndexOf("toys"));
    // Its neighbour, pressed where it peeks in, is chosen without coming to the middle first.
    const Rect focus = menu->RectButtonInFocus();
    // The neighbour's left edge is xMax() plus the gap, and the press lands a tenth of a width
    // inside it. With a width of 200, a step of 230 and xMax() at 500, that is 500 + 30 + 20 =
    // 550.
    m.Tap({focus.xMax() + menu->ButtonStep() - focus.width + focus.width * 0.1f, focus.y + focus.height * 0.5f});
    EXPECT_EQ(PictureThemes::Chosen(), "home");
    ASSERT_FALSE(ThemeMenu::IsOpen());
    // The row is the same one as before, since choosing a theme does not leave the scene.
    m.Tap(test::Middle(row->FreeSlot()));
    ASSERT_TRUE(ThemeMenu::IsOpen());
    EXPECT_EQ(menu->ButtonInFocus(), IndexOf("home"));
}

TEST(ThemeMenu, AChosenThemeIsKeptAndItsRoundDealsOnlyItsPictures) {
    // Shared by both engines, the first of which is gone before the second starts, so the choice
    // can only come from what was saved.
    const auto data = test::MakeTempDir("themes");
    {
        MenuEngine m(800, 480, data);
        ASSERT_TRUE(m.Load("DifficultySelection"));
        m.Frames(1);
        auto* menu = OpenAt(m, "animals");
        ASSERT_TRUE(menu);
        m.Tap(test::Middle(menu->RectButtonInFocus()));
        EXPECT_EQ(PictureThemes::Chosen(), "animals");
        EXPECT_FALSE(ThemeMenu::IsOpen());
        m.Frames(1);
        EXPECT_EQ(m.Quads(Picture("animals")), 1u) << "the row shows the new choice";
        EXPECT_EQ(m.Scene(), "DifficultySelection") << "choosing a theme starts nothing";
    }
    MenuEngine later(800, 480, data);
    ASSERT_TRUE(later.Load("DifficultySelection"));
    EXPECT_EQ(PictureThemes::Chosen(), "animals") << "kept across a launch";
    later.Frames(1);
    auto plates = test::QuadsWithTexture(later.Frame(), "textures/btn_1x1.svg");
    // Makes the index 3 below valid: the levels are told apart only by the order in which their
    // plates are drawn.
    ASSERT_GE(plates.size(), 4u);
    later.Tap(test::Middle(plates[3]->rect));  // 12 cards
    ASSERT_EQ(later.Scene(), "GameMemoryCards");
    auto* game = later.Find<GameMemory>();
    ASSERT_TRUE(game);
    later.Frames(1);
    const auto& animals = PictureThemes::Find("animals")->pictures;
    ASSERT_EQ(game->Cards().Length(), 12);
    for (auto& c : game->Cards()) {
        // The card holds an index into the prefab list. Dropping the first 8 characters of the
        // prefab's name leaves the picture's name as the theme lists it; a name shorter than that
        // would make substr throw.
        std::string name = game->prefabsPictures[size_t(c->PictureIndex())]->gameObject().name.substr(8);
        EXPECT_NE(std::find(animals.begin(), animals.end(), name), animals.end()) << name;
    }
    std::filesystem::remove_all(data);
}

TEST(ThemeMenu, TheCloseButtonAndTheBackKeyCloseTheThemesAndKeepTheOldChoice) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "close button");
        MenuEngine m(800, 480);
        ASSERT_TRUE(m.Load("DifficultySelection"));
        // Differs from the theme brought to the middle below, so closing must not take the one in
        // focus as the choice.
        PictureThemes::Choose("food");
        m.Frames(1);
        auto* menu = OpenAt(m, "toys");
        ASSERT_TRUE(menu);
        if (key) {
            m.backend.Key(platform::KeyCode::Escape);
            m.Frames(2);
        } else {
            m.Tap(test::Middle(menu->RectExitBtn()));
        }
        EXPECT_FALSE(ThemeMenu::IsOpen());
        EXPECT_EQ(PictureThemes::Chosen(), "food");
        // Extra frames give a second effect of the same Escape, such as leaving the difficulty
        // screen, time to show.
        m.Frames(3);
        EXPECT_EQ(m.Scene(), "DifficultySelection") << "the themes close, the screen stays";
        // The levels' card backs are not drawn while the themes are open, so seeing them again
        // means that the levels came back.
        EXPECT_GT(m.Quads("textures/card_back.svg"), 0u) << "and its levels are back";
    }
}

}  // namespace
}  // namespace pairs
