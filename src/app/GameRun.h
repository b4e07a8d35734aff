#pragma once
// One run of the game: what the flags asked for, set up into a backend and an engine with its
// first scene, then stepped a frame at a time until it is over.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/BrowserVoices.h"
#include "app/RunTiming.h"
#include "platform/Backend.h"
#include "platform/Engine.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "utils/InputScript.h"

namespace pairs::app {

// What the command line asked for (see main.cpp's usage text).
struct Options {
    int width = 0, height = 0;
    bool fullScreen = false, headless = false, demoAds = false;
    std::string scene, assets, dataDir, cacheDir, lang, screenshot, inputScript, logFile;
    int cards = 0, columns = 0;
    uint32_t seed = 0;
    long frames = 0;
    float fixedStep = 0;
};

// Says what went wrong on stderr; the exit status for a run that could not start.
int Fail(const std::string& msg);

// Everything one run of the game needs, kept together so that the browser build can keep it
// alive after main returns (the browser drives the frames from then on).
struct GameRun {
    Options o;
    pairs::InputScript script;
    std::unique_ptr<platform::Backend> real;
    platform::SdlBackend* sdl = nullptr;
    platform::Backend* backend = nullptr;
    std::unique_ptr<pairs::ScriptedBackend> scripted;
    std::unique_ptr<platform::Engine> engine;
    long frame = 0;
    bool screenshotOk = true;
    RunTiming timing;
    BrowserVoices voices;

    // Sets everything up and loads the first scene; an exit status when that fails.
    std::optional<int> Start();
    // Start's two halves: the window, the engine and the language; then the first scene.
    std::optional<int> Open();
    std::optional<int> LoadFirstScene();
    std::string firstScene;
    // One frame; false when the run is over.
    bool Step(float dt);
};

}  // namespace pairs::app
