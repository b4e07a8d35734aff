#pragma once
// Sound through SDL2_mixer. One-shots take any free channel, so they overlap; each source's
// current clip plays on a channel it keeps until stopped. With no sound device everything
// here quietly does nothing, and clips still report their length.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Backend.h"

namespace platform::sdl {

class Mixer {
public:
    Mixer();  // opens the device, or logs one line and stays silent
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    bool silent() const { return !open_; }
    ClipInfo Load(const std::string& path);
    void PlayOneShot(int source, int clip, float volume);
    void PlayClip(int source, int clip, bool loop, float volume);
    void Pause(int source);
    void Resume(int source);
    void Stop(int source);
    bool IsPlaying(int source) const;
    void SetVolume(int source, float volume);

    static constexpr int kChannels = 32;

private:
    struct Clip {
        Mix_Chunk* chunk = nullptr;  // null when silent
        float length = 0;
    };
    struct Source {
        int channel = -1;
        float volume = 1;
    };
    Mix_Chunk* Chunk(int clip) const;
    int FreeChannel();

    bool open_ = false;
    int frequency_ = 0, channelsOut_ = 0, bytesPerFrame_ = 0;
    std::vector<Clip> clips_;
    std::map<int, Source> sources_;
    std::vector<bool> owned_;  // channels kept by a source
};

}  // namespace platform::sdl
