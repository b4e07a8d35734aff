// A won round's celebration: its pooled pieces set out, turned and freed again.
#include "effects/Celebration.h"

#include <algorithm>

#include "effects/ClipRectSprite.h"
#include "effects/RandomObjectSpawner.h"
#include "effects/SceneObjectsPool.h"
#include "platform/Engine.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;
using platform::GameObject;

// Runs a short show from pooled objects and hands itself back to the pool when its time is up.
// OnEnable resets the state of a reused instance, the first Update takes the spawners, and Update
// also uncovers the clipped sprite and puts out twinkles as they fall due. Preallocate and EndAll
// both walk ForEachPiece, so the templates the pool is filled for are the ones cleared later.
// FreeToPoolAfter is a plain countdown that returns its object in the same way.
void Celebration::Describe(platform::TypeBuilder<Celebration>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("lifetime", &Celebration::lifetime);
    t.Field("prefabsSpawners", &Celebration::prefabsSpawners, CanBeEmpty);
    t.Field("spawnerOffset", &Celebration::spawnerOffset, CanBeZero | CanBeNegative);
    t.Field("prefabTwinkle", &Celebration::prefabTwinkle, CanBeNull);
    t.Field("numTwinkles", &Celebration::numTwinkles, CanBeZero);
    t.Field("twinkleHalfArea", &Celebration::twinkleHalfArea);
    t.Field("twinkleSpreadSec", &Celebration::twinkleSpreadSec, CanBeZero);
    t.Field("revealSeconds", &Celebration::revealSeconds, CanBeZero);
}
PLATFORM_REGISTER_COMPONENT(Celebration);

void FreeToPoolAfter::Describe(platform::TypeBuilder<FreeToPoolAfter>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("lifetime", &FreeToPoolAfter::lifetime);
}
PLATFORM_REGISTER_COMPONENT(FreeToPoolAfter);

// The countdown restarts on each enable, because a pooled object comes back with the time of its
// last use spent.
void FreeToPoolAfter::OnEnable() { remaining = lifetime; }

void FreeToPoolAfter::Update() {
    remaining -= engine().deltaTime();
    if (remaining <= 0) SceneObjectsPool::FreeInstance(&gameObject());
}

namespace {
// Every template a celebration puts out, with how many of it can be out at once.
void ForEachPiece(GameObject* tmpl, const std::function<void(GameObject*, int)>& fn) {
    // A null template, or one without a Celebration, has no pieces, so both callers then do
    // nothing.
    auto* c = tmpl ? tmpl->GetComponent<Celebration>() : nullptr;
    if (!c) return;
    fn(tmpl, 1);
    for (auto& s : c->prefabsSpawners) {
        GameObject* st = s.Get();
        if (!st) continue;
        fn(st, 1);
        // A spawner brings in what it spawns: with numToSpawn at 12, twelve of those are counted,
        // and a negative number counts as none.
        if (auto* sp = st->GetComponent<RandomObjectSpawner>(); sp && sp->prefabWhatToSpawn)
            fn(sp->prefabWhatToSpawn.Get(), std::max(0, sp->numToSpawn));
    }
    if (c->prefabTwinkle) fn(c->prefabTwinkle.Get(), c->numTwinkles);
}
}  // namespace

void Celebration::Preallocate(GameObject* celebrationTemplate) {
    ForEachPiece(celebrationTemplate, [](GameObject* t, int n) {
        // Only the shortfall is made: with 8 needed and 5 available, 3 are added.
        int missing = n - int(SceneObjectsPool::availableCount(t));
        if (missing > 0) SceneObjectsPool::PreallocateObjectInstances(t, missing, nullptr);
    });
}

void Celebration::EndAll(GameObject* celebrationTemplate) {
    ForEachPiece(celebrationTemplate, [](GameObject* t, int) {
        for (GameObject* o : SceneObjectsPool::TakenInstances(t)) SceneObjectsPool::FreeInstance(o);
    });
}

void Celebration::OnEnable() {
    age = 0;
    twinklesOut = 0;
    reveal = GetComponentInChildren<ClipRectSprite>();
    if (reveal && revealSeconds > 0) reveal->SetClipTopRight({1, 0});
    // The pieces are taken in the first frame of play: an instance that is only being made
    // for the pool is enabled and disabled at once, and takes nothing.
    piecesPending = true;
}

void Celebration::OnDisable() { piecesPending = false; }

void Celebration::Update() {
    if (piecesPending) {
        piecesPending = false;
        platform::Vector3 at = transform().position() + spawnerOffset;
        for (auto& s : prefabsSpawners)
            if (GameObject* st = s.Get()) SceneObjectsPool::GetObjectInstance(st, at, {0, 0, 0});
    }
    age += engine().deltaTime();
    if (reveal && revealSeconds > 0) reveal->SetClipTopRight({1, std::min(1.f, age / revealSeconds)});
    // The first twinkle is due at once and the rest follow evenly. With 4 twinkles over 0.8
    // seconds, age 0.5 gives int(2.5) + 1 = 3. The min holds the count at numTwinkles once the
    // spread time has passed, and a spread of 0 makes them all due in the first frame.
    int due = twinkleSpreadSec > 0 ? std::min(numTwinkles, int(age / twinkleSpreadSec * float(numTwinkles)) + 1) : numTwinkles;
    while (twinklesOut < due) Twinkle();
    if (age >= lifetime) SceneObjectsPool::FreeInstance(&gameObject());
}

void Celebration::Twinkle() {
    // Counted before the null check: the loop in Update runs until twinklesOut reaches the due
    // number, and without a prefab it would otherwise never end.
    ++twinklesOut;
    GameObject* t = prefabTwinkle.Get();
    if (!t) return;
    platform::Vector3 p = transform().position() +
                          platform::Vector3{engine().RandomRange(-twinkleHalfArea.x, twinkleHalfArea.x),
                                            engine().RandomRange(-twinkleHalfArea.y, twinkleHalfArea.y), -0.01f};
    SceneObjectsPool::GetObjectInstance(t, p, {0, 0, 0});
}

}  // namespace pairs
