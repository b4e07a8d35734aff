// Rounds played by two through the real game scene: two children on one screen, and a child
// against the dragon. Taps at card positions and time passing, as in the other scenario tests.
#include <gtest/gtest.h>

#include <set>

#include "GameScene.h"
#include "audio/LocalizedVoiceover.h"
#include "game/DragonPlayer.h"
#include "game/PlayTogether.h"
#include "game/TurnTaking.h"
#include "gui/GuiTestSupport.h"
#include "menus/GUIDifficultySelection.h"
#include "menus/WhoPlaysButtons.h"
#include "platform/Localization.h"

using namespace pairs;
using pairs::test::GameScene;
using pairs::test::SceneOptions;

namespace {

// Sets who plays just before the scene's game starts, so the choice is in place when the turns are
// set up. The choice is shared by the whole program, so it is set afresh for each scene rather
// than left to what an earlier test chose.
SceneOptions Playing(WhoPlays who, int cards = 6, int columns = 3) {
    SceneOptions o = GameScene::WithCounts(cards, columns);
    o.beforeStart = [who](GameMemory&) { WhoPlaysChoice::Set(who); };
    return o;
}

// A running game scene with its turns and dragon looked up, and the moves of a player on top. The
// pointers belong to the scene in g and are good only as long as it lives.
struct Table {
    explicit Table(const SceneOptions& o) : g(o) {
        turns = g.t.engine->FindObjectOfType<TurnTaking>();
        dragon = g.t.engine->FindObjectOfType<DragonPlayer>();
        g.Run(2.1f);  // past the faces shown at the start
    }
    // The two cards of a pair that is still closed, and two closed cards that differ.
    std::pair<CardMemory*, CardMemory*> ClosedPair() const {
        for (auto* c : g.Cards())
            if (!c->IsOpen())
                if (auto* m = g.MatchOf(c); m && !m->IsOpen()) return {c, m};
        return {nullptr, nullptr};
    }
    std::pair<CardMemory*, CardMemory*> ClosedMiss() const {
        // Both are null when the closed cards all share a picture, as happens when only the last
        // pair is left: then a miss can't be played.
        for (auto* a : g.Cards())
            for (auto* b : g.Cards())
                if (a != b && !a->IsOpen() && !b->IsOpen() && a->PictureIndex() != b->PictureIndex()) return {a, b};
        return {nullptr, nullptr};
    }
    // The current player finds a pair, or misses and waits for the cards to turn back.
    void FindPair() {
        auto [a, b] = ClosedPair();
        // A failed assertion leaves only this helper, not the test that called it; the test then
        // goes on with the failure recorded.
        ASSERT_TRUE(a && b);
        g.TapCard(a);
        g.TapCard(b);
        g.Run(flightTime);
    }
    void Miss() {
        auto [a, b] = ClosedMiss();
        ASSERT_TRUE(a && b);
        g.TapCard(a);
        g.TapCard(b);
        // Long enough for the wrong pair to turn back and the turn to pass, which happens between
        // 0.9 and 1.1 s after the taps.
        g.Run(1.1f);
    }
    int CrownsDrawn() const { return int(test::QuadsWithTexture(g.t.backend.lastFrame(), "textures/icons/crown.svg").size()); }

    GameScene g;
    TurnTaking* turns = nullptr;
    DragonPlayer* dragon = nullptr;
    float flightTime = 0.5f;
};

}  // namespace

TEST(PlayTogether, TheTurnStaysOnARightPairAndPassesOnAWrongOneWithItsSound) {
    for (WhoPlays who : {WhoPlays::TwoChildren, WhoPlays::Dragon}) {
        SCOPED_TRACE(int(who));
        Table t(Playing(who, 12, 4));
        ASSERT_TRUE(t.turns && t.turns->IsActive());
        EXPECT_EQ(t.turns->Turns().Current(), 0) << "the first child starts";
        t.FindPair();
        EXPECT_EQ(t.turns->Turns().Current(), 0) << "a found pair: the same one goes again";
        EXPECT_EQ(t.turns->Turns().Pile(0), 1);
        EXPECT_EQ(t.g.Sounds("your_turn"), 0);

        auto [a, b] = t.ClosedMiss();
        t.g.TapCard(a);
        t.g.TapCard(b);
        // The two runs sit on either side of the turn-back: 0.9 s is too early, and 0.9 + 0.2 =
        // 1.1 s is past it.
        t.g.Run(0.9f);
        EXPECT_EQ(t.turns->Turns().Current(), 0) << "the turn passes only when the cards have turned back";
        t.g.Run(0.2f);
        EXPECT_EQ(t.turns->Turns().Current(), 1);
        EXPECT_EQ(t.g.Sounds("your_turn"), 1);
        EXPECT_EQ(t.turns->Turns().Pile(0), 1) << "a wrong pair takes nothing from the pile";
    }
}

TEST(PlayTogether, EachPlayerStandsOutOnTheirTurnAndTheRimTakesTheirColour) {
    Table t(Playing(WhoPlays::TwoChildren, 12, 4));
    const platform::Rect table = t.g.game->TableOnScreen();
    auto rimColour = [&] {
        auto rims = test::QuadsWithTexture(t.g.t.backend.lastFrame(), "textures/rim_bar.svg");
        return rims.empty() ? platform::Color{} : rims[0]->color;
    };
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        const int me = t.turns->Turns().Current(), other = 1 - me;
        ASSERT_EQ(me, turn);
        EXPECT_GT(t.turns->SeatPicture(me).height, t.turns->SeatPicture(other).height * 1.4f);
        EXPECT_GE(t.turns->SeatPicture(other).height, 0) << "the other one is still shown";
        EXPECT_EQ(rimColour(), me == 0 ? t.turns->colorChildOne : t.turns->colorChildTwo);
        // The one whose turn it is bounces; the other stays put.
        std::set<float> mine, theirs;
        // Thirty frames of exact positions are gathered in sets: a bouncing picture gives many
        // different values, a still one gives just one.
        for (int f = 0; f < 30; ++f) {
            t.g.t.Frames(1);
            mine.insert(t.turns->SeatPicture(me).y);
            theirs.insert(t.turns->SeatPicture(other).y);
        }
        EXPECT_GT(mine.size(), 5u);
        EXPECT_EQ(theirs.size(), 1u);
        for (int p = 0; p < 2; ++p) EXPECT_FALSE(t.turns->SeatPicture(p).Overlaps(table)) << "beside the table";
        t.Miss();
    }
}

TEST(PlayTogether, APairFliesToTheFindersPileAndThePilesAddUpToThePairs) {
    // Who finds what, turn by turn: P for a pair, M for a miss; then the piles at the end.
    struct Case {
        const char* name;
        WhoPlays who;
        int cards;
        const char* script;
        int pile0, pile1;
        bool crown0, crown1;
    };
    // In PMPMPP the first child finds a pair and misses, the second finds one and misses, and the
    // first finds the last two: 3 and 1, the four pairs of 8 cards. A script must end with the
    // last pair, since the round has to be won when it runs out. In a draw both get a crown.
    const Case cases[] = {
        {"two children, the first one ahead", WhoPlays::TwoChildren, 8, "PMPMPP", 3, 1, true, false},
        {"two children, the second one ahead", WhoPlays::TwoChildren, 6, "MPPP", 0, 3, false, true},
        {"two children, a draw", WhoPlays::TwoChildren, 8, "PPMPP", 2, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t(Playing(c.who, c.cards, c.cards / 2));
        for (const char* s = c.script; *s; ++s) {
            if (*s == 'P') {
                // The finder is read before the taps, and the pile is checked before the run that
                // follows: the pair joins the pile at once, and the 0.5 s are only for its flight.
                const int finder = t.turns->Turns().Current();
                const size_t before = t.turns->PileCards(finder).size();
                auto [a, b] = t.ClosedPair();
                t.g.TapCard(a);
                t.g.TapCard(b);
                ASSERT_EQ(t.turns->PileCards(finder).size(), before + 1);
                t.g.Run(0.5f);
            } else if (*s == 'M') {
                t.Miss();
            }
        }
        ASSERT_TRUE(test::GameFlags::RoundWon(*t.g.game));
        EXPECT_EQ(t.turns->Turns().Pile(0), c.pile0);
        EXPECT_EQ(t.turns->Turns().Pile(1), c.pile1);
        EXPECT_EQ(t.turns->Turns().PairsFound(), c.cards / 2);
        EXPECT_EQ(int(t.turns->PileCards(0).size() + t.turns->PileCards(1).size()), c.cards / 2);
        // Counted one pair at a time, then both piles shown counted in full.
        t.g.Run(1.3f);
        EXPECT_EQ(t.g.Sounds("count"), c.cards / 2);
        EXPECT_EQ(t.turns->Counted(0), c.pile0);
        EXPECT_EQ(t.turns->Counted(1), c.pile1);
        EXPECT_EQ(t.turns->CrownOnScreen(0).width > 0, c.crown0);
        EXPECT_EQ(t.turns->CrownOnScreen(1).width > 0, c.crown1);
        EXPECT_EQ(t.CrownsDrawn(), int(c.crown0) + int(c.crown1));
        // The next round starts with empty piles and no crown.
        t.g.Run(0.5f);
        // The second new_round is the one after the win; the first came with the opening deal. By
        // now 0.5 + 1.3 + 0.5 = 2.3 s have passed since the last pair.
        EXPECT_EQ(t.g.Sounds("new_round"), 2);
        EXPECT_EQ(t.turns->Turns().PairsFound(), 0);
        EXPECT_EQ(t.turns->Turns().Current(), 0);
        EXPECT_EQ(t.CrownsDrawn(), 0);
        EXPECT_EQ(test::Errors(), 0);
    }
}

TEST(PlayTogether, TheDragonThinksBeforeEachCardNeverTurnsAnOpenOneAndWinsOrLosesARound) {
    Table t(Playing(WhoPlays::Dragon, 12, 4));
    ASSERT_TRUE(t.dragon);
    struct Opened {
        double at;
        bool byDragon;
    };
    // Each opened card is stored with its time and with whose turn it was at that moment, as the
    // turn may have moved on by the time the list is read.
    std::vector<Opened> opened;
    std::vector<double> dragonTurnStarts;
    Subscription s1 = t.g.game->OnCardOpenedEvent.Add([&](CardMemory* c) {
        EXPECT_TRUE(c->IsOpen());
        opened.push_back({t.g.t.engine->time(), t.turns->IsDragonsTurn()});
    });
    // This relies on the turn having already passed when the handler runs: a time is stored only
    // if the turn is now the dragon's, which makes it the start of that turn.
    Subscription s2 = t.g.game->OnWrongPairTurnedBackEvent.Add([&] {
        if (t.turns->IsDragonsTurn()) dragonTurnStarts.push_back(t.g.t.engine->time());
    });
    int childTapsInDragonsTurn = 0, pawSeen = 0;
    double lastDragonMove = 0;  // its turn began, or it turned a card
    // The child misses every other turn, so that the dragon gets turns of its own.
    bool childFindsNext = false;
    // One step is a single frame or a whole move of the child. The limit of 4000 turns a dragon
    // that stops playing into a failed assertion below instead of an endless loop.
    for (int step = 0; step < 4000 && !test::GameFlags::RoundWon(*t.g.game); ++step) {
        if (t.turns->IsDragonsTurn()) {
            if (t.dragon->PawOnScreen().width > 0) ++pawSeen;
            // The later of the turn's start and the dragon's last card is the moment its present
            // thinking began.
            if (!dragonTurnStarts.empty()) lastDragonMove = std::max(dragonTurnStarts.back(), lastDragonMove);
            if (!opened.empty() && opened.back().byDragon) lastDragonMove = std::max(opened.back().at, lastDragonMove);
            // A child's tap while the dragon thinks: a soft knock, and no card moves.
            const double now = t.g.t.engine->time();
            // The tap must fall inside the thinking time, between 0.1 and 0.3 s after it began,
            // and while the table takes taps, so that a refusal is due to whose turn it is and not
            // to a busy table. At most six are made.
            if (childTapsInDragonsTurn < 6 && now - lastDragonMove > 0.1 && now - lastDragonMove < 0.3 &&
                t.g.game->AcceptsCardTaps()) {
                if (auto [a, b] = t.ClosedMiss(); a) {
                    const int openBefore = t.g.OpenCount(), knocks = t.g.Sounds("wrong_tap");
                    t.g.TapCard(a);
                    ++childTapsInDragonsTurn;
                    EXPECT_EQ(t.g.Sounds("wrong_tap"), knocks + 1);
                    EXPECT_EQ(t.g.OpenCount(), openBefore);
                    EXPECT_FALSE(a->IsOpen());
                    lastDragonMove = 0;
                    continue;
                }
            }
            t.g.t.Frames(1);
            continue;
        }
        if (!t.g.game->AcceptsCardTaps()) {
            t.g.t.Frames(1);
            continue;
        }
        // Pairs and misses alternate, starting with a miss. When only one pair is left no miss is
        // possible, so the child finds it and the round can end.
        if (childFindsNext && t.ClosedPair().first) t.FindPair();
        else if (t.ClosedMiss().first) t.Miss();
        else t.FindPair();
        childFindsNext = !childFindsNext;
    }
    ASSERT_TRUE(test::GameFlags::RoundWon(*t.g.game)) << "the round ends";
    EXPECT_EQ(t.turns->Turns().PairsFound(), 6);
    EXPECT_GT(childTapsInDragonsTurn, 0);
    ASSERT_FALSE(dragonTurnStarts.empty());
    EXPECT_GT(pawSeen, 0) << "a paw shows where it is about to tap";
    EXPECT_EQ(t.g.Sounds("wrong_tap"), childTapsInDragonsTurn) << "the dragon never taps an open card";

    // Each of its cards comes at least its thinking time after the turn began or after its
    // last card, and not much later.
    const float think = t.dragon->thinkSeconds;
    int dragonCards = 0;
    // Walks through the dragon's cards from each start, measuring every gap from the card before.
    // With a thinking time of 1 s, say, a start at 10 and cards at 11.1 and 12.3 give gaps of 1.1
    // and 1.2, both between 1 and 2.2. A card more than 3 s after the last belongs to another
    // turn, which has a start of its own.
    for (double start : dragonTurnStarts) {
        double last = start;
        for (const Opened& o : opened)
            if (o.byDragon && o.at > start) {
                if (o.at - last > 3) break;  // a later turn of its own
                EXPECT_GE(o.at - last, think - 1e-3) << "no card before its thinking time";
                EXPECT_LE(o.at - last, think + 1.2) << "and not much after";
                last = o.at;
                ++dragonCards;
            }
    }
    // Two cards are one full turn, so this makes sure that the bounds above were really tested and
    // the loop didn't pass by finding nothing.
    EXPECT_GE(dragonCards, 2);
    EXPECT_EQ(test::Errors(), 0);
}

TEST(PlayTogether, TheDragonWaitsBehindTheHelpDialog) {
    Table t(Playing(WhoPlays::Dragon, 12, 4));
    t.Miss();
    ASSERT_TRUE(t.turns->IsDragonsTurn());
    // ShowingExplanation() hands back a reference to the game's own flag, so the test can raise
    // and drop the dialog without tapping.
    test::GameFlags::ShowingExplanation(*t.g.game) = true;
    const int open = t.g.OpenCount();
    t.g.Run(3);
    EXPECT_EQ(t.g.OpenCount(), open) << "no card while the dialog is up";
    test::GameFlags::ShowingExplanation(*t.g.game) = false;
    // The thinking starts over when the dialog closes, however long it was up: 0.9 of the time
    // gives no card, 0.9 + 0.3 = 1.2 gives one, and a second would need 2.
    t.g.Run(t.dragon->thinkSeconds * 0.9f);
    EXPECT_EQ(t.g.OpenCount(), open) << "it thinks again once the table is back";
    t.g.Run(t.dragon->thinkSeconds * 0.3f);
    EXPECT_EQ(t.g.OpenCount(), open + 1);
}

TEST(PlayTogether, TheGameAloneDrawsAndChangesNothingOfItsOwn) {
    Table t(Playing(WhoPlays::Alone));
    EXPECT_FALSE(t.turns->IsActive());
    // A miss and a pair are the moves that would pass a turn or fill a pile, so the frame checked
    // below comes after both.
    t.Miss();
    t.FindPair();
    const auto& frame = t.g.t.backend.lastFrame();
    for (const char* tex : {"textures/rim_bar.svg", "icons/child.svg", "icons/dragon.svg", "icons/paw.svg"})
        EXPECT_TRUE(test::QuadsWithTexture(frame, tex).empty()) << tex;
    EXPECT_EQ(t.g.Sounds("your_turn"), 0);
    EXPECT_FALSE(t.g.game->tapGate);
}

TEST(PlayTogether, ARoundInOneModeThenOneInAnotherStartsClean) {
    // Chosen on the real difficulty screen each time, then the game scene it loads.
    test::SceneEngine e(800, 480, {});
    // Goes through the difficulty screen as a player does and leaves the game scene with four
    // cards loaded. Scenes are replaced on the way, so pointers found before a call must be looked
    // up again after it.
    auto choose = [&](WhoPlays who) {
        ASSERT_TRUE(e.engine->LoadScene("DifficultySelection"));
        e.Frames(2);
        auto* buttons = e.engine->FindObjectOfType<WhoPlaysButtons>();
        ASSERT_TRUE(buttons);
        e.TapMiddle(buttons->ButtonRect(who));
        EXPECT_EQ(WhoPlaysChoice::Get(), who);
        auto* menu = e.engine->FindObjectOfType<GUIDifficultySelection>();
        const platform::Rect page = menu->RectPageInFocus();
        // The first level of the first page: four cards.
        e.TapMiddle({page.x, page.y, page.width / 2, page.height / 2}, 4);
        e.Frames(3);
        ASSERT_EQ(e.engine->activeSceneName(), "GameMemoryCards");
        EXPECT_EQ(GameMemory::numCards, 4) << "the level buttons work as before";
    };
    choose(WhoPlays::TwoChildren);
    e.Run(2.1f);
    auto* game = e.engine->FindObjectOfType<GameMemory>();
    auto* turns = e.engine->FindObjectOfType<TurnTaking>();
    ASSERT_TRUE(game && turns);
    EXPECT_EQ(turns->Mode(), WhoPlays::TwoChildren);
    EXPECT_FALSE(game->tapGate);
    // One pair found by the first child, then a miss by it: the second child's turn.
    CardMemory* cards[4];
    for (int i = 0; i < 4; ++i) cards[i] = game->Cards()[size_t(i)].Get();
    auto tap = [&](CardMemory* c) {
        auto* cam = e.engine->FindObjectOfType<platform::Camera>();
        e.backend.Tap(cam->Projection().WorldToGui(c->transform().position()));
        e.Frames(2);
    };
    CardMemory* a = cards[0];
    CardMemory* b = nullptr;
    for (auto* c : cards)
        if (c != a && c->PictureIndex() == a->PictureIndex()) b = c;
    tap(a);
    tap(b);
    // The round is left unfinished with a pair on the first pile, which must not show up in the
    // dragon's round that follows.
    EXPECT_EQ(turns->Turns().Pile(0), 1);

    choose(WhoPlays::Dragon);
    turns = e.engine->FindObjectOfType<TurnTaking>();
    game = e.engine->FindObjectOfType<GameMemory>();
    ASSERT_TRUE(turns && game);
    EXPECT_EQ(turns->Mode(), WhoPlays::Dragon);
    EXPECT_EQ(turns->Turns().PairsFound(), 0);
    EXPECT_EQ(turns->Turns().Current(), 0);
    EXPECT_TRUE(turns->PileCards(0).empty() && turns->PileCards(1).empty());
    EXPECT_TRUE(game->tapGate);

    choose(WhoPlays::Alone);
    turns = e.engine->FindObjectOfType<TurnTaking>();
    ASSERT_TRUE(turns);
    EXPECT_FALSE(turns->IsActive());
    EXPECT_EQ(test::Errors(), 0);
}

namespace {

// A sound played in the round, with the time it started (seconds since the scene began).
struct Heard {
    std::string path;
    double at;
};
std::vector<Heard> HeardSince(const GameScene& g, size_t from) {
    std::vector<Heard> out;
    auto& sounds = g.t.backend.sounds();
    // Sounds carry the number of the frame they began in; at 60 frames a second, frame 120 is 2.0
    // s.
    for (size_t i = from; i < sounds.size(); ++i) out.push_back({sounds[i].clipPath, double(sounds[i].presentIndex) / 60});
    return out;
}
// Compares the end of the path only, so a folder in front doesn't matter. Gives -1 when nothing
// matches, which callers rule out before using the result as an index.
int IndexOf(const std::vector<Heard>& heard, const std::string& ending, size_t from = 0) {
    for (size_t i = from; i < heard.size(); ++i)
        if (heard[i].path.ends_with(ending)) return int(i);
    return -1;
}

}  // namespace

TEST(PlayTogether, InAVoicedLanguageTheTurnIsSaidAfterItsChimeAndEachPilesNumberIsSaid) {
    // Who finds what, turn by turn (P a pair, M a miss); each miss says "your turn", and at
    // the end each pile that has pairs says its number, the first pile first.
    struct Case {
        const char* lang;
        int cards;
        const char* script;
        int pile0, pile1;
    };
    const Case cases[] = {
        {"DE", 8, "PMPMPP", 3, 1},
        {"JA", 8, "PPMPP", 2, 2},   // a draw: the same number twice
        {"AR", 6, "MPPP", 0, 3},    // an empty pile says nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        SceneOptions o = Playing(WhoPlays::TwoChildren, c.cards, c.cards / 2);
        // This replaces the function Playing() put there, so who plays has to be set again. The
        // language code is copied into the lambda, and voices and language are in place before the
        // game starts.
        o.beforeStart = [code = std::string(c.lang)](GameMemory&) {
            WhoPlaysChoice::Set(WhoPlays::TwoChildren);
            LocalizedVoiceover::IS_ENABLED = true;
            platform::engine().localization().SetLanguage(code);
        };
        Table t(o);
        const std::string voices = std::string("voices/") + c.lang + "/";
        const size_t start = t.g.t.backend.sounds().size();
        int misses = 0;
        size_t wonAt = start;  // the sounds from the last pair's on
        for (const char* s = c.script; *s; ++s) {
            wonAt = t.g.t.backend.sounds().size();
            if (*s == 'M') {
                const size_t before = t.g.t.backend.sounds().size();
                t.Miss();
                t.g.Run(0.6f);
                ++misses;
                auto heard = HeardSince(t.g, before);
                const int chime = IndexOf(heard, "sounds/your_turn.wav");
                const int said = IndexOf(heard, voices + "STR_TURN_YOURS.ogg");
                ASSERT_GE(chime, 0);
                ASSERT_GT(said, chime) << "the line follows the chime";
                EXPECT_GT(heard[size_t(said)].at, heard[size_t(chime)].at) << "not over the chime";
            } else {
                t.FindPair();
                t.g.Run(1.0f);  // the picture's name said in full
            }
        }
        ASSERT_TRUE(test::GameFlags::RoundWon(*t.g.game));
        double elapsed = 0;
        // The deal waits for the spoken numbers, so its time depends on the clips and is polled
        // for in 0.1 s steps. The 8 s limit ends the wait if it doesn't come.
        while (t.g.Sounds("new_round") < 2 && elapsed < 8) {
            t.g.Run(0.1f);
            elapsed += 0.1;
        }
        ASSERT_EQ(t.g.Sounds("new_round"), 2) << "the next round comes";
        auto all = HeardSince(t.g, start);
        int turnsSaid = 0;
        for (auto& h : all) turnsSaid += h.path.ends_with(voices + "STR_TURN_YOURS.ogg");
        EXPECT_EQ(turnsSaid, misses);

        auto end = HeardSince(t.g, wonAt);
        EXPECT_EQ(t.g.Sounds("count"), c.cards / 2) << "each pair still ticks as it hops";
        std::vector<std::string> numbers;
        int lastNumber = -1;
        for (size_t i = 0; i < end.size(); ++i) {
            const std::string& p = end[i].path;
            EXPECT_EQ(p.find("STR_PRAISE_"), std::string::npos) << "the counted piles are the praise: " << p;
            // Keeps the file name alone, so voices/DE/STR_COUNT_3.ogg becomes STR_COUNT_3.ogg. The
            // list keeps order and repeats: DE must give 3 then 1, JA 2 twice and AR only 3.
            if (auto at = p.find(voices + "STR_COUNT_"); at != std::string::npos) {
                numbers.push_back(p.substr(at + voices.size()));
                lastNumber = int(i);
            }
        }
        std::vector<std::string> expected;
        for (int pile : {c.pile0, c.pile1})
            if (pile > 0) expected.push_back("STR_COUNT_" + std::to_string(pile) + ".ogg");
        EXPECT_EQ(numbers, expected);
        ASSERT_GE(lastNumber, 0);
        auto clip = platform::engine().LoadAudio(end[size_t(lastNumber)].path.substr(end[size_t(lastNumber)].path.find("voices/")));
        ASSERT_TRUE(clip && clip->length > 0.2f);
        const int dealt = IndexOf(end, "sounds/new_round.wav");
        ASSERT_GT(dealt, lastNumber);
        // The start of the last number plus its clip's length is its end: one begun at 5.0 s and
        // 0.6 s long allows no deal before 5.6 s. The 1e-3 absorbs rounding.
        EXPECT_GE(end[size_t(dealt)].at + 1e-3, end[size_t(lastNumber)].at + clip->length)
            << "the next round waits for the last number";
        EXPECT_TRUE(t.g.game->voicePraise) << "praise is back for a round played alone or unvoiced";
        EXPECT_EQ(test::Errors(), 0);
    }
}
