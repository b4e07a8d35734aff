/*
 * Runs a particle shower in which each particle is a child object with a sprite, plus a record of
 * its speed, spin and sway. OnAwake books the end of the whole object and, when there is no spawn
 * duration, makes the full shower at once; otherwise Update makes the particles that are due at
 * the current age. Update then moves, turns and fades the listed particles. Both paths share one
 * count of spawn attempts, which stops at numParticles.
 */
#include "effects/CelebrationEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace pairs {

using platform::engine;
using platform::Vector2;
using platform::Vector3;

void CelebrationEffect::Describe(platform::TypeBuilder<CelebrationEffect>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("textures", &CelebrationEffect::textures);
    t.Field("numParticles", &CelebrationEffect::numParticles);
    t.Field("lifetime", &CelebrationEffect::lifetime);
    t.Field("spawnDuration", &CelebrationEffect::spawnDuration, CanBeZero);
    t.Field("spawnCenter", &CelebrationEffect::spawnCenter);
    t.Field("spawnHalfSize", &CelebrationEffect::spawnHalfSize);
    t.Field("velocityMin", &CelebrationEffect::velocityMin);
    t.Field("velocityMax", &CelebrationEffect::velocityMax);
    t.Field("gravity", &CelebrationEffect::gravity, CanBeZero | CanBeNegative);
    t.Field("sizeMin", &CelebrationEffect::sizeMin);
    t.Field("sizeMax", &CelebrationEffect::sizeMax);
    t.Field("spinMax", &CelebrationEffect::spinMax, CanBeZero);
    t.Field("swayAmplitude", &CelebrationEffect::swayAmplitude, CanBeZero);
    t.Field("swayFrequency", &CelebrationEffect::swayFrequency, CanBeZero);
    t.Field("fadeOutTime", &CelebrationEffect::fadeOutTime, CanBeZero);
}
PLATFORM_REGISTER_COMPONENT(CelebrationEffect);

void CelebrationEffect::OnAwake() {
    engine().Destroy(&gameObject(), std::max(0.f, lifetime));
    if (spawnDuration <= 0)
        while (spawned < numParticles) Spawn();
}

// Counts the attempt before any early return, because the callers loop until the count reaches its
// target: with an empty texture list they would otherwise never end.
void CelebrationEffect::Spawn() {
    ++spawned;
    if (textures.empty()) return;
    auto& tex = textures[size_t(engine().RandomRange(0, textures.Length()))];
    if (!tex) return;
    platform::GameObject* go = engine().CreateObject("Particle");
    go->transform.SetParent(&gameObject(), false);
    go->transform.localPosition = {spawnCenter.x + engine().RandomRange(-spawnHalfSize.x, spawnHalfSize.x),
                                   spawnCenter.y + engine().RandomRange(-spawnHalfSize.y, spawnHalfSize.y), 0};
    // Particles that don't spin start upright; spinning ones start at a random angle.
    go->transform.localRotation = {0, 0, engine().RandomRange(0.f, 360.f) * (spinMax > 0 ? 1.f : 0.f)};
    auto* sprite = go->AddComponent<platform::Sprite>();
    sprite->texture = tex;
    float h = engine().RandomRange(sizeMin, sizeMax);
    float aspect = tex->height > 0 ? float(tex->width) / float(tex->height) : 1.f;
    sprite->size = {h * aspect, h};
    Particle p;
    p.object = go;
    p.sprite = sprite;
    p.velocity = {engine().RandomRange(velocityMin.x, velocityMax.x), engine().RandomRange(velocityMin.y, velocityMax.y)};
    p.spin = engine().RandomRange(-spinMax, spinMax);
    p.swayPhase = engine().RandomRange(0.f, 6.2831853f);
    particles.push_back(p);
}

void CelebrationEffect::Update() {
    float dt = engine().deltaTime();
    age += dt;
    if (spawnDuration > 0 && numParticles > 0) {
        // Rounding up brings the first particle in as soon as time has passed: 40 particles over 2
        // s at age 0.11 give ceil(2.2) = 3. The cap holds the total once age passes spawnDuration.
        int due = std::min(numParticles, int(std::ceil(age / spawnDuration * float(numParticles))));
        while (spawned < due) Spawn();
    }
    float alpha = 1;
    // With lifetime 3 and fadeOutTime 0.5, age 2.75 leaves 0.25 s, so alpha is 0.5.
    if (fadeOutTime > 0 && lifetime - age < fadeOutTime) alpha = std::clamp((lifetime - age) / fadeOutTime, 0.f, 1.f);
    // Must come before the loop below, which uses each particle's object without checking it.
    std::erase_if(particles, [](const Particle& p) { return !p.object; });
    for (auto& p : particles) {
        p.velocity.y += gravity * dt;
        // A sideways speed for this step only: it is not added to the stored velocity, so it
        // doesn't build up.
        float sway = swayAmplitude * std::sin(p.swayPhase + age * swayFrequency * 6.2831853f);
        auto& tr = p.object->transform;
        tr.localPosition = tr.localPosition + Vector3{(p.velocity.x + sway) * dt, p.velocity.y * dt, 0};
        tr.localRotation.z += p.spin * dt;
        if (p.sprite) p.sprite->color.a = alpha;
    }
}

}  // namespace pairs
