// The window, the loop and the world outside.
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "SdlTestSupport.h"

using namespace platform;
using namespace sdltest;

namespace {

// Sets environment variables for a scope, then puts them back.
class EnvScope {
public:
    void Set(const char* name, const char* value) {
        // Only the first Set for a name records what was there. A later Set, as in a loop that
        // changes PATH for each case, must not overwrite that record, or the scope would put back
        // the test's own value. The old value is copied into a string because setenv may
        // invalidate what getenv returned.
        if (!saved_.count(name)) saved_[name] = getenv(name) ? std::optional<std::string>(getenv(name)) : std::nullopt;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvScope() {
        for (auto& [name, v] : saved_) {
            if (v) setenv(name.c_str(), v->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    // Maps each changed name to its former value. nullopt means the variable was not set at all,
    // which differs from set but empty: the destructor removes the first and writes the second
    // back.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(SdlCreate, NoDisplayIsAnErrorUnlessOffscreenWasAskedFor) {
    UseTestDrivers();
    EnvScope env;
    // The variables are removed after UseTestDrivers, so these removals have the last word
    // whatever that call has set.
    env.Set("SDL_VIDEODRIVER", nullptr);
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("XDG_RUNTIME_DIR", nullptr);
    std::string error;
    auto b = SdlBackend::Create(SdlOptions{}, error);
    EXPECT_FALSE(b);
    EXPECT_EQ(error, "no display");
}

TEST(SdlCreate, OneWindowAtATime) {
    UseTestDrivers();
    std::string error;
    SdlOptions o;
    o.width = 200;
    o.height = 100;
    auto first = SdlBackend::Create(o, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->ScreenSize(), (Vector2{200, 100}));
    EXPECT_EQ(first->WindowSize(), (Resolution{200, 100}));
    EXPECT_EQ(first->Platform(), RuntimePlatform::LinuxPlayer);
    auto second = SdlBackend::Create(o, error);
    EXPECT_FALSE(second);
    EXPECT_FALSE(error.empty());
    // The first backend has to be destroyed before the third is made, since creation is refused
    // while one exists.
    first.reset();
    // Once the first is gone, SDL starts afresh.
    auto third = SdlBackend::Create(o, error);
    EXPECT_TRUE(third) << error;
}

// A size used last is cut to the display's usable area (a saved 16384x16384 took seconds and
// gigabytes per frame); a size chosen now is the player's.
TEST(SdlCreate, ALastUsedWindowSizeIsCutToTheDisplay) {
    UseTestDrivers();
    // Video is started here just to ask for the display's usable area, and stopped again so that
    // each Create below starts it by itself.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    struct Case {
        int width, height;
        bool fit;
        Resolution expected;
    };
    // Each side is cut on its own, without keeping the shape. With a usable area of 1000x800, a
    // last used 3000x1800 becomes 1000x800 and 1500x400 becomes 1000x400, while 500x400 stays.
    // With fit false, 1500x1100 is kept although it is larger than the display.
    const Case cases[] = {
        {usable.w + 2000, usable.h + 1000, true, {usable.w, usable.h}},
        {usable.w + 500, usable.h / 2, true, {usable.w, usable.h / 2}},
        {usable.w / 2, usable.h / 2, true, {usable.w / 2, usable.h / 2}},
        {usable.w + 500, usable.h + 300, false, {usable.w + 500, usable.h + 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.fit ? " used last" : " chosen"));
        SdlOptions o;
        o.width = c.width;
        o.height = c.height;
        o.fitToDisplay = c.fit;
        std::string error;
        auto b = SdlBackend::Create(o, error);
        ASSERT_TRUE(b) << error;
        EXPECT_EQ(b->WindowSize(), c.expected);
        EXPECT_EQ(b->ScreenSize(), (Vector2{float(c.expected.width), float(c.expected.height)}));
    }
}

// The empty compose table the game starts its video with is for the game alone: what a
// browser opened for a link inherits is the player's own setting, or none.
TEST(SdlCreate, TheComposeTableSettingIsThePlayersAfterTheStart) {
    UseTestDrivers();
    // The cast gives both entries the type const char*; without it the braced list has no common
    // type to deduce.
    for (const char* players : {static_cast<const char*>(nullptr), "/home/someone/.XCompose"}) {
        SCOPED_TRACE(players ? players : "(none)");
        // Declared before the backend, so it is destroyed after it: the variable is put back only
        // once that round's backend is gone.
        EnvScope env;
        env.Set("XCOMPOSEFILE", players);
        std::string error;
        SdlOptions o;
        o.width = 200;
        o.height = 100;
        auto b = SdlBackend::Create(o, error);
        ASSERT_TRUE(b) << error;
        const char* now = std::getenv("XCOMPOSEFILE");
        if (players) {
            ASSERT_NE(now, nullptr);
            EXPECT_STREQ(now, players);
        } else {
            EXPECT_EQ(now, nullptr) << now;
        }
    }
}

// The window's pixels are touched on a worker while the first scene loads: whatever the game
// does first with the window must wait for that, or the worker writes into pixels that a new
// size has already freed (the sanitizer build sees that).
TEST(SdlCreate, WhateverComesFirstAfterTheStartFindsTheWindowsPixelsItsOwn) {
    UseTestDrivers();
    // Each entry is run as the very first call after Create, with nothing in between that could
    // already have waited for the worker.
    const std::vector<std::pair<const char*, std::function<void(SdlBackend&)>>> firsts = {
        {"a new size", [](SdlBackend& b) { b.SetResolution(640, 480, false); }},
        {"the events", [](SdlBackend& b) { std::vector<InputEvent> ev; b.PollEvents(ev); }},
        {"a frame", [](SdlBackend& b) { b.Present(DrawList{}); }},
    };
    fs::path dir = MakeTempDir();
    for (auto& [what, first] : firsts) {
        SCOPED_TRACE(what);
        std::string error;
        SdlOptions o;
        o.width = 1920;  // pixels enough that the worker is still at them
        o.height = 1080;
        auto b = SdlBackend::Create(o, error);
        ASSERT_TRUE(b) << error;
        first(*b);
        DrawList frame;
        frame.clearColor = {0, 1, 0, 1};
        b->Present(frame);
        fs::path shot = dir / "shot.png";
        ASSERT_TRUE(b->SaveScreenshot(shot.string()));
        Image img = ReadPng(shot);
        // Guards the lookup of the middle pixel. The middle is taken from the picture and not from
        // the options, because the first case has changed the size to 640x480 by then.
        ASSERT_GT(img.width, 0);
        Rgb middle = img.At(img.width / 2, img.height / 2);
        EXPECT_EQ(middle.r, 0);
        EXPECT_EQ(middle.g, 255) << "the middle of the screen is the clear colour";
        EXPECT_EQ(middle.b, 0);
    }
    fs::remove_all(dir);
}

class SystemTest : public SdlFixture {};

TEST_F(SystemTest, WindowedAndFullScreenSizes) {
    backend->SetResolution(400, 300, false);
    EXPECT_EQ(backend->ScreenSize(), (Vector2{400, 300}));
    EXPECT_EQ(backend->CurrentResolution(), (Resolution{400, 300}));
    EXPECT_FALSE(backend->IsFullScreen());
    backend->SetResolution(1024, 768, true);
    EXPECT_TRUE(backend->IsFullScreen());
    EXPECT_EQ(backend->CurrentResolution(), (Resolution{1024, 768}));
    EXPECT_EQ(backend->WindowSize(), (Resolution{400, 300}));  // remembered for leaving full screen
    backend->SetResolution(500, 350, false);
    EXPECT_FALSE(backend->IsFullScreen());
    EXPECT_EQ(backend->ScreenSize(), (Vector2{500, 350}));
    EXPECT_EQ(backend->WindowSize(), (Resolution{500, 350}));
}

TEST_F(SystemTest, FullScreenResolutionsAreUsable) {
    auto modes = backend->FullScreenResolutions();
    // The sizes must rise strictly, by width and then by height: 800x600 may be followed by
    // 800x720 or 1024x600, but a second 800x600 fails. An empty list passes.
    for (size_t i = 0; i < modes.size(); ++i) {
        EXPECT_GT(modes[i].width, 0);
        EXPECT_GT(modes[i].height, 0);
        if (i > 0) {
            EXPECT_TRUE(modes[i - 1].width < modes[i].width ||
                        (modes[i - 1].width == modes[i].width && modes[i - 1].height < modes[i].height));
        }
    }
}

TEST_F(SystemTest, RunGivesTheFixedStepUntilTheFrameSaysStop) {
    backend->SetFixedStep(0.02f);
    std::vector<float> dts;
    // The callback returns false on its fifth call, when dts holds five entries, so Run must stop
    // there. Ending that way is not a quit request, which is checked last.
    backend->Run([&](float dt) {
        dts.push_back(dt);
        return dts.size() < 5;
    });
    EXPECT_EQ(dts, std::vector<float>(5, 0.02f));
    EXPECT_FALSE(backend->QuitRequested());
}

TEST_F(SystemTest, RunStopsOnQuit) {
    struct Case {
        const char* name;
        std::function<void(SdlBackend&)> quit;
    };
    const Case cases[] = {
        {"the game quits", [](SdlBackend& b) { b.Quit(); }},
        {"the window is closed", [](SdlBackend&) {
             SDL_Event q{};
             q.type = SDL_QUIT;
             // SDL copies the event into its queue, so the local may go out of scope.
             SDL_PushEvent(&q);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh backend, or the quit requested by the first case would still be
        // there to satisfy the second. The order keeps the calls paired with the SetUp before and
        // the TearDown after the test.
        TearDown();
        SetUp();
        int frames = 0;
        bool sawQuitEvent = false;
        backend->Run([&](float) {
            std::vector<InputEvent> events;
            backend->PollEvents(events);
            for (auto& e : events) sawQuitEvent |= e.type == InputEvent::Type::Quit;
            // The quit comes in the third frame, and one more frame at most may follow. The limit
            // of 100 ends the loop even if the quit is ignored, so the test fails instead of
            // hanging.
            if (++frames == 3) c.quit(*backend);
            return frames < 100;
        });
        EXPECT_LE(frames, 4);
        EXPECT_TRUE(backend->QuitRequested());
    }
}

// A stand-in xdg-open that writes each argument it got on a line of its own.
fs::path FakeOpener(const fs::path& dir, int exitCode) {
    fs::path bin = dir / "bin";
    fs::create_directories(bin);
    // The arguments go to a temporary name that is then moved, so args.txt is complete as soon as
    // it exists and a waiting test never reads half of it. mv has its full path because PATH may
    // hold nothing but this folder.
    WriteFile(bin / "xdg-open",
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + (dir / "args.txt").string() +
                  ".tmp\"\n/bin/mv \"" + (dir / "args.txt").string() + ".tmp\" \"" + (dir / "args.txt").string() +
                  "\"\nexit " + std::to_string(exitCode) + "\n");
    chmod((bin / "xdg-open").c_str(), 0755);
    return bin;
}

// Asks every 10 ms and gives up after about 10 seconds. The condition is tried before the clock is
// looked at, so one that already holds returns true without sleeping.
bool WaitFor(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class OpenUrlTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        // The tests count captured messages, so the capture is cleared after the base SetUp to
        // leave out whatever starting the backend logged. Stderr is silenced because some of these
        // errors are provoked.
        Log::SetStderr(false);
        Log::ClearCapture();
    }
    void TearDown() override {
        Log::SetStderr(true);
        SystemTest::TearDown();
    }
    // A member of the fixture, so PATH stays changed through TearDown and is put back when the
    // test object is destroyed.
    EnvScope env;
};

TEST_F(OpenUrlTest, TheAddressReachesXdgOpenAsOneArgumentUntouched) {
    // Shell syntax everywhere: a shell in between would split, expand or run it.
    const std::string url = "https://example.org/a b;touch \"" + (dir / "pwned").string() + "\"&x=$(id)`id`|*";
    env.Set("PATH", (FakeOpener(dir, 0).string() + ":/usr/bin:/bin").c_str());
    EXPECT_TRUE(backend->OpenURL(url));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(dir / "args.txt"); }));
    EXPECT_EQ(ReadAll(dir / "args.txt"), url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let the child be reaped
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
}

TEST_F(OpenUrlTest, FailuresAreLogged) {
    struct Case {
        const char* name;
        bool haveOpener;
        const char* logged;
    };
    const Case cases[] = {
        {"xdg-open fails", true, "xdg-open exited with status 3"},
        {"no xdg-open", false, "xdg-open could not be started"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, as the wait below looks for exactly one matching error.
        Log::ClearCapture();
        fs::path empty = dir / "empty";
        fs::create_directories(empty);
        env.Set("PATH", (c.haveOpener ? FakeOpener(dir, 3) : empty).c_str());
        EXPECT_TRUE(backend->OpenURL("https://example.org/"));  // started; the outcome comes later
        EXPECT_TRUE(WaitFor([&] { return Log::CountContaining(c.logged, LogLevel::Error) == 1; }));
    }
}

TEST_F(OpenUrlTest, RejectsAddressesItMustNotPass) {
    // A working opener is in place, so an address wrongly passed on would leave args.txt behind.
    env.Set("PATH", (FakeOpener(dir, 0).string() + ":/usr/bin:/bin").c_str());
    EXPECT_FALSE(backend->OpenURL(""));
    // With its leading dash this would reach xdg-open as an option instead of an address.
    EXPECT_FALSE(backend->OpenURL("--help"));
    // Gives a child started by mistake time to write its file; checking at once could pass merely
    // by being early.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(dir / "args.txt"));
}

}  // namespace
