#pragma once
// When the main loop may slow down and sleep until input: the idle decision after each frame.
#include <bit>
#include <cstdint>

namespace platform::sdl {

// Whether the main loop may idle (a slow tick, asleep until input) after each frame. Idle:
// nobody has touched for `quietFramesNeeded` frames and at most one of them was drawn, so the
// screen changes seldom (the timer's digits, a slow idle movement at its own few poses a
// second). Two frames drawn in a row mean something moves smoothly: back to the full rate.
class IdlePacer {
public:
    explicit IdlePacer(int quietFramesNeeded) : needed_(quietFramesNeeded) {}
    bool AfterFrame(bool hadInput, bool drew) {
        quiet_ = hadInput ? 0 : quiet_ + 1;
        drawn_ = ((drawn_ << 1) | (drew ? 1u : 0u)) & ((1u << needed_) - 1);
        if (quiet_ < needed_ || (drawn_ & 3u) == 3u) idle_ = false;
        else if (std::popcount(drawn_) <= 1) idle_ = true;
        return idle_;
    }

private:
    int needed_;
    int quiet_ = 0;
    uint32_t drawn_ = 0;  // a bit a frame, the latest lowest
    bool idle_ = false;
};

}  // namespace platform::sdl
