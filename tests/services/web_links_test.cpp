// Addresses that leave the game, per platform and language, and their way through the gate.
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "gui/GUIScale.h"
#include "gui/GuiTestSupport.h"
#include "platform/Localization.h"
#include "services/ParentalGate.h"
#include "services/WebLinks.h"

namespace pairs::test {
namespace {

using platform::RuntimePlatform;

// Moves on by one character after a match, so overlapping matches count as well: "aa" is found
// twice in "aaa". A search starting past the end gives npos, which ends the loop.
size_t Count(const std::string& s, const std::string& part) {
    size_t n = 0;
    for (size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
    return n;
}

// The addresses in WebLinks are static, so a value assigned in a test belongs to the whole program
// and not to the engine t. SetUp therefore puts the ones it relies on in place before each test.
class WebLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the two assignments, so that nothing the restart does to these statics can
        // undo them.
        RestartWithServicesData(t);
        // The shipped iOS and macOS pages are empty; store-like ones show the Russian form.
        WebLinks::IOS_MORE_GAMES = "https://apps.apple.com/app/id7";
        WebLinks::MAC_MORE_GAMES = "https://apps.apple.com/app/id8";
    }
    TestEngine t;
};

TEST(WebLinksEscape, MailtoEscaping) {
    struct Case {
        std::string in, out;
    };
    // Escaping goes byte by byte over the UTF-8 text, with lower-case hex digits: é is the two
    // bytes c3 a9 and becomes %c3%a9. Letters, digits and the signs - . _ ~ ( ) * pass unchanged.
    // A space becomes %20 and not a plus sign, and a real plus becomes %2b, so the two cannot be
    // confused.
    const Case cases[] = {
        {"support@tallowbrook.com", "support%40tallowbrook.com"},
        {"Castle Pairs", "Castle%20Pairs"},
        {"1+1", "1%2b1"},
        {"Why? Tom & Jerry", "Why%3f%20Tom%20%26%20Jerry"},
        {"caf\xc3\xa9", "caf%c3%a9"},
        {"Пары в замке", "%d0%9f%d0%b0%d1%80%d1%8b%20%d0%b2%20%d0%b7%d0%b0%d0%bc%d0%ba%d0%b5"},
        {"AZaz09-._~()*", "AZaz09-._~()*"},
        {"!\"#$%&'+,/:;<=>?@[\\]^`{|}", "%21%22%23%24%25%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d"},
        {"a\nb\tc\x7f", "a%0ab%09c%7f"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(WebLinks::EscapeURLForMobile(c.in), c.out) << c.in;
}

TEST_F(WebLinksTest, FeedbackMailKeepsOneSubjectAndOneBody) {
    // The language is chosen first because the mail's body is put together from the current
    // language's texts.
    ASSERT_TRUE(t.engine->localization().SetLanguage("EN"));
    EXPECT_EQ(WebLinks::FeedbackMailAddress(),
              "mailto:support%40tallowbrook.com?subject=Castle%20Pairs"
              "&body=Hello%21%20Here%20is%20what%20I%20think%20about%20Castle%20Pairs%3a");

    // A body holding a question mark, an ampersand and a plus sign (test language QQ).
    ASSERT_TRUE(t.engine->localization().SetLanguage("QQ"));
    WebLinks::FEEDBACK_EMAIL = "help+games@tallowbrook.com";
    std::string mail = WebLinks::FeedbackMailAddress();
    EXPECT_EQ(mail, "mailto:help%2bgames%40tallowbrook.com?subject=Castle%20Pairs&body=Why%3f%20Cats%20%26%20dogs%2c%201%2b1");
    // The one question mark and the one ampersand left are the address's own separators. Those in
    // the body were turned into %3f and %26; left raw, the ampersand would end the body and begin
    // another field.
    EXPECT_EQ(Count(mail, "?"), 1u);
    EXPECT_EQ(Count(mail, "&"), 1u);
    // The plus in the recipient and the one in the body both have to be escaped, not just the
    // body's.
    EXPECT_EQ(Count(mail, "+"), 0u);
}

TEST_F(WebLinksTest, AddressesPerPlatformAndLanguage) {
    // Copies of the configured addresses, from which the expected values of the rows are put
    // together.
    const std::string website = WebLinks::WEBSITE, dev = WebLinks::ANDROID_MORE_GAMES;
    const std::string listing = "market://details?id=com.tallowbrook.castlepairs";
    struct Case {
        RuntimePlatform platform;
        const char* language;
        std::string rateUrl, rateExplanation, moreUrl, moreExplanation, feedbackStart, feedbackExplanation;
    };
    // On Android, Russian adds "&hl=ru" to the address; on the Apple pages it puts "/ru" right
    // after the host. Rating on a desktop leads to the website and is explained as feedback. The
    // iPhone rows expect an empty rating address, though the explanation is still the rating one.
    const Case cases[] = {
        {RuntimePlatform::Android, "EN", listing, "Rate the game", dev, "More games", "mailto:", "Send feedback"},
        {RuntimePlatform::Android, "RU", listing + "&hl=ru", "Оценить игру", dev + "&hl=ru", "Другие игры", "mailto:", "Написать отзыв"},
        {RuntimePlatform::IPhonePlayer, "EN", "", "Rate the game", "https://apps.apple.com/app/id7", "More games", "mailto:", "Send feedback"},
        {RuntimePlatform::IPhonePlayer, "RU", "", "Оценить игру", "https://apps.apple.com/ru/app/id7", "Другие игры", "mailto:",
         "Написать отзыв"},
        {RuntimePlatform::OSXPlayer, "EN", website, "Send feedback", "https://apps.apple.com/app/id8", "More games", website, "Send feedback"},
        {RuntimePlatform::OSXPlayer, "RU", website, "Написать отзыв", "https://apps.apple.com/ru/app/id8", "Другие игры", website,
         "Написать отзыв"},
        {RuntimePlatform::LinuxPlayer, "EN", website, "Send feedback", website, "More games", website, "Send feedback"},
        {RuntimePlatform::LinuxPlayer, "RU", website, "Написать отзыв", website, "Другие игры", website, "Написать отзыв"},
        {RuntimePlatform::WindowsPlayer, "EN", website, "Send feedback", website, "More games", website, "Send feedback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " on platform " + std::to_string(int(c.platform)));
        // Platform and language change while the engine keeps running, so the links have to be
        // worked out at each call. A link remembered from an earlier row would fail here.
        t.backend.platform = c.platform;
        ASSERT_TRUE(t.engine->localization().SetLanguage(c.language));
        auto rate = WebLinks::RateGameLink();
        EXPECT_EQ(rate.url, c.rateUrl);
        EXPECT_EQ(rate.explanation, c.rateExplanation);
        auto more = WebLinks::MoreGamesLink();
        EXPECT_EQ(more.url, c.moreUrl);
        EXPECT_EQ(more.explanation, c.moreExplanation);
        auto feedback = WebLinks::SendFeedbackLink();
        // Only the start is compared, since the full mail address depends on the language and has
        // a test of its own.
        EXPECT_TRUE(feedback.url.starts_with(c.feedbackStart)) << feedback.url;
        EXPECT_EQ(feedback.explanation, c.feedbackExplanation);
        auto privacy = WebLinks::PrivacyPolicyLink();
        // The privacy page and its explanation are the same in all rows, the Russian ones
        // included.
        EXPECT_EQ(privacy.url, "https://www.tallowbrook.com/privacy-policy/");
        EXPECT_EQ(privacy.explanation, "Open Privacy Policy");
    }
}

TEST_F(WebLinksTest, RussianStorePagesOnlyForRussian) {
    struct Case {
        const char* language;
        std::string android, apple;
    };
    // UK is there to show that the choice depends on RU alone: another language that is not
    // English gets the plain pages too.
    const Case cases[] = {
        {"RU", "https://play.example/x?id=1&hl=ru", "https://apps.apple.com/ru/app/castle/id5"},
        {"EN", "https://play.example/x?id=1", "https://apps.apple.com/app/castle/id5"},
        {"UK", "https://play.example/x?id=1", "https://apps.apple.com/app/castle/id5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(t.engine->localization().SetLanguage(c.language));
        // The address already has a query, so the language is joined on with an ampersand: "?id=1"
        // becomes "?id=1&hl=ru".
        EXPECT_EQ(WebLinks::GetLocalizedAndroidListing("https://play.example/x?id=1"), c.android);
        EXPECT_EQ(WebLinks::GetLocalizedIOSListing("https://apps.apple.com/app/castle/id5"), c.apple);
        EXPECT_EQ(WebLinks::GetLocalizedMacListing("https://apps.apple.com/app/castle/id5"), c.apple);
        // Checked in every language, since for Russian there is no host here after which "/ru"
        // could be put.
        EXPECT_EQ(WebLinks::GetLocalizedIOSListing(""), "") << "an empty page stays empty";
    }
}

TEST_F(WebLinksTest, LinksOpenOnlyThroughTheGate) {
    ASSERT_TRUE(t.engine->localization().SetLanguage("EN"));
    struct Case {
        // Plain function pointers suffice, because the four openers are static and take no
        // arguments.
        void (*open)();
        std::string url, explanation;
    };
    // The platform is left as the test backend has it, and there rating expects the website and
    // the feedback text, as in the desktop rows above.
    const Case cases[] = {
        {WebLinks::RateGame, WebLinks::WEBSITE, "Send feedback"},
        {WebLinks::SendFeedback, WebLinks::WEBSITE, "Send feedback"},
        {WebLinks::OpenMoreGames, WebLinks::WEBSITE, "More games"},
        {WebLinks::GetPrivacyPolicy, WebLinks::PRIVACY_POLICY, "Open Privacy Policy"},
    };
    // The gate is not closed between rounds, so a later call must also replace the address and
    // explanation that the former one left on it.
    for (const auto& c : cases) {
        c.open();
        ASSERT_TRUE(ParentalGate::IsShown());
        EXPECT_EQ(ParentalGate::Instance()->Url(), c.url);
        EXPECT_EQ(ParentalGate::Instance()->Explanation(), c.explanation);
    }
    // Lets a frame pass with the gate unanswered, in case an address were opened with a delay and
    // not within the call.
    t.Frames(1);
    EXPECT_TRUE(t.backend.openedUrls().empty());
}

TEST_F(WebLinksTest, MoreGamesButtonAtTheBottomRight) {
    ASSERT_TRUE(t.engine->localization().SetLanguage("EN"));
    // The button is drawn by a probe that calls it during the GUI pass, so no real screen is
    // needed around it.
    AddGuiProbe(t, [] { WebLinks::DrawMoreGamesButton(); });
    t.Frames(1);
    const float s = GUIScale::Scale();
    const auto screen = t.backend.ScreenSize();
    const platform::DrawCommand* label = nullptr;
    // The label is found by its text, which is why the language was fixed to EN above.
    for (auto* c : Texts(t.backend.lastFrame()))
        if (c->text == "More games") label = c;
    ASSERT_NE(label, nullptr);
    // In unscaled units the label is 108 x 48 and starts 120 from the right and 52 from the
    // bottom, which leaves margins of 12 and 4 at the screen's corner.
    EXPECT_TRUE(RectNear(label->rect, {screen.x - 120 * s, screen.y - 52 * s, 108 * s, 48 * s}));

    // A press just inside the button's left edge, outside the label, opens the gate.
    platform::Vector2 p{screen.x - 126 * s, screen.y - 28 * s};
    // The point lies 126 from the right edge, 6 to the left of the label, and 28 from the bottom,
    // level with the label's middle (52 - 24). It shows that the area taking the press is wider
    // than the label.
    t.backend.Tap(p);
    t.Frames(2);  // down in one frame, up in the next
    ASSERT_TRUE(ParentalGate::IsShown());
    EXPECT_EQ(ParentalGate::Instance()->Explanation(), "More games");
    EXPECT_TRUE(t.backend.sounds().empty()) << "the button plays no sound of its own";
}

}  // namespace
}  // namespace pairs::test
