// The difficulty screen.
#include "menus/GUIDifficultySelection.h"

#include <gtest/gtest.h>

#include <set>

#include "MenuTestSupport.h"
#include "game/GameMemory.h"
#include "services/ParentalGate.h"
#include "services/WebLinks.h"

namespace pairs {
namespace {

using platform::Rect;
using test::MenuEngine;

constexpr const char* kPlate = "textures/btn_1x1.svg";
constexpr const char* kCardBack = "textures/card_back.svg";

std::vector<Rect> Rects(const std::vector<const platform::DrawCommand*>& quads) {
    std::vector<Rect> out;
    for (auto* q : quads) out.push_back(q->rect);
    return out;
}

// The level plates of the last frame, in drawing order (page order).
std::vector<Rect> Plates(const MenuEngine& m) { return Rects(test::QuadsWithTexture(m.Frame(), kPlate)); }

struct Grid {
    int cards = 0, columns = 0, rows = 0;
};
// The small cards drawn inside a plate, counted by distinct columns and rows.
Grid GridIn(const MenuEngine& m, const Rect& plate) {
    Grid g;
    std::set<float> xs, ys;
    for (const Rect& c : Rects(test::QuadsWithTexture(m.Frame(), kCardBack)))
        if (test::Inside(c, plate)) {
            ++g.cards;
            xs.insert(c.x);
            ys.insert(c.y);
        }
    g.columns = int(xs.size());
    g.rows = int(ys.size());
    return g;
}

TEST(DifficultySelection, EachLevelShowsItsGridOfCardsEasiestFirst) {
    struct Level {
        int cards, columns, rows;
    };
    const Level levels[] = {{4, 2, 2},  {6, 3, 2},  {8, 4, 2},  {12, 4, 3}, {16, 4, 4},
                            {20, 5, 4}, {24, 6, 4}, {30, 6, 5}, {48, 8, 6}};
    MenuEngine m;
    ASSERT_TRUE(m.Load("DifficultySelection"));
    auto* menu = m.Find<GUIDifficultySelection>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->NumPages(), 3);
    // With the middle page in focus all three pages are drawn.
    menu->FocusOnPage(1);
    m.Frames(1);
    auto plates = Plates(m);
    ASSERT_EQ(plates.size(), std::size(levels));
    for (size_t i = 0; i < plates.size(); ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        Grid g = GridIn(m, plates[i]);
        EXPECT_EQ(g.cards, levels[i].cards);
        EXPECT_EQ(g.columns, levels[i].columns);
        EXPECT_EQ(g.rows, levels[i].rows);
    }
    EXPECT_EQ(test::Errors(), 0);
}

TEST(DifficultySelection, SmallCardGridsFitTheirButtonAndKeepTheTablesLayout) {
    struct Case {
        int cards, columns;
        std::vector<Rect> expected;
    };
    // A 100 x 100 button, cards twice as high as wide: the inner area is 80 x 80.
    const Case cases[] = {
        // Two rows of two: the height decides, 2 cards of 2w and a gap of w/6 fill the 80:
        // w = 19.2, gap 3.2; the grid is 41.6 wide, centred.
        {4, 2, {{29.2f, 10, 19.2f, 38.4f}, {51.6f, 10, 19.2f, 38.4f}, {29.2f, 51.6f, 19.2f, 38.4f},
                {51.6f, 51.6f, 19.2f, 38.4f}}},
        // A partly filled last row starts at the left, as on the table.
        {3, 2, {{29.2f, 10, 19.2f, 38.4f}, {51.6f, 10, 19.2f, 38.4f}, {29.2f, 51.6f, 19.2f, 38.4f}}},
        // One row of four: the width decides, 4w + 3w/6 = 80, so w = 17.778.
        {4, 4, {{10, 32.222f, 17.778f, 35.556f}, {30.741f, 32.222f, 17.778f, 35.556f},
                {51.481f, 32.222f, 17.778f, 35.556f}, {72.222f, 32.222f, 17.778f, 35.556f}}},
        {0, 2, {}},
        {4, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " in " + std::to_string(c.columns));
        auto got = GUIDifficultySelection::CardGridRects({0, 0, 100, 100}, c.cards, c.columns, 0.5f);
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(test::RectNear(got[i], c.expected[i], 0.01f)) << i;
        }
    }
}

TEST(DifficultySelection, ThePonyStandsMirroredBottomLeftAndMoreGamesSitsBottomRightBesideTheStorysNext) {
    MenuEngine m;
    ASSERT_TRUE(m.Load("DifficultySelection"));
    auto pony = test::QuadsWithTexture(m.Frame(), "textures/pony_1.svg");
    ASSERT_EQ(pony.size(), 1u);
    EXPECT_TRUE(test::RectNear(pony[0]->rect, {0, 315, 187.5f, 165}));
    // Mirrored left to right: the left corners take the right edge of the picture.
    EXPECT_EQ(pony[0]->uv[0], (platform::Vector2{1, 0}));
    EXPECT_EQ(pony[0]->uv[1], (platform::Vector2{0, 0}));
    EXPECT_EQ(pony[0]->uv[2], (platform::Vector2{0, 1}));

    // The only wide button of the screen, drawn in slices.
    auto slices = Rects(test::QuadsWithTexture(m.Frame(), "textures/btn_4x1.svg"));
    ASSERT_FALSE(slices.empty());
    Rect bounds = slices[0];
    for (const Rect& r : slices) {
        float right = std::max(bounds.xMax(), r.xMax()), bottom = std::max(bounds.yMax(), r.yMax());
        bounds.x = std::min(bounds.x, r.x);
        bounds.y = std::min(bounds.y, r.y);
        bounds.width = right - bounds.x;
        bounds.height = bottom - bounds.y;
    }
    EXPECT_TRUE(test::RectNear(bounds, {506, 402, 186, 72}));
    EXPECT_NE(m.TextCommand("More games"), nullptr);
}

TEST(DifficultySelection, PickingALevelHandsItsCountsToTheGameAndLoadsIt) {
    MenuEngine m;
    ASSERT_TRUE(m.Load("DifficultySelection"));
    auto plates = Plates(m);
    ASSERT_GE(plates.size(), 4u);
    m.Tap(test::Middle(plates[3]));  // the fourth level: 12 cards in 4 columns
    EXPECT_EQ(GameMemory::numCards, 12);
    EXPECT_EQ(GameMemory::numColumns, 4);
    EXPECT_EQ(m.backend.CountSounds("button"), 1);
    EXPECT_EQ(m.Scene(), "GameMemoryCards");
    auto* game = m.Find<GameMemory>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Cards().Length(), 12);
}

TEST(DifficultySelection, AReleaseThatEndsADragPicksNothing) {
    MenuEngine m;
    ASSERT_TRUE(m.Load("DifficultySelection"));
    Rect first = Plates(m).at(0);
    // Pulled right on the first page, the row cannot move: the finger goes up over the
    // button it went down on, but it was a drag.
    m.Drag(test::Middle(first), 40);
    m.Frames(1);
    EXPECT_EQ(Plates(m).at(0), first);
    EXPECT_EQ(GameMemory::numCards, 6);
    EXPECT_EQ(m.backend.CountSounds("button"), 0);
    EXPECT_EQ(m.Scene(), "DifficultySelection");
    EXPECT_FALSE(m.Find<GUIDifficultySelection>()->LoadingLevelProgress());
}

TEST(DifficultySelection, ThePageInFocusIsRememberedAcrossVisitsAndLaunches) {
    auto dataDir = test::MakeTempDir("menu-remember");
    {
        MenuEngine m(800, 480, dataDir);
        ASSERT_TRUE(m.Load("DifficultySelection"));
        m.Drag({600, 240}, -300);
        ASSERT_EQ(m.Find<GUIDifficultySelection>()->PageInFocus(), 1);
        m.Tap(test::Middle({6, 6, 72, 72}));  // close
        ASSERT_EQ(m.Scene(), "StartScreen");
        EXPECT_EQ(m.engine->prefs().GetInt("DifficultySelection_page_in_focus"), 1);

        ASSERT_TRUE(m.Load("DifficultySelection"));
        auto* menu = m.Find<GUIDifficultySelection>();
        EXPECT_EQ(menu->PageInFocus(), 1);
        EXPECT_FLOAT_EQ(menu->ListOffset(), menu->ListOptimalOffset());
        // Shown in place at once: the first plate of page 1 is at the page's left edge.
        float leftOfPage1 = menu->RectPageInFocus().x;
        bool found = false;
        for (const Rect& p : Plates(m)) found = found || std::fabs(p.x - leftOfPage1) < 0.01f;
        EXPECT_TRUE(found);
    }
    {
        MenuEngine later(800, 480, dataDir);
        ASSERT_TRUE(later.Load("DifficultySelection"));
        EXPECT_EQ(later.Find<GUIDifficultySelection>()->PageInFocus(), 1);
    }
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

TEST(DifficultySelection, TheCloseButtonAndTheBackKeyLeadToTheStartScreen) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "close button");
        MenuEngine m;
        ASSERT_TRUE(m.Load("DifficultySelection"));
        if (byKey) {
            m.backend.Key(platform::KeyCode::Escape);
            m.Frames(2);
        } else {
            m.Tap(test::Middle({6, 6, 72, 72}));
        }
        EXPECT_EQ(m.Scene(), "StartScreen");
        EXPECT_EQ(m.backend.CountSounds("button"), byKey ? 0 : 1);
        EXPECT_EQ(test::Errors(), 0);
    }
}

TEST(DifficultySelection, MoreGamesGoesThroughTheParentalGate) {
    MenuEngine m;
    ASSERT_TRUE(m.Load("DifficultySelection"));
    Rect firstLevel = Plates(m).at(0);
    m.Tap(test::Middle({506, 402, 186, 72}));
    ASSERT_TRUE(ParentalGate::IsShown());
    EXPECT_EQ(ParentalGate::Instance()->Url(), WebLinks::MoreGamesLink().url);
    EXPECT_TRUE(m.backend.openedUrls().empty());
    // Under the gate the levels are neither drawn nor pressable.
    m.Frames(1);
    EXPECT_EQ(m.Quads(kCardBack), 0u);
    EXPECT_EQ(m.Quads("textures/pony_1.svg"), 0u);
    m.Tap(test::Middle(firstLevel));
    EXPECT_EQ(m.backend.CountSounds("button"), 0);
    EXPECT_EQ(m.Scene(), "DifficultySelection");
}

}  // namespace
}  // namespace pairs
