#pragma once
// The window's size across runs: it opens at the size the player last used, and a run that ends
// in a window keeps its size for the next one.
#include <filesystem>

namespace platform {
class Prefs;
class SdlBackend;
}  // namespace platform

namespace pairs::app {

// The size to open at when the command line gave none: the saved one, else 960x640.
void SavedWindowSize(const std::filesystem::path& dataDir, int& width, int& height);
// At the end of a run in a window (not full screen), its size for the next start.
void KeepWindowSize(const platform::SdlBackend& sdl, platform::Prefs& prefs);

}  // namespace pairs::app
