#pragma once
// Audio sources and clips.
#include <memory>

#include "platform/GameObject.h"
#include "platform/Resources.h"

namespace platform {

// Plays clips through the backend's mixer. One-shots overlap; the current clip can loop,
// pause and resume.
class AudioSource : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioSource";
    static void Describe(TypeBuilder<AudioSource>& t);
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = false;

    void PlayOneShot(const AudioClip* c, float volumeScale = 1);
    void Play();
    void Pause();
    void UnPause();
    // Stops the clip and cuts the one-shots of this source.
    void Stop();
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    int sourceId() const { return id_; }

    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    int id_;
    bool paused_ = false;
    // A looping clip asked to play before its file was there (music that arrives after the
    // first frame): it starts once the file is in, unless paused or stopped meanwhile.
    bool waitingForClip_ = false;
    float sinceLastLook_ = 0;
};

}  // namespace platform
