// The game screen's overlay: the instruction line, the exit and help buttons, the dialogs,
// the next button and the loading line, drawn on every GUI pass of the game.
#include "framework/Assets.h"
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

void Game::LayOutOverlay() {
    const float s = GUIScale::Scale();
    const auto screen = platform::engine().backend().ScreenSize();
    rectBtnNext = GUIUtils::MakeRect(-52, -52, 48, 48);
    rectInstructions = {72 * s, screen.y - 50 * s, screen.x - 144 * s, 45 * s};
    rectInstructionsBg = {56 * s, screen.y - 60 * s, screen.x - 114 * s, 56 * s};
    rectExit = GUIUtils::MakeRect(4, 4, 48, 48);
    rectBtnQ = GUIUtils::MakeRect(-52, 54, 48, 48);
}

void Game::OnScreenSizeChanged() { LayOutOverlay(); }

void Game::BuildExplanationText() {
    gameExplanation.clear();
    if (!explanationGamePurpose.empty()) gameExplanation += LanguageUtils::Get(explanationGamePurpose) + "\n\n";
    if (!explanationTip.empty()) gameExplanation += LanguageUtils::Get(explanationTip);
}

void Game::OnGUI() {
    Assets* assets = Assets::Instance();
    if (assets) platform::GUI::SetSkin(assets->guiSkin());
    // Frozen first; only a pass that reaches the game's own controls lets time count.
    if (timerDisplay) timerDisplay->FreezeTimer();
    if (platform::GUI::IsModalOpen()) return;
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

void Game::DrawInstructions() {
    if (instructions.empty()) return;
    if (Assets* assets = Assets::Instance(); assets && assets->texSpeechBg) {
        // The tail is drawn at the left; mirrored, it points to an assistant on the right.
        if (IsAssistantOnTheRight())
            platform::GUI::DrawTextureWithTexCoords(rectInstructionsBg, assets->texSpeechBg.get(), platform::Rect{1, 0, -1, 1});
        else
            platform::GUI::DrawTexture(rectInstructionsBg, assets->texSpeechBg.get());
    }
    GUIUtils::DrawFitted(rectInstructions, LanguageUtils::Get(instructions), CustomStyle::LABEL);
}

void Game::DrawNextButton() {
    if (GUIUtils::DrawButton(rectBtnNext, nullptr, CustomStyle::BTN_NEXT)) {
        LoadNextScene();
    }
}

void Game::OnClosePressed() {
    // The load starts before the advertisement is asked for, so the ad covers the loading.
    loadingLevelProgress = platform::engine().LoadSceneAsync("DifficultySelection");
    if (auto* ads = AdsManager::Instance.Get()) ads->ShowInterstitialSometimes();
}

}  // namespace pairs
