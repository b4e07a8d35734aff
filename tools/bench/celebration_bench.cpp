// What a won round's celebration costs on the 48-card table: the frame while one plays
// (goal: under 0.5 ms), and how many objects the pool has to make once the first round is
// over (goal: none). Then a thousand short rounds: live objects and resident memory at round
// 10 and at round 1000.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "BenchEngine.h"
#include "effects/Celebration.h"
#include "effects/SceneObjectsPool.h"
#include "framework/Assets.h"
#include "game/CardMemory.h"
#include "game/GameMemory.h"
#include "platform/Rendering.h"

namespace {

using pairs::GameMemory;
using pairs::SceneObjectsPool;
using pairs::bench::BenchEngine;

double ResidentKiB() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
    return 0;
}

struct WinAccess : GameMemory {
    static void Win(GameMemory& g) { (g.*(&WinAccess::OnRoundWon))(); }
};

struct Table {
    int savedCards = GameMemory::numCards, savedColumns = GameMemory::numColumns;
    BenchEngine b;
    GameMemory* game = nullptr;
    Table(int cards, int columns) {
        GameMemory::numCards = cards;
        GameMemory::numColumns = columns;
        if (b.engine->LoadScene("GameMemoryCards")) game = b.engine->FindObjectOfType<GameMemory>();
        for (int i = 0; i < 150; ++i) b.engine->Step(1.f / 60);  // past the faces of the first round
    }
    ~Table() {
        GameMemory::numCards = savedCards;
        GameMemory::numColumns = savedColumns;
    }
    // Wins the round as the W key does in builds with cheats (shipped builds have none).
    void Win() {
        WinAccess::Win(*game);
        b.engine->Step(1.f / 60);
    }
};

void BM_CelebrationFrame48Cards(benchmark::State& state) {
    Table t(48, 8);
    if (!t.game) return state.SkipWithError("the game scene did not load");
    // The first round's win, whole, before measuring.
    t.Win();
    for (int i = 0; i < 130; ++i) t.b.engine->Step(1.f / 60);
    uint64_t made = SceneObjectsPool::instancesMade();
    int wins = 0;
    for (auto _ : state) {
        if (!t.b.engine->FindObjectOfType<pairs::Celebration>()) {
            state.PauseTiming();
            // Let the new round's faces turn down, then win it.
            for (int i = 0; i < 130; ++i) t.b.engine->Step(1.f / 60);
            t.Win();
            ++wins;
            state.ResumeTiming();
        }
        t.b.engine->Step(1.f / 60);
    }
    state.counters["wins"] = double(wins);
    state.counters["madeAfterFirstRound"] = double(SceneObjectsPool::instancesMade() - made);
    state.counters["draws"] = double(t.b.backend.lastFrame().commands.size());
}
BENCHMARK(BM_CelebrationFrame48Cards)->Unit(benchmark::kMicrosecond);

// The headless backend keeps a record of every sound played (some 100 bytes each, a few
// a round): with keepRecords it stays, as in the tests; without, it is dropped every round
// (after counting the wins), so that what is left is the game's own memory.
void ThousandRounds(benchmark::State& state, bool keepRecords) {
    for (auto _ : state) {
        Table t(4, 2);
        if (!t.game) return state.SkipWithError("the game scene did not load");
        double rss10 = 0, rss100 = 0, rss1000 = 0;
        size_t live10 = 0, live1000 = 0, logged10 = 0;
        uint64_t made10 = 0, made1000 = 0;
        int wins = 0;
        for (int round = 1; round <= 1000; ++round) {
            t.Win();
            for (int i = 0; i < 125; ++i) t.b.engine->Step(1.f / 60);  // the celebration and the next deal
            if (!keepRecords) {
                wins += t.b.backend.CountSounds("victory");
                t.b.backend.ForgetSounds();
            }
            if (round == 10) {
                rss10 = ResidentKiB();
                live10 = platform::Object::LiveCount();
                made10 = SceneObjectsPool::instancesMade();
                logged10 = platform::Log::Captured().size();
            }
            if (round == 100) rss100 = ResidentKiB();
        }
        rss1000 = ResidentKiB();
        live1000 = platform::Object::LiveCount();
        made1000 = SceneObjectsPool::instancesMade();
        if (keepRecords) wins = t.b.backend.CountSounds("victory");
        state.counters["liveAt10"] = double(live10);
        state.counters["liveAt1000"] = double(live1000);
        state.counters["rssKiBAt10"] = rss10;
        state.counters["rssKiBAt100"] = rss100;
        state.counters["rssKiBAt1000"] = rss1000;
        state.counters["madeAfter10"] = double(made1000 - made10);
        state.counters["loggedAfter10"] = double(platform::Log::Captured().size() - logged10);
        state.counters["soundsRecorded"] = double(t.b.backend.sounds().size());
        state.counters["wins"] = double(wins);
    }
}
void BM_ThousandRounds(benchmark::State& state) { ThousandRounds(state, false); }
void BM_ThousandRoundsKeepingTheSoundRecord(benchmark::State& state) { ThousandRounds(state, true); }
BENCHMARK(BM_ThousandRounds)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ThousandRoundsKeepingTheSoundRecord)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
