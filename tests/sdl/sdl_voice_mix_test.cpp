// What a child hears: the real mix, tapped at the mixer's output while the story and the game
// speak over the music and the effects on SDL's dummy device (which mixes in real time like a
// sound card). Each buffer of the mix is split into the voices' part (the voice channels'
// samples, at their volumes, as the mixer adds them) and the rest (everything else).
#include <SDL_mixer.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "TestEngine.h"
#include "audio/LocalizedVoiceover.h"
#include "game/CardMemory.h"
#include "game/GameMemory.h"
#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Prefs.h"
#include "platform/backends/sdl/SdlAudio.h"

using namespace sdltest;

namespace {

struct Buffer {
    double voice = 0, rest = 0;  // sums of squared samples
    int peak = 0;                // of the whole mix
    size_t samples = 0;
};

// Installed on every channel and after the mix; the audio thread calls it once per buffer.
class MixTap {
public:
    void Install() {
        channels_ = Mix_AllocateChannels(-1);
        for (int ch = 0; ch < channels_; ++ch) Mix_RegisterEffect(ch, &MixTap::OnChannel, nullptr, this);
        Mix_SetPostMix(&MixTap::OnMix, this);
    }
    void Remove() {
        Mix_SetPostMix(nullptr, nullptr);
        for (int ch = 0; ch < channels_; ++ch) Mix_UnregisterAllEffects(ch);
    }
    // From the main thread, once a frame: which channels carry a voice now.
    void SetVoiceChannels(const std::vector<int>& channels) {
        uint64_t mask = 0;
        for (int ch : channels) mask |= uint64_t(1) << ch;
        voiceMask_.store(mask);
    }
    std::vector<Buffer> Take() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::move(buffers_);
    }

private:
    static void OnChannel(int ch, void* stream, int len, void* self) {
        auto* tap = static_cast<MixTap*>(self);
        if (!(tap->voiceMask_.load() >> ch & 1)) return;
        // The mixer adds sample * volume / 128 for a channel (its chunks keep volume 128).
        const int volume = Mix_Volume(ch, -1);
        auto* in = static_cast<const Sint16*>(stream);
        size_t n = size_t(len) / 2;
        if (tap->voice_.size() < n) tap->voice_.resize(n, 0);
        for (size_t i = 0; i < n; ++i) tap->voice_[i] += in[i] * volume / 128;
    }
    static void OnMix(void* self, Uint8* stream, int len) {
        auto* tap = static_cast<MixTap*>(self);
        auto* mix = reinterpret_cast<const Sint16*>(stream);
        size_t n = size_t(len) / 2;
        Buffer b;
        b.samples = n;
        tap->voice_.resize(n, 0);
        for (size_t i = 0; i < n; ++i) {
            double v = tap->voice_[i], r = mix[i] - v;
            b.voice += v * v;
            b.rest += r * r;
            b.peak = std::max(b.peak, std::abs(int(mix[i])));
            tap->voice_[i] = 0;
        }
        std::lock_guard<std::mutex> lock(tap->mutex_);
        tap->buffers_.push_back(b);
    }

    int channels_ = 0;
    std::atomic<uint64_t> voiceMask_{0};
    std::vector<int> voice_;  // audio thread only
    std::mutex mutex_;
    std::vector<Buffer> buffers_;
};

double Db(double sumSquares, size_t samples) {
    return samples ? 10 * std::log10(std::max(1e-9, sumSquares / double(samples)) / (32767.0 * 32767.0)) : -200;
}

struct Levels {
    double voice = -200, rest = -200;  // dBFS over the buffers where a voice sounds
    double restBefore = -200;          // dBFS of the buffers before the first voice
    int peak = 0;
    double voiceSeconds = 0;
};

// The buffers with a voice in them, less the first 0.1 s of each voice (while the rest is
// being lowered); the peak over everything.
Levels Measure(const std::vector<Buffer>& buffers, int bufferFrames = 1024) {
    Levels l;
    double voice = 0, rest = 0, before = 0;
    size_t n = 0, nBefore = 0;
    int run = 0;
    bool heardVoice = false;
    const int skip = int(std::ceil(0.1 * 44100 / bufferFrames));
    for (const Buffer& b : buffers) {
        l.peak = std::max(l.peak, b.peak);
        bool speaking = Db(b.voice, b.samples) > -60;
        run = speaking ? run + 1 : 0;
        heardVoice |= speaking;
        if (!heardVoice) {
            before += b.rest;
            nBefore += b.samples;
        }
        if (run > skip) {
            voice += b.voice;
            rest += b.rest;
            n += b.samples;
        }
    }
    l.voice = Db(voice, n);
    l.rest = Db(rest, n);
    l.restBefore = Db(before, nBefore);
    l.voiceSeconds = double(n) / 2 / 44100;
    return l;
}

class VoiceMixTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestDrivers();
        dir = MakeTempDir();
        platform::SdlOptions o;
        o.width = 800;
        o.height = 480;
        std::string error;
        backend = platform::SdlBackend::Create(o, error);
        ASSERT_TRUE(backend) << error;
        engine = pairs::test::StartTestEngine(*backend, dir / "data");
        engine->prefs().SetInt("has_set_language", 1);
        pairs::LocalizedVoiceover::IS_ENABLED = true;
        backend->WaitForSoundDevice();
        if (!backend->mixer().open()) GTEST_SKIP() << "no sound device";
        tap.Install();
    }
    void TearDown() override {
        if (backend && backend->mixer().open()) tap.Remove();
        engine.reset();
        backend.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs frames in step with the sound card for this long.
    void Play(double seconds) {
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        auto next = start;
        while (clock::now() - start < std::chrono::duration<double>(seconds)) {
            engine->Step(1.f / 60);
            tap.SetVoiceChannels(backend->mixer().VoiceChannels());
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    void Report(const char* what, const Levels& l) {
        std::printf("%s: voice %.1f dBFS, the rest %.1f dBFS while it speaks (%.1f dBFS before), %.1f dB apart, "
                    "over %.1f s; peak %d\n",
                    what, l.voice, l.rest, l.restBefore, l.voice - l.rest, l.voiceSeconds, l.peak);
    }

    fs::path dir;
    std::unique_ptr<platform::SdlBackend> backend;
    std::unique_ptr<platform::Engine> engine;
    MixTap tap;
};

// The story's first line over the start screen's music, in English and in Chinese (whose voice
// was the one that read its words in English).
class StoryMixTest : public VoiceMixTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StoryMixTest, TheStoryIsHeardOverTheMusic) {
    engine->localization().SetLanguage(GetParam());
    ASSERT_TRUE(engine->LoadScene("StartScreen"));
    Play(1.0);
    ASSERT_TRUE(engine->LoadScene("Story"));
    // On a loaded machine the story's first frames come late and its line starts later in real
    // time: wait for it to sound (the measure is of the line, not of how soon it came), then
    // listen to 3.5 s of it (the first line is 3 to 5 s long, with pauses between words).
    for (int frame = 0; frame < 600 && backend->mixer().VoiceChannels().empty(); ++frame) Play(1.0 / 60);
    ASSERT_FALSE(backend->mixer().VoiceChannels().empty()) << "the first line never started";
    Play(3.5);
    Levels l = Measure(tap.Take());
    Report((std::string("story line 1 in ") + GetParam()).c_str(), l);
    EXPECT_GT(l.voiceSeconds, 2.0) << "the voice was heard";
    EXPECT_GT(l.restBefore, -45) << "the music was playing";
    EXPECT_GE(l.voice - l.rest, 10);
    EXPECT_LT(l.peak, 32767) << "a sample at full scale";
}
INSTANTIATE_TEST_SUITE_P(Languages, StoryMixTest, ::testing::Values("EN", "ZH"));

// A found pair: its chime and its name together, over the game's music.
TEST_F(VoiceMixTest, APicturesNameIsHeardOverTheChime) {
    pairs::GameMemory::numCards = 4;
    pairs::GameMemory::numColumns = 2;
    engine->localization().SetLanguage("EN");
    ASSERT_TRUE(engine->LoadScene("GameMemoryCards"));
    auto* game = engine->FindObjectOfType<pairs::GameMemory>();
    ASSERT_TRUE(game);
    Play(2.5);  // the faces shown, then turned
    std::vector<pairs::CardMemory*> cards;
    for (auto& c : game->Cards()) cards.push_back(c.Get());
    ASSERT_EQ(cards.size(), 4u);
    pairs::CardMemory* match = nullptr;
    for (auto* c : cards)
        if (c != cards[0] && c->PictureIndex() == cards[0]->PictureIndex()) match = c;
    ASSERT_TRUE(match);
    tap.Take();
    game->OnObjectTapped(&cards[0]->backSprite()->gameObject());  // as a tap on its back hits it
    Play(0.3);
    game->OnObjectTapped(&match->backSprite()->gameObject());
    // When the name ends and when the rest is back at its level, in frames after the pair.
    int frame = 0, ended = -1, back = -1, spokenFrames = 0;
    bool spoke = false;
    const auto& mixer = backend->mixer();
    while (frame < 150 && back < 0) {
        Play(1.0 / 60);
        ++frame;
        bool speaking = !mixer.VoiceChannels().empty();
        spoke |= speaking;
        spokenFrames += speaking;
        if (spoke && !speaking && ended < 0) ended = frame;
        if (ended >= 0 && mixer.DuckGain() >= 0.999f) back = frame;
        // 12 dB and more, once down (in 0.05 s, three frames)
        if (speaking && spokenFrames > 4) {
            EXPECT_LT(mixer.DuckGain(), 0.25f) << "frame " << frame;
        }
    }
    Levels l = Measure(tap.Take());
    Report("a picture's name", l);
    EXPECT_GT(l.voiceSeconds, 0.2) << "the name was heard";
    EXPECT_GE(l.voice - l.rest, 6);
    EXPECT_LT(l.peak, 32767) << "a sample at full scale";
    ASSERT_GE(ended, 0);
    ASSERT_GE(back, 0) << "the rest came back";
    // About 0.3 s, counted in frames of a sixtieth: neither at once nor much later. The mixer
    // runs in real time, so on a slow machine (the sanitizer build) fewer frames pass in it.
    EXPECT_GE(back - ended, 6);
    EXPECT_LE(back - ended, 26);
}

}  // namespace
