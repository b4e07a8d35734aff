// Helpers for the dialog layers' tests.
#include "DialogTestSupport.h"

#include <algorithm>
#include <vector>

#include "framework/Assets.h"
#include "gui/GUIUtils.h"
#include "platform/Gui.h"
#include "services/ParentalGate.h"

namespace pairs::test {

// Presses dialogs through simulated mouse input and puts a button that counts its presses on a
// screen, so a test can tell whether a press got past a dialog. AnswerRight builds its key string
// from the gate's own answer and leaves the tapping to Type. AddScreen fills in the component's
// fields before it returns it.
PLATFORM_REGISTER_COMPONENT(ScreenUnderDialog);

void Hold(TestEngine& t, const platform::Rect& r, float seconds) {
    const platform::Vector2 c = Middle(r);
    t.backend.MouseDown(c);
    t.Run(seconds);
    t.backend.MouseUp(c);
    t.Frames(2);
}

void Type(TestEngine& t, ParentalGate& gate, const std::string& keys) {
    t.Run(float(platform::GUI::kFreshSeconds) + 0.05f);
    // The rectangles are read first: the gate may go with any key.
    std::vector<platform::Rect> rects;
    // Only digits and 'k' are valid here: '7' - '0' gives key 7.
    for (char c : keys) rects.push_back(c == 'k' ? gate.RectOk() : gate.RectKey(c - '0'));
    for (const auto& r : rects) {
        t.TapMiddle(r);
        t.Run(0.1f);
    }
}

// A reply of 12 becomes "12k": 1, 2, confirm.
void AnswerRight(TestEngine& t, ParentalGate& gate) { Type(t, gate, std::to_string(gate.CorrectReply()) + "k"); }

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
