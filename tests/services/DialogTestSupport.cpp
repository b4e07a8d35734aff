#include "DialogTestSupport.h"

#include "framework/Assets.h"
#include "gui/GUIUtils.h"
#include "platform/Gui.h"

namespace pairs::test {

PLATFORM_REGISTER_COMPONENT(ScreenUnderDialog);

void Press(TestEngine& t, const platform::Rect& r) {
    t.backend.Tap({r.x + r.width / 2, r.y + r.height / 2});
    t.Frames(2);  // the press, then the release that makes the click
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
