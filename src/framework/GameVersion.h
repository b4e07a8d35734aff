#pragma once

namespace pairs {

// Build flags, fixed for the build.
struct GameVersion {
    // When false, the start screen shows a diagnostics line and a test button.
    static constexpr bool RELEASE = true;
    // The W key wins the current round.
    static constexpr bool WITH_CHEATS = true;
    // Screenshot builds keep the screenshot maker alive and list device resolutions.
    static constexpr bool FOR_SCREENSHOTS = false;
};

}  // namespace pairs
