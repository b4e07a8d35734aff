// Class-wide values reset to their starting values for every new engine.
#include "platform/PerRun.h"

#include <vector>

namespace platform {

namespace {
// Filled during static initialisation, from any file: created on first use.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void PerRun::Add(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void PerRun::ResetAll() {
    for (auto& r : Resets()) r();
}

}  // namespace platform
