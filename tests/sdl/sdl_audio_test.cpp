// Sound on SDL's dummy device, which mixes in real time like a sound card.
#include <SDL_mixer.h>

#include <chrono>
#include <thread>

#include "SdlTestSupport.h"
#include "platform/backends/sdl/MixerVolume.h"
#include "platform/backends/sdl/SdlAudio.h"

using namespace platform;
using namespace sdltest;

namespace {

// Polls the backend's events until pred holds or about tries x 10 ms pass.
template <class Pred>
bool PollUntil(platform::SdlBackend& b, Pred pred, int tries = 200) {
    for (int i = 0; i < tries && !pred(); ++i) {
        std::vector<platform::InputEvent> events;
        b.PollEvents(events);
        SDL_Delay(10);
    }
    return pred();
}

class AudioTest : public SdlFixture {
protected:
    void SetUp() override {
        SdlFixture::SetUp();
        if (backend) backend->WaitForSoundDevice();
    }
    int Clip(float seconds) {
        auto p = dir / ("tone" + std::to_string(clips++) + ".wav");
        WriteWav(p, seconds);
        ClipInfo c = backend->LoadAudio(p.string());
        EXPECT_GE(c.id, 0);
        EXPECT_NEAR(c.lengthSeconds, seconds, 0.01f);
        backend->WaitForSoundDevice();  // and for the sound, read in the background
        return c.id;
    }
    int clips = 0;
};

TEST_F(AudioTest, UnreadableSoundsFail) {
    WriteFile(dir / "bad.wav", "RIFF....not really");
    EXPECT_EQ(backend->LoadAudio((dir / "bad.wav").string()).id, -1);
    EXPECT_EQ(backend->LoadAudio((dir / "absent.wav").string()).id, -1);
}

TEST_F(AudioTest, OneShotsOverlap) {
    int clip = Clip(2);
    backend->PlayOneShot(1, clip, 1);
    backend->PlayOneShot(1, clip, 1);
    EXPECT_EQ(Mix_Playing(-1), 2);
    // One-shots are not the source's clip.
    EXPECT_FALSE(backend->IsSourcePlaying(1));
}

TEST_F(AudioTest, OneShotsBeyondTheChannelsNeitherFailNorCutTheMusic) {
    int clip = Clip(2);
    backend->PlayClip(7, clip, true, 0.5f);
    for (int i = 0; i < 40; ++i) backend->PlayOneShot(3, clip, 2.0f);  // loud, clamps
    EXPECT_EQ(Mix_Playing(-1), 41);
    EXPECT_TRUE(backend->IsSourcePlaying(7));
}

TEST_F(AudioTest, PlayPauseResumeStop) {
    int clip = Clip(2);
    struct Step {
        const char* name;
        std::function<void()> act;
        bool playing;
    };
    const Step steps[] = {
        {"before anything", [] {}, false},
        {"play", [&] { backend->PlayClip(5, clip, false, 1); }, true},
        {"pause", [&] { backend->PauseSource(5); }, false},
        {"resume", [&] { backend->ResumeSource(5); }, true},
        {"pause again", [&] { backend->PauseSource(5); }, false},
        {"play while paused starts afresh", [&] { backend->PlayClip(5, clip, false, 1); }, true},
        {"stop", [&] { backend->StopSource(5); }, false},
        {"resume after stop does nothing", [&] { backend->ResumeSource(5); }, false},
        {"play after stop", [&] { backend->PlayClip(5, clip, true, 1); }, true},
    };
    for (auto& s : steps) {
        s.act();
        EXPECT_EQ(backend->IsSourcePlaying(5), s.playing) << s.name;
    }
    // Another source is unaffected by all of it.
    EXPECT_FALSE(backend->IsSourcePlaying(6));
}

TEST_F(AudioTest, ClipsEndUnlessLooping) {
    int shortClip = Clip(0.05f);
    backend->PlayClip(1, shortClip, false, 1);
    backend->PlayClip(2, shortClip, true, 1);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (backend->IsSourcePlaying(1) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(backend->IsSourcePlaying(1));
    // By now the looping one has gone round several times.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(backend->IsSourcePlaying(2));
}

TEST_F(AudioTest, SourceVolumeReachesItsChannel) {
    int clip = Clip(2);
    backend->PlayClip(4, clip, true, 0.5f);
    // The source's channel is the only one playing.
    int channel = -1;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) channel = ch;
    ASSERT_GE(channel, 0);
    // Effects are mixed with headroom below the source's volume.
    EXPECT_EQ(Mix_Volume(channel, -1), platform::sdl::EffectsMixerVolume(0.5f));
    EXPECT_LT(Mix_Volume(channel, -1), 64);
    backend->SetSourceVolume(4, 0.25f);
    EXPECT_EQ(Mix_Volume(channel, -1), platform::sdl::EffectsMixerVolume(0.25f));
}

// With no sound device the game runs on, silent, and still knows how long its sounds are.
TEST(SilentAudio, EverythingIsANoOp) {
    UseTestDrivers();
    std::string savedDriver = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-sound-driver", 1);
    Log::SetStderr(false);
    Log::ClearCapture();
    fs::path dir = MakeTempDir();
    {
        std::string error;
        SdlOptions o;
        o.width = 160;
        o.height = 120;
        auto b = SdlBackend::Create(o, error);
        ASSERT_TRUE(b) << error;
        b->WaitForSoundDevice();
        EXPECT_EQ(Log::CountContaining("No sound device: the game runs silent (", LogLevel::Info), 1);
        WriteWav(dir / "a.wav", 0.5f);
        ClipInfo c = b->LoadAudio((dir / "a.wav").string());
        EXPECT_GE(c.id, 0);
        EXPECT_NEAR(c.lengthSeconds, 0.5f, 0.01f);
        ClipInfo track = b->LoadAudio(PAIRS_GENERATED_DIR "/music/menu_theme.ogg");
        EXPECT_NEAR(track.lengthSeconds, 64.f, 0.01f);
        b->PlayClip(2, track.id, true, 1);
        EXPECT_FALSE(b->IsSourcePlaying(2));
        b->PlayOneShot(1, c.id, 1);
        b->PlayClip(1, c.id, true, 1);
        b->PauseSource(1);
        b->ResumeSource(1);
        b->SetSourceVolume(1, 0.5f);
        EXPECT_FALSE(b->IsSourcePlaying(1));
        b->StopSource(1);
    }
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);
    EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
    Log::SetStderr(true);
    if (savedDriver.empty()) unsetenv("SDL_AUDIODRIVER");
    else setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    fs::remove_all(dir);
}

}  // namespace


TEST_F(AudioTest, ASoundIsReadInTheBackgroundAndStartsWhenItIsIn) {
    // Long enough to take a while to read: 13 s of 44.1 kHz mono.
    auto path = dir / "long.wav";
    WriteWav(path, 13.f);
    auto info = backend->LoadAudio(path.string());
    ASSERT_GE(info.id, 0);
    EXPECT_NEAR(info.lengthSeconds, 13.f, 0.01f) << "the length is known at once, from the header";

    backend->PlayClip(7, info.id, true, 1);
    EXPECT_TRUE(backend->IsSourcePlaying(7)) << "asked for: it counts as playing";
    EXPECT_TRUE(PollUntil(*backend, [] { return Mix_Playing(-1) > 0; })) << "and really starts once read";
    EXPECT_TRUE(backend->IsSourcePlaying(7));

    // A second source that is stopped before its track is in never starts.
    auto path2 = dir / "long2.wav";
    WriteWav(path2, 13.f);
    auto info2 = backend->LoadAudio(path2.string());
    backend->StopSource(7);
    backend->PlayClip(8, info2.id, false, 1);
    backend->StopSource(8);
    EXPECT_FALSE(backend->IsSourcePlaying(8));
    SDL_Delay(300);
    std::vector<platform::InputEvent> events;
    backend->PollEvents(events);
    EXPECT_EQ(Mix_Playing(-1), 0) << "nothing plays: both were stopped";
}

// The music: an Ogg track is streamed as the mixer's one music stream, never held as a chunk.
TEST_F(AudioTest, TracksStreamOneAtATime) {
    auto menu = backend->LoadAudio(PAIRS_GENERATED_DIR "/music/menu_theme.ogg");
    auto game = backend->LoadAudio(PAIRS_GENERATED_DIR "/music/game_theme.ogg");
    ASSERT_GE(menu.id, 0);
    ASSERT_GE(game.id, 0);
    EXPECT_NEAR(menu.lengthSeconds, 64.f, 0.01f);
    EXPECT_NEAR(game.lengthSeconds, 80.f, 0.01f);
    int effect = Clip(2);

    backend->PlayClip(1, menu.id, true, 0.5f);
    EXPECT_TRUE(backend->IsSourcePlaying(1)) << "asked for: it counts as playing while the track opens";
    ASSERT_TRUE(PollUntil(*backend, [] { return Mix_PlayingMusic() != 0; }));
    EXPECT_TRUE(backend->IsSourcePlaying(1));
    EXPECT_EQ(Mix_Playing(-1), 0) << "no channel holds the track";
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    backend->SetSourceVolume(1, 0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);

    backend->PauseSource(1);
    EXPECT_FALSE(backend->IsSourcePlaying(1));
    backend->ResumeSource(1);
    EXPECT_TRUE(backend->IsSourcePlaying(1));

    // Effects play beside the track; stopping another source leaves it alone.
    backend->PlayOneShot(2, effect, 1);
    backend->StopSource(2);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(backend->IsSourcePlaying(1));

    // A second source's track takes the stream over.
    backend->PlayClip(3, game.id, false, 1);
    EXPECT_TRUE(backend->IsSourcePlaying(3));
    ASSERT_TRUE(PollUntil(*backend, [&] { return !backend->IsSourcePlaying(1); }));
    EXPECT_TRUE(backend->IsSourcePlaying(3));
    EXPECT_TRUE(Mix_PlayingMusic());
    backend->StopSource(1);
    EXPECT_TRUE(backend->IsSourcePlaying(3)) << "the old owner's stop does not cut the new track";

    // A chunk on the stream's source ends the stream.
    backend->PlayClip(3, effect, false, 1);
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_TRUE(backend->IsSourcePlaying(3));
    backend->StopSource(3);
    EXPECT_FALSE(backend->IsSourcePlaying(3));
}

// A tap's click asked for while its sound is still being read is heard when it is in.
TEST_F(AudioTest, AOneShotAskedForWhileItsSoundIsReadPlaysWhenItIsIn) {
    auto path = dir / "click.wav";
    WriteWav(path, 13.f);
    auto info = backend->LoadAudio(path.string());
    ASSERT_GE(info.id, 0);
    backend->PlayOneShot(4, info.id, 1);
    EXPECT_TRUE(PollUntil(*backend, [] { return Mix_Playing(-1) == 1; }));
    EXPECT_FALSE(backend->IsSourcePlaying(4)) << "a one-shot is not the source's clip";

    // Stopping the source's one-shots also drops one that is still waiting for its sound.
    backend->StopOneShots(4);
    auto path2 = dir / "click2.wav";
    WriteWav(path2, 13.f);
    auto info2 = backend->LoadAudio(path2.string());
    backend->PlayOneShot(5, info2.id, 1);
    backend->StopOneShots(5);
    backend->WaitForSoundDevice();
    SDL_Delay(50);
    std::vector<platform::InputEvent> events;
    backend->PollEvents(events);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

// A spoken line is a short Ogg clip: decoded whole and played on a channel, so it neither
// takes the music's stream nor stops the track.
TEST_F(AudioTest, SpokenLinesPlayBesideTheMusic) {
    auto menu = backend->LoadAudio(PAIRS_GENERATED_DIR "/music/menu_theme.ogg");
    auto line = backend->LoadAudio(PAIRS_GENERATED_DIR "/voices/EN/STR_STORY_1.ogg");
    ASSERT_GE(menu.id, 0);
    ASSERT_GE(line.id, 0);
    EXPECT_GT(line.lengthSeconds, 0.5f);
    EXPECT_LT(line.lengthSeconds, platform::sdl::Mixer::kStreamSeconds);

    backend->PlayClip(1, menu.id, true, 0.5f);
    ASSERT_TRUE(PollUntil(*backend, [] { return Mix_PlayingMusic() != 0; }));
    backend->PlayClip(2, line.id, false, 1);
    EXPECT_TRUE(backend->IsSourcePlaying(2));
    EXPECT_TRUE(PollUntil(*backend, [] { return Mix_Playing(-1) == 1; })) << "the line plays on a channel";
    EXPECT_TRUE(Mix_PlayingMusic()) << "and the track goes on";
    EXPECT_TRUE(backend->IsSourcePlaying(1));
}

TEST_F(AudioTest, ADamagedTrackIsRefusedAtLoad) {
    WriteFile(dir / "bad.ogg", "OggS and then nothing a decoder could use");
    EXPECT_EQ(backend->LoadAudio((dir / "bad.ogg").string()).id, -1);
}

// What a scene asks for while the device is still opening is heard once it is in.
TEST(AudioDeviceOpening, SoundsAskedForEarlyStartWhenTheDeviceIsIn) {
    UseTestDrivers();
    Log::SetStderr(false);
    std::string error;
    SdlOptions o;
    o.width = 160;
    o.height = 120;
    auto b = SdlBackend::Create(o, error);
    ASSERT_TRUE(b) << error;
    fs::path dir = MakeTempDir();
    WriteWav(dir / "a.wav", 2.f);
    ClipInfo effect = b->LoadAudio((dir / "a.wav").string());
    ClipInfo track = b->LoadAudio(PAIRS_GENERATED_DIR "/music/menu_theme.ogg");
    ASSERT_GE(effect.id, 0);
    EXPECT_NEAR(effect.lengthSeconds, 2.f, 0.01f) << "the length is known before the device is in";
    b->PlayClip(1, track.id, true, 1);
    b->PlayClip(2, effect.id, true, 1);
    b->PlayClip(3, effect.id, true, 1);
    b->StopSource(3);
    EXPECT_TRUE(b->IsSourcePlaying(1));
    EXPECT_TRUE(b->IsSourcePlaying(2));
    b->WaitForSoundDevice();
    EXPECT_TRUE(PollUntil(*b, [] { return Mix_PlayingMusic() != 0; }));
    EXPECT_EQ(Mix_Playing(-1), 1) << "the effect on source 2; source 3 was stopped";
    EXPECT_TRUE(b->IsSourcePlaying(1));
    EXPECT_TRUE(b->IsSourcePlaying(2));
    EXPECT_FALSE(b->IsSourcePlaying(3));
    b.reset();
    fs::remove_all(dir);
}


// Loading the sound library holds the dynamic loader's lock, and every thread the first frame
// starts would wait for it: the device opens only once that frame is on screen, when the second
// comes, and not at all for a backend that goes before that.
TEST(AudioDeviceOpening, TheDeviceOpensOnlyOnceTheFirstFrameIsOnScreen) {
    UseTestDrivers();
    Log::SetStderr(false);
    auto deviceOpen = [] { return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0; };
    if (deviceOpen()) GTEST_SKIP() << "an earlier backend in this process left the device open";
    SdlOptions o;
    o.width = 160;
    o.height = 120;
    std::string error;
    {
        auto gone = SdlBackend::Create(o, error);
        ASSERT_TRUE(gone) << error;
        EXPECT_FALSE(PollUntil(*gone, deviceOpen, 30));
    }
    EXPECT_FALSE(deviceOpen()) << "a backend that never drew opened the device on its way out";

    auto b = SdlBackend::Create(o, error);
    ASSERT_TRUE(b) << error;
    EXPECT_FALSE(PollUntil(*b, deviceOpen, 30)) << "opened before the first frame";
    b->Present(DrawList{});
    EXPECT_FALSE(PollUntil(*b, deviceOpen, 30)) << "opened while the first frame was being finished";
    b->Present(DrawList{});  // the same picture: skipped, but a frame all the same
    EXPECT_TRUE(PollUntil(*b, deviceOpen)) << "the second frame came, but the device never opened";
}

// Where sounds are decoded when first played (the browser), loading a scene's effects decodes
// none of them, neither at load nor when the device comes in; each is decoded once, when it is
// first played, and then plays at once, a one-shot as well as a source's looping clip.
TEST(AudioDeviceOpening, SoundsDecodedWhenFirstPlayedCostNothingUntilThen) {
    UseTestDrivers();
    Log::SetStderr(false);
    std::string error;
    SdlOptions o;
    o.width = 160;
    o.height = 120;
    o.decodeSoundsWhenFirstPlayed = true;
    auto b = SdlBackend::Create(o, error);
    ASSERT_TRUE(b) << error;
    fs::path dir = MakeTempDir();
    for (const char* name : {"early.wav", "late.wav", "never.wav"}) WriteWav(dir / name, 2.f);
    ClipInfo early = b->LoadAudio((dir / "early.wav").string());
    b->WaitForSoundDevice();
    ClipInfo late = b->LoadAudio((dir / "late.wav").string());
    ClipInfo never = b->LoadAudio((dir / "never.wav").string());
    ASSERT_GE(early.id, 0);
    ASSERT_GE(late.id, 0);
    ASSERT_GE(never.id, 0);
    EXPECT_NEAR(late.lengthSeconds, 2.f, 0.01f) << "the length still comes from the header";
    EXPECT_EQ(b->mixer().decodesStarted(), 0) << "loaded before and after the device opened: none decoded";

    b->PlayOneShot(1, early.id, 1);
    b->PlayClip(2, late.id, true, 1);
    EXPECT_EQ(b->mixer().decodesStarted(), 2);
    EXPECT_TRUE(PollUntil(*b, [] { return Mix_Playing(-1) == 2; })) << "the one-shot and the looping clip";
    EXPECT_TRUE(b->IsSourcePlaying(2));
    b->PlayOneShot(1, early.id, 1);
    EXPECT_EQ(b->mixer().decodesStarted(), 2) << "decoded once, not at each play";
    EXPECT_TRUE(PollUntil(*b, [] { return Mix_Playing(-1) == 3; }));
    b.reset();
    fs::remove_all(dir);
}
