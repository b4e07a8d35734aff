// The clip player.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/Animation.h"

using namespace platform;
using pairs::test::TestEngine;

// A clip held to a few poses a second shows each pose until the next is due, so the frames
// between are the same; the end of the clip is still its last key, not the pose before it.
TEST(Animation, AClipAtItsOwnPoseRateHoldsEachPoseAndEndsOnItsLastKey) {
    struct Case {
        float posesPerSecond;
        int steps;  // of 0.05 s
        float x;
    };
    const Case cases[] = {
        {0, 6, 3.0f},    // every frame: where the keys put it now
        {4, 6, 2.5f},    // 0.3 s: the pose of 0.25 s
        {4, 9, 2.5f},    // 0.45 s: still that pose
        {4, 12, 5.0f},   // 0.6 s: the next one
        {4, 19, 7.5f},   // 0.95 s: the last pose before the end
        {4, 24, 10.0f},  // past the end: the last key exactly
        {3, 14, 6.6667f},  // a rate that does not divide the clip: 0.7 s shows the pose of 2/3 s
    };
    for (const Case& c : cases) {
        TestEngine t;
        auto* o = t.engine->CreateObject("mover");
        auto* a = o->AddComponent<Animation>();
        AnimationClip clip;
        clip.name = "move";
        clip.loop = false;
        clip.posesPerSecond = c.posesPerSecond;
        clip.keys.push_back({0, {0, 0, 0}});
        clip.keys.push_back({1, {10, 0, 0}});
        a->clips.push_back(clip);
        ASSERT_TRUE(a->Play("move"));
        t.Frames(c.steps, 0.05f);
        EXPECT_NEAR(o->transform.localPosition.x, c.x, 1e-3) << c.posesPerSecond << " poses a second, " << c.steps << " steps";
    }
}
