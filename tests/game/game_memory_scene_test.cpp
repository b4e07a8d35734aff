// The memory game scene played as a child would: taps at card positions and time passing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

#include "GameScene.h"
#include "framework/GameVersion.h"
#include "gui/Popup.h"
#include "game/GamePointer.h"
#include "platform/Gui.h"
#include "platform/TypeFields.h"

using namespace pairs;
using pairs::test::ExpectDealtInPairs;
using pairs::test::Middle;
using pairs::test::GameFlags;
using pairs::test::GameScene;
using pairs::test::SceneOptions;
using pairs::test::ShowsItsSide;
using pairs::test::SkipFaceUp;
using platform::KeyCode;
using platform::Log;
using platform::LogLevel;

TEST(GameMemoryScene, TheFirstRoundShowsEveryFaceForTwoSecondsThenTurnsThemDownAndStartsTheTimer) {
    GameScene g;
    ASSERT_TRUE(g.loaded);
    EXPECT_EQ(test::Errors(), 0) << Log::Captured().back().text;
    auto cards = g.Cards();
    ASSERT_EQ(cards.size(), 6u);
    ExpectDealtInPairs(g);
    for (auto* c : cards) {
        EXPECT_TRUE(c->IsOpen());
        EXPECT_TRUE(ShowsItsSide(c));
    }
    EXPECT_EQ(g.Sounds("new_round"), 1);
    EXPECT_EQ(g.Sounds("flip"), 0) << "showing the faces is silent";
    ASSERT_TRUE(g.Timer());
    EXPECT_TRUE(g.Timer()->isShownForTests());
    EXPECT_FALSE(g.Timer()->isRunningForTests());

    // The first round takes no taps while the faces are up, not even the wrong-tap sound.
    g.Run(1.0f);
    // This card is open already. In a later round such a tap plays the wrong-tap sound, so the
    // silence here shows that the first round ignores taps altogether.
    g.TapCard(cards[0]);
    EXPECT_EQ(g.Sounds("wrong_tap"), 0);
    // A tap takes two frames, so the clock stands at about 1.83 s after this and at about 2.03 s
    // after the next run.
    g.Run(0.8f);
    EXPECT_EQ(g.OpenCount(), 6) << "still face up just before 2 s";
    EXPECT_EQ(g.Timer()->durationForTests(), 0) << "the timer shows 00:00 through the face-up phase";

    g.Run(0.2f);
    EXPECT_EQ(g.OpenCount(), 0);
    for (auto* c : cards) EXPECT_TRUE(ShowsItsSide(c));
    EXPECT_EQ(g.Sounds("flip"), 1) << "one sound for all cards";
    EXPECT_TRUE(g.Timer()->isRunningForTests());
    g.Run(1.5f);
    // The turn-down came slightly before the 1.5 s began, which is why the timer may be a few
    // hundredths ahead.
    EXPECT_NEAR(g.Timer()->durationForTests(), 1.5f, 0.05f);
}

// The turn-down is tried at 2 s and then again at each whole second. Here the dialog is up at 2 s
// and 3 s and closed by 4 s, so the faces stay two seconds longer than usual, not just until the
// dialog closes.
TEST(GameMemoryScene, AHelpDialogOverTheFaceUpPhaseHoldsTheCardsUpInWholeSeconds) {
    GameScene g;
    g.Run(1.0f);
    g.Tap(Middle(g.game->rectBtnQForTests()));  // the help button
    ASSERT_TRUE(GameFlags::ShowingExplanation(*g.game));
    EXPECT_FALSE(g.game->IsInteractable());
    g.Run(2.5f);  // the dialog closes at about 3.7 s: the next whole-second check is at 4 s
    g.Tap(Middle(Popup::RectBtnCenter()));  // the dialog's own button
    g.Run(0.05f);
    EXPECT_TRUE(GameFlags::ShowingExplanation(*g.game)) << "the dialog closes 0.1 s after its button";
    g.Run(0.1f);
    EXPECT_FALSE(GameFlags::ShowingExplanation(*g.game));
    g.Run(0.25f);  // 3.9 s
    EXPECT_EQ(g.OpenCount(), 6);
    // Crosses the 4 s mark, where the check finds no dialog any more.
    g.Run(0.15f);
    EXPECT_EQ(g.OpenCount(), 0);
}

TEST(GameMemoryScene, AWrongPairTurnsBackAfterOneSecondAndNoTapCountsMeanwhile) {
    GameScene g;
    SkipFaceUp(g);
    auto cards = g.Cards();
    CardMemory* a = cards[0];
    CardMemory* b = g.NonMatchOf(a);
    // With six cards in three pairs, leaving out a, b and their partners leaves the third pair;
    // the loop keeps the later of its two cards.
    CardMemory* c = nullptr;
    for (auto* x : cards)
        if (x != a && x != b && x != g.MatchOf(a) && x != g.MatchOf(b)) c = x;
    ASSERT_TRUE(b && c);
    // Turning the cards down at the start has already made a flip sound, so the sounds are counted
    // from here.
    int flips = g.Sounds("flip");

    g.TapCard(a);
    EXPECT_TRUE(a->IsOpen());
    EXPECT_TRUE(ShowsItsSide(a));
    g.TapCard(b);  // the second card opens at the release, in the second frame
    EXPECT_TRUE(b->IsOpen());
    EXPECT_EQ(g.Sounds("wrong_pair"), 1);
    EXPECT_EQ(g.Sounds("flip"), flips + 2);

    // Counted from the second card: 24 frames here, 2 for each of the two taps, then 30 and 1,
    // which makes the 59 below. A change to one of these waits shifts the check just before the
    // full second.
    g.Run(0.4f);
    g.TapCard(c);  // a third card while the two wait to turn back
    g.TapCard(a);  // and one of them
    EXPECT_FALSE(c->IsOpen());
    // One of the taps hit an open card, which would normally sound; during the wait it is silent
    // too.
    EXPECT_EQ(g.Sounds("wrong_tap"), 0);
    EXPECT_EQ(g.Sounds("flip"), flips + 2);

    g.Run(0.5f);
    g.t.Frames(1);  // 59 frames, 0.983 s, after the second card
    EXPECT_TRUE(a->IsOpen() && b->IsOpen());
    g.Run(0.05f);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(b->IsOpen());
    EXPECT_TRUE(ShowsItsSide(a) && ShowsItsSide(b));
    // Two flips came from opening the cards, and turning both back adds just one.
    EXPECT_EQ(g.Sounds("flip"), flips + 3);

    g.TapCard(c);
    EXPECT_TRUE(c->IsOpen()) << "taps count again once the pair has turned back";
}

TEST(GameMemoryScene, TappingAnOpenCardPlaysTheWrongTapSoundAndLeavesTheAttemptAsItWas) {
    GameScene g;
    SkipFaceUp(g);
    CardMemory* a = g.Cards()[0];
    CardMemory* a2 = g.MatchOf(a);
    g.TapCard(a);
    g.TapCard(a);  // open already: not a second card
    // The second tap on the same card must neither close it nor count as a wrong pair, or the
    // partner tapped next would start a new attempt.
    EXPECT_EQ(g.Sounds("wrong_tap"), 1);
    EXPECT_TRUE(a->IsOpen());
    EXPECT_EQ(g.Sounds("wrong_pair"), 0);

    g.TapCard(a2);  // still the first card's partner
    EXPECT_EQ(g.CorrectSounds(), 1);
    // Longer than the second after which a wrong pair turns back.
    g.Run(1.5f);
    EXPECT_TRUE(a->IsOpen() && a2->IsOpen()) << "a found pair stays open";
    g.TapCard(a2);  // through the picture on the face
    EXPECT_EQ(g.Sounds("wrong_tap"), 2);
    EXPECT_EQ(g.OpenCount(), 2);
}

TEST(GameMemoryScene, TheLastPairWinsWithSoundAndCelebrationAndANewRoundFollowsTwoSecondsLater) {
    GameScene g;
    SkipFaceUp(g);
    auto cards = g.Cards();
    // Puts partners next to each other: 0 and 1, 2 and 3, 4 and 5. The find skips cards already
    // added as somebody's partner.
    std::vector<CardMemory*> order;
    for (auto* c : cards)
        if (std::find(order.begin(), order.end(), c) == order.end()) {
            order.push_back(c);
            order.push_back(g.MatchOf(c));
        }
    // Taps the first four cards and leaves the last pair. Found pairs need no wait between them.
    // Writing i + 2 < size() avoids subtracting from an unsigned size.
    for (size_t i = 0; i + 2 < order.size(); ++i) g.TapCard(order[i]);
    EXPECT_EQ(g.Sounds("victory"), 0) << "four of six cards open";
    EXPECT_EQ(g.Effects(), 0);
    g.TapCard(order[4]);
    g.TapCard(order[5]);
    // The last pair makes its own correct sound as well as the victory sound.
    EXPECT_EQ(g.CorrectSounds(), 3);
    EXPECT_EQ(g.Sounds("victory"), 1);
    EXPECT_EQ(g.Effects(), 1);
    EXPECT_FALSE(g.game->IsInteractable());
    ASSERT_FALSE(g.Timer()->isRunningForTests());
    // Kept to compare exactly: a stopped timer may not move at all, so no tolerance is given
    // below.
    float finalTime = g.Timer()->durationForTests();
    EXPECT_GT(finalTime, 0);

    g.TapCard(order[0]);  // the round is over: taps do not reach the cards
    EXPECT_EQ(g.Sounds("wrong_tap"), 0);
    // With the two frames of the tap this is about 1.73 s after the win, still short of the new
    // round.
    g.Run(1.7f);
    EXPECT_EQ(g.Timer()->durationForTests(), finalTime) << "the final time stays";
    EXPECT_EQ(g.Sounds("new_round"), 1);

    g.Run(0.3f);  // 2 s after the last pair
    EXPECT_EQ(g.Sounds("new_round"), 2);
    EXPECT_TRUE(g.game->IsInteractable());
    // Compares pointers, so the very same card objects must be there in the same order. Pointers
    // held by a test therefore stay usable across rounds, though a card's picture and partner may
    // have changed.
    EXPECT_EQ(g.Cards(), cards) << "the cards are reused, only the pictures change";
    ExpectDealtInPairs(g);
    EXPECT_EQ(g.OpenCount(), 6);
    for (auto* c : cards) EXPECT_TRUE(ShowsItsSide(c));
    EXPECT_EQ(g.Timer()->durationForTests(), 0) << "reset for the new round";

    // From the second round on, taps reach the cards shown at the start: all of them open.
    g.TapCard(cards[0]);
    EXPECT_EQ(g.Sounds("wrong_tap"), 1);
    g.Run(2.0f);
    EXPECT_EQ(g.OpenCount(), 0);
    EXPECT_EQ(g.Effects(), 0) << "the celebration removed itself";
}

// WITH_CHEATS is a compile-time constant, so a given build runs either this test or the W key
// tests and reports the others as skipped.
TEST(GameMemoryScene, WithoutCheatsTheWKeyDoesNothing) {
    if constexpr (GameVersion::WITH_CHEATS) GTEST_SKIP() << "a build with cheats";
    GameScene g;
    SkipFaceUp(g);
    g.t.backend.Key(KeyCode::W);
    g.Run(0.1f);
    EXPECT_FALSE(GameFlags::RoundWon(*g.game));
    EXPECT_EQ(g.Sounds("victory"), 0);
    EXPECT_TRUE(g.Timer()->isRunningForTests());
}

TEST(GameMemoryScene, TheWKeyWinsAtOnceAndDoesNothingOnAWonRound) {
    if constexpr (!GameVersion::WITH_CHEATS) GTEST_SKIP() << "only builds with cheats";
    GameScene g;
    g.Run(0.5f);  // during the faces of the first round
    g.t.backend.Key(KeyCode::W);
    g.Run(0.1f);
    EXPECT_EQ(g.Sounds("victory"), 1);
    EXPECT_EQ(g.Effects(), 1);
    EXPECT_FALSE(g.Timer()->isRunningForTests());
    // The round is won by now, so a second key press must not add a sound or another celebration.
    g.t.backend.Key(KeyCode::W);
    g.Run(0.1f);
    EXPECT_EQ(g.Sounds("victory"), 1) << "a won round is not won again";
    EXPECT_EQ(g.Effects(), 1);

    g.Run(1.85f);  // 2 s after the W key: a new round, shown face up for its own 2 s
    EXPECT_EQ(g.Sounds("new_round"), 2);
    // The new round began at about 2.5 s, so its faces are due down at about 4.5 s. This stops at
    // about 4.45 s, well after the first round's own turn-down was due.
    g.Run(1.9f);
    EXPECT_EQ(g.OpenCount(), 6) << "the first round's turn-down does not cut the new one short";
    g.Run(0.15f);
    EXPECT_EQ(g.OpenCount(), 0);
    EXPECT_TRUE(g.Timer()->isRunningForTests());
}

// If the half attempt outlived its round, the first tap in the new round would be taken as a
// second card and judged against card 0.
TEST(GameMemoryScene, ACardLeftOpenByTheWKeyDoesNotPairWithTheNextRoundsFirstCard) {
    GameScene g;
    SkipFaceUp(g);
    g.TapCard(g.Cards()[0]);  // half an attempt
    // Wins through the test hook and not the key, so the test also runs in builds without cheats.
    GameFlags::Win(*g.game);
    g.Run(2.1f);
    ASSERT_EQ(g.Sounds("new_round"), 2);
    // Lets the two seconds of faces pass, since no attempt can start while the cards are open.
    g.Run(2.1f);
    // Deliberately another card than the one left open.
    CardMemory* a = g.Cards()[1];
    g.TapCard(a);
    g.TapCard(g.MatchOf(a));
    EXPECT_EQ(g.CorrectSounds(), 1);
    EXPECT_EQ(g.Sounds("wrong_pair"), 0);
    EXPECT_EQ(g.OpenCount(), 2);
}

TEST(GameMemoryScene, TheBackKeyLoadsNothing) {
    GameScene g;
    SkipFaceUp(g);
    platform::Ref<GameMemory> game(g.game);
    g.t.backend.Key(KeyCode::Escape);
    g.Run(0.5f);
    EXPECT_TRUE(game);
    EXPECT_EQ(g.t.engine->activeSceneName(), "GameMemoryCards");
    // Loading the same scene again would leave its name unchanged, so the number of load messages
    // is checked as well.
    EXPECT_EQ(Log::CountContaining("loaded", LogLevel::Info), 1) << "only the first load";
    EXPECT_EQ(test::Errors(), 0);
}

TEST(GameMemoryScene, WithoutTheFacesAtTheStartTheCardsAreDownAndTheTimerRunsAtOnce) {
    SceneOptions o;
    // Set through beforeStart because the choice has to be made before the first round is dealt.
    o.beforeStart = [](GameMemory& m) { m.showCardsFrontAtStart = false; };
    GameScene g(o);
    EXPECT_EQ(g.OpenCount(), 0);
    // The turn-down happens at once and still makes its one sound.
    EXPECT_EQ(g.Sounds("flip"), 1);
    EXPECT_TRUE(g.Timer()->isRunningForTests());
    g.TapCard(g.Cards()[2]);
    EXPECT_TRUE(g.Cards()[2]->IsOpen()) << "taps count from the first frame";
}

// The second case asks for the dialog but has an empty text: then no dialog appears and the round
// starts at once.
TEST(GameMemoryScene, TheInstructionsDialogHoldsTheFirstRoundBackUntilItIsClosed) {
    struct Case {
        const char* instructions;
        bool roundAtOnce;
    } cases[] = {{"STR_MEMORY_INSTRUCTIONS", false}, {"", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.instructions);
        SceneOptions o;
        o.beforeStart = [&](GameMemory& m) {
            m.showInstructionPopupAtStart = true;
            m.instructions = c.instructions;
        };
        GameScene g(o);
        EXPECT_EQ(g.Sounds("new_round"), c.roundAtOnce ? 1 : 0);
        EXPECT_EQ(g.game->IsInteractable(), c.roundAtOnce);
        if (c.roundAtOnce) continue;
        // Far longer than the faces are shown, to prove that the round waits for the button and
        // not for time.
        g.Run(5);
        EXPECT_FALSE(g.Timer()->isShownForTests()) << "no round yet";
        g.Tap(Middle(Popup::RectBtnCenter()));  // the dialog's button, over the table
        // The dialog needs 0.1 s to close after its button, so the round is not there yet after
        // 0.05 s, but is after another 0.1 s.
        g.Run(0.05f);
        EXPECT_EQ(g.Sounds("new_round"), 0);
        g.Run(0.1f);
        EXPECT_EQ(g.Sounds("new_round"), 1);
        EXPECT_TRUE(g.game->IsInteractable());
        EXPECT_EQ(g.OpenCount(), 6);
        // The two seconds of faces count from the closing of the dialog, not from the loading of
        // the scene.
        g.Run(2.0f);
        EXPECT_EQ(g.OpenCount(), 0);
    }
}

// A button of the game screen over the first card, as the overlay draws its buttons.
class ButtonOverCard : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "TestButtonOverCard";
    platform::Rect rect;
    platform::GUIStyle style;
    int presses = 0;
    // Setting wasClickOnGUI is how a button tells the table that the click is taken; without it
    // the card beneath would open as well.
    void OnGUI() override {
        if (platform::GUI::Button(rect, "", style)) {
            Game::wasClickOnGUI = true;
            ++presses;
        }
    }
};
PLATFORM_REGISTER_COMPONENT(ButtonOverCard);

TEST(GameMemoryScene, TapsReachOnlyCardsThatNoButtonAndNoEmptyTableTook) {
    GameScene g;
    SkipFaceUp(g);
    CardMemory* a = g.Cards()[0];
    auto p = g.GuiPointOf(a);
    auto* button = g.t.engine->CreateObject("button")->AddComponent<ButtonOverCard>();
    // A 40 by 40 square with the tap point in its middle, so that TapCard hits the button first.
    button->rect = {p.x - 20, p.y - 20, 40, 40};
    g.TapCard(a);
    EXPECT_EQ(button->presses, 1);
    EXPECT_FALSE(a->IsOpen()) << "the button took the click";
    // If the flag stayed set, the taps that follow would be swallowed too.
    EXPECT_FALSE(Game::wasClickOnGUI) << "cleared after the frame's updates";

    g.Tap({2, 2});  // the top-left corner: no card there
    EXPECT_EQ(g.OpenCount(), 0);
    EXPECT_EQ(g.Sounds("wrong_tap"), 0);

    // A disabled component no longer gets OnGUI, so the same tap at the same point now reaches the
    // card.
    button->SetEnabled(false);
    g.TapCard(a);
    EXPECT_TRUE(a->IsOpen());

    // Nothing reaches the table while the help dialog covers it.
    CardMemory* c = g.NonMatchOf(a);
    // The accessor gives a reference to the game's own flag, so the test can set the state without
    // drawing or tapping the dialog.
    GameFlags::ShowingExplanation(*g.game) = true;
    g.TapCard(c);
    EXPECT_FALSE(c->IsOpen());
    GameFlags::ShowingExplanation(*g.game) = false;

    // A disabled pointer no longer hears taps.
    g.t.engine->FindObjectOfType<GamePointer>()->SetEnabled(false);
    // Card a is still waiting for its partner, so this tap would open b and complete the pair if
    // it were heard.
    CardMemory* b = g.MatchOf(a);
    g.TapCard(b);
    EXPECT_FALSE(b->IsOpen());
}

TEST(GameMemoryScene, TheWKeyWinsEvenWhileTheHelpDialogIsUp) {
    if constexpr (!GameVersion::WITH_CHEATS) GTEST_SKIP() << "only builds with cheats";
    GameScene g;
    SkipFaceUp(g);
    // Unlike taps on cards, the key is not held back by the dialog.
    GameFlags::ShowingExplanation(*g.game) = true;
    g.t.backend.Key(KeyCode::W);
    g.Run(0.1f);
    EXPECT_EQ(g.Sounds("victory"), 1);
    EXPECT_FALSE(g.Timer()->isRunningForTests());
}

namespace {
// Wins the round with the W key while the automatic next round is switched off.
void WinWithNextButtonOnly(GameScene& g) {
    // Set before the win, so that the two-second switch is off when the round ends.
    Game::AUTO_SWITCH_TO_NEXT_SCENE_ON_VICTORY = false;
    GameFlags::Win(*g.game);
    g.t.Frames(1);
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(GameFlags::RoundWon(*g.game));
}
}  // namespace

TEST(GameMemoryScene, WithoutTheAutomaticSwitchTheNextButtonStartsTheNextRound) {
    GameScene g;
    SkipFaceUp(g);
    WinWithNextButtonOnly(g);
    platform::Rect next = g.game->rectBtnNextForTests();
    // More than twice the time after which the automatic switch would have dealt a new round.
    g.Run(5);
    EXPECT_EQ(g.Sounds("new_round"), 1) << "no round follows by itself";
    EXPECT_TRUE(GameFlags::RoundWon(*g.game));
    // Looks for a textured quad whose top-left corner is within half a pixel of the button's, as
    // draw commands carry no name for what they show.
    auto nextDrawn = [&] {
        for (auto& cmd : g.t.backend.lastFrame().commands)
            if (cmd.kind == platform::DrawCommand::Kind::Quad && cmd.texture && std::abs(cmd.corners[0].x - next.x) < 0.5f &&
                std::abs(cmd.corners[0].y - next.y) < 0.5f)
                return true;
        return false;
    };
    EXPECT_TRUE(nextDrawn()) << "the next button is up while the round is won";

    // The release on the button starts the round; it does not also turn a card beneath.
    g.Tap(Middle(next));
    EXPECT_EQ(g.Sounds("new_round"), 2);
    EXPECT_FALSE(GameFlags::RoundWon(*g.game));
    EXPECT_TRUE(g.game->IsInteractable());
    EXPECT_EQ(g.OpenCount(), 6) << "the new round shows its faces";
    // One more frame is drawn before looking, so that the list is from after the round began.
    g.t.Frames(1);
    EXPECT_FALSE(nextDrawn()) << "and the button is gone";
    g.Run(2.1f);
    EXPECT_EQ(g.OpenCount(), 0);
}

TEST(GameMemoryScene, AWrongPairsTurnDownBelongsToItsOwnRound) {
    GameScene g;
    SkipFaceUp(g);
    CardMemory* a = g.Cards()[0];
    CardMemory* b = g.NonMatchOf(a);
    g.TapCard(a);
    // The turn-down now pending falls due during the next round, which is what the test needs.
    g.TapCard(b);  // they would turn back a second from now
    WinWithNextButtonOnly(g);
    g.Tap(Middle(g.game->rectBtnNextForTests()));
    ASSERT_EQ(g.Sounds("new_round"), 2);
    // Taken after the new round has begun, so that a single late flip would show.
    int flips = g.Sounds("flip");

    // The new round starts about 0.05 s after the second card. This ends at about 1.55 s: the old
    // turn-down was due at 1 s, and the new faces stay up until about 2.05 s.
    g.Run(1.5f);  // past the old turn-down, inside the new round's two seconds of faces
    EXPECT_EQ(g.OpenCount(), 6) << "the old pair's turn-down closed cards of the new round";
    EXPECT_EQ(g.Sounds("flip"), flips);
    g.Run(0.6f);
    EXPECT_EQ(g.OpenCount(), 0);
    CardMemory* c = g.Cards()[3];
    g.TapCard(c);
    // The old wait also held taps back, and that must have ended with its round.
    EXPECT_TRUE(c->IsOpen()) << "taps count in the new round";
}
