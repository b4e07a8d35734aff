// The flow menu: one row of large buttons that follows a finger sideways.
#include "menus/FlowMenu.h"

#include "framework/SceneNames.h"
#include "localization/LanguageUtils.h"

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
#include "platform/TypeFields.h"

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
    t.Field("keepButtonsOnScreen", &FlowMenu::keepButtonsOnScreen);
    t.StaticField("IS_MAGNETIC", &FlowMenu::IS_MAGNETIC);
    t.ProtectedField("touchScreen", &FlowMenu::touchScreen);
    t.ProtectedField("audioSource", &FlowMenu::audioSource);
}
PLATFORM_REGISTER_COMPONENT(FlowMenu);

// Built from the scene active at the moment of the call, so reading and writing share a key only
// while the same scene is active.
std::string FlowMenu::ButtonInFocusPrefKey() { return engine().activeSceneName() + "_button_in_focus"; }

void FlowMenu::Start() {
    // On a touch screen the row glides into place rather than stopping where a finger let go.
    onTouchScreen = engine().backend().HasTouchScreen();
    LayOut();
    FocusOnButton(engine().prefs().GetInt(ButtonInFocusPrefKey(), 0));
}

void FlowMenu::OnScreenSizeChanged() {
    // Also while the menu is hidden, so that it is right when it is shown again; the same
    // button stays in focus, at rest in the middle.
    if (!row.laidOut()) return;
    const int inFocus = row.inFocus();
    LayOut();
    FocusOnButton(inFocus);
}

void FlowMenu::LayOut() {
    const float s = GUIScale::Scale();
    const platform::Vector2 screen = engine().screenSize();
    rectExitBtn = GUIUtils::MakeRect(0, 0, 48, 48);
    fButtonWidth = buttonWidth * s;
    fButtonHeight = buttonHeight * s;
    fSpaceBtwButtons = spaceBtwButtons * s;
    fDotSize = 24 * s;
    if (keepButtonsOnScreen && fButtonWidth > 0 && fButtonHeight > 0) {
        constexpr float kNeighbourInSight = 0.25f;  // of a button, each side
        const float roomW = (screen.x - 2 * fSpaceBtwButtons) / (1 + 2 * kNeighbourInSight);
        const float roomH = screen.y - reservedOnTop - 2 * 56 * s;  // the close button's band, the dots'
        float fit = std::min(roomW / fButtonWidth, roomH / fButtonHeight);
        if (screen.x >= screen.y) fit = std::min(fit, 1.f);
        fit = std::max(fit, 0.1f);
        fButtonWidth *= fit;
        fButtonHeight *= fit;
    }
    nButtons = GetNumButtons();
    rectButtonInFocus = {(screen.x - fButtonWidth) * 0.5f, (reservedOnTop + screen.y) * 0.5f - fButtonHeight * 0.5f,
                         fButtonWidth, fButtonHeight};
    row.LayOut(fButtonWidth, fSpaceBtwButtons, nButtons);
    row.SetMirrored(LanguageUtils::IsCurrentLanguageRightToLeft());
}

void FlowMenu::FocusOnButton(int nButton) { row.Focus(nButton); }

void FlowMenu::OnClosePressed() { loadingLevelProgress = engine().LoadSceneAsync(SceneNames::START_SCREEN); }

void FlowMenu::OnEnable() {
    // The check keeps a row that already follows the screen from subscribing again.
    if (touchScreen && !row.following()) row.Follow(*touchScreen);
}

void FlowMenu::OnDisable() {
    row.Unfollow();
    // Before the set-up the button in focus has not been read yet; writing it would forget
    // the remembered one.
    if (row.laidOut()) engine().prefs().SetInt(ButtonInFocusPrefKey(), row.inFocus());
}

void FlowMenu::Update() {
    if (IS_MAGNETIC || onTouchScreen) row.Glide(engine().deltaTime(), fListMagnetSpeed);
    if (engine().input().GetKeyDown(platform::KeyCode::Escape)) OnClosePressed();
}

void FlowMenu::OnGUI() {
    if (Assets* a = Assets::Instance()) GUI::SetSkin(a->guiSkin());
    if (!row.laidOut()) return;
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
    if (nButtons > 1) row.DrawDots(fDotSize, audioSource.Get());
    DrawCustomGUI();
}

void FlowMenu::DrawButtons() {
    // The one in focus and its neighbours; the one in focus may come from the preference file
    // as any whole number.
    int first = std::max(0, row.inFocus() - 1);
    int last = std::min(nButtons - 1, row.inFocus() + 1);
    for (int n = first; n <= last; ++n)
        DrawButton(n, Rect{row.ItemLeft(rectButtonInFocus.x, n), rectButtonInFocus.y, fButtonWidth, fButtonHeight});
}

}  // namespace pairs
