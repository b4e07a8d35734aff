// Every address that leads out of the game.
#include "services/WebLinks.h"

#include <cctype>

#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "localization/LanguageUtils.h"
#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PerRun.h"
#include "services/ConfigLoader.h"
#include "services/ParentalGate.h"
#include "services/PublisherSettings.h"

namespace pairs {

namespace {
// None covers each platform that CurrentStore does not name; the link builders answer it with the
// website.
enum class Store { Android, IOS, Mac, None };

Store CurrentStore() {
    switch (platform::engine().backend().Platform()) {
        case platform::RuntimePlatform::Android: return Store::Android;
        case platform::RuntimePlatform::IPhonePlayer: return Store::IOS;
        case platform::RuntimePlatform::OSXPlayer: return Store::Mac;
        default: return Store::None;
    }
}

bool IsRussian() { return platform::engine().localization().CurrentCode() == "RU"; }

// Swaps the prefix and keeps the rest of the address as it is. An address that does not begin with
// APP_STORE_PREFIX, an empty one included, comes back unchanged, and so does every address when
// the language is not Russian.
std::string ForRussianAppStore(const std::string& url) {
    if (!IsRussian() || !url.starts_with(WebLinks::APP_STORE_PREFIX)) return url;
    return WebLinks::APP_STORE_PREFIX_RU + url.substr(WebLinks::APP_STORE_PREFIX.size());
}
}  // namespace

const std::string WebLinks::ANDROID_LISTING =
    std::string(publisher::ANDROID_LISTING_PREFIX) + std::string(publisher::PACKAGE_ID);
const std::string WebLinks::IOS_LISTING{publisher::IOS_LISTING};
const std::string WebLinks::PRIVACY_POLICY{publisher::PRIVACY_POLICY};
const std::string WebLinks::APP_STORE_PREFIX{publisher::APP_STORE_PREFIX};
const std::string WebLinks::APP_STORE_PREFIX_RU{publisher::APP_STORE_PREFIX_RU};

// Built in; the downloaded configuration may replace them for the rest of the run.
std::string WebLinks::FEEDBACK_EMAIL = platform::PerRunStart(FEEDBACK_EMAIL, publisher::SUPPORT_EMAIL);
std::string WebLinks::WEBSITE = platform::PerRunStart(WEBSITE, publisher::WEBSITE);
std::string WebLinks::ANDROID_MORE_GAMES = platform::PerRunStart(ANDROID_MORE_GAMES, publisher::ANDROID_DEVELOPER_PAGE);
std::string WebLinks::IOS_MORE_GAMES = platform::PerRunStart(IOS_MORE_GAMES, publisher::IOS_DEVELOPER_PAGE);
std::string WebLinks::MAC_MORE_GAMES = platform::PerRunStart(MAC_MORE_GAMES, publisher::MAC_DEVELOPER_PAGE);

// Only Android and iOS lead to a store listing. The Mac takes the default branch as well, and
// there the explanation changes along with the address: the gate speaks of feedback, not of
// rating, because the website opens.
WebLinks::Link WebLinks::RateGameLink() {
    switch (CurrentStore()) {
        case Store::Android: return {GetLocalizedAndroidListing(ANDROID_LISTING), LanguageUtils::Get("STR_RATE_GAME")};
        case Store::IOS: return {GetLocalizedIOSListing(IOS_LISTING), LanguageUtils::Get("STR_RATE_GAME")};
        default: return {WEBSITE, LanguageUtils::Get("STR_SEND_FEEDBACK")};
    }
}

// The mail is composed for the two mobile platforms only; the Mac and the rest get the website
// under the same explanation.
WebLinks::Link WebLinks::SendFeedbackLink() {
    switch (CurrentStore()) {
        case Store::Android:
        case Store::IOS: return {FeedbackMailAddress(), LanguageUtils::Get("STR_SEND_FEEDBACK")};
        default: return {WEBSITE, LanguageUtils::Get("STR_SEND_FEEDBACK")};
    }
}

// The one link with a case of its own for the Mac. The explanation is the same in each branch, so
// it is fetched once before the switch.
WebLinks::Link WebLinks::MoreGamesLink() {
    std::string explanation = LanguageUtils::Get("STR_MORE_GAMES");
    switch (CurrentStore()) {
        case Store::Android: return {GetLocalizedAndroidListing(ANDROID_MORE_GAMES), explanation};
        case Store::IOS: return {GetLocalizedIOSListing(IOS_MORE_GAMES), explanation};
        case Store::Mac: return {GetLocalizedMacListing(MAC_MORE_GAMES), explanation};
        default: return {WEBSITE, explanation};
    }
}

WebLinks::Link WebLinks::PrivacyPolicyLink() { return {PRIVACY_POLICY, "Open Privacy Policy"}; }

namespace {
// The four public actions all pass through here, so none of them opens an address directly. Each
// builds its link at the moment of the call and so picks up the current language and whatever
// RefreshLinkSettings has stored by then.
void OpenThroughGate(const WebLinks::Link& link) { ParentalGate::OpenURLWithExplanation(link.url, link.explanation); }
}  // namespace

void WebLinks::RateGame() { OpenThroughGate(RateGameLink()); }
void WebLinks::SendFeedback() { OpenThroughGate(SendFeedbackLink()); }
void WebLinks::OpenMoreGames() { OpenThroughGate(MoreGamesLink()); }
void WebLinks::GetPrivacyPolicy() { OpenThroughGate(PrivacyPolicyLink()); }

// The three parts are escaped one by one, never the finished address: "?subject=" and "&body="
// must stay literal to separate the parts. An "&" inside the title becomes "%26" and so cannot end
// the subject early.
std::string WebLinks::FeedbackMailAddress() {
    return "mailto:" + EscapeURLForMobile(FEEDBACK_EMAIL) + "?subject=" + EscapeURLForMobile(LanguageUtils::Get("STR_GAME_TITLE")) +
           "&body=" + EscapeURLForMobile(LanguageUtils::Get("STR_FEEDBACK_EMAIL_STUB"));
}

// Call it once per piece of text. The percent sign is itself escaped, so a second pass would turn
// "%20" into "%2520".
std::string WebLinks::EscapeURLForMobile(const std::string& url) {
    static const char* kHex = "0123456789abcdef";
    // Names the bytes to escape: control characters, everything above "~" and the ASCII
    // punctuation in the listed ranges. Letters, digits and ( ) * - . _ ~ pass through. The space
    // is not listed because the loop handles it first.
    auto escaped = [](unsigned char b) {
        return b < 0x20 || b > 0x7E || (b >= 0x21 && b <= 0x27) || b == 0x2B || b == 0x2C || b == 0x2F ||
               (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x5E) || b == 0x60 || (b >= 0x7B && b <= 0x7D);
    };
    std::string out;
    // A byte grows to three characters at most, so the string needs no second allocation.
    out.reserve(url.size() * 3);
    for (char ch : url) {  // the text is already UTF-8
        // Plain char may be signed; without the cast a UTF-8 byte above 0x7F could be negative and
        // index kHex out of range.
        auto b = static_cast<unsigned char>(ch);
        if (b == 0x20) {
            out += "%20";  // written as "+" first, which then becomes "%20"
        } else if (escaped(b)) {
            out += '%';
            // High four bits first, then the low four: 0x26 gives "2" and "6". A two-byte
            // character yields two groups, so C3 A9 becomes "%c3%a9".
            out += kHex[b >> 4];
            out += kHex[b & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}

bool WebLinks::IsAllowedAddress(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    // Lower case lets "HTTPS:" match below. The cast is needed because tolower is undefined for
    // negative values other than EOF.
    for (char c : url.substr(0, colon)) scheme += char(std::tolower(static_cast<unsigned char>(c)));
    // Nothing before the scheme either: a space or control character would let an opener
    // read the address differently.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    // The whole text before the first colon must match, so "httpsx:" is refused, as is an address
    // that starts with the colon.
    return scheme == "https" || scheme == "http" || scheme == "mailto" || scheme == "market";
}

// The language is added with "&", so the address passed in must already have a query, as the
// built-in ones do with "?id=".
std::string WebLinks::GetLocalizedAndroidListing(const std::string& googlePlayURL) {
    return IsRussian() ? googlePlayURL + "&hl=ru" : googlePlayURL;
}

std::string WebLinks::GetLocalizedIOSListing(const std::string& appStoreURL) { return ForRussianAppStore(appStoreURL); }
std::string WebLinks::GetLocalizedMacListing(const std::string& appStoreURL) { return ForRussianAppStore(appStoreURL); }

void WebLinks::DrawMoreGamesButton() { DrawMoreGamesButton(MoreGamesButtonRect()); }

// The negative positions count from the right and bottom edges. The button ends 4 units short of
// both: -128 + 124 and -52 + 48 are each -4.
platform::Rect WebLinks::MoreGamesButtonRect() { return GUIUtils::MakeRect(-128, -52, 124, 48); }

// The button is drawn without text and the caption afterwards, so that the caption lies on top and
// can have its own narrower rectangle.
void WebLinks::DrawMoreGamesButton(const platform::Rect& r) {
    if (GUIUtils::DrawButton(r, nullptr, CustomStyle::BTN_4_1)) OpenMoreGames();
    // The caption keeps 8 units clear of the button's rounded ends.
    const float inset = 8 * GUIScale::Scale();
    GUIUtils::DrawLabelCenteredOnOneLine({r.x + inset, r.y, r.width - 2 * inset, r.height}, LanguageUtils::Get("STR_MORE_GAMES"));
}

void WebLinks::RefreshLinkSettings(platform::Component* component) {
    struct Setting {
        const char* key;
        std::string* field;
    };
    // The fields are static members, so these pointers stay valid for callbacks that run after
    // this method has returned.
    const Setting settings[] = {{"FEEDBACK_EMAIL", &FEEDBACK_EMAIL},
                                {"WEBSITE", &WEBSITE},
                                {"ANDROID_MORE_GAMES", &ANDROID_MORE_GAMES},
                                {"IOS_MORE_GAMES", &IOS_MORE_GAMES},
                                {"MAC_MORE_GAMES", &MAC_MORE_GAMES}};
    for (const auto& s : settings) {
        std::string* field = s.field;
        // The mail address becomes a "mailto:" link of its own; the others must be links already.
        bool isLink = field != &FEEDBACK_EMAIL;
        std::string key = s.key;
        // Each key is asked for on its own, so one refused value does not hold back the others.
        // The callback captures everything by value, since the loop's variables may be gone when
        // it runs. builtIn is the field's value at the time of the request: a second refresh in
        // the same run compares with what the first one stored.
        ConfigLoader::GetValueForKeyAsync(
            s.key, *field,
            [field, isLink, key, builtIn = *field](const std::string& value) {
                // Without the file the built-in value comes back (empty for a store we are not
                // in): that is no remote value to complain of.
                if (value == builtIn) return;
                // FEEDBACK_EMAIL skips the check because a bare mail address has no colon and
                // would be refused.
                if (isLink && !IsAllowedAddress(value)) {
                    platform::Log::Error("WebLinks: the remote value of " + key + " is not an https, http, mailto or market link; "
                                         "the built-in one stays");
                    return;
                }
                *field = value;
            },
            component);
    }
}

}  // namespace pairs
