#pragma once
// Every address that leads out of the game: the store page for rating, the feedback mail,
// the publisher's other games and the privacy policy. The addresses are built here and
// handed to the parental gate with a short explanation; only the gate opens them.
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace platform {
class Component;
}

namespace pairs {

class WebLinks {
public:
    static const std::string ANDROID_LISTING;  // "market://details?id=" + package id
    static const std::string IOS_LISTING;
    static const std::string PRIVACY_POLICY;
    // The Apple stores' address prefix; Russian pages insert "ru/" before "app/".
    static const std::string APP_STORE_PREFIX;
    static const std::string APP_STORE_PREFIX_RU;

    // Replaced by RefreshLinkSettings with the values of the remote configuration.
    static std::string FEEDBACK_EMAIL;
    static std::string WEBSITE;
    static std::string ANDROID_MORE_GAMES;
    static std::string IOS_MORE_GAMES;
    static std::string MAC_MORE_GAMES;

    // The four links; each asks the parental gate to open its address.
    static void RateGame();
    static void SendFeedback();
    static void OpenMoreGames();
    static void GetPrivacyPolicy();

    // What the four links hand to the gate on the platform the game runs on.
    struct Link {
        std::string url;
        std::string explanation;
    };
    static Link RateGameLink();
    static Link SendFeedbackLink();
    static Link MoreGamesLink();
    static Link PrivacyPolicyLink();

    // For use inside a "mailto:" address: UTF-8 bytes, unreserved ones kept, spaces as %20.
    static std::string EscapeURLForMobile(const std::string& url);
    // True for an address the game may hand to the operating system: only the schemes its own
    // links use (https, http, mailto, market), in any case. Anything else ("file:",
    // "javascript:", "smb:", no scheme at all) is refused.
    static bool IsAllowedAddress(std::string_view url);
    // "mailto:" + address + "?subject=" + the game's title + "&body=" + the mail's opening.
    static std::string FeedbackMailAddress();
    static std::string GetLocalizedAndroidListing(const std::string& googlePlayURL);
    static std::string GetLocalizedIOSListing(const std::string& appStoreURL);
    static std::string GetLocalizedMacListing(const std::string& appStoreURL);

    // During a GUI pass: the more-games button at the bottom right.
    static void DrawMoreGamesButton();
    // The same in a rectangle of the screen's choosing.
    static void DrawMoreGamesButton(const platform::Rect& button);
    static platform::Rect MoreGamesButtonRect();

    // Asks the remote configuration for the five changeable settings; each is replaced when
    // its answer arrives. component hosts the download's timed sequence.
    static void RefreshLinkSettings(platform::Component* component);
};

}  // namespace pairs
