// The celebration effects of a won round and the background that covers the view.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "effects/CelebrationEffect.h"
#include "effects/CoverBackground.h"
#include "platform/Rendering.h"

using namespace pairs;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {
float LowestY(const GameObject& effect) {
    float y = 1e9f;
    for (auto& ch : effect.children()) y = std::min(y, ch->transform.localPosition.y);
    return y;
}
float HighestY(const GameObject& effect) {
    float y = -1e9f;
    for (auto& ch : effect.children()) y = std::max(y, ch->transform.localPosition.y);
    return y;
}
}  // namespace

TEST(CelebrationEffect, EachTemplateFliesItsWayAndRemovesItselfWithItsParticles) {
    struct Case {
        const char* name;
        int direction;  // +1: particles end up higher than they started, -1: lower
    } cases[] = {{"EffectConfetti", -1}, {"EffectBalloons", +1}, {"EffectStars", -1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEngine t;
        auto* camObj = t.engine->CreateObject("camera");
        camObj->transform.localPosition = {0, 0.15f, -10};
        camObj->AddComponent<platform::Camera>()->orthographicSize = 1.15f;
        GameObject* tmpl = t.engine->LoadTemplate(c.name);
        ASSERT_TRUE(tmpl);
        size_t liveBefore = platform::Object::LiveCount();
        GameObject* go = t.engine->Instantiate(*tmpl, {0, 0.15f, -9}, {0, 0, 0});
        Ref<GameObject> ref(go);
        auto* fx = go->GetComponent<CelebrationEffect>();
        ASSERT_TRUE(fx);
        t.Run(0.5f);
        ASSERT_GT(fx->aliveParticles(), 0);
        float startLow = LowestY(*go), startHigh = HighestY(*go);
        t.Run(1.5f);
        EXPECT_EQ(fx->aliveParticles(), fx->numParticles) << "all have appeared by now";
        if (c.direction > 0) {
            EXPECT_GT(HighestY(*go), startHigh + 0.5f);
        } else {
            EXPECT_LT(LowestY(*go), startLow - 0.5f);
        }
        int drawn = 0;
        for (auto& cmd : t.backend.lastFrame().commands) drawn += cmd.texture != nullptr;
        EXPECT_EQ(drawn, fx->numParticles);
        t.Run(fx->lifetime - 2.0f + 0.05f);
        EXPECT_FALSE(ref) << "gone after its lifetime";
        EXPECT_EQ(platform::Object::LiveCount(), liveBefore);
        EXPECT_EQ(test::Errors(), 0);
    }
}

TEST(CoverBackground, TheBackgroundCoversTheViewAtAnyAspectAndFollowsTheCamera) {
    struct Case {
        int w, h;
    } cases[] = {{800, 480}, {1024, 768}, {2520, 1080}, {480, 800}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        test::TestEngine t(std::filesystem::path{}, c.w, c.h);
        auto* camObj = t.engine->CreateObject("camera");
        camObj->transform.localPosition = {0.3f, 0.15f, -10};
        auto* cam = camObj->AddComponent<platform::Camera>();
        cam->orthographicSize = 1.15f;
        auto* bg = t.engine->CreateObject("bg");
        bg->transform.localPosition = {0, 0, 20};
        auto* sprite = bg->AddComponent<platform::Sprite>();
        sprite->texture = t.engine->LoadTexture("textures/background.svg");
        ASSERT_TRUE(sprite->texture);
        bg->AddComponent<CoverBackground>();
        t.Frames(1);
        float viewH = 2.3f, viewW = viewH * float(c.w) / float(c.h);
        platform::Rect b = sprite->bounds();
        EXPECT_LE(b.x, 0.3f - viewW / 2 + 1e-4f);
        EXPECT_GE(b.xMax(), 0.3f + viewW / 2 - 1e-4f);
        EXPECT_LE(b.y, 0.15f - viewH / 2 + 1e-4f);
        EXPECT_GE(b.yMax(), 0.15f + viewH / 2 - 1e-4f);
        EXPECT_NEAR(b.width / b.height, 1920.f / 1080.f, 1e-3) << "keeps the picture's proportions";
        EXPECT_TRUE(std::abs(b.width - viewW) < 1e-4f || std::abs(b.height - viewH) < 1e-4f) << "no bigger than needed";
        EXPECT_EQ(bg->transform.position().z, 20) << "keeps its depth";
    }
}
