// Dragged cameras and their limits.
#include "input/DraggableCamera.h"

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "input/TouchScreen.h"

namespace pairs {
namespace {

using platform::Vector3;
using test::TestEngine;

// An XY camera whose limits and drag switch a test can set, as a derived screen would.
class LimitedCamera : public DraggableXYCamera {
public:
    static constexpr std::string_view kTypeName = "TestLimitedCamera";
    static void Describe(platform::TypeBuilder<LimitedCamera>& t) { t.Base<DraggableXYCamera>(); }
    void SetLimits(float x0, float x1, float y0, float y1, float z0, float z1) {
        xMin = x0, xMax = x1, yMin = y0, yMax = y1, zMin = z0, zMax = z1;
    }
    void SetDragEnabled(bool on) { isDragEnabled = on; }
    // Each override below bumps only its own counter, so a test can tell which touch events
    // reached the camera.
    int taps = 0, downs = 0, ups = 0, canceled = 0;

protected:
    void OnTap(Vector3) override { ++taps; }
    void OnTouchDown(Vector3) override { ++downs; }
    void OnTouchUp(Vector3) override { ++ups; }
    void OnCanceledTap() override { ++canceled; }
};
PLATFORM_REGISTER_COMPONENT(LimitedCamera);

struct CameraFixture {
    TestEngine t;
    platform::GameObject* go = t.engine->CreateObject("camera");
    TouchScreen* touch = go->AddComponent<TouchScreen>();
    LimitedCamera* camera = go->AddComponent<LimitedCamera>();
    // Raises the drag event directly, without mouse input or frames. The position is read straight
    // afterwards, so the camera has to react within Raise.
    Vector3 Drag(Vector3 start, Vector3 step) {
        go->transform.SetPosition(start);
        touch->OnDragEvent.Raise(step, {});
        return go->transform.position();
    }
};

// The tolerance absorbs the float rounding left by scaling a drag step to camera units.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5);
    EXPECT_NEAR(a.y, b.y, 1e-5);
    EXPECT_NEAR(a.z, b.z, 1e-5);
}

TEST(DraggableCamera, DragsMoveAgainstTheFingerWithinTheLimits) {
    CameraFixture f;
    const float big = 1e6f;
    struct Case {
        Vector3 limitsMin, limitsMax, start, step, end;
    };
    // On x and y the camera moves by -0.05 times the step and is then clamped. In the fourth case
    // 1.9 + 0.5 = 2.4 stops at 2; in the fifth, 0 - 5 stops at -2 and -1. The last case has a zero
    // step and still goes from 0 to 3, so even a drag of no length clamps.
    const Case cases[] = {
        {{-big, -big, -big}, {big, big, big}, {0, 0, 0}, {20, -10, 0}, {-1, 0.5f, 0}},
        {{-big, -big, -big}, {big, big, big}, {0, 0, -10}, {0, 0, 50}, {0, 0, -10}},  // depth never changes
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {20, -10, 0}, {0, 0, 0}},                  // the default box
        {{-2, -big, -big}, {2, big, big}, {1.9f, 0, 0}, {-10, 0, 0}, {2, 0, 0}},
        {{-2, -1, -10}, {2, 1, -10}, {0, 0, -10}, {100, 100, 0}, {-2, -1, -10}},
        {{3, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 0, 0}},  // an upside-down range gives its minimum
    };
    for (auto& c : cases) {
        f.camera->SetLimits(c.limitsMin.x, c.limitsMax.x, c.limitsMin.y, c.limitsMax.y, c.limitsMin.z, c.limitsMax.z);
        ExpectNear(f.Drag(c.start, c.step), c.end);
    }
}

TEST(DraggableCamera, ADisabledDragNeitherMovesNorClamps) {
    CameraFixture f;
    f.camera->SetDragEnabled(false);
    // The limits are still the default zero box, so a clamp alone would pull the camera to the
    // origin. Staying put rules out both effects.
    ExpectNear(f.Drag({5, 5, -10}, {20, -10, 0}), {5, 5, -10});
}

TEST(DraggableCamera, ListensToTheTouchDetectorOnlyWhileEnabled) {
    CameraFixture f;
    f.camera->SetLimits(-100, 100, -100, 100, -100, 100);
    f.touch->OnTapEvent.Raise({});
    f.touch->OnTouchDownEvent.Raise({});
    f.touch->OnTouchUpEvent.Raise({});
    f.touch->OnCanceledTapEvent.Raise();
    EXPECT_EQ(f.camera->taps + f.camera->downs + f.camera->ups + f.camera->canceled, 4);
    f.camera->SetEnabled(false);
    f.touch->OnTapEvent.Raise({});
    // With the camera listening, this drag would end at the origin, as it does below once the
    // camera is enabled again.
    ExpectNear(f.Drag({1, 1, 0}, {20, 20, 0}), {1, 1, 0});
    EXPECT_EQ(f.camera->taps, 1);
    f.camera->SetEnabled(true);
    ExpectNear(f.Drag({1, 1, 0}, {20, 20, 0}), {0, 0, 0});

    // A real drag with the mouse: 40 pixels to the right moves the camera 2 units left.
    f.go->transform.SetPosition({0, 0, 0});
    f.t.backend.MouseDown({400, 240});
    f.t.Frames(1);
    // Four moves of 10 pixels, one per frame, so the expected total also shows that no step is
    // lost or counted twice.
    for (int i = 1; i <= 4; ++i) {
        f.t.backend.Push({platform::InputEvent::Type::MouseMove, {400.f + 10 * float(i), 240}});
        f.t.Frames(1);
    }
    f.t.backend.MouseUp({440, 240});
    f.t.Frames(2);
    ExpectNear(f.go->transform.position(), {-2, 0, 0});
    // The single tap is the one raised by hand before the camera was disabled.
    EXPECT_EQ(f.camera->taps, 1) << "a drag is no tap";
}

}  // namespace
}  // namespace pairs
