// The dragon as a player: what it remembers of the open cards, its turns and its paw on screen.
#include "game/DragonPlayer.h"

#include <cmath>

#include "game/CardMemory.h"
#include "game/GameMemory.h"
#include "game/TurnTaking.h"
#include "gui/GUIScale.h"
#include "platform/Gui.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;
using platform::GUI;
using platform::Rect;

// Plays the dragon's side of a round. Start ties the game's events to the mind, which learns cards
// as they open and drops them as pairs are found. Update starts one TakeTurn sequence when the
// dragon may play, and that picks and taps up to two cards. The sequence shares pawCard and
// pawUntil with OnGUI, which draws the paw, and compares its round number with roundNumber to
// notice that the table was dealt again.
void DragonLevel::Describe(platform::TypeBuilder<DragonLevel>& t) {
    t.Field("numCards", &DragonLevel::numCards);
    t.Field("keepChance", &DragonLevel::keepChance);
}

void DragonPlayer::Describe(platform::TypeBuilder<DragonPlayer>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<GameMemory, TurnTaking, platform::Camera>();
    t.Field("thinkSeconds", &DragonPlayer::thinkSeconds);
    t.Field("pawLingerSeconds", &DragonPlayer::pawLingerSeconds, CanBeZero);
    t.Field("levels", &DragonPlayer::levels);
    t.Field("texPaw", &DragonPlayer::texPaw);
    t.Field("texPawHalo", &DragonPlayer::texPawHalo);
    t.PrivateField("game", &DragonPlayer::game);
    t.PrivateField("turns", &DragonPlayer::turns);
    t.PrivateField("camera", &DragonPlayer::camera);
}
PLATFORM_REGISTER_COMPONENT(DragonPlayer);

// A tie goes to the earlier entry: with levels for 12 and 20 cards, a table of 16 is 4 from both
// and takes the one listed first. No levels gives 0.
float DragonPlayer::KeepChanceFor(int numCards) const {
    const DragonLevel* best = nullptr;
    for (const DragonLevel& l : levels)
        if (!best || std::abs(l.numCards - numCards) < std::abs(best->numCards - numCards)) best = &l;
    return best ? best->keepChance : 0;
}

void DragonPlayer::Start() {
    if (WhoPlaysChoice::Get() != WhoPlays::Dragon || !game) return;
    mind.SetKeepChance(KeepChanceFor(game->Cards().Length()));
    // Also called here, as the event below is heard only for rounds that start after the
    // subscription.
    mind.NewRound(game->Cards().Length());
    subscriptions.push_back(game->OnNewRoundStartedEvent.Add([this] {
        ++roundNumber;
        mind.NewRound(game->Cards().Length());
        pawUntil = -1;
    }));
    subscriptions.push_back(game->OnCardOpenedEvent.Add([this](CardMemory* c) { mind.Saw(IndexOf(c), c->PictureIndex()); }));
    subscriptions.push_back(game->OnPairFoundEvent.Add([this](CardMemory* a, CardMemory* b) { mind.Gone(IndexOf(a), IndexOf(b)); }));
    // Forgetting is tied to a wrong pair turning back, so finding a pair costs the dragon no
    // memory.
    subscriptions.push_back(game->OnWrongPairTurnedBackEvent.Add([this] {
        mind.TurnPassed([] { return engine().RandomRange(0.f, 1.f); });
    }));
}

// The handlers capture this component, so they must not outlive it.
void DragonPlayer::OnDestroy() { subscriptions.clear(); }

int DragonPlayer::IndexOf(const CardMemory* card) const {
    if (!game) return -1;
    const auto& cards = game->Cards();
    for (int i = 0; i < cards.Length(); ++i)
        if (cards[size_t(i)].Get() == card) return i;
    return -1;
}

std::vector<bool> DragonPlayer::OpenCards() const {
    std::vector<bool> open;
    if (!game) return open;
    // An empty place counts as open, which keeps it from being picked.
    for (const auto& c : game->Cards()) open.push_back(!c || c->IsOpen());
    return open;
}

void DragonPlayer::Update() {
    // The flag keeps a second sequence from starting while one is still waiting between frames.
    if (isTakingTurn || !game || !turns || !turns->IsDragonsTurn()) return;
    if (!game->AcceptsCardTaps()) return;
    StartSequence(TakeTurn(roundNumber));
}

bool DragonPlayer::CanGoOn(int round) { return round == roundNumber && turns && turns->IsDragonsTurn(); }

platform::Sequence DragonPlayer::TakeTurn(int round) {
    isTakingTurn = true;
    auto random = [] { return engine().RandomRange(0.f, 1.f); };
    int first = -1;
    for (int k = 0; k < 2; ++k) {
        // Read again for each card, since the table has changed after the first tap.
        const std::vector<bool> open = OpenCards();
        const int card = k == 0 ? mind.ChooseFirst(open, random)
                                : mind.ChooseSecond(first, game->Cards()[size_t(first)]->PictureIndex(), open, random);
        if (card < 0) break;
        // The paw goes to the card while it thinks; a dialog or a turning-back pair holds the
        // tap until the game takes taps again, and the thinking then starts afresh.
        pawCard = card;
        // A time that never comes: the paw stays for the whole wait, however long.
        pawUntil = 1e300;
        co_await platform::Seconds(thinkSeconds);
        // Checked again after each pause, because the game may stop taking taps while the dragon
        // thinks.
        while (!game->AcceptsCardTaps()) {
            co_await platform::Until([this, round] { return !CanGoOn(round) || game->AcceptsCardTaps(); });
            if (!CanGoOn(round)) break;
            co_await platform::Seconds(thinkSeconds);
        }
        if (!CanGoOn(round)) break;
        CardMemory* target = game->Cards()[size_t(card)].Get();
        if (!target || target->IsOpen()) break;  // cannot happen: it picks closed cards only
        game->TapCardAsPlayer(target);
        pawUntil = engine().time() + pawLingerSeconds;
        first = card;
        // The tap itself may have led to a new deal, and then the index in first belongs to the
        // old table.
        if (round != roundNumber) break;
    }
    // Still the endless value only if the turn stopped before a tap; after a tap the paw lingers
    // as set.
    if (pawUntil > 1e299) pawUntil = -1;
    // Each break above leads here; with the flag left set, Update would not start another turn.
    isTakingTurn = false;
}

Rect DragonPlayer::PawOnScreen() const {
    if (!game || !camera || pawCard < 0 || pawCard >= game->Cards().Length()) return {};
    if (engine().time() > pawUntil) return {};
    const CardMemory* card = game->Cards()[size_t(pawCard)].Get();
    if (!card) return {};
    const platform::Vector2 at = camera->Projection().WorldToGui(card->transform().position());
    // At a scale of 2 the paw is 80 wide, and its corner lies 16 left of and 8 above the card's
    // centre.
    const float size = 40 * GUIScale::Scale();
    // A little lower right of the card's centre, as a paw reaching in from the side.
    return {at.x - size * 0.2f, at.y - size * 0.1f, size, size};
}

void DragonPlayer::OnGUI() {
    if (!game || game->IsCoveredByDialog()) return;
    Rect r = PawOnScreen();
    if (r.width <= 0) return;
    // The halo reaches 0.3 of the paw's width past each edge, so a paw of 80 gets one of 128. It
    // is drawn first to lie underneath.
    const float grow = r.width * 0.3f;
    GUI::DrawTexture({r.x - grow, r.y - grow, r.width + 2 * grow, r.height + 2 * grow}, texPawHalo.get());
    GUI::DrawTexture(r, texPaw.get());
}

}  // namespace pairs
