// The game's advertisements: the banner and the interstitial at most every 45 seconds.
#include "services/AdsManager.h"

#include "audio/MyAudioSettings.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "services/ParentalGate.h"
#include "services/PublisherSettings.h"
#include "services/UserSatisfactionSurvey.h"

namespace pairs {

using namespace platform::ads;

platform::Ref<AdsManager> AdsManager::Instance;

void AdsManager::Describe(platform::TypeBuilder<AdsManager>& t) { t.Base<platform::Component>(); }
PLATFORM_REGISTER_COMPONENT(AdsManager);

namespace {
// Shares the queue, never the engine: a handler that fires after the engine is gone finds
// the queue closed.
struct Mailbox {
    std::shared_ptr<platform::MainThreadQueue> queue;
    platform::Ref<AdsManager> self;
};
}  // namespace

template <class Step>
std::function<void()> AdsManager::OnMainThread(Step step) {
    Mailbox box{platform::engine().mainThreadQueue(), platform::Ref<AdsManager>(this)};
    return [box, step] {
        box.queue->Post([self = box.self, step] {
            if (AdsManager* m = self.Get()) step(*m);
        });
    };
}

void AdsManager::LogEvent(const std::string& text) { platform::Log::Info(MobileAds::NetworkName() + " " + text); }

void AdsManager::Awake() {
    if (AdsManager* first = Instance.Get(); first && first != this) {
        isDuplicate = true;
        platform::engine().Destroy(&gameObject());
        return;
    }
    Instance = this;
    platform::engine().DontDestroyOnLoad(&gameObject());

    RequestConfiguration config;
    config.tagForChildDirectedTreatment = TagForChildDirectedTreatment::True;
    MobileAds::SetRequestConfiguration(config);

    auto ready = OnMainThread([](AdsManager& m) {
        m.RequestBanner();
        m.RequestInterstitial();
    });
    MobileAds::Initialize([ready](const InitializationStatus&) { ready(); });
}

void AdsManager::OnDestroy() {
    if (isDuplicate || Instance.Get() != this) return;
    Instance.Reset();
    // Quitting while the interstitial is up must not leave the player's music off for good.
    if (musicOffForInterstitial) {
        musicOffForInterstitial = false;
        MyAudioSettings::SetMusicOn(true);
    }
    // The banner is left to the ads layer.
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
}

void AdsManager::RequestBanner() {
    bannerView = BannerView::Create(std::string(publisher::BANNER_AD_UNIT_ID), AdSize::Banner(), AdPosition::Top);
    const uint64_t id = bannerView->id();
    bannerView->OnAdLoaded.Add(OnMainThread([id](AdsManager& m) {
        if (m.bannerView && m.bannerView->id() == id) m.bannerView->Show();
    }));
    auto queue = platform::engine().mainThreadQueue();
    platform::Ref<AdsManager> self(this);
    bannerView->OnAdFailedToLoad.Add([queue, self](const AdError& e) {
        std::string message = e.message;
        queue->Post([self, message] {
            if (self.Get()) LogEvent("banner failed to load: " + message);
        });
    });
    bannerView->OnAdOpening.Add(OnMainThread([](AdsManager&) { LogEvent("banner ad opened"); }));
    bannerView->OnAdClosed.Add(OnMainThread([](AdsManager&) { LogEvent("banner ad closed"); }));
    bannerView->LoadAd(AdRequest{});
}

void AdsManager::RequestInterstitial() {
    interstitialAd = InterstitialAd::Create(std::string(publisher::INTERSTITIAL_AD_UNIT_ID));
    const uint64_t id = interstitialAd->id();
    interstitialAd->OnAdLoaded.Add(OnMainThread([](AdsManager&) { LogEvent("interstitial ad loaded"); }));
    auto queue = platform::engine().mainThreadQueue();
    platform::Ref<AdsManager> self(this);
    interstitialAd->OnAdFailedToLoad.Add([queue, self](const AdError& e) {
        std::string message = e.message;
        queue->Post([self, message] {
            if (self.Get()) LogEvent("interstitial ad failed to load: " + message);
        });
    });
    interstitialAd->OnAdOpening.Add(OnMainThread([](AdsManager&) { LogEvent("interstitial ad opened"); }));
    interstitialAd->OnAdClosed.Add(OnMainThread([id](AdsManager& m) {
        LogEvent("interstitial ad closed");
        if (!m.interstitialAd || m.interstitialAd->id() != id) return;
        m.interstitialAd->Destroy();
        m.interstitialAd.reset();
        m.RequestInterstitial();
    }));
    interstitialAd->LoadAd(AdRequest{});
}

void AdsManager::ShowInterstitialSometimes() {
    const float now = float(platform::engine().time());
    if (now - timestampLastInterstitialShown > INTERSTITIAL_INTERVAL) {
        AdsManager* m = Instance.Get() ? Instance.Get() : this;
        m->ShowInterstitial();
        timestampLastInterstitialShown = now;
    }
}

namespace {
bool DialogUp() { return ParentalGate::IsShown() || UserSatisfactionSurvey::IsShown(); }
}  // namespace

// Runs before the frame is drawn, so a dialog that came up in this frame's presses is drawn
// without the banner already.
void AdsManager::Update() {
    if (isDuplicate || !bannerView) return;
    const bool dialog = DialogUp();
    if (dialog && bannerView->IsVisible()) {
        bannerView->Hide();
        bannerAsideForDialog = true;
    } else if (!dialog && bannerAsideForDialog) {
        bannerAsideForDialog = false;
        bannerView->Show();
    }
}

void AdsManager::ShowInterstitial() {
    if (!interstitialAd || !interstitialAd->IsLoaded() || DialogUp()) return;
    EnsureMusicIsOffDuringInterstitial();
    interstitialAd->Show();
}

void AdsManager::ShowBanner() {
    if (bannerView) bannerView->Show();
}

void AdsManager::HideBanner() {
    bannerAsideForDialog = false;
    if (bannerView) bannerView->Hide();
}

// A player who switched music off keeps it off; otherwise it comes back when the ad closes.
// This handler is added after the manager's own, so the new interstitial is requested first.
void AdsManager::EnsureMusicIsOffDuringInterstitial() {
    if (!MyAudioSettings::IsMusicOn()) return;
    MyAudioSettings::SetMusicOn(false);
    musicOffForInterstitial = true;
    interstitialAd->OnAdClosed.Add(OnMainThread([](AdsManager& m) {
        m.musicOffForInterstitial = false;
        MyAudioSettings::SetMusicOn(true);
    }));
}

float AdsManager::GetAndroidDisplayDensity() { return 1.f; }

}  // namespace pairs
