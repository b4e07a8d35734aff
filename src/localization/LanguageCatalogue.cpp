// The catalogue of the 45 languages: codes, names, marketing rank and font support.
#include "localization/LanguageCatalogue.h"

#include "platform/Locale.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace pairs {

namespace {

// Holds the table of languages as compile-time rows and copies it into a map that the caller owns.
// The rows only point at string literals; FillLanguageCatalogue turns them into owning strings
// keyed by code, so the rest of the program never sees this type. Turning a locale name into a
// code is a separate path that is handed to the platform layer and does not consult the table.
struct CatalogueRow {
    const char* code;
    const char* name;
    const char* indigenousName;
    // The map sorts by code, so the order of the rows is lost: "AF" comes before "EN" there,
    // though their ranks are 390 and 0. A list in marketing order has to sort by this value.
    int marketingRank;
    bool fontHasIt;
    // Rows with five values take this default; the AR, HE, FA and UR rows give a sixth.
    bool rightToLeft = false;
};

// Indigenous names are UTF-8 in precomposed form (NFC), like the language
// files; keep them so when editing.
constexpr CatalogueRow kCatalogue[] = {
    {"EN", "English", "English", 0, true},
    {"RU", "Russian", "Русский", 10, true},
    {"DE", "German", "Deutsch", 20, true},
    {"FR", "French", "Français", 30, true},
    {"ES", "Spanish", "Español", 40, true},
    {"PT_BR", "Brazilian", "Brasileiro", 49, true},
    {"PT", "Portuguese", "Português", 50, true},
    {"IT", "Italian", "Italiano", 60, true},
    {"NL", "Dutch", "Nederlands", 70, true},
    {"JA", "Japanese", "日本語", 80, false},
    {"ZH", "Chinese", "中文", 81, false},
    {"ZH_TW", "Taiwan", "中文台灣", 82, false},
    {"SV", "Swedish", "Svenska", 90, true},
    {"NO", "Norwegian", "Norsk", 100, true},
    {"DA", "Danish", "Dansk", 110, true},
    {"FI", "Finnish", "Suomi", 111, true},
    {"PL", "Polish", "Polski", 120, true},
    {"CS", "Czech", "Čeština", 130, true},
    {"RO", "Romanian", "Română", 131, true},
    {"HU", "Hungarian", "Magyar", 132, true},
    {"TR", "Turkish", "Türkçe", 140, true},
    {"KO", "Korean", "한국어", 150, false},
    {"HI", "Hindi", "हिन्दी", 151, false},
    {"AR", "Arabic", "العربية", 160, false, true},
    {"HE", "Hebrew", "עברית", 170, false, true},
    {"FA", "Persian", "فارسی", 180, false, true},
    {"UR", "Urdu", "اردو", 190, false, true},
    {"IN", "Indonesian", "Indonesia", 220, true},
    {"MS", "Malay", "Melayu", 230, true},
    {"VI", "Vietnamese", "Tiếng Việt", 240, true},
    {"TH", "Thai", "ภาษาไทย", 260, false},
    {"EL", "Greek", "Ελληνικά", 270, false},
    {"BG", "Bulgarian", "Български", 280, true},
    {"UK", "Ukrainian", "Українська", 290, true},
    {"BE", "Belarusian", "Беларуская", 300, true},
    {"ET", "Estonial", "Eesti", 310, true},
    {"LV", "Latvian", "Latviešu", 320, true},
    {"LT", "Lithuanian", "Lietuvių", 330, true},
    {"SR", "Serbian", "Српски", 340, true},
    {"SH", "Serbo-croatian", "Srpski", 341, true},
    {"HR", "Croatian", "Hrvatski", 350, true},
    {"SK", "Slovak", "Slovenčina", 360, true},
    {"SL", "Slovenian", "Slovenščina", 370, true},
    {"LA", "Latin", "Latina", 380, true},
    {"AF", "Afrikaans", "Afrikaans", 390, true},
};

}  // namespace

void FillLanguageCatalogue(std::map<std::string, LanguageExtData>& out) {
    // Destroys the old entries, so pointers and references into the map from before this call are
    // no longer valid.
    out.clear();
    for (const CatalogueRow& row : kCatalogue) {
        // The values are matched by position, so their order must follow the fields of
        // LanguageExtData; swapping the two names would still compile. If two rows shared a code,
        // the later one would silently win.
        out[row.code] = LanguageExtData{row.name, row.indigenousName, row.marketingRank, row.fontHasIt, row.rightToLeft};
    }
}

std::string LocaleToLanguageCode(std::string_view posixLocale) { return platform::LocaleToCode(posixLocale); }

}  // namespace pairs
