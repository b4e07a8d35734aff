#pragma once
// The demo ad network: house ads of our own, for trying the game's ad flow without a real
// network (the program's "--ads demo"). A plain banner with the castle logo, and a
// full-screen interstitial that stays until the player presses its close button. They open
// nothing outside the game. Events come from the ads layer's thread like a real network's.
#include <memory>
#include <vector>

#include "platform/Ads.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Resources.h"

namespace platform::ads {

class AdsDemoOverlay;

class DemoNetwork : public AdNetwork {
public:
    static DemoNetwork& Get();

    std::string Name() const override { return "DemoAds"; }
    void Initialize() override;
    void LoadBanner(const std::shared_ptr<BannerView>& banner) override;
    void LoadInterstitial(const std::shared_ptr<InterstitialAd>& ad) override;
    void ShowBanner(const std::shared_ptr<BannerView>& banner) override;
    void ShowInterstitial(const std::shared_ptr<InterstitialAd>& ad) override;

    // Main thread: what is on screen now.
    std::vector<std::shared_ptr<BannerView>> VisibleBanners();
    std::shared_ptr<InterstitialAd> ShowingInterstitial();
    void ResetForNewRun();

    // Where things are drawn, in GUI pixels.
    static Rect BannerRect(Vector2 screen, const BannerView& banner);
    static Rect InterstitialCloseRect(Vector2 screen);

    // In front of every screen and dialog (the dialogs draw at -100).
    static constexpr int kGuiDepth = -1000;

private:
    void EnsureOverlay();
    std::vector<std::weak_ptr<BannerView>> banners_;
    std::weak_ptr<InterstitialAd> showing_;
    Ref<AdsDemoOverlay> overlay_;
};

// Draws the demo network's ads; made by the network on the first engine frame it needs it,
// kept across scene loads.
class AdsDemoOverlay : public Component {
public:
    static constexpr std::string_view kTypeName = "AdsDemoOverlay";
    static void Describe(TypeBuilder<AdsDemoOverlay>& t);

    void Awake() override;
    void OnGUI() override;

private:
    std::shared_ptr<Texture> texPanel, texLogo, texClose;
};

}  // namespace platform::ads
