// The GUI toolkit's showcase pages.
#include "gui/GuiShowcase.h"

#include <algorithm>

#include "framework/Assets.h"
#include "game/TimerDisplay.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "localization/LanguageUtils.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::GUI;
using platform::Rect;

// Shows one page of the GUI toolkit at a time, chosen by `mode`. Update turns key presses into
// SetMode calls, OnGUI draws the page of the current mode on each GUI pass, and the buttons report
// to Pressed, which counts and logs them. The timer page works differently: SetMode makes a timer
// object and shows or hides it, and OnGUI draws nothing for it.
void GuiShowcase::Describe(platform::TypeBuilder<GuiShowcase>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<platform::AudioSource>();
    t.Field("mode", &GuiShowcase::mode, CanBeZero);
    t.Field("messageKey", &GuiShowcase::messageKey);
    t.Field("texMessageIcon", &GuiShowcase::texMessageIcon, CanBeNull);
    t.Field("line", &GuiShowcase::line);
    t.Field("isFinalLine", &GuiShowcase::isFinalLine);
    t.PrivateField("audioSource", &GuiShowcase::audioSource);
}
PLATFORM_REGISTER_COMPONENT(GuiShowcase);

void GuiShowcase::OnAwake() {
    // Checked before SetMode, which would wrap a bad value without a word: 5 would quietly become
    // 1.
    if (mode < 0 || mode >= NUM_MODES) {
        platform::Log::Error("mode " + std::to_string(mode) + " of GuiShowcase on object " + gameObject().name +
                             " is not one of 0 to " + std::to_string(NUM_MODES - 1) + "; showing 0");
        mode = 0;
    }
    // Needed even though `mode` is already set: a component that starts on page 3 gets its timer
    // here.
    SetMode(mode);
}

void GuiShowcase::SetMode(int m) {
    // The remainder of a negative number is negative in C++, hence the second step: Left on page 0
    // gives -1, then -1 + 4 = 3. Right on page 3 gives 4, then 0.
    mode = (m % NUM_MODES + NUM_MODES) % NUM_MODES;
    // The timer is made on the first visit and kept for later ones. Without a template it stays
    // null, the page is empty, and the next visit tries again.
    if (mode == 3 && !timer) {
        // The timer as a game places it: a copy of the shared template.
        Assets* a = Assets::Instance();
        if (a && a->prefabTimerDisplay) {
            auto* go = platform::engine().Instantiate(a->prefabTimerDisplay->gameObject());
            timer = go->GetComponent<TimerDisplay>();
        }
        if (timer) {
            timer->ShowTimer();
            timer->StartTimer();
        }
    }
    if (timer) {
        if (mode == 3) timer->ShowTimer();
        else timer->HideTimer();
    }
}

void GuiShowcase::Update() {
    auto& in = platform::engine().input();
    // Right and Space in the same frame turn one page, not two.
    if (in.GetKeyDown(platform::KeyCode::Right) || in.GetKeyDown(platform::KeyCode::Space)) SetMode(mode + 1);
    if (in.GetKeyDown(platform::KeyCode::Left)) SetMode(mode - 1);
}

void GuiShowcase::Pressed(int& counter, const char* what) {
    ++counter;
    platform::Log::Info(std::string("GuiShowcase: ") + what);
}

void GuiShowcase::OnGUI() {
    Assets* a = Assets::Instance();
    if (!a) return;
    GUI::SetSkin(a->guiSkin());
    switch (mode) {
        case 0: {
            auto onOk = [this] { Pressed(numConfirms, "confirm"); };
            // The overload with an icon draws its texture unconditionally, so a missing icon takes
            // the one without.
            if (texMessageIcon) Popup::Draw(LanguageUtils::Get(messageKey), texMessageIcon.get(), audioSource.Get(), onOk);
            else Popup::Draw(LanguageUtils::Get(messageKey), audioSource.Get(), onOk);
            break;
        }
        case 1:
            // Passing both optional callbacks brings up the previous and skip buttons; with
            // `isFinalLine` set, skip is still left out.
            Popup::DrawConversationLine(
                line, audioSource.Get(), [this] { Pressed(numNext, "next"); }, isFinalLine,
                [this] { Pressed(numPrev, "previous"); }, [this] { Pressed(numSkips, "skip"); });
            break;
        case 2: DrawStyleGrid(); break;
        default: break;  // the timer draws itself
    }
}

void GuiShowcase::DrawStyleGrid() {
    // Six columns of 80 x 64 reference units, centred: 30 styles fill five rows.
    constexpr int kColumns = 6;
    constexpr float kCellW = 80, kCellH = 64;
    platform::GUIStyle nameStyle = GUIUtils::GetStyle(CustomStyle::LABEL_CENTERED);
    // `nameStyle` is a copy, so these changes stay out of the skin's own style.
    nameStyle.fontSize = int(8 * GUIScale::Scale());
    nameStyle.wordWrap = false;
    nameStyle.padding = {};
    for (int i = 0; i < kNumCustomStyles; ++i) {
        auto style = CustomStyle(i);
        // `left` counts from the middle of the screen: the columns start at -240 and end at 240.
        // Style 7 is in column 1, row 1, so left is -160 and top 64.
        float left = -kColumns * kCellW / 2 + float(i % kColumns) * kCellW, top = float(i / kColumns) * kCellH;
        const platform::GUIStyle& st = GUIUtils::GetStyle(style);
        // Backgrounds keep their own proportions: round buttons square, text buttons wide.
        float w = 40, h = 40;
        // A 128 x 32 background gives 72 x 18; a 256 x 32 one would give a height of 9 and is
        // raised to 14. No background, or one no wider than tall, keeps 40 x 40.
        if (auto& bg = st.normal.background; bg && bg->height > 0 && bg->width > bg->height) {
            w = 72;
            h = std::max(14.f, w * float(bg->height) / float(bg->width));
        }
        Rect r = GUIUtils::MakeRectCentered(left + (kCellW - w) / 2, top + 4 + (40 - h) / 2, w, h);
        if (GUIUtils::DrawButton(r, nullptr, style)) {
            // Popup plays the click itself on the dialog pages; here the grid has to.
            GUIUtils::PlayButtonSound(audioSource.Get());
            Pressed(numStylePresses, std::string(CustomStyleName(style)).c_str());
        }
        if (!st.normal.background && st.fontSize > 0) GUI::Label(r, "Aa", st);  // a text style: a sample of it
        GUI::Label(GUIUtils::MakeRectCentered(left, top + 46, kCellW, 14), std::string(CustomStyleName(style)), nameStyle);
    }
}

}  // namespace pairs
