#pragma once
// The game's sound-effect calls: one-shots on a source, a random one of several, all silent while
// sound is off.
#include <memory>

#include "platform/Array.h"
#include "platform/Audio.h"

namespace pairs {

// Sound effects: played once on a source, overlapping, and never while sound is off.
class AudioUtils {
public:
    using Clip = std::shared_ptr<platform::AudioClip>;
    static void PlaySound(platform::AudioSource* source, const Clip& clip, float volumeScale = 1);
    static void PlayRandomSound(platform::AudioSource* source, const platform::Array<Clip>& clips, float volumeScale = 1);
    static void StartLoopingSound(platform::AudioSource* source, const Clip& clip);
    static void StopLooping(platform::AudioSource* source);
};

}  // namespace pairs
