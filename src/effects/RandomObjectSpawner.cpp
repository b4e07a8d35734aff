// Scattering copies of a template at random pauses, pooled or not.
#include "effects/RandomObjectSpawner.h"

#include "effects/SceneObjectsPool.h"
#include "platform/Engine.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;

// Runs a spawner's lifetime as a timed sequence that places one copy, pauses and repeats. The
// engine's Start and the pool's "Start" message both lead to StartLifetime, and isRunning keeps
// them from overlapping. An unpooled spawner destroys itself at the end of the sequence, while a
// pooled one raises isLifetimeOver and is freed in LateUpdate.
void RandomObjectSpawner::Describe(platform::TypeBuilder<RandomObjectSpawner>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("prefabWhatToSpawn", &RandomObjectSpawner::prefabWhatToSpawn);
    t.Field("minDelaySecBtwSpawns", &RandomObjectSpawner::minDelaySecBtwSpawns, CanBeZero);
    t.Field("maxDelaySecBtwSpawns", &RandomObjectSpawner::maxDelaySecBtwSpawns, CanBeZero);
    t.Field("numToSpawn", &RandomObjectSpawner::numToSpawn);
    t.Field("maxRangeFromCenter", &RandomObjectSpawner::maxRangeFromCenter, CanBeZero);
    t.Field("usePool", &RandomObjectSpawner::usePool);
    // The pool sends this when it hands out a used spawner again.
    t.Method("Start", &RandomObjectSpawner::StartLifetime);
}
PLATFORM_REGISTER_COMPONENT(RandomObjectSpawner);

void RandomObjectSpawner::Start() { StartLifetime(); }

void RandomObjectSpawner::StartLifetime() {
    // A second start during a lifetime is ignored; otherwise two sequences would each spawn
    // numToSpawn copies.
    if (isRunning) return;
    isRunning = true;
    isLifetimeOver = false;
    StartSequence(RunLifetime());
}

void RandomObjectSpawner::OnDisable() {
    StopAllSequences();
    // The stopped sequence can't reach its own end, so the flag is cleared here, or a reused
    // spawner would refuse to start.
    isRunning = false;
}

platform::Sequence RandomObjectSpawner::RunLifetime() {
    for (int i = 0; i < numToSpawn; ++i) {
        SpawnObjectAtRandomPlace();
        // The pause follows the last copy too: 8 copies at 0.1 to 0.25 seconds give a lifetime of
        // about 0.8 to 2 seconds.
        float pause = engine().RandomRange(minDelaySecBtwSpawns, maxDelaySecBtwSpawns);
        co_await platform::Seconds(pause);
    }
    if (!usePool) {
        engine().Destroy(&gameObject());
        co_return;
    }
    // Freeing deactivates this object, which ends this sequence: leave that to LateUpdate.
    isLifetimeOver = true;
}

void RandomObjectSpawner::LateUpdate() {
    if (!isLifetimeOver) return;
    isLifetimeOver = false;
    isRunning = false;
    SceneObjectsPool::FreeInstance(&gameObject());
}

void RandomObjectSpawner::SpawnObjectAtRandomPlace() {
    // The two offsets are drawn separately, so copies fall in a square, not a circle: with a range
    // of 0.5 a corner copy lies about 0.71 away.
    float dx = engine().RandomRange(-maxRangeFromCenter, maxRangeFromCenter);
    float dy = engine().RandomRange(-maxRangeFromCenter, maxRangeFromCenter);
    platform::GameObject* prefab = prefabWhatToSpawn.Get();
    if (!prefab) return;
    platform::Vector3 p = transform().position() + platform::Vector3{dx, dy, 0};
    if (usePool)
        SceneObjectsPool::GetObjectInstance(prefab, p, {0, 0, 0});
    else
        engine().Instantiate(*prefab, p, {0, 0, 0});
}

}  // namespace pairs
