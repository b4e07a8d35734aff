#pragma once
// Every value that belongs to the publisher, in one place: a release for another store
// account or another game changes this file only.
#include <string_view>

namespace pairs::publisher {

inline constexpr std::string_view PUBLISHER_NAME = "Tallowbrook";

// The application identifier in the stores; it also names the remote configuration file.
inline constexpr std::string_view PACKAGE_ID = "com.tallowbrook.castlepairs";

inline constexpr std::string_view SUPPORT_EMAIL = "support@tallowbrook.com";
inline constexpr std::string_view WEBSITE = "https://www.tallowbrook.com/";
inline constexpr std::string_view PRIVACY_POLICY = "https://www.tallowbrook.com/privacy-policy/";

// Store pages. The Android listing is built from the package id; the game has no iOS or
// macOS release yet, so those pages are empty.
inline constexpr std::string_view ANDROID_LISTING_PREFIX = "market://details?id=";
inline constexpr std::string_view ANDROID_DEVELOPER_PAGE = "https://play.google.com/store/apps/dev?id=7310042905518663214";
inline constexpr std::string_view IOS_LISTING = "";
inline constexpr std::string_view IOS_DEVELOPER_PAGE = "";
inline constexpr std::string_view MAC_DEVELOPER_PAGE = "";
// The Apple stores' address prefix, and the same with the Russian storefront.
inline constexpr std::string_view APP_STORE_PREFIX = "https://apps.apple.com/app/";
inline constexpr std::string_view APP_STORE_PREFIX_RU = "https://apps.apple.com/ru/app/";

// Base address of the remote configuration files; the file is PACKAGE_ID + ".txt".
inline constexpr std::string_view CONFIG_WEBSITE = "https://www.tallowbrook.com/apps/";

// Ad placements: account number / unit number at the ad network.
inline constexpr std::string_view BANNER_AD_UNIT_ID = "pub-4173059266120847/6619023817";
inline constexpr std::string_view INTERSTITIAL_AD_UNIT_ID = "pub-4173059266120847/8094471352";

}  // namespace pairs::publisher
