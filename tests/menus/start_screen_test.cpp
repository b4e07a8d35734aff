// The start screen and its once-per-run set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "TestEngine.h"
#include "gui/GUIUtils.h"
#include "gui/GuiTestSupport.h"
#include "audio/MyAudioSettings.h"
#include "audio/PersistentMusicPlayer.h"
#include "menus/GUIStartScreen.h"
#include "menus/StoryCutscene.h"
#include "platform/Prefs.h"
#include "services/ParentalGate.h"
#include "services/WebLinks.h"

using namespace pairs;
using platform::Rect;
using pairs::test::TestEngine;

namespace {

// A fresh process: the start screen's class-wide flags start false.
struct StartFixture {
    // Two fixtures built one after the other on the same dir stand for two launches of one
    // install, which is how the first-launch test uses it. extraAssets goes straight on to the
    // engine, for tests that put their own scene files in front.
    explicit StartFixture(std::filesystem::path dir = {}, int w = 800, int h = 480,
                          const std::filesystem::path& extraAssets = {})
        : t(dir, w, h, extraAssets) {}
    // Loads the scene; with a frame, the layout is built (a started load switches then).
    GUIStartScreen* Open(bool firstFrame = true) {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // don't compile in a function that returns a pointer. A failed load is recorded and the
        // callers check the pointer.
        EXPECT_TRUE(t.engine->LoadScene("StartScreen"));
        auto* s = t.engine->FindObjectOfType<GUIStartScreen>();
        // Without this frame a load begun by the start screen is still pending, so
        // loadingForTests() can be read before the scene switches away.
        if (firstFrame) t.Frames(1);
        return s;
    }
    TestEngine t;
};

}  // namespace

TEST(StartScreen, LayoutOn800x480) {
    StartFixture f;
    // Set before Open(), because whether to redirect is already decided when LoadScene returns, as
    // the tests that run no frame show.
    f.t.backend.platform = platform::RuntimePlatform::Android;  // no window-size screen
    auto* s = f.Open();
    ASSERT_TRUE(s);
    // The order is what the other tests rely on when they index the layout: 0 is exit, 3 play, 4
    // language, 5 music, 6 sound, 7 the privacy policy and 10 the sticker book. The margins are 6
    // pixels: entry 9 ends at 722 + 72 = 794 of 800, and the bottom row at 402 + 72 = 474 of 480.
    // A new entry in the middle shifts the indices in those tests too.
    std::vector<Rect> want = {{6, 6, 72, 72},        {175, 30, 450, 237}, {238, 150, 324, 45}, {287.5f, 273, 225, 112.5f},
                              {6, 402, 219, 72},     {231, 402, 72, 72},  {309, 402, 72, 72},  {381, 402, 219, 72},
                              {608, 402, 186, 72},   {722, 6, 72, 72},    {722, 84, 72, 72}};
    auto got = s->LayoutForTests();
    // ASSERT, since the loop indexes got by the length of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 0.01) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 0.01) << i;
        EXPECT_NEAR(got[i].width, want[i].width, 0.01) << i;
        EXPECT_NEAR(got[i].height, want[i].height, 0.01) << i;
    }
}

TEST(StartScreen, FirstLaunchRedirectsOnlyForAnUnsupportedLanguageAndOnlyOnce) {
    struct Case {
        const char* device;
        const char* firstScene;  // what the first visit starts loading
    } cases[] = {{"DE", nullptr}, {"JA", "LanguageSetup"}};
    for (auto& c : cases) {
        // A folder for each device language: has_set_language is stored there, so a shared one
        // would let the DE launch use up the JA launch's redirect.
        auto dir = pairs::test::MakeTempDir("first");
        {
            StartFixture f(dir);
            f.t.backend.platform = platform::RuntimePlatform::Android;
            // The language has to be in place before the scene loads, as the load is where the
            // redirect is chosen.
            f.t.engine->localization().SetLanguage(c.device);
            auto* s = f.Open(false);
            ASSERT_TRUE(s);
            // The flag is stored in both cases, also when the language is supported and nothing is
            // redirected.
            EXPECT_EQ(f.t.engine->prefs().GetInt("has_set_language", 0), 1);
            if (c.firstScene) {
                ASSERT_TRUE(s->loadingForTests()) << c.device;
                EXPECT_EQ(s->loadingForTests()->sceneName, c.firstScene);
            } else {
                EXPECT_FALSE(s->loadingForTests()) << c.device;
            }
        }
        {
            // JA is used here even after the DE launch, where it would have redirected on a first
            // visit. This shows that the stored flag decides, not the language seen at the first
            // launch.
            StartFixture f(dir);  // a later launch never redirects, whatever the language
            f.t.backend.platform = platform::RuntimePlatform::Android;
            f.t.engine->localization().SetLanguage("JA");
            auto* s = f.Open(false);
            EXPECT_FALSE(s->loadingForTests()) << c.device;
        }
        // Removed only after both fixtures have gone out of scope, so no engine is still using the
        // folder.
        std::filesystem::remove_all(dir);
    }
}

TEST(StartScreen, DesktopsSeeTheWindowSizeScreenOncePerRun) {
    // No platform is set, so the backend's default applies, and the start screen treats that as a
    // desktop.
    StartFixture f;
    auto* s = f.Open(false);
    ASSERT_TRUE(s->loadingForTests());
    EXPECT_EQ(s->loadingForTests()->sceneName, "ResolutionSetup");
    // The same engine is used on purpose: a second fixture would be a fresh process with its flags
    // false again. The pointer is taken anew because the scene has been loaded again.
    s = f.Open(false);  // back at the start screen in the same run
    EXPECT_FALSE(s->loadingForTests());
}

TEST(StartScreen, TheSwitchesClickOnlyWhenTheyShouldAndMusicPauses) {
    StartFixture f;
    f.t.backend.platform = platform::RuntimePlatform::Android;
    auto* s = f.Open();
    auto rects = s->LayoutForTests();
    const Rect music = rects[5], sound = rects[6];
    f.t.Frames(1);
    auto* player = PersistentMusicPlayer::Instance();
    ASSERT_TRUE(player);
    auto* musicSource = player->GetComponent<platform::AudioSource>();
    EXPECT_TRUE(musicSource->isPlaying());

    // The counts below add up from here without another reset: 0 after sound off, 1 after sound
    // on, 2 after music off.
    f.t.backend.ClearSounds();
    // The switch takes effect before the click would play, so turning sound off is silent and
    // turning it on is heard.
    f.t.TapMiddle(sound);  // off: silent
    EXPECT_FALSE(MyAudioSettings::IsSoundOn());
    EXPECT_EQ(f.t.backend.CountSounds("button"), 0);
    f.t.TapMiddle(sound);  // on: one click
    EXPECT_TRUE(MyAudioSettings::IsSoundOn());
    EXPECT_EQ(f.t.backend.CountSounds("button"), 1);
    // The default of -1 tells a value that was never stored apart from a stored 0.
    EXPECT_EQ(f.t.engine->prefs().GetInt("sound", -1), 1);

    f.t.TapMiddle(music);  // off: the click, and the music pauses
    EXPECT_EQ(f.t.backend.CountSounds("button"), 2);
    EXPECT_FALSE(MyAudioSettings::IsMusicOn());
    // The click was still heard, so the music switch stops the music source and leaves the sound
    // effects alone.
    EXPECT_FALSE(musicSource->isPlaying());
    EXPECT_EQ(f.t.engine->prefs().GetInt("music", -1), 0);
    f.t.TapMiddle(music);
    EXPECT_TRUE(musicSource->isPlaying());
}

TEST(StartScreen, PlayLoadsTheStoryTheFirstTimeAndTheDifficultyScreenAfterwards) {
    for (bool seen : {false, true}) {
        SCOPED_TRACE(seen ? "story seen" : "fresh install");
        StartFixture f;
        f.t.backend.platform = platform::RuntimePlatform::Android;
        // Stored before the scene opens, so this run starts like an install on which the story has
        // been watched.
        if (seen) f.t.engine->prefs().SetInt(StoryCutscene::kSeenPrefKey, 1);
        auto* s = f.Open();
        f.t.TapMiddle(s->LayoutForTests()[3]);
        // The tap only starts the load; the frames let the switch to the new scene happen.
        f.t.Frames(2);
        EXPECT_EQ(f.t.engine->activeSceneName(), seen ? "DifficultySelection" : SceneNames::STORY);
    }
}

TEST(StartScreen, TheBackKeyQuitsEvenUnderTheGate) {
    StartFixture g;
    g.t.backend.platform = platform::RuntimePlatform::Android;
    g.Open();
    // Opens the gate directly, without a button press, so the test depends on the key alone.
    ParentalGate::OpenURLWithExplanation("https://example.org/", "test");
    g.t.Frames(2);
    ASSERT_TRUE(ParentalGate::IsShown());
    // Makes sure that nothing has asked to quit yet, so the check after Escape can be put down to
    // the key.
    EXPECT_FALSE(g.t.backend.QuitRequested());
    g.t.backend.Key(platform::KeyCode::Escape);
    g.t.Frames(1);
    EXPECT_TRUE(g.t.backend.QuitRequested());
}

TEST(StartScreen, TheLanguagePrivacyMoreGamesAndExitButtonsDoTheirOwnThing) {
    enum class Outcome { LanguageScreen, Gate, Quit };
    struct Case {
        const char* what;
        // A function and not a Rect, because the layout can be read only once this case's own
        // scene is open.
        std::function<Rect(GUIStartScreen&)> rect;
        Outcome outcome;
        // Called only after the run's platform is set, so the expected link is worked out under
        // the same platform as the one the gate received.
        WebLinks::Link (*link)();  // what the gate was given, on this run's platform
        int clicks;
    };
    // More games is given by its own rectangle, which matches layout entry 8 at 800x480: 124 and
    // 48 times 1.5 are 186 and 72, and the corner lies 128 * 1.5 = 192 and 52 * 1.5 = 78 pixels in
    // from the right and bottom, at 608, 402. It is also the one button here that opens without a
    // click sound.
    const Case cases[] = {
        {"language", [](GUIStartScreen& s) { return s.LayoutForTests()[4]; }, Outcome::LanguageScreen, nullptr, 1},
        {"privacy policy", [](GUIStartScreen& s) { return s.LayoutForTests()[7]; }, Outcome::Gate,
         WebLinks::PrivacyPolicyLink, 1},
        {"more games", [](GUIStartScreen&) { return GUIUtils::MakeRect(-128, -52, 124, 48); }, Outcome::Gate,
         WebLinks::MoreGamesLink, 0},
        {"exit", [](GUIStartScreen& s) { return s.LayoutForTests()[0]; }, Outcome::Quit, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartFixture f;
        f.t.backend.platform = platform::RuntimePlatform::Android;
        auto* s = f.Open();
        ASSERT_TRUE(s);
        f.t.Frames(1);
        f.t.backend.ClearSounds();
        f.t.TapMiddle(c.rect(*s));
        f.t.Frames(2);
        EXPECT_EQ(f.t.backend.CountSounds("button"), c.clicks);
        // This and the next checks run for each case, so a button that does its own thing and
        // another's as well fails too.
        EXPECT_EQ(f.t.backend.QuitRequested(), c.outcome == Outcome::Quit);
        EXPECT_EQ(f.t.engine->activeSceneName(), c.outcome == Outcome::LanguageScreen ? "LanguageSetup" : "StartScreen");
        EXPECT_TRUE(f.t.backend.openedUrls().empty()) << "nothing opens past the gate";
        // ASSERT, because the gate's instance is dereferenced below.
        ASSERT_EQ(ParentalGate::IsShown(), c.outcome == Outcome::Gate);
        if (c.outcome == Outcome::Gate) {
            const WebLinks::Link want = c.link();
            EXPECT_EQ(ParentalGate::Instance()->Url(), want.url);
            EXPECT_EQ(ParentalGate::Instance()->Explanation(), want.explanation);
        }
    }
}

TEST(StartScreen, OnIOSThereIsNoExitButtonButTheBackKeyStillQuits) {
    struct Case {
        platform::RuntimePlatform where;
        bool exitButton;
    } cases[] = {{platform::RuntimePlatform::Android, true}, {platform::RuntimePlatform::IPhonePlayer, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.exitButton ? "Android" : "iOS");
        StartFixture f;
        f.t.backend.platform = c.where;
        auto* s = f.Open();
        f.t.Frames(1);
        // The layout keeps the exit rectangle on iOS too, so the same spot can be tapped there to
        // show that nothing answers.
        const Rect exit = s->LayoutForTests()[0];
        bool drawn = false;
        // A quad counts only if its first corner is within half a pixel of the exit rectangle's,
        // so the same texture drawn elsewhere is not taken for the button.
        for (auto* q : test::QuadsWithTexture(f.t.backend.lastFrame(), "textures/btn_close.svg"))
            drawn = drawn || (std::abs(q->corners[0].x - exit.x) < 0.5f && std::abs(q->corners[0].y - exit.y) < 0.5f);
        EXPECT_EQ(drawn, c.exitButton);
        f.t.TapMiddle(exit);
        EXPECT_EQ(f.t.backend.QuitRequested(), c.exitButton);
        // iOS is the case where this key is what asks to quit, since the tap above left the
        // request unset there.
        f.t.backend.Key(platform::KeyCode::Escape);
        f.t.Frames(1);
        EXPECT_TRUE(f.t.backend.QuitRequested());
    }
}

TEST(StartScreen, KeepsTheScreenOnFromItsFirstFrame) {
    StartFixture f;
    f.t.backend.platform = platform::RuntimePlatform::Android;
    // Loading alone must not keep the screen on; the request comes with the first frame.
    f.Open(false);
    EXPECT_FALSE(f.t.backend.screenKeptOn);
    f.t.Frames(1);
    EXPECT_TRUE(f.t.backend.screenKeptOn);
}

TEST(StartScreen, AFailedLoadLeavesTheScreenUsable) {
    // Scene files that exist but cannot be read: the load starts, then fails when it switches.
    auto fixture = pairs::test::MakeTempDir("broken-scenes");
    std::filesystem::create_directories(fixture / "scenes");
    // Both scenes are broken, so the press fails whichever of the two the play button picks. The
    // JSON stops inside an open array and cannot be parsed.
    for (const char* name : {"Story", "DifficultySelection"})
        std::ofstream(fixture / "scenes" / (std::string(name) + ".json")) << "{ \"objects\": [ ";
    {
        StartFixture f({}, 800, 480, fixture);
        f.t.backend.platform = platform::RuntimePlatform::Android;
        auto* s = f.Open();
        ASSERT_TRUE(s);
        const Rect play = s->LayoutForTests()[3];
        // The second press proves that the first failure left no state that blocks another load.
        // Errors add up over the loop, so the count equals the number of the press.
        for (int press = 1; press <= 2; ++press) {
            SCOPED_TRACE(press);
            f.t.TapMiddle(play);
            f.t.Frames(1);
            EXPECT_EQ(f.t.engine->activeSceneName(), "StartScreen");
            EXPECT_EQ(pairs::test::ErrorsWith("could not be loaded"), press) << "each press tries again";
            EXPECT_FALSE(s->loadingForTests()) << "no loading line left waiting";
            // One more frame, so that the last frame is one drawn after the failure was handled.
            f.t.Frames(1);
            EXPECT_EQ(test::QuadsWithTexture(f.t.backend.lastFrame(), "textures/btn_play_wide.svg").size(), 1u)
                << "the play button is drawn again";
        }
    }
    std::filesystem::remove_all(fixture);
}
