// The ads manager over the ads layer: the no-fill network, the demo network's house ads, the
// child-directed tag, the 45-second rule, the music switch and the hand-over of events from
// the layer's thread to the main thread.
#include <gtest/gtest.h>

#include <thread>

#include "ServicesTestSupport.h"
#include "gui/GuiTestSupport.h"
#include "game/GameMemory.h"
#include "platform/Ads.h"
#include "platform/AdsDemo.h"
#include "platform/Prefs.h"
#include "services/AdsManager.h"
#include "services/ParentalGate.h"
#include "services/PublisherSettings.h"
#include "services/UserSatisfactionSurvey.h"

namespace pairs::test {
namespace {

using namespace platform::ads;
using platform::LogLevel;

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MobileAds::UseDemoNetwork(false);
        RestartWithServicesData(t);
    }
    void TearDown() override { MobileAds::UseDemoNetwork(false); }

    AdsManager* AddManager() { return t.engine->CreateObject("Ads")->AddComponent<AdsManager>(); }

    // Until the banner is on screen and an interstitial is ready (no game time passes).
    bool WaitUntilReady(AdsManager* m) {
        return PumpUntil(t, [m] { return m->banner() && m->banner()->IsVisible() && m->interstitial() && m->interstitial()->IsLoaded(); });
    }

    void RunUntilTime(double target) {
        while (t.engine->time() + 0.25 <= target) t.engine->Step(0.25f);
        if (t.engine->time() < target) t.engine->Step(float(target - t.engine->time()));
    }

    // The player leaves the game through its exit button at that moment of game time.
    void LeaveGameAt(double seconds) {
        ASSERT_TRUE(t.engine->LoadScene("GameMemoryCards"));
        t.engine->Step(0);  // the game's first frame lays out its buttons
        RunUntilTime(seconds);
        auto* game = t.engine->FindObjectOfType<GameMemory>();
        ASSERT_TRUE(game);
        t.backend.Tap(Middle(game->rectExitForTests()));
        t.Frames(2, 0);  // the release presses the button
        t.engine->Step(0);  // the menu scene comes in
        ASSERT_EQ(t.engine->activeSceneName(), "DifficultySelection");
    }

    static bool InterstitialOnScreen() { return DemoNetwork::Get().ShowingInterstitial() != nullptr; }

    // The player presses the demo interstitial's close button; waits until the manager has
    // taken the closed event on the main thread.
    void CloseInterstitial() {
        platform::Rect r = DemoNetwork::InterstitialCloseRect(t.backend.ScreenSize());
        t.SettlePresses();
        t.backend.Tap(Middle(r));
        t.Frames(2, 0);
        ASSERT_FALSE(InterstitialOnScreen());
        ASSERT_TRUE(PumpUntil(t, [] { return LogHas(LogLevel::Info, "DemoAds interstitial ad closed"); }));
        // Each closed handler reaches the main thread as its own task, and the layer's thread
        // may post the music's one after the first has run: let it finish, then take them all.
        WaitForAdsThread();
        t.engine->Step(0);
    }

    static int InfoLines(const std::string& text) {
        int n = 0;
        for (auto& e : platform::Log::Captured()) n += e.level == LogLevel::Info && e.text == text;
        return n;
    }

    TestEngine t;
};

TEST_F(AdsTest, InterstitialAtMostEveryFortyFiveSecondsOfGameTime) {
    MobileAds::UseDemoNetwork(true);
    AdsManager* m = AddManager();
    ASSERT_TRUE(WaitUntilReady(m));
    const uint64_t firstAd = m->interstitial()->id();

    LeaveGameAt(30);
    EXPECT_FALSE(InterstitialOnScreen()) << "30 s: too early";
    EXPECT_EQ(m->timestampLastShown(), 0.f);

    // The menu brought a manager of its own: it is gone at once, and the first one stays.
    t.Frames(2, 0);
    EXPECT_EQ(AdsManager::Instance.Get(), m);
    EXPECT_EQ(t.engine->FindObjectsOfType(platform::TypeOf<AdsManager>()).size(), 1u);
    EXPECT_EQ(DemoNetwork::Get().VisibleBanners().size(), 1u) << "the second manager requested no banner";
    EXPECT_TRUE(m->banner()->IsVisible());

    LeaveGameAt(45);
    EXPECT_FALSE(InterstitialOnScreen()) << "45 s: not more than 45 s";
    EXPECT_EQ(m->timestampLastShown(), 0.f);

    LeaveGameAt(50);
    EXPECT_TRUE(InterstitialOnScreen()) << "50 s: more than 45 s since the start";
    EXPECT_EQ(m->timestampLastShown(), 50.f);
    EXPECT_FALSE(QuadsWithTexture(t.backend.lastFrame(), "textures/btn_close.svg").empty());

    CloseInterstitial();
    ASSERT_TRUE(m->interstitial());
    EXPECT_NE(m->interstitial()->id(), firstAd) << "a new interstitial is requested when one closes";
    ASSERT_TRUE(PumpUntil(t, [m] { return m->interstitial()->IsLoaded(); }));
    EXPECT_TRUE(QuadsWithTexture(t.backend.lastFrame(), "textures/btn_close.svg").empty());

    LeaveGameAt(90);
    EXPECT_FALSE(InterstitialOnScreen()) << "90 s: only 40 s after the last one";
    EXPECT_EQ(m->timestampLastShown(), 50.f);

    LeaveGameAt(96);
    EXPECT_TRUE(InterstitialOnScreen()) << "96 s: 46 s after the last one";
    EXPECT_EQ(m->timestampLastShown(), 96.f);
    EXPECT_TRUE(PumpUntil(t, [] { return InfoLines("DemoAds interstitial ad opened") == 2; }));
}

TEST_F(AdsTest, NoFillShowsNothingAndStillConsumesTheInterval) {
    AdsManager* m = AddManager();
    ASSERT_TRUE(PumpUntil(t, [] {
        return LogHas(LogLevel::Info, "NoFill banner failed to load: No fill") &&
               LogHas(LogLevel::Info, "NoFill interstitial ad failed to load: No fill");
    }));
    EXPECT_FALSE(m->banner()->IsVisible());

    LeaveGameAt(50);
    EXPECT_FALSE(m->interstitial()->IsShowing());
    EXPECT_EQ(m->timestampLastShown(), 50.f);
    LeaveGameAt(96);
    EXPECT_FALSE(m->interstitial()->IsShowing());
    EXPECT_EQ(m->timestampLastShown(), 96.f);
    EXPECT_TRUE(MyAudioSettings::IsMusicOn()) << "no ad was shown, so the music switch is untouched";
    EXPECT_EQ(InfoLines("NoFill banner failed to load: No fill"), 1) << "failed loads are not retried";
    EXPECT_EQ(InfoLines("NoFill interstitial ad failed to load: No fill"), 1);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(AdsTest, MusicSwitchDuringTheInterstitial) {
    struct Case {
        bool musicBefore;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.musicBefore ? "music on" : "music off");
        MobileAds::UseDemoNetwork(true);
        RestartWithServicesData(t);
        MyAudioSettings::SetMusicOn(c.musicBefore);
        AdsManager* m = AddManager();
        ASSERT_TRUE(WaitUntilReady(m));

        LeaveGameAt(46);
        ASSERT_TRUE(InterstitialOnScreen());
        EXPECT_FALSE(MyAudioSettings::IsMusicOn());
        EXPECT_EQ(t.engine->prefs().GetInt("music", -1), 0);

        CloseInterstitial();
        EXPECT_EQ(MyAudioSettings::IsMusicOn(), c.musicBefore);
        EXPECT_EQ(t.engine->prefs().GetInt("music", -1), c.musicBefore ? 1 : 0);
    }
}

// Quitting while the interstitial is up must not leave the player's music off for good.
TEST_F(AdsTest, QuittingDuringTheInterstitialKeepsTheMusicSetting) {
    MobileAds::UseDemoNetwork(true);
    RestartWithServicesData(t);
    AdsManager* m = AddManager();
    ASSERT_TRUE(WaitUntilReady(m));
    LeaveGameAt(46);
    ASSERT_TRUE(InterstitialOnScreen());
    ASSERT_FALSE(MyAudioSettings::IsMusicOn());

    RestartWithServicesData(t);  // the old engine goes with the manager; same data folder
    EXPECT_TRUE(MyAudioSettings::IsMusicOn());
}

TEST_F(AdsTest, RequestsWithoutTheChildDirectedTagAreRefused) {
    MobileAds::UseDemoNetwork(true);  // a network that would fill every request
    struct Case {
        TagForChildDirectedTreatment tag;
        bool served;
    };
    const Case cases[] = {
        {TagForChildDirectedTreatment::Unset, false},
        {TagForChildDirectedTreatment::False, false},
        {TagForChildDirectedTreatment::True, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.tag));
        RestartWithServicesData(t);  // a new run: no configuration given yet
        if (c.tag != TagForChildDirectedTreatment::Unset) {
            RequestConfiguration config;
            config.tagForChildDirectedTreatment = c.tag;
            MobileAds::SetRequestConfiguration(config);
        }
        auto failures = std::make_shared<std::vector<std::string>>();
        auto mutex = std::make_shared<std::mutex>();
        auto banner = BannerView::Create("pub-1/2", AdSize::Banner(), AdPosition::Top);
        auto ad = InterstitialAd::Create("pub-1/3");
        auto record = [failures, mutex](const AdError& e) {
            std::lock_guard lock(*mutex);
            failures->push_back(e.message);
        };
        banner->OnAdFailedToLoad.Add(record);
        ad->OnAdFailedToLoad.Add(record);
        banner->LoadAd(AdRequest{});
        ad->LoadAd(AdRequest{});
        WaitForAdsThread();

        EXPECT_EQ(banner->IsLoaded(), c.served);
        EXPECT_EQ(ad->IsLoaded(), c.served);
        std::lock_guard lock(*mutex);
        if (c.served) {
            EXPECT_TRUE(failures->empty());
            EXPECT_EQ(Errors(), 0);
        } else {
            EXPECT_EQ(*failures, (std::vector<std::string>(2, "Request refused: not tagged as directed at children")));
            EXPECT_EQ(ErrorsWith("is refused: no request configuration tags it as directed at children"), 2);
        }
    }
}

TEST_F(AdsTest, ManagerTagsEveryRequestAsChildDirected) {
    MobileAds::UseDemoNetwork(true);
    AdsManager* m = AddManager();
    EXPECT_EQ(MobileAds::GetRequestConfiguration().tagForChildDirectedTreatment, TagForChildDirectedTreatment::True);
    ASSERT_TRUE(WaitUntilReady(m));
    EXPECT_EQ(m->banner()->adUnitId(), publisher::BANNER_AD_UNIT_ID);
    EXPECT_EQ(m->banner()->size().width, 320);
    EXPECT_EQ(m->banner()->size().height, 50);
    EXPECT_EQ(m->banner()->position(), AdPosition::Top);
    EXPECT_EQ(m->interstitial()->adUnitId(), publisher::INTERSTITIAL_AD_UNIT_ID);
    EXPECT_EQ(Errors(), 0);

    // The banner is drawn at the top centre.
    auto logos = QuadsWithTexture(t.backend.lastFrame(), "textures/logo_castle.svg");
    ASSERT_EQ(logos.size(), 1u);
    const float w = t.backend.ScreenSize().x;
    EXPECT_LT(logos[0]->corners[2].y, 50.f);
    EXPECT_NEAR((logos[0]->corners[0].x + logos[0]->corners[2].x) / 2, w / 2, 1.f);
}

// The layer raises its events on its own thread; the manager acts on them only on the main
// thread, at the start of the next frame.
TEST_F(AdsTest, EventsFromTheAdsThreadActOnlyOnTheMainThread) {
    MobileAds::UseDemoNetwork(true);
    const auto mainThread = std::this_thread::get_id();
    AdsManager* m = AddManager();

    // Initialisation completes on the ads thread; the requests wait for a frame.
    WaitForAdsThread();
    EXPECT_FALSE(m->banner());
    EXPECT_GT(t.engine->pendingMainThreadTasks(), 0u);
    t.engine->Step(0);
    ASSERT_TRUE(m->banner());

    // The banner has loaded on the ads thread, but it is shown on the main thread.
    WaitForAdsThread();
    EXPECT_TRUE(m->banner()->IsLoaded());
    EXPECT_FALSE(m->banner()->IsVisible());
    t.engine->Step(0);
    EXPECT_TRUE(m->banner()->IsVisible());

    ASSERT_TRUE(WaitUntilReady(m));
    LeaveGameAt(46);
    ASSERT_TRUE(InterstitialOnScreen());
    auto shown = m->interstitial();
    auto raisedOn = std::make_shared<std::thread::id>();
    shown->OnAdClosed.Add([raisedOn] { *raisedOn = std::this_thread::get_id(); });

    // The close button: the closed event is raised on the ads thread...
    t.SettlePresses();
    t.backend.Tap(Middle(DemoNetwork::InterstitialCloseRect(t.backend.ScreenSize())));
    t.Frames(2, 0);
    WaitForAdsThread();
    EXPECT_NE(*raisedOn, std::thread::id());
    EXPECT_NE(*raisedOn, mainThread);
    // ...and nothing of the manager's handling has happened yet.
    EXPECT_EQ(m->interstitial(), shown);
    EXPECT_FALSE(shown->IsDestroyed());
    EXPECT_FALSE(MyAudioSettings::IsMusicOn());
    EXPECT_FALSE(LogHas(LogLevel::Info, "DemoAds interstitial ad closed"));

    t.engine->Step(0);
    EXPECT_TRUE(shown->IsDestroyed());
    EXPECT_NE(m->interstitial(), shown);
    EXPECT_TRUE(MyAudioSettings::IsMusicOn());
    EXPECT_TRUE(LogHas(LogLevel::Info, "DemoAds interstitial ad closed"));
}

TEST_F(AdsTest, TheGamesExitButtonLoadsTheMenuUnderTheInterstitial) {
    MobileAds::UseDemoNetwork(true);
    AdsManager* m = AddManager();
    ASSERT_TRUE(WaitUntilReady(m));
    ASSERT_TRUE(t.engine->LoadScene("GameMemoryCards"));
    t.engine->Step(0);
    RunUntilTime(50);
    auto* game = t.engine->FindObjectOfType<GameMemory>();
    ASSERT_TRUE(game);
    t.backend.Tap(Middle(game->rectExitForTests()));
    t.Frames(2, 0);
    EXPECT_TRUE(InterstitialOnScreen()) << "offered in the frame of the press";
    EXPECT_EQ(m->timestampLastShown(), 50.f);
    t.engine->Step(0);
    EXPECT_EQ(t.engine->activeSceneName(), "DifficultySelection") << "the load was under way already";
    EXPECT_TRUE(InterstitialOnScreen()) << "the advertisement covers the loading";
}

TEST_F(AdsTest, HideBannerAndShowBannerTakeTheBannerOffTheScreenAndBack) {
    MobileAds::UseDemoNetwork(true);
    AdsManager* m = AddManager();
    m->HideBanner();  // no banner yet: nothing to do
    m->ShowBanner();
    ASSERT_TRUE(WaitUntilReady(m));
    auto bannerDrawn = [&] { return !QuadsWithTexture(t.backend.lastFrame(), "textures/logo_castle.svg").empty(); };
    EXPECT_TRUE(bannerDrawn());

    m->HideBanner();
    t.engine->Step(0);
    EXPECT_FALSE(m->banner()->IsVisible());
    EXPECT_FALSE(bannerDrawn());
    m->ShowBanner();
    t.engine->Step(0);
    EXPECT_TRUE(m->banner()->IsVisible());
    EXPECT_TRUE(bannerDrawn());
    EXPECT_EQ(Errors(), 0);
}

TEST_F(AdsTest, DestroyingTheManagerClearsInstanceAndALaterOneTakesOver) {
    AdsManager* first = AddManager();
    ASSERT_EQ(AdsManager::Instance.Get(), first);
    t.engine->Destroy(&first->gameObject());
    t.engine->Step(0);
    EXPECT_FALSE(AdsManager::Instance);

    AdsManager* second = AddManager();
    platform::Ref<AdsManager> alive(second);
    t.Frames(2, 0);
    EXPECT_TRUE(alive) << "not taken for a duplicate of the one that is gone";
    EXPECT_EQ(AdsManager::Instance.Get(), second);
}

// No ad is drawn over the grown-ups' gate or the survey, from the frame they come up in; the
// banner comes back when they have gone.
TEST_F(AdsTest, TheBannerGoesAsideWhileTheGateOrTheSurveyIsUp) {
    enum class Dialog { Gate, Survey };
    for (Dialog d : {Dialog::Gate, Dialog::Survey}) {
        SCOPED_TRACE(d == Dialog::Gate ? "the gate" : "the survey");
        MobileAds::UseDemoNetwork(true);
        RestartWithServicesData(t);
        AdsManager* m = AddManager();
        ASSERT_TRUE(WaitUntilReady(m));
        t.Frames(1);
        ASSERT_EQ(QuadsWithTexture(t.backend.lastFrame(), "textures/logo_castle.svg").size(), 1u) << "the banner is drawn";
        if (d == Dialog::Gate) ParentalGate::OpenURLWithExplanation("https://example.org/", "Why");
        else UserSatisfactionSurvey::Show();
        t.Frames(1);
        EXPECT_TRUE(QuadsWithTexture(t.backend.lastFrame(), "textures/logo_castle.svg").empty()) << "the first frame of the dialog";
        // Shown again by the game while the dialog is up: still aside.
        m->ShowBanner();
        t.Frames(2);
        EXPECT_TRUE(QuadsWithTexture(t.backend.lastFrame(), "textures/logo_castle.svg").empty());
        EXPECT_TRUE(DemoNetwork::Get().VisibleBanners().empty());
        // Gone: the banner is back.
        t.engine->Destroy(d == Dialog::Gate ? &ParentalGate::Instance()->gameObject()
                                            : &t.engine->FindObjectOfType<UserSatisfactionSurvey>()->gameObject());
        t.Frames(2);
        EXPECT_EQ(DemoNetwork::Get().VisibleBanners().size(), 1u);
        EXPECT_EQ(QuadsWithTexture(t.backend.lastFrame(), "textures/logo_castle.svg").size(), 1u);
    }
}

}  // namespace
}  // namespace pairs::test
