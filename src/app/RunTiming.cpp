// The run's own timing figures for tools/measure_run.sh: the first frame by the wall clock and the
// frames that switched scenes.
#include "app/RunTiming.h"

#include <cstdio>
#include <cstdlib>

#include "platform/Engine.h"

namespace pairs::app {

void RunTiming::Start(const platform::Engine& engine) {
    on_ = std::getenv("CASTLE_PAIRS_TIMING") != nullptr;
    lastScene_ = engine.activeSceneName();
}

void RunTiming::BeforeFrame() {
    if (on_) clock_gettime(CLOCK_MONOTONIC, &frameStart_);
}

void RunTiming::AfterFrame(const platform::Engine& engine, long frame) {
    if (on_ && engine.activeSceneName() != lastScene_) {
        // The frame that switched scenes, with the new scene's first drawing in it.
        timespec t1;
        clock_gettime(CLOCK_MONOTONIC, &t1);
        double ms = double(t1.tv_sec - frameStart_.tv_sec) * 1e3 + double(t1.tv_nsec - frameStart_.tv_nsec) / 1e6;
        std::fprintf(stderr, "scene-switch-ms %.2f %s -> %s\n", ms, lastScene_.c_str(), engine.activeSceneName().c_str());
        lastScene_ = engine.activeSceneName();
    }
    if (frame == 1 && on_) {
        timespec ts;
        clock_gettime(CLOCK_REALTIME, &ts);
        std::fprintf(stderr, "first-frame-realtime-ns %lld\n", (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    }
}

}  // namespace pairs::app
