#include "audio/MyAudioSettings.h"

#include "platform/Engine.h"
#include "platform/Prefs.h"

namespace pairs {

bool MyAudioSettings::areSettingsLoaded = false;
bool MyAudioSettings::isMusicOn = false;
bool MyAudioSettings::isSoundOn = false;

namespace {
const platform::Engine* gLoadedFor = nullptr;  // settings belong to one engine's store
}

void MyAudioSettings::Load() {
    if (areSettingsLoaded && gLoadedFor == platform::Engine::Current()) return;
    auto& prefs = platform::engine().prefs();
    isMusicOn = prefs.GetInt("music", 1) != 0;
    isSoundOn = prefs.GetInt("sound", 1) != 0;
    areSettingsLoaded = true;
    gLoadedFor = platform::Engine::Current();
}

void MyAudioSettings::ResetForNewRun() {
    areSettingsLoaded = false;
    gLoadedFor = nullptr;
}

bool MyAudioSettings::IsMusicOn() {
    Load();
    return isMusicOn;
}

bool MyAudioSettings::IsSoundOn() {
    Load();
    return isSoundOn;
}

void MyAudioSettings::SetMusicOn(bool on) {
    isMusicOn = on;
    platform::engine().prefs().SetInt("music", on ? 1 : 0);
}

void MyAudioSettings::SetSoundOn(bool on) {
    isSoundOn = on;
    platform::engine().prefs().SetInt("sound", on ? 1 : 0);
}

}  // namespace pairs
