// Playing named clips on the model attached below an object.
#include "effects/ControlAnimationInAttachedModel.h"

#include "platform/Log.h"
#include "platform/TypeFields.h"

namespace pairs {

// Finds the clip player below its object on first use and switches it between named clips.
// SwitchToAnimation links first, then plays.
void ControlAnimationInAttachedModel::Describe(platform::TypeBuilder<ControlAnimationInAttachedModel>& t) {
    t.Base<CheckedBehaviour>();
    t.ProtectedField("modelAnimation", &ControlAnimationInAttachedModel::modelAnimation, CanBeNull);
}
PLATFORM_REGISTER_COMPONENT(ControlAnimationInAttachedModel);

void ControlAnimationInAttachedModel::LinkAnimationIfNeeded() {
    // A player that is already set is kept; otherwise the search, and its error line when nothing
    // is found, is repeated on each call.
    if (modelAnimation) return;
    modelAnimation = GetComponentInChildren<platform::Animation>();
    if (!modelAnimation) platform::Log::Error("Couldn't find animation component on any of the children!");
}

void ControlAnimationInAttachedModel::SwitchToAnimation(const std::string& animationName) {
    LinkAnimationIfNeeded();
    platform::Animation* a = modelAnimation.Get();
    // Without a player the request is dropped.
    if (!a) return;
    if (!a->IsPlaying(animationName)) a->Play(animationName);
}

}  // namespace pairs
