// Audio sources.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/Audio.h"

using namespace platform;
using pairs::test::TestEngine;

TEST(Audio, OneShotsOverlapAndTheCurrentClipPausesAndResumes) {
    TestEngine t;
    auto clip = t.engine->LoadAudio("sounds/flip.wav");
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length, 0.05f);
    auto* src = t.engine->CreateObject("speaker")->AddComponent<AudioSource>();
    src->PlayOneShot(clip.get());
    // The second argument is the volume, and 2 reaches the backend as it is, not limited to 1.
    src->PlayOneShot(clip.get(), 2);
    EXPECT_EQ(t.backend.CountSounds("flip"), 2);
    EXPECT_FLOAT_EQ(t.backend.sounds().back().volume, 2);
    EXPECT_FALSE(src->isPlaying()) << "one-shots are not the current clip";
    src->clip = clip;
    src->loop = true;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

// A looping clip whose file comes after it was asked to play (the browser's music, fetched
// after the first frame) starts once the file is in; paused or stopped meanwhile, it waits
// for its unpause or stays silent.
TEST(Audio, ALoopingClipAskedForBeforeItsFileIsThereStartsWhenItArrives) {
    struct Case {
        const char* what;
        void (*meanwhile)(AudioSource&);
        bool playsAfterArrival;
    } cases[] = {
        {"left alone", [](AudioSource&) {}, true},
        {"paused", [](AudioSource& s) { s.Pause(); }, false},
        {"stopped", [](AudioSource& s) { s.Stop(); }, false},
    };
    const std::filesystem::path track = std::filesystem::path(PAIRS_GENERATED_DIR) / "music" / "menu_theme.ogg";
    ASSERT_TRUE(std::filesystem::exists(track));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto assets = pairs::test::MakeTempDir("late-assets");
        TestEngine t({}, 800, 480, assets);
        // Voices are looked for at their first play, everywhere; here one loops, as a track does.
        auto clip = t.engine->LoadAudio("voices/XX/late.ogg");
        ASSERT_TRUE(clip);
        auto* src = t.engine->CreateObject("speaker")->AddComponent<AudioSource>();
        src->clip = clip;
        src->loop = true;
        src->Play();
        t.Frames(40);
        EXPECT_FALSE(src->isPlaying()) << "nothing to play yet";
        c.meanwhile(*src);
        std::filesystem::create_directories(assets / "voices" / "XX");
        std::filesystem::copy_file(track, assets / "voices" / "XX" / "late.ogg");
        t.Frames(40);
        EXPECT_EQ(src->isPlaying(), c.playsAfterArrival);
        if (std::string(c.what) == "paused") {
            src->UnPause();
            t.Frames(40);
            EXPECT_TRUE(src->isPlaying()) << "unpaused, it starts now that its file is in";
        }
        std::error_code ec;
        std::filesystem::remove_all(assets, ec);
    }
}

// A build may ship its effects as Ogg only: a scene's WAV is then read from the Ogg file.
TEST(Audio, AWavThatIsNotThereIsReadFromTheOggOfTheSameName) {
    auto assets = pairs::test::MakeTempDir("ogg-assets");
    std::filesystem::create_directories(assets / "sounds");
    std::filesystem::copy_file(std::filesystem::path(PAIRS_GENERATED_DIR) / "music" / "menu_theme.ogg",
                               assets / "sounds" / "only_ogg.ogg");
    TestEngine t({}, 800, 480, assets);
    auto clip = t.engine->LoadAudio("sounds/only_ogg.wav");
    ASSERT_TRUE(clip);
    EXPECT_GT(clip->length, 10.f);
    EXPECT_FALSE(t.engine->LoadAudio("sounds/neither.wav"));
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
}
