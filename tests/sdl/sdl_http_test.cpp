// Downloads through the desktop backend (libcurl) against a real HTTP server on the loopback.
#include <chrono>
#include <thread>

#include "HttpTestServer.h"
#include "SdlTestSupport.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/WebFetch.h"
#include "services/ConfigLoader.h"
#include "services/PublisherSettings.h"
#include "services/WebLinks.h"

namespace {

using namespace sdltest;
using pairs::test::HttpTestServer;
using platform::WebFetch;
using platform::WebFetchOptions;
using platform::WebFetchResult;

// Checks that a download's outcome comes back to the game once, on the main thread, during a
// frame. The fixture fills a local server with canned routes and builds an engine on the backend;
// Fetch hands a URL to GetAsync and then steps that engine, since the callback is expected to run
// inside Step. Callback state sits in shared pointers, so a late answer still has somewhere to
// write. The last test builds its own backend around a library that cannot be loaded. The options
// here allow plain http and cap both timeouts at one second, which keeps stalled transfers short.
WebFetchOptions LoopbackOptions() {
    WebFetchOptions o;
    o.allowPlainHttp = true;
    o.connectTimeout = std::chrono::seconds(1);
    o.totalTimeout = std::chrono::seconds(1);
    return o;
}

// What the callback saw. A double delivery shows as calls == 2; if nothing arrives, thread keeps
// its default id, which equals that of no running thread.
struct Delivery {
    int calls = 0;
    WebFetchResult result;
    std::thread::id thread;
};

class SdlHttpTest : public SdlFixture {
protected:
    // The base SetUp comes first because StartEngine uses dir and backend. googletest builds a new
    // fixture object per test, so the server and its request list start afresh each time.
    void SetUp() override {
        SdlFixture::SetUp();
        platform::Log::SetStderr(false);
        StartEngine();
        server.Route("/hello.txt", {200, "FEEDBACK_EMAIL = \"a@b.c\"\n"});
        server.Route("/empty.txt", {200, ""});
        server.Route("/russian.txt", {200, "Пары в замке"});
        // 0xE9 opens a three-byte UTF-8 sequence, but the body ends right there, so it cannot be
        // decoded.
        server.Route("/latin1.txt", {200, "caf\xe9"});
        server.Route("/broken.txt", {500, "oops"});
        // This body and the next lie one byte apart around the limit: 64 * 1024 = 65536 bytes must
        // pass and 65537 must fail, so the limit itself is still allowed.
        server.Route("/at-limit.txt", {200, std::string(64 * 1024, 'a')});
        server.Route("/over-limit.txt", {200, std::string(64 * 1024 + 1, 'a')});
        server.Route("/huge.txt", {200, std::string(10 * 1024 * 1024, 'a')});
        server.Route("/huge-unannounced.txt", {200, std::string(10 * 1024 * 1024, 'a'), false});
        server.Route("/stall.txt", {200, "", true, true});
    }
    // The engine was built on *backend, so it goes before the base fixture tears down its own
    // things.
    void TearDown() override {
        engine.reset();
        SdlFixture::TearDown();
    }
    // Also used to start a second engine in mid-test. Reset the old one first: the assignment
    // builds the new engine before it releases the old, so two would briefly share the backend.
    void StartEngine() {
        platform::EngineOptions o;
        o.assetDirs = {dir};
        o.dataDir = dir / "data";
        engine = std::make_unique<platform::Engine>(*backend, o);
    }
    // Tests pred before stepping, so a condition that already holds costs no frame. Step(0) runs a
    // frame without advancing time, and the short sleep gives the transfer's thread room to work.
    // The default limit of 5 s leaves ample margin over the 1 s timeouts.
    template <class Pred>
    bool PumpUntil(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine->Step(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Starts a download and steps frames until its callback has run.
    Delivery Fetch(const std::string& url, WebFetchOptions options = LoopbackOptions()) {
        // Shared with the callback rather than captured by reference: if PumpUntil gives up, this
        // function returns while the callback may still be due.
        auto d = std::make_shared<Delivery>();
        WebFetch::GetAsync(url, options, [d](const WebFetchResult& r) {
            ++d->calls;
            d->result = r;
            d->thread = std::this_thread::get_id();
        });
        // Checked before the first Step, so even a download that fails at once must not call back
        // from inside GetAsync.
        EXPECT_EQ(d->calls, 0) << "the callback must wait for a frame";
        EXPECT_TRUE(PumpUntil([&] { return d->calls > 0; }));
        for (int i = 0; i < 3; ++i) engine->Step(0);  // a second delivery would show here
        return *d;
    }

    std::unique_ptr<platform::Engine> engine;
    HttpTestServer server;
};

TEST_F(SdlHttpTest, ResultsForWhatTheServerSends) {
    // A failed row expects an empty body whatever was sent, while status still reports the
    // server's reply. That is why the UTF-8 and size failures carry status 200 together with ok ==
    // false.
    struct Case {
        const char* path;
        bool ok;
        long status;
        const char* errorPart;  // "" when ok
        size_t bodySize;
    };
    const Case cases[] = {
        {"/hello.txt", true, 200, "", 25},
        {"/empty.txt", true, 200, "", 0},
        {"/russian.txt", true, 200, "", std::string("Пары в замке").size()},
        {"/at-limit.txt", true, 200, "", 64 * 1024},
        {"/missing.txt", false, 404, "HTTP status 404", 0},
        {"/broken.txt", false, 500, "HTTP status 500", 0},
        {"/latin1.txt", false, 200, "the body is not valid UTF-8", 0},
        {"/over-limit.txt", false, 200, "the body is larger than 65536 bytes", 0},
        {"/huge.txt", false, 200, "the body is larger than 65536 bytes", 0},
        {"/huge-unannounced.txt", false, 200, "the body is larger than 65536 bytes", 0},
    };
    const auto mainThread = std::this_thread::get_id();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Delivery d = Fetch(server.BaseUrl() + c.path);
        EXPECT_EQ(d.calls, 1);
        EXPECT_EQ(d.thread, mainThread);
        EXPECT_EQ(d.result.ok, c.ok);
        EXPECT_EQ(d.result.status, c.status);
        EXPECT_EQ(d.result.body.size(), c.bodySize);
        if (c.ok) {
            EXPECT_EQ(d.result.error, "");
        } else {
            // Searches for a part of the message, so the wording around it may change; a
            // successful row must have no error text at all.
            EXPECT_NE(d.result.error.find(c.errorPart), std::string::npos) << d.result.error;
        }
    }
    // The table compares sizes alone; this fetch checks that the bytes themselves arrive
    // unchanged, quotes and newline included.
    EXPECT_EQ(Fetch(server.BaseUrl() + "/hello.txt").result.body, "FEEDBACK_EMAIL = \"a@b.c\"\n");
}

TEST_F(SdlHttpTest, NoAnswerIsAFailureOnTheMainThread) {
    // Two ways to get no answer: nothing listens on the first port, while the second server
    // accepts the request and then stays silent until the one-second total timeout ends it.
    const std::string refused = "http://127.0.0.1:" + std::to_string(HttpTestServer::ClosedPort()) + "/hello.txt";
    const std::string stalled = server.BaseUrl() + "/stall.txt";
    for (const auto& url : {refused, stalled}) {
        SCOPED_TRACE(url);
        Delivery d = Fetch(url);
        EXPECT_EQ(d.calls, 1);
        EXPECT_EQ(d.thread, std::this_thread::get_id());
        EXPECT_FALSE(d.result.ok);
        // No status line was received in either case, so status stays 0, which sets this apart
        // from an HTTP error such as 404.
        EXPECT_EQ(d.result.status, 0);
        EXPECT_FALSE(d.result.error.empty());
        EXPECT_TRUE(d.result.body.empty());
    }
}

// The options' default: https only.
TEST_F(SdlHttpTest, PlainHttpIsRefusedByDefault) {
    // allowPlainHttp is left untouched on purpose: its default is what is under test, so
    // LoopbackOptions must not be used here.
    WebFetchOptions strict;
    strict.connectTimeout = strict.totalTimeout = std::chrono::seconds(1);
    Delivery d = Fetch(server.BaseUrl() + "/hello.txt", strict);
    EXPECT_FALSE(d.result.ok);
    EXPECT_FALSE(d.result.error.empty());
    EXPECT_TRUE(server.Requests().empty()) << "nothing may be sent in the clear";
}

// A download still running when its engine goes is abandoned: its callback never runs and
// its thread ends on its own, without touching the dead engine.
TEST_F(SdlHttpTest, DownloadOutlivingItsEngineIsAbandoned) {
    auto calls = std::make_shared<int>(0);
    // With the usual one-second timeout the transfer might end by itself before the engine is
    // destroyed; three seconds keep it running across the reset.
    WebFetchOptions slow = LoopbackOptions();
    slow.totalTimeout = std::chrono::seconds(3);
    WebFetch::GetAsync(server.BaseUrl() + "/stall.txt", slow, [calls](const WebFetchResult&) { ++*calls; });
    // Once the server has logged the request the transfer is truly under way, so the reset below
    // hits a running download and not one still waiting to start.
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }));
    EXPECT_EQ(backend->HttpRunning(), 1u);
    engine.reset();
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls the backend, which outlives the engine. PumpUntil cannot serve here because it steps
    // the engine, and that pointer is now null.
    while (backend->HttpRunning() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(backend->HttpRunning(), 0u) << "the transfer should stop well before its 3 s timeout";
    EXPECT_EQ(*calls, 0);

    // A new engine is not handed the old result either.
    StartEngine();
    for (int i = 0; i < 3; ++i) engine->Step(0);
    EXPECT_EQ(*calls, 0);
}

TEST_F(SdlHttpTest, FramesDoNotWaitForTheDownload) {
    auto done = std::make_shared<bool>(false);
    // The stalled route keeps this download pending for about a second, and its failure then sets
    // done from within a Step, which ends the loop.
    WebFetch::GetAsync(server.BaseUrl() + "/stall.txt", LoopbackOptions(), [done](const WebFetchResult&) { *done = true; });
    double longestMs = 0;
    int frames = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!*done && std::chrono::steady_clock::now() < end) {
        auto start = std::chrono::steady_clock::now();
        engine->Step(1.f / 60);
        // Times Step alone, without the sleep below. A Step that waited for the transfer would
        // show up as roughly 1000 ms.
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(*done);
    // With a 5 ms sleep per frame, one second holds at most about 200 frames; asking for more than
    // 20 leaves room for a slow machine.
    EXPECT_GT(frames, 20) << "the download should take about a second of frames";
    EXPECT_LT(longestMs, 50.0) << "a sanity bound, not a speed goal";
}

// A machine without the download library: the game still starts, one warning says why, the
// remote settings keep their built-in values and every later download fails with the reason.
TEST(SdlHttpWithoutTheLibrary, TheGameStartsAndTheRemoteSettingsFallBack) {
    using platform::Log;
    using platform::LogLevel;
    UseTestDrivers();
    Log::SetStderr(false);
    // The counts further down expect exactly one warning and one error, so messages from earlier
    // tests must be gone.
    Log::ClearCapture();
    fs::path dir = MakeTempDir();
    const std::string missing = "libcastle-pairs-no-such-download-library.so.4";
    {
        platform::SdlOptions so;
        so.width = 320;
        so.height = 240;
        so.httpLibrary = missing;
        std::string error;
        auto b = platform::SdlBackend::Create(so, error);
        ASSERT_TRUE(b) << error;
        platform::EngineOptions eo;
        eo.assetDirs = {PAIRS_ASSETS_DIR, PAIRS_GENERATED_DIR};
        eo.dataDir = dir / "data";
        platform::Engine engine(*b, eo);
        ASSERT_TRUE(engine.LoadScene("StartScreen"));
        auto* host = engine.CreateObject("ConfigHost")->AddComponent<platform::AudioSource>();
        // Must come before RefreshLinkSettings, which starts the load. The .invalid ending is
        // reserved and resolves to no host, so even a working library would reach nobody.
        pairs::ConfigLoader::UseSource("https://config.invalid/apps/", WebFetchOptions{});  // never the publisher's
        pairs::WebLinks::RefreshLinkSettings(host);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!pairs::ConfigLoader::hasLoaded && std::chrono::steady_clock::now() < end) {
            engine.Step(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(pairs::ConfigLoader::hasLoaded) << "the failed load must still end";
        // Wrapping the constant in std::string makes this a comparison of text and not of
        // pointers.
        EXPECT_EQ(pairs::WebLinks::WEBSITE, std::string(pairs::publisher::WEBSITE));
        EXPECT_EQ(pairs::WebLinks::FEEDBACK_EMAIL, std::string(pairs::publisher::SUPPORT_EMAIL));
        EXPECT_EQ(Log::CountContaining("Downloads are off: " + missing + " could not be loaded", LogLevel::Warning), 1);

        // A later download fails at once with the reason, and says nothing new.
        auto result = std::make_shared<std::optional<WebFetchResult>>();
        WebFetch::GetAsync("https://config.invalid/other.txt", WebFetchOptions{},
                           [result](const WebFetchResult& r) { *result = r; });
        end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!*result && std::chrono::steady_clock::now() < end) {
            engine.Step(1.f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(*result);
        EXPECT_FALSE((*result)->ok);
        EXPECT_NE((*result)->error.find("could not be loaded"), std::string::npos) << (*result)->error;
        EXPECT_EQ(Log::CountContaining("Downloads are off", LogLevel::Warning), 1);
        // The game goes on: every frame is presented (a first start moves on to choosing a language).
        auto presented = [&] { return b->Stats().framesDrawn + b->Stats().framesSkipped; };
        // Drawn and skipped frames are added together, so the ten steps must account for ten
        // frames whichever way each was handled.
        const auto before = presented();
        for (int i = 0; i < 10; ++i) engine.Step(1.f / 60);
        EXPECT_EQ(presented() - before, 10u);
        // One error: the settings could not be loaded. The built-in values that stand in are
        // not complained of as bad remote ones.
        for (const auto& e : Log::Captured())
            if (e.level == LogLevel::Error && e.text.find("could not be loaded") == std::string::npos)
                ADD_FAILURE() << "logged: " << e.text;
        // The loop above checks what the errors say; this checks their number, so a load that
        // failed without logging would be caught too.
        EXPECT_EQ(Log::Count(LogLevel::Error), 1);
    }
    Log::SetStderr(true);
    // Runs after the block has closed, when the engine and then the backend are gone and no longer
    // use the data folder inside dir.
    fs::remove_all(dir);
}

}  // namespace
