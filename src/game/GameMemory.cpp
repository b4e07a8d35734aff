// The memory game's rounds: dealing the pairs, turning cards on taps, a wrong pair turned back,
// the last pair winning, and the picture names spoken.
#include "game/GameMemory.h"

#include <algorithm>
#include <string>

#include "audio/AudioUtils.h"
#include "audio/LocalizedVoiceover.h"
#include "game/PictureThemes.h"
#include "platform/Localization.h"
#include "framework/Assets.h"
#include "game/CardMemory.h"
#include "game/Picture.h"
#include "game/StickerBook.h"
#include "game/TimerDisplay.h"
#include "platform/Log.h"
#include "platform/PerRun.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;
using platform::GameObject;
using platform::Log;
using platform::Ref;
using platform::Vector3;

// Runs the rounds of a pairs game on a grid of cards that is laid out once, in OnAwake, and dealt
// anew by each StartNewRound. A tap goes from OnObjectTapped through OnCardTapped, which remembers
// the first open card and hands the second to OnSecondCardOpened to keep the pair or turn it back
// after a delay. Delayed sequences carry the number of the round that started them and stop if
// roundNumber has moved on. Picture indices refer to prefabsPictures throughout, and -1 marks a
// card with no picture dealt.
int GameMemory::numCards = platform::PerRunStart(numCards, 6);
int GameMemory::numColumns = platform::PerRunStart(numColumns, 3);

// Only voicePraise and assistantIdle are marked CanBeNull; the code using them tests for null
// first.
void GameMemory::Describe(platform::TypeBuilder<GameMemory>& t) {
    t.Base<Game>();
    t.StaticField("numCards", &GameMemory::numCards);
    t.StaticField("numColumns", &GameMemory::numColumns);
    t.Field("fieldMaxWidth", &GameMemory::fieldMaxWidth);
    t.Field("fieldMaxHeight", &GameMemory::fieldMaxHeight);
    t.Field("relSpaceBtwCards", &GameMemory::relSpaceBtwCards);
    t.Field("tableCenterPos", &GameMemory::tableCenterPos);
    t.Field("useFreeScreen", &GameMemory::useFreeScreen);
    t.Field("showCardsFrontAtStart", &GameMemory::showCardsFrontAtStart);
    t.Field("audioFlipCard", &GameMemory::audioFlipCard);
    t.Field("audioWrongPair", &GameMemory::audioWrongPair);
    t.Field("voicePraise", &GameMemory::voicePraise, CanBeNull);
    t.Field("prefabsPictures", &GameMemory::prefabsPictures);
    t.Field("useChosenTheme", &GameMemory::useChosenTheme);
    t.Field("texAssistants", &GameMemory::texAssistants);
    t.Field("assistantIdle", &GameMemory::assistantIdle, CanBeNull);
    t.PrivateField("numRows", &GameMemory::numRows);
    t.PrivateField("cards", &GameMemory::cards);
    t.PrivateField("firstOpenedCard", &GameMemory::firstOpenedCard);
    t.PrivateField("horizStep", &GameMemory::horizStep);
    t.PrivateField("vertStep", &GameMemory::vertStep);
    t.PrivateField("cardsScale", &GameMemory::cardsScale);
    t.PrivateField("topLeftCardPos", &GameMemory::topLeftCardPos);
    t.PrivateField("isAllowedToTapCards", &GameMemory::isAllowedToTapCards);
    t.PrivateField("curAssistantIndex", &GameMemory::curAssistantIndex);
}
PLATFORM_REGISTER_COMPONENT(GameMemory);

void GameMemory::OnAwake() {
    Game::OnAwake();
    if (numCards % 2 != 0) Log::Error("Num cards must be even for memory game!");
    if (useChosenTheme) {
        // Both branches store indices into prefabsPictures, so a themed deal needs no translation
        // later when a name is said or a sticker added.
        dealtPictures = PictureThemes::Deal(prefabsPictures, PictureThemes::Chosen());
    } else {
        dealtPictures.clear();
        for (int i = 0; i < prefabsPictures.Length(); ++i) dealtPictures.push_back(i);
    }
    int numPictures = int(dealtPictures.size());
    if (numCards > 2 * numPictures) {
        Log::Info("There can only be twice as many cards in Memory game as there are pictures! "
                  "Number of cards was reduced accordingly");
        // Writes the static itself, so later readers see the lowered count too: 12 cards with 5
        // pictures become 10. With no pictures it becomes 0 and the table stays empty.
        numCards = 2 * numPictures;
    }
    // Bad counts are reported by the set-up check; they leave the table empty rather
    // than divide by zero.
    if (numCards > kMaxCards || numColumns > kMaxColumns) {
        Log::Error("GameMemory: " + std::to_string(numCards) + " cards in " + std::to_string(numColumns) +
                   " columns is more than the game lays out (at most " + std::to_string(kMaxCards) + " cards in " +
                   std::to_string(kMaxColumns) + " columns); the table stays empty");
    }
    bool canLayOut = numCards > 0 && numColumns >= 1 && numCards <= kMaxCards && numColumns <= kMaxColumns;
    // Division rounded up, so a partly filled last row counts: 10 cards in 4 columns give (10 + 3)
    // / 4 = 3 rows. Zero rows also tells OnScreenSizeChanged that there is no table to lay out
    // again.
    numRows = canLayOut ? (numCards + numColumns - 1) / numColumns : 0;
    // Sized before PlaceCards, which runs up to this length and fills the slots by index.
    cards = platform::Array<Ref<CardMemory>>::OfSize(canLayOut ? size_t(numCards) : 0);
    screen = engine().screenSize();
    if (canLayOut) {
        // Must precede PlaceCards: it sets the scale, steps and layoutColumns, and with
        // layoutColumns still 0 the placing loop would never advance.
        FitCardsScaleIntoScreen();
        PlaceCards();
    }
    LayOutAssistants();
}

void GameMemory::StartNewRound() {
    // Raised before anything else, so sequences still waiting from the previous round no longer
    // match and leave the new deal alone.
    ++roundNumber;
    // A card left open by a round won with the cheat key is no longer half an attempt.
    firstOpenedCard = nullptr;
    // Needed before dealing, because PlacePairsRandomly only fills cards whose index is negative.
    ClearAllCards();
    PlacePairsRandomly();
    if (timerDisplay) {
        timerDisplay->ShowTimer();
        timerDisplay->ResetTimer();
    }
    if (showCardsFrontAtStart) {
        ShowAllCards();
        StartSequence(HideCardsAndStartRoundAfterDelay(roundNumber));
    } else {
        HideAllCards();
        if (timerDisplay) timerDisplay->StartTimer();
    }
    // AssistantOnScreen checks this index against the list, so an empty texAssistants simply draws
    // no assistant.
    curAssistantIndex = engine().RandomRange(0, texAssistants.Length());
    OnNewRoundStarted();
}

platform::Sequence GameMemory::HideCardsAndStartRoundAfterDelay(int round) {
    co_await WaitForSecondsAndPauseIfNonInteractable(2);
    // A round won early (cheat key) has been dealt anew meanwhile: that round has its own.
    if (round != roundNumber) co_return;
    HideAllCards();
    if (timerDisplay) timerDisplay->StartTimer();
}

void GameMemory::ClearAllCards() {
    for (auto& card : cards)
        if (card) card->SetPictureIndex(-1);
}

// Draws at random and rejects repeats until enough different pictures are found.
std::vector<int> GameMemory::GenerateParticipatingSpritesIndices() {
    std::vector<int> indices;
    int numPictures = int(dealtPictures.size());
    // Capped at the number of pictures, since asking for more different ones than exist would loop
    // forever; this relies on dealtPictures holding no duplicates. With 6 cards and 10 pictures, 3
    // are wanted.
    size_t wanted = size_t(std::max(0, std::min(numCards / 2, numPictures)));
    while (indices.size() < wanted) {
        int i = dealtPictures[size_t(engine().RandomRange(0, numPictures))];
        if (std::find(indices.begin(), indices.end(), i) == indices.end()) indices.push_back(i);
    }
    return indices;
}

void GameMemory::PlacePairsRandomly() {
    std::vector<int> indices = GenerateParticipatingSpritesIndices();
    int n = cards.Length();
    if (n < 2) return;
    auto place = [&](int pictureIndex) {
        // Tries random cards until a free one turns up. The cap keeps a full or missing set of
        // cards from hanging the game; the caller logs the failure.
        for (int attempt = 0; attempt < 10000; ++attempt) {
            CardMemory* card = cards[size_t(engine().RandomRange(0, n))].Get();
            if (card && card->PictureIndex() < 0) {
                card->SetPictureIndex(pictureIndex);
                return true;
            }
        }
        return false;
    };
    for (size_t p = 0; p < size_t(n / 2) && p < indices.size(); ++p) {
        if (!place(indices[p])) Log::Error("Couldn't place card 1 of pair " + std::to_string(p));
        if (!place(indices[p])) Log::Error("Couldn't place card 2 of pair " + std::to_string(p));
    }
}

void GameMemory::ShowAllCards() {
    for (auto& card : cards)
        if (card) card->SetIsOpen(true);
}

void GameMemory::HideAllCards() {
    for (auto& card : cards)
        if (card) card->SetIsOpen(false);
    // Turning the faces down is what opens the round to taps, whether at once or after the opening
    // look.
    isAllowedToTapCards = true;
    PlaySound(audioFlipCard);
}

CardMemory* GameMemory::GetCardIfObjectIsCard(const GameObject* obj) const {
    for (auto& card : cards)
        if (card && card->isOjbectPartOfCard(obj)) return card.Get();
    return nullptr;
}

void GameMemory::OnObjectTapped(GameObject* obj) {
    if (!isAllowedToTapCards) return;
    CardMemory* card = GetCardIfObjectIsCard(obj);
    // The gate is asked only once a card is known to be hit, so taps elsewhere never trigger its
    // refusal.
    if (!card || (tapGate && !tapGate(card))) return;
    OnCardTapped(card);
}

void GameMemory::TapCardAsPlayer(CardMemory* card) {
    if (card && AcceptsCardTaps()) OnCardTapped(card);
}

void GameMemory::OnCardTapped(CardMemory* card) {
    // This also stops the first card of an attempt from being tapped again and matched with
    // itself.
    if (card->IsOpen()) {
        if (Assets* assets = Assets::Instance()) PlaySound(assets->audioWrongTap);
        return;
    }
    card->SetIsOpen(true);
    PlaySound(audioFlipCard);
    OnCardOpenedEvent.Raise(card);
    if (firstOpenedCard) OnSecondCardOpened(card);
    else firstOpenedCard = card;
}

void GameMemory::OnSecondCardOpened(CardMemory* card) {
    CardMemory* first = firstOpenedCard.Get();
    // Cleared before the outcome is handled, so the next card opened starts a fresh attempt either
    // way.
    firstOpenedCard = nullptr;
    if (card->PictureIndex() == first->PictureIndex()) {
        isAllowedToTapCards = true;
        if (Assets* assets = Assets::Instance()) AudioUtils::PlayRandomSound(audioSource.Get(), assets->audioCorrect);
        // Comes before OnRoundWon, because the praise times itself by the nameEndsAt set here.
        SayPictureName(card->PictureIndex());
        AddSticker(card->PictureIndex());
        OnPairFoundEvent.Raise(first, card);
        if (AreVictoryConditionsMet()) OnRoundWon();
    } else {
        PlaySound(audioWrongPair);
        StartSequence(HideCardsAfterDelay(first, card, roundNumber));
    }
}

platform::Sequence GameMemory::HideCardsAfterDelay(Ref<CardMemory> first, Ref<CardMemory> second, int round) {
    // Keeps a third card from being opened while the wrong pair is still showing.
    isAllowedToTapCards = false;
    co_await platform::Seconds(1);
    // A round won meanwhile (cheat key, then the next button) has dealt its own cards and
    // decides itself when taps count again.
    if (round != roundNumber) co_return;
    if (first) first->SetIsOpen(false);
    if (second) second->SetIsOpen(false);
    PlaySound(audioFlipCard);
    isAllowedToTapCards = true;
    // Raised last, when taps count again, so a listener may answer with a move.
    OnWrongPairTurnedBackEvent.Raise();
}

bool GameMemory::AreAllCardsOpened() const {
    // Empty slots count as open, so a card that could not be made does not block the win.
    return std::all_of(cards.begin(), cards.end(), [](const Ref<CardMemory>& c) { return !c || c->IsOpen(); });
}

void GameMemory::OnRoundWon() {
    if (timerDisplay) timerDisplay->StopTimer();
    Game::OnRoundWon();
    if (voicePraise) StartSequence(SayPraiseAfterName());
    OnRoundWonEvent.Raise();
}

void GameMemory::AddSticker(int pictureIndex) {
    if (pictureIndex < 0 || pictureIndex >= prefabsPictures.Length()) return;
    // The sticker is identified by the prefab's object name, not its index, so reordering
    // prefabsPictures does not affect it.
    if (Picture* picture = prefabsPictures[size_t(pictureIndex)].Get())
        StickerBook::Current().Add(StickerBook::PictureId(picture->gameObject().name));
}

void GameMemory::SayPictureName(int pictureIndex) {
    // Asked first: a language without a voice stays silent instead of logging every pair.
    if (!LocalizedVoiceover::IS_ENABLED || !LocalizedVoiceover::CurrentLanguageHasVoiceField()) return;
    if (pictureIndex < 0 || pictureIndex >= prefabsPictures.Length()) return;
    Picture* picture = prefabsPictures[size_t(pictureIndex)].Get();
    auto* voice = picture ? picture->gameObject().GetComponent<LocalizedVoiceover>() : nullptr;
    if (!voice) return;
    voice->Say(audioSource.Get());
    // Both the field and the clip in it may be absent. A 1.5 second clip begun at time 40 sets
    // nameEndsAt to 41.5.
    if (auto* clip = voice->FieldFor(engine().localization().CurrentCode()); clip && *clip)
        nameEndsAt = engine().time() + double((*clip)->length);
}

// At time 41 a name ending at 41.5 leaves 0.5; once it has ended, the result is held at 0 instead
// of going negative.
float GameMemory::SecondsOfVoiceLeft() const { return std::max(0.0f, float(nameEndsAt - engine().time())); }

platform::Sequence GameMemory::SayPraiseAfterName() {
    // After the victory tune has begun, which waits for the last name.
    float wait = SecondsOfVoiceLeft() + 0.6f;
    co_await platform::Seconds(wait);
    // Asked again after the wait, during which the voiceover object or the language may have
    // changed.
    if (!voicePraise || !LocalizedVoiceover::IS_ENABLED || !LocalizedVoiceover::CurrentLanguageHasVoiceField()) co_return;
    voicePraise->Say(audioSource.Get());
}

}  // namespace pairs
