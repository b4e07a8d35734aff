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

platform::Ref<UserSatisfactionSurvey> UserSatisfactionSurvey::instance;

void UserSatisfactionSurvey::Describe(platform::TypeBuilder<UserSatisfactionSurvey>& t) {
    t.Base<CheckedBehaviour>();
    t.PrivateField("buttonWidth", &UserSatisfactionSurvey::buttonWidth, platform::SerializeField);
    t.PrivateField("buttonHeight", &UserSatisfactionSurvey::buttonHeight, platform::SerializeField);
}
PLATFORM_REGISTER_COMPONENT(UserSatisfactionSurvey);

void UserSatisfactionSurvey::ShowOnceOnFifthLaunch() {
    platform::Prefs& prefs = platform::engine().prefs();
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
    if (instance) return;
    Assets* assets = Assets::Instance();
    UserSatisfactionSurvey* prefab = assets ? assets->prefabUserSatisfactionSurvey.Get() : nullptr;
    if (!prefab) {
        platform::Log::Error("UserSatisfactionSurvey: the asset set has no prefabUserSatisfactionSurvey, so the survey is not shown");
        return;
    }
    auto& e = platform::engine();
    platform::GameObject* go = e.Instantiate(prefab->gameObject(), {0, 0, 0}, {0, 0, 0});
    auto* survey = go ? go->GetComponent<UserSatisfactionSurvey>() : nullptr;
    if (!survey) return;
    instance = survey;
    e.DontDestroyOnLoad(go);
}

bool UserSatisfactionSurvey::IsShown() { return instance.Get() != nullptr; }

void UserSatisfactionSurvey::OnAwake() {
    CheckedBehaviour::OnAwake();
    LayOut();
}

// Up, it is one of the GUI's modal dialogs: no press reaches what lies behind it.
void UserSatisfactionSurvey::OnEnable() { GUI::OpenModal(*this); }

void UserSatisfactionSurvey::OnDisable() {
    GUI::CloseModal(*this);
    if (instance.Get() == this) instance.Reset();
}

void UserSatisfactionSurvey::LayOut() {
    const float s = GUIScale::Scale();
    const Rect bg = Popup::RectBg();
    const float x = bg.x + bg.width * 0.5f - buttonWidth * 0.5f * s;
    // Yes directly above no; no ends 30 units above the dialog's bottom edge.
    rectYes = {x, bg.yMax() - s * (2 * buttonHeight + 30), buttonWidth * s, buttonHeight * s};
    rectNo = {x, bg.yMax() - s * (buttonHeight + 30), buttonWidth * s, buttonHeight * s};
    rectClose = {bg.x, bg.y, 48 * s, 48 * s};
}

bool UserSatisfactionSurvey::Close() {
    // Two presses in one frame must not lead to two links.
    if (isClosing) return false;
    isClosing = true;
    platform::engine().Destroy(&gameObject());
    return true;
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
    if (GUIUtils::DrawButton(rectNo, LanguageUtils::Get("STR_USER_SATISFACTION_SURVEY_NO"), CustomStyle::BTN_4_1) &&
        Close())
        WebLinks::SendFeedback();
    if (GUIUtils::DrawButton(rectClose, nullptr, CustomStyle::BTN_CLOSE)) Close();
}

}  // namespace pairs
