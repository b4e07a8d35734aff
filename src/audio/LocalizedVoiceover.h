#pragma once
// Phrases recorded once per language, and the switch that lets the game speak at all.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Array.h"
#include "platform/Audio.h"
#include "platform/GameObject.h"

namespace pairs {

// A phrase recorded once per language; Say speaks the current language's recording. Only an
// exact language code picks a recording: a regional variant does not fall back to its parent.
class LocalizedVoiceover : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "LocalizedVoiceover";
    static void Describe(platform::TypeBuilder<LocalizedVoiceover>& t);
    using Clip = std::shared_ptr<platform::AudioClip>;

    // The switch for every voiceover; while it is off nothing is said.
    static bool IS_ENABLED;

    // The languages that have a recording place, in field order: the first 36, then the display
    // languages that came later (tools/voices/voicelib.py keeps the same list).
    static constexpr std::array<std::string_view, 45> kVoiceLanguages = {
        "EN", "RU", "DE", "FR", "ES", "PT", "ZH", "JA", "KO", "AR", "NL", "IT", "SV", "HI", "UK", "BE", "NO", "FI",
        "DA", "TR", "PL", "RO", "HU", "CS", "IN", "MS", "FA", "HE", "EL", "TH", "BG", "ET", "LA", "LT", "SH", "UR",
        "AF", "HR", "LV", "PT_BR", "SK", "SL", "SR", "VI", "ZH_TW"};
    // Whether the code has a recording place: callers ask before speaking in a language that
    // may have none, so that it is silence rather than an error line.
    static bool HasVoiceField(std::string_view code);
    static bool CurrentLanguageHasVoiceField();

    Clip EN, RU, DE, FR, ES, PT, ZH, JA, KO, AR, NL, IT, SV, HI, UK, BE, NO, FI, DA, TR, PL, RO, HU, CS, IN, MS, FA, HE,
        EL, TH, BG, ET, LA, LT, SH, UR, AF, HR, LV, PT_BR, SK, SL, SR, VI, ZH_TW;

    void Say(platform::AudioSource* audio);
    // The field named code, or null when there is none.
    Clip* FieldFor(std::string_view code);
};

// The same with several alternatives per language, one of them picked at random on each Say.
class LocalizedRandomVoiceover : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "LocalizedRandomVoiceover";
    static void Describe(platform::TypeBuilder<LocalizedRandomVoiceover>& t);
    using Clips = platform::Array<std::shared_ptr<platform::AudioClip>>;

    Clips EN, RU, DE, FR, ES, PT, ZH, JA, KO, AR, NL, IT, SV, HI, UK, BE, NO, FI, DA, TR, PL, RO, HU, CS, IN, MS, FA,
        HE, EL, TH, BG, ET, LA, LT, SH, UR, AF, HR, LV, PT_BR, SK, SL, SR, VI, ZH_TW;

    // An empty list says nothing.
    void Say(platform::AudioSource* audio);
    Clips* FieldFor(std::string_view code);
};

}  // namespace pairs
