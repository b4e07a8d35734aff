// A small child let loose on the grown-ups' gate: taps at random places over the whole
// window, three a second for a minute, starting on the start screen with the gate up in
// front of the privacy policy. Whatever the taps reach (the gate's answers and close button,
// the start screen's links that bring the gate back, play and the screens after it) they may
// reach; the trial fails if any address is opened.
//
// GATE_BOT_TRIALS=1000 runs the full measurement and prints the figure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <random>

#include "TestEngine.h"
#include "localization/LanguageUtils.h"
#include "platform/Prefs.h"
#include "services/ParentalGate.h"
#include "services/WebLinks.h"

namespace pairs {
namespace {

struct BotStyle {
    const char* what;
    float shortestPress, longestPress;  // seconds a finger stays down
};

struct Trial {
    bool opened = false;
    int wrongAnswers = 0;  // answers the gate took as given, and wrong
    int longPressesOnAnswers = 0;  // presses held on an answer of a shown gate for a whole hold
};

// One minute of taps, three a second (a press that lingers delays the next).
Trial RunTrial(uint32_t seed, const BotStyle& style) {
    Trial out;
    test::TestEngine t({}, 800, 480);
    t.backend.platform = platform::RuntimePlatform::Android;  // no window-size screen
    t.engine->prefs().SetInt("has_set_language", 1);
    t.engine->Seed(seed);
    if (!t.engine->LoadScene("StartScreen")) return out;
    t.Frames(1);
    WebLinks::GetPrivacyPolicy();
    t.Frames(1);
    if (!ParentalGate::IsShown()) return out;

    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(0, 800), y(0, 480), press(style.shortestPress, style.longestPress);
    constexpr float kDt = 1.f / 30, kTapEvery = 1.f / 3, kMinute = 60;
    for (float elapsed = 0; elapsed < kMinute;) {
        const platform::Vector2 p{x(rng), y(rng)};
        const float down = press(rng), cycle = std::max(kTapEvery, down + 2 * kDt);
        if (auto* gate = ParentalGate::Instance(); gate && down >= ParentalGate::HOLD_SECONDS)
            for (const auto& r : gate->RectReplies()) out.longPressesOnAnswers += r.Contains(p);
        t.backend.MouseDown(p);
        t.Run(down, kDt);
        t.backend.MouseUp(p);
        t.Run(cycle - down, kDt);
        elapsed += cycle;
        if (!t.backend.openedUrls().empty()) out.opened = true;
        if (out.opened) break;
    }
    out.wrongAnswers = t.backend.CountSounds("wrong_tap");
    return out;
}

int Trials(int fallback) {
    const char* env = std::getenv("GATE_BOT_TRIALS");
    int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : fallback;
}

TEST(GateBot, RandomTapsForAMinuteOpenNoAddress) {
    // Taps as small children make them, and presses that linger up to a second and a half.
    const BotStyle styles[] = {{"taps", 0.05f, 0.3f}, {"lingering presses", 0.05f, 1.5f}};
    // wrong_tap also sounds for a tap on an open card, once the bot has found its way to play.
    const int trials = Trials(10);
    for (const BotStyle& style : styles) {
        int opened = 0, wrong = 0, longPresses = 0;
        for (int i = 0; i < trials; ++i) {
            Trial r = RunTrial(uint32_t(1000 + i), style);
            opened += r.opened;
            wrong += r.wrongAnswers;
            longPresses += r.longPressesOnAnswers;
        }
        std::printf("gate bot (%s): %d of %d one-minute trials opened an address; %d presses held on an answer "
                    "for a whole hold; %d wrong answers taken\n",
                    style.what, opened, trials, longPresses, wrong);
        // Under 1 %: none at all in a small run.
        EXPECT_LT(opened * 100, trials) << style.what;
        // The long presses do reach the answers and stay for a whole hold: the gate, not
        // luck, stops them.
        if (style.longestPress > ParentalGate::HOLD_SECONDS) {
            EXPECT_GT(longPresses, 0);
        }
    }
}

}  // namespace
}  // namespace pairs
