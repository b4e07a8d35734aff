// Holding scene switches in the browser until the card pictures' pack is in.
#include "app/LatePacks.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/Log.h"

namespace {
platform::Engine* waiting = nullptr;
}

// Called by the page when the pack is written (arrived = 1) or was given up on (0).
extern "C" EMSCRIPTEN_KEEPALIVE void pairs_pictures_arrived(int arrived) {
    if (!waiting) return;
    waiting->HoldSceneSwitches(false);
    waiting = nullptr;
    if (arrived) {
        platform::Log::Info("The card pictures are in: scenes switch again");
    } else {
        platform::Log::Warning("The card pictures did not come: scenes switch again, their pictures are missing");
    }
}
#endif

namespace pairs::app {

void HoldScenesUntilPicturesArrive([[maybe_unused]] platform::Engine& engine) {
#ifdef __EMSCRIPTEN__
    if (EM_ASM_INT({ return Module.pairsPicturesIn !== undefined ? 1 : 0; })) return;
    waiting = &engine;
    engine.HoldSceneSwitches(true);
#endif
}

}  // namespace pairs::app
