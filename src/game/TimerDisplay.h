#pragma once
// The round timer in the top-left corner.
#include <memory>
#include <string>

#include "framework/CheckedBehaviour.h"
#include "platform/Math.h"
#include "platform/Resources.h"

namespace pairs {

// Shows how long the current round has been played, in a small box at the top-left.
// Time is counted on the game clock during the component's own GUI passes, and time spent
// while frozen (a dialog covering the game) is left out.
class TimerDisplay : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "TimerDisplay";
    static void Describe(platform::TypeBuilder<TimerDisplay>& t);

    std::shared_ptr<platform::Texture> texTimeDisplayBg;

    void ShowTimer() { isShown = true; }
    void HideTimer() { isShown = false; }
    void StartTimer();
    void StartTimerIfNotRunning();
    void ResetTimer();
    void StopTimer() { isRunning = false; }
    void FreezeTimer();
    void UnfreezeTimer();
    static std::string PrintTime(float seconds);

    float durationForTests() const { return durationRunning; }
    bool isShownForTests() const { return isShown; }
    bool isRunningForTests() const { return isRunning; }
    platform::Rect rectForTests() const { return rectTimeDisplay; }

protected:
    void OnAwake() override;
    void OnGUI() override;
    void OnScreenSizeChanged() override;

private:
    void UpdateTimeCounter();

    platform::Rect rectTimeDisplay;
    float durationRunning = 0;
    float lastTimeDisplayRepaintTimestamp = -1;
    bool isShown = false;
    bool isRunning = false;
    bool isTemporarilyPaused = false;
    float durationFrozen = 0;
    float freezeStartedTimestamp = 0;
};

}  // namespace pairs
