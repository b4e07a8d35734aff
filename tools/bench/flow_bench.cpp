// The engine's part of scene switches: the start screen coming in, and the difficulty screen
// giving way to a 12-card table (load, creation and the first frame's logic). Headless: nothing
// is drawn or decoded; sdl_bench.cpp has the switches as the player waits for them.
#include <benchmark/benchmark.h>

#include "BenchEngine.h"
#include "game/GameMemory.h"
#include "menus/GUIStartScreen.h"

namespace {

using pairs::bench::BenchEngine;

void BM_Headless_SceneSwitchLogic_DifficultyToTable12Cards(benchmark::State& state) {
    BenchEngine b;
    b.backend.platform = platform::RuntimePlatform::Android;  // no window-size screen
    pairs::GameMemory::numCards = 12;
    pairs::GameMemory::numColumns = 4;
    for (auto _ : state) {
        state.PauseTiming();
        b.engine->LoadScene("DifficultySelection");
        b.engine->Step(1.f / 60);
        state.ResumeTiming();
        b.engine->LoadScene("GameMemoryCards");
        b.engine->Step(1.f / 60);
    }
    pairs::GameMemory::numCards = 6;
    pairs::GameMemory::numColumns = 3;
}
BENCHMARK(BM_Headless_SceneSwitchLogic_DifficultyToTable12Cards)->Unit(benchmark::kMillisecond);

void BM_Headless_StartScreenLoadAndFirstStep(benchmark::State& state) {
    BenchEngine b;
    b.backend.platform = platform::RuntimePlatform::Android;
    for (auto _ : state) {
        // Each pass is a first start screen of a run: it imports the preferences again.
        pairs::GUIStartScreen::hasAlreadySetResolution = pairs::GUIStartScreen::hasImportedPrefs = false;
        b.engine->LoadScene("StartScreen");
        b.engine->Step(1.f / 60);
    }
}
BENCHMARK(BM_Headless_StartScreenLoadAndFirstStep)->Unit(benchmark::kMillisecond);

}  // namespace
