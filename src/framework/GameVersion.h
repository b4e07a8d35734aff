#pragma once

// Set by the build (the RELEASE, WITH_CHEATS and FOR_SCREENSHOTS options); a file compiled
// outside it gets the shipped game's flags.
#ifndef PAIRS_RELEASE
#define PAIRS_RELEASE 1
#endif
#ifndef PAIRS_WITH_CHEATS
#define PAIRS_WITH_CHEATS 0
#endif
#ifndef PAIRS_FOR_SCREENSHOTS
#define PAIRS_FOR_SCREENSHOTS 0
#endif

namespace pairs {

// Build flags, fixed for the build.
struct GameVersion {
    // When false, the start screen shows a diagnostics line and a test button.
    static constexpr bool RELEASE = PAIRS_RELEASE;
    // The W key wins the current round.
    static constexpr bool WITH_CHEATS = PAIRS_WITH_CHEATS;
    // Screenshot builds keep the screenshot maker alive and list device resolutions.
    static constexpr bool FOR_SCREENSHOTS = PAIRS_FOR_SCREENSHOTS;
};

}  // namespace pairs
