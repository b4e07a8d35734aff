// The language screen.
#include "menus/GUILanguageSetup.h"

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "framework/Assets.h"
#include "gui/CustomStyle.h"
#include "localization/LanguageUtils.h"
#include "platform/Localization.h"
#include "platform/TypeFields.h"

namespace pairs {
namespace {

using test::MenuEngine;

TEST(LanguageSetup, OrdersCodesByMarketingRankWithUnknownCodesLast) {
    struct Case {
        std::vector<std::string> codes, expected;
    };
    // Codes without a rank keep the order they came in: YY stays before XX, although sorting by
    // name would swap them. DE and JA are ranked, so they move ahead of both.
    const Case cases[] = {
        {{"DE", "EN", "RU"}, {"EN", "RU", "DE"}},
        {{"PT", "PT_BR"}, {"PT_BR", "PT"}},
        {{"XX", "EN"}, {"EN", "XX"}},
        {{"YY", "DE", "XX", "JA"}, {"DE", "JA", "YY", "XX"}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.codes));
        EXPECT_EQ(GUILanguageSetup::SortedByMarketingRank(c.codes), c.expected);
    }
}

// The labels of the wide buttons of the last frame, in drawing order.
std::vector<std::string> Labels(const MenuEngine& m) { return m.backend.TextsDrawn(); }

TEST(LanguageSetup, ListsEveryLanguageWithTextsByItsOwnNameMostWantedFirst) {
    MenuEngine m;
    ASSERT_TRUE(m.Load("LanguageSetup"));
    auto* menu = m.Find<GUILanguageSetup>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->selectableLanguages.Length(), int(m.engine->localization().AvailableCodes().size()));
    // 45 languages; ten to a page would make them 36 units tall at 800x480, under a finger's
    // 48: three rows of two to a page.
    EXPECT_EQ(menu->RowsPerPage() * menu->ColumnsPerPage(), 6);
    EXPECT_EQ(menu->NumPages(), 8);
    auto labels = Labels(m);
    // The page in focus and the next one are drawn: twelve names.
    ASSERT_EQ(labels.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 7),
              (std::vector<std::string>{"English", "Русский", "Deutsch", "Français", "Español", "Brasileiro", "Português"}));
    EXPECT_EQ(m.Quads("textures/btn_close.svg"), 0u);
    EXPECT_EQ(m.Quads("textures/dot_other.svg"), 7u);
    EXPECT_EQ(test::Errors(), 0);
}

TEST(LanguageSetup, PickingDeutschSwitchesTheGameAndRemembersIt) {
    auto dataDir = test::MakeTempDir("menu-language");
    {
        MenuEngine m(800, 480, dataDir);
        ASSERT_TRUE(m.Load("LanguageSetup"));
        // This points at a command of the last frame, so its rectangle is read before the tap runs
        // further frames.
        auto* deutsch = m.TextCommand("Deutsch");
        ASSERT_NE(deutsch, nullptr);
        // A right alignment left over in the skin: a choice re-applies the direction of
        // writing, which for German is left to right.
        auto& label = Assets::Instance()->guiSkin()->customStyles[size_t(CustomStyle::LABEL)];
        label.alignment = platform::TextAnchor::MiddleRight;
        m.Tap(test::Middle(deutsch->rect));
        EXPECT_EQ(label.alignment, platform::TextAnchor::MiddleLeft);
        EXPECT_EQ(m.engine->localization().CurrentCode(), "DE");
        EXPECT_EQ(m.engine->prefs().GetString(platform::Localization::kPrefKey), "DE");
        // Looking up a text shows that the strings themselves were switched, not only the current
        // code.
        EXPECT_EQ(LanguageUtils::Get("STR_FULLSCREEN"), "Vollbild");
        EXPECT_EQ(m.backend.CountSounds("button"), 1);
        EXPECT_EQ(m.Scene(), "StartScreen");
    }
    {
        // The next launch starts in German, whatever the device says.
        MenuEngine later(800, 480, dataDir);
        // The first engine is gone and only the data directory is shared, so the code must come
        // from what was stored there.
        EXPECT_EQ(later.engine->localization().CurrentCode(), "DE");
    }
    // With an error code, remove_all reports a failed clean-up there instead of throwing and
    // failing the test.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

TEST(LanguageSetup, TheBackKeyLeadsBackWithoutChangingTheLanguage) {
    MenuEngine m;
    ASSERT_TRUE(m.Load("LanguageSetup"));
    m.backend.Key(platform::KeyCode::Escape);
    m.Frames(2);
    EXPECT_EQ(m.Scene(), "StartScreen");
    // EN is the language the test started with. The key also makes no button sound, unlike a tap
    // on a language.
    EXPECT_EQ(m.engine->localization().CurrentCode(), "EN");
    EXPECT_EQ(m.backend.CountSounds("button"), 0);
}

TEST(LanguageSetup, ALanguageButtonReleasedAtTheEndOfADragSwitchesNothing) {
    MenuEngine m;
    ASSERT_TRUE(m.Load("LanguageSetup"));
    auto* english = m.TextCommand("English");
    ASSERT_NE(english, nullptr);
    // The rectangle is copied because another frame is drawn before it is used.
    platform::Rect r = english->rect;
    // The game is switched to Russian first, so that a press wrongly taken on the English button
    // would show as a change to EN.
    m.engine->localization().SetLanguage("RU");
    m.Frames(1);
    // On the first page the row cannot move right: the release lands on the same button.
    m.Drag(test::Middle(r), 30);
    EXPECT_EQ(m.engine->localization().CurrentCode(), "RU");
    EXPECT_EQ(m.Scene(), "LanguageSetup");
    EXPECT_EQ(m.backend.CountSounds("button"), 0);
}

TEST(LanguageSetup, AListGivenByTheSceneIsUsedAsItIsAndAnEmptyOneIsReported) {
    struct Case {
        const char* what;
        platform::Json list;
        std::vector<std::string> labels;
        int errors;
    };
    const Case cases[] = {
        {"in the scene's order", platform::Json::array({"DE", "EN"}), {"Deutsch", "English"}, 0},
        {"a code the catalogue lacks shows as itself", platform::Json::array({"EN", "XX"}), {"English", "XX"}, 0},
        {"empty", platform::Json::array(), {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MenuEngine m;
        // The variant differs from the real scene in this one field, so the menu receives the list
        // as scene data.
        m.WriteSceneVariant("LanguageSetup", "LanguageSetupVariant", {{"selectableLanguages", c.list}});
        ASSERT_TRUE(m.Load("LanguageSetupVariant"));
        EXPECT_EQ(Labels(m), c.labels);
        EXPECT_EQ(test::ErrorsWith("supportedLanguages must not be empty!"), c.errors);
        // The total is compared as well, so the unknown code XX must pass without an error of any
        // kind.
        EXPECT_EQ(test::Errors(), c.errors);
    }
}

}  // namespace
}  // namespace pairs
