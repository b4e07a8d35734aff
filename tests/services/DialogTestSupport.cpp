#include "DialogTestSupport.h"

#include <algorithm>

#include "framework/Assets.h"
#include "gui/GUIUtils.h"
#include "platform/Gui.h"
#include "services/ParentalGate.h"

namespace pairs::test {

PLATFORM_REGISTER_COMPONENT(ScreenUnderDialog);

void Hold(TestEngine& t, const platform::Rect& r, float seconds) {
    const platform::Vector2 c = Middle(r);
    t.backend.MouseDown(c);
    t.Run(seconds);
    t.backend.MouseUp(c);
    t.Frames(2);
}

void Answer(TestEngine& t, ParentalGate& gate, int slot) {
    t.Run(std::max(gate.LockedFor(), ParentalGate::IGNORE_SECONDS_AFTER_NEW_TASK) + 0.05f);
    // The reply rectangle is read only after the wait, and the gate is not touched once the hold
    // has begun, since the answer may destroy it.
    Hold(t, gate.RectReplies()[size_t(slot)], ParentalGate::HOLD_SECONDS + 0.05f);
}

void ScreenUnderDialog::OnGUI() {
    if (followsDialogs && platform::GUI::IsModalOpen()) return;
    if (Assets* a = Assets::Instance()) platform::GUI::SetSkin(a->guiSkin());
    if (GUIUtils::DrawButton(rect, nullptr, CustomStyle::BTN_4_1)) ++presses;
}

ScreenUnderDialog* AddScreen(TestEngine& t, const platform::Rect& rect, bool followsDialogs) {
    auto* s = t.engine->CreateObject("screen")->AddComponent<ScreenUnderDialog>();
    s->rect = rect;
    s->followsDialogs = followsDialogs;
    return s;
}

}  // namespace pairs::test
