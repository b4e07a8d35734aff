#pragma once
// The bookkeeping of a round played by two.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// Who plays a round, and the bookkeeping of a round played by two: whose turn it is, and the
// pairs each one has found. Plain classes without the engine, so that a whole round can be
// simulated in a test as fast as it can be counted.
namespace pairs {

enum class WhoPlays : int32_t { Alone = 0, TwoChildren = 1, Dragon = 2 };

// The choice made on the difficulty screen, kept in the preferences.
struct WhoPlaysChoice {
    static constexpr const char* kPrefKey = "who_plays";
    static WhoPlays Get();
    static void Set(WhoPlays who);
};

// Two players taking turns: a found pair stays with the one who found it and they go again;
// a wrong pair passes the turn. Player 0 starts every round.
class TurnOrder {
public:
    static constexpr int kPlayers = 2;

    void NewRound() {
        current_ = 0;
        piles_ = {0, 0};
    }
    int Current() const { return current_; }
    // The current player found a pair: one more in their pile, and they go again.
    void PairFound() { ++piles_[size_t(current_)]; }
    // A wrong pair: the other one's turn.
    void Missed() { current_ = 1 - current_; }
    int Pile(int player) const { return piles_[size_t(player)]; }
    int PairsFound() const { return piles_[0] + piles_[1]; }
    // Who is crowned: the larger pile, or both on a draw.
    bool IsCrowned(int player) const { return piles_[size_t(player)] >= piles_[size_t(1 - player)]; }

private:
    int current_ = 0;
    std::array<int, kPlayers> piles_{0, 0};
};

// The dragon's memory of the table. It sees every card that is turned, by either player, and
// keeps each one in mind with a chance that fades: at every turn that passes, each card it
// remembers stays remembered with `keepChance`. It only ever picks a card that is closed.
class DragonMind {
public:
    // A number in [0, 1).
    using Random = std::function<float()>;

    explicit DragonMind(int numCards = 0) { NewRound(numCards); }
    void NewRound(int numCards);
    void SetKeepChance(float chance) { keepChance_ = chance; }

    // A card was turned face up and shows `picture`.
    void Saw(int card, int picture);
    // A pair was found: both cards stay open for the rest of the round.
    void Gone(int a, int b);
    // A turn ended: each card in mind may slip out of it.
    void TurnPassed(const Random& random);

    // The first card of its turn: one of a pair it knows, else a card it has not seen (or
    // no longer remembers), else any closed card. -1 when no card is closed.
    int ChooseFirst(const std::vector<bool>& open, const Random& random) const;
    // The second card, knowing the first one's picture: its match where remembered, else a
    // card not in mind, else any closed card.
    int ChooseSecond(int first, int firstPicture, const std::vector<bool>& open, const Random& random) const;

    bool Remembers(int card) const { return card >= 0 && size_t(card) < known_.size() && known_[size_t(card)] >= 0; }

private:
    static int PickOne(const std::vector<int>& from, const Random& random);

    std::vector<int> known_;  // picture in mind per card, -1 for none
    float keepChance_ = 1;
};

}  // namespace pairs
