// Downloads against a real HTTP server on the loopback.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "HttpTestServer.h"
#include "ServicesTestSupport.h"
#include "platform/WebFetch.h"

namespace pairs::test {
namespace {

using platform::WebFetch;
using platform::WebFetchOptions;
using platform::WebFetchResult;

WebFetchOptions LoopbackOptions() {
    WebFetchOptions o;
    o.allowPlainHttp = true;
    o.connectTimeout = std::chrono::seconds(1);
    o.totalTimeout = std::chrono::seconds(1);
    return o;
}

struct Delivery {
    int calls = 0;
    WebFetchResult result;
    std::thread::id thread;
};

class WebFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Route("/hello.txt", {200, "FEEDBACK_EMAIL = \"a@b.c\"\n"});
        server.Route("/empty.txt", {200, ""});
        server.Route("/russian.txt", {200, "Пары в замке"});
        server.Route("/latin1.txt", {200, "caf\xe9"});
        server.Route("/broken.txt", {500, "oops"});
        server.Route("/at-limit.txt", {200, std::string(64 * 1024, 'a')});
        server.Route("/over-limit.txt", {200, std::string(64 * 1024 + 1, 'a')});
        server.Route("/huge.txt", {200, std::string(10 * 1024 * 1024, 'a')});
        server.Route("/huge-unannounced.txt", {200, std::string(10 * 1024 * 1024, 'a'), false});
        server.Route("/stall.txt", {200, "", true, true});
    }

    // Starts a download and pumps frames until its callback has run.
    Delivery Fetch(const std::string& url, WebFetchOptions options = LoopbackOptions()) {
        auto d = std::make_shared<Delivery>();
        WebFetch::GetAsync(url, options, [d](const WebFetchResult& r) {
            ++d->calls;
            d->result = r;
            d->thread = std::this_thread::get_id();
        });
        EXPECT_EQ(d->calls, 0) << "the callback must wait for a frame";
        EXPECT_TRUE(PumpUntil(t, [&] { return d->calls > 0; }));
        t.Frames(3);  // a second delivery would show here
        return *d;
    }

    TestEngine t;
    HttpTestServer server;
};

struct FetchCase {
    const char* path;
    bool ok;
    long status;
    const char* errorPart;  // "" when ok
    size_t bodySize;
};

TEST_F(WebFetchTest, ResultsForWhatTheServerSends) {
    const FetchCase cases[] = {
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
            EXPECT_NE(d.result.error.find(c.errorPart), std::string::npos) << d.result.error;
        }
    }
    EXPECT_EQ(Fetch(server.BaseUrl() + "/hello.txt").result.body, "FEEDBACK_EMAIL = \"a@b.c\"\n");
}

TEST_F(WebFetchTest, NoAnswerIsAFailureOnTheMainThread) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(HttpTestServer::ClosedPort()) + "/hello.txt";
    const std::string stalled = server.BaseUrl() + "/stall.txt";
    for (const auto& url : {refused, stalled}) {
        SCOPED_TRACE(url);
        Delivery d = Fetch(url);
        EXPECT_EQ(d.calls, 1);
        EXPECT_EQ(d.thread, std::this_thread::get_id());
        EXPECT_FALSE(d.result.ok);
        EXPECT_EQ(d.result.status, 0);
        EXPECT_FALSE(d.result.error.empty());
        EXPECT_TRUE(d.result.body.empty());
    }
}

// The options' default: https only.
TEST_F(WebFetchTest, PlainHttpIsRefusedByDefault) {
    WebFetchOptions strict;
    strict.connectTimeout = strict.totalTimeout = std::chrono::seconds(1);
    Delivery d = Fetch(server.BaseUrl() + "/hello.txt", strict);
    EXPECT_FALSE(d.result.ok);
    EXPECT_FALSE(d.result.error.empty());
    EXPECT_TRUE(server.Requests().empty()) << "nothing may be sent in the clear";
}

// A download still running when its engine goes is abandoned: its callback never runs and
// its thread ends on its own, without touching the dead engine.
TEST_F(WebFetchTest, DownloadOutlivingItsEngineIsAbandoned) {
    auto calls = std::make_shared<int>(0);
    WebFetchOptions slow = LoopbackOptions();
    slow.totalTimeout = std::chrono::seconds(3);
    WebFetch::GetAsync(server.BaseUrl() + "/stall.txt", slow, [calls](const WebFetchResult&) { ++*calls; });
    ASSERT_TRUE(PumpUntil(t, [&] { return !server.Requests().empty(); }));
    EXPECT_GE(WebFetch::RunningCount(), 1u);
    t.engine.reset();
    EXPECT_TRUE(WebFetch::WaitUntilIdle(std::chrono::seconds(5)));
    EXPECT_EQ(*calls, 0);

    // A new engine is not handed the old result either.
    RestartWithServicesData(t);
    t.Frames(3);
    EXPECT_EQ(*calls, 0);
}

TEST(Utf8Validation, StrictForms) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain ASCII ~", true},
        {"\xc3\xa9", true},                // é
        {"\xe2\x82\xac", true},            // €
        {"\xf0\x9f\x8f\xb0", true},        // 🏰
        {"\xf4\x8f\xbf\xbf", true},        // U+10FFFF
        {"\xc0\xaf", false},               // overlong '/'
        {"\xe0\x80\xaf", false},           // overlong '/'
        {"\xf0\x80\x80\xaf", false},       // overlong '/'
        {"\xed\xa0\x80", false},           // a surrogate
        {"\xf4\x90\x80\x80", false},       // above U+10FFFF
        {"\xf5\x80\x80\x80", false},
        {"\x80", false},                   // a lone continuation byte
        {"\xe2\x82", false},               // cut short
        {"a\xc3", false},                  // cut short at the end
        {"\xc3\x28", false},               // second byte is not a continuation
    };
    for (const auto& c : cases) EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace pairs::test
