#pragma once
// The celebration of a won round, made of pooled spawners, flip-books and whatever its template
// holds.
#include "framework/CheckedBehaviour.h"
#include "platform/Array.h"

namespace pairs {

class ClipRectSprite;

// A won round's celebration, made of pooled pieces: spawners of balloons, confetti or falling
// stars, twinkling flip-books scattered over an area, and whatever the template holds itself
// (a slowly turning sun). It takes its pieces from the object pool when it is handed out and
// returns itself after `lifetime`; the spawned pieces return on their own.
class Celebration : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "Celebration";
    static void Describe(platform::TypeBuilder<Celebration>& t);

    float lifetime = 1.9f;
    platform::Array<platform::Ref<platform::GameObject>> prefabsSpawners;  // pooled spawners
    platform::Vector3 spawnerOffset{0, 0, 0};
    platform::Ref<platform::GameObject> prefabTwinkle;  // a flip-book
    int numTwinkles = 0;
    platform::Vector2 twinkleHalfArea{1.5f, 0.8f};
    float twinkleSpreadSec = 0.8f;  // the twinkles appear one by one over this time
    // A clipped sprite below the celebration is uncovered from the bottom up over this time.
    float revealSeconds = 0.6f;

    // Fills the pool with one celebration and every piece it can have out at once, so that
    // playing it makes nothing new.
    static void Preallocate(platform::GameObject* celebrationTemplate);
    // Returns the celebration and everything it put out to the pool.
    static void EndAll(platform::GameObject* celebrationTemplate);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Twinkle();
    bool piecesPending = false;
    float age = 0;
    int twinklesOut = 0;
    platform::Ref<ClipRectSprite> reveal;
};

// Returns its object to the pool a while after it was handed out.
class FreeToPoolAfter : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "FreeToPoolAfter";
    static void Describe(platform::TypeBuilder<FreeToPoolAfter>& t);

    float lifetime = 1;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float remaining = 0;
};

}  // namespace pairs
