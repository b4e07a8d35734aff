#pragma once
// Advertisements for a game whose players are small children: a banner at the top of the
// screen for as long as the game runs, and a full-screen interstitial at most once every
// 45 seconds of game time, offered when the player leaves a game. Every request is tagged
// as directed at children. The music switch is off while an interstitial is shown.
//
// The first manager of the run becomes the process-wide one and survives scene loads; a
// later one destroys itself at once. Ad events arrive on the ads layer's thread and are
// handed to the main thread before they act.
#include <cstdint>
#include <memory>

#include "platform/Ads.h"
#include "platform/GameObject.h"

namespace pairs {

class AdsManager : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "AdsManager";
    static void Describe(platform::TypeBuilder<AdsManager>& t);

    static constexpr float INTERSTITIAL_INTERVAL = 45;  // seconds of game time

    // The process-wide manager (null before the first one is created).
    static platform::Ref<AdsManager> Instance;

    // The game's exit button calls this: an interstitial when more than 45 s of game time
    // have passed since the last attempt. The attempt counts even when no ad was ready.
    void ShowInterstitialSometimes();
    // Shows the interstitial if one has finished loading; otherwise does nothing.
    void ShowInterstitial();
    void ShowBanner();
    void HideBanner();
    // 1 wherever the game runs now (this engine has no bridge to the Android classes).
    static float GetAndroidDisplayDensity();

    // Read-only views for the tests and the ads' drawing.
    const std::shared_ptr<platform::ads::BannerView>& banner() const { return bannerView; }
    const std::shared_ptr<platform::ads::InterstitialAd>& interstitial() const { return interstitialAd; }
    float timestampLastShown() const { return timestampLastInterstitialShown; }

    void Awake() override;
    void OnDestroy() override;
    // The banner goes aside while the grown-ups' gate or the survey is up: no ad is ever
    // drawn over them. It comes back when they have gone.
    void Update() override;

private:
    void EnsureMusicIsOffDuringInterstitial();
    void RequestBanner();
    void RequestInterstitial();
    // Wraps a step so that the ads layer's thread only queues it: it runs on the main
    // thread at the start of the next frame, and only while this manager lives.
    template <class Step>
    std::function<void()> OnMainThread(Step step);
    static void LogEvent(const std::string& text);

    std::shared_ptr<platform::ads::BannerView> bannerView;
    std::shared_ptr<platform::ads::InterstitialAd> interstitialAd;
    float timestampLastInterstitialShown = 0;
    bool isDuplicate = false;
    bool musicOffForInterstitial = false;  // the switch was turned off for the ad on screen
    bool bannerAsideForDialog = false;     // hidden by Update, to be shown again
};

}  // namespace pairs
