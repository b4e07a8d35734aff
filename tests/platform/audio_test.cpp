/*
 * Checks that an AudioSource keeps sounds started with PlayOneShot apart from its current clip,
 * whose playing state follows Play, Pause, UnPause and Stop.
 */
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
