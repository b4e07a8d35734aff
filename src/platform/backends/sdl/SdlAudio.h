#pragma once
// Sound through SDL2_mixer. One-shots take any free channel, so they overlap; each source's
// current clip plays on a channel it keeps until stopped. Long Ogg Vorbis tracks (the music)
// are streamed from their files instead: one at a time, as SDL2_mixer has one music stream, so a
// source that starts a track stops the one another source was playing. A short Ogg clip (a
// spoken line) is decoded whole, as a WAV is, and plays on a channel beside the music. With no sound device
// everything here quietly does nothing, and clips still report their length.
//
// The device is opened on a thread of its own, once the first frame is on screen (see
// StartOpening; in the browser, at once when that is called, at the first press), and never
// shut down on the main thread: with
// SDL's ALSA driver both wait on its hot-plug thread, which sleeps in 100 ms steps. Until the
// device is in, sources that are asked to play wait for it (and count as playing), and one-shots
// are dropped. Sounds are read on a thread of their own too (a scene brings a dozen, and the
// first frame need not wait for them): a source asked to play one waits for it, and a one-shot
// asked for meanwhile plays when it is in, unless that took over kShotPatienceMs. SDL's audio stays started for the rest of the process, even when no device
// opened, and an open device stays open, silent, after the mixer goes; the next backend
// reuses both.
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Backend.h"
#include "platform/backends/sdl/SdlWorkers.h"

namespace platform::sdl {

class Mixer {
public:
    static constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";
    // Opens the device when asked to start; if none opens, logs one line and stays silent. With
    // decodeWhenFirstPlayed, a short clip is decoded when it is first played, not when it is
    // loaded or the device opens: the browser has no thread to decode on, and a scene's dozen
    // effects decoded at once held its first frame (and then its second) for a tenth of a second.
    explicit Mixer(bool decodeWhenFirstPlayed = false);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Lets the opener thread load the sound library and open the device. Called once the first
    // frame is on screen (when the second is presented): loading a library holds the dynamic loader's lock, and every thread
    // the first frame starts (pictures, sounds) would wait for it. Any later call does nothing.
    void StartOpening();
    // Whether the device is open; false until it is in, and for good when none opened.
    bool open() const { return open_; }
    // Starts opening if nobody has, then blocks until the device is open or has been given up,
    // and the sounds asked for so far are read. For tests and tools.
    void WaitUntilSettled();
    ClipInfo Load(const std::string& path);
    void PlayOneShot(int source, int clip, float volume);
    void PlayClip(int source, int clip, bool loop, float volume);
    void Pause(int source);
    void Resume(int source);
    void Stop(int source);
    void StopOneShots(int source);
    bool IsPlaying(int source) const;
    void SetVolume(int source, float volume);
    // Once a frame: long tracks decoded meanwhile start on the sources that asked for them.
    void Poll();
    // Short clips whose decoding has started (or finished) so far.
    int decodesStarted() const { return decodesStarted_; }

    static constexpr int kChannels = 32;
    // A one-shot whose sound is not read yet is played later only within this time: a click
    // heard long after the tap would be wrong.
    static constexpr Uint32 kShotPatienceMs = 300;
    // Ogg files at least this long are music and streamed; shorter ones are held decoded.
    static constexpr float kStreamSeconds = 20;
    // While a voice plays (a clip in a language folder under "voices"), everything else is
    // lowered, so that a child hears the words over a tune or a match chime: the music by
    // kDuckDb, the effects further, by kDuckEffectsDb, since a chime starts with the name it
    // goes with and is as loud as the name. It comes back over kDuckReleaseSeconds once the last
    // voice has ended. The music's fifth is how the voiceovers' volume of 5 is honoured, as
    // their standing over the rest: the clips are made with their peaks just under full scale,
    // and raising them five times would clip them.
    static constexpr float kDuckDb = -14;
    static constexpr float kDuckEffectsDb = -20;
    static constexpr float kDuckAttackSeconds = 0.05f;
    static constexpr float kDuckReleaseSeconds = 0.3f;
    // The channels playing a voice now, and the gain on everything else (1 when no voice has
    // played lately); for tests and tools that tap the mix.
    std::vector<int> VoiceChannels() const;
    float DuckGain() const;

private:
    struct Clip {
        Mix_Chunk* chunk = nullptr;  // null when silent or still loading
        float length = 0;
        std::future<Mix_Chunk*> loading;
        bool streamed = false;       // played from its file as the music stream
        std::string path;
        Mix_Music* music = nullptr;  // opened when first played, on a thread of its own
        std::future<std::pair<Mix_Music*, std::string>> opening;  // the stream and, if none, why
        bool openFailed = false;
        bool chunkWanted = false;    // a clip decoded once the device is in
        bool voice = false;          // a spoken line: the rest is lowered while it plays
    };
    struct ChannelState {
        int base = 0;  // the mixer volume asked for, before any lowering
        bool voice = false;
    };
    struct PendingShot {
        int source, clip;
        float volume;
        Uint32 askedAt;  // SDL_GetTicks
    };
    struct Source {
        int channel = -1;
        float volume = 1;
        // A current clip asked for before its track was in.
        int waitingClip = -1;
        bool waitingLoop = false, waitingPaused = false;
    };
    bool Settled();  // takes in the opening's outcome once it is known
    void OpenDevice();  // on the opener thread
    bool Valid(int clip) const { return clip >= 0 && clip < int(clips_.size()); }
    void LoadChunk(Clip& c) const;
    bool TakeMusic(Clip& c) const;  // whether the stream is open, taking it in when it just opened
    void StartOnChannel(Source& s, int clip, Mix_Chunk* chunk, bool loop, float volume);
    // Starts chunk on ch at volume, lowered unless it is a voice; a voice starts the lowering.
    void SetChannelVolume(int ch, int base, bool voice);
    // base lowered by the current duck: the music's, or the effects' deeper one.
    int Lowered(int base, bool music = false) const;
    void UpdateDuck();
    bool IsVoiceClip(int clip) const { return Valid(clip) && clips_[size_t(clip)].voice; }
    void StartStream(int source, Clip& clip, bool loop, float volume);
    void StopStream();
    Mix_Chunk* Chunk(int clip) const;
    bool IsLoading(int clip) const;
    int FreeChannel();

    // Sounds are decoded and tracks opened on this one thread, in the order asked: SDL2_mixer's
    // Ogg decoder, opened for a spoken line and a track side by side, corrupted the heap now and
    // then.
    mutable Workers loader_{1};  // a clip first played asks it from a const look (Chunk)
    std::thread opener_;
    std::mutex gateMutex_;
    std::condition_variable gate_;
    bool startAsked_ = false;   // under gateMutex_
    bool giveUp_ = false;       // under gateMutex_: the mixer goes before it ever started
    std::atomic<bool> openerDone_{false};
    bool openerOk_ = false;      // written by the opener before openerDone_
    std::string openerError_;
    bool settled_ = false;
    bool open_ = false;
    int frequency_ = 0, channelsOut_ = 0, bytesPerFrame_ = 0;
    mutable std::vector<Clip> clips_;  // a finished background load is taken in on first look
    const bool decodeWhenFirstPlayed_;
    mutable int decodesStarted_ = 0;
    std::map<int, Source> sources_;
    std::vector<bool> owned_;  // channels kept by a source
    int streamOwner_ = -1;     // the source whose track is the music stream, or -1
    std::vector<int> shotSource_;  // the source of each channel's last one-shot (0: none)
    std::vector<PendingShot> pendingShots_;  // asked for while their sounds were being read
    std::vector<ChannelState> channelStates_;  // by channel, grown with owned_
    int musicBase_ = 0;      // the stream's volume asked for
    float duck_ = 0;         // how far through lowering everything but the voices: 0 none, 1 all the way
    Uint32 duckAt_ = 0;      // SDL_GetTicks of the last change of duckDb_'s course
};

}  // namespace platform::sdl
