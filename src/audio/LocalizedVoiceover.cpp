// Spoken phrases per language: the recording for the current language, found by its language field.
#include "audio/LocalizedVoiceover.h"

#include <algorithm>

#include "audio/AudioUtils.h"
#include "platform/Engine.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/PerRun.h"
#include "platform/TypeFields.h"

namespace pairs {

// Lets a component speak a phrase in the current language, from either one clip or a list of clips
// per language. Compile-time tables pair each language code with a member pointer, and the same
// tables drive both the registration in Describe and the lookup in FieldFor. Say takes the
// engine's current code through FieldFor and hands what it finds to AudioUtils. Both classes obey
// this one switch, which starts off.
bool LocalizedVoiceover::IS_ENABLED = platform::PerRunStart(IS_ENABLED, false);

namespace {

// The fields of both classes by code, in the one order.
template <class C, class V>
using FieldTable = std::array<std::pair<std::string_view, V C::*>, LocalizedVoiceover::kVoiceLanguages.size()>;

template <class C, class V>
constexpr FieldTable<C, V> MakeTable() {
    // The array's length comes from kVoiceLanguages: a surplus row does not compile, and a
    // forgotten one leaves an empty name at the end for SameOrder to catch.
    return {{{"EN", &C::EN}, {"RU", &C::RU}, {"DE", &C::DE}, {"FR", &C::FR}, {"ES", &C::ES}, {"PT", &C::PT},
             {"ZH", &C::ZH}, {"JA", &C::JA}, {"KO", &C::KO}, {"AR", &C::AR}, {"NL", &C::NL}, {"IT", &C::IT},
             {"SV", &C::SV}, {"HI", &C::HI}, {"UK", &C::UK}, {"BE", &C::BE}, {"NO", &C::NO}, {"FI", &C::FI},
             {"DA", &C::DA}, {"TR", &C::TR}, {"PL", &C::PL}, {"RO", &C::RO}, {"HU", &C::HU}, {"CS", &C::CS},
             {"IN", &C::IN}, {"MS", &C::MS}, {"FA", &C::FA}, {"HE", &C::HE}, {"EL", &C::EL}, {"TH", &C::TH},
             {"BG", &C::BG}, {"ET", &C::ET}, {"LA", &C::LA}, {"LT", &C::LT}, {"SH", &C::SH}, {"UR", &C::UR},
             {"AF", &C::AF}, {"HR", &C::HR}, {"LV", &C::LV}, {"PT_BR", &C::PT_BR}, {"SK", &C::SK}, {"SL", &C::SL},
             {"SR", &C::SR}, {"VI", &C::VI}, {"ZH_TW", &C::ZH_TW}}};
}

constexpr auto kSingle = MakeTable<LocalizedVoiceover, LocalizedVoiceover::Clip>();
constexpr auto kRandom = MakeTable<LocalizedRandomVoiceover, LocalizedRandomVoiceover::Clips>();

template <class Table>
constexpr bool SameOrder(const Table& table) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].first != LocalizedVoiceover::kVoiceLanguages[i]) return false;
    return true;
}
// HasVoiceField searches kVoiceLanguages while FieldFor searches these tables, so a mismatch stops
// the build before the two can disagree.
static_assert(SameOrder(kSingle) && SameOrder(kRandom));

// The match is exact, with no fallback: "PT_BR" finds its own row and not "PT", and "pt_br" finds
// none. An unknown code gives a null member pointer, to be tested before use.
template <class Table>
auto Find(const Table& table, std::string_view code) -> decltype(table[0].second) {
    for (auto& [name, member] : table)
        if (name == code) return member;
    return nullptr;
}

std::string CurrentCode() { return platform::engine().localization().CurrentCode(); }

void LogUnhandled(const std::string& code) {
    platform::Log::Error("Unhandled language code " + code + " in LocalizedVoiceover!");
}

}  // namespace

void LocalizedVoiceover::Describe(platform::TypeBuilder<LocalizedVoiceover>& t) {
    t.StaticField("IS_ENABLED", &LocalizedVoiceover::IS_ENABLED);
    for (auto& [name, member] : kSingle) t.Field(std::string(name), member, platform::CanBeNull);
}
PLATFORM_REGISTER_COMPONENT(LocalizedVoiceover);

void LocalizedRandomVoiceover::Describe(platform::TypeBuilder<LocalizedRandomVoiceover>& t) {
    for (auto& [name, member] : kRandom) t.Field(std::string(name), member, platform::CanBeNull | platform::CanBeEmpty);
}
PLATFORM_REGISTER_COMPONENT(LocalizedRandomVoiceover);

// True means only that the field exists; its clip may still be null.
bool LocalizedVoiceover::HasVoiceField(std::string_view code) {
    return std::find(kVoiceLanguages.begin(), kVoiceLanguages.end(), code) != kVoiceLanguages.end();
}

bool LocalizedVoiceover::CurrentLanguageHasVoiceField() { return HasVoiceField(CurrentCode()); }

// The result points into this component, so it must not outlive it. Null means an unknown code,
// unlike a pointer to a null clip.
LocalizedVoiceover::Clip* LocalizedVoiceover::FieldFor(std::string_view code) {
    auto member = Find(kSingle, code);
    return member ? &(this->*member) : nullptr;
}

LocalizedRandomVoiceover::Clips* LocalizedRandomVoiceover::FieldFor(std::string_view code) {
    auto member = Find(kRandom, code);
    return member ? &(this->*member) : nullptr;
}

void LocalizedVoiceover::Say(platform::AudioSource* audio) {
    if (!IS_ENABLED) return;
    std::string code = CurrentCode();
    Clip* clip = FieldFor(code);
    // A code without a field is logged as an error on every call, whereas a field without a
    // recording is passed over silently below.
    if (!clip) {
        LogUnhandled(code);
        return;
    }
    if (*clip) AudioUtils::PlaySound(audio, *clip);
}

void LocalizedRandomVoiceover::Say(platform::AudioSource* audio) {
    if (!LocalizedVoiceover::IS_ENABLED) return;
    std::string code = CurrentCode();
    Clips* clips = FieldFor(code);
    if (!clips) {
        LogUnhandled(code);
        return;
    }
    // A null entry in the list can still be drawn; PlaySound then plays nothing.
    if (!clips->empty()) AudioUtils::PlayRandomSound(audio, *clips);
}

}  // namespace pairs
