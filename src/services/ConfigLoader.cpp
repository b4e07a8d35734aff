// The publisher's remote configuration, fetched once per run.
#include "services/ConfigLoader.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PerRun.h"
#include "services/PublisherSettings.h"

namespace pairs {

using platform::Log;

const std::string ConfigLoader::CONFIG_WEBSITE{publisher::CONFIG_WEBSITE};
bool ConfigLoader::isLoading = false;
bool ConfigLoader::hasLoaded = false;
Callbacks<> ConfigLoader::OnConfigLoadedEvent;
Callbacks<> ConfigLoader::OnConfigLoadFailedEvent;
std::string ConfigLoader::configText;

namespace {
struct Source {
    std::string baseAddress{publisher::CONFIG_WEBSITE};
    platform::WebFetchOptions options;
};
Source gSource;
}  // namespace

// The state lives for one run of the engine (one process in the game; one test each in the
// tests). A new run starts from nothing, so no callback of an old run is ever called.
PLATFORM_PER_RUN_RESET([] {
    ConfigLoader::isLoading = false;
    ConfigLoader::hasLoaded = false;
    ConfigLoader::configText.clear();
    ConfigLoader::OnConfigLoadedEvent = Callbacks<>{};
    ConfigLoader::OnConfigLoadFailedEvent = Callbacks<>{};
    gSource = Source{};
});

void ConfigLoader::UseSource(std::string baseAddress, platform::WebFetchOptions options) {
    gSource.baseAddress = std::move(baseAddress);
    gSource.options = options;
}

std::string ConfigLoader::ConfigUrl() {
    return gSource.baseAddress + std::string(publisher::PACKAGE_ID) + ".txt?attredirects=0&d=1";
}

void ConfigLoader::GetValueForKeyAsync(const std::string& key, const std::string& defaultValue, ValueCallback callbackOnDone,
                                       platform::Component* component) {
    if (hasLoaded) {
        callbackOnDone(ParseValueOfKey(key, defaultValue));
        return;
    }
    OnConfigLoadedEvent.AddForGood([key, defaultValue, callbackOnDone] { callbackOnDone(ParseValueOfKey(key, defaultValue)); });
    OnConfigLoadFailedEvent.AddForGood([defaultValue, callbackOnDone] { callbackOnDone(defaultValue); });
    if (!isLoading) Load(component);
}

// Load starts the download on the component it is given: without that, questions asked
// before a download would wait for ever.
void ConfigLoader::Load(platform::Component* component) {
    if (hasLoaded || isLoading) return;
    if (!component) {
        Log::Error("ConfigLoader: no component to run the download on");
        return;
    }
    isLoading = true;
    component->StartSequence(LoadAsync());
}

platform::Sequence ConfigLoader::LoadAsync() {
    std::string url = ConfigUrl();
    Log::Info("Loading config from " + url);
    // The result is taken in on the main thread as soon as it arrives, even if the
    // component running this sequence has gone meanwhile: a destroyed screen must not
    // leave every later question waiting. An answer never reaches a later run: it comes
    // through this engine's main-thread queue, which closes with the engine.
    platform::WebFetch::GetAsync(url, gSource.options, [](const platform::WebFetchResult& r) {
        if (!hasLoaded) FinishLoading(r);
    });
    co_await platform::Until([] { return hasLoaded; });
}

void ConfigLoader::FinishLoading(const platform::WebFetchResult& r) {
    // hasLoaded is set before the events are raised, so that a question asked from one of
    // their callbacks is answered at once instead of waiting on an event already raised.
    if (r.ok) {
        configText = r.body;
        Log::Info("Config file contents:\n==>\n" + configText + "\n<==\n");
        hasLoaded = true;
        if (!OnConfigLoadedEvent.empty()) OnConfigLoadedEvent.Raise();
    } else {
        Log::Error("Error .. " + r.error);
        hasLoaded = true;
        if (!OnConfigLoadFailedEvent.empty()) OnConfigLoadFailedEvent.Raise();
    }
}

std::string ConfigLoader::ParseValueOfKey(const std::string& key, const std::string& defaultValue) {
    if (configText.empty()) {
        Log::Warning("Using default value for key '" + key + "': '" + defaultValue +
                     "' because config file is empty or failed to load");
        return defaultValue;
    }
    ParseResult r = TryParseValueOfKey(key);
    if (!r.ok) {
        Log::Error(r.error);
        return defaultValue;
    }
    return r.value;
}

// The first occurrence of the key, then the next quoted text after it.
ConfigLoader::ParseResult ConfigLoader::TryParseValueOfKey(const std::string& key) {
    ParseResult r;
    size_t at = configText.find(key);
    if (at == std::string::npos) {
        r.error = "Key " + key + " not found in config";
        return r;
    }
    size_t open = configText.find('"', at + key.size());
    if (open == std::string::npos) {
        r.error = "Value is missing for key " + key + " in config";
        return r;
    }
    size_t close = configText.find('"', open + 1);
    if (close == std::string::npos) {
        r.error = "Value is corrupt for key " + key + " in config";
        return r;
    }
    if (close == open + 1) {
        r.error = "Value is empty for key " + key + " in config";
        return r;
    }
    r.ok = true;
    r.value = configText.substr(open + 1, close - open - 1);
    Log::Info("Key \"" + key + "\", Value \"" + r.value + "\"");
    return r;
}

}  // namespace pairs
