#pragma once
// Shared by the outreach tests: an engine with this folder's test data in front of the usual
// asset folders, and frame pumping for work that arrives from other threads.
#include <chrono>
#include <memory>
#include <thread>

#include "TestEngine.h"
#include "audio/MyAudioSettings.h"
#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Log.h"

namespace pairs::test {

// Restarts t's engine (same data folder) with tests/services/data searched first.
inline void RestartWithServicesData(TestEngine& t) {
    t.engine.reset();
    t.engine = StartTestEngine(t.backend, t.dataDir(), PAIRS_SOURCE_DIR "/tests/services/data");
}

// Steps frames of dt seconds until pred holds; false if `limit` of real time passes first.
template <class Pred>
bool PumpUntil(TestEngine& t, Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(5), float dt = 0) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        t.engine->Step(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline bool LogHas(platform::LogLevel level, const std::string& exact) {
    for (auto& e : platform::Log::Captured())
        if (e.level == level && e.text == exact) return true;
    return false;
}

}  // namespace pairs::test
