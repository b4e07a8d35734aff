#pragma once
// Our engine's advertising layer: one interface for the ad networks the game can use.
//
// Every ad request needs a request configuration tagged as directed at children; a request
// made before one was given is refused (an error in the log, and the ad reports a failed
// load). Two networks serve it: "no fill" (the default: it initialises and then fails every
// load with "No fill", so nothing is ever shown) and a demo network of house ads drawn
// through the engine's GUI.
//
// Threads: like the SDKs of phone ad networks, the layer raises every event and the
// initialisation callback on a thread of its own. Handlers must hand their work to the main
// thread (Engine::mainThreadQueue) before they touch game state.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform::ads {

enum class TagForChildDirectedTreatment { Unset, True, False };

struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unset;
};

struct InitializationStatus {
    std::string networkName;
};

// Standard banner: 320 x 50.
struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

// What an ad is asked for with; the game sends no keywords and no extras.
struct AdRequest {};

struct AdError {
    std::string message;
};

// A list of handlers that may be raised from the layer's thread. Raise calls a snapshot of
// the list, outside the lock, in the order the handlers were added.
template <class... Args>
class AdEvent {
public:
    using Fn = std::function<void(Args...)>;
    int Add(Fn fn) {
        std::lock_guard lock(mutex_);
        int h = next_++;
        items_.push_back({h, std::move(fn)});
        return h;
    }
    void Remove(int handle) {
        std::lock_guard lock(mutex_);
        std::erase_if(items_, [handle](const Item& i) { return i.handle == handle; });
    }
    void Clear() {
        std::vector<Item> gone;
        std::lock_guard lock(mutex_);
        gone.swap(items_);
    }
    void Raise(Args... args) {
        std::vector<Item> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = items_;
        }
        for (auto& i : snapshot) i.fn(args...);
    }

private:
    struct Item {
        int handle;
        Fn fn;
    };
    std::mutex mutex_;
    std::vector<Item> items_;
    int next_ = 1;
};

class MobileAds {
public:
    // Chooses the network for the process; call before Initialize. Off: no fill.
    static void UseDemoNetwork(bool on);
    static bool IsDemoNetwork();
    // The active network's name, as it starts the log lines about its ads.
    static std::string NetworkName();

    static void SetRequestConfiguration(const RequestConfiguration& config);
    static RequestConfiguration GetRequestConfiguration();
    // onComplete is called once, on the layer's thread, when the network is ready.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
};

// The four events every ad reports.
struct AdEvents {
    AdEvent<> OnAdLoaded;
    AdEvent<const AdError&> OnAdFailedToLoad;
    AdEvent<> OnAdOpening;  // the ad took the screen (interstitial) or the player tapped it (banner)
    AdEvent<> OnAdClosed;   // the player is back in the game
};

// Ads are shared objects: the layer's thread keeps one alive while it still has work for it.
// After Destroy nothing more is shown and no more events are raised.
class BannerView : public AdEvents, public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool IsLoaded() const { return loaded_; }
    // Loaded, shown and not hidden or destroyed: on screen.
    bool IsVisible() const { return loaded_ && shown_ && !destroyed_; }
    bool IsDestroyed() const { return destroyed_; }
    uint64_t id() const { return id_; }

    // The network's side.
    void MarkLoaded() { loaded_ = true; }

    BannerView(std::string adUnitId, AdSize size, AdPosition position);

private:
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    uint64_t id_;
    std::atomic<bool> loaded_{false}, shown_{false}, destroyed_{false};
};

class InterstitialAd : public AdEvents, public std::enable_shared_from_this<InterstitialAd> {
public:
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId);
    void LoadAd(const AdRequest& request);
    // Ready to be shown: loaded, not shown yet, not destroyed.
    bool IsLoaded() const { return loaded_ && !shown_ && !destroyed_; }
    // Takes the screen until the player closes it; does nothing unless loaded.
    void Show();
    void Destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    bool IsShowing() const { return showing_; }
    bool IsDestroyed() const { return destroyed_; }
    uint64_t id() const { return id_; }

    // The network's side: the player closed it.
    void Close();
    void MarkLoaded() { loaded_ = true; }

    explicit InterstitialAd(std::string adUnitId);

private:
    std::string adUnitId_;
    uint64_t id_;
    std::atomic<bool> loaded_{false}, showing_{false}, shown_{false}, destroyed_{false};
};

// The layer's own thread: runs jobs in order, one at a time.
void RunOnAdsThread(std::function<void()> job);
// Waits until the thread has run everything queued so far (tests and shutdown only).
void WaitForAdsThread();

// What a network does; the layer checks the request configuration before asking it.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual std::string Name() const = 0;
    // Called on the main thread; the layer reports completion on its thread afterwards.
    virtual void Initialize() {}
    // Called on the layer's thread; report the outcome by raising the ad's events.
    virtual void LoadBanner(const std::shared_ptr<BannerView>& banner) = 0;
    virtual void LoadInterstitial(const std::shared_ptr<InterstitialAd>& ad) = 0;
    // Called on the main thread.
    virtual void ShowBanner(const std::shared_ptr<BannerView>&) {}
    virtual void ShowInterstitial(const std::shared_ptr<InterstitialAd>&) {}
};

}  // namespace platform::ads
