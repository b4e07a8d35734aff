#pragma once
// A spawner of copies of a template around itself.
#include "framework/CheckedBehaviour.h"
#include "platform/Sequence.h"

namespace pairs {

// Scatters copies of a template around itself, one after another at random short pauses, and
// then removes itself. With `usePool` the copies come from the object pool and the spawner
// goes back to it, so that a pooled celebration makes nothing new once it has been made.
class RandomObjectSpawner : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "RandomObjectSpawner";
    static void Describe(platform::TypeBuilder<RandomObjectSpawner>& t);

    platform::Ref<platform::GameObject> prefabWhatToSpawn;
    float minDelaySecBtwSpawns = 0.1f;
    float maxDelaySecBtwSpawns = 0.25f;
    int numToSpawn = 8;
    float maxRangeFromCenter = 0.5f;
    bool usePool = false;

    void SpawnObjectAtRandomPlace();

protected:
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void StartLifetime();
    platform::Sequence RunLifetime();

    bool isRunning = false;
    bool isLifetimeOver = false;
};

}  // namespace pairs
