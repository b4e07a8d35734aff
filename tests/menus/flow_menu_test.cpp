// The flow menu.
#include "menus/FlowMenu.h"

#include <gtest/gtest.h>

#include "MenuTestSupport.h"
#include "gui/GUIUtils.h"
#include "input/TouchScreen.h"
#include "platform/Prefs.h"

namespace pairs {
namespace {

using platform::Rect;
using test::MenuEngine;

// Buttons labelled "b0", "b1", ..., so that the draw list tells which was drawn where.
class ProbeFlowMenu : public FlowMenu {
public:
    static constexpr std::string_view kTypeName = "TestProbeFlowMenu";
    static void Describe(platform::TypeBuilder<ProbeFlowMenu>& t) { t.Base<FlowMenu>(); }
    int numButtons = 0;
    std::vector<int> presses;

protected:
    int GetNumButtons() override { return numButtons; }
    void DrawButton(int nButton, Rect rectButton) override {
        if (GUIUtils::DrawButton(rectButton, "b" + std::to_string(nButton), CustomStyle::BTN_4_1)) presses.push_back(nButton);
    }
};
PLATFORM_REGISTER_COMPONENT(ProbeFlowMenu);

// The button count goes in before the frame runs, so the first layout already knows how long the
// row is.
ProbeFlowMenu* AddMenu(MenuEngine& m, int buttons) {
    auto* go = m.engine->CreateObject("menu");
    go->AddComponent<platform::AudioSource>();
    go->AddComponent<TouchScreen>();
    auto* menu = go->AddComponent<ProbeFlowMenu>();
    menu->numButtons = buttons;
    m.Frames(1);
    return menu;
}

TEST(FlowMenu, DefaultsOnAPhoneScreenWithOneAndThreeButtons) {
    struct Case {
        int buttons;
        float rowWidth;
        size_t dots;
    };
    for (auto c : {Case{1, 345, 0}, Case{3, 1059, 3}}) {
        MenuEngine m(800, 480);
        auto* menu = AddMenu(m, c.buttons);
        // Centred on the screen: (800 - 345) / 2 = 227.5 and (480 - 495) / 2 = -7.5, so the button
        // is slightly taller than the screen.
        EXPECT_EQ(menu->RectButtonInFocus(), Rect(227.5f, -7.5f, 345, 495));
        EXPECT_FLOAT_EQ(menu->ButtonStep(), 357);
        // A step is one button plus a gap of 12, so three buttons take 3 * 345 + 2 * 12 = 1059.
        EXPECT_FLOAT_EQ(menu->TotalListWidth(), c.rowWidth);
        EXPECT_EQ(menu->RectExitBtn(), Rect(0, 0, 72, 72));
        m.Frames(1);
        EXPECT_EQ(m.Quads("textures/dot_current.svg") + m.Quads("textures/dot_other.svg"), c.dots);
        ASSERT_TRUE(m.TextCommand("b0"));
        EXPECT_EQ(m.TextCommand("b0")->rect.x, 227.5f);

        // Dragging far either way: the row stays within fButtonWidth - width ... 0.
        m.Drag({400, 240}, -2000);
        // For three buttons the end is 345 - 1059 = -714, two steps of 357. For one button it is
        // 0, so the row cannot move.
        EXPECT_FLOAT_EQ(menu->ListOffset(), 345 - c.rowWidth);
        EXPECT_EQ(menu->ButtonInFocus(), c.buttons - 1);
        m.Drag({400, 240}, 2000);
        EXPECT_FLOAT_EQ(menu->ListOffset(), 0);
        EXPECT_EQ(menu->ButtonInFocus(), 0);
    }
}

// The row rests centred in the band below reservedOnTop (in screen pixels, not scaled).
TEST(FlowMenu, TheRowRestsCentredBelowTheReservedBand) {
    MenuEngine m(800, 480);
    auto* go = m.engine->CreateObject("menu");
    go->AddComponent<platform::AudioSource>();
    go->AddComponent<TouchScreen>();
    auto* menu = go->AddComponent<ProbeFlowMenu>();
    menu->numButtons = 3;
    menu->reservedOnTop = 100;
    m.Frames(2);
    // (100 + 480) / 2 - 495 / 2
    EXPECT_EQ(menu->RectButtonInFocus(), Rect(227.5f, 42.5f, 345, 495));
    ASSERT_TRUE(m.TextCommand("b0"));
    EXPECT_EQ(m.TextCommand("b0")->rect.y, 42.5f);
}

TEST(FlowMenu, DrawsTheButtonInFocusAndItsNeighboursAndRemembersIt) {
    MenuEngine m(800, 480);
    auto* menu = AddMenu(m, 5);
    menu->FocusOnButton(2);
    m.Frames(1);
    for (int n = 0; n < 5; ++n) EXPECT_EQ(m.TextCommand("b" + std::to_string(n)) != nullptr, n >= 1 && n <= 3) << n;
    EXPECT_FLOAT_EQ(m.TextCommand("b2")->rect.x, 227.5f);
    EXPECT_FLOAT_EQ(m.TextCommand("b3")->rect.x, 227.5f + 357);

    // A drag of just over half a step moves the focus on by one, halves go to the even one.
    menu->FocusOnButton(0);
    // 180 of 357 is 0.504 of a step, which rounds to 1.
    m.Drag({400, 240}, -180);
    EXPECT_EQ(menu->ButtonInFocus(), 1);
    menu->SetEnabled(false);
    // Disabling the menu stores the focus. The default of -1 would reveal a key that was not
    // written.
    EXPECT_EQ(m.engine->prefs().GetInt(FlowMenu::ButtonInFocusPrefKey(), -1), 1);
}

TEST(FlowMenu, ThePressedButtonAndTheCloseButton) {
    MenuEngine m(800, 480);
    auto* menu = AddMenu(m, 3);
    m.Tap({400, 240});
    EXPECT_EQ(menu->presses, std::vector<int>{0});
    m.Tap({30, 30});  // the close button: back to the start screen, with the button sound
    m.Frames(3);
    EXPECT_EQ(m.Scene(), "StartScreen");
}

}  // namespace
}  // namespace pairs
