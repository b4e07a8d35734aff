// The music player across scene loads.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "audio/MyAudioSettings.h"
#include "audio/PersistentMusicPlayer.h"
#include "platform/Audio.h"

using namespace pairs;
using pairs::test::TestEngine;
using platform::AudioSource;

namespace {
// The scenes (tests/data/scenes/Music*.json): MusicMenu and MusicMenuOther bring
// menu_theme, MusicGame and the MusicSelfStart* scenes bring game_theme, MusicNone has no
// player, MusicNoSource has a player without an audio source.
struct MusicFixture {
    TestEngine t;

    // ASSERT_TRUE needs a function that returns void, and a failure leaves only Load(): the test
    // is marked failed but its body runs on.
    void Load(const std::string& scene) {
        ASSERT_TRUE(t.engine->LoadScene(scene)) << scene;
    }
    // Looks up the current player at each call, so after a change of music it gives the new
    // source; a test that wants to follow the old one has to keep its id beforehand. Null means
    // either no player or a player without a source.
    static AudioSource* Source() {
        auto* p = PersistentMusicPlayer::Instance();
        return p ? p->GetComponent<AudioSource>() : nullptr;
    }
    // Every start from the beginning is one record; pausing and resuming add none.
    int Starts(const char* clip) const { return t.backend.CountSounds(clip); }
    bool Playing(int sourceId) const { return t.backend.IsSourcePlaying(sourceId); }
    // Counts the players the engine finds rather than asking Instance(), which would hide a second
    // one.
    size_t Players() const { return t.engine->FindObjectsOfType(platform::TypeOf<PersistentMusicPlayer>(), true).size(); }
};
}  // namespace

TEST(PersistentMusicPlayer, SameMusicGoesOnAcrossScenesWithoutARestart) {
    MusicFixture f;
    f.Load("MusicMenu");
    f.t.Frames(3);
    PersistentMusicPlayer* first = PersistentMusicPlayer::Instance();
    ASSERT_NE(first, nullptr);
    // Taken once before the loads: the same id still playing after each of them shows that the
    // first source itself went on, not a copy that took over.
    int id = f.Source()->sourceId();
    ASSERT_TRUE(f.Playing(id));
    ASSERT_EQ(f.Starts("menu_theme"), 1);

    // Another screen with the same clip, a screen without any player, and the first again.
    for (const char* scene : {"MusicMenuOther", "MusicNone", "MusicMenu"}) {
        f.Load(scene);
        // A later player is still in the scene right after the load, so frames have to pass before
        // the players are counted.
        f.t.Frames(2);
        EXPECT_EQ(PersistentMusicPlayer::Instance(), first) << scene;
        EXPECT_TRUE(f.Playing(id)) << scene;
        EXPECT_EQ(f.Starts("menu_theme"), 1) << scene << ": the music was started again";
        EXPECT_EQ(f.Players(), 1u) << scene << ": the later player should have removed itself";
        // Kept in a scene of its own, the object outlives the unloading of the one that brought
        // it, which is what carries the music through MusicNone.
        EXPECT_EQ(first->gameObject().scene()->name, "DontDestroyOnLoad");
    }
    EXPECT_EQ(pairs::test::Errors(), 0);
}

TEST(PersistentMusicPlayer, DifferentMusicStopsTheOldAndStartsTheNewFromItsBeginning) {
    MusicFixture f;
    f.Load("MusicMenu");
    f.t.Frames(3);
    int menuId = f.Source()->sourceId();
    // A Ref turns false once its object is destroyed, where a raw pointer would dangle. It is
    // taken before the load because Instance() gives the new player afterwards.
    platform::Ref<platform::GameObject> menuObject(&PersistentMusicPlayer::Instance()->gameObject());

    f.Load("MusicGame");
    // Checked before any frame runs: the old music must not play over the new one.
    EXPECT_FALSE(f.Playing(menuId));
    ASSERT_NE(f.Source(), nullptr);
    int gameId = f.Source()->sourceId();
    EXPECT_NE(gameId, menuId);
    EXPECT_TRUE(f.Playing(gameId));
    EXPECT_EQ(f.Starts("game_theme"), 1);

    f.t.Frames(2);
    EXPECT_FALSE(menuObject) << "the replaced player's object is destroyed";
    EXPECT_EQ(f.Players(), 1u);
    EXPECT_TRUE(f.Playing(gameId)) << "the new player survived its scene's load";

    f.Load("MusicMenu");
    f.t.Frames(2);
    EXPECT_FALSE(f.Playing(gameId));
    EXPECT_TRUE(f.Playing(f.Source()->sourceId()));
    EXPECT_EQ(f.Starts("menu_theme"), 2) << "coming back starts the menu music from its beginning";
}

TEST(PersistentMusicPlayer, MusicOffKeepsPlayersSilentUntilResumeAndResumeGoesOnAfterPause) {
    MusicFixture f;
    // Set before the scene loads, since a player reads the switch when it is created.
    MyAudioSettings::SetMusicOn(false);
    f.Load("MusicMenu");
    f.t.Frames(3);
    AudioSource* source = f.Source();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(f.Playing(source->sourceId()));
    f.Load("MusicMenuOther");
    f.t.Frames(2);
    EXPECT_EQ(f.Starts("menu_theme"), 0);

    // Nothing has turned the switch back on, so Resume() plays whatever the switch says. The
    // source has not sounded yet, so this is its first start and the count goes from 0 to 1.
    PersistentMusicPlayer::Resume();
    EXPECT_TRUE(f.Playing(source->sourceId()));
    EXPECT_EQ(f.Starts("menu_theme"), 1);

    PersistentMusicPlayer::Pause();
    f.t.Frames(5);
    EXPECT_FALSE(f.Playing(source->sourceId()));
    PersistentMusicPlayer::Resume();
    EXPECT_TRUE(f.Playing(source->sourceId()));
    EXPECT_EQ(f.Starts("menu_theme"), 1) << "paused music goes on from where it stopped";
    PersistentMusicPlayer::Resume();
    EXPECT_EQ(f.Starts("menu_theme"), 1) << "resuming music that plays leaves it alone";

    // While paused, a scene with the same music leaves it paused.
    PersistentMusicPlayer::Pause();
    f.Load("MusicMenu");
    f.t.Frames(2);
    EXPECT_FALSE(f.Playing(source->sourceId()));
    // Playing() is false for a stopped source as well; only this tells that the music can still go
    // on from its place.
    EXPECT_TRUE(source->isPaused());
}

TEST(PersistentMusicPlayer, TheSwitchIsReadOnlyWhenAPlayerIsCreated) {
    MusicFixture f;
    f.Load("MusicMenu");
    f.t.Frames(2);
    int menuId = f.Source()->sourceId();
    // As around a full-screen advertisement: the switch alone changes no music.
    MyAudioSettings::SetMusicOn(false);
    // Frames run so that a player that polled the switch would show itself by falling silent.
    f.t.Frames(2);
    EXPECT_TRUE(f.Playing(menuId));

    f.Load("MusicGame");
    f.t.Frames(2);
    // The old music gives way to a different clip even when the new player is not going to sound.
    EXPECT_FALSE(f.Playing(menuId));
    EXPECT_FALSE(f.Playing(f.Source()->sourceId())) << "a player created with music off stays silent";
    EXPECT_EQ(f.Starts("game_theme"), 0);
}

TEST(PersistentMusicPlayer, PauseResumeAndDestroyDoNothingWithoutAPlayer) {
    MusicFixture f;
    PersistentMusicPlayer::Pause();
    PersistentMusicPlayer::Resume();
    PersistentMusicPlayer::DestroyPersistentPlayer();
    f.t.Frames(1);
    EXPECT_TRUE(f.t.backend.sounds().empty());

    f.Load("MusicMenu");
    f.t.Frames(1);
    int id = f.Source()->sourceId();
    PersistentMusicPlayer::DestroyPersistentPlayer();
    // Instance and sound are checked with no frame in between: both end within the call, while the
    // object is counted only after a frame.
    EXPECT_EQ(PersistentMusicPlayer::Instance(), nullptr);
    EXPECT_FALSE(f.Playing(id));
    PersistentMusicPlayer::Resume();
    f.t.Frames(1);
    // The one start is from the load; Resume() after the destruction must not add another.
    EXPECT_EQ(f.Starts("menu_theme"), 1);
    EXPECT_EQ(f.Players(), 0u);
    EXPECT_EQ(pairs::test::Errors(), 0);
}

TEST(PersistentMusicPlayer, ASourceThatStartsByItselfStillFollowsTheSwitch) {
    // The order of the components on the object must not matter.
    struct Case {
        const char* scene;
        bool musicOn;
    } cases[] = {{"MusicSelfStartSourceFirst", true},
                 {"MusicSelfStartSourceFirst", false},
                 {"MusicSelfStartPlayerFirst", true},
                 {"MusicSelfStartPlayerFirst", false}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.musicOn ? ", music on" : ", music off"));
        MusicFixture f;
        MyAudioSettings::SetMusicOn(c.musicOn);
        f.Load(c.scene);
        f.t.Frames(2);
        int id = f.Source()->sourceId();
        EXPECT_EQ(f.Playing(id), c.musicOn);
        // With music off the count is left open here, as a source may have begun and been silenced
        // at once. After Resume() both cases must come to exactly one start.
        if (c.musicOn) {
            EXPECT_EQ(f.Starts("game_theme"), 1) << "started once, not restarted";
        }

        PersistentMusicPlayer::Resume();
        EXPECT_TRUE(f.Playing(id));
        EXPECT_EQ(f.Starts("game_theme"), 1);

        // A later copy of the same music that starts itself must not sound, even for a frame.
        f.Load(c.scene);
        // The lasting player lives in another scene, so the last root here belongs to the copy
        // just loaded. The pointer is good only until the next frame, when the copy is removed.
        auto* copy = f.t.engine->activeScene().roots.back()->GetComponent<AudioSource>();
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(f.Playing(copy->sourceId()));
        f.t.Frames(1);
        EXPECT_TRUE(f.Playing(id));
        EXPECT_EQ(f.Players(), 1u);
    }
}

TEST(PersistentMusicPlayer, APlayerWithoutAnAudioSourceIsReportedAndLeavesTheMusicAlone) {
    MusicFixture f;
    f.Load("MusicMenu");
    f.t.Frames(2);
    PersistentMusicPlayer* first = PersistentMusicPlayer::Instance();
    int id = f.Source()->sourceId();

    f.Load("MusicNoSource");
    f.t.Frames(2);
    EXPECT_EQ(pairs::test::ErrorsWith("Component AudioSource is required by PersistentMusicPlayer on object Music"), 1);
    // The faulty player must not take the place of the working one: Source() would then be null
    // and Pause() and Resume() would lose the music.
    EXPECT_EQ(PersistentMusicPlayer::Instance(), first);
    EXPECT_TRUE(f.Playing(id));
}
