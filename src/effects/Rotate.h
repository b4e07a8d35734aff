#pragma once
// Spins its object steadily.
#include "framework/CheckedBehaviour.h"

namespace pairs {

// Spins its object steadily about a world axis. The turn follows the game's clock, so two
// spinners with the same start and speed stay in step whenever they were enabled.
class Rotate : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "Rotate";
    static void Describe(platform::TypeBuilder<Rotate>& t);

    float rotationSpeed = 50;
    platform::Vector3 axis{0, 1, 0};

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
    platform::Quaternion baseRotation;
};

}  // namespace pairs
