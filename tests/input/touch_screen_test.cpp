// Gestures from scripted touches and mouse presses, one frame per step of a script.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "input/TouchScreen.h"

using namespace pairs;
using platform::InputEvent;
using platform::Vector2;
using platform::Vector3;
using Type = platform::InputEvent::Type;

namespace {

// One input event in the backend's top-left pixels.
struct Ev {
    // The cases fill this struct by position as type, x, y and then finger, so the order of the
    // fields matters. An event written with three values, mouse events included, gets finger 0.
    Type type;
    float x, y;
    int finger = 0;
};
using Frame = std::vector<Ev>;

// The gestures as text, positions in screen pixels from the bottom-left.
class Recorder {
public:
    // The handlers capture this, so a recorder has to stay where it was built. The handles go into
    // subs, which is declared after log and therefore destroyed first: no handler is left when the
    // log goes.
    explicit Recorder(TouchScreen& ts) {
        subs.push_back(ts.OnTouchDownEvent.Add([this](Vector3 p) { Say("down", p); }));
        // A drag passes two vectors, and only the first, the step, goes into the log.
        subs.push_back(ts.OnDragEvent.Add([this](Vector3 step, Vector3) { Say("drag", step); }));
        subs.push_back(ts.OnTouchUpEvent.Add([this](Vector3 p) { Say("up", p); }));
        subs.push_back(ts.OnTapEvent.Add([this](Vector3 p) { Say("tap", p); }));
        subs.push_back(ts.OnCanceledTapEvent.Add([this] { log.push_back("cancel"); }));
    }
    std::vector<std::string> log;

private:
    std::vector<pairs::Subscription> subs;
    void Say(const char* what, Vector3 v) {
        std::ostringstream os;
        // Default stream formatting rounds to six significant digits, so 110.1f - 100 prints as
        // 10.1 and a whole number prints without a decimal point. The expected strings rely on
        // this.
        os << what << "(" << v.x << "," << v.y << ")";
        log.push_back(os.str());
    }
};

struct GestureRig {
    test::TestEngine t;
    TouchScreen* ts = nullptr;
    GestureRig() { ts = t.engine->CreateObject("input")->AddComponent<TouchScreen>(); }
    // All events of one inner list are queued before the single frame runs, so the component meets
    // them together. That is how a finger and the mouse go down in the same frame.
    void Play(const std::vector<Frame>& frames) {
        for (auto& f : frames) {
            for (auto& e : f) t.backend.Push({e.type, {e.x, e.y}, e.finger, platform::KeyCode::None});
            t.Frames(1);
        }
    }
};

// The first entry gets no leading space, and an empty log gives an empty string.
std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

}  // namespace

// The limit is the distance from the start, and exactly 10 px still counts as a tap: the mouse
// case moves by (6,8), which is 10 px, and ends at y 480 - 108 = 372. In the slow cases 104 and
// 108 are inside the limit and 112 is outside, so the touch reports 112 - 108 = 4 and the mouse
// 112 - 100 = 12. A drag ends with "up" and then a zero step, in that order.
TEST(TouchScreen, GesturesEndInATapOrADragAsFarAsTheyMovedFromTheirStart) {
    // Screen y is flipped: an event at top-left y 100 is at 380 from the bottom.
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        const char* expected;
    } cases[] = {
        {"touch moving exactly 10 px is a tap",
         {{{Type::TouchBegan, 100, 100}}, {{Type::TouchMoved, 110, 100}}, {{Type::TouchEnded, 110, 100}}},
         "down(100,380) up(110,380) tap(110,380)"},
        {"touch moving 10.1 px is a drag with a final step",
         {{{Type::TouchBegan, 100, 100}}, {{Type::TouchMoved, 110.1f, 100}}, {{Type::TouchEnded, 110.1f, 100}}},
         "down(100,380) drag(10.1,0) up(110.1,380) drag(0,0)"},
        {"touch away and back to its start stays a drag",
         {{{Type::TouchBegan, 100, 100}},
          {{Type::TouchMoved, 130, 100}},
          {{Type::TouchMoved, 100, 100}},
          {{Type::TouchEnded, 100, 100}}},
         "down(100,380) drag(30,0) drag(-30,0) up(100,380) drag(0,0)"},
        {"touch 4 px a frame: first step is the last frame's 4 px",
         {{{Type::TouchBegan, 100, 100}},
          {{Type::TouchMoved, 104, 100}},
          {{Type::TouchMoved, 108, 100}},
          {{Type::TouchMoved, 112, 100}},
          {{Type::TouchEnded, 112, 100}}},
         "down(100,380) drag(4,0) up(112,380) drag(0,0)"},
        {"mouse 4 px a frame: first step carries all 12 px",
         {{{Type::MouseDown, 100, 100}},
          {{Type::MouseMove, 104, 100}},
          {{Type::MouseMove, 108, 100}},
          {{Type::MouseMove, 112, 100}},
          {{Type::MouseUp, 112, 100}}},
         "down(100,380) drag(12,0) up(112,380) drag(0,0)"},
        {"mouse press within the tolerance is a tap",
         {{{Type::MouseDown, 100, 100}}, {{Type::MouseMove, 106, 108}}, {{Type::MouseUp, 106, 108}}},
         "down(100,380) up(106,372) tap(106,372)"},
        {"a second finger is ignored while the first is down",
         {{{Type::TouchBegan, 100, 100}},
          {{Type::TouchBegan, 300, 200, 1}},
          {{Type::TouchMoved, 360, 200, 1}},
          {{Type::TouchEnded, 360, 200, 1}},
          {{Type::TouchEnded, 100, 100}}},
         "down(100,380) up(100,380) tap(100,380)"},
        {"a canceled touch ends with the cancel alone; the next starts afresh",
         {{{Type::TouchBegan, 100, 100}},
          {{Type::TouchMoved, 140, 100}},
          {{Type::TouchCanceled, 140, 100}},
          {{Type::TouchBegan, 200, 200}},
          {{Type::TouchEnded, 205, 200}}},
         "down(100,380) drag(40,0) cancel down(200,280) up(205,280) tap(205,280)"},
        {"the mouse is not looked at while a finger is down",
         {{{Type::TouchBegan, 100, 100}, {Type::MouseDown, 400, 400}},
          {{Type::MouseUp, 400, 400}},
          {{Type::TouchEnded, 100, 100}}},
         "down(100,380) up(100,380) tap(100,380)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine per case keeps a gesture from leaking into the next one. The recorder is
        // declared after the rig, so its subscriptions end while the component still exists.
        GestureRig rig;
        Recorder rec(*rig.ts);
        rig.Play(c.frames);
        EXPECT_EQ(Joined(rec.log), c.expected);
        EXPECT_FALSE(rig.ts->bIsDragging) << "every gesture ends idle";
    }
}

TEST(TouchScreen, WithoutSubscribersTheGestureIsStillFollowed) {
    GestureRig rig;
    // The move of 50 px is past the tap limit, so the drag has begun before anyone listens.
    rig.Play({{{Type::TouchBegan, 100, 100}}, {{Type::TouchMoved, 150, 100}}});
    EXPECT_TRUE(rig.ts->bIsDragging);
    // A subscriber that joins mid-gesture sees the rest of it as a drag.
    Recorder rec(*rig.ts);
    // The step is 160 - 150 = 10, measured from the last position seen before the recorder joined.
    // No "down" appears, since that moment had passed.
    rig.Play({{{Type::TouchMoved, 160, 100}}, {{Type::TouchEnded, 160, 100}}});
    EXPECT_EQ(Joined(rec.log), "drag(10,0) up(160,380) drag(0,0)");
}

TEST(TouchScreen, AnEndedSubscriptionIsNotCalledEvenWhenItEndsDuringTheRaise) {
    GestureRig rig;
    std::vector<std::string> log;
    // Declared before first so that first's handler can capture it by reference. It is filled in
    // only after first is added, which puts its handler later in the calling order, where ending
    // it during the raise matters.
    pairs::Subscription second;
    pairs::Subscription first = rig.ts->OnTapEvent.Add([&](Vector3) {
        log.push_back("first");
        second.Reset();
    });
    second = rig.ts->OnTapEvent.Add([&](Vector3) { log.push_back("second"); });
    {
        pairs::Subscription third = rig.ts->OnTapEvent.Add([&](Vector3) { log.push_back("third"); });
        rig.Play({{{Type::MouseDown, 10, 10}}, {{Type::MouseUp, 10, 10}}});
        EXPECT_EQ(Joined(log), "first third");
    }  // the third one goes with its subscription
    // Only first is left now. Its handler calls Reset on second once more, which by then holds no
    // subscription.
    rig.Play({{{Type::MouseDown, 10, 10}}, {{Type::MouseUp, 10, 10}}});
    EXPECT_EQ(Joined(log), "first third first");
}

TEST(TouchScreen, ASubscriptionMayOutliveTheGestures) {
    // Declared outside the block, so the handle outlives the engine, the component and the event
    // it was taken from.
    pairs::Subscription kept;
    {
        GestureRig rig;
        kept = rig.ts->OnTapEvent.Add([](Vector3) {});
        EXPECT_EQ(rig.ts->OnTapEvent.size(), 1u);
    }
    kept.Reset();  // the list has gone with its component: nothing to remove, nothing touched
    EXPECT_FALSE(kept);
}
