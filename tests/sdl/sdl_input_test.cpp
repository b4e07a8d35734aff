// SDL events as the engine receives them.
#include <functional>

#include "SdlTestSupport.h"
#include "platform/Engine.h"

using namespace platform;
using namespace sdltest;
using Type = InputEvent::Type;

namespace {

// Feeds hand-made SDL events into SDL's queue and checks what the backend turns them into. The
// static helpers fill in an event and push it; Poll then drains the queue through PollEvents, so a
// test pushes first and compares the whole translated list afterwards. Finger numbers, the
// full-screen state and the quit flag live in the backend and carry over from one Poll to the next
// within a test. The game-time test instead lets the backend's own loop do the polling, with an
// engine stepped inside it.
class InputTest : public SdlFixture {
protected:
    std::vector<InputEvent> Poll() {
        std::vector<InputEvent> out;
        backend->PollEvents(out);
        return out;
    }
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error. SDL copies the event, so callers may change theirs and push it again. The
    // ASSERT leaves this helper alone; the calling test carries on.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Motion and button events are different members of the SDL_Event union, so the coordinates
    // must go into the one that matches type. For motion the button argument is ignored.
    static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        Push(e);
    }
    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels. One touch
    // device is used throughout, so fingers differ by id alone.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        Push(e);
    }
};

// Shorthand for comparing event lists.
struct Ev {
    Type type;
    float x = 0, y = 0;
    int finger = 0;
    // Compares floats exactly. This works because the expected positions come from fractions such
    // as 0.25 and 0.75, which a float holds without rounding; take care before expecting a
    // position made from 0.1 or 0.6.
    bool operator==(const Ev&) const = default;
};
// Lets googletest print readable lists when a comparison fails; the type appears as its enum
// number.
std::ostream& operator<<(std::ostream& os, const Ev& e) {
    return os << "{" << int(e.type) << " " << e.x << "," << e.y << " f" << e.finger << "}";
}
// Leaves out the key field, so key tests look at the InputEvent itself.
std::vector<Ev> Simple(const std::vector<InputEvent>& in) {
    std::vector<Ev> out;
    for (auto& e : in) out.push_back({e.type, e.position.x, e.position.y, e.fingerId});
    return out;
}

TEST_F(InputTest, LeftMouseButtonAndMotion) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEMOTION, 15, 25);
    Mouse(SDL_MOUSEBUTTONUP, 16, 26);
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT);                    // not a tap
    Mouse(SDL_MOUSEBUTTONDOWN, 7, 7, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // SDL's copy of a touch
    Mouse(SDL_MOUSEMOTION, 8, 8, 0, SDL_TOUCH_MOUSEID);
    EXPECT_EQ(Simple(Poll()), (std::vector<Ev>{{Type::MouseDown, 10, 20}, {Type::MouseMove, 15, 25}, {Type::MouseUp, 16, 26}}));
}

// The window is 320x240, so (0.5, 0.25) becomes (160, 60). Finger 77 gets number 0 and 88 gets 1;
// when 77 lifts, 0 is free again and goes to 99 although 88 still holds 1. The lift of the unknown
// finger 123 yields nothing.
TEST_F(InputTest, FingersGetSmallNumbersAndDrawablePixels) {
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 88, 0.25f, 0.5f);
    Finger(SDL_FINGERMOTION, 77, 0.75f, 0.25f);
    Finger(SDL_FINGERUP, 77, 0.75f, 0.5f);
    Finger(SDL_FINGERDOWN, 99, 0.0f, 0.0f);  // takes the freed number 0
    Finger(SDL_FINGERUP, 123, 0.1f, 0.1f);   // never went down
    EXPECT_EQ(Simple(Poll()), (std::vector<Ev>{{Type::TouchBegan, 160, 60, 0},
                                               {Type::TouchBegan, 80, 120, 1},
                                               {Type::TouchMoved, 240, 60, 0},
                                               {Type::TouchEnded, 240, 120, 0},
                                               {Type::TouchBegan, 0, 0, 0}}));
}

// Each held finger ends with a TouchCanceled at its last known place: finger 2 went down at (80,
// 60) but moved, so it is cancelled at (160, 60). Both cases share one backend, so seeing numbers
// 0 and 1 again in the second also shows that cancelling freed them.
TEST_F(InputTest, HeldFingersAreCancelledWhenTheGameLosesTheScreen) {
    struct Case {
        const char* name;
        std::function<void()> loseScreen;
    };
    const Case cases[] = {
        {"focus lost", [] { Window(SDL_WINDOWEVENT_FOCUS_LOST); }},
        {"to the background", [] {
             SDL_Event e{};
             e.type = SDL_APP_WILLENTERBACKGROUND;
             Push(e);
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
        Finger(SDL_FINGERDOWN, 2, 0.25f, 0.25f);
        Finger(SDL_FINGERMOTION, 2, 0.5f, 0.25f);
        c.loseScreen();
        Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);  // too late: already cancelled
        Finger(SDL_FINGERMOTION, 2, 0.6f, 0.6f);
        EXPECT_EQ(Simple(Poll()), (std::vector<Ev>{{Type::TouchBegan, 160, 120, 0},
                                                   {Type::TouchBegan, 80, 60, 1},
                                                   {Type::TouchMoved, 160, 60, 1},
                                                   {Type::TouchCanceled, 160, 120, 0},
                                                   {Type::TouchCanceled, 160, 60, 1}}));
    }
}

TEST_F(InputTest, KeysTheGameKnows) {
    struct Case {
        SDL_Keycode sym;
        KeyCode key;
    };
    // Escape and the Android back key both arrive as Escape. The last row is a key without a
    // mapping: it must produce no event at all, not one carrying KeyCode::None.
    const Case cases[] = {{SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_w, KeyCode::W},
                          {SDLK_p, KeyCode::P},           {SDLK_SPACE, KeyCode::Space},    {SDLK_RETURN, KeyCode::Return},
                          {SDLK_LEFT, KeyCode::Left},     {SDLK_RIGHT, KeyCode::Right},    {SDLK_UP, KeyCode::Up},
                          {SDLK_DOWN, KeyCode::Down},     {SDLK_a, KeyCode::None}};
    for (auto& c : cases) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.sym;
        Push(e);
        // Three events are pushed per key, the press, a repeat and the release, and just the first
        // may come through.
        e.key.repeat = 1;  // held down: not a new press
        Push(e);
        e.type = SDL_KEYUP;
        e.key.repeat = 0;
        Push(e);
        auto got = Poll();
        if (c.key == KeyCode::None) {
            EXPECT_TRUE(got.empty()) << c.sym;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.sym;
        EXPECT_EQ(got[0].type, Type::KeyDown);
        EXPECT_EQ(got[0].key, c.key) << c.sym;
    }
}

TEST_F(InputTest, ClosingTheWindowQuitsOnce) {
    EXPECT_FALSE(backend->QuitRequested());
    // SDL follows the closing of the last window with SDL_QUIT, so both are queued here, and the
    // pair must reach the game as a single Quit.
    Window(SDL_WINDOWEVENT_CLOSE);
    SDL_Event q{};
    q.type = SDL_QUIT;
    Push(q);
    auto got = Poll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, Type::Quit);
    // The flag outlasts the Poll that reported the event, so a loop can read it afterwards.
    EXPECT_TRUE(backend->QuitRequested());
}

}  // namespace

namespace {

// The events that take the game off the screen and bring it back, in both kinds SDL sends.
struct AwayAndBack {
    const char* name;
    std::function<void()> away, back;
};
// Application events carry no data beyond their type.
SDL_Event App(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Game time, frame by frame, through the backend's own loop: frame 3 takes the game away,
// frame 6 brings it back. The frame after each event is the first to see it.
TEST_F(InputTest, GameTimeStandsStillWhileTheWindowIsMinimisedHiddenOrTheAppInTheBackground) {
    const AwayAndBack cases[] = {
        {"minimised and restored", [] { Window(SDL_WINDOWEVENT_MINIMIZED); }, [] { Window(SDL_WINDOWEVENT_RESTORED); }},
        {"hidden and shown", [] { Window(SDL_WINDOWEVENT_HIDDEN); }, [] { Window(SDL_WINDOWEVENT_SHOWN); }},
        {"to the background and back", [] { Push(App(SDL_APP_DIDENTERBACKGROUND)); },
         [] { Push(App(SDL_APP_DIDENTERFOREGROUND)); }},
    };
    platform::Log::SetStderr(false);
    for (const AwayAndBack& c : cases) {
        SCOPED_TRACE(c.name);
        platform::EngineOptions o;
        o.assetDirs = {dir};
        o.dataDir = dir / "data";
        // A new engine per case, so game time is not carried over from the case before.
        platform::Engine engine(*backend, o);
        // A fixed step makes the times below predictable, however long the frames really take.
        backend->SetFixedStep(0.05f);
        std::vector<double> times;
        backend->Run([&](float dt) {
            // Counts from 1, as this frame's time has not been stored yet. The loop must keep
            // calling this while the game is away, or frame 6 would never come to bring it back.
            const size_t frame = times.size() + 1;
            if (frame == 3) c.away();
            if (frame == 6) c.back();
            engine.Step(dt);
            times.push_back(engine.time());
            return frame < 8;
        });
        ASSERT_EQ(times.size(), 8u);
        // Frames 1 to 3 advance; 4 to 6 stand still; 7 and 8 advance again.
        const double at3 = times[2];
        EXPECT_GT(times[1], times[0]);
        EXPECT_GT(times[2], times[1]);
        for (size_t i = 3; i < 6; ++i) EXPECT_DOUBLE_EQ(times[i], at3) << "frame " << i + 1;
        // One step past frame 3 and no more: time spent away is not made up. Had the three still
        // frames counted, frame 7 would stand at at3 + 0.20. The tolerance is there because 0.05f
        // is not exactly 0.05.
        EXPECT_NEAR(times[6], at3 + 0.05, 1e-6);
        EXPECT_NEAR(times[7], at3 + 0.10, 1e-6);
    }
}

// Pushing an event does not change SDL's own keyboard state, so a modifier has to travel in the
// event itself.
SDL_Event Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// F11 and Alt+Enter go to full screen at the display's size and back to the window as it
// was; the key itself is the window's, not the game's. Enter alone is the game's.
TEST_F(InputTest, F11AndAltEnterToggleFullScreenAndBackToTheWindow) {
    const Resolution display = backend->DisplayResolution();
    struct Case {
        const char* name;
        SDL_Event key;
    } cases[] = {{"F11", Key(SDLK_F11)},
                 {"Alt+Enter", Key(SDLK_RETURN, KMOD_LALT)},
                 {"Alt+Enter on the keypad", Key(SDLK_KP_ENTER, KMOD_RALT)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards against a case that left the window in full screen, which would turn the meaning
        // of the next toggle around.
        ASSERT_FALSE(backend->IsFullScreen());
        Push(c.key);
        // Polling is what carries out the toggle, so the state is read after it.
        EXPECT_TRUE(Poll().empty()) << "the toggle is not a game key";
        EXPECT_TRUE(backend->IsFullScreen());
        EXPECT_EQ(backend->ScreenSize().x, float(display.width));
        EXPECT_EQ(backend->ScreenSize().y, float(display.height));
        SDL_Event held = c.key;
        held.key.repeat = 1;  // the key held down toggles nothing more
        Push(held);
        Poll();
        EXPECT_TRUE(backend->IsFullScreen());
        Push(c.key);
        Poll();
        EXPECT_FALSE(backend->IsFullScreen());
        // Back to the 320x240 the window had before, not merely out of full screen.
        EXPECT_EQ(backend->ScreenSize().x, 320);
        EXPECT_EQ(backend->ScreenSize().y, 240);
    }
    Push(Key(SDLK_RETURN));
    auto got = Poll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].key, KeyCode::Return);
    EXPECT_FALSE(backend->IsFullScreen());
}

}  // namespace
