// The game's logic for one frame of the memory game scene with 48 cards in 8 columns, as it is
// played: a tap every few frames (a player who knows where the pairs are, so rounds are won and
// dealt anew), the GUI passes, the world sprites and the celebrations included. Headless: nothing
// is drawn or decoded (sdl_bench.cpp has the frame as the player sees it). Goal: under 0.5 ms.
#include <benchmark/benchmark.h>

#include "BenchEngine.h"
#include "game/CardMemory.h"
#include "game/GameMemory.h"
#include "platform/Rendering.h"

namespace {

using pairs::CardMemory;
using pairs::GameMemory;
using pairs::bench::BenchEngine;

// Taps the next card of a pair: a closed card, then the closed card with the same picture.
class PairTapper {
public:
    explicit PairTapper(BenchEngine& b) : b_(b) {}
    void TapNext() {
        auto* game = b_.engine->FindObjectOfType<GameMemory>();
        auto* cam = platform::Camera::main();
        if (!game || !cam) return;
        CardMemory* target = nullptr;
        for (auto& c : game->Cards()) {
            if (!c || c->IsOpen() || c == last_) continue;
            if (!last_ || !last_->IsOpen() || c->PictureIndex() == last_->PictureIndex()) {
                target = c.Get();
                break;
            }
        }
        if (!target) {
            last_ = nullptr;
            return;
        }
        b_.backend.Tap(cam->Projection().WorldToGui(target->transform().position()));
        // After a pair the next tap starts a new one.
        if (last_ && last_->IsOpen()) last_ = nullptr;
        else last_ = target;
    }

private:
    BenchEngine& b_;
    platform::Ref<CardMemory> last_;
};

void BM_Headless_GameLogicStep48Cards(benchmark::State& state) {
    int savedCards = GameMemory::numCards, savedColumns = GameMemory::numColumns;
    GameMemory::numCards = 48;
    GameMemory::numColumns = 8;
    {
        BenchEngine b;
        if (!b.engine->LoadScene("GameMemoryCards")) {
            state.SkipWithError("the game scene did not load");
        } else {
            for (int i = 0; i < 150; ++i) b.engine->Step(1.f / 60);  // past the faces of the first round
            PairTapper tapper(b);
            int frame = 0;
            for (auto _ : state) {
                if (frame++ % 6 == 0) tapper.TapNext();
                b.engine->Step(1.f / 60);
            }
            state.counters["draws"] = double(b.backend.lastFrame().commands.size());
            state.counters["roundsWon"] = double(b.backend.CountSounds("victory"));
        }
    }
    GameMemory::numCards = savedCards;
    GameMemory::numColumns = savedColumns;
}
BENCHMARK(BM_Headless_GameLogicStep48Cards)->Unit(benchmark::kMicrosecond);

}  // namespace
