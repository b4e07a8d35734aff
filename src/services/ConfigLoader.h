#pragma once
// The publisher's small configuration file for this game, fetched once per run. Questions
// for a key are answered through callbacks, because the file may still be on its way; any
// failure answers with the caller's default (and one log line).
#include <functional>
#include <string>

#include "utils/Callbacks.h"
#include "platform/Sequence.h"
#include "platform/WebFetch.h"

namespace platform {
class Component;
}

namespace pairs {

class ConfigLoader {
public:
    // Base address of the configuration files (ends in "/apps/").
    static const std::string CONFIG_WEBSITE;

    static bool isLoading;  // loading was asked for; never cleared
    static bool hasLoaded;  // the download has finished, successfully or not
    static Callbacks<> OnConfigLoadedEvent;      // raised once, after a successful download
    static Callbacks<> OnConfigLoadFailedEvent;  // raised once, after a failed download
    static std::string configText;               // stays empty after a failure

    using ValueCallback = std::function<void(const std::string&)>;

    // Delivers the value for key (or defaultValue) to callbackOnDone on the main thread: at
    // once when the download has finished, otherwise when it does. The first question
    // starts the download as a timed sequence on component.
    static void GetValueForKeyAsync(const std::string& key, const std::string& defaultValue, ValueCallback callbackOnDone,
                                    platform::Component* component);
    // Starts the download on component, once.
    static void Load(platform::Component* component);
    // The download: begins it and waits, frame by frame, until it has finished.
    static platform::Sequence LoadAsync();

    static std::string ParseValueOfKey(const std::string& key, const std::string& defaultValue);
    struct ParseResult {
        bool ok = false;
        std::string value;
        std::string error;  // the failure's message when not ok
    };
    static ParseResult TryParseValueOfKey(const std::string& key);

    // CONFIG_WEBSITE (or the address given to UseSource) + package id + ".txt?attredirects=0&d=1".
    static std::string ConfigUrl();
    // Where the download goes for this run, and with what limits; by default the
    // publisher's address with the standard limits. Tests serve their own file.
    static void UseSource(std::string baseAddress, platform::WebFetchOptions options);

private:
    static void FinishLoading(const platform::WebFetchResult& result);
};

}  // namespace pairs
