#pragma once
// Plays clips on an attached model's clip player.
#include <string>

#include "framework/CheckedBehaviour.h"
#include "platform/Animation.h"

namespace pairs {

// Plays named clips on the clip player of the model attached below its object.
class ControlAnimationInAttachedModel : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "ControlAnimationInAttachedModel";
    static void Describe(platform::TypeBuilder<ControlAnimationInAttachedModel>& t);

    // Plays the clip unless it is already playing.
    void SwitchToAnimation(const std::string& animationName);

protected:
    void LinkAnimationIfNeeded();
    platform::Ref<platform::Animation> modelAnimation;
};

}  // namespace pairs
