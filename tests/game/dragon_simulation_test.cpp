// A four-year-old against the dragon, 1,000 rounds at each level, without the engine: the
// dragon's own mind and the rules of turns, with its numbers read from the game scene. The
// child remembers the cards it saw for a few turns, and forgets one now and then.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>

#include "game/PlayTogether.h"
#include "platform/TypeFields.h"

using namespace pairs;

namespace {

// The child: what it saw, for at most kSpan turns, each of them slipping out with kSlip.
class FourYearOld {
public:
    // A card seen at turn 5 can still be remembered when turn_ is 6, 7 and 8, and is dropped for
    // certain at 9, because the test is turn_ - at > 3.
    static constexpr int kSpan = 3;
    // The slip is drawn again at each pass, so a card lasts through all three with a chance of 0.8
    // * 0.8 * 0.8, about 0.51.
    static constexpr float kSlip = 0.2f;

    // Must run before the other calls, which index seen_ by card number. A picture of -1 means
    // nothing is remembered; turn_ may run on, since only differences to it count.
    void NewRound(int n) { seen_.assign(size_t(n), {-1, 0}); }
    void Saw(int card, int picture) { seen_[size_t(card)] = {picture, turn_}; }
    void Gone(int a, int b) { seen_[size_t(a)].picture = seen_[size_t(b)].picture = -1; }
    // Memory ages only when this is called, and PlayRound calls it after a miss, not after a found
    // pair. Expired cards draw no random number, because the || stops before u(rng).
    void TurnPassed(std::mt19937& rng) {
        ++turn_;
        std::uniform_real_distribution<float> u(0, 1);
        for (auto& s : seen_)
            if (s.picture >= 0 && (turn_ - s.at > kSpan || u(rng) < kSlip)) s.picture = -1;
    }
    // Prefers a card whose partner is also remembered, then one it knows nothing about, then
    // whatever is closed. At least one card must be closed, or Pick gets an empty list.
    int ChooseFirst(const std::vector<bool>& open, std::mt19937& rng) const {
        std::vector<int> pair, unseen, closed;
        for (size_t c = 0; c < open.size(); ++c) {
            if (open[c]) continue;
            closed.push_back(int(c));
            if (seen_[c].picture < 0) unseen.push_back(int(c));
            else if (MatchOf(int(c), seen_[c].picture, open) >= 0) pair.push_back(int(c));
        }
        return Pick(!pair.empty() ? pair : !unseen.empty() ? unseen : closed, rng);
    }
    // Without a remembered partner it guesses among unseen cards: a closed card it does remember
    // would have matched in MatchOf if it had this picture, so turning it would be a wasted try.
    int ChooseSecond(int first, int picture, const std::vector<bool>& open, std::mt19937& rng) const {
        if (int m = MatchOf(first, picture, open); m >= 0) return m;
        std::vector<int> unseen, closed;
        for (size_t c = 0; c < open.size(); ++c)
            if (!open[c] && int(c) != first) {
                closed.push_back(int(c));
                if (seen_[c].picture < 0) unseen.push_back(int(c));
            }
        return Pick(!unseen.empty() ? unseen : closed, rng);
    }

private:
    // at is the value of turn_ when the card was last seen; seeing it again renews the span.
    struct Seen {
        int picture, at;
    };
    // Gives the lowest closed card remembered with this picture, or -1. Card 0 is a valid answer,
    // so callers compare with >= 0.
    int MatchOf(int card, int picture, const std::vector<bool>& open) const {
        for (size_t d = 0; d < open.size(); ++d)
            if (int(d) != card && !open[d] && seen_[d].picture == picture) return int(d);
        return -1;
    }
    // from must not be empty: size() - 1 is unsigned and would wrap to a huge upper bound.
    static int Pick(const std::vector<int>& from, std::mt19937& rng) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(rng)];
    }
    std::vector<Seen> seen_;
    int turn_ = 0;
};

// Counted from the child's side: a win is a round the child leads at the end.
struct Tally {
    int wins = 0, draws = 0, losses = 0;
};

// One round on a table of n cards, the child first. Every card opened is seen by both.
int PlayRound(int n, float keepChance, std::mt19937& rng) {
    std::vector<int> deal(static_cast<size_t>(n), 0);
    // Two neighbours share a picture, so 6 cards give 0 0 1 1 2 2 before the shuffle. n has to be
    // even for each picture to have a partner.
    for (int i = 0; i < n; ++i) deal[size_t(i)] = i / 2;
    std::shuffle(deal.begin(), deal.end(), rng);
    std::vector<bool> open(static_cast<size_t>(n), false);
    TurnOrder turns;
    turns.NewRound();
    FourYearOld child;
    child.NewRound(n);
    DragonMind dragon(n);
    dragon.SetKeepChance(keepChance);
    std::uniform_real_distribution<float> u(0, 1);
    // The dragon draws from the same generator as the child and the shuffle, so one seed fixes the
    // whole run.
    DragonMind::Random random = [&] { return u(rng); };
    while (turns.PairsFound() < n / 2) {
        // Read once per attempt, so the same player chooses both cards. Player 0 is the child.
        const bool childsTurn = turns.Current() == 0;
        int a = childsTurn ? child.ChooseFirst(open, rng) : dragon.ChooseFirst(open, random);
        EXPECT_FALSE(open[size_t(a)]) << "a card that is open is never turned";
        // Opened before the second choice, so that neither player can pick the same card twice.
        open[size_t(a)] = true;
        child.Saw(a, deal[size_t(a)]);
        dragon.Saw(a, deal[size_t(a)]);
        int b = childsTurn ? child.ChooseSecond(a, deal[size_t(a)], open, rng)
                           : dragon.ChooseSecond(a, deal[size_t(a)], open, random);
        EXPECT_FALSE(open[size_t(b)]);
        open[size_t(b)] = true;
        child.Saw(b, deal[size_t(b)]);
        dragon.Saw(b, deal[size_t(b)]);
        if (deal[size_t(a)] == deal[size_t(b)]) {
            turns.PairFound();
            // Both forget a found pair, whoever found it, as its cards are out of play.
            child.Gone(a, b);
            dragon.Gone(a, b);
        } else {
            open[size_t(a)] = open[size_t(b)] = false;
            turns.Missed();
            child.TurnPassed(rng);
            dragon.TurnPassed(random);
        }
    }
    // Above zero the child has more, below zero the dragon, and zero is a draw.
    return turns.Pile(0) - turns.Pile(1);
}

// The dragon's levels as the game scene sets them.
std::map<int, float> DragonLevelsOfTheScene() {
    std::ifstream in(std::string(PAIRS_ASSETS_DIR) + "/scenes/GameMemoryCards.json");
    platform::Json doc = platform::Json::parse(in);
    // Keyed by the number of cards, so the levels are later played in rising order whatever their
    // order in the scene; a repeated number keeps its last entry.
    std::map<int, float> levels;
    for (auto& obj : doc["objects"])
        for (auto& c : obj["components"])
            if (c["type"] == "DragonPlayer")
                for (auto& l : c["fields"]["levels"]) levels[l["numCards"].get<int>()] = l["keepChance"].get<float>();
    return levels;
}

}  // namespace

TEST(DragonSimulation, AFourYearOldWinsAboutHalfOfTheRoundsAtTwelveCards) {
    const std::map<int, float> levels = DragonLevelsOfTheScene();
    ASSERT_TRUE(levels.count(12)) << "the scene gives the dragon a 12-card level";
    constexpr int kRounds = 1000;
    // The fixed seed repeats the run exactly with the same standard library; another library's
    // distributions may give other numbers. The generator runs on from level to level, so a new
    // level with fewer than 12 cards shifts the result for 12.
    std::mt19937 rng(20261231);
    std::map<int, double> winRate;
    for (auto [cards, keep] : levels) {
        Tally t;
        for (int r = 0; r < kRounds; ++r) {
            int lead = PlayRound(cards, keep, rng);
            (lead > 0 ? t.wins : lead < 0 ? t.losses : t.draws) += 1;
        }
        winRate[cards] = double(t.wins) / kRounds;
        std::printf("%2d cards, dragon keeps %.2f: child wins %4.1f %%, draws %4.1f %%, loses %4.1f %%\n", cards,
                    double(keep), 100.0 * t.wins / kRounds, 100.0 * t.draws / kRounds, 100.0 * t.losses / kRounds);
    }
    // Only the 12-card level is judged, the others are just printed. Draws do not count as wins.
    // At a true rate of one half, 1,000 rounds scatter by about 1.6 points, so the band of 10
    // points either way leaves room for chance but not for a clearly changed dragon.
    EXPECT_GE(winRate[12], 0.40);
    EXPECT_LE(winRate[12], 0.60);
}
