#include "platform/backends/sdl/SdlAudio.h"

#include "platform/Log.h"
#include "platform/backends/sdl/SdlDetail.h"

namespace platform::sdl {

Mixer::Mixer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info(std::string("No sound device: the game runs silent (") + SDL_GetError() + ")");
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Info(std::string("No sound device: the game runs silent (") + Mix_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &channelsOut_);
    bytesPerFrame_ = int(SDL_AUDIO_BITSIZE(format) / 8) * channelsOut_;
    owned_.assign(size_t(Mix_AllocateChannels(kChannels)), false);
}

Mixer::~Mixer() {
    if (open_) Mix_HaltChannel(-1);
    for (auto& c : clips_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

ClipInfo Mixer::Load(const std::string& path) {
    Clip c;
    if (open_) {
        c.chunk = Mix_LoadWAV(path.c_str());
        if (!c.chunk) return {};
        c.length = bytesPerFrame_ > 0 ? float(c.chunk->alen) / float(bytesPerFrame_ * frequency_) : 0;
    } else {
        // Silent, but the game may still wait for a sound to end: read the length.
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) return {};
        SDL_FreeWAV(buf);
        int frame = int(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
        c.length = frame > 0 && spec.freq > 0 ? float(len) / float(frame * spec.freq) : 0;
    }
    clips_.push_back(c);
    return {int(clips_.size()) - 1, c.length};
}

Mix_Chunk* Mixer::Chunk(int clip) const {
    if (!open_ || clip < 0 || clip >= int(clips_.size())) return nullptr;
    return clips_[size_t(clip)].chunk;
}

int Mixer::FreeChannel() {
    for (size_t ch = 0; ch < owned_.size(); ++ch)
        if (!owned_[ch] && !Mix_Playing(int(ch))) return int(ch);  // paused ones count as playing
    int first = int(owned_.size());
    int now = Mix_AllocateChannels(first + 16);
    owned_.resize(size_t(now), false);
    return now > first ? first : -1;
}

void Mixer::PlayOneShot(int, int clip, float volume) {
    // The engine hands over the final volume (the source's volume times the shot's scale).
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    int ch = FreeChannel();
    if (ch < 0) return;
    Mix_Volume(ch, MixerVolume(volume));  // before playing, so no sample goes out too loud
    Mix_PlayChannel(ch, chunk, 0);
}

void Mixer::PlayClip(int source, int clip, bool loop, float volume) {
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    Source& s = sources_[source];
    s.volume = volume;
    if (s.channel < 0) {
        s.channel = FreeChannel();
        if (s.channel < 0) return;
        owned_[size_t(s.channel)] = true;
    }
    Mix_HaltChannel(s.channel);
    Mix_Resume(s.channel);
    Mix_Volume(s.channel, MixerVolume(volume));
    Mix_PlayChannel(s.channel, chunk, loop ? -1 : 0);
}

void Mixer::Pause(int source) {
    auto it = sources_.find(source);
    if (open_ && it != sources_.end() && it->second.channel >= 0) Mix_Pause(it->second.channel);
}

void Mixer::Resume(int source) {
    auto it = sources_.find(source);
    if (open_ && it != sources_.end() && it->second.channel >= 0) Mix_Resume(it->second.channel);
}

void Mixer::Stop(int source) {
    auto it = sources_.find(source);
    if (!open_ || it == sources_.end() || it->second.channel < 0) return;
    int ch = it->second.channel;
    Mix_HaltChannel(ch);
    Mix_Resume(ch);
    // Sources come and go with objects; give the channel back.
    owned_[size_t(ch)] = false;
    it->second.channel = -1;
}

bool Mixer::IsPlaying(int source) const {
    auto it = sources_.find(source);
    if (!open_ || it == sources_.end() || it->second.channel < 0) return false;
    return Mix_Playing(it->second.channel) && !Mix_Paused(it->second.channel);
}

void Mixer::SetVolume(int source, float volume) {
    Source& s = sources_[source];
    s.volume = volume;
    if (open_ && s.channel >= 0) Mix_Volume(s.channel, MixerVolume(volume));
}

}  // namespace platform::sdl
