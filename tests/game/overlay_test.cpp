// The game screen's overlay, played on the real scene: the exit and help buttons, the help
// dialog and the timer, the instruction line, the assistant.
#include <gtest/gtest.h>

#include <fstream>

#include "GameScene.h"
#include "game/TimerDisplay.h"
#include "localization/LanguageUtils.h"

using namespace pairs;
using namespace pairs::test;
using platform::Rect;

namespace {
// The whole string has to be equal, so a text drawn in pieces, or with anything added to it, is
// not found.
bool TextDrawn(const GameScene& g, const std::string& text) {
    for (auto& t : g.t.backend.TextsDrawn())
        if (t == text) return true;
    return false;
}
// Counts the textured quads of the last frame whose first corner lies less than half a unit from
// the corner (r.x, r.y) of the rectangle. Width and height are not compared. For a rectangle at
// (4, 4) a quad starting at (4.3, 4) counts and one at (5, 4) does not.
int QuadsInside(const GameScene& g, const Rect& r) {
    int n = 0;
    for (auto& c : g.t.backend.lastFrame().commands)
        if (c.kind == platform::DrawCommand::Kind::Quad && c.texture && std::abs(c.corners[0].x - r.x) < 0.5f &&
            std::abs(c.corners[0].y - r.y) < 0.5f)
            ++n;
    return n;
}
}  // namespace

TEST(Overlay, LayoutOnThreeScreens) {
    // The sizes grow with the shorter side of the screen: 480 / 320 = 1.5 turns 4, 48 and 96 into
    // 6, 72 and 144. On the upright screen the shorter side is 320 again, so the buttons stay 48
    // wide, and help starts at 320 - 48 - 4 = 268.
    struct Case {
        int w, h;
        Rect exit, help;
    } cases[] = {{480, 320, {4, 4, 48, 48}, {4, 96, 48, 48}},
                   {800, 480, {6, 6, 72, 72}, {6, 144, 72, 72}},
                   {320, 480, {4, 4, 48, 48}, {268, 4, 48, 48}}};  // upright: help at the top right
    for (auto& c : cases) {
        SceneOptions o;
        o.width = c.w;
        o.height = c.h;
        GameScene g(o);
        ASSERT_TRUE(g.game);
        EXPECT_EQ(g.game->rectExitForTests(), c.exit) << c.w;
        EXPECT_EQ(g.game->rectBtnQForTests(), c.help) << c.w;
    }
}

TEST(Overlay, TheHelpDialogFreezesTheTimerAndHidesTheExitButtonAndTheInstructionLine) {
    GameScene g;
    ASSERT_TRUE(g.game);
    g.Run(2.5f);  // the faces have turned down, the timer runs
    const std::string line = LanguageUtils::Get("STR_MEMORY_INSTRUCTIONS");
    EXPECT_TRUE(TextDrawn(g, line));
    // Seeing one quad here gives the later count of zero its meaning: the button was drawn before
    // the dialog came up.
    EXPECT_EQ(QuadsInside(g, g.game->rectExitForTests()), 1);

    g.Tap(Middle(g.game->rectBtnQForTests()));
    // The checks below read what was drawn, so a frame with the dialog up has to be drawn first.
    g.t.Frames(1);
    ASSERT_TRUE(GameFlags::ShowingExplanation(*g.game));
    EXPECT_TRUE(TextDrawn(g, g.game->gameExplanationForTests()));
    EXPECT_FALSE(TextDrawn(g, line));
    EXPECT_EQ(QuadsInside(g, g.game->rectExitForTests()), 0);

    // Read once the dialog is already showing. A timer that kept running would be about 10 seconds
    // off after the run, far beyond the 0.05 allowed.
    float before = g.Timer()->durationForTests();
    g.Run(10);
    EXPECT_NEAR(g.Timer()->durationForTests(), before, 0.05f) << "no time counted under the dialog";
    EXPECT_FALSE(g.game->IsInteractable());
}

TEST(Overlay, AHelpTextOfOnlyTheTipOrOnlyThePurpose) {
    struct Case {
        const char* purpose;
        const char* tip;
        const char* want;  // keys joined as the dialog shows them
    } cases[] = {{"", "STR_MEMORY_EXPLANATION_TIP", "tip"},
                 {"STR_MEMORY_EXPLANATION_PURPOSE", "", "purpose"},
                 {"STR_MEMORY_EXPLANATION_PURPOSE", "STR_MEMORY_EXPLANATION_TIP", "both"},
                 {"", "", ""}};
    for (auto& c : cases) {
        SceneOptions o;
        // The keys are set through this hook because the help text under test is built from them.
        // It captures the loop's case by reference, so it must not be called after this pass.
        o.beforeStart = [&](GameMemory& m) {
            m.explanationGamePurpose = c.purpose;
            m.explanationTip = c.tip;
        };
        GameScene g(o);
        ASSERT_TRUE(g.game);
        const std::string tip = LanguageUtils::Get("STR_MEMORY_EXPLANATION_TIP");
        const std::string purpose = LanguageUtils::Get("STR_MEMORY_EXPLANATION_PURPOSE");
        const std::string w = c.want;
        // The purpose brings its own blank line, even with no tip after it, while a tip alone has
        // nothing before it. With both keys empty the wanted text is empty too, and the button
        // must be gone.
        std::string want = w == "tip" ? tip : w == "purpose" ? purpose + "\n\n" : w == "both" ? purpose + "\n\n" + tip : "";
        EXPECT_EQ(g.game->gameExplanationForTests(), want) << w;
        g.Run(2.5f);
        EXPECT_EQ(QuadsInside(g, g.game->rectBtnQForTests()), want.empty() ? 0 : 1) << "no help button without a text";
    }
}

TEST(Overlay, ATapOnTheExitButtonNeverTurnsACardBeneathIt) {
    GameScene g(48, 8);
    ASSERT_TRUE(g.game);
    g.Run(2.5f);
    // Find a card under the exit button, if the layout puts one there; else put one there.
    Rect exit = g.game->rectExitForTests();
    // The first card is moved under the button whatever the layout is. Its z is kept, so only its
    // place on the table changes.
    CardMemory* under = g.Cards()[0];
    platform::Vector3 world = g.Cam()->Projection().GuiToWorld(Middle(exit), 0);
    under->transform().SetPosition({world.x, world.y, under->transform().position().z});
    ASSERT_FALSE(under->IsOpen());
    g.Tap(Middle(exit));
    EXPECT_FALSE(under->IsOpen());
    // Looks at the whole table, in case the tap reached a card other than the moved one.
    EXPECT_EQ(g.OpenCount(), 0);
    // The card checks stand before these frames, since the scene is left during them.
    g.t.Frames(2);
    EXPECT_EQ(g.t.engine->activeSceneName(), "DifficultySelection");
}

TEST(Overlay, TheExitButtonWorksOnAWonRound) {
    GameScene g;
    ASSERT_TRUE(g.game);
    g.Run(2.5f);
    // The win is forced instead of played, and the assert below makes sure the tap really meets a
    // won round.
    GameFlags::Win(*g.game);
    g.t.Frames(1);
    ASSERT_TRUE(GameFlags::RoundWon(*g.game));
    g.Tap(Middle(g.game->rectExitForTests()));
    g.t.Frames(2);
    EXPECT_EQ(g.t.engine->activeSceneName(), "DifficultySelection");
}

TEST(Overlay, TheAssistantShowsOnWideScreensOnly) {
    // The shape decides, not the size: 480 / 320 = 1.5 and 800 / 480 = 1.67 show the assistant,
    // while 1024 / 768 = 1.33 does not, though it has the most pixels.
    struct Case {
        int w, h;
        bool shown;
    } cases[] = {{480, 320, true}, {800, 480, true}, {1024, 768, false}};
    for (auto& c : cases) {
        SceneOptions o;
        o.width = c.w;
        o.height = c.h;
        GameScene g(o);
        ASSERT_TRUE(g.game);
        g.t.Frames(1);
        int ponies = 0;
        for (auto& cmd : g.t.backend.lastFrame().commands)
            if (cmd.texture && cmd.texture->path.find("pony_") != std::string::npos) ++ponies;
        EXPECT_EQ(ponies, c.shown ? 1 : 0) << c.w << "x" << c.h;
    }
}

TEST(Overlay, AnExitWhoseSceneIsMissingLeavesTheGamePlayable) {
    // An asset folder whose "DifficultySelection" is broken, searched before the real one.
    auto dir = pairs::test::MakeTempDir("nomenu");
    std::filesystem::create_directories(dir / "scenes");
    // The unnamed stream closes at the end of this statement, so the broken file is fully written
    // before the scene is asked for.
    std::ofstream(dir / "scenes" / "DifficultySelection.json") << "{ not json";
    SceneOptions o;
    o.extraAssets = dir;
    GameScene g(o);
    ASSERT_TRUE(g.game);
    g.Run(2.5f);
    // Drops what was logged while the game started, so that the count below holds only what the
    // failed exit adds.
    platform::Log::ClearCapture();
    g.Tap(Middle(g.game->rectExitForTests()));
    g.t.Frames(2);
    EXPECT_EQ(g.t.engine->activeSceneName(), "GameMemoryCards");
    EXPECT_EQ(pairs::test::Errors(), 1) << "one line for the scene that could not load";
    EXPECT_TRUE(g.game->IsInteractable());
    EXPECT_EQ(QuadsInside(g, g.game->rectExitForTests()), 1) << "the overlay is back, not a loading line for ever";
    auto* card = g.Cards()[0];
    g.TapCard(card);
    EXPECT_TRUE(card->IsOpen()) << "the table still takes taps";
    std::filesystem::remove_all(dir);
}
