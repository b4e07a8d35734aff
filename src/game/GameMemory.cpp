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
#include "game/TimerDisplay.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/PerRun.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;
using platform::GameObject;
using platform::Log;
using platform::Ref;
using platform::Vector3;

int GameMemory::numCards = platform::PerRunStart(numCards, 6);
int GameMemory::numColumns = platform::PerRunStart(numColumns, 3);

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
        dealtPictures = PictureThemes::Deal(prefabsPictures, PictureThemes::Chosen());
    } else {
        dealtPictures.clear();
        for (int i = 0; i < prefabsPictures.Length(); ++i) dealtPictures.push_back(i);
    }
    int numPictures = int(dealtPictures.size());
    if (numCards > 2 * numPictures) {
        Log::Info("There can only be twice as many cards in Memory game as there are pictures! "
                  "Number of cards was reduced accordingly");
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
    numRows = canLayOut ? (numCards + numColumns - 1) / numColumns : 0;
    cards = platform::Array<Ref<CardMemory>>::OfSize(canLayOut ? size_t(numCards) : 0);
    if (canLayOut) {
        FitCardsScaleIntoScreen();
        PlaceCards();
    }
    LayOutAssistants();
}

void GameMemory::OnScreenSizeChanged() {
    Game::OnScreenSizeChanged();
    // The round goes on: the same cards, in the same state, move to the new grid.
    if (numRows > 0) LayOutTable();
    LayOutAssistants();
}

void GameMemory::LayOutAssistants() {
    // Where each assistant picture goes, square as the pictures are; 0 and 3 reach past the
    // left edge, 1 and 2 past the right one, so the screen's border cuts them off, and the
    // small one at the left keeps its face clear of the speech bubble.
    float sc = GUIScale::Scale();
    float screenH = engine().backend().ScreenSize().y;
    // (MakeRect counts a negative left from the right edge: the left ones are given as is.)
    rectAssistants = {platform::Rect{-20 * sc, screenH - 76 * sc, 76 * sc, 76 * sc}, GUIUtils::MakeRect(-80, -90, 90, 90),
                      GUIUtils::MakeRect(-100, -130, 130, 130),
                      platform::Rect{-20 * sc, screenH - 140 * sc, 150 * sc, 150 * sc}};
}

void GameMemory::LayOutTable() {
    FitCardsScaleIntoScreen();
    for (int n = 0; n < cards.Length(); ++n) {
        CardMemory* card = cards[size_t(n)].Get();
        if (!card) continue;
        card->transform().SetPosition(CardPosition(n / layoutColumns, n % layoutColumns));
        card->transform().localScale = {cardsScale, cardsScale, cardsScale};
    }
}

TableRequest GameMemory::TableAsked() {
    if (cardBaseSize.x <= 0) cardBaseSize = GetCardBaseSize();
    TableRequest r;
    r.cardBase = cardBaseSize;
    r.relSpace = relSpaceBtwCards;
    r.numCards = numCards;
    r.numColumns = numColumns;
    r.fieldWidth = fieldMaxWidth;
    r.fieldHeight = fieldMaxHeight;
    r.center = tableCenterPos;
    r.useFreeScreen = useFreeScreen && gameCamera;
    return r;
}

TableScreen GameMemory::TableScreenNow() const {
    TableScreen s;
    if (gameCamera) s.view = gameCamera->Projection();
    else s.view.screen = engine().backend().ScreenSize();
    s.guiScale = GUIScale::Scale();
    const Game::Corners corners = Game::CornerControls();
    s.controls = {corners.exit, corners.timer, corners.help};
    s.bottomBand = (60 + 4) * s.guiScale;
    return s;
}

Vector3 GameMemory::GetCardBaseSize() {
    Assets* assets = Assets::Instance();
    if (!assets || !assets->cardMemory) return {};
    GameObject* tmp = engine().Instantiate(assets->cardMemory->gameObject(), {0, 0, 0}, {0, 0, 0});
    auto* card = tmp->GetComponent<CardMemory>();
    Vector3 size = card ? card->Size() : Vector3{};
    // Out of sight and out of reach of taps at once; freed at the end of the frame.
    tmp->SetActive(false);
    engine().Destroy(tmp);
    return size;
}

void GameMemory::FitCardsScaleIntoScreen() {
    const TableLayout t = ChooseTableLayout(TableAsked(), TableScreenNow());
    layoutColumns = t.columns;
    layoutRows = t.rows;
    layoutPlace = t.place;
    cardsScale = t.cardsScale;
    horizStep = t.horizStep;
    vertStep = t.vertStep;
    topLeftCardPos = t.topLeftCardPos;
}

platform::Rect GameMemory::FreeRoomOnScreen() const {
    TableRequest r;
    r.cardBase = cardBaseSize;
    r.relSpace = relSpaceBtwCards;
    r.numCards = numCards;
    return BestFreeRoom(r, layoutColumns, layoutRows, TableScreenNow());
}

platform::Rect GameMemory::TableOnScreen() const {
    if (!gameCamera || cards.Length() == 0) return {};
    float cw = cardBaseSize.x * cardsScale, ch = cardBaseSize.y * cardsScale;
    Vector3 tl{topLeftCardPos.x - cw / 2, topLeftCardPos.y + ch / 2, 0};
    Vector3 br{topLeftCardPos.x + horizStep * float(layoutColumns - 1) + cw / 2,
               topLeftCardPos.y + vertStep * float(layoutRows - 1) - ch / 2, 0};
    const platform::CameraProjection view = gameCamera->Projection();
    platform::Vector2 a = view.WorldToGui(tl), b = view.WorldToGui(br);
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

void GameMemory::PlaceCards() {
    int n = 0;
    for (int row = 0; n < cards.Length(); ++row)
        for (int column = 0; column < layoutColumns && n < cards.Length(); ++column, ++n) PlaceNewCard(n, row, column);
}

Vector3 GameMemory::CardPosition(int nRow, int nColumn) const {
    return {topLeftCardPos.x + horizStep * float(nColumn), topLeftCardPos.y + vertStep * float(nRow), topLeftCardPos.z};
}

void GameMemory::PlaceNewCard(int nCard, int nRow, int nColumn) {
    Assets* assets = Assets::Instance();
    if (!assets || !assets->cardMemory) return;
    Vector3 pos = CardPosition(nRow, nColumn);
    GameObject* go = engine().Instantiate(assets->cardMemory->gameObject(), pos, {0, 0, 0});
    go->transform.localScale = {cardsScale, cardsScale, cardsScale};
    CardMemory* card = go->GetComponent<CardMemory>();
    cards[size_t(nCard)] = card;
    if (card) card->InitWithPictures(prefabsPictures);
}

void GameMemory::StartNewRound() {
    ++roundNumber;
    // A card left open by a round won with the cheat key is no longer half an attempt.
    firstOpenedCard = nullptr;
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

std::vector<int> GameMemory::GenerateParticipatingSpritesIndices() {
    std::vector<int> indices;
    int numPictures = int(dealtPictures.size());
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
    if (!card || (tapGate && !tapGate(card))) return;
    OnCardTapped(card);
}

void GameMemory::TapCardAsPlayer(CardMemory* card) {
    if (card && AcceptsCardTaps()) OnCardTapped(card);
}

void GameMemory::OnCardTapped(CardMemory* card) {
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
    firstOpenedCard = nullptr;
    if (card->PictureIndex() == first->PictureIndex()) {
        isAllowedToTapCards = true;
        if (Assets* assets = Assets::Instance()) AudioUtils::PlayRandomSound(audioSource.Get(), assets->audioCorrect);
        SayPictureName(card->PictureIndex());
        OnPairFoundEvent.Raise(first, card);
        if (AreVictoryConditionsMet()) OnRoundWon();
    } else {
        PlaySound(audioWrongPair);
        StartSequence(HideCardsAfterDelay(first, card, roundNumber));
    }
}

platform::Sequence GameMemory::HideCardsAfterDelay(Ref<CardMemory> first, Ref<CardMemory> second, int round) {
    isAllowedToTapCards = false;
    co_await platform::Seconds(1);
    // A round won meanwhile (cheat key, then the next button) has dealt its own cards and
    // decides itself when taps count again.
    if (round != roundNumber) co_return;
    if (first) first->SetIsOpen(false);
    if (second) second->SetIsOpen(false);
    PlaySound(audioFlipCard);
    isAllowedToTapCards = true;
    OnWrongPairTurnedBackEvent.Raise();
}

bool GameMemory::AreAllCardsOpened() const {
    return std::all_of(cards.begin(), cards.end(), [](const Ref<CardMemory>& c) { return !c || c->IsOpen(); });
}

void GameMemory::OnRoundWon() {
    if (timerDisplay) timerDisplay->StopTimer();
    Game::OnRoundWon();
    if (voicePraise) StartSequence(SayPraiseAfterName());
    OnRoundWonEvent.Raise();
}

void GameMemory::SayPictureName(int pictureIndex) {
    // Asked first: a language without a voice stays silent instead of logging every pair.
    if (!LocalizedVoiceover::IS_ENABLED || !LocalizedVoiceover::CurrentLanguageHasVoiceField()) return;
    if (pictureIndex < 0 || pictureIndex >= prefabsPictures.Length()) return;
    Picture* picture = prefabsPictures[size_t(pictureIndex)].Get();
    auto* voice = picture ? picture->gameObject().GetComponent<LocalizedVoiceover>() : nullptr;
    if (!voice) return;
    voice->Say(audioSource.Get());
    if (auto* clip = voice->FieldFor(engine().localization().CurrentCode()); clip && *clip)
        nameEndsAt = engine().time() + double((*clip)->length);
}

float GameMemory::SecondsOfVoiceLeft() const { return std::max(0.0f, float(nameEndsAt - engine().time())); }

platform::Sequence GameMemory::SayPraiseAfterName() {
    // After the victory tune has begun, which waits for the last name.
    float wait = SecondsOfVoiceLeft() + 0.6f;
    co_await platform::Seconds(wait);
    if (!voicePraise || !LocalizedVoiceover::IS_ENABLED || !LocalizedVoiceover::CurrentLanguageHasVoiceField()) co_return;
    voicePraise->Say(audioSource.Get());
}

platform::Rect GameMemory::AssistantOnScreen() const {
    // Only wide screens have room for the assistant beside the grid, and only where it
    // leaves every card in sight.
    platform::Vector2 screen = engine().backend().ScreenSize();
    if (screen.y <= 0 || screen.x / screen.y < 1.5f) return {};
    if (curAssistantIndex < 0 || curAssistantIndex >= texAssistants.Length() || curAssistantIndex >= int(rectAssistants.size()))
        return {};
    const platform::Rect& r = rectAssistants[size_t(curAssistantIndex)];
    if (cards.Length() > 0 && r.Overlaps(TableOnScreen())) return {};
    return r;
}

bool GameMemory::IsAssistantOnTheRight() const {
    platform::Rect r = AssistantOnScreen();
    return r.width > 0 && r.x + r.width * 0.5f > engine().backend().ScreenSize().x * 0.5f;
}

platform::Rect GameMemory::AssistantPosed() const {
    platform::Rect r = AssistantOnScreen();
    const platform::Animation* idle = assistantIdle.Get();
    if (r.width <= 0 || !idle) return r;
    const platform::Transform& pose = idle->transform();
    float w = r.width * pose.localScale.x, h = r.height * pose.localScale.y;
    // Grows from the middle of its feet; GUI y runs down.
    return {r.x + (r.width - w) / 2 + pose.localPosition.x * r.width, r.yMax() - h - pose.localPosition.y * r.height, w, h};
}

void GameMemory::DrawCustomGameGUI() {
    platform::Rect r = AssistantPosed();
    if (r.width <= 0) return;
    platform::GUI::DrawTexture(r, texAssistants[size_t(curAssistantIndex)].get());
}

}  // namespace pairs
