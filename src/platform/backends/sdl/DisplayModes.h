#pragma once
// The screen's display modes as a list a player chooses a window size from.
#include <vector>
#include "platform/Backend.h"

namespace platform::sdl {

// Display modes as a player would choose among them: one entry per size, smallest first,
// empty sizes left out.
std::vector<Resolution> UniqueSortedResolutions(std::vector<Resolution> modes);

}  // namespace platform::sdl
