// A bot plays 1,000 rounds of 24 cards through taps on the screen. It remembers only the
// faces it turned itself: it opens a card it has not seen yet, then the card it knows to
// match it (or another unseen one). Large frame steps keep the run short.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "GameScene.h"
#include "effects/SceneObjectsPool.h"

using namespace pairs;
using pairs::test::GameScene;

namespace {

constexpr float kStep = 0.5f;  // seconds a frame: a tap takes two, a wrong pair two more

class Bot {
public:
    explicit Bot(GameScene& g) : g_(g) {}

    // Plays one round from its dealing to the victory; false at the first broken rule.
    ::testing::AssertionResult PlayRound() {
        seen_.clear();
        matched_.clear();
        auto cards = g_.Cards();
        while (matched_.size() < cards.size()) {
            if (auto r = WaitUntilReady(); !r) return r;
            if (g_.Sounds("victory") != 0) return ::testing::AssertionFailure() << "won with cards still closed";
            CardMemory* first = PickFirst(cards);
            if (auto r = TapAndSee(first); !r) return r;
            CardMemory* second = PickSecond(cards, first);
            if (auto r = TapAndSee(second); !r) return r;
            ++attempts;
            if (first->PictureIndex() == second->PictureIndex()) {
                matched_.insert(first);
                matched_.insert(second);
            }
        }
        if (g_.Sounds("victory") != 1) return ::testing::AssertionFailure() << "the last pair did not win";
        if (g_.OpenCount() != int(cards.size())) return ::testing::AssertionFailure() << "won with closed cards";
        return ::testing::AssertionSuccess();
    }

    int attempts = 0;

private:
    // The table is ready when only the found pairs are open: the faces of a new round and a
    // wrong pair have turned down.
    ::testing::AssertionResult WaitUntilReady() {
        for (int frames = 0; g_.OpenCount() != int(matched_.size()); ++frames) {
            if (frames > 20) return ::testing::AssertionFailure() << "cards stay open";
            g_.t.Frames(1, kStep);
        }
        for (auto* c : matched_)
            if (!c->IsOpen()) return ::testing::AssertionFailure() << "a found pair turned back";
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult TapAndSee(CardMemory* c) {
        if (!c) return ::testing::AssertionFailure() << "no closed card left to pick";
        g_.t.backend.Tap(g_.GuiPointOf(c));
        g_.t.Frames(2, kStep);
        if (!c->IsOpen()) return ::testing::AssertionFailure() << "a tap on a closed card did not open it";
        seen_[c] = c->PictureIndex();
        return ::testing::AssertionSuccess();
    }
    bool Closed(CardMemory* c) const { return !c->IsOpen(); }
    CardMemory* PickFirst(const std::vector<CardMemory*>& cards) const {
        for (auto* c : cards)
            if (Closed(c) && !seen_.count(c)) return c;
        for (auto* c : cards)  // everything seen: a known pair
            if (Closed(c) && KnownMatch(cards, c)) return c;
        return nullptr;
    }
    CardMemory* KnownMatch(const std::vector<CardMemory*>& cards, CardMemory* first) const {
        for (auto* c : cards)
            if (c != first && Closed(c) && seen_.count(c) && seen_.at(c) == first->PictureIndex()) return c;
        return nullptr;
    }
    CardMemory* PickSecond(const std::vector<CardMemory*>& cards, CardMemory* first) const {
        if (auto* m = KnownMatch(cards, first)) return m;
        for (auto* c : cards)
            if (Closed(c) && !seen_.count(c)) return c;
        return nullptr;
    }

    GameScene& g_;
    std::map<CardMemory*, int> seen_;
    std::set<CardMemory*> matched_;
};

}  // namespace

TEST(MemoryBot, AThousandRoundsOf24CardsNeverWinEarlyNeverLoseACardAndLeakNothing) {
    GameScene g(24, 6);
    ASSERT_TRUE(g.loaded);
    auto cards = g.Cards();
    ASSERT_EQ(cards.size(), 24u);
    std::vector<platform::Ref<CardMemory>> refs(cards.begin(), cards.end());
    Bot bot(g);
    size_t liveAtRound2 = 0, componentsAtRound2 = 0, sequencesAtRound2 = 0;
    uint64_t madeAtRound2 = 0;
    const int kRounds = 1000;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The faces are up until the round's first turn-down; then nothing of the last
        // round (its pictures, its celebration) is left.
        ASSERT_EQ(g.OpenCount(), 24);
        g.t.Frames(5, kStep);
        ASSERT_EQ(g.OpenCount(), 0);
        size_t live = platform::Object::LiveCount();
        size_t comps = g.t.engine->componentCount();
        size_t seqs = g.t.engine->sequences().RunningCount();
        if (round == 2) {
            liveAtRound2 = live;
            componentsAtRound2 = comps;
            sequencesAtRound2 = seqs;
            madeAtRound2 = SceneObjectsPool::instancesMade();
        } else if (round > 2) {
            ASSERT_EQ(SceneObjectsPool::instancesMade(), madeAtRound2) << "a won round's celebration makes nothing new";
            ASSERT_EQ(live, liveAtRound2);
            ASSERT_EQ(comps, componentsAtRound2);
            ASSERT_EQ(seqs, sequencesAtRound2);
        }
        std::map<int, int> perPicture;
        for (auto* c : g.Cards()) ++perPicture[c->PictureIndex()];
        ASSERT_EQ(perPicture.size(), 12u);
        for (auto& [index, n] : perPicture) ASSERT_EQ(n, 2);

        g.t.backend.ClearSounds();
        ASSERT_TRUE(bot.PlayRound());
        g.t.Frames(4, kStep);  // 2 s later the next round is dealt
        ASSERT_EQ(g.Sounds("new_round"), 1);
        ASSERT_EQ(g.Cards(), cards) << "the same cards every round";
        for (auto& r : refs) ASSERT_TRUE(r);
    }
    EXPECT_EQ(test::Errors(), 0);
    // Learning only from its own turns, the bot meets wrong pairs: the turn-back was played.
    EXPECT_GT(bot.attempts, 12 * kRounds);
    std::printf("bot: %d attempts in %d rounds\n", bot.attempts, kRounds);
}
