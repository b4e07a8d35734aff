// Sprites through the camera, and ray casts.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestEngine.h"
#include "platform/Rendering.h"

using namespace platform;
using pairs::test::TestEngine;

// The far object is made first and lies one unit behind the near one. The same order in depth must
// decide both what is drawn on top and what a ray hits first.
TEST(Rendering, SpritesGoThroughTheCameraAndRaysHitTheNearestActiveCollider) {
    TestEngine t(std::filesystem::path{}, 800, 400);
    ASSERT_TRUE(t.engine->LoadScene("EngineProbe"));
    auto* camObj = t.engine->CreateObject("camera");
    camObj->transform.localPosition = {0, 0, -10};
    auto* cam = camObj->AddComponent<Camera>();
    cam->orthographicSize = 1;  // 200 pixels per unit on a 400-pixel-high screen
    auto tex = t.engine->LoadTexture("textures/card_back.svg");
    auto make = [&](const char* name, float x, float z) {
        auto* go = t.engine->CreateObject(name);
        go->transform.localPosition = {x, 0, z};
        auto* s = go->AddComponent<Sprite>();
        s->texture = tex;
        s->size = {0.5f, 0.5f};
        auto* b = go->AddComponent<BoxCollider>();
        b->size = {0.5f, 0.5f, 0};
        return go;
    };
    auto* far = make("far", 0, 1);
    // 0.1 units to the right is 20 pixels, and a size of 0.5 is 100 pixels, 50 to each side of the
    // centre.
    auto* nearer = make("near", 0.1f, 0);
    t.Frames(1);
    auto& cmds = t.backend.lastFrame().commands;
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].corners[0], Vector2(400 - 50, 200 - 50)) << "the far one is drawn first";
    EXPECT_EQ(cmds[1].corners[2], Vector2(400 + 20 + 50, 200 + 50));

    RaycastHit hit;
    // The middle of the screen is x = 0 in the world. The near box spans -0.15 to 0.35, so both
    // boxes lie on this ray.
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay({400, 200, 0}), hit));
    EXPECT_EQ(&hit.collider->gameObject(), nearer);
    nearer->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay({400, 200, 0}), hit));
    EXPECT_EQ(&hit.collider->gameObject(), far);
    // This point is 1.95 units left of the centre, while the boxes reach only 0.25.
    EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay({10, 10, 0}), hit));
}
