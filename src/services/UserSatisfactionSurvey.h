#pragma once
// The one-time question to the parent: do you like the game? Yes leads to rating it, no to
// a feedback e-mail, both through the parental gate; the close button only dismisses it.
// Shown at the fifth start of the start screen and never again.
#include <string>

#include "gui/ModalDialog.h"
#include "platform/Math.h"

namespace pairs {

class UserSatisfactionSurvey : public ModalDialog<UserSatisfactionSurvey> {
public:
    static constexpr std::string_view kTypeName = "UserSatisfactionSurvey";
    static void Describe(platform::TypeBuilder<UserSatisfactionSurvey>& t);

    static constexpr const char* PREF_NUM_LAUNCHED = "USER_SATISFACTION_SURVEY_NUM_LAUNCHED";
    static constexpr const char* PREF_HAS_SHOWN = "USER_SATISFACTION_SURVEY_HAS_SHOWN";
    static constexpr int LAUNCH_TO_SHOW_ON = 5;

    // The start screen calls it at every start: the survey comes up at the fifth.
    static void ShowOnceOnFifthLaunch();
    // Shows the survey unless it has been shown by this call before; the start counter is
    // not looked at.
    static void ShowOnce();
    // Shows the survey unless one is up. It survives scene loads while it is up.
    static void Show();
    // IsShown() and Instance() (the dialog's skeleton): up from Show until the end of the
    // frame in which one of its buttons was pressed.

    const platform::Rect& RectYes() const { return rectYes; }
    const platform::Rect& RectNo() const { return rectNo; }
    const platform::Rect& RectClose() const { return rectClose; }

protected:
    void OnGUI() override;
    void LayOut() override;

private:
    platform::Rect rectYes;
    platform::Rect rectNo;
    platform::Rect rectClose;
    float buttonWidth = 300;   // unscaled GUI units
    float buttonHeight = 40;   // unscaled GUI units
};

}  // namespace pairs
