// Sound effects on a component's source, silent while the player has sound off.
#include "audio/AudioUtils.h"

#include "audio/MyAudioSettings.h"
#include "platform/Engine.h"

namespace pairs {

void AudioUtils::PlaySound(platform::AudioSource* source, const Clip& clip, float volumeScale) {
    if (!MyAudioSettings::IsSoundOn() || !source || !clip) return;
    source->PlayOneShot(clip.get(), volumeScale);
}

void AudioUtils::PlayRandomSound(platform::AudioSource* source, const platform::Array<Clip>& clips, float volumeScale) {
    if (!MyAudioSettings::IsSoundOn() || clips.empty()) return;  // an empty list plays nothing
    int i = platform::engine().RandomRange(0, clips.Length());
    PlaySound(source, clips[size_t(i)], volumeScale);
}

void AudioUtils::StartLoopingSound(platform::AudioSource* source, const Clip& clip) {
    if (!MyAudioSettings::IsSoundOn() || !source) return;
    source->loop = true;
    source->clip = clip;
    source->Play();
}

// Ignores the sound switch, so a loop begun while sound was on can still be stopped after it is
// switched off.
void AudioUtils::StopLooping(platform::AudioSource* source) {
    if (!source) return;
    source->loop = false;
    source->Stop();
}

}  // namespace pairs
