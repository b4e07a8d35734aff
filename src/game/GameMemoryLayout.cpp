// Where the memory game puts things on its screen: the cards' table, fitted from the scene's
// settings and the screen (the arithmetic is TableLayout's), and the assistant beside it.
#include "game/GameMemory.h"

#include "framework/Assets.h"
#include "game/CardMemory.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "platform/Animation.h"
#include "platform/Gui.h"

namespace pairs {

using platform::engine;
using platform::GameObject;
using platform::Vector3;

void GameMemory::OnScreenSizeChanged() {
    Game::OnScreenSizeChanged();
    screen = engine().screenSize();
    // The round goes on: the same cards, in the same state, move to the new grid.
    if (numRows > 0) LayOutTable();
    LayOutAssistants();
}

void GameMemory::LayOutAssistants() {
    // Where each assistant picture goes, square as the pictures are; 0 and 3 reach past the
    // left edge, 1 and 2 past the right one, so the screen's border cuts them off, and the
    // small one at the left keeps its face clear of the speech bubble.
    float sc = GUIScale::Scale();
    const float screenH = screen.y;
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
    else s.view.screen = screen;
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

platform::Rect GameMemory::AssistantOnScreen() const {
    // Only wide screens have room for the assistant beside the grid, and only where it
    // leaves every card in sight.
    if (screen.y <= 0 || screen.x / screen.y < 1.5f) return {};
    if (curAssistantIndex < 0 || curAssistantIndex >= texAssistants.Length() || curAssistantIndex >= int(rectAssistants.size()))
        return {};
    const platform::Rect& r = rectAssistants[size_t(curAssistantIndex)];
    if (cards.Length() > 0 && r.Overlaps(TableOnScreen())) return {};
    return r;
}

bool GameMemory::IsAssistantOnTheRight() const {
    platform::Rect r = AssistantOnScreen();
    return r.width > 0 && r.x + r.width * 0.5f > screen.x * 0.5f;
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
