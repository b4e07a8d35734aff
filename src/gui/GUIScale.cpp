// The GUI scale: the reference screen fitted onto the real one.
#include "gui/GUIScale.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/PerRun.h"

namespace pairs {

// A new engine (a test's restart) has a screen of its own.
float GUIScale::cachedScale = platform::PerRunStart(cachedScale, -1.f);
uint64_t GUIScale::cachedScreenSerial = platform::PerRunStart(cachedScreenSerial, uint64_t(0));

float GUIScale::Scale() {
    auto& e = platform::engine();
    // A resized window or a turned screen needs a factor of its own.
    if (cachedScreenSerial != e.screenSizeSerial()) {
        cachedScale = -1;
        cachedScreenSerial = e.screenSizeSerial();
    }
    if (cachedScale >= 0) return cachedScale;
    platform::Vector2 size = e.screenSize();
    float w = float(int(size.x)), h = float(int(size.y));
    float shorter = std::min(w, h), longer = std::max(w, h);
    // Wider than 3:2 the height limits the fit, otherwise the width does.
    cachedScale = longer / shorter > 1.5f ? shorter / 320.f : longer / 480.f;
    return cachedScale;
}

void GUIScale::Reset() { cachedScale = -1; }

}  // namespace pairs
