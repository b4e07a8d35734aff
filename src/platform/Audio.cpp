// Audio sources: clips played through the backend's mixer.
#include "platform/Audio.h"

#include "platform/Engine.h"
#include "platform/TypeFields.h"

namespace platform {
namespace {
int gNextSource = 1;
}

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Base<Component>();
    t.Field("clip", &AudioSource::clip, CanBeNull);
    t.Field("loop", &AudioSource::loop);
    t.Field("volume", &AudioSource::volume);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
}
PLATFORM_REGISTER_COMPONENT(AudioSource);

AudioSource::AudioSource() : id_(gNextSource++) {}

AudioSource::~AudioSource() {
    if (auto* e = Engine::Current()) e->backend().StopSource(id_);
}

void AudioSource::Awake() {
    if (playOnAwake && clip) Play();
}

// A sound started on an object that goes away (a button pressed as the scene changes) plays
// to its end; only its looping clip stops.
void AudioSource::OnDisable() {
    paused_ = false;
    waitingForClip_ = false;
    if (auto* e = Engine::Current()) e->backend().StopSource(id_);
}

void AudioSource::PlayOneShot(const AudioClip* c, float volumeScale) {
    // A clip read on first play is ours to complete: every clip is made and owned non-const.
    if (c && c->backendId < 0 && c->readOnFirstPlay) Engine::Get().ReadClipNow(const_cast<AudioClip&>(*c));
    if (!c || c->backendId < 0) return;
    Engine::Get().backend().PlayOneShot(id_, c->backendId, volume * volumeScale);
}

void AudioSource::Play() {
    paused_ = false;
    waitingForClip_ = false;
    if (clip && clip->backendId < 0 && clip->readOnFirstPlay && !Engine::Get().ReadClipNow(*clip)) {
        // A spoken line said late is out of place; a track is not.
        waitingForClip_ = loop;
        sinceLastLook_ = 0;
    }
    if (!clip || clip->backendId < 0) return;
    Engine::Get().backend().PlayClip(id_, clip->backendId, loop, volume);
}

void AudioSource::Update() {
    if (!waitingForClip_ || paused_) return;
    // Looked for twice a second: a file check, not a read, until it is there.
    sinceLastLook_ += Engine::Get().deltaTime();
    if (sinceLastLook_ < 0.5f) return;
    sinceLastLook_ = 0;
    if (!clip || !clip->readOnFirstPlay) {
        waitingForClip_ = false;
        return;
    }
    if (Engine::Get().ReadClipNow(*clip)) Play();
}

void AudioSource::Pause() {
    if (waitingForClip_) {
        paused_ = true;  // it starts when unpaused, if its file is in by then
        return;
    }
    if (!isPlaying()) return;
    paused_ = true;
    Engine::Get().backend().PauseSource(id_);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    if (waitingForClip_) return;
    Engine::Get().backend().ResumeSource(id_);
}

void AudioSource::Stop() {
    paused_ = false;
    waitingForClip_ = false;
    if (auto* e = Engine::Current()) {
        e->backend().StopSource(id_);
        e->backend().StopOneShots(id_);
    }
}

bool AudioSource::isPlaying() const { return Engine::Get().backend().IsSourcePlaying(id_); }

}  // namespace platform
