// The "who plays" buttons of the difficulty screen: where they sit on every screen shape, and
// what a press keeps.
#include "menus/WhoPlaysButtons.h"

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "menus/GUIDifficultySelection.h"

namespace pairs {
namespace {

using platform::Rect;
using test::MenuEngine;

// Runs the difficulty scene in a test engine and checks the row of who-plays buttons. The tests
// ask the component for its rectangles and compare them with the screen, the menu's other controls
// and the drawn quads, then tap or drag on those rectangles. What a press did is read back through
// WhoPlaysChoice::Get, a static call that needs no button, so every test builds its engine before
// asking.
constexpr WhoPlays kAll[] = {WhoPlays::Alone, WhoPlays::TwoChildren, WhoPlays::Dragon};

// The far edges may touch the limit: on an 800 wide screen a rectangle ending at exactly 800 still
// counts as on screen.
bool OnScreen(const Rect& r, const MenuEngine& m) {
    const platform::Vector2 s = m.backend.ScreenSize();
    return r.x >= 0 && r.y >= 0 && r.xMax() <= s.x && r.yMax() <= s.y;
}

TEST(WhoPlaysButtons, ThreeLargeButtonsAndRoomForAFourthClearOfEveryControlOnEveryScreen) {
    struct Screen {
        int w, h;
    };
    for (Screen s : {Screen{800, 480}, Screen{1280, 800}, Screen{390, 844}, Screen{1024, 768}, Screen{480, 320}})
        for (bool turned : {false, true}) {
            // Laid out at the start, or when a screen of the other shape turns into this one.
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + (turned ? ", turned" : ""));
            // A turned run starts with the sides swapped, so 800x480 loads as 480x800 and then
            // changes. Both runs end on the same size and must pass the same checks.
            MenuEngine m(turned ? s.h : s.w, turned ? s.w : s.h);
            ASSERT_TRUE(m.Load("DifficultySelection"));
            if (turned) m.backend.SetScreenSize(s.w, s.h);
            m.Frames(2);
            auto* buttons = m.Find<WhoPlaysButtons>();
            auto* menu = m.Find<GUIDifficultySelection>();
            ASSERT_TRUE(buttons && menu);
            std::vector<Rect> mine;
            for (WhoPlays who : kAll) mine.push_back(buttons->ButtonRect(who));
            // Added last, so index 3 in a failure's trace means the free fourth place.
            mine.push_back(buttons->FreeSlot());
            const Rect others[] = {GUIUtils::MakeRect(4, 4, 48, 48), menu->MoreGamesRect(), menu->RectPageInFocus(),
                                   menu->RectDots()};
            for (size_t i = 0; i < mine.size(); ++i) {
                SCOPED_TRACE(i);
                // The least height is 48 GUI units at the current scale; the 0.01 only absorbs
                // float rounding.
                EXPECT_GE(mine[i].height, 48 * GUIScale::Scale() - 0.01f);
                EXPECT_TRUE(OnScreen(mine[i], m));
                for (const Rect& o : others) EXPECT_FALSE(mine[i].Overlaps(o));
                for (size_t j = 0; j < i; ++j) EXPECT_FALSE(mine[i].Overlaps(mine[j]));
            }
            // The three are drawn, and the themes' button in the fourth place.
            EXPECT_EQ(m.Quads("textures/who_plate.svg") + m.Quads("textures/who_plate_chosen.svg"), 4u);
        }
}

TEST(WhoPlaysButtons, APressIsKeptAcrossALaunchAndShownAsChosen) {
    const auto data = test::MakeTempDir("who-plays");
    {
        MenuEngine m(800, 480, data);
        ASSERT_TRUE(m.Load("DifficultySelection"));
        EXPECT_EQ(WhoPlaysChoice::Get(), WhoPlays::Alone) << "the game alone until another is chosen";
        auto* buttons = m.Find<WhoPlaysButtons>();
        // Neither choice is the starting one, so both taps must change the value. TwoChildren
        // comes last and is what the second engine has to find.
        for (WhoPlays who : {WhoPlays::Dragon, WhoPlays::TwoChildren}) {
            const int pops = m.backend.CountSounds("button");
            m.Tap(test::Middle(buttons->ButtonRect(who)));
            EXPECT_EQ(WhoPlaysChoice::Get(), who);
            EXPECT_EQ(m.backend.CountSounds("button"), pops + 1);
            auto chosen = test::QuadsWithTexture(m.Frame(), "textures/who_plate_chosen.svg");
            ASSERT_EQ(chosen.size(), 1u);
            EXPECT_NEAR(chosen[0]->corners[0].x, buttons->ButtonRect(who).x, 0.5f);
            EXPECT_NEAR(chosen[0]->corners[0].y, buttons->ButtonRect(who).y, 0.5f);
        }
        EXPECT_EQ(m.engine->activeSceneName(), "DifficultySelection") << "choosing who plays starts nothing";
    }
    // The first engine ended with the block above; this one shares nothing with it but the data
    // folder.
    MenuEngine later(800, 480, data);
    ASSERT_TRUE(later.Load("DifficultySelection"));
    EXPECT_EQ(WhoPlaysChoice::Get(), WhoPlays::TwoChildren);
    std::filesystem::remove_all(data);
}

TEST(WhoPlaysButtons, AReleaseThatEndsADragChoosesNothing) {
    MenuEngine m(800, 480);
    ASSERT_TRUE(m.Load("DifficultySelection"));
    auto* buttons = m.Find<WhoPlaysButtons>();
    // With a width of 100 the drag runs from 2 to 98, so it begins and ends on the button and only
    // the movement can keep it from counting as a press.
    const Rect r = buttons->ButtonRect(WhoPlays::Dragon);
    // Across the button, more than a tap's tolerance: the page row follows the finger.
    m.Drag({r.x + 2, r.y + r.height / 2}, r.width - 4);
    EXPECT_EQ(WhoPlaysChoice::Get(), WhoPlays::Alone);
}

TEST(WhoPlaysButtons, AStoredValueTheGameDoesNotKnowIsTheGameAlone) {
    MenuEngine m(800, 480);
    for (int v : {-1, 3, 99}) {
        // Written straight to the preference, since the buttons store only choices the game knows.
        m.engine->prefs().SetInt(WhoPlaysChoice::kPrefKey, v);
        EXPECT_EQ(WhoPlaysChoice::Get(), WhoPlays::Alone) << v;
    }
}

}  // namespace
}  // namespace pairs
