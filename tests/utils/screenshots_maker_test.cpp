/*
 * Checks how ScreenshotsMaker names its pictures and when it takes them. The naming test calls the
 * static FileName with fixed times, while the other two drive a TestEngine by key presses and
 * frames and read which files the backend was asked to write. Those two exclude each other:
 * GameVersion::FOR_SCREENSHOTS decides at compile time which one runs and which one skips.
 */
#include "utils/ScreenshotsMaker.h"

#include <gtest/gtest.h>

#include <regex>

#include "TestEngine.h"
#include "framework/GameVersion.h"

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

TEST(ScreenshotsMaker, InScreenshotBuildsEveryPressGetsAFileOfItsOwn) {
    if constexpr (!GameVersion::FOR_SCREENSHOTS) GTEST_SKIP() << "only screenshot builds keep it";
    TestEngine t(/*dataDir*/ {}, 1280, 800);
    t.engine->CreateObject("shots")->AddComponent<ScreenshotsMaker>();
    t.Frames(1);
    // Three presses within a second: three names, the later ones with a number.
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
    // After "20" come two more digits of the year and five to ten for the rest, so the range given
    // covers every unpadded time. The optional suffix allows one digit, enough for the few presses
    // here.
    const std::regex name(".*/EN_1280_800_20[0-9]{5,12}(_[0-9])?\\.png");
    for (auto& a : asked) EXPECT_TRUE(std::regex_match(a, name)) << a;
    EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), asked.size());
    EXPECT_EQ(asked[0].rfind(t.dataDir().string(), 0), 0u);
}

}  // namespace
}  // namespace pairs
