// The spawner, the spinner and the clip player with the component that drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "TestEngine.h"
#include "effects/ControlAnimationInAttachedModel.h"
#include "effects/RandomObjectSpawner.h"
#include "effects/Rotate.h"
#include "effects/SceneObjectsPool.h"
#include "platform/Animation.h"
#include "platform/Rendering.h"

using namespace pairs;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

namespace {
// Objects waiting to be destroyed can still be listed among the roots, so they are filtered out.
// The scene keeps ownership of what is returned.
std::vector<GameObject*> RootsNamed(platform::Engine& e, const std::string& name) {
    std::vector<GameObject*> out;
    for (auto& r : e.activeScene().roots)
        if (r->name == name && !r->IsDestroyPending()) out.push_back(r.get());
    return out;
}
// The shorter way round between two angles in degrees, 0 to 180. fmod leaves a value between -360
// and 360 that is folded once: 350 and 10 give 340, then -20, then 20. Without it, a stored angle
// and one computed past a full turn would not compare.
float AngleBetween(float a, float b) {
    float d = std::fmod(a - b, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::abs(d);
}
}  // namespace

TEST(RandomObjectSpawner, ScattersItsCopiesAndThenRemovesItself) {
    struct Case {
        const char* name;
        int numToSpawn;
        int expectCopies;
        float goneAfterMin, goneAfterMax;  // seconds
        float minPause = 0.1f, maxPause = 0.25f;
    } cases[] = {
        {"defaults: eight copies, one random pause after each", 8, 8, 0.8f, 2.0f},
        {"none to spawn: gone at once", 0, 0, 0, 0.02f},
        {"a negative count: gone at once", -3, 0, 0, 0.02f},
        {"one copy: gone one pause after it", 1, 1, 0.5f, 0.52f, 0.5f, 0.5f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEngine t;
        GameObject* tmpl = t.engine->LoadTemplate("SpawnerProbe");
        auto* sp = tmpl->GetComponent<RandomObjectSpawner>();
        EXPECT_FLOAT_EQ(sp->minDelaySecBtwSpawns, 0.1f);
        EXPECT_FLOAT_EQ(sp->maxDelaySecBtwSpawns, 0.25f);
        EXPECT_FLOAT_EQ(sp->maxRangeFromCenter, 0.5f);
        EXPECT_EQ(sp->numToSpawn, 8);
        sp->numToSpawn = c.numToSpawn;
        sp->minDelaySecBtwSpawns = c.minPause;
        sp->maxDelaySecBtwSpawns = c.maxPause;
        Vector3 at{3, -1, 4};
        Ref<GameObject> spawner(t.engine->Instantiate(*tmpl, at, {0, 0, 0}));
        float dt = 0.01f, gone = -1;
        for (int i = 0; i < 300 && gone < 0; ++i) {
            t.engine->Step(dt);
            if (!spawner) gone = float(t.engine->time());
        }
        EXPECT_GE(gone, c.goneAfterMin);
        EXPECT_LE(gone, c.goneAfterMax);
        auto copies = RootsNamed(*t.engine, "PoolProbeB(Clone)");
        EXPECT_EQ(int(copies.size()), c.expectCopies);
        for (auto* o : copies) {
            Vector3 p = o->transform.position();
            EXPECT_LE(std::abs(p.x - at.x), 0.5f);
            EXPECT_LE(std::abs(p.y - at.y), 0.5f);
            EXPECT_EQ(p.z, at.z);
            EXPECT_EQ(o->parent(), nullptr);
        }
    }
}

// x and y are drawn apart: the copies fill the square around the spawner, not one diagonal.
TEST(RandomObjectSpawner, CopiesAreScatteredInBothDirectionsIndependently) {
    test::TestEngine t;
    GameObject* tmpl = t.engine->LoadTemplate("SpawnerProbe");
    auto* sp = tmpl->GetComponent<RandomObjectSpawner>();
    sp->numToSpawn = 40;
    sp->minDelaySecBtwSpawns = sp->maxDelaySecBtwSpawns = 0.01f;
    t.engine->Instantiate(*tmpl, {0, 0, 0}, {0, 0, 0});
    t.Run(1.0f, 0.01f);
    auto copies = RootsNamed(*t.engine, "PoolProbeB(Clone)");
    ASSERT_EQ(copies.size(), 40u);
    // In each quarter of the square around the spawner some copy; on the diagonal dy = dx
    // two quarters would stay empty.
    int quarters[2][2] = {};
    for (auto* o : copies) {
        Vector3 p = o->transform.position();
        ++quarters[p.x > 0][p.y > 0];
    }
    for (auto& row : quarters)
        for (int n : row) EXPECT_GT(n, 0);
}

TEST(RandomObjectSpawner, APooledSpawnerGoesBackToThePoolAndSpawnsAgainWhenReused) {
    test::TestEngine t;
    GameObject* tmpl = t.engine->LoadTemplate("SpawnerProbe");
    tmpl->GetComponent<RandomObjectSpawner>()->usePool = true;
    GameObject* copyTmpl = t.engine->LoadTemplate("PoolProbeB");
    SceneObjectsPool::PreallocateObjectInstances(tmpl, 1, nullptr);
    // Sixteen copies are just enough for two uses of eight, since the copies stay taken. Counting
    // starts after this, so a single object made beyond the stock would show in instancesMade.
    SceneObjectsPool::PreallocateObjectInstances(copyTmpl, 16, nullptr);
    uint64_t made = SceneObjectsPool::instancesMade();
    for (int use = 0; use < 2; ++use) {
        SCOPED_TRACE(use);
        GameObject* sp = SceneObjectsPool::GetObjectInstance(tmpl, {0, 0, 0}, {0, 0, 0});
        // Longer than the 2.0 s the pauses can take. sp remains usable afterwards because a pooled
        // object is switched off and kept.
        t.Run(2.5f, 0.01f);
        EXPECT_FALSE(sp->activeSelf()) << "back in the pool";
        EXPECT_EQ(SceneObjectsPool::takenCount(copyTmpl), size_t(8 * (use + 1)));
    }
    EXPECT_EQ(SceneObjectsPool::instancesMade(), made);
    EXPECT_EQ(test::Errors(), 0);
}

TEST(Rotate, TurnsWithTheGameClockAboutAWorldAxis) {
    test::TestEngine t;
    auto* early = t.engine->CreateObject("early")->AddComponent<Rotate>();
    EXPECT_FLOAT_EQ(early->rotationSpeed, 50);
    EXPECT_EQ(early->axis, (Vector3{0, 1, 0}));
    t.Run(1.0f, 0.05f);
    // Enabled later with the same start: in step with the first one.
    auto* late = t.engine->CreateObject("late")->AddComponent<Rotate>();
    GameObject* spinObj = t.engine->CreateObject("spin");
    // The start rotation must be in place before the component is added, because enabling captures
    // it. Axis and speed are set afterwards and still count for the whole turn.
    spinObj->transform.localRotation = {0, 0, 30};
    auto* spin = spinObj->AddComponent<Rotate>();
    spin->axis = {0, 0, 1};
    spin->rotationSpeed = -20;
    t.Run(0.4f, 0.05f);
    double now = t.engine->time();
    // The angle is the captured start plus speed times the engine's time, not a sum of steps. At
    // about 1.4 s this gives 70° here and 30 - 28 = 2° for spin; late shows 70° too, although it
    // ran for 0.4 s only.
    EXPECT_NEAR(AngleBetween(early->transform().localRotation.y, 50 * float(now)), 0, 1e-2);
    EXPECT_NEAR(late->transform().localRotation.y, early->transform().localRotation.y, 1e-3);
    // Started at 30°, then at every moment 30° turned by -20°/s times the game's clock.
    EXPECT_NEAR(AngleBetween(spin->transform().localRotation.z, 30 - 20 * float(now)), 0, 1e-2);

    // Paused game time: nothing turns.
    Vector3 before = early->transform().localRotation;
    for (int i = 0; i < 10; ++i) t.engine->Step(0);
    EXPECT_EQ(early->transform().localRotation, before);

    // Enabling again captures the turned rotation as the new start.
    early->SetEnabled(false);
    early->SetEnabled(true);
    float captured = before.y;
    // The whole clock is applied again on top of the captured angle: 70° captured at 1.4 s becomes
    // 70 + 50 * 1.6 = 150° at 1.6 s, not 80°.
    t.Run(0.2f, 0.05f);
    double later = t.engine->time();
    EXPECT_NEAR(AngleBetween(early->transform().localRotation.y, captured + 50 * float(later)), 0, 1e-2);
}

// The axis belongs to the world: an object tipped back (turned 60 degrees about x)
// still spins about the world's up axis, not about its own.
TEST(Rotate, TheAxisIsTheWorldsNotTheObjects) {
    test::TestEngine t;
    GameObject* obj = t.engine->CreateObject("tipped");
    obj->transform.localRotation = {60, 0, 0};
    const platform::Quaternion base = obj->transform.rotation();
    auto* spin = obj->AddComponent<Rotate>();
    spin->rotationSpeed = 90;
    t.Run(1.0f, 0.05f);
    const float turned = 90 * float(t.engine->time());
    const platform::Quaternion expected = platform::Quaternion::AngleAxis(turned, {0, 1, 0}) * base;
    // The object's own forward and up, compared with where a turn about the world's up puts them.
    for (Vector3 v : {Vector3{0, 0, 1}, Vector3{0, 1, 0}}) {
        Vector3 got = obj->transform.rotation() * v, want = expected * v;
        EXPECT_NEAR(got.x, want.x, 1e-3);
        EXPECT_NEAR(got.y, want.y, 1e-3);
        EXPECT_NEAR(got.z, want.z, 1e-3);
    }
}

TEST(ControlAnimationInAttachedModel, PlaysClipsOfTheModelBelowWithoutRestartingThem) {
    test::TestEngine t;
    GameObject* tmpl = t.engine->LoadTemplate("AnimatedModelProbe");
    ASSERT_TRUE(tmpl);
    GameObject* go = t.engine->Instantiate(*tmpl);
    auto* ctl = go->GetComponent<ControlAnimationInAttachedModel>();
    auto* anim = go->GetComponentInChildren<platform::Animation>();
    ASSERT_TRUE(ctl && anim);
    ASSERT_EQ(anim->clips.size(), 3u) << "clips come from the template file";

    ctl->SwitchToAnimation("idle");
    t.Run(0.3f, 0.1f);
    ctl->SwitchToAnimation("idle");
    EXPECT_EQ(anim->timesStarted("idle"), 1) << "the second switch does not restart it";
    t.Run(0.3f, 0.1f);
    auto* sprite = go->GetComponentInChildren<platform::Sprite>();
    EXPECT_EQ(sprite->texture->path, "textures/pony_2.svg") << "0.6 s in: the second frame";

    // Another clip of the same layer stops it; a clip of another layer plays beside it.
    ctl->SwitchToAnimation("wave");
    ctl->SwitchToAnimation("nod");
    EXPECT_FALSE(anim->IsPlaying("idle"));
    EXPECT_TRUE(anim->IsPlaying("nod"));
    EXPECT_TRUE(anim->IsPlaying("wave"));
    t.Run(0.5f, 0.1f);
    EXPECT_NEAR(sprite->transform().localRotation.z, 5, 0.6);
    t.Run(0.7f, 0.1f);
    // 1.2 s have passed since the switch. The angle of 10 checked next stays in place after the
    // clip's end; it does not fall back to the start.
    EXPECT_FALSE(anim->IsPlaying("nod")) << "a clip that does not loop ends";
    EXPECT_FLOAT_EQ(sprite->transform().localRotation.z, 10);
    EXPECT_EQ(test::Errors(), 0);
}

TEST(ControlAnimationInAttachedModel, WithoutAClipPlayerEachCallReportsIt) {
    test::TestEngine t;
    auto* ctl = t.engine->CreateObject("lonely")->AddComponent<ControlAnimationInAttachedModel>();
    ctl->SwitchToAnimation("idle");
    ctl->SwitchToAnimation("idle");
    EXPECT_EQ(test::ErrorsWith("Couldn't find animation component on any of the children!"), 2);
}

// The camera looks along z, so a turn about x or y shows as a narrower (or shorter) picture,
// mirrored past 90°; a turn about z as before.
TEST(Rotate, TurnsAboutXOrYAreSeenForeshortened) {
    test::TestEngine t;  // 800 x 480
    auto* cam = t.engine->CreateObject("camera");
    cam->transform.localPosition = {0, 0, -10};
    // orthographicSize is half the visible height: 480 pixels over 2 units make 240 a unit, so the
    // 2 by 1 sprite measures 480 by 240 when it faces the camera.
    cam->AddComponent<platform::Camera>()->orthographicSize = 1;  // 240 pixels a unit
    auto tex = std::make_shared<platform::Texture>();
    GameObject* go = t.engine->CreateObject("card");
    auto* sprite = go->AddComponent<platform::Sprite>();
    sprite->texture = tex;
    sprite->size = {2, 1};
    // Runs a frame and finds the card's command by the address of its texture, which nothing else
    // here uses. The pointer goes into the backend's last frame, so it is to be read before the
    // next one runs.
    auto drawn = [&]() -> const platform::DrawCommand* {
        t.Frames(1);
        for (auto& c : t.backend.lastFrame().commands)
            if (c.texture == tex.get()) return &c;
        return nullptr;
    };
    struct Case {
        const char* name;
        Vector3 euler;
        // Only the horizontal extent of the top edge and the vertical extent of the left edge are
        // measured. At 60° one of them shrinks by cos 60° = 0.5, such as from 480 to 240; turned
        // 90° about z, the top edge runs upright and the left edge level, so both are 0.
        float width, height;  // in pixels, signed: negative when mirrored
    } cases[] = {
        {"upright", {0, 0, 0}, 480, 240},
        {"60° about y: half as wide", {0, 60, 0}, 240, 240},
        {"90° about y: edge on", {0, 90, 0}, 0, 240},
        {"180° about y: mirrored", {0, 180, 0}, -480, 240},
        {"60° about x: half as tall", {60, 0, 0}, 480, 120},
        {"90° about z: the long side upright", {0, 0, 90}, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        go->transform.localRotation = c.euler;
        const platform::DrawCommand* q = drawn();
        ASSERT_TRUE(q);
        // Top-left to top-right, and top-left to bottom-left.
        EXPECT_NEAR(q->corners[1].x - q->corners[0].x, c.width, 0.05f);
        EXPECT_NEAR(q->corners[3].y - q->corners[0].y, c.height, 0.05f);
        // Centred where it stands.
        EXPECT_NEAR((q->corners[0].x + q->corners[2].x) / 2, 400, 0.05f);
        EXPECT_NEAR((q->corners[0].y + q->corners[2].y) / 2, 240, 0.05f);
    }

    // A child one unit to the right of a parent turned 60° about y is seen half a unit away.
    go->transform.localRotation = {0, 60, 0};
    GameObject* child = t.engine->CreateObject("child");
    auto* childSprite = child->AddComponent<platform::Sprite>();
    auto childTex = std::make_shared<platform::Texture>();
    childSprite->texture = childTex;
    childSprite->size = {0.2f, 0.2f};
    child->transform.SetParent(go, false);
    // Relative to the turned parent: 1 unit times cos 60° is 0.5 in the world, or 120 pixels right
    // of the centre at 400.
    child->transform.localPosition = {1, 0, 0};
    EXPECT_NEAR(child->transform.position().x, 0.5f, 1e-5);
    t.Frames(1);
    const platform::DrawCommand* cq = nullptr;
    for (auto& c : t.backend.lastFrame().commands)
        if (c.texture == childTex.get()) cq = &c;
    ASSERT_TRUE(cq);
    EXPECT_NEAR((cq->corners[0].x + cq->corners[2].x) / 2, 400 + 120, 0.05f);
    // And placing it back at a world point undoes the turn.
    child->transform.SetPosition({0.25f, 0.5f, 0});
    EXPECT_NEAR(child->transform.position().x, 0.25f, 1e-5);
    EXPECT_NEAR(child->transform.position().y, 0.5f, 1e-5);

    // The spinner about y: narrower and wider as it turns, with the game's clock.
    go->transform.localRotation = {0, 0, 0};
    auto* spin = go->AddComponent<Rotate>();
    spin->axis = {0, 1, 0};
    spin->rotationSpeed = 90;
    float narrowest = 1e9f, widest = 0;
    // Forty rounds of at least 0.05 s at 90° a second turn the card by at least 180°, so it is
    // seen edge on and nearly facing. The width is 480 times the size of the cosine: under 40
    // means within about 5° of edge on, over 440 within about 24° of facing.
    for (int i = 0; i < 40; ++i) {
        const platform::DrawCommand* q = drawn();
        ASSERT_TRUE(q);
        float w = std::fabs(q->corners[1].x - q->corners[0].x);
        narrowest = std::min(narrowest, w), widest = std::max(widest, w);
        t.Run(0.05f, 0.05f);
    }
    EXPECT_LT(narrowest, 40) << "seen nearly edge on";
    EXPECT_GT(widest, 440);
}
