// The window-size screen.
#include "menus/GUIResolutionSetup.h"

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "framework/GameVersion.h"
#include "platform/TypeFields.h"

namespace pairs {
namespace {

using test::MenuEngine;

TEST(ResolutionSetup, OffersThePresetsThatFitTheDisplayThenFullScreen) {
    if constexpr (GameVersion::FOR_SCREENSHOTS) GTEST_SKIP() << "a screenshot build lists device sizes instead";
    struct Case {
        int width, height;
        std::vector<std::string> labels;
    };
    // A preset must fit in both directions: on 1920x1080, 1920x1280 is left out because 1280
    // exceeds 1080. A label is the size, a space and a description; these have no description, so
    // they end in the space. At 2400x1600 all nine labels appear because the second page is drawn
    // as a neighbour of the first.
    const Case cases[] = {
        {1920, 1080, {"480x320 ", "600x400 ", "768x512 ", "960x640 ", "1200x800 ", "1536x1024 ", "Full screen"}},
        // A preset exactly the size of the display fits.
        {960, 640, {"480x320 ", "600x400 ", "768x512 ", "960x640 ", "Full screen"}},
        // Smaller than the smallest preset: that one is still offered.
        {400, 300, {"480x320 ", "Full screen"}},
        // Wide enough for 768 x 512 but not high enough.
        {1000, 500, {"480x320 ", "600x400 ", "Full screen"}},
        // Every preset: eight on the first page, full screen on the second.
        {2400, 1600, {"480x320 ", "600x400 ", "768x512 ", "960x640 ", "1200x800 ", "1536x1024 ", "1920x1280 ",
                      "2400x1600 ", "Full screen"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // A small window on that display: the display decides, not the window.
        MenuEngine m(480, 320);
        // The last entry stands for the display. In the 400x300 case the 640x480 entry before it
        // would admit 600x400, which is not expected.
        m.backend.resolutions = {{640, 480}, {c.width, c.height}};
        ASSERT_TRUE(m.Load("ResolutionSetup"));
        EXPECT_EQ(m.backend.TextsDrawn(), c.labels);
        EXPECT_EQ(m.Quads("textures/btn_close.svg"), 0u);
        EXPECT_EQ(test::Errors(), 0);
    }
}

TEST(ResolutionSetup, ScreenshotBuildsKeepTheirDevicePresetsInTheirOwnOrder) {
    // The flag asks for the device presets directly, so this test runs in either kind of build.
    // The order is not by area: 1024x768 comes before the smaller 1136x640, and 1440x900 fits a
    // display of exactly that size.
    auto fitting = GUIResolutionSetup::FittingPresets(GUIResolutionSetup::DefaultPresets(true), 1440, 900);
    std::vector<std::string> labels;
    for (auto& p : fitting) labels.push_back(GUIResolutionSetup::Label(p));
    EXPECT_EQ(labels, (std::vector<std::string>{"960x640 iPhone 4 (3.5\"), Android phones", "1024x768 iPad 1, 2, mini 1",
                                                "1136x640 iPhone 5 (4\")", "1280x800 Mac, Android tablets 7\", 10\"",
                                                "1334x750 iPhone 6 (4.7\")", "1440x900 Mac"}));
}

TEST(ResolutionSetup, APresetOpensAWindowOfItsSizeAndLeadsBack) {
    if constexpr (GameVersion::FOR_SCREENSHOTS) GTEST_SKIP() << "a screenshot build lists device sizes instead";
    MenuEngine m(1920, 1080);
    ASSERT_TRUE(m.Load("ResolutionSetup"));
    // The lookup needs the whole label, trailing space included.
    auto* preset = m.TextCommand("960x640 ");
    ASSERT_NE(preset, nullptr);
    m.Tap(test::Middle(preset->rect));
    EXPECT_EQ(m.backend.CurrentResolution(), (platform::Resolution{960, 640}));
    EXPECT_FALSE(m.backend.IsFullScreen());
    EXPECT_EQ(m.backend.CountSounds("button"), 1);
    EXPECT_EQ(m.Scene(), "StartScreen");
}

TEST(ResolutionSetup, FullScreenTakesTheLargestListedResolution) {
    struct Case {
        std::vector<platform::Resolution> listed;
        platform::Resolution after;
        bool fullScreen;
    };
    // The list runs upwards, so 2560x1440 is taken although the window starts at 1920x1080. With
    // an empty list the button is still offered, and pressing it leaves size and window mode
    // alone.
    const Case cases[] = {
        {{{1280, 720}, {1920, 1080}, {2560, 1440}}, {2560, 1440}, true},
        {{}, {1920, 1080}, false},  // nothing listed: nothing changes, but the screen still leads back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed.size());
        MenuEngine m(1920, 1080);
        m.backend.resolutions = c.listed;
        ASSERT_TRUE(m.Load("ResolutionSetup"));
        auto* full = m.TextCommand("Full screen");
        ASSERT_NE(full, nullptr);
        m.Tap(test::Middle(full->rect));
        EXPECT_EQ(m.backend.CurrentResolution(), c.after);
        EXPECT_EQ(m.backend.IsFullScreen(), c.fullScreen);
        EXPECT_EQ(m.Scene(), "StartScreen");
    }
}

// Unlike the other screens, this one takes a press even when it ends a drag.
TEST(ResolutionSetup, AReleaseAtTheEndOfADragStillChooses) {
    if constexpr (GameVersion::FOR_SCREENSHOTS) GTEST_SKIP() << "a screenshot build lists device sizes instead";
    MenuEngine m(1920, 1080);
    ASSERT_TRUE(m.Load("ResolutionSetup"));
    auto* preset = m.TextCommand("768x512 ");
    ASSERT_NE(preset, nullptr);
    m.SettlePresses();
    // Six presets fit and full screen makes seven, under the eight of a page. The row is held at
    // its end, so after 30 pixels the finger is still over the button it pressed.
    m.Drag(test::Middle(preset->rect), 30);  // one page: the row cannot move
    EXPECT_EQ(m.backend.CurrentResolution(), (platform::Resolution{768, 512}));
    // The size has changed by the end of the drag; the change of scene is given one more frame.
    m.Frames(1);
    EXPECT_EQ(m.Scene(), "StartScreen");
}

TEST(ResolutionSetup, TheBackKeyLeadsBackWithoutChangingTheWindow) {
    MenuEngine m(1920, 1080);
    ASSERT_TRUE(m.Load("ResolutionSetup"));
    m.backend.Key(platform::KeyCode::Escape);
    // One frame for the key, which starts the load, and one for the change of scene.
    m.Frames(2);
    EXPECT_EQ(m.Scene(), "StartScreen");
    EXPECT_EQ(m.backend.CurrentResolution(), (platform::Resolution{1920, 1080}));
    EXPECT_FALSE(m.backend.IsFullScreen());
}

TEST(ResolutionSetup, AnEmptyPresetListIsReportedAndLeavesOnlyFullScreen) {
    MenuEngine m(1920, 1080);
    // The variant replaces this one field of the scene, so the rest is set up as usual.
    m.WriteSceneVariant("ResolutionSetup", "ResolutionSetupEmpty", {{"possibleResolutions", platform::Json::array()}});
    ASSERT_TRUE(m.Load("ResolutionSetupEmpty"));
    EXPECT_EQ(test::ErrorsWith("possibleResolutions must not be empty!"), 1);
    // Together with the count above, this shows that the empty list is reported once and nothing
    // else is.
    EXPECT_EQ(test::Errors(), 1);
    // Full screen is added after the presets and is not part of their list, so it remains when the
    // list is empty.
    EXPECT_EQ(m.backend.TextsDrawn(), (std::vector<std::string>{"Full screen"}));
}

}  // namespace
}  // namespace pairs
