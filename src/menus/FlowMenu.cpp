#include "menus/FlowMenu.h"

#include <algorithm>
#include <cmath>

#include "framework/Assets.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "input/TouchScreen.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/PerRun.h"
#include "platform/Prefs.h"

namespace pairs {

using platform::engine;
using platform::GUI;
using platform::Rect;

bool FlowMenu::IS_MAGNETIC = platform::PerRunStart(IS_MAGNETIC, false);

void FlowMenu::Describe(platform::TypeBuilder<FlowMenu>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<TouchScreen, platform::AudioSource>();
    t.Field("buttonWidth", &FlowMenu::buttonWidth);
    t.Field("buttonHeight", &FlowMenu::buttonHeight);
    t.Field("spaceBtwButtons", &FlowMenu::spaceBtwButtons, CanBeZero);
    t.Field("reservedOnTop", &FlowMenu::reservedOnTop, CanBeZero);
    t.StaticField("IS_MAGNETIC", &FlowMenu::IS_MAGNETIC);
    t.ProtectedField("touchScreen", &FlowMenu::touchScreen);
    t.ProtectedField("audioSource", &FlowMenu::audioSource);
}
PLATFORM_REGISTER_COMPONENT(FlowMenu);

std::string FlowMenu::ButtonInFocusPrefKey() { return engine().activeSceneName() + "_button_in_focus"; }

void FlowMenu::Start() {
    const float s = GUIScale::Scale();
    const platform::Vector2 screen = engine().backend().ScreenSize();
    rectExitBtn = GUIUtils::MakeRect(0, 0, 48, 48);
    fButtonWidth = buttonWidth * s;
    fButtonHeight = buttonHeight * s;
    fSpaceBtwButtons = spaceBtwButtons * s;
    fDotSize = 24 * s;
    nButtons = GetNumButtons();
    rectButtonInFocus = {(screen.x - fButtonWidth) * 0.5f, (reservedOnTop + screen.y) * 0.5f - fButtonHeight * 0.5f,
                         fButtonWidth, fButtonHeight};
    fTotalListWidth = ButtonStep() * float(nButtons) - fSpaceBtwButtons;
    FocusOnButton(engine().prefs().GetInt(ButtonInFocusPrefKey(), 0));
    isLaidOut = true;
}

void FlowMenu::FocusOnButton(int nButton) {
    nButtonInFocus = nButton;
    fListOffset = fListOptimalOffset = -ButtonStep() * float(nButton);
}

void FlowMenu::OnClosePressed() { loadingLevelProgress = engine().LoadSceneAsync("StartScreen"); }

void FlowMenu::OnEnable() {
    if (!touchScreen || subDrag) return;
    subDrag = touchScreen->OnDragEvent.Add([this](platform::Vector3 step, platform::Vector3) { OnDrag(step); });
    subTouchDown = touchScreen->OnTouchDownEvent.Add([this](platform::Vector3) { bIsTouchingScreen = true; });
    subTouchUp = touchScreen->OnTouchUpEvent.Add([this](platform::Vector3) { bIsTouchingScreen = false; });
    subCanceledTap = touchScreen->OnCanceledTapEvent.Add([this] { bIsTouchingScreen = false; });
}

void FlowMenu::OnDisable() {
    subDrag.Reset();
    subTouchDown.Reset();
    subTouchUp.Reset();
    subCanceledTap.Reset();
    // Before the set-up the button in focus has not been read yet; writing it would forget
    // the remembered one.
    if (isLaidOut) engine().prefs().SetInt(ButtonInFocusPrefKey(), nButtonInFocus);
}

void FlowMenu::OnDrag(platform::Vector3 step) {
    // A finger moving over a dialog in front moves the dialog, not the row beneath.
    if (!isLaidOut || GUI::IsModalOpen()) return;
    fListOffset = std::min(0.f, fListOffset + step.x);
    fListOffset = std::max(fButtonWidth - fTotalListWidth, fListOffset);
    // Halves go to the even button (the default rounding mode).
    int n = int(std::nearbyint(-fListOffset / ButtonStep()));
    n = std::min(n, nButtons - 1);
    nButtonInFocus = std::max(n, 0);
    fListOptimalOffset = -ButtonStep() * float(nButtonInFocus);
}

void FlowMenu::Update() {
    if (IS_MAGNETIC && !bIsTouchingScreen && fListOffset != fListOptimalOffset) {
        float stepSize = engine().deltaTime() * fListMagnetSpeed;
        float distance = fListOptimalOffset - fListOffset;
        if (std::fabs(distance) < stepSize) fListOffset = fListOptimalOffset;
        else fListOffset += distance > 0 ? stepSize : -stepSize;
    }
    if (engine().input().GetKeyDown(platform::KeyCode::Escape)) OnClosePressed();
}

void FlowMenu::OnGUI() {
    if (Assets* a = Assets::Instance()) GUI::SetSkin(a->guiSkin());
    if (!isLaidOut) return;
    if (GUI::IsModalOpen()) return;
    // A load that could not start (its error is in the log) leaves the menu usable.
    if (loadingLevelProgress && loadingLevelProgress->failed) loadingLevelProgress.reset();
    if (loadingLevelProgress) {
        Popup::DrawLoadingLevelProgress(loadingLevelProgress);
        return;
    }
    if (GUIUtils::DrawButton(rectExitBtn, nullptr, CustomStyle::BTN_CLOSE)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        OnClosePressed();
        return;
    }
    DrawButtons();
    if (nButtons > 1) DrawDots();
    DrawCustomGUI();
}

void FlowMenu::DrawButtons() {
    // The one in focus and its neighbours; the one in focus may come from the preference file
    // as any whole number.
    int first = std::max(0, nButtonInFocus - 1);
    int last = std::min(nButtons - 1, nButtonInFocus + 1);
    for (int n = first; n <= last; ++n)
        DrawButton(n, Rect{rectButtonInFocus.x + fListOffset + ButtonStep() * float(n), rectButtonInFocus.y, fButtonWidth,
                           fButtonHeight});
}

void FlowMenu::DrawDots() {
    Assets* a = Assets::Instance();
    if (!a) return;
    const platform::Vector2 screen = engine().backend().ScreenSize();
    float top = screen.y - 32 * GUIScale::Scale();
    float left = (screen.x - fDotSize * float(nButtons)) * 0.5f;
    for (int n = 0; n < nButtons; ++n, left += fDotSize) {
        bool inFocus = n == nButtonInFocus;
        Rect r = inFocus ? Rect{left, top, fDotSize, fDotSize}
                         : Rect{left + 0.125f * fDotSize, top + 0.125f * fDotSize, 0.75f * fDotSize, 0.75f * fDotSize};
        GUI::DrawTexture(r, inFocus ? a->texDotCurrent.get() : a->texDotOther.get());
        if (GUIUtils::DrawInvisibleButton(r)) {
            GUIUtils::PlayButtonSound(audioSource.Get());
            FocusOnButton(n);
        }
    }
}

}  // namespace pairs
