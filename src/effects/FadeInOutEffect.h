#pragma once
// A fade in and out over the whole scene.
#include <optional>
#include "framework/CheckedBehaviour.h"
#include "platform/Sequence.h"

namespace pairs {

// Lays a shade over the scene and fades it in, holds it, fades it out, then removes the shade
// and its own object. Only the alpha of the shade's colour moves. Nothing waits for it: it is
// started and left to run, and whatever changes under it changes while it is dark.
class FadeInOutEffect : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "FadeInOutEffect";
    static void Describe(platform::TypeBuilder<FadeInOutEffect>& t);

    float fadeInSec = 1;
    float idleSec = 1;
    float fadeOutSec = 1;
    float fadedOutAlpha = 0;
    float fadedInAlpha = 1;
    platform::Ref<platform::GameObject> prefabShade;

    // The shade instance while the effect runs.
    platform::GameObject* Shade() const { return shade.Get(); }

protected:
    void OnAwake() override;
    void Start() override;

private:
    platform::Sequence FadeInOut();
    // None when the shade has no sprite to fade.
    std::optional<float> ShadeAlpha() const;
    void SetShadeAlpha(float a);

    platform::Ref<platform::GameObject> shade;
};

}  // namespace pairs
