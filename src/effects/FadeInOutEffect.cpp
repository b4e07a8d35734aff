// The shade that fades in, holds and fades out over the scene, then removes itself.
#include "effects/FadeInOutEffect.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Rendering.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;

void FadeInOutEffect::Describe(platform::TypeBuilder<FadeInOutEffect>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("fadeInSec", &FadeInOutEffect::fadeInSec);
    t.Field("idleSec", &FadeInOutEffect::idleSec);
    t.Field("fadeOutSec", &FadeInOutEffect::fadeOutSec);
    t.Field("fadedOutAlpha", &FadeInOutEffect::fadedOutAlpha, CanBeZero);
    t.Field("fadedInAlpha", &FadeInOutEffect::fadedInAlpha, CanBeZero);
    t.Field("prefabShade", &FadeInOutEffect::prefabShade);
    t.PrivateField("shade", &FadeInOutEffect::shade);
}
PLATFORM_REGISTER_COMPONENT(FadeInOutEffect);

namespace {

// The share of a phase that has passed, from 0 to 1. A phase without length is over at once.
float Progress(double t0, float duration) {
    if (!(duration > 0)) return 1;
    return std::clamp(float(engine().time() - t0) / duration, 0.f, 1.f);
}

// At the end of a phase the target itself, not a value a rounding step short of it: the
// fade's loops end by comparing with it.
float Lerp(float a, float b, float t) { return t >= 1 ? b : a + (b - a) * t; }

platform::Sprite* ShadeSprite(platform::GameObject* go) {
    if (!go) return nullptr;
    if (auto* s = go->GetComponent<platform::Sprite>()) return s;
    return go->GetComponentInChildren<platform::Sprite>();
}

}  // namespace

void FadeInOutEffect::OnAwake() {
    if (!(fadedOutAlpha < fadedInAlpha)) platform::Log::Error("fadedOutAlpha must be < fadedInAlpha");
}

void FadeInOutEffect::Start() {
    if (!prefabShade) return;  // reported by the set-up check
    shade = engine().Instantiate(*prefabShade, transform().position() + platform::Vector3{0, 0, 0.01f}, {0, 0, 0});
    SetShadeAlpha(fadedOutAlpha);
    StartSequence(FadeInOut());
}

std::optional<float> FadeInOutEffect::ShadeAlpha() const {
    platform::Sprite* s = ShadeSprite(shade.Get());
    if (!s) return std::nullopt;
    return s->color.a;
}

void FadeInOutEffect::SetShadeAlpha(float a) {
    if (platform::Sprite* s = ShadeSprite(shade.Get())) s->color.a = a;
}

platform::Sequence FadeInOutEffect::FadeInOut() {
    // Each fade ends at its target alpha, or once its time is up: a shade with no sprite has
    // no alpha that could ever reach the target.
    double t0 = engine().time();
    for (bool over = false; !over && ShadeAlpha().value_or(fadedOutAlpha) < fadedInAlpha;) {
        const float p = Progress(t0, fadeInSec);
        SetShadeAlpha(Lerp(fadedOutAlpha, fadedInAlpha, p));
        over = p >= 1;
        co_await platform::NextFrame();
    }
    co_await platform::Seconds(idleSec);
    t0 = engine().time();
    for (bool over = false; !over && ShadeAlpha().value_or(fadedInAlpha) > fadedOutAlpha;) {
        const float p = Progress(t0, fadeOutSec);
        SetShadeAlpha(Lerp(fadedInAlpha, fadedOutAlpha, p));
        over = p >= 1;
        co_await platform::NextFrame();
    }
    if (shade) engine().Destroy(shade.Get());
    engine().Destroy(&gameObject(), 0.1f);
}

}  // namespace pairs
