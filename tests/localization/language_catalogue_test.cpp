// The language catalogue and the system locale's code.
#include "localization/LanguageCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#ifndef PAIRS_SOURCE_DIR
#error "PAIRS_SOURCE_DIR must name the repository root, e.g. -DPAIRS_SOURCE_DIR=\"/path/to/repo\""
#endif

namespace pairs {
namespace {

std::map<std::string, LanguageExtData> Catalogue() {
    std::map<std::string, LanguageExtData> catalogue;
    FillLanguageCatalogue(catalogue);
    return catalogue;
}

struct LocaleCase {
    const char* locale;
    const char* expected;
};

constexpr LocaleCase kLocaleCases[] = {
    // Not a language at all.
    {"", ""},
    {"C", ""},
    {"POSIX", ""},
    {"C.UTF-8", ""},
    {".UTF-8", ""},
    {"@latin", ""},
    {"English_United States.1252", ""},
    // Plain language part, with territory, codeset and modifier stripped.
    {"en", "EN"},
    {"en_US", "EN"},
    {"en_GB.UTF-8", "EN"},
    {"de_AT.UTF-8", "DE"},
    {"de_DE.ISO-8859-15@euro", "DE"},
    {"fr_FR@euro", "FR"},
    {"ja_JP.eucJP", "JA"},
    {"uk_UA.UTF-8", "UK"},
    {"EN_us", "EN"},
    {"ca_ES@valencia", "CA"},
    // Portuguese: only Brazil gets its own file.
    {"pt_BR.UTF-8", "PT_BR"},
    {"pt_BR", "PT_BR"},
    {"pt_br.utf8", "PT_BR"},
    {"pt-BR", "PT_BR"},
    {"pt_PT", "PT"},
    {"pt_PT.UTF-8", "PT"},
    {"pt", "PT"},
    // Chinese: traditional where it is written traditionally.
    {"zh_TW", "ZH_TW"},
    {"zh_TW.UTF-8", "ZH_TW"},
    {"zh_HK", "ZH_TW"},
    {"zh_HK.Big5-HKSCS", "ZH_TW"},
    {"zh_MO", "ZH_TW"},
    {"zh_Hant", "ZH_TW"},
    {"zh_CN.UTF-8", "ZH"},
    {"zh_SG", "ZH"},
    {"zh_Hans_HK", "ZH"},
    {"zh", "ZH"},
    // Codes that differ from the locale's.
    {"id", "IN"},
    {"id_ID.UTF-8", "IN"},
    {"nb", "NO"},
    {"nb_NO.UTF-8", "NO"},
    {"nn_NO", "NO"},
    {"no_NO", "NO"},
    // Serbian: Latin script goes to SH, Cyrillic stays SR.
    {"sr", "SR"},
    {"sr_RS", "SR"},
    {"sr_RS.UTF-8", "SR"},
    {"sr_ME", "SR"},
    {"sr@latin", "SH"},
    {"sr_RS@latin", "SH"},
    {"sr_RS.UTF-8@latin", "SH"},
    {"sr_RS@latin.UTF-8", "SH"},
    {"sr_RS@Latin", "SH"},
    {"sr_Latn", "SH"},
    {"sr_Latn_RS", "SH"},
    {"sr-Latn-RS", "SH"},
    {"sh", "SH"},
    {"sh_YU", "SH"},
};

TEST(LocaleToLanguageCode, MapsPosixLocaleNames) {
    for (const LocaleCase& c : kLocaleCases) {
        EXPECT_EQ(LocaleToLanguageCode(c.locale), c.expected) << "locale \"" << c.locale << "\"";
    }
}

// For each catalogue code, the locale a system would typically report for it
// (language part lower-cased, with territory and codeset) must come back to
// that code, so no language in the list is unreachable from the system locale.
TEST(LocaleToLanguageCode, EveryCatalogueCodeIsReachable) {
    for (const auto& [code, data] : Catalogue()) {
        std::string locale = code.substr(0, code.find('_'));
        for (char& ch : locale) ch = static_cast<char>(ch - 'A' + 'a');
        if (code.find('_') != std::string::npos) locale += code.substr(code.find('_'));
        locale += ".UTF-8";
        EXPECT_EQ(LocaleToLanguageCode(locale), code) << "locale \"" << locale << "\" (" << data.name << ")";
    }
}

TEST(LanguageCatalogue, HasFortyFiveLanguagesWithDistinctRanks) {
    const auto catalogue = Catalogue();
    EXPECT_EQ(catalogue.size(), 45u);

    std::map<int, std::string> codeByRank;
    for (const auto& [code, data] : catalogue) {
        const auto [it, inserted] = codeByRank.emplace(data.marketingRank, code);
        EXPECT_TRUE(inserted) << code << " and " << it->second << " share rank " << data.marketingRank;
        EXPECT_FALSE(data.name.empty()) << code;
        EXPECT_FALSE(data.IndigenousName().empty()) << code;
    }
}

TEST(LanguageCatalogue, OnlyScriptsOutsideTheMainFontAreMarked) {
    std::set<std::string> notInFont;
    for (const auto& [code, data] : Catalogue()) {
        if (!data.fontHasIt) notInFont.insert(code);
    }
    EXPECT_EQ(notInFont, (std::set<std::string>{"AR", "EL", "FA", "HE", "HI", "JA", "KO", "TH", "UR", "ZH", "ZH_TW"}));
}

// The names are UTF-8 literals in the source; spelled out here as code points
// so a mis-saved source file or decomposed accents (e.g. "C" + U+030C instead
// of U+010C) show up.
TEST(LanguageCatalogue, IndigenousNamesArePrecomposedUtf8) {
    const std::map<std::string, std::string> expected = {
        {"CS", "\u010Ce\u0161tina"},
        {"RO", "Rom\u00E2n\u0103"},
        {"VI", "Ti\u1EBFng Vi\u1EC7t"},
        {"SL", "Sloven\u0161\u010Dina"},
        {"EL", "\u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC"},
        {"HI", "\u0939\u093F\u0928\u094D\u0926\u0940"},
        {"ZH_TW", "\u4E2D\u6587\u53F0\u7063"},
    };
    const auto catalogue = Catalogue();
    for (const auto& [code, name] : expected) {
        const auto it = catalogue.find(code);
        ASSERT_NE(it, catalogue.end()) << code;
        EXPECT_EQ(it->second.IndigenousName(), name) << code;
    }
}

TEST(LanguageCatalogue, FillReplacesPreviousContents) {
    std::map<std::string, LanguageExtData> catalogue;
    catalogue["XX"] = LanguageExtData{"Stale", "Stale", 999, true};
    catalogue["EN"] = LanguageExtData{"Wrong", "Wrong", 999, false};
    FillLanguageCatalogue(catalogue);
    EXPECT_EQ(catalogue.count("XX"), 0u);
    EXPECT_EQ(catalogue.size(), 45u);
    EXPECT_EQ(catalogue.at("EN").name, "English");
    EXPECT_TRUE(catalogue.at("EN").fontHasIt);
}

TEST(LanguageCatalogue, MatchesTheLanguageFiles) {
    namespace fs = std::filesystem;
    const fs::path langDir = fs::path(PAIRS_SOURCE_DIR) / "assets" / "lang";
    ASSERT_TRUE(fs::is_directory(langDir)) << langDir;

    std::set<std::string> fileCodes;
    for (const fs::directory_entry& entry : fs::directory_iterator(langDir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            fileCodes.insert(entry.path().stem().string());
        }
    }
    ASSERT_FALSE(fileCodes.empty()) << "no language files in " << langDir;

    const auto catalogue = Catalogue();
    for (const std::string& code : fileCodes) {
        EXPECT_TRUE(catalogue.count(code)) << langDir / (code + ".json") << " has no catalogue entry";
    }
    // The other way round: a listed language without a file would show only
    // #!#KEY#!# placeholders.
    for (const auto& [code, data] : catalogue) {
        EXPECT_TRUE(fileCodes.count(code)) << data.name << " (" << code << ") has no language file";
    }
}

}  // namespace
}  // namespace pairs
