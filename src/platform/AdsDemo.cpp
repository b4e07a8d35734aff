// The demo ad network's house ads.
#include "platform/AdsDemo.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Gui.h"

namespace platform::ads {

// Answers loads at once and draws the demo ads over the game. A show call only records the ad
// through a weak pointer; on each GUI pass the overlay asks the network which recorded ads are
// still visible and draws those. Closing runs the other way: the overlay's button calls Close on
// the ad, which drops out once it no longer reports itself as showing. The overlay needs a running
// engine, so Initialize and both show calls try to create it.
DemoNetwork& DemoNetwork::Get() {
    static DemoNetwork n;
    return n;
}

void DemoNetwork::Initialize() { EnsureOverlay(); }

// The house ads are part of the game, so they are always there: every load succeeds.
void DemoNetwork::LoadBanner(const std::shared_ptr<BannerView>& banner) {
    // Marked before the event is raised, so a handler that shows the ad straight away finds it
    // loaded.
    banner->MarkLoaded();
    banner->OnAdLoaded.Raise();
}

void DemoNetwork::LoadInterstitial(const std::shared_ptr<InterstitialAd>& ad) {
    ad->MarkLoaded();
    ad->OnAdLoaded.Raise();
}

void DemoNetwork::ShowBanner(const std::shared_ptr<BannerView>& banner) {
    EnsureOverlay();
    // Drops entries of destroyed banners, which VisibleBanners merely skips.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    // A banner shown again keeps its one entry; a second would draw it twice.
    bool known = std::any_of(banners_.begin(), banners_.end(), [&](const std::weak_ptr<BannerView>& w) { return w.lock() == banner; });
    if (!known) banners_.push_back(banner);
}

void DemoNetwork::ShowInterstitial(const std::shared_ptr<InterstitialAd>& ad) {
    EnsureOverlay();
    // One slot: a later ad takes the place of an earlier one, which is then no longer drawn.
    showing_ = ad;
}

std::vector<std::shared_ptr<BannerView>> DemoNetwork::VisibleBanners() {
    std::vector<std::shared_ptr<BannerView>> out;
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->IsVisible()) out.push_back(b);
    return out;
}

std::shared_ptr<InterstitialAd> DemoNetwork::ShowingInterstitial() {
    auto ad = showing_.lock();
    return ad && ad->IsShowing() ? ad : nullptr;
}

void DemoNetwork::ResetForNewRun() {
    banners_.clear();
    showing_.reset();
    // Lets EnsureOverlay make a fresh overlay for the next run.
    overlay_ = nullptr;
}

void DemoNetwork::EnsureOverlay() {
    // Without an engine this does nothing, and the next show call tries again.
    if (overlay_ || !Engine::Current()) return;
    GameObject* go = engine().CreateObject("AdsDemoOverlay");
    overlay_ = go->AddComponent<AdsDemoOverlay>();
    engine().DontDestroyOnLoad(go);
}

Rect DemoNetwork::BannerRect(Vector2 screen, const BannerView& banner) {
    float w = float(banner.size().width), h = float(banner.size().height);
    // Y grows downwards: a 320x50 banner on an 800x600 screen sits at x 240 and, unless placed at
    // the top, y 550.
    float y = banner.position() == AdPosition::Top ? 0.f : screen.y - h;
    return {(screen.x - w) * 0.5f, y, w, h};
}

Rect DemoNetwork::InterstitialCloseRect(Vector2 screen) {
    // 12% of the shorter side, but at least 48: 1280x720 gives a side of 86.4, a margin of 21.6
    // and x 1172.
    float side = std::max(48.f, std::min(screen.x, screen.y) * 0.12f);
    float margin = side * 0.25f;
    return {screen.x - side - margin, margin, side, side};
}

// ---- the overlay --------------------------------------------------------------------

void AdsDemoOverlay::Describe(TypeBuilder<AdsDemoOverlay>& t) { t.Base<Component>(); }
PLATFORM_REGISTER_COMPONENT(AdsDemoOverlay);

void AdsDemoOverlay::Awake() {
    texPanel = engine().LoadTexture("textures/dialog_bg.svg");
    texLogo = engine().LoadTexture("textures/logo_castle.svg");
    texClose = engine().LoadTexture("textures/btn_close.svg");
}

void AdsDemoOverlay::OnGUI() {
    GUI::SetDepth(DemoNetwork::kGuiDepth);
    Vector2 screen = engine().backend().ScreenSize();
    auto& net = DemoNetwork::Get();
    const Color panel{1.f, 0.93f, 0.75f, 1}, white{1, 1, 1, 1};

    for (auto& b : net.VisibleBanners()) {
        Rect r = DemoNetwork::BannerRect(screen, *b);
        GUI::SetColor(panel);
        GUI::DrawTexture(r, texPanel.get());
        GUI::SetColor(white);
        GUI::DrawTexture({r.x + 4, r.y + 4, r.width - 8, r.height - 8}, texLogo.get(), ScaleMode::ScaleToFit);
    }

    if (auto ad = net.ShowingInterstitial()) {
        Rect full{0, 0, screen.x, screen.y};
        GUI::SetColor(panel);
        GUI::DrawTexture(full, texPanel.get());
        GUI::SetColor(white);
        float side = std::min(screen.x, screen.y) * 0.6f;
        GUI::DrawTexture({(screen.x - side) * 0.5f, (screen.y - side) * 0.5f, side, side}, texLogo.get(), ScaleMode::ScaleToFit);
        // Must come before the press is used up below, or the button would not receive it.
        if (GUI::Button(DemoNetwork::InterstitialCloseRect(screen), texClose.get(), GUIStyle{})) ad->Close();
        // Full screen: a press anywhere else belongs to the ad, not to the GUI behind it.
        GUIEvent& ev = GUI::currentEvent();
        if (ev.type == EventType::MouseDown) ev.Use();
    }
    GUI::SetColor(white);
}

}  // namespace platform::ads
