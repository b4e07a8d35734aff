#pragma once
// A fresh engine on the headless backend, with its own data folder, for each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/backends/headless/HeadlessBackend.h"

namespace pairs::test {

inline std::filesystem::path MakeTempDir(const std::string& tag) {
    static std::mt19937_64 rng{std::random_device{}()};
    auto dir = std::filesystem::temp_directory_path() / ("castle-pairs-" + tag + "-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return dir;
}

// A fresh engine on a backend: the asset folders (an extra one searched first), the given data
// folder, a fixed seed, a quiet log and, as the program does with an English device, English.
inline std::unique_ptr<platform::Engine> StartTestEngine(platform::Backend& backend, const std::filesystem::path& dataDir,
                                                         const std::filesystem::path& extraAssets = {}) {
    platform::EngineOptions o;
    if (!extraAssets.empty()) o.assetDirs.push_back(extraAssets);
    o.assetDirs.insert(o.assetDirs.end(), {PAIRS_TEST_ASSETS, PAIRS_ASSETS_DIR, PAIRS_GENERATED_DIR});
    o.dataDir = dataDir;
    o.seed = 12345;
    platform::Log::SetStderr(false);
    platform::Log::ClearCapture();
    auto engine = std::make_unique<platform::Engine>(backend, o);
    engine->localization().ChooseStartLanguage("EN");
    return engine;
}

// The middle of a rectangle, where a finger presses a button.
inline platform::Vector2 Middle(const platform::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

class TestEngine {
public:
    explicit TestEngine(std::filesystem::path dataDir = {}, int width = 800, int height = 480,
                        const std::filesystem::path& extraAssets = {})
        : backend(width, height) {
        if (dataDir.empty()) {
            dataDir = MakeTempDir("data");
            ownsDir_ = true;
        }
        dataDir_ = dataDir;
        extraAssets_ = extraAssets;
        engine = StartTestEngine(backend, dataDir_, extraAssets);
    }
    ~TestEngine() {
        engine.reset();
        if (ownsDir_) {
            std::error_code ec;
            std::filesystem::remove_all(dataDir_, ec);
        }
    }
    // Runs frames of dt seconds until `seconds` of game time have passed.
    void Run(float seconds, float dt = 1.f / 60) {
        int n = int(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i) engine->Step(dt);
    }
    void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) engine->Step(dt);
    }
    // A finger on the middle of r: down, up a frame later, then `frames` frames in all (two:
    // the press and the release that makes the click; a third lets a scene load it asked for
    // come in).
    void TapMiddle(const platform::Rect& r, int frames = 2) {
        SettlePresses();
        backend.Tap(Middle(r));
        Frames(frames);
    }
    // The screen changes size as a window or a turned phone does: the game sees the new size
    // at the start of the next frame, so one frame runs (no time passes).
    void Resize(int w, int h) {
        backend.SetScreenSize(w, h);
        engine->Step(0);
    }
    // Frames until the GUI takes presses again: a new scene or dialog ignores them for its
    // first moments. No time passes when it already does.
    void SettlePresses(float dt = 1.f / 60) {
        for (int i = 0; i < 600 && !engine->gui().takesPresses(); ++i) engine->Step(dt);
    }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& extraAssets() const { return extraAssets_; }

    platform::HeadlessBackend backend;
    std::unique_ptr<platform::Engine> engine;

private:
    std::filesystem::path dataDir_, extraAssets_;
    bool ownsDir_ = false;
};

inline int Errors() { return platform::Log::Count(platform::LogLevel::Error); }
inline int ErrorsWith(const std::string& s) { return platform::Log::CountContaining(s, platform::LogLevel::Error); }

}  // namespace pairs::test
