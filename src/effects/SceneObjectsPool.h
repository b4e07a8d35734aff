#pragma once
// Keeps instances of templates for reuse: freeing deactivates an instance and keeps it, taking
// one out moves it into place and activates it again. The tables outlive scene changes;
// the instances belong to the scene they were made in.
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Sequence.h"

namespace pairs {

class SceneObjectsPool {
public:
    struct Pool {
        // Inactive instances, last freed on top, each with its identity key.
        std::vector<std::pair<uint64_t, platform::Ref<platform::GameObject>>> available;
        std::unordered_map<uint64_t, platform::Ref<platform::GameObject>> taken;
    };

    static platform::GameObject* GetObjectInstance(platform::GameObject* prefab, platform::Vector3 position,
                                                   platform::Vector3 rotation);
    static void FreeInstance(platform::GameObject* obj);
    // Run it on a component of the caller's choice; it ends with that component.
    static platform::Sequence FreeInstanceAfterDelay(platform::Ref<platform::GameObject> obj, float delaySec);
    static void PreallocateObjectInstances(platform::GameObject* prefab, int count, platform::GameObject* parent);
    static void Drain();

    // For tests and measurements: instances the pool has made in this run, and one pool's sizes.
    static uint64_t instancesMade();
    static size_t availableCount(platform::GameObject* prefab);
    static size_t takenCount(platform::GameObject* prefab);
    // The live instances of a template that are handed out now.
    static std::vector<platform::GameObject*> TakenInstances(platform::GameObject* prefab);

private:
    static Pool& PoolOf(platform::GameObject* prefab);
};

}  // namespace pairs
