// The music player that survives scene loads: one in charge, a later one with the same music gives
// way.
#include "audio/PersistentMusicPlayer.h"

#include "audio/MyAudioSettings.h"
#include "platform/Engine.h"

namespace pairs {

platform::Ref<PersistentMusicPlayer> PersistentMusicPlayer::instance;

void PersistentMusicPlayer::Describe(platform::TypeBuilder<PersistentMusicPlayer>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<platform::AudioSource>();
}
PLATFORM_REGISTER_COMPONENT(PersistentMusicPlayer);

const platform::AudioClip* PersistentMusicPlayer::Clip() const {
    auto* source = GetComponent<platform::AudioSource>();
    return source ? source->clip.get() : nullptr;
}

bool PersistentMusicPlayer::IsAnotherPersistentPlayerAlive() const {
    PersistentMusicPlayer* other = instance.Get();
    return other && other != this;
}

bool PersistentMusicPlayer::IsOtherPlayerPlayingDifferentMusic() const {
    PersistentMusicPlayer* other = instance.Get();
    return !other || other->Clip() != Clip();
}

void PersistentMusicPlayer::OnAwake() {
    // The base's OnAwake is empty and is not called.
    // Without a source this object can play nothing; it logs (one line) and leaves the
    // music that is playing alone instead of replacing it with silence.
    auto* source = GetRequiredComponent<platform::AudioSource>();
    if (!source) return;
    // The player alone decides whether the music starts; a source that would start itself
    // after this (it comes later on the object) would ignore the music switch.
    source->playOnAwake = false;

    if (IsAnotherPersistentPlayerAlive()) {
        if (!IsOtherPlayerPlayingDifferentMusic()) {
            // A source that started itself must not double the music until the end of frame.
            if (source->isPlaying()) source->Stop();
            platform::engine().Destroy(&gameObject());
            return;
        }
        DestroyPersistentPlayer();
    }

    instance.Reset(this);
    platform::engine().DontDestroyOnLoad(&gameObject());
    if (MyAudioSettings::IsMusicOn()) {
        if (source->isPaused()) source->UnPause();
        else if (!source->isPlaying()) source->Play();
    } else {
        Pause();
    }
}

void PersistentMusicPlayer::Pause() {
    if (auto* p = instance.Get())
        if (auto* source = p->GetComponent<platform::AudioSource>()) source->Pause();
}

void PersistentMusicPlayer::Resume() {
    auto* p = instance.Get();
    if (!p) return;
    auto* source = p->GetComponent<platform::AudioSource>();
    if (!source) return;
    if (source->isPaused()) source->UnPause();
    else if (!source->isPlaying()) source->Play();
}

void PersistentMusicPlayer::DestroyPersistentPlayer() {
    auto* p = instance.Get();
    if (!p) return;
    // Objects go at the end of the frame; the old music stops now, so that it never plays
    // over the new music.
    if (auto* source = p->GetComponent<platform::AudioSource>()) source->Stop();
    platform::engine().Destroy(&p->gameObject());
    instance.Reset();
}

}  // namespace pairs
