// Downloads as the engine hands them out: through the backend, judged the same on every
// backend, delivered on the main thread. The desktop backend's own transfers are tested
// against a real server in tests/sdl.
#include <gtest/gtest.h>

#include <thread>

#include "ServicesTestSupport.h"
#include "platform/WebFetch.h"

namespace pairs::test {
namespace {

using platform::HttpResponse;
using platform::WebFetch;
using platform::WebFetchOptions;
using platform::WebFetchResult;

// An https address, because the default options refuse plain http, as a test below shows.
const std::string kUrl = "https://config.example/apps/a.txt";

// The cases fix the order of judgement. A transfer error counts even beside status 200, then the
// status must lie in 200 to 299, and only then is the body checked as UTF-8. So the byte e9 is
// reported at status 200, but at status 500 the status is what the caller hears of.
TEST(WebFetchJudge, WhatTheCallerIsToldForWhatCameBack) {
    struct Case {
        const char* name;
        HttpResponse response;
        bool ok;
        const char* error;
    };
    const Case cases[] = {
        {"200", {200, "hello", ""}, true, ""},
        {"204 empty", {204, "", ""}, true, ""},
        {"299", {299, "x", ""}, true, ""},
        {"199", {199, "x", ""}, false, "HTTP status 199"},
        {"300", {300, "x", ""}, false, "HTTP status 300"},
        {"404", {404, "gone", ""}, false, "HTTP status 404"},
        {"no answer", {0, "", "Could not connect"}, false, "Could not connect"},
        {"cut short after a status", {200, "", "the body is larger than 10 bytes"}, false, "the body is larger than 10 bytes"},
        {"Latin-1", {200, "caf\xe9", ""}, false, "the body is not valid UTF-8"},
        {"Latin-1 on an error page", {500, "caf\xe9", ""}, false, "HTTP status 500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebFetchResult r = WebFetch::Judge(c.response);
        EXPECT_EQ(r.ok, c.ok);
        // The status is passed on for failures too; 0 means that no answer came at all.
        EXPECT_EQ(r.status, c.response.status);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.body, c.ok ? c.response.body : "") << "a failure hands over no body";
    }
}

// What one request's callback left behind. Counting the calls tells a missing delivery from a
// doubled one, which the result alone could not.
struct Delivery {
    int calls = 0;
    WebFetchResult result;
    std::thread::id thread;
};

// The callback keeps its own share of the Delivery, so an answer that comes late still writes to
// living memory even if the test has let go of its pointer.
std::shared_ptr<Delivery> Start(const std::string& url, WebFetchOptions options = {}) {
    auto d = std::make_shared<Delivery>();
    WebFetch::GetAsync(url, options, [d](const WebFetchResult& r) {
        ++d->calls;
        d->result = r;
        d->thread = std::this_thread::get_id();
    });
    return d;
}

TEST(WebFetchHeadless, AnswersComeOnceAtALaterFrame) {
    TestEngine t;
    t.backend.ServeHttp(kUrl, {200, "WEBSITE = \"w\"", ""});
    WebFetchOptions o;
    o.maxBodyBytes = 100;
    auto d = Start(kUrl, o);
    EXPECT_EQ(d->calls, 0) << "never inside the call";
    ASSERT_EQ(t.backend.fetches().size(), 1u);
    EXPECT_EQ(t.backend.fetches()[0].url, kUrl);
    EXPECT_EQ(t.backend.fetches()[0].options.maxBodyBytes, 100u);
    // One frame is enough for a served answer in the test below; the further ones would reveal a
    // second delivery.
    t.Frames(3);
    EXPECT_EQ(d->calls, 1);
    // The test's thread is the one that runs the frames, so equal ids mean that the callback ran
    // on it and needs no locking.
    EXPECT_EQ(d->thread, std::this_thread::get_id());
    EXPECT_TRUE(d->result.ok);
    EXPECT_EQ(d->result.body, "WEBSITE = \"w\"");
}

TEST(WebFetchHeadless, ServedFailuresLikeTheRealBackends) {
    TestEngine t;
    // Eleven bytes against a limit of ten: one too many, the closest case that must fail.
    t.backend.ServeHttp(kUrl, {200, std::string(11, 'x'), ""});
    t.backend.ServeHttp("http://plain.example/a.txt", {200, "x", ""});
    WebFetchOptions small;
    small.maxBodyBytes = 10;
    WebFetchOptions plain;
    plain.allowPlainHttp = true;
    auto tooLarge = Start(kUrl, small);
    auto refusedScheme = Start("http://plain.example/a.txt");
    auto allowedScheme = Start("http://plain.example/a.txt", plain);
    auto nothingServed = Start("https://elsewhere.example/");
    // All four requests are started before this single frame, and each answer has to find its own
    // Delivery.
    t.Frames(1);
    EXPECT_EQ(tooLarge->result.error, "the body is larger than 10 bytes");
    // The status had arrived before the body proved too large, so it is reported together with the
    // error.
    EXPECT_EQ(tooLarge->result.status, 200);
    EXPECT_FALSE(refusedScheme->result.ok);
    // Only the presence of a reason is checked, not its wording.
    EXPECT_FALSE(refusedScheme->result.error.empty());
    EXPECT_TRUE(allowedScheme->result.ok);
    EXPECT_FALSE(nothingServed->result.ok);
    EXPECT_EQ(nothingServed->result.status, 0);
}

// An answer held back until its engine has gone is dropped, and a new engine is not handed it.
TEST(WebFetchHeadless, AnswerOutlivingItsEngineIsDropped) {
    TestEngine t;
    t.backend.ServeHttp(kUrl, {200, "x", ""});
    // Holds answers back in the backend, so the request is still running when the engine is
    // replaced below.
    t.backend.holdHttp = true;
    auto d = Start(kUrl);
    t.Frames(2);
    EXPECT_EQ(d->calls, 0);
    EXPECT_EQ(WebFetch::RunningCount(), 1u);
    RestartWithServicesData(t);
    t.backend.ReleaseHttp();
    t.Frames(3);
    EXPECT_EQ(d->calls, 0);
    // Dropping the answer must also end the request's bookkeeping, or the count would stay at 1.
    EXPECT_EQ(WebFetch::RunningCount(), 0u);
}

TEST(Utf8Validation, StrictForms) {
    struct Case {
        const char* bytes;
        bool valid;
    };
    // An overlong form spends more bytes than its character needs: c0 af carries the bits 00000
    // and 101111, together 2f, which is '/' and fits in one byte. Accepting such forms would give
    // one character several spellings.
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
    // PrintToString escapes the bytes, so a failure names a broken sequence without writing it raw
    // into the log.
    for (const auto& c : cases) EXPECT_EQ(platform::IsValidUtf8(c.bytes), c.valid) << ::testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace pairs::test
