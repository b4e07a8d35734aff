// The remote configuration, answered by the headless backend's served files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "ServicesTestSupport.h"
#include "platform/Audio.h"
#include "services/ConfigLoader.h"
#include "services/PublisherSettings.h"
#include "services/WebLinks.h"

namespace pairs::test {
namespace {

using platform::LogLevel;

const std::string kBase = "https://config.test/apps/";
// The address the loader must build when its base is kBase. The tests serve their files here, and
// the first one compares it with ConfigUrl().
const std::string kUrl = kBase + "com.tallowbrook.castlepairs.txt?attredirects=0&d=1";

// One entry for each link setting. The two App Store links differ in their id (7 and 8), so a
// mix-up of the iOS and Mac keys would show.
const char* kGoodFile =
    "FEEDBACK_EMAIL = \"help@tallowbrook.example\"\n"
    "WEBSITE = \"https://tallowbrook.example/\"\n"
    "ANDROID_MORE_GAMES = \"https://play.google.com/store/apps/dev?id=42\"\n"
    "IOS_MORE_GAMES = \"https://apps.apple.com/app/id7\"\n"
    "MAC_MORE_GAMES = \"https://apps.apple.com/app/id8\"\n";

// What the callbacks received. Each key has a list and not a single value, so a question answered
// twice shows up as two entries.
struct Answers {
    std::map<std::string, std::vector<std::string>> byKey;
    int offMainThread = 0;
};

class ConfigLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Used below only as a platform::Component to host the download; nothing depends on its
        // being an AudioSource.
        host = t.engine->CreateObject("ConfigHost")->AddComponent<platform::AudioSource>();
        UseServer();  // never the publisher's address from a test
    }

    // Call this before the first question, because a question is enough to set the download going.
    void Serve(platform::HttpResponse r) {
        t.backend.ServeHttp(kUrl, std::move(r));
        UseServer();
    }
    static void UseServer() { ConfigLoader::UseSource(kBase, platform::WebFetchOptions{}); }
    size_t Fetches() const { return t.backend.fetches().size(); }
    // The callback holds its own copy of the shared pointer and does not capture the fixture. An
    // answer therefore goes to the Answers object that was current when the question was asked,
    // even if `answers` has been replaced since, as the failure test does for each case.
    void Ask(const std::string& key, const std::string& dflt) {
        auto a = answers;
        auto mainThread = std::this_thread::get_id();
        ConfigLoader::GetValueForKeyAsync(
            key, dflt,
            [a, key, mainThread](const std::string& v) {
                a->byKey[key].push_back(v);
                if (std::this_thread::get_id() != mainThread) ++a->offMainThread;
            },
            host);
    }
    // hasLoaded also becomes true after a failed download, so success here means only that the
    // attempt is over, not that a file came. The result is false if that takes more than five
    // seconds of real time.
    bool WaitForLoad() { return PumpUntil(t, [] { return ConfigLoader::hasLoaded; }); }

    TestEngine t;
    platform::Component* host = nullptr;
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
};

TEST_F(ConfigLoaderTest, ServedFileRefreshesTheLinkSettings) {
    Serve({200, kGoodFile, ""});
    WebLinks::RefreshLinkSettings(host);
    EXPECT_EQ(WebLinks::WEBSITE, std::string(publisher::WEBSITE)) << "nothing changes before the file is in";
    ASSERT_TRUE(WaitForLoad());

    EXPECT_EQ(WebLinks::FEEDBACK_EMAIL, "help@tallowbrook.example");
    EXPECT_EQ(WebLinks::WEBSITE, "https://tallowbrook.example/");
    EXPECT_EQ(WebLinks::ANDROID_MORE_GAMES, "https://play.google.com/store/apps/dev?id=42");
    EXPECT_EQ(WebLinks::IOS_MORE_GAMES, "https://apps.apple.com/app/id7");
    EXPECT_EQ(WebLinks::MAC_MORE_GAMES, "https://apps.apple.com/app/id8");

    EXPECT_EQ(Fetches(), 1u) << "one download for five questions";
    EXPECT_EQ(ConfigLoader::ConfigUrl(), kUrl);
    EXPECT_TRUE(LogHas(LogLevel::Info, "Loading config from " + kUrl));
    // UseServer passes default-constructed options, so these two checks pin the defaults: 64 *
    // 1024 = 65536 bytes, the limit that the 10 MiB case below runs into.
    EXPECT_EQ(t.backend.fetches()[0].options.maxBodyBytes, 64u * 1024) << "the standard limits";
    EXPECT_FALSE(t.backend.fetches()[0].options.allowPlainHttp);
    // kGoodFile ends in a line break of its own, so the expected text has an empty line before the
    // closing mark.
    EXPECT_TRUE(LogHas(LogLevel::Info, std::string("Config file contents:\n==>\n") + kGoodFile + "\n<==\n"));
    EXPECT_TRUE(LogHas(LogLevel::Info, "Key \"WEBSITE\", Value \"https://tallowbrook.example/\""));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ConfigLoaderTest, PublisherAddressIsHttpsAndEndsInApps) {
    RestartWithServicesData(t);  // a new run, with the default source
    // Ask no question after the restart: the loader now points at the publisher's real address,
    // which SetUp otherwise keeps out of the tests.
    std::string url = ConfigLoader::ConfigUrl();
    EXPECT_EQ(url, "https://www.tallowbrook.com/apps/com.tallowbrook.castlepairs.txt?attredirects=0&d=1");
    EXPECT_TRUE(ConfigLoader::CONFIG_WEBSITE.ends_with("/apps/"));
}

TEST_F(ConfigLoaderTest, EarlyQuestionsEachGetOneAnswerAfterTheDownload) {
    Serve({200, kGoodFile, ""});
    // The response is held back until ReleaseHttp, so both questions are certain to be asked
    // before the file is in.
    t.backend.holdHttp = true;
    Ask("WEBSITE", "dflt-web");
    Ask("FEEDBACK_EMAIL", "dflt-mail");
    t.Frames(1);
    EXPECT_TRUE(answers->byKey.empty()) << "answers wait for the file";
    t.backend.ReleaseHttp();
    ASSERT_TRUE(WaitForLoad());
    // Extra frames give a repeated answer time to arrive; the one-element lists below would then
    // no longer match.
    t.Frames(3);

    EXPECT_EQ(answers->byKey["WEBSITE"], std::vector<std::string>{"https://tallowbrook.example/"});
    EXPECT_EQ(answers->byKey["FEEDBACK_EMAIL"], std::vector<std::string>{"help@tallowbrook.example"});
    EXPECT_EQ(answers->offMainThread, 0);

    // After the download a question is answered at once, from the file.
    Ask("MAC_MORE_GAMES", "dflt");
    // No frame is stepped between the question and this check, so the callback has to run inside
    // GetValueForKeyAsync itself.
    EXPECT_EQ(answers->byKey["MAC_MORE_GAMES"], std::vector<std::string>{"https://apps.apple.com/app/id8"});
    EXPECT_EQ(Fetches(), 1u);
}

struct FailureCase {
    const char* name;
    platform::HttpResponse response;
    bool serve;              // false: nothing is served at the address
    const char* errorLine;   // the whole line, or "" when only the prefix is fixed
};

// The cases differ only in how the download fails. Each must end the same way: the default given
// once on the main thread, an empty configText and a single error line.
TEST_F(ConfigLoaderTest, AnyDownloadFailureAnswersWithTheDefault) {
    // Status 0 with an error text is a transfer that got no HTTP answer. The 10 MiB body is
    // 10485760 bytes against a limit of 65536. In the last case, byte E9 would open a three-byte
    // UTF-8 sequence, but a '.' follows it.
    const FailureCase cases[] = {
        {"404", {404, "gone", ""}, true, "Error .. HTTP status 404"},
        {"refused", {}, false, ""},
        {"timeout", {0, "", "Timeout was reached"}, true, "Error .. Timeout was reached"},
        {"10 MiB", {200, std::string(10 * 1024 * 1024, 'x'), ""}, true, "Error .. the body is larger than 65536 bytes"},
        {"not UTF-8", {200, "WEBSITE = \"http://caf\xe9.example/\"", ""}, true, "Error .. the body is not valid UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestartWithServicesData(t);  // a new run: the loader starts from nothing
        // The old host went with the old engine. The new Answers object keeps the previous case's
        // "dflt-web" out of the list, which must hold exactly one entry.
        host = t.engine->CreateObject("ConfigHost")->AddComponent<platform::AudioSource>();
        answers = std::make_shared<Answers>();
        t.backend.ServeHttp(kUrl, c.response);
        if (c.serve) {
            UseServer();
        } else {
            // The response stored at kUrl plays no part here, because the loader asks another
            // host, for which the backend has nothing. Only the prefix of the error is checked.
            ConfigLoader::UseSource("https://nothing-served.test/apps/", platform::WebFetchOptions{});
        }

        Ask("WEBSITE", "dflt-web");
        ASSERT_TRUE(WaitForLoad());
        t.Frames(2);
        EXPECT_EQ(answers->byKey["WEBSITE"], std::vector<std::string>{"dflt-web"});
        EXPECT_EQ(answers->offMainThread, 0);
        EXPECT_TRUE(ConfigLoader::configText.empty());
        EXPECT_EQ(ErrorsWith("Error .. "), 1);
        if (*c.errorLine) {
            EXPECT_TRUE(LogHas(LogLevel::Error, c.errorLine));
        }

        // Later questions are answered at once, with the empty-file warning.
        Ask("FEEDBACK_EMAIL", "dflt-mail");
        EXPECT_EQ(answers->byKey["FEEDBACK_EMAIL"], std::vector<std::string>{"dflt-mail"});
        EXPECT_TRUE(LogHas(LogLevel::Warning,
                           "Using default value for key 'FEEDBACK_EMAIL': 'dflt-mail' because config file is empty or failed to load"));
    }
}

TEST_F(ConfigLoaderTest, MalformedServedEntryAnswersWithTheDefault) {
    // The broken entry stands last, so no later quote can close its value. The entry before it
    // must still be read correctly, which shows that one bad entry does not spoil the whole file.
    Serve({200, "FEEDBACK_EMAIL = \"help@tallowbrook.example\"\nWEBSITE = \"https://tallowbrook.example/\n", ""});
    Ask("WEBSITE", "dflt-web");
    Ask("FEEDBACK_EMAIL", "dflt-mail");
    ASSERT_TRUE(WaitForLoad());
    EXPECT_EQ(answers->byKey["WEBSITE"], std::vector<std::string>{"dflt-web"});
    EXPECT_EQ(answers->byKey["FEEDBACK_EMAIL"], std::vector<std::string>{"help@tallowbrook.example"});
    EXPECT_TRUE(LogHas(LogLevel::Error, "Value is corrupt for key WEBSITE in config"));
    EXPECT_EQ(Errors(), 1);
}

// Sets configText directly, so parsing is tested without a download. The value is what stands
// between the first two quotes after the key: no quote means missing, one means corrupt, and two
// with nothing between them mean empty. Searching for MORE_GAMES matches inside IOS_MORE_GAMES,
// and the next quoted text is "ios".
TEST_F(ConfigLoaderTest, ParsingTheFile) {
    struct Case {
        const char* text;
        const char* key;
        const char* answer;  // with the default "dflt"
        const char* error;   // "" when found
    };
    const Case cases[] = {
        {"WEBSITE = \"https://a.example/\"", "WEBSITE", "https://a.example/", ""},
        {"WEBSITE:\"https://a.example/\"", "WEBSITE", "https://a.example/", ""},
        // A quoted key: its closing quote opens the "value", so the separator is found.
        {"\"WEBSITE\" = \"https://a.example/\"", "WEBSITE", " = ", ""},
        // The first occurrence wins, even inside another key.
        {"IOS_MORE_GAMES = \"ios\"\nMORE_GAMES = \"any\"", "MORE_GAMES", "ios", ""},
        {"WEBSITE = \"https://a.example/\"", "FEEDBACK_EMAIL", "dflt", "Key FEEDBACK_EMAIL not found in config"},
        {"WEBSITE = https://a.example/", "WEBSITE", "dflt", "Value is missing for key WEBSITE in config"},
        {"WEBSITE = \"https://a.example/", "WEBSITE", "dflt", "Value is corrupt for key WEBSITE in config"},
        {"WEBSITE = \"\"", "WEBSITE", "dflt", "Value is empty for key WEBSITE in config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, lines from earlier cases would stay in the capture, and the error counts
        // below would not speak for this case alone.
        platform::Log::ClearCapture();
        ConfigLoader::configText = c.text;
        EXPECT_EQ(ConfigLoader::ParseValueOfKey(c.key, "dflt"), c.answer);
        if (*c.error) {
            EXPECT_TRUE(LogHas(LogLevel::Error, c.error));
            EXPECT_EQ(Errors(), 1);
        } else {
            EXPECT_EQ(Errors(), 0);
            EXPECT_TRUE(LogHas(LogLevel::Info, std::string("Key \"") + c.key + "\", Value \"" + c.answer + "\""));
        }
    }
    // An empty text takes a path of its own: the default comes with a warning instead of a "not
    // found" error.
    ConfigLoader::configText.clear();
    EXPECT_EQ(ConfigLoader::ParseValueOfKey("WEBSITE", "dflt"), "dflt");
    EXPECT_TRUE(LogHas(LogLevel::Warning, "Using default value for key 'WEBSITE': 'dflt' because config file is empty or failed to load"));
}

// The screen that hosted the download may go before the file arrives; the answers still come.
TEST_F(ConfigLoaderTest, AnswersArriveAfterTheHostIsDestroyed) {
    Serve({200, kGoodFile, ""});
    t.backend.holdHttp = true;
    Ask("WEBSITE", "dflt-web");
    // The Ref turns false once the component is destroyed. The raw host pointer dangles from then
    // on, so nothing further down may use it.
    platform::Ref<platform::Component> hostRef(host);
    t.engine->Destroy(&host->gameObject());
    t.Frames(1);
    ASSERT_FALSE(hostRef) << "the host must be gone while the file is on its way";
    EXPECT_FALSE(ConfigLoader::hasLoaded);
    t.backend.ReleaseHttp();
    ASSERT_TRUE(WaitForLoad());
    t.Frames(1);
    EXPECT_EQ(answers->byKey["WEBSITE"], std::vector<std::string>{"https://tallowbrook.example/"});
}

// A question asked from an answer's callback is answered too (at once), not left waiting on
// an event that has already been raised.
TEST_F(ConfigLoaderTest, QuestionFromAnAnswerIsAnswered) {
    Serve({200, kGoodFile, ""});
    auto inner = std::make_shared<std::vector<std::string>>();
    // Calls the loader directly instead of through Ask, because this callback has to ask a second
    // question itself.
    ConfigLoader::GetValueForKeyAsync(
        "WEBSITE", "dflt",
        [inner, this](const std::string&) {
            ConfigLoader::GetValueForKeyAsync("FEEDBACK_EMAIL", "dflt", [inner](const std::string& v) { inner->push_back(v); }, host);
        },
        host);
    ASSERT_TRUE(WaitForLoad());
    t.Frames(2);
    // Exactly one entry: the inner question must be neither lost nor answered twice.
    EXPECT_EQ(*inner, std::vector<std::string>{"help@tallowbrook.example"});
}

TEST_F(ConfigLoaderTest, LoadWithoutAHostDownloadsNothing) {
    Serve({200, kGoodFile, ""});
    ConfigLoader::Load(nullptr);
    EXPECT_FALSE(ConfigLoader::isLoading);
    EXPECT_EQ(ErrorsWith("no component to run the download on"), 1);
    // These frames give a download started by mistake time to reach the backend before the fetches
    // are counted.
    t.Frames(5);
    EXPECT_EQ(Fetches(), 0u);
}

}  // namespace
}  // namespace pairs::test
