// The round timer: counting, freezing and drawing.
#include "game/TimerDisplay.h"

#include <gtest/gtest.h>

#include "GuiTestSupport.h"
#include "framework/Assets.h"
#include "gui/GUIUtils.h"
#include "platform/Engine.h"

namespace pairs {
namespace {

using test::TestEngine;

TEST(TimerDisplay, PrintTimeShowsWholeMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00"},      {5.9f, "00:05"},   {9.99f, "00:09"},  {10, "00:10"},   {59.99f, "00:59"},
        {60, "01:00"},     {61, "01:01"},     {599, "09:59"},    {600, "10:00"},  {605, "10:05"},
        {7500, "125:00"},
    };
    for (const Case& c : cases) EXPECT_EQ(TimerDisplay::PrintTime(c.seconds), c.text) << c.seconds;
}

// A timer placed the way a game places it, and a game that freezes it on every GUI pass
// and unfreezes it unless a dialog covers the screen.
struct TimedRound {
    TestEngine t;
    TimerDisplay* timer = nullptr;
    bool dialogUp = false;

    explicit TimedRound(bool gameDrawsFirst) {
        auto game = [this] {
            timer->FreezeTimer();
            if (!dialogUp) timer->UnfreezeTimer();
        };
        if (gameDrawsFirst) test::AddGuiProbe(t, game);
        Assets* a = Assets::Instance();
        if (!a || !a->prefabTimerDisplay) return;  // the tests assert on timer
        timer = t.engine->Instantiate(a->prefabTimerDisplay->gameObject())->GetComponent<TimerDisplay>();
        if (!gameDrawsFirst) test::AddGuiProbe(t, game);
    }
    std::string Shown() {
        auto texts = test::Texts(t.backend.lastFrame());
        return texts.size() == 1 ? texts[0]->text : "(" + std::to_string(texts.size()) + " texts)";
    }
};

class TimerCounting : public testing::TestWithParam<bool> {};

TEST_P(TimerCounting, TimeUnderADialogIsLeftOutAndTheFinalTimeStays) {
    TimedRound r(GetParam());
    ASSERT_TRUE(r.timer) << "the shared asset set did not load";
    TimerDisplay& timer = *r.timer;
    // Dealt: shown and reset, not started while the cards are face up.
    timer.ShowTimer();
    timer.ResetTimer();
    r.t.Run(2);
    EXPECT_EQ(timer.durationForTests(), 0);
    EXPECT_EQ(r.Shown(), "00:00");

    timer.StartTimer();
    r.t.Run(10.5f);
    EXPECT_NEAR(timer.durationForTests(), 10.5f, 0.05f);

    r.dialogUp = true;  // the help dialog for 30 seconds
    r.t.Run(30);
    EXPECT_NEAR(timer.durationForTests(), 10.5f, 0.05f);
    EXPECT_EQ(r.Shown(), "00:10");

    r.dialogUp = false;
    r.t.Run(20);
    EXPECT_NEAR(timer.durationForTests(), 30.5f, 0.05f);
    EXPECT_EQ(r.Shown(), "00:30");

    timer.StopTimer();  // victory
    r.t.Run(5);
    EXPECT_NEAR(timer.durationForTests(), 30.5f, 0.05f);
    EXPECT_EQ(r.Shown(), "00:30");

    timer.ResetTimer();  // the next round is dealt
    r.t.Frames(1);
    EXPECT_EQ(r.Shown(), "00:00");
}

INSTANTIATE_TEST_SUITE_P(EitherDrawingOrder, TimerCounting, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "GameFirst" : "TimerFirst"; });

TEST(TimerDisplay, TheBoxSitsBelowTheExitButtonWithTheTimeCentredInIt) {
    TimedRound r(true);
    ASSERT_TRUE(r.timer) << "the shared asset set did not load";
    r.timer->ShowTimer();
    r.t.Frames(1);
    const auto& f = r.t.backend.lastFrame();
    const platform::Rect box{6, 90, 66, 45};  // MakeRect(4, 60, 44, 30) at 800 x 480
    auto bg = test::QuadsWithTexture(f, "textures/timer_bg.svg");
    ASSERT_EQ(bg.size(), 1u);
    EXPECT_EQ(bg[0]->rect, box);
    auto texts = test::Texts(f);
    ASSERT_EQ(texts.size(), 1u);
    // Centred in the box and clear of its painted rim at the rounded ends, on one line: the
    // digits never wrap out of their box.
    const platform::Rect digits{box.x + box.width * 0.1f, box.y, box.width * 0.8f, box.height};
    EXPECT_EQ(texts[0]->rect, digits);
    platform::GUIStyle centred = GUIUtils::GetStyle(CustomStyle::LABEL_CENTERED);
    EXPECT_FALSE(texts[0]->style.wordWrap);
    EXPECT_EQ(texts[0]->style.alignment, centred.alignment);
    EXPECT_LE(texts[0]->style.fontSize, centred.fontSize);
    EXPECT_LT(bg[0], texts[0]) << "the text is over its background";

    r.timer->HideTimer();
    r.timer->StartTimer();
    r.t.Run(3);
    EXPECT_TRUE(r.t.backend.lastFrame().commands.empty());
    EXPECT_NEAR(r.timer->durationForTests(), 3, 0.05f) << "a hidden timer still counts";
}

}  // namespace
}  // namespace pairs
