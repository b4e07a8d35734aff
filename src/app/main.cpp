// castle-pairs: the game in a desktop window, or in a browser page (the web build). Here: the
// flags, and the start of a run (src/app/GameRun.cpp sets it up and steps it).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/LatePacks.h"
#include "app/WindowSize.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "framework/Assets.h"
#include "platform/backends/web/WebStorage.h"
#endif

using pairs::app::Fail;
using pairs::app::GameRun;
using pairs::app::Options;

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

}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
// The browser's start goes in steps, each a task of its own, so that the page can draw its
// castle and take a touch between them: the window and the engine; the shared assets (the
// skin: pictures, sounds, styles); the first scene; then frames, which make the first screen
// a few pictures at a time (SdlOptions::firstScreenRasterMs) before it is shown.
void RunFrames(void* run) {
    auto* g = static_cast<GameRun*>(run);
    if (g->LoadFirstScene()) return;  // said why on the console, as main would have
    pairs::app::HoldScenesUntilPicturesArrive(*g->engine);
    if (g->o.fixedStep > 0) g->sdl->SetFixedStep(g->o.fixedStep);
    g->sdl->RunInBrowser([g](float dt) { return g->Step(dt); }, [](void (*resume)()) { return platform::web::FlushStorage(resume); });
}

void LoadSharedAssets(void* run) {
    pairs::Assets::Instance();
    emscripten_async_call(&RunFrames, run, 0);
}
}  // namespace

int main(int argc, char** argv) {
    // The page lives as long as the game: nothing here is ever freed.
    auto* g = new GameRun;
    if (auto status = ParseArgs(argc, argv, g->o)) return *status;
    if (g->o.dataDir.empty()) g->o.dataDir = "/data";  // persistent storage, mounted by the page
    if (auto status = g->Open()) return *status;
    if (!g->sdl) return Fail("the browser build needs a window");
    emscripten_async_call(&LoadSharedAssets, g, 0);
    return 0;
}
#else
int main(int argc, char** argv) {
    GameRun g;
    if (auto status = ParseArgs(argc, argv, g.o)) return *status;
    if (auto status = g.Start()) return *status;

    if (g.sdl) {
        if (g.o.fixedStep > 0) g.sdl->SetFixedStep(g.o.fixedStep);
        g.sdl->Run([&g](float dt) { return g.Step(dt); });
        pairs::app::KeepWindowSize(*g.sdl, g.engine->prefs());
    } else {
        float dt = g.o.fixedStep > 0 ? g.o.fixedStep : 1.f / 60;
        while (g.Step(dt)) {
        }
    }
    return g.screenshotOk ? 0 : 1;
}
#endif
