// The round timer: counting game time while not frozen and drawing it.
#include "game/TimerDisplay.h"

#include "framework/Assets.h"
#include "game/Game.h"
#include "gui/GUIUtils.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/TypeFields.h"

namespace pairs {

void TimerDisplay::Describe(platform::TypeBuilder<TimerDisplay>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("texTimeDisplayBg", &TimerDisplay::texTimeDisplayBg);
}
PLATFORM_REGISTER_COMPONENT(TimerDisplay);

namespace {
float Now() { return float(platform::engine().time()); }
}  // namespace

void TimerDisplay::StartTimer() {
    isRunning = true;
    isTemporarilyPaused = false;
    durationRunning = 0;
    // A negative timestamp means no pass has been counted yet, so the first update only notes the
    // time and adds nothing.
    lastTimeDisplayRepaintTimestamp = -1;
}

// Unlike StartTimer, this keeps the time counted so far.
void TimerDisplay::StartTimerIfNotRunning() {
    isRunning = true;
    isTemporarilyPaused = false;
}

void TimerDisplay::ResetTimer() {
    durationRunning = 0;
    lastTimeDisplayRepaintTimestamp = -1;
}

void TimerDisplay::FreezeTimer() {
    // Only the first call of a frozen stretch notes its start, so a dialog drawn over many passes
    // is measured whole.
    if (!isTemporarilyPaused) freezeStartedTimestamp = Now();
    isTemporarilyPaused = true;
}

void TimerDisplay::UnfreezeTimer() {
    if (isTemporarilyPaused) durationFrozen = Now() - freezeStartedTimestamp;
    isTemporarilyPaused = false;
}

void TimerDisplay::UpdateTimeCounter() {
    float now = Now();
    float step = 0;
    if (lastTimeDisplayRepaintTimestamp >= 0) {
        // With the last count at 10.0, a freeze from 10.0 to 14.0 and now at 14.1, the step is
        // 0.1. The frozen time is then cleared so that it is subtracted once.
        step = now - lastTimeDisplayRepaintTimestamp - durationFrozen;
        durationFrozen = 0;
    }
    lastTimeDisplayRepaintTimestamp = now;
    durationRunning += step;
}

std::string TimerDisplay::PrintTime(float seconds) {
    // Fractions are cut off: 75.9 gives "01:15". From 600 seconds the minutes have two digits and
    // need no zero, and there are no hours: 3600 gives "60:00".
    int n = int(seconds);
    int minutes = n / 60, rest = n % 60;
    return std::string(n < 600 ? "0" : "") + std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

void TimerDisplay::OnAwake() {
    // Below the exit button at the top-left.
    rectTimeDisplay = Game::CornerControls().timer;
}

void TimerDisplay::OnScreenSizeChanged() { rectTimeDisplay = Game::CornerControls().timer; }

void TimerDisplay::OnGUI() {
    if (Assets* a = Assets::Instance()) platform::GUI::SetSkin(a->guiSkin());
    // Behind the game screen's own GUI (depth 0), so its dialogs cover the box.
    platform::GUI::SetDepth(1);
    // Counting comes before the isShown test, so a hidden timer still runs.
    if (isRunning && !isTemporarilyPaused) UpdateTimeCounter();
    if (!isShown) return;
    platform::GUI::DrawTexture(rectTimeDisplay, texTimeDisplayBg.get());
    // The digits keep inside the box's painted rim, which is thick at the rounded ends.
    platform::Rect digits = rectTimeDisplay;
    digits.x += digits.width * 0.1f;
    digits.width *= 0.8f;
    GUIUtils::DrawLabelCenteredOnOneLine(digits, PrintTime(durationRunning));
}

}  // namespace pairs
