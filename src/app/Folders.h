#pragma once
// Where the game keeps its things on this machine: preferences and saves, the raster cache, and
// the folders its assets are read from.
#include <filesystem>
#include <string>
#include <vector>

namespace pairs::app {

// $XDG_CACHE_HOME/castle-pairs, else ~/.cache/castle-pairs; empty without a home folder.
std::filesystem::path DefaultCacheDir();
// $XDG_DATA_HOME/castle-pairs, else ~/.local/share/castle-pairs; empty without a home folder.
std::filesystem::path DefaultDataDir();

// Where the assets are: an installed copy keeps them in ../share/castle-pairs beside its bin
// folder, wherever the prefix was moved; only the program in its own build folder uses the
// source tree's assets and the build's generated ones. An installed copy whose folder is missing
// says so, rather than reaching for the build machine's paths. Empty, with the message in
// missing, when there is no asset folder.
std::vector<std::filesystem::path> DefaultAssetDirs(std::string& missing);

}  // namespace pairs::app
