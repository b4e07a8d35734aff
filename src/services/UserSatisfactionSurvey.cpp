// The one-time satisfaction survey.
#include "services/UserSatisfactionSurvey.h"

#include <limits>

#include "framework/Assets.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "localization/LanguageUtils.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "services/WebLinks.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::GUI;
using platform::Rect;

void UserSatisfactionSurvey::Describe(platform::TypeBuilder<UserSatisfactionSurvey>& t) {
    t.Base<CheckedBehaviour>();
    t.PrivateField("buttonWidth", &UserSatisfactionSurvey::buttonWidth, platform::SerializeField);
    t.PrivateField("buttonHeight", &UserSatisfactionSurvey::buttonHeight, platform::SerializeField);
}
PLATFORM_REGISTER_COMPONENT(UserSatisfactionSurvey);

void UserSatisfactionSurvey::ShowOnceOnFifthLaunch() {
    platform::Prefs& prefs = platform::engine().prefs();
    // A missing counter reads as 1, so the number read is that of the present start: the first
    // call reads 1 and stores 2, the fifth reads 5, shows the survey and stores 6. Later calls
    // read more than 5 and only count on.
    const int n = prefs.GetInt(PREF_NUM_LAUNCHED, 1);
    if (n == LAUNCH_TO_SHOW_ON) Show();
    // The counter comes from the preference file and may hold anything; it stops at the top.
    if (n < std::numeric_limits<int>::max()) prefs.SetInt(PREF_NUM_LAUNCHED, n + 1);
}

void UserSatisfactionSurvey::ShowOnce() {
    platform::Prefs& prefs = platform::engine().prefs();
    if (prefs.GetInt(PREF_HAS_SHOWN, 0) != 0) return;
    Show();
    prefs.SetInt(PREF_HAS_SHOWN, 1);
}

void UserSatisfactionSurvey::Show() {
    // Even one that is going this frame: the survey is never made twice.
    if (IsShown()) return;
    Assets* assets = Assets::Instance();
    UserSatisfactionSurvey* survey = Open(assets ? assets->prefabUserSatisfactionSurvey.Get() : nullptr,
                                          "prefabUserSatisfactionSurvey", "the survey is not shown");
    if (survey) platform::engine().DontDestroyOnLoad(&survey->gameObject());
}

// The rectangles stay as they are until the next call, while OnGUI asks for the background anew in
// each pass. A change of screen size must therefore come through here, or the buttons would no
// longer sit on the dialog.
void UserSatisfactionSurvey::LayOut() {
    const float s = GUIScale::Scale();
    const Rect bg = Popup::RectBg();
    const float x = bg.x + bg.width * 0.5f - buttonWidth * 0.5f * s;
    // Yes directly above no; no ends 30 units above the dialog's bottom edge.
    rectYes = {x, bg.yMax() - s * (2 * buttonHeight + 30), buttonWidth * s, buttonHeight * s};
    // With height 40, scale 1 and a bottom edge at 400, yes starts at 400 - 110 = 290 and no at
    // 400 - 70 = 330, where yes ends; no ends at 370.
    rectNo = {x, bg.yMax() - s * (buttonHeight + 30), buttonWidth * s, buttonHeight * s};
    rectClose = {bg.x, bg.y, 48 * s, 48 * s};
}

void UserSatisfactionSurvey::OnGUI() {
    Assets* assets = Assets::Instance();
    if (!assets) return;
    GUI::SetSkin(assets->guiSkin());
    GUI::SetDepth(GUI_DEPTH);

    GUI::DrawTexture(Popup::RectBg(), assets->texBgDialog.get());
    GUIUtils::DrawLabelCentered(Popup::RectMessage(), LanguageUtils::Get("STR_USER_SATISFACTION_SURVEY"));

    // No button plays a sound: the gate that follows an answer is the feedback.
    if (GUIUtils::DrawButton(rectYes, LanguageUtils::Get("STR_USER_SATISFACTION_SURVEY_YES"), CustomStyle::BTN_4_1) &&
        Close())
        WebLinks::RateGame();
    // The order around && matters: DrawButton has to run in each pass to draw the button, while
    // Close may run only after a press.
    if (GUIUtils::DrawButton(rectNo, LanguageUtils::Get("STR_USER_SATISFACTION_SURVEY_NO"), CustomStyle::BTN_4_1) &&
        Close())
        WebLinks::SendFeedback();
    if (GUIUtils::DrawButton(rectClose, nullptr, CustomStyle::BTN_CLOSE)) Close();
}

}  // namespace pairs
