// The screenshot maker.
#include "utils/ScreenshotsMaker.h"

#include <gtest/gtest.h>

#include <regex>

#include "TestEngine.h"
#include "framework/GameVersion.h"
#include "platform/Files.h"

namespace pairs {
namespace {

using test::TestEngine;

std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
    t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
    return t;
}

TEST(ScreenshotsMaker, NamesPicturesByLanguageSizeAndTime) {
    struct Case {
        std::tm when;
        std::string language;
        int w, h;
        std::string name;
    };
    // The parts of the time are joined without zero padding: 2024, 3, 5, 9, 7, 3 becomes
    // 202435973.
    const Case cases[] = {
        {At(2024, 3, 5, 9, 7, 3), "EN", 1920, 1080, "/data/EN_1920_1080_202435973.png"},
        {At(2026, 12, 31, 23, 59, 59), "PT_BR", 800, 480, "/data/PT_BR_800_480_20261231235959.png"},
        {At(2025, 1, 1, 0, 0, 0), "JA", 2048, 1536, "/data/JA_2048_1536_202511000.png"},
    };
    for (auto& c : cases) EXPECT_EQ(ScreenshotsMaker::FileName("/data", c.language, c.w, c.h, c.when), c.name);
}

TEST(ScreenshotsMaker, OutsideScreenshotBuildsItRemovesItselfAtCreation) {
    if constexpr (GameVersion::FOR_SCREENSHOTS) GTEST_SKIP() << "a screenshot build keeps it";
    TestEngine t;
    t.engine->CreateObject("shots")->AddComponent<ScreenshotsMaker>();
    t.Frames(1);
    t.backend.Key(platform::KeyCode::P);
    t.Frames(2);
    EXPECT_EQ(t.engine->FindObjectOfType<ScreenshotsMaker>(), nullptr);
    EXPECT_TRUE(t.backend.screenshotsAsked().empty());
}

// What a press does, in any build: the picture at the maker's magnification, in the
// persistent folder, named for the second it was taken in, so that two presses within one
// second write one file.
TEST(ScreenshotsMaker, APictureGoesToThePersistentFolderAtItsMagnification) {
    TestEngine t(/*dataDir*/ {}, 1280, 800);
    const std::string folder = platform::Files::PersistentDataPath().string();
    bool sameSecond = false;
    for (int attempt = 0; attempt < 3 && !sameSecond; ++attempt) {
        std::string a = ScreenshotsMaker::TakeScreenshot(3), b = ScreenshotsMaker::TakeScreenshot(3);
        EXPECT_EQ(a.rfind(folder + "/EN_1280_800_20", 0), 0u) << a;
        // The clock may turn to the next second between the two: then the names differ.
        sameSecond = a == b;
    }
    EXPECT_TRUE(sameSecond) << "two presses in one second keep one name";
    for (int k : t.backend.screenshotSuperSizes()) EXPECT_EQ(k, 3);
    EXPECT_EQ(t.backend.screenshotsAsked().size(), t.backend.screenshotSuperSizes().size());
}

TEST(ScreenshotsMaker, InScreenshotBuildsEveryPressTakesAPicture) {
    if constexpr (!GameVersion::FOR_SCREENSHOTS) GTEST_SKIP() << "only screenshot builds keep it";
    TestEngine t(/*dataDir*/ {}, 1280, 800);
    t.engine->CreateObject("shots")->AddComponent<ScreenshotsMaker>()->superSize = 2;
    t.Frames(1);
    for (int i = 0; i < 3; ++i) {
        t.backend.Key(platform::KeyCode::P);
        t.Frames(1);
    }
    t.engine->LoadScene("Demo");
    // A scene that brings its own maker (as each picture-taking scene does) adds no second one.
    t.engine->CreateObject("shots again")->AddComponent<ScreenshotsMaker>();
    t.Frames(1);
    t.backend.Key(platform::KeyCode::P);
    t.Frames(1);
    const auto& asked = t.backend.screenshotsAsked();
    ASSERT_EQ(asked.size(), 4u) << "it survives a scene load, alone";
    const std::regex name(".*/saves/EN_1280_800_20[0-9]{5,12}\\.png");
    for (auto& a : asked) EXPECT_TRUE(std::regex_match(a, name)) << a;
    for (int k : t.backend.screenshotSuperSizes()) EXPECT_EQ(k, 2) << "the first maker's magnification";
}

}  // namespace
}  // namespace pairs
