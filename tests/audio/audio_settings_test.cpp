// The sound and music switches and the sound-effect calls.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "audio/AudioUtils.h"
#include "audio/MyAudioSettings.h"
#include "platform/Prefs.h"

using namespace pairs;
using pairs::test::TestEngine;

namespace {
// Exercises the sound and music switches and the sound-effect calls on a headless engine. The
// settings calls take no engine argument, so each test has a TestEngine alive first, then checks
// the getters, the preference store, the audio source or the backend's list of sounds. The restart
// tests run several engines in turn on one data folder. In AudioFixture, t has to stay the first
// member, because members are initialised in declaration order and the source and both clips come
// from its engine.
struct AudioFixture {
    TestEngine t;
    platform::AudioSource* src = t.engine->CreateObject("speaker")->AddComponent<platform::AudioSource>();
    std::shared_ptr<platform::AudioClip> flip = t.engine->LoadAudio("sounds/flip.wav");
    std::shared_ptr<platform::AudioClip> music = t.engine->LoadAudio("sounds/victory.wav");
};
}  // namespace

TEST(AudioSettings, SwitchesDefaultToOnAndAnyNonZeroValueReadsAsOn) {
    struct Case {
        const char* stored;  // nullptr: absent
        bool on;
    } cases[] = {{nullptr, true}, {"0", false}, {"1", true}, {"2", true}, {"-3", true}};
    for (auto& c : cases) {
        TestEngine t;
        // A null entry writes nothing, so that case reads the default of a missing key.
        if (c.stored) t.engine->prefs().SetInt("sound", std::stoi(c.stored));
        EXPECT_EQ(MyAudioSettings::IsSoundOn(), c.on) << (c.stored ? c.stored : "absent");
        EXPECT_TRUE(MyAudioSettings::IsMusicOn());
        // Writing back what was read normalises the store: -3 reads as on and becomes 1, and a
        // missing key becomes 1 too. The -1 fallback below tells a key that was not written from a
        // stored 0.
        MyAudioSettings::SetSoundOn(MyAudioSettings::IsSoundOn());
        EXPECT_EQ(t.engine->prefs().GetInt("sound", -1), c.on ? 1 : 0) << "written back as 1 or 0";
    }
}

TEST(AudioSettings, SwitchesSurviveARestartOnTheSameDataFolder) {
    // A TestEngine that is handed a folder does not delete it, so the preferences outlast each
    // block and the test removes the folder itself at the end. Each block closes its engine before
    // the next one opens the same folder.
    auto dir = pairs::test::MakeTempDir("restart");
    {
        TestEngine t(dir);
        MyAudioSettings::SetMusicOn(false);
    }
    {
        TestEngine t(dir);
        EXPECT_FALSE(MyAudioSettings::IsMusicOn());
        EXPECT_TRUE(MyAudioSettings::IsSoundOn());
        MyAudioSettings::SetSoundOn(false);
    }
    {
        TestEngine t(dir);
        // Music was last written two runs ago, so this also shows that the second run's sound
        // write left it alone.
        EXPECT_FALSE(MyAudioSettings::IsMusicOn());
        EXPECT_FALSE(MyAudioSettings::IsSoundOn());
    }
    std::filesystem::remove_all(dir);
}

TEST(AudioSettings, AWriteBeforeTheFirstReadSetsOnlyThatSwitchAndTheReadThenTakesBothFromTheStore) {
    struct Case {
        const char* what;
        int storedMusic, storedSound;
        bool writeMusic;
    } cases[] = {{"music off, sound stored off", 1, 0, false}, {"music on over a stored off", 0, 1, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto dir = pairs::test::MakeTempDir("write-first");
        {
            TestEngine t(dir);
            // Filled through the store directly, without calling MyAudioSettings.
            t.engine->prefs().SetInt("music", c.storedMusic);
            t.engine->prefs().SetInt("sound", c.storedSound);
        }
        {
            TestEngine t(dir);  // a new run: nothing read yet
            // The write has to come before any getter, as that order is what is tested. In the
            // first case sound is stored as 0 while its default is on, so a switch assumed rather
            // than read would show up as on.
            MyAudioSettings::SetMusicOn(c.writeMusic);
            EXPECT_EQ(t.engine->prefs().GetInt("music", -1), c.writeMusic ? 1 : 0);
            EXPECT_EQ(t.engine->prefs().GetInt("sound", -1), c.storedSound) << "the other switch is not written";
            EXPECT_EQ(MyAudioSettings::IsSoundOn(), c.storedSound != 0) << "read from the store, not assumed";
            EXPECT_EQ(MyAudioSettings::IsMusicOn(), c.writeMusic) << "the store already holds the written value";
        }
        std::filesystem::remove_all(dir);
    }
}

TEST(AudioUtils, EffectsOverlapOnOneSource) {
    AudioFixture f;
    AudioUtils::PlaySound(f.src, f.flip);
    AudioUtils::PlaySound(f.src, f.flip, 5);
    // An ASSERT, because the next line indexes the second sound and must not run on a shorter
    // list.
    ASSERT_EQ(f.t.backend.CountSounds("flip"), 2);
    EXPECT_FLOAT_EQ(f.t.backend.sounds()[1].volume, 5) << "a volume scale above 1 is passed on";
}

TEST(AudioUtils, SoundOffKeepsEverythingSilentButStillStopsALoop) {
    AudioFixture f;
    // Started while sound is still on, since StartLoopingSound refuses once it is off, and
    // StopLooping needs a running loop to stop.
    AudioUtils::StartLoopingSound(f.src, f.music);
    ASSERT_TRUE(f.src->isPlaying());
    MyAudioSettings::SetSoundOn(false);

    f.t.engine->Seed(99);
    AudioUtils::PlaySound(f.src, f.flip);
    AudioUtils::PlayRandomSound(f.src, platform::Array<AudioUtils::Clip>{f.flip, f.music});
    // This draw must equal the first one after reseeding with 99. Had PlayRandomSound drawn a
    // number, it would be a later one in the sequence.
    int next = f.t.engine->RandomRange(0, 1 << 30);
    f.t.engine->Seed(99);
    EXPECT_EQ(f.t.engine->RandomRange(0, 1 << 30), next) << "no random number drawn while sound is off";
    EXPECT_EQ(f.t.backend.CountSounds("flip"), 0);

    AudioUtils::StopLooping(f.src);
    EXPECT_FALSE(f.src->isPlaying());
    EXPECT_FALSE(f.src->loop);

    // A new source has no clip yet, so a clip set by the refused call would be noticed.
    auto* other = f.t.engine->CreateObject("other")->AddComponent<platform::AudioSource>();
    AudioUtils::StartLoopingSound(other, f.music);
    EXPECT_FALSE(other->isPlaying());
    EXPECT_FALSE(other->loop);
    EXPECT_FALSE(other->clip) << "the refused loop leaves the source untouched";
    MyAudioSettings::SetSoundOn(true);
    EXPECT_FALSE(other->isPlaying()) << "turning sound on does not start it";
}

TEST(AudioUtils, RandomSoundPicksAmongTheClipsAndAnEmptyListPlaysNothing) {
    AudioFixture f;
    platform::Array<AudioUtils::Clip> clips{f.flip, f.music};
    // An even choice gives about 100 plays for each clip with a standard deviation near 7, so the
    // lower bound of 50 leaves a wide margin.
    for (int i = 0; i < 200; ++i) AudioUtils::PlayRandomSound(f.src, clips);
    int a = f.t.backend.CountSounds("flip"), b = f.t.backend.CountSounds("victory");
    EXPECT_EQ(a + b, 200);
    EXPECT_GT(a, 50);
    EXPECT_GT(b, 50);
    AudioUtils::PlayRandomSound(f.src, platform::Array<AudioUtils::Clip>{});
    // Counts the whole list rather than the two clip names, so a sound of any name from the empty
    // call would raise it above 200.
    EXPECT_EQ(f.t.backend.sounds().size(), 200u);
}
