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
using pairs::test::Middle;
using pairs::test::GameFlags;
using pairs::test::GameScene;
using pairs::test::SceneOptions;
using pairs::test::ShowsItsSide;
using platform::KeyCode;
using platform::Log;
using platform::LogLevel;

namespace {

// Every picture of the round sits on exactly two cards.
void ExpectDealtInPairs(const GameScene& g) {
    std::map<int, int> perPicture;
    for (auto* c : g.Cards()) ++perPicture[c->PictureIndex()];
    EXPECT_EQ(perPicture.size(), g.Cards().size() / 2);
    for (auto& [index, n] : perPicture) {
        EXPECT_GE(index, 0);
        EXPECT_EQ(n, 2) << "picture " << index;
    }
}

// Past the faces shown at the start of the first round.
void SkipFaceUp(GameScene& g) { g.Run(2.1f); }


}  // namespace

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
    g.TapCard(cards[0]);
    EXPECT_EQ(g.Sounds("wrong_tap"), 0);
    g.Run(0.8f);
    EXPECT_EQ(g.OpenCount(), 6) << "still face up just before 2 s";
    EXPECT_EQ(g.Timer()->durationForTests(), 0) << "the timer shows 00:00 through the face-up phase";

    g.Run(0.2f);
    EXPECT_EQ(g.OpenCount(), 0);
    for (auto* c : cards) EXPECT_TRUE(ShowsItsSide(c));
    EXPECT_EQ(g.Sounds("flip"), 1) << "one sound for all cards";
    EXPECT_TRUE(g.Timer()->isRunningForTests());
    g.Run(1.5f);
    EXPECT_NEAR(g.Timer()->durationForTests(), 1.5f, 0.05f);
}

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
    g.Run(0.15f);
    EXPECT_EQ(g.OpenCount(), 0);
}

TEST(GameMemoryScene, AWrongPairTurnsBackAfterOneSecondAndNoTapCountsMeanwhile) {
    GameScene g;
    SkipFaceUp(g);
    auto cards = g.Cards();
    CardMemory* a = cards[0];
    CardMemory* b = g.NonMatchOf(a);
    CardMemory* c = nullptr;
    for (auto* x : cards)
        if (x != a && x != b && x != g.MatchOf(a) && x != g.MatchOf(b)) c = x;
    ASSERT_TRUE(b && c);
    int flips = g.Sounds("flip");

    g.TapCard(a);
    EXPECT_TRUE(a->IsOpen());
    EXPECT_TRUE(ShowsItsSide(a));
    g.TapCard(b);  // the second card opens at the release, in the second frame
    EXPECT_TRUE(b->IsOpen());
    EXPECT_EQ(g.Sounds("wrong_pair"), 1);
    EXPECT_EQ(g.Sounds("flip"), flips + 2);

    g.Run(0.4f);
    g.TapCard(c);  // a third card while the two wait to turn back
    g.TapCard(a);  // and one of them
    EXPECT_FALSE(c->IsOpen());
    EXPECT_EQ(g.Sounds("wrong_tap"), 0);
    EXPECT_EQ(g.Sounds("flip"), flips + 2);

    g.Run(0.5f);
    g.t.Frames(1);  // 59 frames, 0.983 s, after the second card
    EXPECT_TRUE(a->IsOpen() && b->IsOpen());
    g.Run(0.05f);
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(b->IsOpen());
    EXPECT_TRUE(ShowsItsSide(a) && ShowsItsSide(b));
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
    EXPECT_EQ(g.Sounds("wrong_tap"), 1);
    EXPECT_TRUE(a->IsOpen());
    EXPECT_EQ(g.Sounds("wrong_pair"), 0);

    g.TapCard(a2);  // still the first card's partner
    EXPECT_EQ(g.CorrectSounds(), 1);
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
    std::vector<CardMemory*> order;
    for (auto* c : cards)
        if (std::find(order.begin(), order.end(), c) == order.end()) {
            order.push_back(c);
            order.push_back(g.MatchOf(c));
        }
    for (size_t i = 0; i + 2 < order.size(); ++i) g.TapCard(order[i]);
    EXPECT_EQ(g.Sounds("victory"), 0) << "four of six cards open";
    EXPECT_EQ(g.Effects(), 0);
    g.TapCard(order[4]);
    g.TapCard(order[5]);
    EXPECT_EQ(g.CorrectSounds(), 3);
    EXPECT_EQ(g.Sounds("victory"), 1);
    EXPECT_EQ(g.Effects(), 1);
    EXPECT_FALSE(g.game->IsInteractable());
    ASSERT_FALSE(g.Timer()->isRunningForTests());
    float finalTime = g.Timer()->durationForTests();
    EXPECT_GT(finalTime, 0);

    g.TapCard(order[0]);  // the round is over: taps do not reach the cards
    EXPECT_EQ(g.Sounds("wrong_tap"), 0);
    g.Run(1.7f);
    EXPECT_EQ(g.Timer()->durationForTests(), finalTime) << "the final time stays";
    EXPECT_EQ(g.Sounds("new_round"), 1);

    g.Run(0.3f);  // 2 s after the last pair
    EXPECT_EQ(g.Sounds("new_round"), 2);
    EXPECT_TRUE(g.game->IsInteractable());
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
    g.t.backend.Key(KeyCode::W);
    g.Run(0.1f);
    EXPECT_EQ(g.Sounds("victory"), 1) << "a won round is not won again";
    EXPECT_EQ(g.Effects(), 1);

    g.Run(1.85f);  // 2 s after the W key: a new round, shown face up for its own 2 s
    EXPECT_EQ(g.Sounds("new_round"), 2);
    g.Run(1.9f);
    EXPECT_EQ(g.OpenCount(), 6) << "the first round's turn-down does not cut the new one short";
    g.Run(0.15f);
    EXPECT_EQ(g.OpenCount(), 0);
    EXPECT_TRUE(g.Timer()->isRunningForTests());
}

TEST(GameMemoryScene, ACardLeftOpenByTheWKeyDoesNotPairWithTheNextRoundsFirstCard) {
    GameScene g;
    SkipFaceUp(g);
    g.TapCard(g.Cards()[0]);  // half an attempt
    GameFlags::Win(*g.game);
    g.Run(2.1f);
    ASSERT_EQ(g.Sounds("new_round"), 2);
    g.Run(2.1f);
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
    EXPECT_EQ(Log::CountContaining("loaded", LogLevel::Info), 1) << "only the first load";
    EXPECT_EQ(test::Errors(), 0);
}

TEST(GameMemoryScene, CardsFillTheFieldInOneDirectionCentredOnTheTable) {
    struct Case {
        int cards, columns, rows;
        float scale, horizStep, vertStep, firstX, firstY;
    } cases[] = {
        {6, 3, 2, 1.292517f, 0.710884f, -0.995238f, -0.710884f, 0.697619f},   // height-limited
        {12, 4, 3, 0.848214f, 0.466518f, -0.653125f, -0.699777f, 0.853125f},  // height-limited
        {6, 6, 1, 0.676923f, 0.372308f, 0, -0.930769f, 0.2f},                 // width-limited
    };
    auto dir = test::WriteSceneWithDefaultField(test::MakeTempDir("field"), "GameMemoryDefaultField");
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " in " + std::to_string(c.columns));
        SceneOptions o = GameScene::WithCounts(c.cards, c.columns);
        o.scene = "GameMemoryDefaultField";
        o.extraAssets = dir;
        GameScene g(o);
        auto cards = g.Cards();
        ASSERT_EQ(int(cards.size()), c.cards);
        auto pos = [&](int i) { return cards[size_t(i)]->transform().position(); };
        EXPECT_NEAR(cards[0]->transform().localScale.x, c.scale, 1e-5);
        EXPECT_NEAR(pos(0).x, c.firstX, 1e-5);
        EXPECT_NEAR(pos(0).y, c.firstY, 1e-5);
        EXPECT_NEAR(pos(1).x - pos(0).x, c.horizStep, 1e-5);
        if (c.rows > 1) {
            EXPECT_NEAR(pos(c.columns).y - pos(0).y, c.vertStep, 1e-5);
        }
        EXPECT_NEAR(pos(c.cards - 1).y, pos(0).y + c.vertStep * float(c.rows - 1), 1e-5) << "rows " << c.rows;
        EXPECT_EQ(test::Errors(), 0);
    }
    std::filesystem::remove_all(dir);
}

TEST(GameMemoryScene, AnIncompleteLastRowStartsAtTheLeft) {
    GameScene g(10, 4);
    auto cards = g.Cards();
    ASSERT_EQ(cards.size(), 10u);
    auto pos = [&](int i) { return cards[size_t(i)]->transform().position(); };
    float vert = pos(4).y - pos(0).y;
    EXPECT_LT(vert, 0);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(pos(i).x, pos(i % 4).x, 1e-5) << "column " << i % 4;
        EXPECT_NEAR(pos(i).y, pos(0).y + vert * float(i / 4), 1e-5) << "row " << i / 4;
    }
}

TEST(GameMemoryScene, TooFewPicturesReduceTheCardsWithOneInformationLine) {
    auto dir = test::WriteSceneWithFewerPictures(test::MakeTempDir("scene"), 20, "GameMemoryTwentyPictures");
    {
        SceneOptions o;
        o.cards = 50;
        o.columns = 10;
        o.scene = "GameMemoryTwentyPictures";
        o.extraAssets = dir;
        GameScene g(o);
        ASSERT_TRUE(g.loaded);
        EXPECT_EQ(g.Cards().size(), 40u);
        EXPECT_EQ(GameMemory::numCards, 40) << "the class-wide count keeps the reduced value";
        EXPECT_EQ(Log::CountContaining("There can only be twice as many cards in Memory game as there are pictures! "
                                       "Number of cards was reduced accordingly",
                                       LogLevel::Info),
                  1);
        EXPECT_EQ(test::Errors(), 0);
        ExpectDealtInPairs(g);
    }
    std::filesystem::remove_all(dir);
}

TEST(GameMemoryScene, AnOddNumberOfCardsIsReportedAndLeavesOneCardWithoutAPicture) {
    GameScene g(7, 3);
    EXPECT_EQ(test::ErrorsWith("Num cards must be even for memory game!"), 1);
    auto cards = g.Cards();
    ASSERT_EQ(cards.size(), 7u);
    int without = 0;
    for (auto* c : cards) {
        without += c->PictureIndex() < 0;
        EXPECT_TRUE(ShowsItsSide(c));
    }
    EXPECT_EQ(without, 1);
}

TEST(GameMemoryScene, BadCountsAreReportedAndLeaveAnEmptyTable) {
    struct Case {
        int cards, columns;
        const char* field;
    } cases[] = {{6, 0, "numColumns is 0"}, {0, 3, "numCards is 0"}, {-4, 2, "numCards is -4"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.field);
        GameScene g(c.cards, c.columns);
        ASSERT_TRUE(g.loaded);
        EXPECT_EQ(test::ErrorsWith(c.field), 1);
        EXPECT_TRUE(g.Cards().empty());
        g.Run(2.5f);  // and the game goes on
    }
}

TEST(GameMemoryScene, WithoutTheFacesAtTheStartTheCardsAreDownAndTheTimerRunsAtOnce) {
    SceneOptions o;
    o.beforeStart = [](GameMemory& m) { m.showCardsFrontAtStart = false; };
    GameScene g(o);
    EXPECT_EQ(g.OpenCount(), 0);
    EXPECT_EQ(g.Sounds("flip"), 1);
    EXPECT_TRUE(g.Timer()->isRunningForTests());
    g.TapCard(g.Cards()[2]);
    EXPECT_TRUE(g.Cards()[2]->IsOpen()) << "taps count from the first frame";
}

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
        g.Run(5);
        EXPECT_FALSE(g.Timer()->isShownForTests()) << "no round yet";
        g.Tap(Middle(Popup::RectBtnCenter()));  // the dialog's button, over the table
        g.Run(0.05f);
        EXPECT_EQ(g.Sounds("new_round"), 0);
        g.Run(0.1f);
        EXPECT_EQ(g.Sounds("new_round"), 1);
        EXPECT_TRUE(g.game->IsInteractable());
        EXPECT_EQ(g.OpenCount(), 6);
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
    button->rect = {p.x - 20, p.y - 20, 40, 40};
    g.TapCard(a);
    EXPECT_EQ(button->presses, 1);
    EXPECT_FALSE(a->IsOpen()) << "the button took the click";
    EXPECT_FALSE(Game::wasClickOnGUI) << "cleared after the frame's updates";

    g.Tap({2, 2});  // the top-left corner: no card there
    EXPECT_EQ(g.OpenCount(), 0);
    EXPECT_EQ(g.Sounds("wrong_tap"), 0);

    button->SetEnabled(false);
    g.TapCard(a);
    EXPECT_TRUE(a->IsOpen());

    // Nothing reaches the table while the help dialog covers it.
    CardMemory* c = g.NonMatchOf(a);
    GameFlags::ShowingExplanation(*g.game) = true;
    g.TapCard(c);
    EXPECT_FALSE(c->IsOpen());
    GameFlags::ShowingExplanation(*g.game) = false;

    // A disabled pointer no longer hears taps.
    g.t.engine->FindObjectOfType<GamePointer>()->SetEnabled(false);
    CardMemory* b = g.MatchOf(a);
    g.TapCard(b);
    EXPECT_FALSE(b->IsOpen());
}

TEST(GameMemoryScene, TheAssistantIsDrawnBesideTheGridOnWideScreensOnly) {
    // Where each assistant goes on an 800 x 480 screen, square as the pictures are; on
    // 1024 x 768 (aspect 1.33) none.
    const platform::Rect at800[4] = {{-30, 366, 114, 114}, {680, 345, 135, 135}, {650, 285, 195, 195}, {-30, 270, 225, 225}};
    struct Case {
        int w, h;
        bool drawn;
    } cases[] = {{800, 480, true}, {480, 320, true}, {1024, 768, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SceneOptions o;
        o.width = c.w;
        o.height = c.h;
        GameScene g(o);
        g.Run(0.1f);
        int ponies = 0;
        for (auto& cmd : g.t.backend.lastFrame().commands) {
            if (!cmd.texture || cmd.texture->path.find("pony_") == std::string::npos) continue;
            ++ponies;
            int index = cmd.texture->path[cmd.texture->path.find("pony_") + 5] - '1';
            ASSERT_GE(index, 0);
            ASSERT_LT(index, 4);
            if (c.w == 800) {
                const auto& r = at800[index];
                EXPECT_NEAR(cmd.corners[0].x, r.x, 0.01) << "assistant " << index;
                EXPECT_NEAR(cmd.corners[0].y, r.y, 0.01);
                EXPECT_NEAR(cmd.corners[2].x, r.xMax(), 0.01);
                EXPECT_NEAR(cmd.corners[2].y, r.yMax(), 0.01);
            }
        }
        EXPECT_EQ(ponies, c.drawn ? 1 : 0);
    }
}

// The assistant's idle movement comes from the scene's clip player: now and then it breathes
// in, growing a little from its feet, and otherwise stands still so that the screen can rest.
TEST(GameMemoryScene, TheAssistantBreathesNowAndThenFromItsFeet) {
    GameScene g;  // 800 x 480: the assistant is drawn
    auto ponyRect = [&]() -> std::optional<platform::Rect> {
        for (auto& cmd : g.t.backend.lastFrame().commands)
            if (cmd.texture && cmd.texture->path.find("pony_") != std::string::npos)
                return platform::Rect{cmd.corners[0].x, cmd.corners[0].y, cmd.corners[2].x - cmd.corners[0].x,
                                      cmd.corners[2].y - cmd.corners[0].y};
        return std::nullopt;
    };
    const platform::Rect rest = g.game->AssistantOnScreen();
    ASSERT_GT(rest.width, 0);
    ASSERT_TRUE(g.game->assistantIdle.Get()) << "the scene gives the game its idle movement";

    int still = 0, moving = 0;
    float mostRise = 0;
    std::vector<double> movedAt;
    for (int i = 0; i < 250; ++i) {  // 12.5 s
        g.Run(0.05f);
        auto r = ponyRect();
        ASSERT_TRUE(r) << "drawn at " << g.t.engine->time();
        EXPECT_NEAR(r->yMax(), rest.yMax(), 0.01) << "its feet stay put";
        EXPECT_NEAR(r->x + r->width / 2, rest.x + rest.width / 2, rest.width * 0.01) << "and it stays where it stands";
        float rise = r->height - rest.height;
        if (std::fabs(rise) < 1e-3f && std::fabs(r->width - rest.width) < 1e-3f) {
            ++still;
        } else {
            ++moving;
            movedAt.push_back(g.t.engine->time());
        }
        mostRise = std::max(mostRise, rise);
    }
    EXPECT_GT(mostRise, rest.height * 0.01f) << "a breath shows";
    EXPECT_LT(mostRise, rest.height * 0.05f) << "and stays small";
    EXPECT_GT(still, 2 * moving) << "it is still most of the time";
    ASSERT_FALSE(movedAt.empty());
    EXPECT_GT(movedAt.front(), 2.0) << "still while the faces are shown";
    EXPECT_GT(movedAt.back(), movedAt.front() + 5) << "and breathes again later";
}

// An untouched game may leave the screen as it is most of the time: each new frame has a
// reason, a new pose of the assistant's breath (a few a second) or new digits on the timer
// (one a second), and nothing else changes on its own.
TEST(GameMemoryScene, AnUntouchedGameMakesANewFrameOnlyForANewPoseOrNewDigits) {
    SceneOptions o;
    o.cards = 12, o.columns = 4, o.width = 1280, o.height = 800;
    GameScene g(o);
    ASSERT_TRUE(g.game);
    ASSERT_GT(g.game->AssistantOnScreen().width, 0) << "the assistant is drawn at this size";
    g.t.Run(3);  // the faces turn down, the timer runs
    auto isPony = [](const platform::DrawCommand& c) {
        return c.texture && c.texture->path.find("pony_") != std::string::npos;
    };
    auto isDigits = [](const platform::DrawCommand& c) {
        return c.kind == platform::DrawCommand::Kind::Text && c.text.size() == 5 && c.text[2] == ':' &&
               std::isdigit((unsigned char)c.text[0]) && std::isdigit((unsigned char)c.text[4]);
    };
    struct Parts {
        uint64_t all, rest;
        std::string pony, digits;
    };
    auto parts = [&] {
        const platform::DrawList& f = g.t.backend.lastFrame();
        platform::DrawList rest;
        rest.clearColor = f.clearColor;
        Parts p{f.Hash(), 0, {}, {}};
        for (const auto& c : f.commands) {
            if (isPony(c)) {
                for (const auto& v : c.corners) p.pony += std::to_string(v.x) + "," + std::to_string(v.y) + " ";
            } else if (isDigits(c)) {
                p.digits = c.text;
            } else {
                rest.commands.push_back(c);
            }
        }
        p.rest = rest.Hash();
        return p;
    };
    Parts last = parts();
    ASSERT_FALSE(last.pony.empty());
    ASSERT_FALSE(last.digits.empty()) << "the timer shows";
    int newFrames = 0, newPoses = 0, newDigits = 0;
    for (int i = 0; i < 18 * 60; ++i) {  // two breaths
        g.t.Frames(1);
        Parts now = parts();
        if (now.all != last.all) {
            ++newFrames;
            EXPECT_EQ(now.rest, last.rest) << "something else changed at " << g.t.engine->time();
            newPoses += now.pony != last.pony;
            newDigits += now.digits != last.digits;
        }
        last = now;
    }
    EXPECT_NEAR(newDigits, 18, 1) << "the digits change once a second";
    EXPECT_GE(newPoses, 10) << "the breath still shows";
    EXPECT_LE(newPoses, 2 * (3 * 6 + 1)) << "a breath of under 3 s at a few poses a second, not at every frame";
    EXPECT_LE(newFrames, newPoses + newDigits);
}

TEST(GameMemoryScene, TheSceneOffersEveryCardPictureSizedToFitOnTheFace) {
    std::vector<std::string> listed;
    std::ifstream list(std::string(PAIRS_SOURCE_DIR) + "/tools/pictures/pictures.txt");
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') listed.push_back(line.substr(0, line.find(' ')));
    ASSERT_GE(listed.size(), 24u) << "enough pictures for 48 cards";

    GameScene g;
    const auto& pics = g.game->prefabsPictures;
    ASSERT_EQ(pics.size(), listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(listed[i]);
        ASSERT_TRUE(pics[i]);
        EXPECT_EQ(pics[i]->gameObject().name, "Picture_" + listed[i]);
        ASSERT_EQ(pics[i]->sprites.size(), 1u);
        const platform::Sprite* s = pics[i]->sprites[0].Get();
        ASSERT_TRUE(s && s->texture);
        EXPECT_EQ(s->texture->path, "textures/pictures/" + listed[i] + ".svg");
        EXPECT_LT(s->size.x, 0.5f);
        EXPECT_LT(s->size.y, 0.7f);
    }
}

TEST(GameMemoryScene, TheWKeyWinsEvenWhileTheHelpDialogIsUp) {
    if constexpr (!GameVersion::WITH_CHEATS) GTEST_SKIP() << "only builds with cheats";
    GameScene g;
    SkipFaceUp(g);
    GameFlags::ShowingExplanation(*g.game) = true;
    g.t.backend.Key(KeyCode::W);
    g.Run(0.1f);
    EXPECT_EQ(g.Sounds("victory"), 1);
    EXPECT_FALSE(g.Timer()->isRunningForTests());
}

TEST(GameMemoryScene, TheBackgroundIsDrawnFirstAndEachPictureOverItsFace) {
    GameScene g;
    g.Run(0.5f);
    std::vector<std::string> order;
    for (auto& cmd : g.t.backend.lastFrame().commands)
        if (cmd.texture) order.push_back(cmd.texture->path);
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "textures/bg/background_0.svg") << "the background's tiles come first";
    EXPECT_EQ(order[1], "textures/bg/background_1.svg");
    auto firstPicture = std::find_if(order.begin(), order.end(),
                                     [](const std::string& p) { return p.rfind("textures/pictures/", 0) == 0; });
    EXPECT_EQ(std::count(order.begin(), firstPicture, "textures/card_front.svg"), 6) << "all faces before any picture";
    EXPECT_EQ(std::count(firstPicture, order.end(), "textures/card_front.svg"), 0);
    EXPECT_EQ(std::count(order.begin(), order.end(), "textures/card_back.svg"), 0) << "the backs are hidden";
}

namespace {
// Wins the round with the W key while the automatic next round is switched off.
void WinWithNextButtonOnly(GameScene& g) {
    Game::AUTO_SWITCH_TO_NEXT_SCENE_ON_VICTORY = false;
    GameFlags::Win(*g.game);
    g.t.Frames(1);
    ASSERT_TRUE(GameFlags::RoundWon(*g.game));
}
}  // namespace

TEST(GameMemoryScene, WithoutTheAutomaticSwitchTheNextButtonStartsTheNextRound) {
    GameScene g;
    SkipFaceUp(g);
    WinWithNextButtonOnly(g);
    platform::Rect next = g.game->rectBtnNextForTests();
    g.Run(5);
    EXPECT_EQ(g.Sounds("new_round"), 1) << "no round follows by itself";
    EXPECT_TRUE(GameFlags::RoundWon(*g.game));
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
    g.TapCard(b);  // they would turn back a second from now
    WinWithNextButtonOnly(g);
    g.Tap(Middle(g.game->rectBtnNextForTests()));
    ASSERT_EQ(g.Sounds("new_round"), 2);
    int flips = g.Sounds("flip");

    g.Run(1.5f);  // past the old turn-down, inside the new round's two seconds of faces
    EXPECT_EQ(g.OpenCount(), 6) << "the old pair's turn-down closed cards of the new round";
    EXPECT_EQ(g.Sounds("flip"), flips);
    g.Run(0.6f);
    EXPECT_EQ(g.OpenCount(), 0);
    CardMemory* c = g.Cards()[3];
    g.TapCard(c);
    EXPECT_TRUE(c->IsOpen()) << "taps count in the new round";
}

TEST(GameMemoryScene, ASceneThatLeavesOutThePicturesIsReported) {
    auto dir = test::MakeTempDir("nopictures");
    {
        std::ifstream in(std::string(PAIRS_ASSETS_DIR) + "/scenes/GameMemoryCards.json");
        platform::Json doc = platform::Json::parse(in);
        for (auto& c : doc["objects"][0]["components"])
            if (c["type"] == "GameMemory") c["fields"].erase("prefabsPictures");
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "GameMemoryNoPictures.json") << doc.dump(1);
    }
    {
        SceneOptions o;
        o.scene = "GameMemoryNoPictures";
        o.extraAssets = dir;
        GameScene g(o);
        ASSERT_TRUE(g.loaded);
        EXPECT_EQ(test::ErrorsWith("prefabsPictures array empty in GameMemory on object"), 1);
        EXPECT_TRUE(g.Cards().empty());
        g.Run(2.5f);  // and the game goes on
    }
    std::filesystem::remove_all(dir);
}

TEST(GameMemoryScene, TheCelebrationIsPlacedOneUnitDeeperThanTheGameWithNoTurn) {
    GameScene g;
    SkipFaceUp(g);
    // A turned, moved camera object shows where the copy takes its place from.
    auto& cam = g.game->transform();
    cam.SetPosition({0.3f, 0.4f, cam.position().z});
    cam.localRotation = {0, 0, 30};
    const platform::Vector3 at = cam.position();
    GameFlags::Win(*g.game);
    g.t.Frames(1);
    auto* effect = g.t.engine->FindObjectOfType<Celebration>();
    ASSERT_TRUE(effect);
    const auto& tr = effect->transform();
    EXPECT_NEAR(tr.position().x, at.x, 1e-5);
    EXPECT_NEAR(tr.position().y, at.y, 1e-5);
    EXPECT_NEAR(tr.position().z, at.z + 1, 1e-5);
    EXPECT_EQ(tr.localRotation, (platform::Vector3{0, 0, 0}));
    EXPECT_EQ(effect->gameObject().transform.parent(), nullptr) << "a scene object of its own";
}
