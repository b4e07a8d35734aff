// Engine figures on the headless backend (nothing drawn): loading a scene of 200 objects with 3
// components each, instantiating a 10-object template 1,000 times, and one frame step of a
// 200-object scene.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>

#include "BenchEngine.h"
#include "platform/Audio.h"
#include "platform/Rendering.h"
#include "platform/TypeFields.h"

namespace {

using pairs::bench::BenchEngine;

// A busy little component: moves a bit each frame.
class Wobble : public platform::Component {
public:
    // The scene files below name the component by this string, and their "speed" and "label" keys
    // match the names given in Describe.
    static constexpr std::string_view kTypeName = "BenchWobble";
    static void Describe(platform::TypeBuilder<Wobble>& t) {
        t.Base<platform::Component>();
        t.Field("speed", &Wobble::speed);
        t.Field("label", &Wobble::label);
    }
    float speed = 1;
    std::string label;
    // Steps by speed times frame time and wraps from 2 to -2. At speed 0.5 and 1/60 s that is
    // about 0.0083 a frame, some 480 frames for the full span, so positions stay bounded however
    // long a run lasts.
    void Update() override {
        auto& p = transform().localPosition;
        p.x += speed * platform::engine().deltaTime();
        if (p.x > 2) p.x = -2;
    }
};
PLATFORM_REGISTER_COMPONENT(Wobble);

// Writes the scenes and the template into a folder named by process id, so runs side by side do
// not overwrite each other's files.
std::filesystem::path WriteBenchAssets() {
    auto dir = std::filesystem::temp_directory_path() / ("castle-pairs-bench-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "resources");
    auto object = [](int i) {
        // Lays objects out in rows of 20; i / 20 is integer division and picks the row. Object 25
        // lands at x = 5 * 0.2 - 2 = -1, y = 1 * 0.2 - 1 = -0.8.
        return "{\"name\": \"Thing" + std::to_string(i) + "\", \"position\": [" + std::to_string((i % 20) * 0.2 - 2) + ", " +
               std::to_string((i / 20) * 0.2 - 1) + ", 0], \"components\": [" +
               "{\"type\": \"Sprite\", \"fields\": {\"texture\": {\"asset\": \"textures/card_back.svg\"}, \"size\": [0.2, 0.28]}}," +
               "{\"type\": \"BoxCollider\", \"fields\": {\"size\": [0.2, 0.28, 0]}}," +
               "{\"type\": \"BenchWobble\", \"fields\": {\"speed\": 0.5, \"label\": \"w\"}}]}";
    };
    {
        // The block closes the stream, so the file is complete on disk before an engine reads it.
        std::ofstream s(dir / "scenes" / "Bench200.json");
        s << "{\"objects\": [{\"name\": \"Camera\", \"position\": [0, 0, -10], \"components\": [{\"type\": \"Camera\"}]}";
        for (int i = 0; i < 200; ++i) s << ",\n" << object(i);
        s << "]}";
    }
    std::ofstream(dir / "scenes" / "BenchEmpty.json") << "{\"objects\": []}";
    {
        std::ofstream s(dir / "resources" / "Bench10.json");
        s << "{\"objects\": [{\"name\": \"Root\", \"components\": [{\"type\": \"BenchWobble\"}], \"children\": [";
        // Nine children plus the root make the ten objects; the first child takes no comma, to
        // keep the JSON valid.
        for (int i = 0; i < 9; ++i) s << (i ? ",\n" : "") << object(i);
        s << "]}]}";
    }
    return dir;
}

const std::filesystem::path& Assets() {
    // Written on the first call only; later benchmarks in the process share the same folder.
    static std::filesystem::path p = WriteBenchAssets();
    return p;
}

void BM_Headless_LoadScene200x3(benchmark::State& state) {
    BenchEngine b(Assets());
    for (auto _ : state) {
        if (!b.engine->LoadScene("Bench200")) state.SkipWithError("scene did not load");
    }
    // The file's camera is a root as well, so it counts on top of the 200 things.
    state.counters["objects"] = double(b.engine->activeScene().roots.size());
}
BENCHMARK(BM_Headless_LoadScene200x3)->Unit(benchmark::kMillisecond);

void BM_Headless_Instantiate10ObjectTemplate1000Times(benchmark::State& state) {
    BenchEngine b(Assets());
    // Loaded once and used in every pass, so the template has to outlive the scene loads between
    // passes.
    platform::GameObject* tmpl = b.engine->LoadTemplate("Bench10");
    if (!tmpl) {
        state.SkipWithError("template did not load");
        return;
    }
    for (auto _ : state) {
        // One pass makes 1,000 copies, so a result in milliseconds reads directly as microseconds
        // per copy.
        for (int i = 0; i < 1000; ++i) b.engine->Instantiate(*tmpl);
        state.PauseTiming();
        b.engine->LoadScene("Bench200");  // clears the copies
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Headless_Instantiate10ObjectTemplate1000Times)->Unit(benchmark::kMillisecond);

void BM_Headless_FrameStep200Objects(benchmark::State& state) {
    BenchEngine b(Assets());
    b.engine->LoadScene("Bench200");
    // One step before timing keeps the scene's first-frame work out of the figure.
    b.engine->Step(1.f / 60);
    for (auto _ : state) b.engine->Step(1.f / 60);
    state.counters["draws"] = double(b.backend.lastFrame().commands.size());
}
BENCHMARK(BM_Headless_FrameStep200Objects)->Unit(benchmark::kMicrosecond);

// Leaving a scene of N root objects, each with a sprite: the time should grow in step with N.
void BM_LeaveSceneOfNObjects(benchmark::State& state) {
    BenchEngine b(Assets());
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass fills an emptied scene off the clock; the timed load reads a file without
        // objects, which leaves the departure of the n objects as the main cost.
        b.engine->LoadScene("BenchEmpty");
        for (int i = 0; i < n; ++i) b.engine->CreateObject("Thing")->AddComponent<platform::Sprite>();
        state.ResumeTiming();
        if (!b.engine->LoadScene("BenchEmpty")) state.SkipWithError("scene did not load");
    }
    state.counters["objects"] = double(n);
    // Inverted rate: time / (n * iterations). If 3 passes over 100,000 objects take 0.3 s, it
    // shows 1 microsecond; a flat value across the sizes means linear growth.
    state.counters["seconds_per_object"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// The pass count is fixed because the library would otherwise choose it from the timed part alone,
// while the untimed filling also costs real time.
BENCHMARK(BM_LeaveSceneOfNObjects)->Arg(100'000)->Arg(200'000)->Arg(400'000)->Arg(800'000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
