// The game screen follows a resized window or a turned phone in the middle of a round: the
// round goes on, the table takes the new screen (rows and columns swapped when upright) and
// the overlay is where the new screen's layout puts it, clear of the cards.
#include <gtest/gtest.h>

#include "GameScene.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"

using namespace pairs;
using namespace pairs::test;
using platform::Rect;

namespace {

// A card's rectangle on the screen, in GUI pixels.
Rect CardOnScreen(const GameScene& g, const CardMemory* c) {
    platform::Rect b = c->backSprite()->bounds();
    const platform::CameraProjection view = g.Cam()->Projection();
    platform::Vector2 a = view.WorldToGui({b.x, b.y + b.height, 0}), z = view.WorldToGui({b.x + b.width, b.y, 0});
    return {a.x, a.y, z.x - a.x, z.y - a.y};
}

bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.xMax() <= outer.xMax() + slack &&
           inner.yMax() <= outer.yMax() + slack;
}

// Everything that must hold on the current screen: the overlay built from the screen's own
// scale, every card on screen and inside the free room, no card under a control.
// columns: what the grid must be (-1: whatever gives the largest cards).
void ExpectLaidOutForTheScreen(GameScene& g, int columns = -1) {
    const auto screen = g.t.backend.ScreenSize();
    SCOPED_TRACE(testing::Message() << "screen " << screen.x << "x" << screen.y);
    const float s = GUIScale::Scale();
    EXPECT_EQ(g.game->rectExitForTests(), GUIUtils::MakeRect(4, 4, 48, 48));
    // Help under the timer on a wide screen, at the top right on an upright one.
    EXPECT_EQ(g.game->rectBtnQForTests(),
              screen.y > screen.x ? GUIUtils::MakeRect(-52, 4, 48, 48) : GUIUtils::MakeRect(4, 96, 48, 48));
    EXPECT_EQ(g.Timer()->rectForTests(), GUIUtils::MakeRect(4, 60, 44, 30));
    // The bubble leaves room for an assistant beside it, or takes the whole width.
    const Rect bubble = g.game->InstructionBubble();
    if (g.game->AssistantOnScreen().width > 0)
        EXPECT_EQ(bubble, (Rect{56 * s, screen.y - 60 * s, screen.x - 114 * s, 56 * s}));
    else
        EXPECT_EQ(bubble, (Rect{4 * s, screen.y - 60 * s, screen.x - 8 * s, 56 * s}));

    if (columns > 0) {
        EXPECT_EQ(g.game->LaidOutColumns(), columns);
    }

    // In the field the cards keep to the screen and the controls; in the free room, to the room.
    const Rect room = g.game->LaidOutPlace() == TablePlace::Field ? Rect{0, 0, screen.x, screen.y - 64 * s}
                                                                  : g.game->FreeRoomOnScreen();
    const Rect whole{0, 0, screen.x, screen.y};
    const Rect controls[] = {g.game->rectExitForTests(), g.game->rectBtnQForTests(), g.Timer()->rectForTests(),
                             bubble};
    for (auto* c : g.Cards()) {
        Rect r = CardOnScreen(g, c);
        EXPECT_TRUE(Inside(r, whole)) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_TRUE(Inside(r, room));
        for (const Rect& k : controls) EXPECT_FALSE(r.Overlaps(k)) << "a card under a control at " << k.x << "," << k.y;
    }
    // The dialogs fit too, with their close corner on the screen.
    EXPECT_TRUE(Inside(Popup::RectBg(), whole));
}

}  // namespace

TEST(ScreenChange, LandscapeToPortraitAndBackInTheMiddleOfARoundThenTheRoundIsFinished) {
    SceneOptions o = GameScene::WithCounts(12, 4);
    o.width = 1280;
    o.height = 800;
    GameScene g(o);
    ASSERT_TRUE(g.game);
    g.Run(2.5f);  // the faces have turned down, the timer runs
    ExpectLaidOutForTheScreen(g, 4);
    auto cards = g.Cards();
    ASSERT_EQ(cards.size(), 12u);

    // One pair found before the turn.
    CardMemory* first = cards[0];
    g.TapCard(first);
    g.TapCard(g.MatchOf(first));
    ASSERT_EQ(g.OpenCount(), 2);
    const float timeBefore = g.Timer()->durationForTests();

    g.t.backend.SetScreenSize(600, 1000);
    g.t.Frames(1);
    ExpectLaidOutForTheScreen(g, 3);
    EXPECT_EQ(g.game->LaidOutRows(), 4);
    EXPECT_EQ(g.Cards(), cards) << "the same cards: the round goes on";
    EXPECT_EQ(g.OpenCount(), 2);
    EXPECT_GE(g.Timer()->durationForTests(), timeBefore);

    // A card tapped on the upright screen is found where the new layout put it.
    CardMemory* second = nullptr;
    for (auto* c : cards)
        if (!c->IsOpen()) second = c;
    ASSERT_TRUE(second);
    g.TapCard(second);
    g.TapCard(g.MatchOf(second));
    EXPECT_EQ(g.OpenCount(), 4);

    g.t.backend.SetScreenSize(1280, 800);
    g.t.Frames(1);
    ExpectLaidOutForTheScreen(g);
    EXPECT_EQ(g.game->LaidOutColumns(), 4);

    // The rest of the round on the landscape screen, pair by pair.
    for (auto* c : cards) {
        if (c->IsOpen()) continue;
        g.TapCard(c);
        g.TapCard(g.MatchOf(c));
    }
    EXPECT_EQ(g.OpenCount(), 12);
    EXPECT_TRUE(GameFlags::RoundWon(*g.game));
    EXPECT_FALSE(g.Timer()->isRunningForTests()) << "the won round stopped the timer";
    EXPECT_EQ(test::Errors(), 0);
}

// The grid the player chose (it is drawn on the level's button) in the scene's field wherever
// that gives cards small fingers can hit; on screens where it does not, the same grid turned,
// and only where even that fails, another grid.
TEST(ScreenChange, TheChosenGridIsKeptWhereverItsCardsAreLargeEnough) {
    using P = TablePlace;
    struct Case {
        int w, h, cards, columns;
        int laidOutColumns;  // -1: whichever gives the largest cards
        P place;
    } cases[] = {
        {1280, 800, 6, 3, 3, P::Field},
        {800, 480, 16, 4, 4, P::Field},  // four rows: cards 52 units tall
        {800, 480, 20, 5, 5, P::Field},
        {800, 480, 24, 6, 6, P::Field},
        {1280, 800, 24, 6, 6, P::Field},
        {1920, 1080, 24, 6, 6, P::Field},
        {2048, 1536, 24, 6, 6, P::Field},
        {800, 800, 48, 8, 8, P::Field},        // square: the field still clears the corners
        {880, 800, 8, 4, 4, P::FreeRoom},      // the field's wide table would reach the help button
        {800, 480, 30, 6, -1, P::LargestCards},  // five rows of six are too small in any room
        {1280, 800, 48, 8, -1, P::LargestCards},
        {600, 1000, 12, 4, 3, P::Turned},  // upright: the field runs off the sides
        {390, 844, 12, 4, 3, P::Turned},
        {390, 844, 16, 4, 4, P::Turned},
        {390, 844, 24, 6, 4, P::Turned},
        {390, 844, 48, 8, 6, P::Turned},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cards << " cards in " << c.columns << " columns at " << c.w << "x" << c.h);
        SceneOptions o = GameScene::WithCounts(c.cards, c.columns);
        o.width = c.w;
        o.height = c.h;
        GameScene g(o);
        ASSERT_TRUE(g.game);
        ExpectLaidOutForTheScreen(g, c.laidOutColumns);
        EXPECT_EQ(int(g.game->LaidOutPlace()), int(c.place));
        Rect r = CardOnScreen(g, g.Cards()[0]);
        EXPECT_GE(r.height / GUIScale::Scale(), 48.f) << "card " << r.height << " px tall";
        Rect table = g.game->TableOnScreen();
        if (c.place == P::Field) {
            // The field's own fit: filled in one direction, centred on the table's centre.
            EXPECT_TRUE(std::abs(table.width - 2.2f * g.Cam()->Projection().pixelsPerUnit) < 1 ||
                        std::abs(table.height - 1.6f * g.Cam()->Projection().pixelsPerUnit) < 1)
                << "table " << table.width << "x" << table.height;
        } else {
            // The room is used: the table touches the room's edges in one direction.
            Rect room = g.game->FreeRoomOnScreen();
            EXPECT_TRUE(std::abs(table.width - room.width) < 1 || std::abs(table.height - room.height) < 1)
                << "table " << table.width << "x" << table.height << " in room " << room.width << "x" << room.height;
        }
    }
}
