#include "audio/MyAudioSettings.h"

#include "platform/Engine.h"
#include "platform/Prefs.h"

namespace pairs {

bool MyAudioSettings::areSettingsLoaded = false;
bool MyAudioSettings::isMusicOn = false;
bool MyAudioSettings::isSoundOn = false;

namespace {
uint64_t gLoadedFor = 0;  // settings belong to one engine's store (its run id)
}

void MyAudioSettings::Load() {
    if (areSettingsLoaded && gLoadedFor == platform::engine().runId()) return;
    auto& prefs = platform::engine().prefs();
    isMusicOn = prefs.GetInt("music", 1) != 0;
    isSoundOn = prefs.GetInt("sound", 1) != 0;
    areSettingsLoaded = true;
    gLoadedFor = platform::engine().runId();
}

void MyAudioSettings::ResetForNewRun() {
    areSettingsLoaded = false;
    gLoadedFor = 0;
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
