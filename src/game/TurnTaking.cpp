// A round played by two: turns, the players' pictures at the table's sides and their found pairs.
#include "game/TurnTaking.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioUtils.h"
#include "framework/Assets.h"
#include "game/CardMemory.h"
#include "game/GameMemory.h"
#include "game/Picture.h"
#include "gui/GUIScale.h"
#include "platform/Gui.h"
#include "platform/Localization.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;
using platform::GUI;
using platform::Rect;
using platform::Vector2;

void TurnTaking::Describe(platform::TypeBuilder<TurnTaking>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<GameMemory, platform::AudioSource, platform::Camera>();
    t.Field("texChildOne", &TurnTaking::texChildOne);
    t.Field("texChildTwo", &TurnTaking::texChildTwo);
    t.Field("texDragon", &TurnTaking::texDragon);
    t.Field("texCrown", &TurnTaking::texCrown);
    t.Field("texRim", &TurnTaking::texRim);
    t.Field("texPileCard", &TurnTaking::texPileCard);
    t.Field("colorChildOne", &TurnTaking::colorChildOne);
    t.Field("colorChildTwo", &TurnTaking::colorChildTwo);
    t.Field("colorDragon", &TurnTaking::colorDragon);
    t.Field("audioYourTurn", &TurnTaking::audioYourTurn);
    t.Field("audioCount", &TurnTaking::audioCount);
    t.Field("voiceYourTurn", &TurnTaking::voiceYourTurn);
    t.Field("voiceCountPrefix", &TurnTaking::voiceCountPrefix);
    t.Field("countPauseSeconds", &TurnTaking::countPauseSeconds);
    t.Field("flightSeconds", &TurnTaking::flightSeconds);
    t.PrivateField("game", &TurnTaking::game);
    t.PrivateField("audioSource", &TurnTaking::audioSource);
    t.PrivateField("camera", &TurnTaking::camera);
}
PLATFORM_REGISTER_COMPONENT(TurnTaking);

void TurnTaking::Start() {
    mode = WhoPlaysChoice::Get();
    if (!IsActive() || !game) return;
    // The game has dealt its first round in its own first step, or will when its
    // instructions close: either way this round is a new one for the turns.
    OnNewRound();
    subscriptions.push_back(game->OnNewRoundStartedEvent.Add([this] { OnNewRound(); }));
    subscriptions.push_back(game->OnPairFoundEvent.Add([this](CardMemory* a, CardMemory* b) { OnPairFound(a, b); }));
    subscriptions.push_back(game->OnWrongPairTurnedBackEvent.Add([this] { OnWrongPairTurnedBack(); }));
    subscriptions.push_back(game->OnRoundWonEvent.Add([this] { OnRoundWon(); }));
    if (mode == WhoPlays::Dragon) game->tapGate = [this](CardMemory* card) { return LetsTapThrough(card); };
}

void TurnTaking::OnDestroy() {
    subscriptions.clear();
    if (game && mode == WhoPlays::Dragon) game->tapGate = nullptr;
    if (praiseSetAside && game) game->voicePraise = praiseSetAside;
}

bool TurnTaking::IsDragonsTurn() const {
    return mode == WhoPlays::Dragon && order.Current() == 1 && !roundWon;
}

void TurnTaking::OnNewRound() {
    ++roundNumber;
    order.NewRound();
    piles = {};
    counted = {0, 0};
    roundWon = false;
    if (praiseSetAside && game) game->voicePraise = praiseSetAside;
    praiseSetAside = nullptr;
}

void TurnTaking::OnPairFound(CardMemory* a, CardMemory* b) {
    const int player = order.Current();
    order.PairFound();
    PileEntry e;
    if (Picture* pic = b ? b->picture() : nullptr)
        if (!pic->sprites.empty() && pic->sprites[0]) e.picture = pic->sprites[0]->texture.get();
    Vector2 pa = CardOnScreen(a), pb = CardOnScreen(b);
    e.from = {(pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f};
    e.foundAt = engine().time();
    piles[size_t(player)].push_back(e);
}

void TurnTaking::OnWrongPairTurnedBack() {
    if (roundWon) return;
    order.Missed();
    AudioUtils::PlaySound(audioSource.Get(), audioYourTurn);
    // Spoken as the chime ends: the voice lowers the effects, which would swallow the chime.
    if (auto line = VoiceLine(voiceYourTurn))
        StartSequence(SayAfter(audioYourTurn ? std::min(0.4f, audioYourTurn->length) : 0.0f, line, roundNumber));
}

platform::Sequence TurnTaking::SayAfter(float seconds, std::shared_ptr<platform::AudioClip> clip, int round) {
    if (seconds > 0) co_await platform::Seconds(seconds);
    if (round != roundNumber) co_return;
    AudioUtils::PlaySound(audioSource.Get(), clip);
}

std::shared_ptr<platform::AudioClip> TurnTaking::VoiceLine(const std::string& key) const {
    // Asked first, so that a language without a voice stays silent without an error line.
    if (!LocalizedVoiceover::IS_ENABLED || !LocalizedVoiceover::CurrentLanguageHasVoiceField()) return nullptr;
    const std::string path = "voices/" + std::string(engine().localization().CurrentCode()) + "/" + key + ".ogg";
    if (engine().ResolveAsset(path).empty()) return nullptr;
    auto clip = engine().LoadAudio(path);
    if (!clip || !engine().ReadClipNow(*clip)) return nullptr;
    return clip;
}

void TurnTaking::OnRoundWon() {
    roundWon = true;
    numbers = {};
    for (int p = 0; p < 2; ++p)
        if (order.Pile(p) > 0) numbers[size_t(p)] = VoiceLine(voiceCountPrefix + std::to_string(order.Pile(p)));
    if (numbers[0] || numbers[1]) {
        // Two voices at once are heard as neither: the counted piles are this round's praise.
        // Set aside now, before the praise's own wait ends.
        if (game && game->voicePraise) {
            praiseSetAside = game->voicePraise;
            game->voicePraise = nullptr;
        }
        // The next round waits for the second number (CountPiles' timing, ahead).
        const float step = PairStep();
        double t = engine().time() + double(flightSeconds + 0.2f);
        const double nameEnds = engine().time() + double(game ? game->VoiceLeft() : 0);
        for (int p = 0; p < 2; ++p) {
            t += double(step) * order.Pile(p);
            if (numbers[size_t(p)]) t = std::max(t, nameEnds) + double(numbers[size_t(p)]->length + countPauseSeconds);
        }
        if (game) game->HoldNextRoundUntil(t + 0.3);
    }
    StartSequence(CountPiles(roundNumber));
}

float TurnTaking::PairStep() const {
    const int total = order.Pile(0) + order.Pile(1);
    return total > 0 ? std::min(0.25f, 1.1f / float(total)) : 0;
}

bool TurnTaking::LetsTapThrough(CardMemory*) {
    if (!IsDragonsTurn()) return true;
    // The dragon is playing: the child's tap is heard, gently, and changes nothing.
    if (Assets* assets = Assets::Instance()) AudioUtils::PlaySound(audioSource.Get(), assets->audioWrongTap);
    return false;
}

platform::Sequence TurnTaking::CountPiles(int round) {
    // After the last pair has landed and the victory tune has begun; each pile one pair at a
    // time, quicker for a large pile. A voiced language then says the pile's number, after
    // the last picture's name: every number takes longer than a pair's hop, so only the
    // pile's total is said, and the next round waits for the second one.
    co_await platform::Seconds(flightSeconds + 0.2f);
    const float step = PairStep();
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < order.Pile(p); ++i) {
            if (round != roundNumber) co_return;
            counted[size_t(p)] = i + 1;
            AudioUtils::PlaySound(audioSource.Get(), audioCount);
            co_await platform::Seconds(step);
        }
        if (!numbers[size_t(p)]) continue;
        if (game && game->VoiceLeft() > 0) co_await platform::Seconds(game->VoiceLeft());
        if (round != roundNumber) co_return;
        AudioUtils::PlaySound(audioSource.Get(), numbers[size_t(p)]);
        co_await platform::Seconds(numbers[size_t(p)]->length + countPauseSeconds);
    }
}

platform::Color TurnTaking::ColorOf(int player) const {
    if (player == 0) return colorChildOne;
    return mode == WhoPlays::Dragon ? colorDragon : colorChildTwo;
}

const platform::Texture* TurnTaking::PictureOf(int player) const {
    if (player == 0) return texChildOne.get();
    return (mode == WhoPlays::Dragon ? texDragon : texChildTwo).get();
}

Vector2 TurnTaking::CardOnScreen(const CardMemory* card) const {
    if (!card || !camera) return {};
    return camera->Projection().WorldToGui(card->transform().position());
}

std::array<TurnTaking::Seat, 2> TurnTaking::Seats() const {
    const float s = GUIScale::Scale();
    const Vector2 screen = engine().screenSize();
    const Rect table = game ? game->TableOnScreen() : Rect{};
    const Game::Corners corners = Game::CornerControls();
    const float gap = 6 * s, most = 96 * s, least = 36 * s;
    std::array<Seat, 2> seats;
    if (screen.y <= screen.x) {
        // Left and right of the table, each in the strip between the screen's edge and the
        // table, below the corner controls on that side and above the instruction line; the
        // pile below the picture. Both the same size and at the same height.
        const Rect bubble = game ? game->InstructionBubble() : Rect{};
        const float bottomEdge = (bubble.height > 0 ? bubble.y : screen.y) - gap;
        const float rimGap = 2 * gap;
        const Rect strips[2] = {{gap, 0, table.x - rimGap - gap, 0}, {table.xMax() + rimGap, 0, screen.x - gap - table.xMax() - rimGap, 0}};
        float top = gap, size = most;
        for (const Rect& strip : strips) {
            float stripTop = gap;
            for (const Rect& c : {corners.exit, corners.timer, corners.help})
                if (c.x < strip.xMax() && c.xMax() > strip.x) stripTop = std::max(stripTop, c.yMax() + gap);
            top = std::max(top, stripTop);
            size = std::min(size, strip.width);
        }
        const float pileShare = 0.9f;
        size = std::min(size, (bottomEdge - top - gap) / (1 + pileShare));
        size = std::max(size, 24 * s);
        const float pileH = size * pileShare, block = size + gap + pileH;
        // Level with the table's middle where there is room, else as high as the corners allow.
        const float middle = table.y + (table.height - block) * 0.5f;
        top = std::clamp(middle, top, std::max(top, bottomEdge - block));
        for (int p = 0; p < 2; ++p) {
            const Rect& strip = strips[p];
            const Rect pic{strip.x + (strip.width - size) * 0.5f, top, size, size};
            const float pileW = std::clamp(size * 1.8f, size, std::max(size, strip.width));
            seats[size_t(p)] = {pic, {strip.x + (strip.width - pileW) * 0.5f, pic.yMax() + gap, pileW, pileH}, true};
        }
    } else {
        // Above and below the table, the first player at the bottom, near the hands that
        // hold the phone; each pile beside its picture. Where the table leaves no room below
        // it, the bottom corners beside the instruction line take the picture and the pile.
        const Rect bubble = game ? game->InstructionBubble() : Rect{};
        const float bottomEdge = bubble.height > 0 ? bubble.y : screen.y;
        const float topRoom = table.y - 2 * gap, bottomRoom = bottomEdge - table.yMax() - 2 * gap;
        const float right = corners.help.x > screen.x * 0.5f ? corners.help.x - gap : screen.x - gap;
        {
            const float size = std::clamp(std::min(topRoom, most), least, most);
            const Rect pic{(screen.x - size) * 0.5f, std::max(gap, table.y - gap - size - std::max(0.f, (topRoom - size) * 0.5f)),
                           size, size};
            seats[1] = {pic, {pic.xMax() + gap, pic.y, std::max(size * 0.5f, right - pic.xMax() - gap), size}, true};
        }
        if (bottomRoom >= least || bubble.height <= 0) {
            const float size = std::clamp(std::min(bottomRoom, most), least, most);
            const Rect pic{(screen.x - size) * 0.5f, table.yMax() + gap + std::max(0.f, (bottomRoom - size) * 0.5f), size, size};
            seats[0] = {pic, {pic.xMax() + gap, pic.y, std::max(size * 0.5f, screen.x - gap - pic.xMax() - gap), size}, true};
        } else {
            // The bottom-left corner, at the instruction line's tail, the pile along the
            // screen's bottom edge below the line's text.
            const float size = least;
            const Rect pic{gap, screen.y - gap - size, size, size};
            const float cardH = size * 0.7f;
            seats[0] = {pic, {pic.xMax() + gap, screen.y - gap - cardH, screen.x - pic.xMax() - 3 * gap, cardH / 0.45f}, true};
        }
    }
    return seats;
}

Rect TurnTaking::PileCard(const Seat& seat, int i) const {
    // Small cards overlapping like a fanned pile, in rows as wide as the pile's room.
    const float h = std::min(seat.pile.height * 0.45f, std::max(seat.picture.height, 48 * GUIScale::Scale()) * 0.45f);
    const float w = h * 5.f / 7.f;
    const float step = w * 0.55f;
    const int perRow = std::max(1, int((seat.pile.width - w) / step) + 1);
    const int row = i / perRow, col = i % perRow;
    return {seat.pile.x + step * float(col), seat.pile.y + (h * 0.6f) * float(row), w, h};
}

Rect TurnTaking::SeatPicture(int player) const {
    if (!IsActive()) return {};
    const Seat seat = Seats()[size_t(player)];
    Rect r = seat.picture;
    if (player == order.Current() && !roundWon) {
        // Large, bouncing gently: up and down a little more than once a second.
        const float hop = std::fabs(std::sin(float(engine().time()) * 3.3f)) * r.height * 0.08f;
        r.y -= hop;
        return r;
    }
    // At the end the crowned stand large; the other one, or whoever waits, small.
    if (roundWon && order.IsCrowned(player)) return r;
    const float k = 0.6f;
    return {r.x + r.width * (1 - k) * 0.5f, r.y + r.height * (1 - k), r.width * k, r.height * k};
}

std::vector<Rect> TurnTaking::PileCards(int player) const {
    std::vector<Rect> out;
    if (!IsActive()) return out;
    const Seat seat = Seats()[size_t(player)];
    for (int i = 0; i < int(piles[size_t(player)].size()); ++i) out.push_back(PileCard(seat, i));
    return out;
}

Rect TurnTaking::RimOnScreen() const {
    if (!IsActive() || !game) return {};
    const Rect t = game->TableOnScreen();
    const float m = 6 * GUIScale::Scale();
    return {t.x - m, t.y - m, t.width + 2 * m, t.height + 2 * m};
}

Rect TurnTaking::CrownOnScreen(int player) const {
    if (!IsActive() || !roundWon || !order.IsCrowned(player)) return {};
    const Rect pic = SeatPicture(player);
    const float w = pic.width * 0.75f, h = w * 0.75f;
    return {pic.x + (pic.width - w) * 0.5f, pic.y - h * 0.7f, w, h};
}

void TurnTaking::OnGUI() {
    if (!IsActive() || !game) return;
    if (game->IsCoveredByDialog()) return;
    const float thick = 5 * GUIScale::Scale();
    const double now = engine().time();
    const platform::Color plain = GUI::color();

    // The rim in the colour of the one whose turn it is.
    const Rect rim = RimOnScreen();
    GUI::SetColor(ColorOf(order.Current()));
    GUI::DrawTexture({rim.x, rim.y, rim.width, thick}, texRim.get());
    GUI::DrawTexture({rim.x, rim.yMax() - thick, rim.width, thick}, texRim.get());
    GUI::DrawTexture({rim.x, rim.y, thick, rim.height}, texRim.get());
    GUI::DrawTexture({rim.xMax() - thick, rim.y, thick, rim.height}, texRim.get());
    GUI::SetColor(plain);

    const auto seats = Seats();
    for (int p = 0; p < 2; ++p) {
        GUI::DrawTexture(SeatPicture(p), PictureOf(p));
        const auto& pile = piles[size_t(p)];
        for (int i = 0; i < int(pile.size()); ++i) {
            Rect card = PileCard(seats[size_t(p)], i);
            const float t = flightSeconds > 0 ? float(now - pile[size_t(i)].foundAt) / flightSeconds : 1;
            if (t < 1) {
                // On its way from the table: eased, slowing as it lands.
                const float e = 1 - (1 - t) * (1 - t);
                const Vector2 to{card.x + card.width * 0.5f, card.y + card.height * 0.5f};
                const Vector2 at{pile[size_t(i)].from.x + (to.x - pile[size_t(i)].from.x) * e,
                                 pile[size_t(i)].from.y + (to.y - pile[size_t(i)].from.y) * e};
                const float grow = 1.6f - 0.6f * e;
                card = {at.x - card.width * grow * 0.5f, at.y - card.height * grow * 0.5f, card.width * grow, card.height * grow};
            } else if (roundWon && i + 1 == counted[size_t(p)]) {
                card.y -= card.height * 0.3f;  // the pair being counted hops up
            }
            GUI::DrawTexture(card, texPileCard.get());
            const float inset = card.width * 0.12f;
            GUI::DrawTexture({card.x + inset, card.y + (card.height - card.width + 2 * inset) * 0.5f, card.width - 2 * inset,
                              card.width - 2 * inset},
                             pile[size_t(i)].picture);
        }
        if (Rect crown = CrownOnScreen(p); crown.width > 0) GUI::DrawTexture(crown, texCrown.get());
    }
}

}  // namespace pairs
