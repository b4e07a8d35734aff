#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/Gui.h"

using namespace platform;
using pairs::test::TestEngine;

namespace {
class TwoButtons : public Component {
public:
    static constexpr std::string_view kTypeName = "TestTwoButtons";
    int depth = 0;
    Rect a{0, 0, 100, 100}, b{200, 0, 100, 100};
    int pressedA = 0, pressedB = 0;
    GUIStyle style;
    void OnGUI() override {
        GUI::SetDepth(depth);
        if (GUI::Button(a, "A", style)) ++pressedA;
        if (GUI::Button(b, "B", style)) ++pressedB;
    }
};
PLATFORM_REGISTER_COMPONENT(TwoButtons);
}  // namespace

TEST(Gui, APressCountsOnReleaseOverTheSameButtonOnlyAndFrontControlsWin) {
    TestEngine t;
    auto* back = t.engine->CreateObject("back")->AddComponent<TwoButtons>();
    auto* front = t.engine->CreateObject("front")->AddComponent<TwoButtons>();
    front->depth = -10;
    back->depth = 5;
    front->b = {500, 0, 50, 50};  // only the back one has B here
    t.Frames(1);  // depths take effect from the next frame

    t.backend.Tap({50, 50});
    t.Frames(2);
    EXPECT_EQ(front->pressedA, 1);
    EXPECT_EQ(back->pressedA, 0) << "the front button used the press";

    // Down on A, up on B: nothing.
    t.backend.MouseDown({50, 50});
    t.Frames(1);
    t.backend.MouseUp({250, 50});
    t.Frames(1);
    EXPECT_EQ(front->pressedA, 1);
    EXPECT_EQ(back->pressedB, 0);
    EXPECT_EQ(back->pressedA, 0);

    // A press on B (only the back one has it there) reaches it.
    t.backend.Tap({250, 50});
    t.Frames(2);
    EXPECT_EQ(back->pressedB, 1);
}
