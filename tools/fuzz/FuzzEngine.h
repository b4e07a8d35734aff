#pragma once
// One headless engine for the whole fuzzing run, with an asset folder of its own (searched
// before the game's) into which a target writes the input it was given.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace pairs::fuzz {

struct FuzzEngine {
    std::filesystem::path assets, data;
    platform::HeadlessBackend backend{800, 480};
    std::unique_ptr<platform::Engine> engine;

    FuzzEngine() {
        auto root = std::filesystem::temp_directory_path() / ("castle-pairs-fuzz-" + std::to_string(::getpid()));
        static std::filesystem::path removeAtExit = root;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(removeAtExit, ec);
        });
        assets = root / "assets";
        data = root / "data";
        for (const char* d : {"scenes", "resources", "skins", "lang"}) std::filesystem::create_directories(assets / d);
        std::filesystem::create_directories(data);
        // A language file must be there when the engine starts, to be known by its code.
        std::ofstream(assets / "lang" / "ZZ.json") << "{}";
        platform::Log::SetStderr(false);
        platform::EngineOptions o;
        o.assetDirs = {assets, PAIRS_ASSETS_DIR, PAIRS_GENERATED_DIR};
        o.dataDir = data;
        o.seed = 1;
        engine = std::make_unique<platform::Engine>(backend, o);
        engine->localization().ChooseStartLanguage("EN");
    }

    void Write(const std::filesystem::path& rel, std::string_view bytes) const {
        std::ofstream(assets / rel, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    }
};

inline FuzzEngine& Engine() {
    static FuzzEngine* e = new FuzzEngine;  // lives to the end of the run
    platform::Log::ClearCapture();
    return *e;
}

inline std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The folder of this process (one target, one name) for a target that works on files: in memory where there is
// such a folder (every write is flushed to the disk), made once, removed at exit. Logging to
// stderr is turned off with it, as the targets' bad inputs are logged by design.
inline const std::filesystem::path& ScratchFolder(const char* name) {
    static const auto dir = (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                       : std::filesystem::temp_directory_path()) /
                            (std::string("castle-pairs-fuzz-") + name + "-" + std::to_string(::getpid()));
    static const bool ready = [] {
        platform::Log::SetStderr(false);
        std::filesystem::create_directories(dir);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        return true;
    }();
    (void)ready;
    return dir;
}

// A broken promise: libFuzzer reports the abort as a crash, with the input.
#define FUZZ_CHECK(cond)                                                        \
    do {                                                                        \
        if (!(cond)) {                                                          \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                       \
        }                                                                       \
    } while (0)

}  // namespace pairs::fuzz
