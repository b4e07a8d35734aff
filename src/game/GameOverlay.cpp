// The game screen's overlay: the instruction line, the exit and help buttons, the dialogs,
// the next button and the loading line, drawn on every GUI pass of the game.
#include <array>
#include <cmath>

#include "framework/Assets.h"
#include "framework/SceneNames.h"
#include "game/Game.h"
#include "game/TimerDisplay.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "localization/LanguageUtils.h"
#include "platform/Gui.h"
#include "services/AdsManager.h"

namespace pairs {

using platform::Rect;

namespace {
// The speech bubble's picture is 512 x 256.
constexpr float kSpeechBubbleRows = 256;
}  // namespace

Game::Corners Game::CornerControls() {
    const auto screen = platform::engine().screenSize();
    const bool upright = screen.y > screen.x;
    return {GUIUtils::MakeRect(4, 4, 48, 48), GUIUtils::MakeRect(4, 60, 44, 30),
            upright ? GUIUtils::MakeRect(-52, 4, 48, 48) : GUIUtils::MakeRect(4, 96, 48, 48)};
}

void Game::LayOutOverlay() {
    const float s = GUIScale::Scale();
    const auto screen = platform::engine().screenSize();
    rectBtnNext = GUIUtils::MakeRect(-52, -52, 48, 48);
    rectInstructionsBg = {56 * s, screen.y - 60 * s, screen.x - 114 * s, 56 * s};
    rectInstructionsWide = {4 * s, screen.y - 60 * s, screen.x - 8 * s, 56 * s};
    const Corners corners = CornerControls();
    rectExit = corners.exit;
    rectBtnQ = corners.help;
}

void Game::OnScreenSizeChanged() { LayOutOverlay(); }

void Game::BuildExplanationText() {
    gameExplanation.clear();
    if (!explanationGamePurpose.empty()) gameExplanation += LanguageUtils::Get(explanationGamePurpose) + "\n\n";
    if (!explanationTip.empty()) gameExplanation += LanguageUtils::Get(explanationTip);
}

// Under a dialog the time stands still and the game's controls are left out.
void Game::OnGUIBehindModal() {
    if (Assets* assets = Assets::Instance()) platform::GUI::SetSkin(assets->guiSkin());
    if (timerDisplay) timerDisplay->FreezeTimer();
}

void Game::OnGUI() {
    Assets* assets = Assets::Instance();
    if (assets) platform::GUI::SetSkin(assets->guiSkin());
    // Frozen first; only a pass that reaches the game's own controls lets time count.
    if (timerDisplay) timerDisplay->FreezeTimer();
    // A load that could not start (its scene is missing) was logged; the game goes on.
    if (loadingLevelProgress && loadingLevelProgress->failed) loadingLevelProgress.reset();
    if (loadingLevelProgress) {
        Popup::DrawLoadingLevelProgress(loadingLevelProgress);
        return;
    }
    if (isShowingInstructionsAtStart) {
        DrawInstructionsAtStart();
        return;
    }
    if (isShowingGameExplanation) {
        DrawGameExplanation();
        return;
    }
    if (timerDisplay) timerDisplay->UnfreezeTimer();

    // The game's own pictures (the assistant) go first, so the instruction line stays
    // readable where the assistant reaches into it.
    DrawCustomGameGUI();
    if (!isRoundWon) DrawInstructions();
    else if (!AUTO_SWITCH_TO_NEXT_SCENE_ON_VICTORY) DrawNextButton();

    if (GUIUtils::DrawButton(rectExit, "", CustomStyle::BTN_CLOSE)) {
        if (assets) PlaySound(assets->audioButtonPress);
        OnClosePressed();
    }
    if (!gameExplanation.empty() && GUIUtils::DrawButton(rectBtnQ, "", CustomStyle::BTN_Q)) {
        if (assets) PlaySound(assets->audioButtonPress);
        isShowingGameExplanation = true;  // the dialog is drawn from the next pass on
        SayInstructions();
    }
}

void Game::DrawInstructionsAtStart() {
    Popup::Draw(LanguageUtils::Get(instructions), audioSource.Get(),
                [this] { StartSequence(CloseInstructionsDialogAfterDelay()); });
}

void Game::DrawGameExplanation() {
    if (gameExplanation.empty()) return;
    Popup::Draw(gameExplanation, audioSource.Get(), [this] { StartSequence(CloseGameExplanationAfterDelay()); });
}

namespace {
// The bubble in three pieces, so that a long bubble keeps the round ends and the tail of the
// picture instead of stretching them: the end with the tail (the picture's first 112 of 512
// columns), the middle, and the other end (its last 48). The tail is drawn at the left;
// mirrored, it points to an assistant on the right.
void DrawSpeechBubble(const Rect& r, const platform::Texture* tex, bool mirrored) {
    constexpr float kColumns = 512, kTailEnd = 112, kOtherEnd = 48;
    const float k = r.height / kSpeechBubbleRows;
    float tail = kTailEnd * k, other = kOtherEnd * k;
    if (tail + other > r.width) {
        // Too short a bubble for whole ends: the picture as it is, stretched.
        platform::GUI::DrawTextureWithTexCoords(r, tex, mirrored ? Rect{1, 0, -1, 1} : Rect{0, 0, 1, 1});
        return;
    }
    const float u1 = kTailEnd / kColumns, u2 = 1 - kOtherEnd / kColumns;
    const float mid = r.width - tail - other;
    // From left to right on the screen: where each piece sits and the columns it shows.
    struct Piece {
        float x, width, u0, u1;
    };
    const std::array<Piece, 3> pieces =
        mirrored ? std::array<Piece, 3>{{{r.x, other, 1, u2}, {r.x + other, mid, u2, u1}, {r.x + other + mid, tail, u1, 0}}}
                 : std::array<Piece, 3>{{{r.x, tail, 0, u1}, {r.x + tail, mid, u1, u2}, {r.x + tail + mid, other, u2, 1}}};
    // The pieces meet on whole pixels, or the screen shows through a seam between them.
    for (const Piece& p : pieces) {
        const float x0 = std::round(p.x), x1 = std::round(p.x + p.width);
        platform::GUI::DrawTextureWithTexCoords(Rect{x0, r.y, x1 - x0, r.height}, tex, Rect{p.u0, 0, p.u1 - p.u0, 1});
    }
}
}  // namespace

Rect Game::InstructionBubble() const { return IsAssistantShown() ? rectInstructionsBg : rectInstructionsWide; }

void Game::DrawInstructions() {
    if (instructions.empty()) return;
    const Rect bubble = InstructionBubble();
    if (Assets* assets = Assets::Instance(); assets && assets->texSpeechBg) {
        DrawSpeechBubble(bubble, assets->texSpeechBg.get(), IsAssistantOnTheRight());
    }
    // The text stays on the bubble's body, which takes rows 10 to 198 of the picture's 256
    // (the tail takes the rest).
    const float s = GUIScale::Scale(), k = bubble.height / kSpeechBubbleRows;
    rectInstructions = {bubble.x + 16 * s, bubble.y + 18 * k, bubble.width - 30 * s, 172 * k};
    GUIUtils::DrawFitted(rectInstructions, LanguageUtils::Get(instructions), CustomStyle::LABEL);
}

void Game::DrawNextButton() {
    if (GUIUtils::DrawButton(rectBtnNext, nullptr, CustomStyle::BTN_NEXT)) {
        LoadNextScene();
    }
}

void Game::OnClosePressed() {
    // The load starts before the advertisement is asked for, so the ad covers the loading.
    loadingLevelProgress = platform::engine().LoadSceneAsync(SceneNames::DIFFICULTY_SELECTION);
    if (auto* ads = AdsManager::Instance.Get()) ads->ShowInterstitialSometimes();
}

}  // namespace pairs
