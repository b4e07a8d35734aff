#pragma once
// The grown-ups' door in front of every link that leaves the game: why the link is about to
// open, a small addition task and five numbered answers. Only the right answer opens the
// address; a wrong one plays the error sound and poses a new task; the close button opens
// nothing. At most one gate is up at a time; the static entry point creates it on demand.
#include <array>
#include <string>

#include "framework/CheckedBehaviour.h"
#include "platform/Audio.h"
#include "platform/Gui.h"
#include "platform/Math.h"

namespace pairs {

class ParentalGate : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "ParentalGate";
    static void Describe(platform::TypeBuilder<ParentalGate>& t);

    static constexpr int NUM_REPLIES = 5;
    static constexpr int MAX_BUTTONS_IN_ROW = 5;
    static constexpr int MIN_NUMBER_IN_MATH_TASK = 11;
    static constexpr int MAX_NUMBER_IN_MATH_TASK = 24;  // exclusive: addends run from 11 to 23
    static constexpr int GUI_DEPTH = -100;              // in front of the screens (depth 0)
    // Against a child's random taps: an answer counts only when held this long, presses in
    // the first moments of a new task are ignored, and every wrong answer locks the
    // answers for longer than the one before.
    static constexpr float HOLD_SECONDS = 1.0f;
    static constexpr float IGNORE_SECONDS_AFTER_NEW_TASK = 0.5f;
    static constexpr float FIRST_LOCK_SECONDS = 3.0f;
    static constexpr float MAX_LOCK_SECONDS = 24.0f;
    // A press on the gate that is neither an answer nor the close button is a child's, not a
    // reader's: the answers lock for a moment. So is a press on locked answers or in the
    // first moments of a task: the lock starts again from it.
    static constexpr float STRAY_PRESS_LOCK_SECONDS = 2.0f;

    // When false, links open at once without a gate. Nothing in the game changes it.
    static bool IS_ENABLED;

    // The only way the game opens an address outside itself. Shows the gate (or reuses the
    // one that is up) with the explanation and a new task.
    static void OpenURLWithExplanation(std::string url, std::string explanation);
    // True from the gate's creation until its component is disabled at the end of the frame
    // in which it was solved or closed. Screens leave out their controls meanwhile.
    static bool IsShown();
    // The gate that is up, or null.
    static ParentalGate* Instance() { return instance.Get(); }

    void ShowNumbersTaskForURLWithExplanation(std::string url, std::string explanation);
    // A new task: two addends from 11 to 23 and five distinct answers from 22 to 47, one of
    // them the sum, in a random slot.
    void GenerateMathTask();

    // What the gate shows, for the screens' tests and the showcase.
    const std::string& Url() const { return url; }
    const std::string& Explanation() const { return explanation; }
    int Number1() const { return number1; }
    int Number2() const { return number2; }
    int CorrectReply() const { return correctReply; }
    const std::string& MathTask() const { return mathTask; }
    const std::array<int, NUM_REPLIES>& Replies() const { return replies; }
    const std::array<platform::Rect, NUM_REPLIES>& RectReplies() const { return rectReplies; }
    const platform::Rect& RectClose() const { return rectClose; }
    // The answer being held (-1: none) and how far its hold has come, from 0 to 1.
    int HeldSlot() const { return heldSlot; }
    float HoldProgress() const;
    // Seconds of game time until the answers take presses again (0: they do now).
    float LockedFor() const;

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnGUI() override;
    void OnScreenSizeChanged() override { LayOut(); }

private:
    static platform::Ref<ParentalGate> instance;

    void LayOut();
    // Removes the gate at the end of this frame; presses after this one do nothing.
    void Close();
    void OnReplyPressed(int slot);
    // Answer presses: a hold starts on a press, ends on the release, and answers when full.
    void FollowHold(const platform::GUIEvent& ev);

    platform::Ref<platform::AudioSource> audioSource;

    std::string url;
    std::string explanation;
    std::array<platform::Rect, NUM_REPLIES> rectReplies{};
    int number1 = 0;
    int number2 = 0;
    int correctReply = 0;
    std::string mathTask;
    std::array<int, NUM_REPLIES> replies{};
    float relBtnSpacing = 0.1f;
    platform::Rect rectClose;
    bool isClosing = false;
    int heldSlot = -1;
    double heldSince = 0;
    double taskPosedAt = 0;
    // Wrong answers in this run: a gate closed and opened again starts where it stopped.
    static int wrongAnswers;
    // Game time until which the answers take no press; a gate opened again keeps it.
    static double lockedUntil;
};

}  // namespace pairs
