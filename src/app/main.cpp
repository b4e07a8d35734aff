// castle-pairs: the game in a desktop window, or in a browser page (the web build).
#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "audio/LocalizedVoiceover.h"
#include "game/GameMemory.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "menus/GUIStartScreen.h"
#include "utils/InputScript.h"
#ifdef __EMSCRIPTEN__
#include "audio/LocalizedVoiceover.h"
#include "platform/backends/web/WebStorage.h"
#include "platform/backends/web/WebVoices.h"
#endif

namespace {

const char* kUsage =
    "Usage: castle-pairs [options]\n"
    "  --help                 this text\n"
    "  --version              the version\n"
    "  --window WxH           window size (default: the last one used, else 960x640)\n"
    "  --fullscreen           start in full screen\n"
    "  --scene NAME           start in that scene\n"
    "  --assets DIR           load scenes, templates and other assets from DIR first\n"
    "  --data-dir DIR         keep preferences and save files in DIR\n"
    "  --cache-dir DIR        keep rasterised pictures in DIR (default: $XDG_CACHE_HOME/castle-pairs)\n"
    "  --cards NxC            with --scene GameMemoryCards: deal N cards in C columns\n"
    "  --lang CODE            the language, such as EN, DE or PT_BR\n"
    "  --seed N               seed the random generator\n"
    "  --frames N             run N frames, then exit\n"
    "  --screenshot FILE      with --frames: save the last frame as a PNG\n"
    "  --fixed-step S         advance game time by S seconds per frame\n"
    "  --input-script FILE    replay input from FILE (see docs/formats.md)\n"
    "  --log FILE             also write the log to FILE\n"
    "  --ads demo|none        the advertising network: child-safe house ads, or none (default)\n"
    "  --headless             run without a window (for checks); needs --frames\n";

struct Options {
    int width = 0, height = 0;
    bool fullScreen = false, headless = false, demoAds = false;
    std::string scene, assets, dataDir, cacheDir, lang, screenshot, inputScript, logFile;
    int cards = 0, columns = 0;
    uint32_t seed = 0;
    long frames = 0;
    float fixedStep = 0;
};

int Fail(const std::string& msg) {
    std::fprintf(stderr, "castle-pairs: %s\n", msg.c_str());
    return 2;
}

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

std::filesystem::path DefaultCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path DefaultDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }

// Where the assets are: an installed copy keeps them in ../share/castle-pairs beside its bin
// folder, wherever the prefix was moved; only the program in its own build folder uses the
// source tree's assets and the build's generated ones. An installed copy whose folder is missing
// says so, rather than reaching for the build machine's paths. Empty, with the message in
// missing, when there is no asset folder.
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

// Parses the flags; returns an exit status to stop with, or nothing to go on.
std::optional<int> ParseArgs(int argc, char** argv, Options& o) {
    std::vector<std::string> a(argv + 1, argv + argc);
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string& f = a[i];
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= a.size()) return false;
            out = a[++i];
            return true;
        };
        std::string v;
        if (f == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (f == "--version") {
            std::printf("castle-pairs %s\n", PAIRS_VERSION);
            return 0;
        } else if (f == "--fullscreen") {
            o.fullScreen = true;
        } else if (f == "--headless") {
            o.headless = true;
        } else if (f == "--window") {
            if (!value(v) || std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 || o.width < 160 || o.height < 120 ||
                o.width > 16384 || o.height > 16384)
                return Fail("--window needs a size such as 960x640");
        } else if (f == "--scene") {
            if (!value(o.scene)) return Fail("--scene needs a scene name");
        } else if (f == "--assets") {
            if (!value(o.assets)) return Fail("--assets needs a folder");
            if (!std::filesystem::is_directory(o.assets)) return Fail("--assets: " + o.assets + " is not a folder");
        } else if (f == "--data-dir") {
            if (!value(o.dataDir)) return Fail("--data-dir needs a folder");
        } else if (f == "--cache-dir") {
            if (!value(o.cacheDir)) return Fail("--cache-dir needs a folder");
        } else if (f == "--cards") {
            if (!value(v) || std::sscanf(v.c_str(), "%dx%d", &o.cards, &o.columns) != 2 || o.cards < 2 || o.cards > 48 ||
                o.cards % 2 != 0 || o.columns < 1 || o.columns > o.cards)
                return Fail("--cards needs an even number of cards from 2 to 48 and columns, such as 48x8");
        } else if (f == "--lang") {
            if (!value(o.lang)) return Fail("--lang needs a language code such as EN");
        } else if (f == "--seed") {
            if (!value(v)) return Fail("--seed needs a number");
            try {
                o.seed = uint32_t(std::stoul(v));
            } catch (...) {
                return Fail("--seed needs a number");
            }
        } else if (f == "--frames") {
            if (!value(v)) return Fail("--frames needs a number");
            try {
                o.frames = std::stol(v);
            } catch (...) {
                o.frames = -1;
            }
            if (o.frames < 1) return Fail("--frames needs a number of at least 1");
        } else if (f == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return Fail("--screenshot needs a file name");
            // A regular file to replace, or a new one: not a FIFO, a folder or a device.
            struct stat st;
            if (::stat(o.screenshot.c_str(), &st) == 0 ? !S_ISREG(st.st_mode)
                                                       : errno != ENOENT || ::lstat(o.screenshot.c_str(), &st) == 0)
                return Fail("--screenshot: " + o.screenshot + " is not a regular file or a new one");
        } else if (f == "--fixed-step") {
            if (!value(v)) return Fail("--fixed-step needs seconds");
            try {
                o.fixedStep = std::stof(v);
            } catch (...) {
                o.fixedStep = -1;
            }
            if (!(o.fixedStep > 0 && o.fixedStep <= 1)) return Fail("--fixed-step needs seconds between 0 and 1");
        } else if (f == "--input-script") {
            if (!value(o.inputScript)) return Fail("--input-script needs a file");
        } else if (f == "--ads") {
            if (!value(v) || (v != "demo" && v != "none")) return Fail("--ads needs 'demo' or 'none'");
            o.demoAds = v == "demo";
        } else if (f == "--log") {
            if (!value(o.logFile)) return Fail("--log needs a file");
        } else {
            return Fail("unknown option '" + f + "' (see --help)");
        }
    }
    if (!o.screenshot.empty() && o.frames == 0) return Fail("--screenshot needs --frames N");
    if (o.headless && o.frames == 0) return Fail("--headless needs --frames N");
    return std::nullopt;
}

// Everything one run of the game needs, kept together so that the browser build can keep it
// alive after main returns (the browser drives the frames from then on).
struct Game {
    Options o;
    pairs::InputScript script;
    std::unique_ptr<platform::Backend> real;
    platform::SdlBackend* sdl = nullptr;
    platform::Backend* backend = nullptr;
    std::unique_ptr<pairs::ScriptedBackend> scripted;
    std::unique_ptr<platform::Engine> engine;
    long frame = 0;
    bool screenshotOk = true;
    // For tools/measure_run.sh: when the first frame has been presented, by the wall clock.
    bool reportTiming = false;
    std::string lastScene;
    std::string voicesAskedFor;  // in the browser: the language whose voices were asked for last

    // Sets everything up and loads the first scene; an exit status when that fails.
    std::optional<int> Start();
    // One frame; false when the run is over.
    bool Step(float dt);
};

std::optional<int> Game::Start() {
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
    // The window opens at the size the player last used.
    if (!o.width) {
        // Only a look: the engine's own store reports a damaged file, once.
        const auto last = platform::Prefs::PeekInts(eo.dataDir / "prefs.json");
        auto saved = [&](const char* key, int def) { return last.count(key) ? last.at(key) : def; };
        o.width = saved("window_width", 960);
        o.height = saved("window_height", 640);
        // The file may say anything; a size no window can have must not stop every later start.
        if (o.width < 320 || o.height < 240 || o.width > 16384 || o.height > 16384) {
            if (last.count("window_width") || last.count("window_height"))
                platform::Log::Warning("The saved window size " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                                       " is not usable; opening at 960x640");
            o.width = 960, o.height = 640;
        }
    }

    if (o.headless) {
        real = std::make_unique<platform::HeadlessBackend>(o.width, o.height);
    } else {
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
        std::string err;
        auto b = platform::SdlBackend::Create(so, err);
        if (!b) return Fail(err);
        sdl = b.get();
        real = std::move(b);
    }
    backend = real.get();
    if (!o.inputScript.empty()) {
        scripted = std::make_unique<pairs::ScriptedBackend>(*real, std::move(script));
        backend = scripted.get();
    }

    platform::ads::MobileAds::UseDemoNetwork(o.demoAds);
    engine = std::make_unique<platform::Engine>(*backend, eo);
    if (windowChosen) pairs::GUIStartScreen::hasAlreadySetResolution = true;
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

    std::string first = o.scene.empty() ? (engine->SceneExists("StartScreen") ? "StartScreen" : "Demo") : o.scene;
    if (!engine->SceneExists(first)) return Fail("there is no scene '" + first + "'");
    if (o.cards) {
        pairs::GameMemory::numCards = o.cards;
        pairs::GameMemory::numColumns = o.columns;
    }
    // The game speaks: picture names, praise and the story, in languages that have a voice.
    pairs::LocalizedVoiceover::IS_ENABLED = true;
    if (!engine->LoadScene(first)) return Fail("the scene '" + first + "' could not be loaded (see the log)");

    reportTiming = std::getenv("CASTLE_PAIRS_TIMING") != nullptr;
    lastScene = engine->activeSceneName();
    return std::nullopt;
}

bool Game::Step(float dt) {
    if (o.fixedStep > 0) dt = o.fixedStep;
    timespec t0, t1;
    if (reportTiming) clock_gettime(CLOCK_MONOTONIC, &t0);
#ifdef __EMSCRIPTEN__
    // The player's language's voices are fetched as soon as it is known or changed, so that
    // they are in long before its first line is spoken.
    if (const std::string& code = engine->localization().CurrentCode(); code != voicesAskedFor) {
        voicesAskedFor = code;
        if (pairs::LocalizedVoiceover::HasVoiceField(code)) platform::web::FetchVoices(code);
    }
#endif
    // The last frame is kept as it is shown, so that its screenshot needs no second drawing.
    if (sdl && o.frames && frame + 1 >= o.frames && !o.screenshot.empty()) sdl->CaptureNextPresent();
    engine->Step(dt);
    ++frame;
    if (reportTiming && engine->activeSceneName() != lastScene) {
        // The frame that switched scenes, with the new scene's first drawing in it.
        clock_gettime(CLOCK_MONOTONIC, &t1);
        double ms = double(t1.tv_sec - t0.tv_sec) * 1e3 + double(t1.tv_nsec - t0.tv_nsec) / 1e6;
        std::fprintf(stderr, "scene-switch-ms %.2f %s -> %s\n", ms, lastScene.c_str(), engine->activeSceneName().c_str());
        lastScene = engine->activeSceneName();
    }
    if (frame == 1 && reportTiming) {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        std::fprintf(stderr, "first-frame-realtime-ns %lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    }
    if (o.frames && frame >= o.frames) {
        if (!o.screenshot.empty()) {
            screenshotOk = backend->SaveScreenshot(o.screenshot);
            if (!screenshotOk) platform::Log::Error("The screenshot could not be saved to " + o.screenshot);
        }
        return false;
    }
    return !backend->QuitRequested();
}

}  // namespace

#ifdef __EMSCRIPTEN__
int main(int argc, char** argv) {
    // The page lives as long as the game: nothing here is ever freed.
    auto* g = new Game;
    if (auto status = ParseArgs(argc, argv, g->o)) return *status;
    if (g->o.dataDir.empty()) g->o.dataDir = "/data";  // persistent storage, mounted by the page
    if (auto status = g->Start()) return *status;
    if (!g->sdl) return Fail("the browser build needs a window");
    if (g->o.fixedStep > 0) g->sdl->SetFixedStep(g->o.fixedStep);
    g->sdl->RunInBrowser([g](float dt) { return g->Step(dt); }, [](void (*resume)()) { return platform::web::FlushStorage(resume); });
    return 0;
}
#else
int main(int argc, char** argv) {
    Game g;
    if (auto status = ParseArgs(argc, argv, g.o)) return *status;
    if (auto status = g.Start()) return *status;

    if (g.sdl) {
        if (g.o.fixedStep > 0) g.sdl->SetFixedStep(g.o.fixedStep);
        g.sdl->Run([&g](float dt) { return g.Step(dt); });
        auto size = g.sdl->WindowSize();
        if (!g.sdl->IsFullScreen() && size.width >= 320 && size.height >= 240) {
            g.engine->prefs().SetInt("window_width", size.width);
            g.engine->prefs().SetInt("window_height", size.height);
        }
    } else {
        float dt = g.o.fixedStep > 0 ? g.o.fixedStep : 1.f / 60;
        while (g.Step(dt)) {
        }
    }
    return g.screenshotOk ? 0 : 1;
}
#endif
