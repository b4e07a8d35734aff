#pragma once
// The GUI scale factor.
#include <cstdint>

namespace pairs {

// The one factor that maps the 480 x 320 reference screen, turned to the screen's
// orientation, onto the real screen: the largest magnification at which it still fits.
class GUIScale {
public:
    // Computed on first use after start or after Reset, then cached.
    static float Scale();
    // Forgets the cached factor; the next read takes the current screen size.
    static void Reset();

private:
    static float cachedScale;  // negative: nothing cached
    static uint64_t cachedScreenSerial;  // the screen size it was computed for
};

}  // namespace pairs
