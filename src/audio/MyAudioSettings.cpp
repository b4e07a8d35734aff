// The music and sound switches, kept in the preferences as "music" and "sound".
#include "audio/MyAudioSettings.h"

#include "platform/Engine.h"
#include "platform/PerRun.h"
#include "platform/Prefs.h"

namespace pairs {

// Settings belong to one engine's store: a new engine (a test's restart) reads it again.
bool MyAudioSettings::areSettingsLoaded = platform::PerRunStart(areSettingsLoaded, false);
bool MyAudioSettings::isMusicOn = platform::PerRunStart(isMusicOn, false);
bool MyAudioSettings::isSoundOn = platform::PerRunStart(isSoundOn, false);

void MyAudioSettings::Load() {
    if (areSettingsLoaded) return;
    auto& prefs = platform::engine().prefs();
    // A switch never saved counts as on, and so does a saved value other than 0.
    isMusicOn = prefs.GetInt("music", 1) != 0;
    isSoundOn = prefs.GetInt("sound", 1) != 0;
    areSettingsLoaded = true;
}


bool MyAudioSettings::IsMusicOn() {
    Load();
    return isMusicOn;
}

bool MyAudioSettings::IsSoundOn() {
    Load();
    return isSoundOn;
}

// Needs no Load first: the value is also stored, so a later first Load reads the same one back.
void MyAudioSettings::SetMusicOn(bool on) {
    isMusicOn = on;
    platform::engine().prefs().SetInt("music", on ? 1 : 0);
}

void MyAudioSettings::SetSoundOn(bool on) {
    isSoundOn = on;
    platform::engine().prefs().SetInt("sound", on ? 1 : 0);
}

}  // namespace pairs
