// Sound through SDL2_mixer.
#include "platform/backends/sdl/SdlAudio.h"

#include <chrono>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include "platform/AudioFiles.h"
#include "platform/Log.h"
#include "platform/backends/sdl/MixerVolume.h"

namespace platform::sdl {
namespace {

// SDL2_mixer and the dozen codec libraries it brings (FLAC, MP3, MIDI, tracker modules...) are
// loaded on the opener thread, beside the window being made, rather than before main. The
// browser build links it in.
#define PAIRS_MIX_FUNCTIONS(X)                                                                                  \
    X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(LoadWAV_RW) X(FreeChunk) X(LoadMUS)          \
    X(FreeMusic) X(PlayChannelTimed) X(HaltChannel) X(HaltMusic) X(Pause) X(Resume) X(Paused) X(Playing)       \
    X(Volume) X(PlayMusic) X(PauseMusic) X(ResumeMusic) X(PausedMusic) X(PlayingMusic) X(VolumeMusic)
struct MixApi {
#define PAIRS_MIX_POINTER(name) decltype(&::Mix_##name) name = nullptr;
    PAIRS_MIX_FUNCTIONS(PAIRS_MIX_POINTER)
#undef PAIRS_MIX_POINTER
};
// Filled on the opener thread before it reports; everything else uses it only after that.
MixApi mix;

// Spoken lines live in one folder per language under "voices".
bool IsVoicePath(const std::string& path) {
    std::filesystem::path p(path);
    return p.parent_path().parent_path().filename() == "voices";
}

// Whether the library is in; why not, when it is not.
bool LoadMixer(std::string& error) {
    static std::string failure;
    static bool loaded = false;
    if (loaded) return true;
    if (!failure.empty()) {
        error = failure;
        return false;
    }
#ifdef __EMSCRIPTEN__
#define PAIRS_MIX_BIND(name) mix.name = &::Mix_##name;
    PAIRS_MIX_FUNCTIONS(PAIRS_MIX_BIND)
#undef PAIRS_MIX_BIND
#else
    void* lib = dlopen(Mixer::kMixerLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* why = dlerror();
        failure = "the sound library could not be loaded (" + std::string(why ? why : Mixer::kMixerLibrary) + ")";
        error = failure;
        return false;
    }
#define PAIRS_MIX_BIND(name)                                                                       \
    mix.name = reinterpret_cast<decltype(mix.name)>(dlsym(lib, "Mix_" #name));                     \
    if (!mix.name && failure.empty()) failure = std::string(Mixer::kMixerLibrary) + " has no Mix_" #name;
    PAIRS_MIX_FUNCTIONS(PAIRS_MIX_BIND)
#undef PAIRS_MIX_BIND
    if (!failure.empty()) {
        error = failure;
        return false;  // the library stays loaded, unused
    }
#endif
    loaded = true;
    return true;
}
}  // namespace

Mixer::Mixer(bool decodeWhenFirstPlayed) : decodeWhenFirstPlayed_(decodeWhenFirstPlayed) {
#ifdef __EMSCRIPTEN__
    // No threads in the browser build: the device opens at once when StartOpening is called.
#else
    opener_ = std::thread([this] {
        bool open = false;
        {
            std::unique_lock<std::mutex> lock(gateMutex_);
            gate_.wait(lock, [this] { return startAsked_ || giveUp_; });
            open = !giveUp_;
        }
        if (open) {
            OpenDevice();
            SDL_TLSCleanup();  // SDL keeps per-thread data (its error text) for threads it did not start
        } else {
            openerError_ = "the game ended before the sound device was opened";
            openerDone_.store(true, std::memory_order_release);
        }
    });
#endif
}

void Mixer::StartOpening() {
#ifdef __EMSCRIPTEN__
    if (!startAsked_) {
        startAsked_ = true;
        OpenDevice();
    }
    return;
#endif
    {
        std::lock_guard<std::mutex> lock(gateMutex_);
        startAsked_ = true;
    }
    gate_.notify_one();
}

void Mixer::OpenDevice() {
    if (!LoadMixer(openerError_)) {
        openerDone_.store(true, std::memory_order_release);
        return;
    }
    // A backend made after another asked for a different driver (tests do): start afresh.
    const char* wanted = SDL_getenv("SDL_AUDIODRIVER");
    const char* current = SDL_GetCurrentAudioDriver();
    if (SDL_WasInit(SDL_INIT_AUDIO) && wanted && *wanted && current && SDL_strcasecmp(wanted, current) != 0) {
        while (mix.QuerySpec(nullptr, nullptr, nullptr)) mix.CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (mix.QuerySpec(&frequency, &format, &channels) && frequency == 44100 && channels == 2) {
        openerOk_ = true;  // still open from an earlier backend
    } else if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        openerError_ = SDL_GetError();
    } else if (mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        openerError_ = SDL_GetError();
    } else {
        openerOk_ = true;
    }
    if (openerOk_) {
        Uint16 format = 0;
        mix.QuerySpec(&frequency_, &format, &channelsOut_);
        bytesPerFrame_ = int(SDL_AUDIO_BITSIZE(format) / 8) * channelsOut_;
        owned_.assign(size_t(mix.AllocateChannels(kChannels)), false);
    }
    openerDone_.store(true, std::memory_order_release);
}

bool Mixer::Settled() {
    if (settled_) return true;
    if (!openerDone_.load(std::memory_order_acquire)) return false;
    if (opener_.joinable()) opener_.join();
    settled_ = true;
    open_ = openerOk_;
    if (!open_) {
        Log::Info("No sound device: the game runs silent (" + openerError_ + ")");
        return true;
    }
    if (!decodeWhenFirstPlayed_)
        for (auto& c : clips_)
            if (c.chunkWanted) LoadChunk(c);
    return true;
}

void Mixer::WaitUntilSettled() {
    StartOpening();
    if (opener_.joinable()) {
        while (!openerDone_.load(std::memory_order_acquire)) std::this_thread::yield();
    }
    Settled();
    for (auto& c : clips_)
        if (c.loading.valid()) c.loading.wait();
    Poll();
}

Mixer::~Mixer() {
    if (opener_.joinable()) {
        {
            // Loading the library only to close it again would hold up the end.
            std::lock_guard<std::mutex> lock(gateMutex_);
            giveUp_ = true;
        }
        gate_.notify_one();
        opener_.join();
    }
    if (open_) {
        mix.HaltChannel(-1);
        mix.HaltMusic();
    }
    for (auto& c : clips_) {
        if (c.loading.valid()) c.chunk = c.loading.get();  // never leave a decode running
        if (c.chunk) mix.FreeChunk(c.chunk);
        if (c.opening.valid()) c.music = c.opening.get().first;
        if (c.music) mix.FreeMusic(c.music);
    }
    // The device stays open, playing silence, for the next backend or until the process
    // ends: closing it waits for SDL's audio thread to finish a buffer (see the header).
}

void Mixer::LoadChunk(Clip& c) const {
    c.chunkWanted = false;
    ++decodesStarted_;
    c.loading = loader_.Async([path = c.path] { return mix.LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1); });
}

bool Mixer::TakeMusic(Clip& c) const {
    if (c.music) return true;
    if (!c.opening.valid() || c.opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    auto [music, why] = c.opening.get();
    c.music = music;
    if (!music) {
        c.openFailed = true;
        Log::Error("A music track could not be opened: " + c.path + " (" + why + ")");
    }
    return music != nullptr;
}

ClipInfo Mixer::Load(const std::string& path) {
    Settled();
    Clip c;
    // The length comes from the header alone, so a track costs nothing here, silent or not.
    AudioFileInfo info = InspectAudioFile(path);
    if (info.seconds < 0) return {};
    c.length = info.seconds;
    c.path = path;
    c.voice = IsVoicePath(path);
    if (info.kind == AudioFileKind::OggVorbis && info.seconds >= kStreamSeconds) {
        c.streamed = true;
    } else if (open_ && !decodeWhenFirstPlayed_) {
        LoadChunk(c);  // its header was read: a file the decoder then refuses is logged when it is
    } else if (!settled_ || open_) {
        c.chunkWanted = true;  // read when the device is in
    }
    clips_.push_back(std::move(c));
    return {int(clips_.size()) - 1, clips_.back().length};
}

Mix_Chunk* Mixer::Chunk(int clip) const {
    if (!open_ || clip < 0 || clip >= int(clips_.size())) return nullptr;
    Clip& c = clips_[size_t(clip)];
    if (c.chunkWanted) LoadChunk(c);  // first played now
    if (!c.chunk && c.loading.valid() && c.loading.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        c.chunk = c.loading.get();
        if (!c.chunk) Log::Error("A sound could not be read: " + c.path);
    }
    return c.chunk;
}

bool Mixer::IsLoading(int clip) const {
    if (!open_ || !Valid(clip)) return false;
    Clip& c = clips_[size_t(clip)];
    if (c.streamed) return !TakeMusic(c) && c.opening.valid();
    return !Chunk(clip) && c.loading.valid();
}

void Mixer::Poll() {
    if (!Settled()) return;
    if (!pendingShots_.empty()) {
        auto shots = std::move(pendingShots_);
        pendingShots_.clear();
        const Uint32 now = SDL_GetTicks();
        for (const auto& p : shots) {
            if (IsLoading(p.clip)) {
                if (now - p.askedAt <= kShotPatienceMs) pendingShots_.push_back(p);
            } else if (now - p.askedAt <= kShotPatienceMs) {
                PlayOneShot(p.source, p.clip, p.volume);
            }
        }
    }
    for (auto& [id, s] : sources_) {
        if (s.waitingClip < 0 || IsLoading(s.waitingClip)) continue;
        int clip = s.waitingClip;
        s.waitingClip = -1;
        if (!open_ || !Valid(clip)) continue;
        if (clips_[size_t(clip)].streamed) {
            bool paused = s.waitingPaused;
            PlayClip(id, clip, s.waitingLoop, s.volume);  // opens it, if asked for before the device was in
            if (s.waitingClip >= 0) s.waitingPaused = paused;
            if (paused && streamOwner_ == id) mix.PauseMusic();
            continue;
        }
        Mix_Chunk* chunk = Chunk(clip);
        if (!chunk) continue;
        StartOnChannel(s, clip, chunk, s.waitingLoop, s.volume);
        if (s.waitingPaused && s.channel >= 0) mix.Pause(s.channel);
    }
    if (open_) UpdateDuck();
}

int Mixer::Lowered(int base, bool music) const {
    if (duck_ <= 0) return base;
    return int(std::lround(float(base) * std::pow(10.0f, duck_ * (music ? kDuckDb : kDuckEffectsDb) / 20)));
}

void Mixer::SetChannelVolume(int ch, int base, bool voice) {
    if (channelStates_.size() < owned_.size()) channelStates_.resize(owned_.size());
    channelStates_[size_t(ch)] = {base, voice};
    mix.Volume(ch, voice ? base : Lowered(base));
}

std::vector<int> Mixer::VoiceChannels() const {
    std::vector<int> out;
    if (!open_) return out;
    for (size_t ch = 0; ch < channelStates_.size(); ++ch)
        if (channelStates_[ch].voice && mix.Playing(int(ch)) && !mix.Paused(int(ch))) out.push_back(int(ch));
    return out;
}

float Mixer::DuckGain() const { return std::pow(10.0f, duck_ * kDuckDb / 20); }

void Mixer::UpdateDuck() {
    const Uint32 now = SDL_GetTicks();
    const float dt = duckAt_ ? float(now - duckAt_) / 1000 : 0;
    duckAt_ = now;
    const float target = VoiceChannels().empty() ? 0 : 1;
    float duck = duck_;
    // Down quickly, in the silence the clips start with; up slowly, so the music swells back.
    // The steps are even in decibels.
    if (duck < target) duck = std::min(target, duck + dt / kDuckAttackSeconds);
    else if (duck > target) duck = std::max(target, duck - dt / kDuckReleaseSeconds);
    if (duck == duck_) return;
    duck_ = duck;
    for (size_t ch = 0; ch < channelStates_.size(); ++ch)
        if (!channelStates_[ch].voice && mix.Playing(int(ch))) mix.Volume(int(ch), Lowered(channelStates_[ch].base));
    if (streamOwner_ >= 0) mix.VolumeMusic(Lowered(musicBase_, true));
}

int Mixer::FreeChannel() {
    for (size_t ch = 0; ch < owned_.size(); ++ch)
        if (!owned_[ch] && !mix.Playing(int(ch))) return int(ch);  // paused ones count as playing
    int first = int(owned_.size());
    int now = mix.AllocateChannels(first + 16);
    owned_.resize(size_t(now), false);
    return now > first ? first : -1;
}

void Mixer::PlayOneShot(int source, int clip, float volume) {
    if (!Settled()) return;  // a click before the device is in goes unheard
    if (IsLoading(clip)) {
        pendingShots_.push_back({source, clip, volume, SDL_GetTicks()});
        return;
    }
    // The engine hands over the final volume (the source's volume times the shot's scale).
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    int ch = FreeChannel();
    if (ch < 0) return;
    SetChannelVolume(ch, EffectsMixerVolume(volume), IsVoiceClip(clip));  // before playing, so no sample goes out too loud
    mix.PlayChannelTimed(ch, chunk, 0, -1);
    if (shotSource_.size() < owned_.size()) shotSource_.resize(owned_.size(), 0);
    shotSource_[size_t(ch)] = source;
    if (IsVoiceClip(clip)) UpdateDuck();
}

void Mixer::StopOneShots(int source) {
    if (!Settled() || !open_) return;
    std::erase_if(pendingShots_, [source](const PendingShot& p) { return p.source == source; });
    for (size_t ch = 0; ch < shotSource_.size(); ++ch)
        if (shotSource_[ch] == source && !owned_[ch]) {
            mix.HaltChannel(int(ch));
            shotSource_[ch] = 0;
        }
}

void Mixer::PlayClip(int source, int clip, bool loop, float volume) {
    Source& s = sources_[source];
    s.volume = volume;
    s.waitingClip = -1;
    if (!Settled()) {
        if (!Valid(clip)) return;
        s.waitingClip = clip;  // starts when the device is in
        s.waitingLoop = loop;
        s.waitingPaused = false;
        return;
    }
    if (open_ && Valid(clip) && clips_[size_t(clip)].streamed) {
        Clip& c = clips_[size_t(clip)];
        if (s.channel >= 0) mix.HaltChannel(s.channel);
        if (!c.music && !c.opening.valid() && !c.openFailed) {
            // Opening reads the headers and sets the decoder up: tens of milliseconds that a
            // frame need not wait for. The track starts when it is open.
            c.opening = loader_.Async([path = c.path] {
                Mix_Music* m = mix.LoadMUS(path.c_str());
                return std::make_pair(m, m ? std::string() : std::string(SDL_GetError()));
            });
        }
        if (TakeMusic(c)) {
            StartStream(source, c, loop, volume);
        } else if (c.opening.valid()) {
            if (streamOwner_ == source) StopStream();
            s.waitingClip = clip;
            s.waitingLoop = loop;
            s.waitingPaused = false;
        }
        return;
    }
    if (streamOwner_ == source) StopStream();
    if (IsLoading(clip)) {
        // Whatever played before stops now; this one starts when its track is in.
        if (s.channel >= 0) mix.HaltChannel(s.channel);
        s.waitingClip = clip;
        s.waitingLoop = loop;
        s.waitingPaused = false;
        return;
    }
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    StartOnChannel(s, clip, chunk, loop, volume);
}

void Mixer::StartStream(int source, Clip& c, bool loop, float volume) {
    // The mixer decodes as it plays.
    if (!TakeMusic(c)) return;
    StopStream();
    musicBase_ = MixerVolume(volume);
    mix.VolumeMusic(Lowered(musicBase_, true));
    if (mix.PlayMusic(c.music, loop ? -1 : 1) != 0) {
        Log::Error("A music track could not be played: " + c.path + " (" + SDL_GetError() + ")");
        return;
    }
    streamOwner_ = source;
}

void Mixer::StopStream() {
    if (streamOwner_ < 0) return;
    mix.HaltMusic();
    streamOwner_ = -1;
}

void Mixer::StartOnChannel(Source& s, int clip, Mix_Chunk* chunk, bool loop, float volume) {
    if (s.channel < 0) {
        s.channel = FreeChannel();
        if (s.channel < 0) return;
        owned_[size_t(s.channel)] = true;
    }
    mix.HaltChannel(s.channel);
    mix.Resume(s.channel);
    SetChannelVolume(s.channel, EffectsMixerVolume(volume), IsVoiceClip(clip));
    mix.PlayChannelTimed(s.channel, chunk, loop ? -1 : 0, -1);
    if (IsVoiceClip(clip)) UpdateDuck();
}

void Mixer::Pause(int source) {
    auto it = sources_.find(source);
    if (it != sources_.end() && it->second.waitingClip >= 0) it->second.waitingPaused = true;
    if (open_ && streamOwner_ == source) mix.PauseMusic();
    if (open_ && it != sources_.end() && it->second.channel >= 0) mix.Pause(it->second.channel);
}

void Mixer::Resume(int source) {
    auto it = sources_.find(source);
    if (it != sources_.end() && it->second.waitingClip >= 0) it->second.waitingPaused = false;
    if (open_ && streamOwner_ == source) mix.ResumeMusic();
    if (open_ && it != sources_.end() && it->second.channel >= 0) mix.Resume(it->second.channel);
}

void Mixer::Stop(int source) {
    auto it = sources_.find(source);
    if (it != sources_.end()) it->second.waitingClip = -1;
    if (open_ && streamOwner_ == source) StopStream();
    if (!open_ || it == sources_.end() || it->second.channel < 0) return;
    int ch = it->second.channel;
    mix.HaltChannel(ch);
    mix.Resume(ch);
    // Sources come and go with objects; give the channel back.
    owned_[size_t(ch)] = false;
    it->second.channel = -1;
}

bool Mixer::IsPlaying(int source) const {
    auto it = sources_.find(source);
    if (it != sources_.end() && it->second.waitingClip >= 0) return !it->second.waitingPaused;  // starts when in
    if (open_ && streamOwner_ == source) return mix.PlayingMusic() && !mix.PausedMusic();
    if (!open_ || it == sources_.end() || it->second.channel < 0) return false;
    return mix.Playing(it->second.channel) && !mix.Paused(it->second.channel);
}

void Mixer::SetVolume(int source, float volume) {
    Source& s = sources_[source];
    s.volume = volume;
    if (streamOwner_ == source) musicBase_ = MixerVolume(volume);
    if (open_ && streamOwner_ == source) mix.VolumeMusic(Lowered(musicBase_, true));
    if (open_ && s.channel >= 0)
        SetChannelVolume(s.channel, EffectsMixerVolume(volume),
                         size_t(s.channel) < channelStates_.size() && channelStates_[size_t(s.channel)].voice);
}

}  // namespace platform::sdl
