// The window's size across runs, kept in the preferences as window_width and window_height.
#include "app/WindowSize.h"

#include <string>

#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/backends/sdl/SdlBackend.h"

namespace pairs::app {

void SavedWindowSize(const std::filesystem::path& dataDir, int& width, int& height) {
    // Only a look: the engine's own store reports a damaged file, once.
    const auto last = platform::Prefs::PeekInts(dataDir / "prefs.json");
    auto saved = [&](const char* key, int def) { return last.count(key) ? last.at(key) : def; };
    width = saved("window_width", 960);
    height = saved("window_height", 640);
    // The file may say anything; a size no window can have must not stop every later start.
    if (width < 320 || height < 240 || width > 16384 || height > 16384) {
        if (last.count("window_width") || last.count("window_height"))
            platform::Log::Warning("The saved window size " + std::to_string(width) + "x" + std::to_string(height) +
                                   " is not usable; opening at 960x640");
        width = 960, height = 640;
    }
}

void KeepWindowSize(const platform::SdlBackend& sdl, platform::Prefs& prefs) {
    auto size = sdl.WindowSize();
    if (!sdl.IsFullScreen() && size.width >= 320 && size.height >= 240) {
        prefs.SetInt("window_width", size.width);
        prefs.SetInt("window_height", size.height);
    }
}

}  // namespace pairs::app
