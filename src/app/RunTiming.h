#pragma once
// The run's own timing figures for tools/measure_run.sh, on stderr when CASTLE_PAIRS_TIMING is
// set: when the first frame was presented, and how long each frame that switched scenes took.
#include <ctime>
#include <string>

namespace platform {
class Engine;
}

namespace pairs::app {

class RunTiming {
public:
    // Looks at the environment; the scene the run starts in.
    void Start(const platform::Engine& engine);
    void BeforeFrame();
    // After the frame-th frame (counted from 1).
    void AfterFrame(const platform::Engine& engine, long frame);

private:
    bool on_ = false;
    timespec frameStart_{};
    std::string lastScene_;
};

}  // namespace pairs::app
