// The immediate-mode GUI.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/Gui.h"
#include "platform/Rendering.h"

using namespace platform;
using pairs::test::TestEngine;

namespace {
// Draws two buttons whose places and depth a test can change, and counts a press each time Button
// returns true.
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

class Picture : public Component {
public:
    static constexpr std::string_view kTypeName = "TestPicture";
    int depth = 0;
    // Not owned: whoever sets it must keep the texture alive for as long as frames are drawn.
    const Texture* texture = nullptr;
    void OnGUI() override {
        GUI::SetDepth(depth);
        GUI::DrawTexture({0, 0, 100, 100}, texture);
    }
};
PLATFORM_REGISTER_COMPONENT(Picture);
}  // namespace

TEST(Gui, APressCountsOnReleaseOverTheSameButtonOnlyAndFrontControlsWin) {
    TestEngine t;
    auto* back = t.engine->CreateObject("back")->AddComponent<TwoButtons>();
    auto* front = t.engine->CreateObject("front")->AddComponent<TwoButtons>();
    front->depth = -10;
    // The lower depth is in front, so where the two A buttons overlap, -10 gets the press before
    // 5.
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
    // x = 250 lies inside the back object's B, which runs from 200 to 300, but that button did not
    // get the press, so the release over it counts for nothing.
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

// A background drawn by the GUI lies under the world's sprites and the other GUI over them,
// from a scene's very first frame, whichever component happens to draw first.
TEST(Gui, BackgroundsLieUnderTheWorldAndTheRestOverItFromTheFirstFrame) {
    for (bool backgroundFirst : {false, true}) {
        SCOPED_TRACE(backgroundFirst ? "background made first" : "background made last");
        TestEngine t(std::filesystem::path{}, 800, 400);
        ASSERT_TRUE(t.engine->LoadScene("EngineProbe"));
        auto* camObj = t.engine->CreateObject("camera");
        camObj->transform.localPosition = {0, 0, -10};
        camObj->AddComponent<Camera>()->orthographicSize = 1;
        // These three variables keep the textures alive through both frames; Picture holds only a
        // bare pointer.
        auto bg = t.engine->LoadTexture("textures/card_back.svg");
        auto button = t.engine->LoadTexture("textures/card_front.svg");
        auto sprite = t.engine->LoadTexture("textures/btn_ok.svg");
        t.engine->CreateObject("sprite")->AddComponent<Sprite>()->texture = sprite;
        auto addPicture = [&](const char* name, int depth, const Texture* tex) {
            auto* p = t.engine->CreateObject(name)->AddComponent<Picture>();
            p->depth = depth;
            p->texture = tex;
        };
        // The background is made before the button in one run and after it in the other, so the
        // order of creation cannot be what puts it at the bottom.
        if (backgroundFirst) addPicture("background", GUI::kBehindWorldDepth, bg.get());
        addPicture("button", 0, button.get());
        if (!backgroundFirst) addPicture("background", GUI::kBehindWorldDepth, bg.get());
        for (int frame = 1; frame <= 2; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            t.Frames(1);
            std::vector<const Texture*> order;
            // Commands are compared in drawing order, where a later one covers an earlier one. The
            // list must match exactly, so an extra command would fail as well.
            for (auto& c : t.backend.lastFrame().commands) order.push_back(c.texture);
            EXPECT_EQ(order, (std::vector<const Texture*>{bg.get(), sprite.get(), button.get()}));
        }
    }
}
