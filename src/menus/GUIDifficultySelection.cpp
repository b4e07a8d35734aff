// The difficulty screen: the levels as pictures of their grids, who plays and the theme.
#include "menus/GUIDifficultySelection.h"

#include <algorithm>

#include "framework/SceneNames.h"
#include "game/GameMemory.h"
#include "gui/GUIUtils.h"
#include "input/TouchScreen.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "services/WebLinks.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::GUI;
using platform::Rect;

void GUIDifficultySelection::Describe(platform::TypeBuilder<GUIDifficultySelection>& t) {
    t.Base<PagedFlowMenu>();
    t.Field("difficultyLevels", &GUIDifficultySelection::difficultyLevels);
    t.Field("texAssistantPony", &GUIDifficultySelection::texAssistantPony);
    t.Field("texCardBack", &GUIDifficultySelection::texCardBack);
}
PLATFORM_REGISTER_COMPONENT(GUIDifficultySelection);

std::vector<Rect> GUIDifficultySelection::CardGridRects(const Rect& r, int numCards, int numColumns, float cardAspect) {
    std::vector<Rect> out;
    if (numCards <= 0 || numColumns <= 0 || cardAspect <= 0 || r.width <= 0 || r.height <= 0) return out;
    if (numCards > GameMemory::kMaxCards || numColumns > GameMemory::kMaxColumns) return out;  // the game refuses it too
    const int columns = std::min(numColumns, numCards);
    const int rows = (numCards + numColumns - 1) / numColumns;
    constexpr float kRelGap = 1.f / 6;  // of a card's width, between cards both ways
    const float margin = 0.1f * std::min(r.width, r.height);
    const float innerW = r.width - 2 * margin, innerH = r.height - 2 * margin;
    // The widest card for which the grid fits both ways.
    float cardW = std::min(innerW / (float(columns) + float(columns - 1) * kRelGap),
                           innerH / (float(rows) / cardAspect + float(rows - 1) * kRelGap));
    float cardH = cardW / cardAspect, gap = cardW * kRelGap;
    float gridW = cardW * float(columns) + gap * float(columns - 1);
    float gridH = cardH * float(rows) + gap * float(rows - 1);
    float left = r.x + (r.width - gridW) * 0.5f, top = r.y + (r.height - gridH) * 0.5f;
    out.reserve(size_t(numCards));
    for (int n = 0; n < numCards; ++n) {
        int row = n / numColumns, column = n % numColumns;
        out.push_back({left + (cardW + gap) * float(column), top + (cardH + gap) * float(row), cardW, cardH});
    }
    return out;
}

float GUIDifficultySelection::CardAspect() const {
    if (texCardBack && texCardBack->width > 0 && texCardBack->height > 0)
        return float(texCardBack->width) / float(texCardBack->height);
    return 5.f / 7;  // the shape of the cards on the table
}

void GUIDifficultySelection::DrawButton(int nButton, Rect rectButton) {
    const DifficultyButton& level = difficultyLevels[size_t(nButton)];
    GUI::DrawTexture(rectButton, level.icon.get());
    for (const Rect& card : CardGridRects(rectButton, level.numCards, level.numColums, CardAspect()))
        GUI::DrawTexture(card, texCardBack.get());
    // A release that ends a drag is not a choice.
    if (GUIUtils::DrawInvisibleButton(rectButton) && !(touchScreen && touchScreen->bIsDragging)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        GameMemory::numCards = level.numCards;
        GameMemory::numColumns = level.numColums;
        loadingLevelProgress = platform::engine().LoadSceneAsync(SceneNames::GAME_MEMORY_CARDS);
    }
}

void GUIDifficultySelection::DrawCustomGUI() {
    // Mirrored, so that the pony looks into the screen; left out where it would cover the
    // page's buttons (a narrow screen).
    const Rect pony = GUIUtils::MakeRect(0, -110, 125, 110);
    if (!pony.Overlaps(RectPageInFocus())) GUI::DrawTextureWithTexCoords(pony, texAssistantPony.get(), Rect{1, 0, -1, 1});
    WebLinks::DrawMoreGamesButton(MoreGamesRect());
}

Rect GUIDifficultySelection::MoreGamesRect() const {
    // On a wide screen the story's next button fills the bottom-right corner (64 units), and
    // the story's last next leads here: the button keeps to its left, so that a child tapping
    // on through the story's end does not open the grown-ups' gate.
    const platform::Vector2 screen = platform::engine().screenSize();
    Rect moreGames = screen.x >= screen.y ? GUIUtils::MakeRect(-128 - 68, -52, 124, 48) : WebLinks::MoreGamesButtonRect();
    // On a narrow screen the dots reach the bottom-right corner: the button goes to the top.
    if (NumPages() > 1 && moreGames.Overlaps(RectDots())) moreGames = GUIUtils::MakeRect(-128, 4, 124, 48);
    return moreGames;
}

}  // namespace pairs
