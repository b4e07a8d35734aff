// The screen's display modes as a list a player chooses a window size from.
#include "platform/backends/sdl/DisplayModes.h"

#include <algorithm>

namespace platform::sdl {

std::vector<Resolution> UniqueSortedResolutions(std::vector<Resolution> modes) {
    std::erase_if(modes, [](const Resolution& r) { return r.width <= 0 || r.height <= 0; });
    std::sort(modes.begin(), modes.end(), [](const Resolution& a, const Resolution& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
    modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
    return modes;
}

}  // namespace platform::sdl
