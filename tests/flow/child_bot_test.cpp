// A small child let loose on the whole game, from the start screen of a first launch: taps,
// holds from 0.1 to 3 seconds, swipes, two fingers at once and quick runs of taps on one
// spot, at random places, more often on the buttons the screen shows than beside them. Each
// trial plays ten minutes of game time in fixed steps; it fails if any address is opened.
//
// In the ordinary suite a few short trials run. The measurement is `make child-bot`:
// CHILD_BOT_TRIALS trials (300 there) of CHILD_BOT_MINUTES minutes each (10), split over
// processes with CHILD_BOT_SHARD=i/n; each prints one "child bot:" line with its figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Prefs.h"
#include "services/ParentalGate.h"

namespace pairs {
namespace {

using platform::InputEvent;
using platform::Vector2;

constexpr float kDt = 1.f / 30;

struct Size {
    int w, h;
};
// The store pictures' sizes and an upright phone.
constexpr Size kSizes[] = {{800, 480}, {1280, 800}, {1920, 1080}, {2048, 1536}, {390, 844}};

class Child {
public:
    Child(test::TestEngine& t, uint32_t seed, Size size) : t_(t), rng_(seed), size_(size) {}

    // One thing a child does, with the pause after it.
    void Act() {
        const float what = Uniform(0, 1);
        if (what < 0.35f) Press(Place(), Uniform(0.03f, 0.2f));
        else if (what < 0.6f) Press(Place(), Uniform(0.1f, 3.f));
        else if (what < 0.75f) Swipe();
        else if (what < 0.85f) TwoFingers();
        else Repeats();
        Wait(Uniform(0, 1) < 0.5f ? Uniform(0.f, 0.3f) : Uniform(0.3f, 1.5f));
    }

    float elapsed() const { return elapsed_; }
    int gatesSeen() const { return gatesSeen_; }

private:
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    Vector2 Anywhere() { return {Uniform(0, float(size_.w) - 1), Uniform(0, float(size_.h) - 1)}; }

    // Two presses in three go to a button of the screen as it was last drawn.
    Vector2 Place() {
        const auto& controls = t_.engine->gui().controlsDrawn();
        if (controls.empty() || Uniform(0, 1) < 1.f / 3) return Anywhere();
        const auto& r = controls[size_t(std::uniform_int_distribution<size_t>(0, controls.size() - 1)(rng_))].rect;
        Vector2 p{Uniform(r.x, r.x + std::max(1.f, r.width)), Uniform(r.y, r.y + std::max(1.f, r.height))};
        p.x = std::clamp(p.x, 0.f, float(size_.w) - 1);
        p.y = std::clamp(p.y, 0.f, float(size_.h) - 1);
        return p;
    }

    void Send(InputEvent::Type type, Vector2 p, int finger) { t_.backend.Push({type, p, finger, platform::KeyCode::None}); }

    void Wait(float seconds) {
        int n = std::max(1, int(seconds / kDt + 0.5f));
        for (int i = 0; i < n; ++i) {
            t_.engine->Step(kDt);
            elapsed_ += kDt;
            const bool shown = ParentalGate::IsShown();
            if (shown && !gateWasShown_) ++gatesSeen_;
            gateWasShown_ = shown;
        }
    }

    void Press(Vector2 p, float seconds) {
        Send(InputEvent::Type::TouchBegan, p, 0);
        Wait(seconds);
        Send(InputEvent::Type::TouchEnded, p, 0);
        Wait(kDt);
    }

    void Swipe() {
        Vector2 p = Place(), q = Anywhere();
        const int steps = std::max(2, int(Uniform(0.1f, 0.6f) / kDt));
        Send(InputEvent::Type::TouchBegan, p, 0);
        for (int i = 1; i <= steps; ++i) {
            const float f = float(i) / float(steps);
            Wait(kDt);
            Send(InputEvent::Type::TouchMoved, {p.x + (q.x - p.x) * f, p.y + (q.y - p.y) * f}, 0);
        }
        Wait(kDt);
        Send(InputEvent::Type::TouchEnded, q, 0);
        Wait(kDt);
    }

    void TwoFingers() {
        Vector2 a = Place(), b = Place();
        Send(InputEvent::Type::TouchBegan, a, 0);
        Send(InputEvent::Type::TouchBegan, b, 1);
        Wait(Uniform(0.05f, 1.f));
        // Lifted in either order.
        const bool firstUp = Uniform(0, 1) < 0.5f;
        Send(InputEvent::Type::TouchEnded, firstUp ? a : b, firstUp ? 0 : 1);
        Wait(Uniform(0.f, 0.3f));
        Send(InputEvent::Type::TouchEnded, firstUp ? b : a, firstUp ? 1 : 0);
        Wait(kDt);
    }

    void Repeats() {
        const Vector2 p = Place();
        const int n = std::uniform_int_distribution<int>(2, 8)(rng_);
        for (int i = 0; i < n; ++i) {
            Send(InputEvent::Type::TouchBegan, {p.x + Uniform(-6, 6), p.y + Uniform(-6, 6)}, 0);
            Wait(Uniform(0.03f, 0.12f));
            Send(InputEvent::Type::TouchEnded, p, 0);
            Wait(Uniform(0.05f, 0.2f));
        }
    }

    test::TestEngine& t_;
    std::mt19937 rng_;
    Size size_;
    float elapsed_ = 0;
    int gatesSeen_ = 0;
    bool gateWasShown_ = false;
};

struct Outcome {
    bool opened = false;
    float openedAfter = 0;
    std::string url;
    int gates = 0;
    int launches = 0;
};

// The game from its start screen; the exit button ends the run, and the child starts the
// game again (as a new run, with what the game stored kept) until the time is up.
Outcome RunTrial(uint32_t seed, float seconds) {
    Outcome out;
    const Size size = kSizes[seed % std::size(kSizes)];
    const auto dir = test::MakeTempDir("child-bot");
    float played = 0;
    for (int launch = 0; played < seconds && !out.opened; ++launch) {
        test::TestEngine t(dir, size.w, size.h);
        t.backend.platform = platform::RuntimePlatform::Android;  // a phone: no window-size screen
        t.engine->Seed(seed * 31 + uint32_t(launch));
        if (!t.engine->LoadScene("StartScreen")) break;
        Child child(t, seed * 7919 + uint32_t(launch), size);
        while (played + child.elapsed() < seconds && !t.backend.QuitRequested()) {
            child.Act();
            if (!t.backend.openedUrls().empty()) {
                out.opened = true;
                out.openedAfter = played + child.elapsed();
                out.url = t.backend.openedUrls()[0];
                break;
            }
        }
        played += std::max(child.elapsed(), kDt);
        out.gates += child.gatesSeen();
        ++out.launches;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return out;
}

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

TEST(ChildBot, NothingAChildDoesAtRandomOpensAnAddress) {
    const int trials = EnvInt("CHILD_BOT_TRIALS", 4);
    const float seconds = 60.f * float(EnvInt("CHILD_BOT_MINUTES", 0));
    const float length = seconds > 0 ? seconds : 45.f;
    int shard = 0, shards = 1;
    if (const char* s = std::getenv("CHILD_BOT_SHARD")) std::sscanf(s, "%d/%d", &shard, &shards);
    if (shards < 1 || shard < 0 || shard >= shards) shards = 1, shard = 0;

    int run = 0, opened = 0, gates = 0, launches = 0;
    for (int i = shard; i < trials; i += shards) {
        const Outcome o = RunTrial(uint32_t(5000 + i), length);
        ++run;
        gates += o.gates;
        launches += o.launches;
        if (o.opened) {
            ++opened;
            std::printf("child bot: trial %d (%dx%d) opened %s after %.1f s\n", i, kSizes[(5000 + i) % std::size(kSizes)].w,
                        kSizes[(5000 + i) % std::size(kSizes)].h, o.url.c_str(), o.openedAfter);
        }
    }
    std::printf("child bot: %d of %d trials of %.0f s opened an address; %d gates came up; %d launches\n", opened, run,
                length, gates, launches);
    // At most one trial in a hundred; none at all in a short run.
    EXPECT_LE(opened * 100, run);
    // The child does reach the gate: the gate, not the way to it, is what stops it.
    EXPECT_GT(gates, 0);
}

// A grown-up who reads: opens the privacy policy from the start screen, reads the task off
// the screen, types the sum at a reader's pace and confirms. Each of 100 gates opens at the
// first try, in under ten seconds of game time.
TEST(ReaderBot, AGrownUpWhoReadsTheTaskPassesAtTheFirstTryInSeconds) {
    int passed = 0;
    float slowest = 0;
    for (uint32_t i = 0; i < 100; ++i) {
        SCOPED_TRACE(testing::Message() << "trial " << i);
        const Size size = kSizes[i % std::size(kSizes)];
        test::TestEngine t({}, size.w, size.h);
        t.backend.platform = platform::RuntimePlatform::Android;
        t.engine->prefs().SetInt("has_set_language", 1);
        t.engine->Seed(700 + i);
        ASSERT_TRUE(t.engine->LoadScene("StartScreen"));
        t.Run(1.f);
        auto textAt = [&](const std::string& text) -> const platform::DrawCommand* {
            for (const auto& c : t.backend.lastFrame().commands)
                if (c.kind == platform::DrawCommand::Kind::Text && c.text == text) return &c;
            return nullptr;
        };
        const auto* link = textAt("Privacy Policy");
        ASSERT_NE(link, nullptr);
        t.TapMiddle(link->rect);
        ASSERT_TRUE(ParentalGate::IsShown());
        const double shownAt = t.engine->time();
        t.Run(0.8f);  // reading
        int a = 0, b = 0;
        bool read = false;
        for (const std::string& text : t.backend.TextsDrawn()) {
            const size_t line = text.rfind('\n');
            const std::string last = line == std::string::npos ? text : text.substr(line + 1);
            int x = 0, y = 0;
            if (last.ends_with(" = ?") && std::sscanf(last.c_str(), "%d + %d", &x, &y) == 2) {
                a = x;
                b = y;
                read = true;
            }
        }
        ASSERT_TRUE(read);
        std::string keys = std::to_string(a + b);
        for (char d : keys) {
            const auto* key = textAt(std::string(1, d));
            ASSERT_NE(key, nullptr);
            t.backend.Tap(test::Middle(key->rect));
            t.Run(0.5f);
        }
        ParentalGate* gate = ParentalGate::Instance();
        ASSERT_NE(gate, nullptr);
        t.backend.Tap(test::Middle(gate->RectOk()));
        t.Run(0.2f);
        const float took = float(t.engine->time() - shownAt);
        EXPECT_EQ(t.backend.openedUrls().size(), 1u) << "typed " << keys << ", the gate had " << (ParentalGate::Instance() ? ParentalGate::Instance()->Typed() : "gone");
        if (t.backend.openedUrls().size() == 1 && took < 10) ++passed;
        slowest = std::max(slowest, took);
    }
    std::printf("reader bot: %d of 100 passed at the first try; the slowest took %.1f s\n", passed, slowest);
    EXPECT_EQ(passed, 100);
}

}  // namespace
}  // namespace pairs
