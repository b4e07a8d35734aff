#pragma once
// The fixed catalogue of the game's languages.

#include <map>
#include <string>
#include <string_view>

namespace pairs {

struct LanguageExtData {
    std::string name;            // English name, e.g. "German"
    std::string indigenousName;  // the language's own name, UTF-8 NFC, e.g. "Deutsch"
    int marketingRank;           // lower comes first in the language list
    bool fontHasIt;              // whether the game's main font has this script
    bool rightToLeft = false;    // written right to left (Arabic, Hebrew, Persian, Urdu)
    const std::string& IndigenousName() const { return indigenousName; }
};

// Builds the fixed catalogue of the 45 languages, keyed by code ("EN", "PT_BR",
// ...). Whatever `out` held before is replaced.
void FillLanguageCatalogue(std::map<std::string, LanguageExtData>& out);

// Maps a POSIX locale name to one of our language codes:
// "pt_BR.UTF-8" -> "PT_BR", "zh_TW"/"zh_HK" -> "ZH_TW", other "zh*" -> "ZH",
// "id" -> "IN", "nb"/"nn"/"no" -> "NO", "sr@latin"/"sr_Latn"/"sh" -> "SH",
// "sr" -> "SR", "en_US" -> "EN", "C"/"POSIX"/"" -> "" (unknown); otherwise the
// upper-cased language part ("de_AT.UTF-8" -> "DE").
// The codeset (".UTF-8") and modifier ("@latin") are stripped; '-' is accepted
// as a separator like '_' ("pt-BR"), and case does not matter. A language part
// that is not two or three ASCII letters gives "". The result need not be in
// the catalogue: callers check.
std::string LocaleToLanguageCode(std::string_view posixLocale);

}  // namespace pairs
