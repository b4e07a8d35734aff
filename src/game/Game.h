#pragma once
// Base of a game scene's controller: the round cycle.
#include <algorithm>
#include <memory>
#include <string>

#include "framework/CheckedBehaviour.h"
#include "utils/Callbacks.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Rendering.h"
#include "audio/LocalizedVoiceover.h"
#include "platform/Sequence.h"

namespace pairs {

class TimerDisplay;

// Base of a game scene's controller, on the scene's camera object: owns the round cycle.
// It sets up the camera and the round timer, starts rounds (optionally after an
// instructions dialog), says whether taps may reach the game, ends a won round with a
// sound and a celebration, and two seconds later moves on: to the next scene of the story
// order, or to a new round in place. Every sound of the game plays on the audio source of
// the camera object. The overlay (buttons, instruction line, dialogs) draws from the state
// kept here.
class Game : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "Game";
    static void Describe(platform::TypeBuilder<Game>& t);

    // After a won round, move on by itself after 2 seconds (no next button).
    static bool AUTO_SWITCH_TO_NEXT_SCENE_ON_VICTORY;
    // Whether the GUI took this frame's press (a button of the game screen, or a dialog in
    // front), as the engine's GUI answers it; set in the game's update, cleared after every
    // frame's updates. Taps on the scene are ignored in such a frame.
    static bool wasClickOnGUI;

    bool showInstructionPopupAtStart = false;
    std::string instructions;
    std::string explanationGamePurpose;
    std::string explanationTip;

    // Offered to other components; OnNewRoundStarted raises it.
    Callbacks<> OnNewRoundStartedEvent;

    // False while the round is won or a dialog covers the game.
    virtual bool IsInteractable();
    bool IsRoundWon() const { return isRoundWon; }
    // Something still celebrating a won round (piles counted aloud) keeps the next one back
    // until the engine's time reaches `time`; the fade still comes just before the deal.
    void HoldNextRoundUntil(double time) { nextRoundHeldUntil = std::max(nextRoundHeldUntil, time); }
    // How long the voice speaking now (a picture's name) goes on.
    float VoiceLeft() const { return SecondsOfVoiceLeft(); }
    // A dialog (instructions, help) or the loading line stands in front of the table.
    bool IsCoveredByDialog() const { return isShowingInstructionsAtStart || isShowingGameExplanation || loadingLevelProgress; }
    // Called by the game pointer with the object whose collider was tapped.
    virtual void OnObjectTapped(platform::GameObject* obj) = 0;

    // The instruction line, spoken: at the first round of a run and on every press of help.
    platform::Ref<LocalizedVoiceover> voiceInstructions;
    static bool hasSpokenInstructions;

    // The controls in the top corners of the game screen, in GUI pixels, for the current
    // screen: the exit button, the timer below it and the help button. A wide screen stacks
    // all three on the left, so that the table may reach the right edge; an upright one puts
    // help at the top right, so that the room below the corners is tall.
    struct Corners {
        platform::Rect exit, timer, help;
    };
    static Corners CornerControls();

protected:
    void OnAwake() override;
    void Start() override;
    // The instructions dialog that holds the first round back.
    virtual void DrawInstructionsAtStart();
    virtual void StartNewRound() = 0;
    // Drawn last on every GUI pass of the game screen; games add their own pictures here.
    virtual void DrawCustomGameGUI() {}
    // Whether an assistant picture is drawn beside the speech bubble, and where the
    // bubble's tail should point.
    virtual bool IsAssistantShown() const { return false; }
    virtual bool IsAssistantOnTheRight() const { return false; }
    virtual bool AreVictoryConditionsMet() = 0;
    virtual void OnRoundWon();
    // How long a voice that is speaking now goes on: the victory tune waits for it.
    virtual float SecondsOfVoiceLeft() const { return 0; }
    void Update() override;
    void LateUpdate() override;
    void OnGUI() override;
    void OnGUIBehindModal() override;
    // A resized or turned screen: the overlay is laid out again.
    void OnScreenSizeChanged() override;

    void CheckVictory();
    // Waits `seconds`, then one more second at a time for as long as the game is not
    // interactable: holds something back for that much playing time.
    platform::Sequence WaitForSecondsAndPauseIfNonInteractable(float seconds);
    void OnNewRoundStarted();
    void SayInstructions();
    // The dialogs' buttons start these: the dialog closes (and the first round starts)
    // a moment later, so the release that closed it does not reach the table.
    platform::Sequence CloseInstructionsDialogAfterDelay();
    platform::Sequence CloseGameExplanationAfterDelay();
    void PlaySound(const std::shared_ptr<platform::AudioClip>& clip);

    bool isRoundWon = false;
    double nextRoundHeldUntil = 0;
    bool isShowingInstructionsAtStart = false;
    bool isShowingGameExplanation = false;
    std::shared_ptr<platform::AsyncOperation> loadingLevelProgress;
    platform::Ref<TimerDisplay> timerDisplay;
    platform::Ref<platform::Camera> gameCamera;
    platform::Ref<platform::AudioSource> audioSource;

public:
    const std::string& gameExplanationForTests() const { return gameExplanation; }
    platform::Rect rectExitForTests() const { return rectExit; }
    platform::Rect rectBtnQForTests() const { return rectBtnQ; }
    platform::Rect rectBtnNextForTests() const { return rectBtnNext; }
    // The speech bubble as drawn now: between the corners where an assistant stands
    // beside it, across the bottom of the screen otherwise.
    platform::Rect InstructionBubble() const;

protected:
    // The overlay's layout, in GUI pixels, and the help dialog's text.
    platform::Rect rectBtnNext, rectInstructions, rectInstructionsBg, rectInstructionsWide, rectExit, rectBtnQ;

    // The exit button: leave for the difficulty screen, and sometimes show an advertisement.
    void OnClosePressed();
    void LayOutOverlay();

private:
    std::string gameExplanation;

    void BuildExplanationText();
    void DrawInstructions();
    void DrawGameExplanation();
    void DrawNextButton();

    void LoadNextScene();
    void EndCelebrations();
    platform::Sequence LoadNextSceneAfterDelay();
    platform::Sequence PlayVictoryAfter(float seconds);
    void LoadPrevScene();
};

}  // namespace pairs
