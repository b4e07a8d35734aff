#pragma once
// The game's one door to languages and texts.
#include <map>
#include <string>

#include "localization/LanguageCatalogue.h"

namespace pairs {

// The game's one door to languages: the catalogue of the languages it knows and the text
// lookup. The localization package owns the language files, the current language and its
// persistence; this only describes languages and forwards lookups.
class LanguageUtils {
public:
    // Built on first use; never changed afterwards.
    static const std::map<std::string, LanguageExtData>& Languages();
    // Rebuilds the catalogue from scratch (the same 45 entries every time).
    static void InitLanguageExtData();

    // The current language's text for the key; a missing key reads "#!#KEY#!#".
    static std::string Get(const std::string& stringId);

    // For a current language the catalogue does not know, the name is its code and it
    // counts as not supported, which sends a first-time player to the language screen.
    static std::string GetCurLanguageIndigenousName();
    static bool IsCurrentLanguageSafelySupported();
    // From the catalogue; a language it does not know counts as left to right.
    static bool IsCurrentLanguageRightToLeft();

private:
    static const LanguageExtData* CurrentEntry(std::string& code);
    static std::map<std::string, LanguageExtData> languagesExtData;
};

}  // namespace pairs
