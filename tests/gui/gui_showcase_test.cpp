// The GUI showcase's pages.
#include "gui/GuiShowcase.h"

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include <algorithm>

#include "gui/CustomStyle.h"
#include "gui/Popup.h"
#include "platform/Engine.h"
#include "platform/Localization.h"

namespace pairs {
namespace {

using test::Middle;
using test::TestEngine;

// Loads the showcase scene, walks through its pages by key and checks on each what the backend
// recorded. The steps build on one another: a key moves on from the page the step before it left,
// so they cannot be reordered. After a key or a tap, frames have to run before the recorded frame,
// texts and sounds show the result.
TEST(GuiShowcase, EveryPageDrawsItsPartOfTheToolkit) {
    TestEngine t;
    t.engine->localization().ChooseStartLanguage("EN");
    ASSERT_TRUE(t.engine->LoadScene("GuiShowcase"));
    t.Frames(2);
    EXPECT_EQ(test::Errors(), 0) << (platform::Log::Captured().empty() ? "" : platform::Log::Captured().back().text);
    auto* showcase = t.engine->FindObjectOfType<GuiShowcase>();
    ASSERT_TRUE(showcase);

    // 0: a message dialog whose button answers.
    auto texts = t.backend.TextsDrawn();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Find two cards that are the same!");
    EXPECT_EQ(test::QuadsWithTexture(t.backend.lastFrame(), "textures/dialog_bg.svg").size(), 1u);
    // The tap goes where the layout puts the confirm button, so the callback count proves that the
    // drawn place and the one that reacts agree.
    t.TapMiddle(Popup::RectBtnCenter());
    EXPECT_EQ(showcase->numConfirms, 1);
    EXPECT_EQ(t.backend.CountSounds("button"), 1);

    // 1: a conversation line with the pony speaking on the left.
    t.backend.Key(platform::KeyCode::Right);
    t.Frames(1);
    EXPECT_EQ(showcase->mode, 1);
    auto pony = test::QuadsWithTexture(t.backend.lastFrame(), "textures/pony_1.svg");
    ASSERT_EQ(pony.size(), 1u);
    EXPECT_EQ(pony[0]->rect, Popup::RectIconLeft());
    EXPECT_EQ(t.backend.TextsDrawn(), (std::vector<std::string>{
                                          "Start with four cards. Name each picture together with your child: dog, cat, apple!"}));

    // 2: every custom style with its name.
    t.backend.Key(platform::KeyCode::Space);
    t.Frames(1);
    auto shown = t.backend.TextsDrawn();
    // Counts whole texts, so a name drawn twice, such as one with a shade beneath it, would fail.
    for (auto name : kCustomStyleNames)
        EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string(name)), 1) << name;
    for (const char* tex : {"textures/btn_play_wide.svg", "textures/btn_ok.svg", "textures/btn_skip.svg", "textures/btn_4x1.svg"})
        EXPECT_FALSE(test::QuadsWithTexture(t.backend.lastFrame(), tex).empty()) << tex;

    // 3: the round timer, counting.
    t.backend.Key(platform::KeyCode::Right);
    // 2.1 seconds is just past the second tick and far from the third, so the display must read
    // 00:02.
    t.Run(2.1f);
    EXPECT_EQ(t.backend.TextsDrawn(), (std::vector<std::string>{"00:02"}));
    EXPECT_EQ(test::QuadsWithTexture(t.backend.lastFrame(), "textures/timer_bg.svg").size(), 1u);

    // Back to 2: the timer hides.
    t.backend.Key(platform::KeyCode::Left);
    t.Frames(1);
    EXPECT_EQ(showcase->mode, 2);
    EXPECT_TRUE(test::QuadsWithTexture(t.backend.lastFrame(), "textures/timer_bg.svg").empty());
    EXPECT_EQ(test::Errors(), 0);
}

}  // namespace
}  // namespace pairs
