#pragma once
#include <memory>
#include <vector>

#include "framework/CheckedBehaviour.h"
#include "platform/Array.h"
#include "platform/Math.h"
#include "platform/Rendering.h"

namespace pairs {

// A celebration: spawns sprites around its object that fly with a simple motion
// (a start velocity, gravity or lift, a sideways sway, spin), fade out at the end, and
// removes its whole object after `lifetime` seconds. One component serves confetti bursts,
// rising balloons and falling stars; the templates differ only in their settings.
class CelebrationEffect : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "CelebrationEffect";
    static void Describe(platform::TypeBuilder<CelebrationEffect>& t);

    platform::Array<std::shared_ptr<platform::Texture>> textures;
    int numParticles = 40;
    float lifetime = 3;
    // Particles appear evenly over this many seconds; 0 spawns them all at once.
    float spawnDuration = 0;
    // Where particles appear, relative to the object: a centre and half extents.
    platform::Vector2 spawnCenter{0, 0};
    platform::Vector2 spawnHalfSize{0.1f, 0.1f};
    platform::Vector2 velocityMin{-1, 1};
    platform::Vector2 velocityMax{1, 2};
    float gravity = -2;  // world units per second squared along y; positive lifts
    // Particle height in world units; the width follows the texture.
    float sizeMin = 0.1f;
    float sizeMax = 0.15f;
    float spinMax = 0;  // degrees per second, either way
    float swayAmplitude = 0;  // world units per second of sideways drift
    float swayFrequency = 1;
    float fadeOutTime = 0.5f;

    int aliveParticles() const { return int(particles.size()); }

protected:
    void OnAwake() override;
    void Update() override;

private:
    struct Particle {
        platform::Ref<platform::GameObject> object;
        platform::Ref<platform::Sprite> sprite;
        platform::Vector2 velocity;
        float spin = 0;
        float swayPhase = 0;
    };
    void Spawn();

    std::vector<Particle> particles;
    int spawned = 0;
    float age = 0;
};

}  // namespace pairs
