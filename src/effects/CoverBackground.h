#pragma once
#include "framework/CheckedBehaviour.h"
#include "platform/Rendering.h"

namespace pairs {

// Sizes the sprite on its object to cover the whole camera view, keeping the texture's
// proportions (the overflow is cut off at the screen's edges), and keeps it centred on the
// camera at its own depth. Follows changes of the screen size every frame.
class CoverBackground : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "CoverBackground";
    static void Describe(platform::TypeBuilder<CoverBackground>& t);

    // The camera to cover; the main camera when not set.
    platform::Ref<platform::Camera> targetCamera;

protected:
    void LateUpdate() override;

private:
    platform::Ref<platform::Sprite> sprite;
};

}  // namespace pairs
