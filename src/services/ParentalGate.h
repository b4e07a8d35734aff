#pragma once
// The grown-ups' door in front of every link that leaves the game, and of the few grown-ups'
// actions inside it (emptying the sticker book): why the link is about to open (or what is
// about to happen) and a small addition task, answered by typing the sum on a keypad and confirming it.
// Only the right sum opens the address (or does the action). Anything else (a wrong sum, a third digit, a
// confirm with the sum unfinished) plays the error sound and closes the gate; after a few
// such gates in a row the links stay locked for a while, longer each time, and the gate shows
// a lock instead of the task. The close button opens nothing. At most one gate is up at a
// time; the static entry point creates it on demand.
//
// Why a keypad and not a choice of answers: a child pressing at random picks one of a few
// answers often enough to get through; typing two given digits and then confirming, on the
// first three presses of a gate, happens about once in 1300 gates, and the locks keep a
// child's gates few.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "gui/ModalDialog.h"
#include "platform/Audio.h"
#include "platform/Math.h"
#include "platform/Rendering.h"

namespace pairs {

class ParentalGate : public ModalDialog<ParentalGate> {
public:
    static constexpr std::string_view kTypeName = "ParentalGate";
    static void Describe(platform::TypeBuilder<ParentalGate>& t);

    static constexpr int MIN_NUMBER_IN_MATH_TASK = 11;
    static constexpr int MAX_NUMBER_IN_MATH_TASK = 24;  // exclusive: addends run from 11 to 23
    // The keypad: the digits 1 to 9 and 0 in two rows of five.
    static constexpr int NUM_KEYS = 10;
    static constexpr int KEYS_IN_ROW = 5;
    static constexpr std::array<int, NUM_KEYS> KEY_DIGITS = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    // Every sum has two digits (22 to 46).
    static constexpr int ANSWER_DIGITS = 2;
    // Failed gates in a row before the links lock, and how long the first lock lasts; each
    // later failure doubles it, up to the longest.
    static constexpr int FAILS_BEFORE_LOCK = 2;
    static constexpr float FIRST_LOCK_SECONDS = 60;
    static constexpr float MAX_LOCK_SECONDS = 16 * 60;

    // When false, links open (and actions are done) at once without a gate. Nothing in the
    // game changes it.
    static bool IS_ENABLED;

    // The only way the game opens an address outside itself. Shows the gate (or reuses the
    // one that is up) with the explanation and a new task.
    static void OpenURLWithExplanation(std::string url, std::string explanation);
    // The same gate in front of a grown-ups' action: the right sum calls onSolved (once, after
    // the gate has closed); a wrong sum or the close button leaves things as they were. A new
    // request while a gate is up replaces that gate's link or action.
    static void OpenWithExplanation(std::string explanation, std::function<void()> onSolved);
    // IsShown() and Instance() (the dialog's skeleton): up from the gate's creation until the
    // end of the frame in which it was solved or closed.
    // Failed gates since the last solved one, in this run.
    static int FailedInRow() { return failedInRow; }
    // Seconds of game time until the links open a task again (0: they do now).
    static float LockedFor();

    void ShowNumbersTaskForURLWithExplanation(std::string url, std::string explanation);
    // A new task: two addends from 11 to 23; nothing typed yet.
    void GenerateMathTask();

    // What the gate shows, for the screens' tests and the showcase.
    const std::string& Url() const { return url; }
    const std::string& Explanation() const { return explanation; }
    int Number1() const { return number1; }
    int Number2() const { return number2; }
    int CorrectReply() const { return correctReply; }
    const std::string& MathTask() const { return mathTask; }
    // The task with what has been typed so far in place of its question mark.
    std::string TaskAsTyped() const;
    const std::string& Typed() const { return typed; }
    const std::array<platform::Rect, NUM_KEYS>& RectKeys() const { return rectKeys; }
    // The key that types `digit`.
    const platform::Rect& RectKey(int digit) const;
    const platform::Rect& RectOk() const { return rectOk; }
    const platform::Rect& RectClose() const { return rectClose; }
    const platform::Rect& RectText() const { return rectText; }
    const platform::Rect& RectLock() const { return rectLock; }
    // Showing the lock, not the task.
    bool ShowsLock() const { return showsLock; }

protected:
    void OnGUI() override;
    void LayOut() override;

private:
    // The gate that is up, or a new one; null (with one error line) when the asset set has none.
    static ParentalGate* Raise(const std::string& forWhat);
    void OnDigit(int digit);
    void OnConfirm();
    // A wrong or unfinished answer: the error sound, one more failure, the gate closes.
    void Fail();

    platform::Ref<platform::AudioSource> audioSource;
    std::shared_ptr<platform::Texture> texLock;

    std::string url;
    std::function<void()> onSolved;  // in place of opening url
    std::string explanation;
    int number1 = 0;
    int number2 = 0;
    int correctReply = 0;
    std::string mathTask;
    std::string typed;
    float relBtnSpacing = 0.1f;
    std::array<platform::Rect, NUM_KEYS> rectKeys{};
    platform::Rect rectOk, rectClose, rectText, rectLock;
    bool showsLock = false;
    static int failedInRow;
    // Game time until which the links show the lock; a gate opened again keeps it.
    static double lockedUntil;
};

}  // namespace pairs
