#pragma once
// The game's class-wide switches that a run's flags set: the deal asked for, the window-size
// screen skipped when the size was given, and the voices on.
#include "app/GameRun.h"

namespace pairs::app {

// After the engine is made (it resets the switches to their starting values) and before the
// first scene loads.
void SetGameSwitches(const Options& o, bool windowChosen);

}  // namespace pairs::app
