#pragma once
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
