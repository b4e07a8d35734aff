// The advertising layer: the child-directed request configuration, the banner and the interstitial
// over a network.
#include "platform/Ads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <thread>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/AdsDemo.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PerRun.h"

namespace platform::ads {
namespace {

// Banners and interstitials draw from one counter, so an id is unique across both kinds: a banner
// made first gets 1, an interstitial made next gets 2.
std::atomic<uint64_t> gNextAdId{1};
std::atomic<bool> gUseDemo{false};

#ifdef __EMSCRIPTEN__
// The browser build has no threads: the layer's jobs run from the browser's event loop, in
// order, between frames, as they would on a thread of their own.
class AdsThread {
public:
    static AdsThread& Get() {
        static AdsThread t;
        return t;
    }
    void Post(std::function<void()> job) {
        jobs_.push_back(std::move(job));
        // One callback serves a whole batch: three jobs posted before the event loop gets its turn
        // schedule a single RunAll, which runs all three.
        if (!scheduled_) {
            scheduled_ = true;
            emscripten_async_call([](void*) { Get().RunAll(); }, nullptr, 0);
        }
    }
    void RunAll() {
        // Cleared before the jobs run, so a job that posts another can schedule a callback again.
        // This loop usually picks the new job up itself, and the later callback then finds the
        // queue empty.
        scheduled_ = false;
        while (!jobs_.empty()) {
            // Taken off the queue before it runs, so a job that calls WaitForAdsThread, and with
            // it RunAll, does not run itself again.
            auto job = std::move(jobs_.front());
            jobs_.pop_front();
            job();
        }
    }

private:
    std::deque<std::function<void()>> jobs_;
    bool scheduled_ = false;
};
#else
// The layer's thread. Started on the first job; stopped and joined when the process ends.
class AdsThread {
public:
    static AdsThread& Get() {
        static AdsThread t;
        return t;
    }
    void Post(std::function<void()> job) {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
        // The thread starts with the lock held, so Loop cannot look at the queue until Post has
        // returned.
        if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
        wake_.notify_one();
    }
    ~AdsThread() {
        {
            // Set under the lock, or Loop could miss the wake-up between testing its condition and
            // going to sleep. The join comes after the lock is released, because Loop needs the
            // mutex to see the flag.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    void Loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // Stopping goes before waiting jobs: the job in progress is finished, those still
                // queued are dropped.
                if (stopping_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs outside the lock, so a job may post further jobs without deadlock.
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};
#endif

// Initialises, then has nothing to show.
class NoFillNetwork : public AdNetwork {
public:
    std::string Name() const override { return "NoFill"; }
    // Neither load calls MarkLoaded, so under this network IsLoaded and IsVisible stay false.
    void LoadBanner(const std::shared_ptr<BannerView>& banner) override { banner->OnAdFailedToLoad.Raise(AdError{"No fill"}); }
    void LoadInterstitial(const std::shared_ptr<InterstitialAd>& ad) override { ad->OnAdFailedToLoad.Raise(AdError{"No fill"}); }
};

AdNetwork& Network() {
    static NoFillNetwork noFill;
    if (gUseDemo) return DemoNetwork::Get();
    return noFill;
}

// Per engine run, main thread only: a new run starts without a request configuration.
struct RunState {
    RequestConfiguration config;
};
RunState gRun = PerRunStart(gRun, RunState{});
PLATFORM_PER_RUN_RESET([] { DemoNetwork::Get().ResetForNewRun(); });

// Every request must be tagged as directed at children; the players are small children.
bool RequestAllowed(const std::string& what, const std::string& adUnitId) {
    // Unset and False are refused alike.
    if (gRun.config.tagForChildDirectedTreatment == TagForChildDirectedTreatment::True) return true;
    Log::Error("Ads: the " + what + " request for " + adUnitId +
               " is refused: no request configuration tags it as directed at children");
    return false;
}

const AdError kRefused{"Request refused: not tagged as directed at children"};

}  // namespace

void RunOnAdsThread(std::function<void()> job) { AdsThread::Get().Post(std::move(job)); }

void WaitForAdsThread() {
#ifdef __EMSCRIPTEN__
    AdsThread::Get().RunAll();
#else
    // The job shares ownership of the promise, so it can still set it if the wait gave up after
    // five seconds and this function has returned. Being queued last, it runs only after
    // everything posted earlier.
    auto done = std::make_shared<std::promise<void>>();
    auto f = done->get_future();
    RunOnAdsThread([done] { done->set_value(); });
    f.wait_for(std::chrono::seconds(5));
#endif
}

// ---- MobileAds ----------------------------------------------------------------------

void MobileAds::UseDemoNetwork(bool on) { gUseDemo = on; }
bool MobileAds::IsDemoNetwork() { return gUseDemo; }
std::string MobileAds::NetworkName() { return Network().Name(); }

void MobileAds::SetRequestConfiguration(const RequestConfiguration& config) {
    gRun.config = config;
}

RequestConfiguration MobileAds::GetRequestConfiguration() {
    return gRun.config;
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    AdNetwork& net = Network();
    // The network is initialised on the caller's thread; only the callback is posted, behind the
    // jobs already queued. An empty callback is accepted.
    net.Initialize();
    InitializationStatus status{net.Name()};
    RunOnAdsThread([onComplete = std::move(onComplete), status] {
        if (onComplete) onComplete(status);
    });
}

// ---- BannerView ---------------------------------------------------------------------

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position), id_(gNextAdId++) {}

namespace {
// Both kinds of ad load the same way: refused (reported on the layer's thread) unless the
// requests are tagged as directed at children, else handed to the network on that thread.
template <class Ad, class Load>
void RequestLoad(const std::shared_ptr<Ad>& self, const char* what, const std::string& adUnitId, Load load) {
    if (!RequestAllowed(what, adUnitId)) {
        RunOnAdsThread([self] {
            if (!self->IsDestroyed()) self->OnAdFailedToLoad.Raise(kRefused);
        });
        return;
    }
    // Tag and network are settled at the time of the call; a later UseDemoNetwork does not move a
    // load that is already queued.
    AdNetwork* net = &Network();
    RunOnAdsThread([self, net, load] {
        if (!self->IsDestroyed()) load(*net, self);
    });
}
}  // namespace

// LoadAd and Show use shared_from_this, which needs an ad owned by a shared_ptr, so ads are made
// through Create.
std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
    return std::make_shared<BannerView>(std::move(adUnitId), size, position);
}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    RequestLoad(shared_from_this(), "banner", adUnitId_,
                [](AdNetwork& net, const std::shared_ptr<BannerView>& ad) { net.LoadBanner(ad); });
}

void BannerView::Show() {
    if (destroyed_) return;
    // Set even when the load is still running: the banner then counts as visible as soon as
    // MarkLoaded is called.
    shown_ = true;
    Network().ShowBanner(shared_from_this());
}

// The loaded flag stays, so a later Show needs no new load.
void BannerView::Hide() { shown_ = false; }

void BannerView::Destroy() {
    // The flag is set before the handlers go, so queued jobs that start from here on skip the ad.
    destroyed_ = true;
    shown_ = false;
    OnAdLoaded.Clear();
    OnAdFailedToLoad.Clear();
    OnAdOpening.Clear();
    OnAdClosed.Clear();
}

// ---- InterstitialAd -----------------------------------------------------------------

InterstitialAd::InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)), id_(gNextAdId++) {}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(std::string adUnitId) {
    return std::make_shared<InterstitialAd>(std::move(adUnitId));
}

void InterstitialAd::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    RequestLoad(shared_from_this(), "interstitial", adUnitId_,
                [](AdNetwork& net, const std::shared_ptr<InterstitialAd>& ad) { net.LoadInterstitial(ad); });
}

// An interstitial is shown once; a new one is loaded for the next time.
void InterstitialAd::Show() {
    if (!IsLoaded() || shown_) return;
    // Never reset, unlike showing_, which ends with Close: after one showing IsLoaded is false and
    // a further Show returns above.
    shown_ = true;
    showing_ = true;
    auto self = shared_from_this();
    Network().ShowInterstitial(self);
    RunOnAdsThread([self] {
        if (!self->destroyed_) self->OnAdOpening.Raise();
    });
}

void InterstitialAd::Close() {
    // The exchange lets one call through per showing; a second Close, or one after Destroy, finds
    // false and posts no event.
    if (!showing_.exchange(false)) return;
    auto self = shared_from_this();
    RunOnAdsThread([self] {
        if (!self->destroyed_) self->OnAdClosed.Raise();
    });
}

void InterstitialAd::Destroy() {
    destroyed_ = true;
    showing_ = false;
    OnAdLoaded.Clear();
    OnAdFailedToLoad.Clear();
    OnAdOpening.Clear();
    OnAdClosed.Clear();
}

}  // namespace platform::ads
