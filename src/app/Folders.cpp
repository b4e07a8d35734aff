// Where the game keeps its things on this machine: the XDG folders under the user's home, and the
// asset folders of an installed copy or of the build folder.
#include "app/Folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace pairs::app {
namespace {

// The user's home: $HOME when it is an absolute path, else the user database's entry. Never a
// folder shared with other users: without a home there is none.
std::filesystem::path HomeDir() {
    if (const char* h = std::getenv("HOME"); h && *h == '/') return h;
    std::vector<char> buf(16384);
    passwd pw{}, *found = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// An XDG folder variable counts only when it holds an absolute path; a relative one is ignored,
// as the XDG rules say.
std::filesystem::path XdgDir(const char* variable, const char* underHome) {
    if (const char* x = std::getenv(variable); x && *x == '/') return std::filesystem::path(x) / "castle-pairs";
    auto home = HomeDir();
    return home.empty() ? home : home / underHome / "castle-pairs";
}

}  // namespace

std::filesystem::path DefaultCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path DefaultDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }

std::vector<std::filesystem::path> DefaultAssetDirs([[maybe_unused]] std::string& missing) {
#ifdef __EMSCRIPTEN__
    return {PAIRS_ASSETS_DIR, PAIRS_GENERATED_DIR};  // packed into the page's file system
#else
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || std::filesystem::equivalent(exe.parent_path(), PAIRS_BUILD_DIR, ec)) return {PAIRS_ASSETS_DIR, PAIRS_GENERATED_DIR};
    auto share = exe.parent_path().parent_path() / "share" / "castle-pairs";
    for (const char* sub : {"", "scenes"}) {
        auto dir = share / sub;
        if (!std::filesystem::is_directory(dir, ec)) {
            missing = "the game's asset folder " + dir.lexically_normal().string() + " is missing (reinstall the game)";
            return {};
        }
    }
    return {share};
#endif
}

}  // namespace pairs::app
