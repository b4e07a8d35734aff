// Laying out a language's texts with the real fonts, every layout new (the cache missed): what
// the bidirectional pass costs a right-to-left language next to a left-to-right one, and what
// the left-to-right languages pay for the check that lets them skip it.
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backends/sdl/SdlBidi.h"
#include "platform/backends/sdl/Utf8.h"
#include "platform/backends/sdl/SdlText.h"

namespace {

std::vector<std::string> Texts(const char* code) {
    std::ifstream in(std::filesystem::path(PAIRS_SOURCE_DIR) / "assets" / "lang" / (std::string(code) + ".json"));
    const nlohmann::json file = nlohmann::json::parse(in);
    std::vector<std::string> out;
    for (auto& value : file) out.push_back(value.get<std::string>());
    return out;
}

void LayOutEveryText(benchmark::State& state, const char* code) {
    static bool ttf = TTF_Init() == 0;
    if (!ttf) {
        state.SkipWithError("no text engine");
        return;
    }
    static platform::sdl::TextEngine text(nullptr);
    const auto texts = Texts(code);
    // Sizes cycle so that every layout misses the cache; the fonts of every size are opened first.
    constexpr int kSizes = 40;
    for (int size = 0; size < kSizes; ++size)
        for (auto& t : texts) text.Layout(t, 16 + size, false, 300);
    int round = 0;
    for (auto _ : state) {
        const int size = 16 + round++ % kSizes;
        for (auto& t : texts) benchmark::DoNotOptimize(text.Layout(t, size, false, 300).height);
    }
    state.counters["texts"] = double(texts.size());
}

void BM_Text_LayOutEveryText_EN(benchmark::State& s) { LayOutEveryText(s, "EN"); }
void BM_Text_LayOutEveryText_DE(benchmark::State& s) { LayOutEveryText(s, "DE"); }
void BM_Text_LayOutEveryText_AR(benchmark::State& s) { LayOutEveryText(s, "AR"); }
void BM_Text_LayOutEveryText_HE(benchmark::State& s) { LayOutEveryText(s, "HE"); }
BENCHMARK(BM_Text_LayOutEveryText_EN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text_LayOutEveryText_DE)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text_LayOutEveryText_AR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Text_LayOutEveryText_HE)->Unit(benchmark::kMillisecond);

// The check alone, as a left-to-right text pays it on every layout that misses the cache.
void BM_Text_RightToLeftCheck_EN(benchmark::State& state) {
    std::vector<std::u32string> texts;
    for (auto& t : Texts("EN")) texts.push_back(platform::sdl::DecodeUtf8(t));
    for (auto _ : state)
        for (auto& t : texts) benchmark::DoNotOptimize(platform::sdl::HasRightToLeft(t));
}
BENCHMARK(BM_Text_RightToLeftCheck_EN)->Unit(benchmark::kMicrosecond);

}  // namespace
