#pragma once
// Illustrated conversations (cutscenes).
#include <memory>

#include "framework/CheckedBehaviour.h"
#include "gui/ConversationLine.h"
#include "platform/Array.h"
#include "platform/Audio.h"
#include "platform/Math.h"

namespace platform {
struct AsyncOperation;
}

namespace pairs {

// An illustrated conversation: one line at a time, each with an optional picture on top, an
// optional speaker portrait at the bottom left or right, its text in a bubble and an optional
// spoken version. The player steps with the next and previous buttons (and the back key), may
// leave through the exit button and, where allowed, skip the rest. The two layout classes fix
// the geometry; a concrete cutscene says where its three ways out lead.
class Cutscene : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "Cutscene";
    static void Describe(platform::TypeBuilder<Cutscene>& t);

    // The next button of the last line says OK instead of "next".
    static bool SHOW_OK_IN_LAST_FRAME;
    // Shows the skip button (never on the last line, never for a single line).
    static bool IS_SKIP_ALLOWED;
    static bool IS_EXIT_ALLOWED;
    // Once a line's voice has ended and nobody has touched the screen for this long, the next
    // arrow pulses, shrinking a little and back once a kPulseSeconds, until a touch.
    static constexpr float kIdleBeforePulse = 3;
    static constexpr float kPulseSeconds = 1.2f;
    static constexpr float kPulseDepth = 0.12f;

    platform::Array<ConversationLine> conversation;

    int CurLine() const { return nCurLine; }
    // The layout's areas, for tests and derived screens.
    platform::Rect RectIllustration() const { return rectIllustration; }
    platform::Rect RectExit() const { return rectExit; }
    platform::Rect RectNext() const { return rectNext; }
    platform::Rect RectPrev() const { return rectPrev; }
    // The buttons that go on and back: next and previous, sides swapped in a right-to-left
    // language.
    platform::Rect RectForward() const;
    platform::Rect RectBackward() const;
    platform::Rect RectSkip() const { return rectSkip; }
    platform::Rect RectPortraitLeft() const { return rectPortraitLeft; }
    platform::Rect RectPortraitRight() const { return rectPortraitRight; }
    platform::Rect RectSpeechLeft() const { return rectSpeechLeft; }
    platform::Rect RectSpeechRight() const { return rectSpeechRight; }
    platform::Rect RectSpeech() const { return rectSpeech; }
    platform::Rect RectSpeechBg() const { return rectSpeechBg; }
    platform::Rect RectShadeDown() const { return rectShadeDown; }
    // Where the next button was drawn on the last GUI pass: inside RectForward, smaller while
    // it pulses.
    platform::Rect NextButtonDrawn() const { return nextDrawn; }

    // Goes on where another cutscene with the same lines stands (a screen turned from wide to
    // tall hands the story to the other layout): same line, same way out under way, this
    // layout's rectangles for the screen as it is now. The voice of the line goes on; it is
    // cut when this cutscene moves to another line or ends.
    void ContinueFrom(Cutscene& before);

protected:
    void Start() override;
    void Update() override;
    void OnGUI() override;
    void OnGUIBehindModal() override;
    void OnScreenSizeChanged() override { LayOut(); }

    virtual void SetupLayout() = 0;
    virtual void SwitchToNextScene() = 0;
    virtual void SwitchToPrevScene() = 0;
    virtual void ExitCutscene() = 0;

    // Plays the current line's voiceover, cutting off the one before; a line without one
    // lets the earlier voice finish.
    void OnFrameStarted();
    // A line has come on screen (the current one), at the start or by a step.
    virtual void OnLineReached() {}
    // The next button's rectangle for this moment: RectForward, or smaller while it pulses.
    platform::Rect NextButtonNow() const;
    // Cuts the voice of the line before, also one still heard from the cutscene this one
    // continues.
    void StopVoice();
    void LayOut();
    void DrawBg();
    void DrawConversation();
    void SwithToNextFrame();
    void SwitchToPrevFrame();
    void OnCutsceneEnded();
    const ConversationLine* CurrentLine() const;

    int nCurLine = 0;
    platform::Rect rectIllustration, rectExit, rectNext, rectPrev, rectSkip, rectPortraitLeft, rectPortraitRight,
        rectSpeechLeft, rectSpeechRight, rectSpeech, rectSpeechBg, rectShadeDown, rectSceneFrame;
    std::shared_ptr<platform::AsyncOperation> loadingLevelProgress;
    platform::Ref<platform::AudioSource> audioSource;
    platform::Ref<platform::AudioSource> voiceBefore;  // the source of the cutscene this one continues
    bool continued = false;  // taken over before its start: the start keeps the line
    double quietSince = 0;   // game time from which the child has been left waiting: the line's
                             // voice ended, or the last touch
    platform::Rect nextDrawn;
};

// Landscape: the buttons in the bottom corners, the text in a band along the bottom.
class CutsceneHorizontal : public Cutscene {
public:
    static constexpr std::string_view kTypeName = "CutsceneHorizontal";
    static void Describe(platform::TypeBuilder<CutsceneHorizontal>& t);

protected:
    void SetupLayout() override;
};

// Portrait: a taller text area under the picture, the buttons above it.
class CutsceneVertical : public Cutscene {
public:
    static constexpr std::string_view kTypeName = "CutsceneVertical";
    static void Describe(platform::TypeBuilder<CutsceneVertical>& t);

protected:
    // Leaves rectSpeechBg empty: narration then takes its bubble from the text area.
    void SetupLayout() override;
};

}  // namespace pairs
