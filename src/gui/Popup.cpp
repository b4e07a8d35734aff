// The dialogs' layout and drawing: message, conversation line and the loading line.
#include "gui/Popup.h"

#include <algorithm>

#include "framework/Assets.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "localization/LanguageUtils.h"
#include "platform/Engine.h"
#include "platform/PerRun.h"
#include "platform/Gui.h"

namespace pairs {

using platform::GUI;
using platform::Rect;

Rect Popup::rectDialog, Popup::rectHeader, Popup::rectMessage, Popup::rectBtnLeft, Popup::rectBtnCenter,
    Popup::rectBtnRight, Popup::rectBtnSkip, Popup::rectIconLeft, Popup::rectIconRight, Popup::rectIllustration,
    Popup::rectFullScreen, Popup::rectLoading;
// A new engine (a test's restart) has its own screen and its own loads.
bool Popup::isInitialized = platform::PerRunStart(isInitialized, false);
uint64_t Popup::layoutScreenSerial = platform::PerRunStart(layoutScreenSerial, uint64_t(0));
float Popup::timestampStartedLoading = platform::PerRunStart(timestampStartedLoading, 0.f);
std::shared_ptr<const platform::AsyncOperation> Popup::lastLoadingOperation =
    platform::PerRunStart(lastLoadingOperation, nullptr);

// A copy of one rectangle of the current layout (computed first if needed).
const Rect& Popup::Laid(const Rect& r) {
    CheckInitialized();
    return r;
}

void Popup::CheckInitialized() {
    // A resized window or a turned screen: the dialog is laid out again.
    if (layoutScreenSerial != platform::engine().screenSizeSerial()) {
        layoutScreenSerial = platform::engine().screenSizeSerial();
        isInitialized = false;
    }
    if (isInitialized) return;
    Initialize();
    isInitialized = true;
}

void Popup::Reset() { isInitialized = false; }

void Popup::Initialize() {
    platform::Vector2 screen = platform::engine().screenSize();
    const float W = screen.x, H = screen.y, s = GUIScale::Scale();
    // Centred parts use the integer half of the pixel count, so they sit on whole pixels.
    const float halfW = float(int(W) / 2), halfH = float(int(H) / 2);
    // The dialog fills the screen height where the screen is wide enough for 4:3; on a
    // narrower or upright screen it takes the whole width and is centred from top to
    // bottom, up to 3:4. What is inside it follows the GUI scale.
    if (W >= H * 1.333f) {
        rectDialog = {W * 0.5f - H * 1.333f * 0.5f, 0, H * 1.333f, H};
    } else {
        const float h = std::min(H, W * 1.333f);
        rectDialog = {0, float(int((H - h) * 0.5f)), W, h};
    }
    const Rect& D = rectDialog;
    const float right = D.x + D.width, bottom = D.y + D.height;
    rectHeader = {D.x + 35 * s, D.y + 35 * s, D.width - 70 * s, 64 * s};
    rectMessage = {D.x + 50 * s, D.y + 40 * s, D.width - 100 * s, D.height - 100 * s};
    rectIconLeft = {D.x + 15 * s, D.y + 15 * s, 128 * s, 128 * s};
    rectIconRight = {right - 143 * s, D.y + 15 * s, 128 * s, 128 * s};
    rectIllustration = {halfW - 64 * s, bottom - 153 * s, 128 * s, 128 * s};
    rectBtnLeft = {D.x + 15 * s, bottom - 63 * s, 48 * s, 48 * s};
    rectBtnCenter = {halfW - 32 * s, bottom - 79 * s, 64 * s, 64 * s};
    rectBtnRight = {right - 63 * s, bottom - 63 * s, 48 * s, 48 * s};
    rectBtnSkip = {right - 79 * s, bottom - 99 * s, 64 * s, 32 * s};
    rectFullScreen = {0, 0, W, H};
    rectLoading = {halfW - 128 * s, halfH - 20 * s, 256 * s, 40 * s};
}

Rect Popup::RectBg() { return Laid(rectDialog); }
Rect Popup::RectFullScreen() { return Laid(rectFullScreen); }
Rect Popup::RectMessage() { return Laid(rectMessage); }
Rect Popup::RectIconLeft() { return Laid(rectIconLeft); }
Rect Popup::RectIconRight() { return Laid(rectIconRight); }
Rect Popup::RectHeader() { return Laid(rectHeader); }
Rect Popup::RectBtnCenter() { return Laid(rectBtnCenter); }
Rect Popup::RectBtnLeft() { return Laid(rectBtnLeft); }
Rect Popup::RectBtnRight() { return Laid(rectBtnRight); }
Rect Popup::RectLoading() { return Laid(rectLoading); }
Rect Popup::RectBtnSkipForTests() { return Laid(rectBtnSkip); }
Rect Popup::RectIllustrationForTests() { return Laid(rectIllustration); }

void Popup::DrawBackground() {
    Assets* a = Assets::Instance();
    if (!a) return;
    GUI::DrawTexture(rectFullScreen, a->texShadeEven50.get());
    GUI::DrawTexture(rectDialog, a->texBgDialog.get());
}

bool Popup::Pressed(bool pressed, platform::AudioSource* audioSource, const OnButtonClick& onClick) {
    if (!pressed) return false;
    GUIUtils::PlayButtonSound(audioSource);
    if (onClick) onClick();
    return true;
}

void Popup::Draw(const std::string& message, platform::AudioSource* audioSource, const OnButtonClick& onButtonClick) {
    CheckInitialized();
    DrawBackground();
    GUIUtils::DrawLabelCentered(rectMessage, message);
    Pressed(GUIUtils::DrawButton(rectBtnCenter, nullptr, CustomStyle::BTN_OK), audioSource, onButtonClick);
}

void Popup::Draw(const std::string& message, const platform::Texture* iconLeft, platform::AudioSource* audioSource,
                 const OnButtonClick& onButtonClick) {
    Draw(message, audioSource, onButtonClick);
    GUI::DrawTexture(rectIconLeft, iconLeft);
}

void Popup::DrawConversationLine(const ConversationLine& line, platform::AudioSource* audioSource,
                                 const OnButtonClick& onNextClick, bool isFinalLine, const OnButtonClick& onPrevClick,
                                 const OnButtonClick& onSkipClick) {
    CheckInitialized();
    DrawBackground();
    // An empty key is a line without text, not a missing text.
    if (!line.message.empty()) GUIUtils::DrawLabel(rectMessage, LanguageUtils::Get(line.message));
    GUI::DrawTexture(line.showOnRight ? rectIconRight : rectIconLeft, line.speakingPortrait.get());
    if (line.illustration) GUI::DrawTexture(rectIllustration, line.illustration.get());
    // Forward is the way the text reads: right-to-left languages swap the arrows' sides.
    const bool rtl = LanguageUtils::IsCurrentLanguageRightToLeft();
    auto nextStyle = isFinalLine ? CustomStyle::BTN_OK : rtl ? CustomStyle::BTN_PREV : CustomStyle::BTN_NEXT;
    Pressed(GUIUtils::DrawButton(rtl ? rectBtnLeft : rectBtnRight, nullptr, nextStyle), audioSource, onNextClick);
    if (onPrevClick)
        Pressed(GUIUtils::DrawButton(rtl ? rectBtnRight : rectBtnLeft, nullptr, rtl ? CustomStyle::BTN_NEXT : CustomStyle::BTN_PREV),
                audioSource, onPrevClick);
    if (onSkipClick && !isFinalLine)
        Pressed(GUIUtils::DrawButton(rectBtnSkip, nullptr, CustomStyle::BTN_SKIP), audioSource, onSkipClick);
}

void Popup::DrawLoadingLevelProgress(const std::shared_ptr<platform::AsyncOperation>& operation) {
    if (!operation) return;
    float now = float(platform::engine().time());
    // The delay belongs to one load: a new operation starts it again.
    if (lastLoadingOperation != operation) timestampStartedLoading = now;
    lastLoadingOperation = operation;
    if (now - timestampStartedLoading > 0.5f) {
        std::string text = LanguageUtils::Get("STR_LOADING") + " " + std::to_string(int(operation->progress * 100)) + "%";
        GUIUtils::DrawLabelCentered(RectLoading(), text);
    }
}

}  // namespace pairs
