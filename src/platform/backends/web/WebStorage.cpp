// Preferences and saves in the browser's persistent storage.
#ifdef __EMSCRIPTEN__
#include "platform/backends/web/WebStorage.h"

#include <emscripten.h>

#include <cstdint>

#include "platform/Engine.h"
#include "platform/Prefs.h"

// The page marks the storage dirty (Module.pairsStorageDirty) whenever a file under /data is
// renamed into place or removed: every durable write in the game ends in one of those.
// resume is a function pointer, which wasm32 passes as a table index.
EM_JS(int, pairs_storage_flush, (int resume), {
    if (!Module.pairsStorageDirty) return 0;
    Module.pairsStorageDirty = false;
    FS.syncfs(false, function(err) {
        if (err) console.warn('Castle Pairs: saving to the browser storage failed: ' + err);
        dynCall('v', resume, []);
    });
    return 1;
});

// The page wrote another tab's changes into the preference file: the store takes them in.
extern "C" EMSCRIPTEN_KEEPALIVE void pairs_prefs_changed_elsewhere() {
    if (auto* engine = platform::Engine::Current()) engine->prefs().TakeInFile();
}

namespace platform::web {

bool FlushStorage(void (*resume)()) { return pairs_storage_flush(int(reinterpret_cast<intptr_t>(resume))) != 0; }

}  // namespace platform::web
#endif
