// One run of the game: from the flags' options to a backend, an engine and the first scene, and
// each frame after that (the scripted input, the last frame's screenshot, the end of the run).
#include "app/GameRun.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/BackendChoice.h"
#include "app/Folders.h"
#include "app/GameSwitches.h"
#include "app/WindowSize.h"
#include "framework/SceneNames.h"
#include "platform/Ads.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace pairs::app {

int Fail(const std::string& msg) {
    std::fprintf(stderr, "castle-pairs: %s\n", msg.c_str());
    return 2;
}

std::optional<int> GameRun::Start() {
    if (auto status = Open()) return status;
    return LoadFirstScene();
}

std::optional<int> GameRun::Open() {
    if (!o.logFile.empty() && !platform::Log::OpenFile(o.logFile)) return Fail("cannot write the log file " + o.logFile);

    if (!o.inputScript.empty()) {
        std::string err;
        if (!script.Load(o.inputScript, err)) return Fail(err);
    }

    platform::EngineOptions eo;
    if (!o.assets.empty()) eo.assetDirs.push_back(o.assets);
    std::string missing;
    auto assetDirs = DefaultAssetDirs(missing);
    if (assetDirs.empty()) return Fail(missing);
    for (auto& dir : assetDirs) eo.assetDirs.push_back(dir);
    std::string from;
    for (auto& dir : eo.assetDirs) from += (from.empty() ? "" : ", ") + dir.string();
    platform::Log::Info("Assets from " + from);
    eo.dataDir = o.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(o.dataDir);
    if (eo.dataDir.empty()) return Fail("there is no home folder to keep the preferences in; give one with --data-dir DIR");
    eo.seed = o.seed;
    // The launch counter changes on every start: its write (and fsync) must not hold up the
    // first frame.
    eo.writePrefsInBackground = true;

    // A size asked for on the command line is the player's choice of window size already.
    const bool windowChosen = o.width != 0;
    if (!o.width) SavedWindowSize(eo.dataDir, o.width, o.height);

    std::string err;
    real = MakeBackend(o, windowChosen, sdl, err);
    if (!real) return Fail(err);
    backend = real.get();
    if (!o.inputScript.empty()) {
        scripted = std::make_unique<pairs::ScriptedBackend>(*real, std::move(script));
        backend = scripted.get();
    }

    platform::ads::MobileAds::UseDemoNetwork(o.demoAds);
    engine = std::make_unique<platform::Engine>(*backend, eo);
    auto& loc = engine->localization();
    loc.ChooseStartLanguage(platform::Localization::DeviceLanguageFromEnvironment());
    if (!o.lang.empty()) {
        // "de" and "pt_br" name the build's DE and PT_BR.
        std::string code;
        for (auto& c : loc.AvailableCodes())
            if (std::equal(c.begin(), c.end(), o.lang.begin(), o.lang.end(),
                           [](char a, char b) { return std::toupper((unsigned char)a) == std::toupper((unsigned char)b); }))
                code = c;
        if (!code.empty() && loc.SetLanguage(code)) {
            // The language was chosen: the start screen does not detour to the language screen.
            engine->prefs().SetInt("has_set_language", 1);
        } else {
#ifdef __EMSCRIPTEN__
            // From the page's address: a link with a code this build lacks still starts the game.
            platform::Log::Warning("There is no language '" + o.lang + "'; starting in " + loc.CurrentCode());
#else
            return Fail("there is no language '" + o.lang + "'");
#endif
        }
    }
    backend->KeepScreenOn(true);

    using pairs::SceneNames;
    firstScene =
        o.scene.empty() ? (engine->SceneExists(SceneNames::START_SCREEN) ? SceneNames::START_SCREEN : SceneNames::DEMO)
                        : o.scene;
    if (!engine->SceneExists(firstScene)) return Fail("there is no scene '" + firstScene + "'");
    SetGameSwitches(o, windowChosen);
    return std::nullopt;
}

std::optional<int> GameRun::LoadFirstScene() {
    if (!engine->LoadScene(firstScene)) return Fail("the scene '" + firstScene + "' could not be loaded (see the log)");

    timing.Start(*engine);
    return std::nullopt;
}

bool GameRun::Step(float dt) {
    if (o.fixedStep > 0) dt = o.fixedStep;
    timing.BeforeFrame();
    voices.Follow(engine->localization().CurrentCode());
    // The last frame is kept as it is shown, so that its screenshot needs no second drawing.
    if (sdl && o.frames && frame + 1 >= o.frames && !o.screenshot.empty()) sdl->CaptureNextPresent();
    engine->Step(dt);
    ++frame;
    timing.AfterFrame(*engine, frame);
    if (o.frames && frame >= o.frames) {
        if (!o.screenshot.empty()) {
            screenshotOk = backend->SaveScreenshot(o.screenshot);
            if (!screenshotOk) platform::Log::Error("The screenshot could not be saved to " + o.screenshot);
        }
        return false;
    }
    return !backend->QuitRequested();
}

}  // namespace pairs::app
