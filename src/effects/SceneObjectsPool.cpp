// The object pool: instances of templates kept for reuse instead of being made and destroyed.
#include "effects/SceneObjectsPool.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PerRun.h"

namespace pairs {

using platform::engine;
using platform::GameObject;
using platform::Ref;

namespace {

// Recycles instances per template. A hand-out takes the last freed instance from the template's
// pool or makes one, and records it as taken; freeing looks up the instance's pool in
// hostPoolOfObject and puts it back on the stack. Templates and instances are both identified by
// slot and generation rather than by address, so a slot used again gets another key: slot 3,
// generation 2 gives 0x300000002. The tables are shared by all callers, and an instance must be
// registered in hostPoolOfObject for freeing to keep it.
uint64_t KeyOf(const platform::Object* o) { return (uint64_t(o->Slot()) << 32) | o->Generation(); }

// The pool's tables. They belong to one run of the engine: a new engine starts them empty.
struct Tables {
    std::map<uint64_t, std::unique_ptr<SceneObjectsPool::Pool>> pools;
    // Holds bare pointers to the Pool objects owned by `pools`, so the two tables have to be
    // cleared together.
    std::unordered_map<uint64_t, SceneObjectsPool::Pool*> hostPoolOfObject;
    uint64_t made = 0;
};

Tables& T() {
    static Tables t;
    return t;
}

PLATFORM_PER_RUN_RESET([] {
    T().pools.clear();
    T().hostPoolOfObject.clear();
    T().made = 0;
});

}  // namespace

SceneObjectsPool::Pool& SceneObjectsPool::PoolOf(GameObject* prefab) {
    // Asking for an unknown template adds an empty slot, which is filled at once. The Pool is on
    // the heap and keeps its address as the map grows.
    auto& slot = T().pools[KeyOf(prefab)];
    if (!slot) slot = std::make_unique<Pool>();
    return *slot;
}

GameObject* SceneObjectsPool::GetObjectInstance(GameObject* prefab, platform::Vector3 position, platform::Vector3 rotation) {
    if (!prefab) return nullptr;
    Tables& t = T();
    Pool& pool = PoolOf(prefab);
    GameObject* obj = nullptr;
    // An instance destroyed with its scene is still on the stack: drop it and look further.
    while (!pool.available.empty() && !obj) {
        // Copied, not bound by reference: the entry is popped on the next line while key and ref
        // are still needed.
        auto [key, ref] = pool.available.back();
        pool.available.pop_back();
        obj = ref.Get();
        if (!obj || obj->IsDestroyPending()) {
            obj = nullptr;
            t.hostPoolOfObject.erase(key);
            // Finding one dead instance suggests a scene has gone, so taken entries whose instance
            // no longer exists are swept out along with their host records.
            std::erase_if(pool.taken, [&](auto& kv) {
                if (kv.second) return false;
                t.hostPoolOfObject.erase(kv.first);
                return true;
            });
        }
    }
    // A fresh instance is returned as the engine made it; the messages further down are for reused
    // ones only.
    if (!obj) {
        obj = engine().Instantiate(*prefab, position, rotation);
        ++t.made;
        uint64_t key = KeyOf(obj);
        pool.taken[key] = obj;
        t.hostPoolOfObject[key] = &pool;
        return obj;
    }
    pool.taken[KeyOf(obj)] = obj;
    if (obj->activeSelf())
        platform::Log::Error("Object on 'available' stack in SceneObjectsPool is already active! Something must have corrupted it!");
    obj->transform.SetPosition(position);
    // In the world: a preallocated instance may still hang under a turned parent.
    obj->transform.SetRotation(platform::Quaternion::Euler(rotation));
    // The last use may have changed the scale, so it is taken from the template again.
    obj->transform.localScale = prefab->transform.localScale;
    // A reused object gets its creation steps replayed, "Awake" while still inactive and "Start"
    // once active. Components on pooled templates must therefore bear running both more than once.
    obj->BroadcastMessage("Awake");
    obj->SetActive(true);
    obj->BroadcastMessage("Start");
    return obj;
}

void SceneObjectsPool::FreeInstance(GameObject* obj) {
    if (!obj) return;
    Tables& t = T();
    uint64_t key = KeyOf(obj);
    auto it = t.hostPoolOfObject.find(key);
    // An object the pool doesn't know, such as one made directly by the engine, is destroyed
    // instead of kept.
    if (it == t.hostPoolOfObject.end()) {
        engine().Destroy(obj);
        return;
    }
    Pool& pool = *it->second;
    pool.taken.erase(key);
    pool.available.push_back({key, obj});
    // Detached so that the idle instance doesn't depend on the parent it was last hung under.
    obj->transform.SetParent(nullptr);
    obj->SetActive(false);
}

platform::Sequence SceneObjectsPool::FreeInstanceAfterDelay(Ref<GameObject> obj, float delaySec) {
    co_await platform::Seconds(delaySec);
    // The object may have been destroyed during the wait, so the reference is resolved only now.
    if (GameObject* o = obj.Get()) FreeInstance(o);
}

void SceneObjectsPool::PreallocateObjectInstances(GameObject* prefab, int count, GameObject* parent) {
    if (!prefab) return;
    Tables& t = T();
    Pool& pool = PoolOf(prefab);
    for (int i = 0; i < count; ++i) {
        GameObject* obj = engine().Instantiate(*prefab, {0, 0, 0}, {0, 0, 0});
        ++t.made;
        // Entries on the stack have to be inactive; GetObjectInstance logs an error for an active
        // one.
        obj->SetActive(false);
        if (parent) obj->transform.SetParent(parent);
        uint64_t key = KeyOf(obj);
        pool.available.push_back({key, obj});
        t.hostPoolOfObject[key] = &pool;
    }
}

void SceneObjectsPool::Drain() {
    Tables& t = T();
    for (auto& [k, pool] : t.pools) {
        // Instances still in use are destroyed as well, not just the idle ones. The `made` count
        // is left alone and runs on.
        for (auto& [key, ref] : pool->taken)
            if (GameObject* o = ref.Get()) engine().Destroy(o);
        for (auto& [key, ref] : pool->available)
            if (GameObject* o = ref.Get()) engine().Destroy(o);
    }
    t.pools.clear();
    t.hostPoolOfObject.clear();
}

uint64_t SceneObjectsPool::instancesMade() { return T().made; }

size_t SceneObjectsPool::availableCount(GameObject* prefab) {
    // Instances that went with their scene are still on the stack until a hand-out drops them;
    // they are not there to be handed out.
    if (!prefab) return 0;
    size_t n = 0;
    for (auto& [key, ref] : PoolOf(prefab).available)
        if (GameObject* o = ref.Get(); o && !o->IsDestroyPending()) ++n;
    return n;
}
// Counts entries, including those of destroyed instances not yet swept out, so it can exceed the
// size of TakenInstances.
size_t SceneObjectsPool::takenCount(GameObject* prefab) { return prefab ? PoolOf(prefab).taken.size() : 0; }

std::vector<GameObject*> SceneObjectsPool::TakenInstances(GameObject* prefab) {
    std::vector<GameObject*> out;
    if (!prefab) return out;
    for (auto& [key, ref] : PoolOf(prefab).taken)
        if (GameObject* o = ref.Get()) out.push_back(o);
    return out;
}

}  // namespace pairs
