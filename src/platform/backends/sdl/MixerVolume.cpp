// Volumes as the game gives them (0..1) in the mixer's own scale, with the effects' headroom.
#include "platform/backends/sdl/MixerVolume.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

int MixerVolume(float volume) {
    if (!(volume > 0)) return 0;  // NaN too
    return int(std::lround(std::min(volume, 1.0f) * 128.0f));  // MIX_MAX_VOLUME
}

int EffectsMixerVolume(float volume) {
    if (!(volume > 0)) return 0;
    return MixerVolume(std::min(volume, 1.0f) * kEffectsHeadroom);
}

}  // namespace platform::sdl
