// What the player waits for, on the real backend: SDL offscreen with the software renderer,
// real pictures, text and sound (the dummy audio driver). A cold first frame is a new process;
// the others run in this one.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "effects/Celebration.h"
#include "effects/SceneObjectsPool.h"
#include "framework/Assets.h"
#include "game/CardMemory.h"
#include "game/GameMemory.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/backends/sdl/SdlBackend.h"
#include "platform/backends/sdl/ScreenPng.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using pairs::GameMemory;

void UseOffscreenDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

fs::path TempDir(const std::string& tag) {
    auto d = fs::temp_directory_path() / ("castle-pairs-bench-" + tag + "-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
}

// Runs the program to its first frame, a screenshot and its exit; the wall time in seconds.
double OneFrameRun(const fs::path& data, const fs::path& cache, const std::string& window = {}) {
    std::vector<std::string> args = {PAIRS_EXE, "--data-dir", data.string(), "--cache-dir", cache.string(), "--frames", "1",
                                     "--screenshot", (data / "shot.png").string()};
    if (!window.empty()) args.insert(args.end(), {"--window", window});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    bool ok = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid &&
              WIFEXITED(status) && WEXITSTATUS(status) == 0;
    auto t1 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&quiet);
    return ok ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

void ColdFirstFrame(benchmark::State& state, bool warmCache) {
    UseOffscreenDrivers();
    fs::path dir = TempDir("cold");
    fs::path data = dir / "data", cache = dir / "cache";
    if (OneFrameRun(data, cache) < 0) state.SkipWithError("the program did not run");  // a data folder that has seen a start
    for (auto _ : state) {
        if (!warmCache) fs::remove_all(cache);
        double s = OneFrameRun(data, cache);
        if (s < 0) {
            state.SkipWithError("the program did not run");
            break;
        }
        state.SetIterationTime(s);
    }
    fs::remove_all(dir);
}

void BM_Sdl_ColdFirstFrame_NewProcess_EmptyRasterCache(benchmark::State& state) { ColdFirstFrame(state, false); }
BENCHMARK(BM_Sdl_ColdFirstFrame_NewProcess_EmptyRasterCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
void BM_Sdl_ColdFirstFrame_NewProcess_WarmRasterCache(benchmark::State& state) { ColdFirstFrame(state, true); }
BENCHMARK(BM_Sdl_ColdFirstFrame_NewProcess_WarmRasterCache)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The first frame of a new process at the smallest and largest sizes the game is played at,
// its pictures in the raster cache (against the bare SDL program: tools/measure_floor.py).
void FirstFrameAtSize(benchmark::State& state) {
    UseOffscreenDrivers();
    fs::path dir = TempDir("size");
    fs::path data = dir / "data", cache = dir / "cache";
    const std::string window = std::to_string(state.range(0)) + "x" + std::to_string(state.range(1));
    if (OneFrameRun(data, cache, window) < 0) state.SkipWithError("the program did not run");  // fills the cache
    for (auto _ : state) {
        double s = OneFrameRun(data, cache, window);
        if (s < 0) {
            state.SkipWithError("the program did not run");
            break;
        }
        state.SetIterationTime(s);
    }
    fs::remove_all(dir);
}
BENCHMARK(FirstFrameAtSize)
    ->Name("BM_Sdl_FirstFrame_NewProcess_WarmRasterCache")
    ->Args({800, 480})
    ->Args({2560, 1600})
    ->ArgNames({"w", "h"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// A real window at a size, and an engine on it with the game's assets.
struct SdlBench {
    std::unique_ptr<platform::SdlBackend> backend;
    std::unique_ptr<platform::Engine> engine;
    fs::path dir = TempDir("sdl");
    SdlBench(int width, int height, bool flatShapes = true, bool changedPartOnly = true) {
        UseOffscreenDrivers();
        platform::Log::SetStderr(false);
        platform::SdlOptions o;
        o.width = width;
        o.height = height;
        o.drawFlatShapes = flatShapes;
        o.drawChangedPartOnly = changedPartOnly;
        std::string error;
        backend = platform::SdlBackend::Create(o, error);
        if (backend) NewEngine();
    }
    void NewEngine() {
        engine.reset();
        platform::EngineOptions eo;
        eo.assetDirs = {PAIRS_ASSETS_DIR, PAIRS_GENERATED_DIR};
        eo.dataDir = dir / "data";
        eo.seed = 1;
        engine = std::make_unique<platform::Engine>(*backend, eo);
    }
    bool Table48() {
        GameMemory::numCards = 48;
        GameMemory::numColumns = 8;
        if (!engine->LoadScene("GameMemoryCards")) return false;
        for (int i = 0; i < 150; ++i) engine->Step(1.f / 60);  // past the faces of the first round
        return true;
    }
    ~SdlBench() {
        engine.reset();
        backend.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The difficulty screen giving way to 48 cards: the load, the creation and the first frame
// drawn, pictures rasterised (no raster cache), in a new engine each time.
void BM_Sdl_SwitchIntoTable48Cards_1920x1080(benchmark::State& state) {
    SdlBench b(1920, 1080);
    if (!b.backend) return state.SkipWithError("no SDL window");
    for (auto _ : state) {
        state.PauseTiming();
        b.NewEngine();
        b.engine->LoadScene("DifficultySelection");
        b.engine->Step(1.f / 60);
        GameMemory::numCards = 48;
        GameMemory::numColumns = 8;
        state.ResumeTiming();
        b.engine->LoadScene("GameMemoryCards");
        b.engine->Step(1.f / 60);
    }
    state.counters["rasters"] = double(b.backend->Stats().svgRasters) / double(state.iterations());
}
BENCHMARK(BM_Sdl_SwitchIntoTable48Cards_1920x1080)->Unit(benchmark::kMillisecond);

// One frame while all 48 cards are turning, drawn and presented at 1920x1080.
void BM_Sdl_FrameOf48CardsFlipping_1920x1080(benchmark::State& state) {
    SdlBench b(1920, 1080);
    if (!b.backend || !b.Table48()) return state.SkipWithError("the game did not start");
    auto* game = b.engine->FindObjectOfType<GameMemory>();
    const platform::SdlStats before = b.backend->Stats();
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& c : game->Cards())
            if (c) c->SetIsOpen(!c->IsOpen());
        state.ResumeTiming();
        b.engine->Step(1.f / 60);  // halfway through the turn
        state.PauseTiming();
        for (int i = 0; i < 12; ++i) b.engine->Step(1.f / 60);  // the turn ends
        state.ResumeTiming();
    }
    state.counters["draws"] = double(b.engine->lastFrame().commands.size());
    state.counters["framesDrawn"] = double(b.backend->Stats().framesDrawn);
    // Pictures copied without blending, as they are opaque and drawn untinted.
    const platform::SdlStats& after = b.backend->Stats();
    if (after.framesDrawn > before.framesDrawn)
        state.counters["opaqueCopiesPerFrame"] = double(after.opaqueCopies - before.opaqueCopies) / double(after.framesDrawn - before.framesDrawn);
}
BENCHMARK(BM_Sdl_FrameOf48CardsFlipping_1920x1080)->Unit(benchmark::kMillisecond);

// One frame of a won round's celebration over the 48-card table at 1920x1080; the three
// celebrations in turn, each for its whole life. shapes:0 draws the turning sun as its raster
// (goal: 16.7 ms).
void BM_Sdl_CelebrationFrame48Cards_1920x1080(benchmark::State& state) {
    SdlBench b(1920, 1080, state.range(0) != 0);
    if (!b.backend || !b.Table48()) return state.SkipWithError("the game did not start");
    auto* game = b.engine->FindObjectOfType<GameMemory>();
    auto* assets = pairs::Assets::Instance();
    if (!assets || assets->prefabsGameWonParticleEffects.empty()) return state.SkipWithError("no celebrations");
    size_t next = 0;
    size_t draws = 0;
    std::vector<double> frameMs;
    uint64_t rastersBefore = b.backend->Stats().svgRasters;
    const platform::SdlStats before = b.backend->Stats();
    for (auto _ : state) {
        if (!b.engine->FindObjectOfType<pairs::Celebration>()) {
            state.PauseTiming();
            auto& effects = assets->prefabsGameWonParticleEffects;
            if (auto* e = effects[next++ % effects.size()].Get())
                pairs::SceneObjectsPool::GetObjectInstance(e, game->transform().position() + platform::Vector3{0, 0, 1}, {0, 0, 0});
            b.engine->Step(1.f / 60);
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        b.engine->Step(1.f / 60);
        frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        draws = std::max(draws, b.engine->lastFrame().commands.size());
    }
    // The typical frame, apart from the few that rasterise a celebration's pictures the first time.
    if (!frameMs.empty()) {
        std::nth_element(frameMs.begin(), frameMs.begin() + long(frameMs.size() / 2), frameMs.end());
        state.counters["medianFrameMs"] = frameMs[frameMs.size() / 2];
    }
    state.counters["draws"] = double(draws);
    state.counters["rastersPerFrame"] = double(b.backend->Stats().svgRasters - rastersBefore) / double(state.iterations());
    const platform::SdlStats& after = b.backend->Stats();
    if (after.framesDrawn > before.framesDrawn)
        state.counters["opaqueCopiesPerFrame"] = double(after.opaqueCopies - before.opaqueCopies) / double(after.framesDrawn - before.framesDrawn);
    state.counters["shapesDrawn"] = double(after.shapesDrawn - before.shapesDrawn);
}
BENCHMARK(BM_Sdl_CelebrationFrame48Cards_1920x1080)->Arg(0)->Arg(1)->ArgName("shapes")->Unit(benchmark::kMillisecond);

// Resident memory now and at its peak since the last ResetPeakResident, in MiB.
double ResidentMiB(const char* field) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::strlen(field))) / 1024;
    return 0;
}
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A whole round as a child plays it, from the faces shown at the deal to the next deal: every
// pair turned, the win, the celebration, the fade over the table and the fade clearing from
// the new cards. Each iteration is one round; the counters give the slowest frame of all of
// them (goal: 33 ms) and the peak resident memory over them (goal: 80 MiB).
void BM_Sdl_WholeRound(benchmark::State& state) {
    const int cards = int(state.range(0)), columns = int(state.range(1));
    SdlBench b(int(state.range(2)), int(state.range(3)));
    GameMemory::numCards = cards;
    GameMemory::numColumns = columns;
    if (!b.backend || !b.engine->LoadScene("GameMemoryCards")) return state.SkipWithError("the game did not start");
    auto* game = b.engine->FindObjectOfType<GameMemory>();
    if (!game) return state.SkipWithError("no game");
    double worst = 0, sum = 0;
    long frames = 0, slow = 0;
    auto step = [&] {
        auto t0 = std::chrono::steady_clock::now();
        b.engine->Step(1.f / 60);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        worst = std::max(worst, ms);
        sum += ms;
        slow += ms > 33.0;
        ++frames;
    };
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) step();
    };
    // The first deal's frame rasterises every picture of the table: a start, not a round.
    b.engine->Step(1.f / 60);
    ResetPeakResident();
    const double residentBefore = ResidentMiB("VmRSS:");
    int rounds = 0;
    for (auto _ : state) {
        steps(135);  // the faces, shown for two seconds, turn down
        std::vector<pairs::CardMemory*> order;
        for (auto& c : game->Cards())
            if (c) order.push_back(c.Get());
        std::stable_sort(order.begin(), order.end(), [](auto* a, auto* c) { return a->PictureIndex() < c->PictureIndex(); });
        for (auto* c : order) {
            if (c->backSprite()) game->OnObjectTapped(&c->backSprite()->gameObject());  // as a tap on its back
            steps(12);  // the card turns
        }
        if (!std::all_of(order.begin(), order.end(), [](auto* c) { return c->IsOpen(); })) {
            state.SkipWithError("the round was not won");
            break;
        }
        steps(2 * 60 + 60);  // the celebration, the fade over the new deal and its clearing
        ++rounds;
    }
    state.counters["rounds"] = double(rounds);
    state.counters["frames"] = double(frames);
    state.counters["worstFrameMs"] = worst;
    state.counters["meanFrameMs"] = frames ? sum / double(frames) : 0;
    state.counters["framesOver33ms"] = double(slow);
    state.counters["peakRssMiB"] = ResidentMiB("VmHWM:");
    state.counters["rssBeforeMiB"] = residentBefore;
}
BENCHMARK(BM_Sdl_WholeRound)
    ->Args({12, 4, 1280, 800})
    ->Args({48, 8, 1920, 1080})
    ->ArgNames({"cards", "columns", "w", "h"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Ten seconds of a 12-card game at 1280x800 that nobody touches, the pony walking now and then
// and the timer counting: the process's CPU time for each second of it (goal: 10 ms, 1% of a
// core). Frames come as fast as they can, so this is the drawing alone, without the loop's
// sleeping.
void BM_Sdl_IdleSecond12Cards_1280x800(benchmark::State& state) {
    // parts:0 draws every changed frame whole, as before frames were drawn only where they changed.
    SdlBench b(1280, 800, true, state.range(1) != 0);
    GameMemory::numCards = 12;
    GameMemory::numColumns = 4;
    if (!b.backend || !b.engine->LoadScene("GameMemoryCards")) return state.SkipWithError("the game did not start");
    // ownRate:0 poses the assistant's breath at every frame, as it was before it had a rate of its own.
    auto* game = b.engine->FindObjectOfType<GameMemory>();
    if (!game || !game->assistantIdle.Get()) return state.SkipWithError("no assistant");
    if (state.range(0) == 0)
        for (auto& clip : game->assistantIdle.Get()->clips.items()) clip.posesPerSecond = 0;
    for (int i = 0; i < 180; ++i) b.engine->Step(1.f / 60);  // the faces turn down; the timer runs
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    const uint64_t drawnBefore = b.backend->Stats().framesDrawn;
    double used = 0;
    int seconds = 0;
    for (auto _ : state) {
        const double c0 = cpu();
        for (int i = 0; i < 600; ++i) b.engine->Step(1.f / 60);
        used += cpu() - c0;
        seconds += 10;
    }
    state.counters["cpuMsPerSecond"] = used / seconds;
    state.counters["framesDrawnPerSecond"] = double(b.backend->Stats().framesDrawn - drawnBefore) / seconds;
    state.counters["pixelsDrawnPerSecond"] = double(b.backend->Stats().pixelsDrawnInPart) / seconds;
}
BENCHMARK(BM_Sdl_IdleSecond12Cards_1280x800)
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"ownRate", "parts"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A screenshot drawn again: the frame, its read back and the PNG, as any caller without a kept
// frame (the screenshots build) pays for it.
void BM_Sdl_ScreenshotDrawnAgain_StartScreen_960x640(benchmark::State& state) {
    SdlBench b(960, 640);
    if (!b.backend || !b.engine->LoadScene("StartScreen")) return state.SkipWithError("the game did not start");
    b.engine->Step(1.f / 60);
    const std::string shot = (b.dir / "shot.png").string();
    for (auto _ : state)
        if (!b.backend->SaveScreenshot(shot)) return state.SkipWithError("no screenshot");
    std::error_code ec;
    state.counters["bytes"] = double(fs::file_size(shot, ec));
}
BENCHMARK(BM_Sdl_ScreenshotDrawnAgain_StartScreen_960x640)->Unit(benchmark::kMillisecond);

// The PNG of the start screen's first frame, as the one-frame run writes it from its kept frame;
// on one thread and on one per core (threads:0).
void BM_Sdl_WriteScreenPng_StartScreen_960x640(benchmark::State& state) {
    SdlBench b(960, 640);
    if (!b.backend || !b.engine->LoadScene("StartScreen")) return state.SkipWithError("the game did not start");
    b.engine->Step(1.f / 60);
    const std::string shot = (b.dir / "shot.png").string();
    SDL_Surface* loaded = b.backend->SaveScreenshot(shot) ? IMG_Load(shot.c_str()) : nullptr;
    SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(loaded);
    if (!s) return state.SkipWithError("no screen to write");
    for (auto _ : state)
        if (!platform::sdl::WriteScreenPng(shot, static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch, int(state.range(0))))
            return state.SkipWithError("the PNG was not written");
    SDL_FreeSurface(s);
    std::error_code ec;
    state.counters["bytes"] = double(fs::file_size(shot, ec));
}
BENCHMARK(BM_Sdl_WriteScreenPng_StartScreen_960x640)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond);

}  // namespace
