// A steady spin about a world axis, on the game's clock.
#include "effects/Rotate.h"

#include "platform/Engine.h"
#include "platform/TypeFields.h"

namespace pairs {

void Rotate::Describe(platform::TypeBuilder<Rotate>& t) {
    t.Base<CheckedBehaviour>();
    t.Field("rotationSpeed", &Rotate::rotationSpeed, CanBeZero | CanBeNegative);
    t.Field("axis", &Rotate::axis);
}
PLATFORM_REGISTER_COMPONENT(Rotate);

void Rotate::OnEnable() {
    baseRotation = transform().rotation();
    Apply();
}

void Rotate::Update() { Apply(); }

void Rotate::Apply() {
    float t = float(platform::engine().time());
    // At speed 50 and time 2 the angle is 100, with no per-frame sum to drift.
    transform().SetRotation(platform::Quaternion::AngleAxis(rotationSpeed * t, axis) * baseRotation);
}

}  // namespace pairs
