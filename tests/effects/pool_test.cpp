// The object pool and the flip-book that frees itself to it.
#include <gtest/gtest.h>

#include <cmath>

#include "TestEngine.h"
#include "effects/Effect2D.h"
#include "effects/SceneObjectsPool.h"
#include "platform/Rendering.h"

using namespace pairs;
using platform::GameObject;
using platform::Ref;

namespace {
// Checks the object pool, and the flip-book that hands itself back to it, on a live TestEngine.
// Each test loads templates, takes instances with GetObjectInstance, returns them with
// FreeInstance or lets the flip-book do so, then looks at identity, active state, parent and the
// pool's counters. The pool is reached through static calls, so its state is shared by all the
// code of a test and the order of takes and frees decides which instance comes next. Where
// destruction is expected, a frame is stepped before the Ref is checked.
float AngleBetween(float a, float b) {
    // fmod keeps the sign of a - b and stays within 360 either way, so one correction is enough:
    // 350 against 10 gives 340, then -20, and the result is 20.
    float d = std::fmod(a - b, 360.f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return std::abs(d);
}

// The engine must stay the first member: members are initialised in order, and both templates are
// loaded through it.
struct PoolFixture {
    test::TestEngine t;
    GameObject* a = t.engine->LoadTemplate("PoolProbeA");
    GameObject* b = t.engine->LoadTemplate("PoolProbeB");
    GameObject* Get(GameObject* prefab) { return SceneObjectsPool::GetObjectInstance(prefab, {1, 2, 3}, {0, 0, 0}); }
};
}  // namespace

TEST(SceneObjectsPool, HandsOutTheLastFreedInstanceOfTheSameTemplateOnly) {
    PoolFixture f;
    ASSERT_TRUE(f.a && f.b);
    GameObject* a1 = f.Get(f.a);
    GameObject* a2 = f.Get(f.a);
    EXPECT_NE(a1, a2);
    // An absolute count, so it relies on the counter standing at zero when the fixture was made.
    EXPECT_EQ(SceneObjectsPool::instancesMade(), 2u);
    SceneObjectsPool::FreeInstance(a1);
    SceneObjectsPool::FreeInstance(a2);
    EXPECT_FALSE(a1->activeSelf());
    EXPECT_EQ(SceneObjectsPool::availableCount(f.a), 2u);

    GameObject* fromB = f.Get(f.b);
    EXPECT_NE(fromB, a1);
    EXPECT_NE(fromB, a2);
    EXPECT_EQ(SceneObjectsPool::instancesMade(), 3u) << "B has a pool of its own";

    // a1 was freed before a2, so a2 lies on top of the stack and a1 comes out second.
    EXPECT_EQ(f.Get(f.a), a2) << "last freed first";
    EXPECT_EQ(f.Get(f.a), a1);
    EXPECT_TRUE(a1->activeSelf());
    EXPECT_EQ(a1->transform.position(), (platform::Vector3{1, 2, 3}));
    EXPECT_EQ(SceneObjectsPool::instancesMade(), 3u);
    EXPECT_EQ(test::Errors(), 0);
}

TEST(SceneObjectsPool, AHandedOutInstanceHasTheTemplatesScale) {
    PoolFixture f;
    GameObject* a1 = f.Get(f.a);
    // Distorts the instance before freeing it, so a reused instance that kept its old scale would
    // fail the comparison with the template's {2, 2, 1}.
    a1->transform.localScale = {7, 0.5f, 1};
    SceneObjectsPool::FreeInstance(a1);
    ASSERT_EQ(f.Get(f.a), a1);
    EXPECT_EQ(a1->transform.localScale, (platform::Vector3{2, 2, 1}));
}

TEST(SceneObjectsPool, FreeingAnObjectThePoolDidNotMakeDestroysIt) {
    PoolFixture f;
    // Made by the engine directly, so the pool has no record of which template it came from.
    Ref<GameObject> own(f.t.engine->Instantiate(*f.a));
    SceneObjectsPool::FreeInstance(own.Get());
    f.t.Frames(1);
    EXPECT_FALSE(own);
    EXPECT_EQ(SceneObjectsPool::availableCount(f.a), 0u);
}

TEST(SceneObjectsPool, PreallocatedInstancesWaitUnderTheirParentUntilFreed) {
    PoolFixture f;
    GameObject* parent = f.t.engine->CreateObject("parent");
    SceneObjectsPool::PreallocateObjectInstances(f.a, 3, parent);
    ASSERT_EQ(parent->children().size(), 3u);
    for (auto& ch : parent->children()) EXPECT_FALSE(ch->activeSelf());
    // Read after the preallocation, so the checks below count only what the requests add.
    uint64_t made = SceneObjectsPool::instancesMade();
    std::vector<GameObject*> out;
    for (int i = 0; i < 3; ++i) out.push_back(f.Get(f.a));
    EXPECT_EQ(SceneObjectsPool::instancesMade(), made) << "no new instance for the first three";
    for (auto* o : out) {
        EXPECT_TRUE(o->activeInHierarchy());
        EXPECT_EQ(o->parent(), parent) << "still under the parent while in use";
    }
    SceneObjectsPool::FreeInstance(out[0]);
    EXPECT_EQ(out[0]->parent(), nullptr);
    EXPECT_EQ(parent->children().size(), 2u);
    // The first request takes back out[0]; the other two are still in use, so the second has to
    // make a new instance.
    f.Get(f.a);
    f.Get(f.a);
    EXPECT_EQ(SceneObjectsPool::instancesMade(), made + 1) << "the fourth at once is new";
}

TEST(SceneObjectsPool, DrainDestroysEverythingAndForgetsThePools) {
    PoolFixture f;
    Ref<GameObject> inUse(f.Get(f.a));
    Ref<GameObject> spare(f.Get(f.a));
    SceneObjectsPool::FreeInstance(spare.Get());
    SceneObjectsPool::Drain();
    // Requested before the frame that completes the destruction, to show that a new instance is
    // not swept away with the drained ones.
    GameObject* fresh = f.Get(f.a);
    f.t.Frames(1);
    EXPECT_FALSE(inUse);
    EXPECT_FALSE(spare);
    EXPECT_TRUE(platform::Ref<GameObject>(fresh));
    // The two drained instances and the fresh one: Drain leaves the counter running.
    EXPECT_EQ(SceneObjectsPool::instancesMade(), 3u);
}

// Instances belong to their scene, the pool's tables to the run: an instance destroyed
// behind the pool's back must not be handed out.
TEST(SceneObjectsPool, InstancesDestroyedFromOutsideAreSkipped) {
    struct Case {
        const char* name;
        bool byScene;
    } cases[] = {{"destroyed with its parent", false}, {"destroyed by a scene change", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        PoolFixture f;
        GameObject* holder = f.t.engine->CreateObject("holder");
        SceneObjectsPool::PreallocateObjectInstances(f.a, 2, holder);
        Ref<GameObject> survivor(f.Get(f.a));
        // Out of the holder, the survivor outlives the holder's destruction; it still belongs to
        // the scene, so a scene change takes it too.
        survivor->transform.SetParent(nullptr);
        SceneObjectsPool::FreeInstance(survivor.Get());  // on top of the stack
        if (c.byScene) {
            ASSERT_TRUE(f.t.engine->LoadScene("EmptyProbe"));
        } else {
            f.t.engine->Destroy(holder);
            f.t.Frames(1);
        }
        uint64_t made = SceneObjectsPool::instancesMade();
        std::vector<GameObject*> out;
        for (int i = 0; i < 3; ++i) {
            GameObject* o = f.Get(f.a);
            ASSERT_TRUE(o);
            // An object marked for destruction can still look usable within the same frame, hence
            // this check and the second look a frame later.
            EXPECT_FALSE(o->IsDestroyPending());
            EXPECT_TRUE(o->activeInHierarchy());
            out.push_back(o);
        }
        f.t.Frames(1);
        for (auto* o : out) EXPECT_TRUE(Ref<GameObject>(o)) << "alive a frame later";
        // After a scene change all three requests need new instances. Otherwise the first gets the
        // survivor, the second finds its candidate destroyed and the third finds the stack empty,
        // which makes two new ones.
        if (c.byScene) EXPECT_EQ(SceneObjectsPool::instancesMade(), made + 3);
        else EXPECT_EQ(SceneObjectsPool::instancesMade(), made + 2) << "the survivor comes back, the dead two are replaced";
        EXPECT_EQ(test::Errors(), 0);
    }
}

// The rotation asked for is the instance's rotation in the world, also while a preallocated
// instance still hangs under a turned parent.
TEST(SceneObjectsPool, AHandedOutInstanceHasTheWorldRotationAskedFor) {
    struct Case {
        // With the parent turned by 90 and 0 asked for, the local rotation has to come out as -90;
        // copying the asked angle into it would leave the instance at 90 in the world. The
        // unturned parent is the plain case.
        float parentTurn, asked;
    } cases[] = {{90, 0}, {90, 30}, {0, 45}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "parent " << c.parentTurn << ", asked " << c.asked);
        PoolFixture f;
        GameObject* parent = f.t.engine->CreateObject("turned");
        parent->transform.localRotation = {0, 0, c.parentTurn};
        SceneObjectsPool::PreallocateObjectInstances(f.a, 1, parent);
        GameObject* o = SceneObjectsPool::GetObjectInstance(f.a, {1, 2, 3}, {0, 0, c.asked});
        ASSERT_EQ(o->parent(), parent) << "still under its parent until freed";
        EXPECT_NEAR(AngleBetween(o->transform.worldRotationZ(), c.asked), 0, 1e-3);
        EXPECT_NEAR(o->transform.position().x, 1, 1e-5);
    }
}

TEST(SceneObjectsPool, AnInstanceFreedTwiceIsReportedWhenHandedOutAgain) {
    PoolFixture f;
    GameObject* a1 = f.Get(f.a);
    SceneObjectsPool::FreeInstance(a1);
    // The second free puts the same instance on the stack again. The first request then finds it
    // inactive and activates it, so only the second request meets an active object.
    SceneObjectsPool::FreeInstance(a1);
    f.Get(f.a);
    EXPECT_EQ(test::ErrorsWith("already active"), 0);
    f.Get(f.a);
    EXPECT_EQ(test::ErrorsWith("Object on 'available' stack in SceneObjectsPool is already active!"), 1);
}

// ---- the flip-book ----------------------------------------------------------------------

namespace {
struct FlipBookRun {
    std::vector<int> frames;  // frame on screen after each update
    int freedAfter = -1;      // updates until the object was freed, -1: never
    std::string lastTexture;
};

// Takes a flip-book from the pool, steps `updates` frames of dt and records what it showed.
FlipBookRun Play(test::TestEngine& t, GameObject* tmpl, float dt, int updates, const std::function<void(Effect2D&)>& setUp) {
    GameObject* go = SceneObjectsPool::GetObjectInstance(tmpl, {0, 0, 0}, {0, 0, 0});
    auto* fx = go->GetComponent<Effect2D>();
    if (setUp) {
        setUp(*fx);
        // The instance was handed out already active, so switching it off and on runs its
        // activation again with the changed settings in place.
        go->SetActive(false);
        go->SetActive(true);
    }
    FlipBookRun r;
    for (int i = 0; i < updates && r.freedAfter < 0; ++i) {
        t.engine->Step(dt);
        r.frames.push_back(fx->frameForTests());
        // Being inactive is the sign of having been freed; i + 1 turns the index into a number of
        // updates, and the loop ends there.
        if (!go->activeSelf()) r.freedAfter = i + 1;
    }
    // A freed instance is kept by the pool, not destroyed, so its sprite can still be read here.
    auto* tex = go->GetComponent<platform::Sprite>()->texture.get();
    r.lastTexture = tex ? tex->path : "";
    return r;
}
}  // namespace

TEST(Effect2D, PlaysItsPassesAndFreesItselfToThePool) {
    struct Case {
        const char* name;
        int frames, loops;
        bool endless;
        float dt;
        // Frames times passes times updates per frame, as in 4 x 3 x 2 = 24. At 0.13 s the 2.4 s
        // are first reached by update 19, since 18 updates make only 2.34 s.
        int expectFreedAfter;  // updates
        std::vector<int> expectFirstFrames;
    } cases[] = {
        // 0.2 s per frame, 0.1 s per update: a frame lasts two updates.
        {"defaults, four frames: three passes in 2.4 s", 4, 3, false, 0.1f, 24, {0, 1, 1, 2, 2, 3, 3, 0, 0, 1}},
        {"one pass", 4, 1, false, 0.1f, 8, {0, 1, 1, 2, 2, 3, 3}},
        {"no passes still ends the first one", 4, 0, false, 0.1f, 8, {}},
        {"negative passes too", 4, -2, false, 0.1f, 8, {}},
        {"endless", 4, 3, true, 0.1f, -1, {}},
        {"one frame stays for loops x pause", 1, 3, false, 0.1f, 6, {0, 0, 0, 0, 0}},
        {"a long frame steps once per update", 4, 3, false, 0.5f, 12, {1, 2, 3, 0, 1}},
        // 0.13 s per update: what an update overshoots a frame by counts toward the next one,
        // so the frames keep their 0.2 s rhythm on average (12 frames by 2.47 s).
        {"the overshoot carries into the next frame", 4, 3, false, 0.13f, 19, {0, 1, 1, 2, 3, 3, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, because the case changes the template itself.
        test::TestEngine t;
        GameObject* tmpl = t.engine->LoadTemplate("FlipBookProbe");
        ASSERT_TRUE(tmpl);
        auto* fx = tmpl->GetComponent<Effect2D>();
        // The template's own values are checked before the case overwrites them; the timings in
        // the table rest on the 0.2 s pause.
        EXPECT_FLOAT_EQ(fx->pauseBtwFrames, 0.2f);
        EXPECT_EQ(fx->loops, 3);
        EXPECT_FALSE(fx->endlessLoop);
        // Must happen before Play takes an instance, which gets its frames from the template.
        fx->texFrames.items().resize(size_t(c.frames));
        fx->loops = c.loops;
        fx->endlessLoop = c.endless;
        // 200 updates are far more than the longest finite case needs, so -1 means the flip-book
        // was still running after 20 s.
        FlipBookRun r = Play(t, tmpl, c.dt, 200, nullptr);
        EXPECT_EQ(r.freedAfter, c.expectFreedAfter);
        for (size_t i = 0; i < c.expectFirstFrames.size(); ++i) EXPECT_EQ(r.frames[i], c.expectFirstFrames[i]) << "update " << i + 1;
        // An endless run is simply cut off, so its last texture is not checked.
        if (c.expectFreedAfter > 0) {
            std::string last = "textures/confetti_" + std::to_string(c.frames) + ".svg";
            EXPECT_EQ(r.lastTexture, last) << "the last frame stays on the sprite";
        }
    }
}

TEST(Effect2D, APooledFlipBookPlaysAllItsPassesEachTimeItIsReused) {
    test::TestEngine t;
    GameObject* tmpl = t.engine->LoadTemplate("FlipBookProbe");
    // A pass count or frame left over from the previous use would end a later run before update 24
    // or start it on another frame.
    for (int use = 0; use < 3; ++use) {
        SCOPED_TRACE(use);
        FlipBookRun r = Play(t, tmpl, 0.1f, 100, nullptr);
        EXPECT_EQ(r.freedAfter, 24);
        EXPECT_EQ(r.frames.front(), 0);
    }
    // One instance for three runs proves that each later run reused the freed one.
    EXPECT_EQ(SceneObjectsPool::instancesMade(), 1u);
    EXPECT_EQ(test::Errors(), 0);
}
