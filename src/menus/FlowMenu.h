#pragma once
// The base of the one-row menus.
#include <memory>
#include <string>

#include "framework/CheckedBehaviour.h"
#include "menus/FlowRow.h"
#include "platform/Audio.h"
#include "platform/Math.h"

namespace platform {
struct AsyncOperation;
}

namespace pairs {

class TouchScreen;

// A single row of large buttons: the one in focus in the middle of the screen with its
// neighbours beside it, a row that follows a finger sideways, one dot per button, a close
// button in the top-left corner. The derived screen says how many buttons there are and draws
// each one in the rectangle it is given. The button in focus is remembered per scene.
class FlowMenu : public CheckedBehaviour {
public:
    static constexpr std::string_view kTypeName = "FlowMenu";
    static void Describe(platform::TypeBuilder<FlowMenu>& t);

    // In reference units of the 480 x 320 screen.
    float buttonWidth = 230;
    float buttonHeight = 330;
    float spaceBtwButtons = 8;
    // Screen pixels (not scaled) at the top that the row is centred below.
    float reservedOnTop = 0;
    // Buttons that keep their shape but are sized to the screen: clear of the close button's
    // band and the dots, with a quarter of each neighbour in sight, and on an upright screen
    // grown to fill its width (there the scale comes from the width and the height has room).
    bool keepButtonsOnScreen = false;

    // The row glides to the button in focus when no finger is down.
    static bool IS_MAGNETIC;
    static constexpr float fListMagnetSpeed = 500;  // screen pixels per second

    void FocusOnButton(int nButton);

    int ButtonInFocus() const { return row.inFocus(); }
    float ListOffset() const { return row.offset(); }
    float ListOptimalOffset() const { return row.optimalOffset(); }
    platform::Rect RectButtonInFocus() const { return rectButtonInFocus; }
    platform::Rect RectExitBtn() const { return rectExitBtn; }
    float TotalListWidth() const { return row.totalWidth(); }
    float ButtonStep() const { return row.step(); }
    const std::shared_ptr<platform::AsyncOperation>& LoadingLevelProgress() const { return loadingLevelProgress; }
    static std::string ButtonInFocusPrefKey();

protected:
    void Start() override;
    void OnScreenSizeChanged() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual int GetNumButtons() = 0;
    virtual void DrawButton(int nButton, platform::Rect rectButton) = 0;
    // The close button or the back key: back to the start screen.
    virtual void OnClosePressed();
    virtual void DrawCustomGUI() {}

    void Update() override;
    void OnGUI() override;
    // Under a dialog the menu leaves its buttons out.
    void OnGUIBehindModal() override {}

    platform::Ref<TouchScreen> touchScreen;
    platform::Ref<platform::AudioSource> audioSource;
    std::shared_ptr<platform::AsyncOperation> loadingLevelProgress;

    platform::Rect rectExitBtn;
    float fButtonWidth = 0, fButtonHeight = 0, fSpaceBtwButtons = 0;
    platform::Rect rectButtonInFocus;
    float fDotSize = 0;
    int nButtons = 0;
    FlowRow row;  // of buttons
    bool onTouchScreen = false;  // glides as a magnetic row does

private:
    void LayOut();
    void DrawButtons();
};

}  // namespace pairs
