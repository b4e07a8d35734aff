// The language catalogue's questions and the one text lookup.
#include "localization/LanguageUtils.h"

#include "platform/Engine.h"
#include "platform/Localization.h"

namespace pairs {

// Answers questions about the current language from one shared catalogue, filled on first use. The
// queries go through CurrentEntry, which reads the current code again on every call, so a language
// change needs no reset here. Text lookups bypass the catalogue and go straight to the engine.
std::map<std::string, LanguageExtData> LanguageUtils::languagesExtData;

const std::map<std::string, LanguageExtData>& LanguageUtils::Languages() {
    if (languagesExtData.empty()) InitLanguageExtData();
    return languagesExtData;
}

void LanguageUtils::InitLanguageExtData() { FillLanguageCatalogue(languagesExtData); }

std::string LanguageUtils::Get(const std::string& stringId) { return platform::engine().localization().Get(stringId); }

const LanguageExtData* LanguageUtils::CurrentEntry(std::string& code) {
    code = platform::engine().localization().CurrentCode();
    const auto& all = Languages();
    auto it = all.find(code);
    // Points into the shared map, so it must not be kept across InitLanguageExtData, which clears
    // that map.
    return it == all.end() ? nullptr : &it->second;
}

std::string LanguageUtils::GetCurLanguageIndigenousName() {
    std::string code;
    const LanguageExtData* e = CurrentEntry(code);
    // CurrentEntry sets the code even when it finds no entry.
    return e ? e->indigenousName : code;
}

bool LanguageUtils::IsCurrentLanguageSafelySupported() {
    std::string code;
    const LanguageExtData* e = CurrentEntry(code);
    return e && e->fontHasIt;
}

bool LanguageUtils::IsCurrentLanguageRightToLeft() {
    std::string code;
    const LanguageExtData* e = CurrentEntry(code);
    return e && e->rightToLeft;
}

}  // namespace pairs
