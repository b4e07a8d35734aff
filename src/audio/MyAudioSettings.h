#pragma once
// The player's music and sound switches, persisted in the preferences.

namespace pairs {

// The player's two switches, read lazily from the preferences and written back at once.
// Setting a switch starts or stops nothing: the caller does that.
class MyAudioSettings {
public:
    static bool IsMusicOn();
    static void SetMusicOn(bool on);
    static bool IsSoundOn();
    static void SetSoundOn(bool on);
    static void Load();

private:
    static bool areSettingsLoaded;
    static bool isMusicOn;
    static bool isSoundOn;
};

}  // namespace pairs
