// The text lookup and the current language's description.
#include "localization/LanguageUtils.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TestEngine.h"
#include "platform/Localization.h"

namespace pairs {
namespace {

using test::TestEngine;

// LanguageUtils takes no engine argument, yet its answers follow the language set on this engine's
// localization, so a test needs a live engine before calling it.
TEST(LanguageUtils, GetReadsTheCurrentLanguageAndWrapsAMissingKey) {
    TestEngine t;
    auto& loc = t.engine->localization();
    ASSERT_TRUE(loc.SetLanguage("EN"));
    EXPECT_EQ(LanguageUtils::Get("STR_PLAY"), "Play");
    EXPECT_EQ(LanguageUtils::Get("STR_NO_SUCH_KEY"), "#!#STR_NO_SUCH_KEY#!#");
    ASSERT_TRUE(loc.SetLanguage("DE"));
    EXPECT_EQ(LanguageUtils::Get("STR_PLAY"), "Spielen");
    // A missing key gives the same wrapped text in both languages: the key itself between two #!#
    // marks.
    EXPECT_EQ(LanguageUtils::Get("STR_NO_SUCH_KEY"), "#!#STR_NO_SUCH_KEY#!#");
}

TEST(LanguageUtils, TheCurrentLanguageIsNamedInItsOwnScriptWithItsFontSupportAndDirection) {
    struct Case {
        const char* code;
        const char* name;
        bool supported;
        bool rightToLeft;
    };
    // Font support and direction are separate answers: JA, EL and ZH_TW lack font support but run
    // left to right, while AR, HE, FA and UR lack it and run right to left.
    const Case cases[] = {
        {"JA", "日本語", false, false},    {"PT_BR", "Brasileiro", true, false}, {"PT", "Português", true, false},
        {"EN", "English", true, false},    {"EL", "Ελληνικά", false, false},     {"ZH_TW", "中文台灣", false, false},
        {"SR", "Српски", true, false},     {"SH", "Srpski", true, false},        {"IN", "Indonesia", true, false},
        {"AR", "العربية", false, true},    {"HE", "עברית", false, true},         {"FA", "فارسی", false, true},
        {"UR", "اردو", false, true},       {"BE", "Беларуская", true, false},    {"LA", "Latina", true, false},
    };
    TestEngine t;
    EXPECT_EQ(LanguageUtils::Languages().size(), 45u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Stops the test if the switch fails, since the checks after it would otherwise describe
        // the previous language.
        ASSERT_TRUE(t.engine->localization().SetLanguage(c.code));
        EXPECT_EQ(LanguageUtils::GetCurLanguageIndigenousName(), c.name);
        EXPECT_EQ(LanguageUtils::IsCurrentLanguageSafelySupported(), c.supported);
        EXPECT_EQ(LanguageUtils::IsCurrentLanguageRightToLeft(), c.rightToLeft);
    }
}

TEST(LanguageUtils, ALanguageOutsideTheCatalogueIsNamedByItsCodeAndCountsAsUnsupported) {
    // An asset folder of its own, with a language the catalogue does not know.
    auto assets = test::MakeTempDir("lang-assets");
    // An ofstream does not create missing folders, so this has to come before the files are
    // written.
    std::filesystem::create_directories(assets / "lang");
    std::ofstream(assets / "lang" / "EN.json") << R"({"STR_PLAY": "Play"})";
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // the engine starts. The text differs from EN's, which shows which file a lookup used.
    std::ofstream(assets / "lang" / "QQ.json") << R"({"STR_PLAY": "Qlay"})";
    auto data = test::MakeTempDir("lang-data");
    {
        // Declared before the engine that refers to it, so it is destroyed after it. The enclosing
        // block ends both before the folders are removed.
        platform::HeadlessBackend backend;
        platform::EngineOptions o;
        o.assetDirs = {assets};
        o.dataDir = data;
        platform::Log::SetStderr(false);
        platform::Engine engine(backend, o);
        ASSERT_TRUE(engine.localization().SetLanguage("QQ"));
        EXPECT_EQ(LanguageUtils::Get("STR_PLAY"), "Qlay");
        EXPECT_EQ(LanguageUtils::GetCurLanguageIndigenousName(), "QQ");
        EXPECT_FALSE(LanguageUtils::IsCurrentLanguageSafelySupported());
        EXPECT_FALSE(LanguageUtils::IsCurrentLanguageRightToLeft());
        // Switching back shows that the fallback belongs to the current language and does not
        // stick.
        ASSERT_TRUE(engine.localization().SetLanguage("EN"));
        EXPECT_EQ(LanguageUtils::GetCurLanguageIndigenousName(), "English");
        EXPECT_TRUE(LanguageUtils::IsCurrentLanguageSafelySupported());
    }
    // With an error code remove_all reports a failed deletion there instead of throwing, so
    // leftover files do not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(assets, ec);
    std::filesystem::remove_all(data, ec);
}

}  // namespace
}  // namespace pairs
