// Who plays, whose turn it is, and the pairs each player has found: plain bookkeeping without the
// engine.
#include "game/PlayTogether.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Prefs.h"

namespace pairs {

WhoPlays WhoPlaysChoice::Get() {
    int v = platform::engine().prefs().GetInt(kPrefKey, 0);
    // A value from another version of the game, or a hand-edited file, is the game alone.
    if (v == int(WhoPlays::TwoChildren)) return WhoPlays::TwoChildren;
    if (v == int(WhoPlays::Dragon)) return WhoPlays::Dragon;
    return WhoPlays::Alone;
}

void WhoPlaysChoice::Set(WhoPlays who) { platform::engine().prefs().SetInt(kPrefKey, int(who)); }

// Every card starts as not seen. A negative count is taken as zero cards, which leaves nothing to
// choose from.
void DragonMind::NewRound(int numCards) { known_.assign(size_t(numCards > 0 ? numCards : 0), -1); }

void DragonMind::Saw(int card, int picture) {
    if (card >= 0 && size_t(card) < known_.size()) known_[size_t(card)] = picture;
}

void DragonMind::Gone(int a, int b) {
    for (int c : {a, b})
        if (c >= 0 && size_t(c) < known_.size()) known_[size_t(c)] = -1;
}

void DragonMind::TurnPassed(const Random& random) {
    for (int& k : known_)
        if (k >= 0 && random() >= keepChance_) k = -1;
}

int DragonMind::PickOne(const std::vector<int>& from, const Random& random) {
    if (from.empty()) return -1;
    // With three cards a draw of 0.7 gives 2.1, so index 2. The bound on the next line holds a
    // draw of exactly 1 inside the list.
    size_t i = size_t(random() * float(from.size()));
    return from[i < from.size() ? i : from.size() - 1];
}

int DragonMind::ChooseFirst(const std::vector<bool>& open, const Random& random) const {
    // Cards beyond the shorter of the two lists are left out, so neither is read past its end.
    const size_t n = std::min(open.size(), known_.size());
    std::vector<int> pairCards, unknown, closed;
    for (size_t c = 0; c < n; ++c) {
        if (open[c]) continue;
        closed.push_back(int(c));
        if (known_[c] < 0) {
            unknown.push_back(int(c));
            continue;
        }
        // Both cards of a remembered pair get in, each on its own pass. With 4, -1, 4, 7 in mind
        // and all closed, pairCards is 0, 2 and unknown is 1; card 3 has no known partner and is
        // only in closed.
        for (size_t d = 0; d < n; ++d)
            if (d != c && !open[d] && known_[d] == known_[c]) {
                pairCards.push_back(int(c));
                break;
            }
    }
    if (!pairCards.empty()) return PickOne(pairCards, random);
    if (!unknown.empty()) return PickOne(unknown, random);
    return PickOne(closed, random);
}

int DragonMind::ChooseSecond(int first, int firstPicture, const std::vector<bool>& open, const Random& random) const {
    const size_t n = std::min(open.size(), known_.size());
    std::vector<int> unknown, closed;
    for (size_t c = 0; c < n; ++c) {
        // The first card is passed over by number too, so it cannot be its own match even if open
        // does not show it turned yet.
        if (open[c] || int(c) == first) continue;
        // The test for >= 0 keeps a card not in mind from matching a firstPicture of -1.
        if (known_[c] >= 0 && known_[c] == firstPicture) return int(c);
        closed.push_back(int(c));
        if (known_[c] < 0) unknown.push_back(int(c));
    }
    if (!unknown.empty()) return PickOne(unknown, random);
    return PickOne(closed, random);
}

}  // namespace pairs
