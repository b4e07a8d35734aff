/*
 * Sets up an engine with a headless 800 by 480 backend, a fixed seed and logging to stderr turned
 * off, for benchmarks to step by hand. Its data goes to a temporary folder named after the process
 * id, so benchmarks running side by side don't share one.
 */
#pragma once
// A quiet engine on the headless backend for benchmarks.
#include <filesystem>
#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace pairs::bench {

struct BenchEngine {
    platform::HeadlessBackend backend{800, 480};
    std::filesystem::path dir;
    std::unique_ptr<platform::Engine> engine;
    explicit BenchEngine(std::filesystem::path extraAssets = {}) {
        dir = std::filesystem::temp_directory_path() / ("castle-pairs-bench-" + std::to_string(::getpid()));
        platform::Log::SetStderr(false);
        platform::EngineOptions o;
        if (!extraAssets.empty()) o.assetDirs.push_back(extraAssets);
        o.assetDirs.push_back(PAIRS_ASSETS_DIR);
        o.assetDirs.push_back(PAIRS_GENERATED_DIR);
        o.dataDir = dir;
        o.seed = 1;
        engine = std::make_unique<platform::Engine>(backend, o);
    }
    ~BenchEngine() {
        // The engine goes first, before its data folder is deleted and while the backend it was
        // given still exists.
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        platform::Log::ClearCapture();
    }
};

}  // namespace pairs::bench
