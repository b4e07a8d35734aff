// Which backend a run plays on: headless for checks, else SDL.
#include "app/BackendChoice.h"

#include <filesystem>

#include "app/Folders.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace pairs::app {

std::unique_ptr<platform::Backend> MakeBackend(const Options& o, bool windowChosen, platform::SdlBackend*& sdl,
                                               std::string& error) {
    if (o.headless) return std::make_unique<platform::HeadlessBackend>(o.width, o.height);
    platform::SdlOptions so;
    so.width = o.width;
    so.height = o.height;
    so.fullScreen = o.fullScreen;
    so.fitToDisplay = !windowChosen;
#ifndef __EMSCRIPTEN__
    // In the browser the files would only live in memory, beside the pictures themselves.
    auto cache = o.cacheDir.empty() ? DefaultCacheDir() : std::filesystem::path(o.cacheDir);
    if (!cache.empty()) so.rasterCacheDir = (cache / "rasters").string();
#endif
    auto b = platform::SdlBackend::Create(so, error);
    sdl = b.get();
    return b;
}

}  // namespace pairs::app
