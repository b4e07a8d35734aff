// An illustrated conversation drawn a line at a time, in horizontal and vertical layouts.
#include "menus/Cutscene.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioUtils.h"
#include "audio/MyAudioSettings.h"
#include "framework/Assets.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "localization/LanguageUtils.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/PerRun.h"
#include "platform/TypeFields.h"

namespace pairs {

using platform::engine;
using platform::GUI;
using platform::Rect;

bool Cutscene::SHOW_OK_IN_LAST_FRAME = platform::PerRunStart(SHOW_OK_IN_LAST_FRAME, false);
bool Cutscene::IS_SKIP_ALLOWED = platform::PerRunStart(IS_SKIP_ALLOWED, false);
bool Cutscene::IS_EXIT_ALLOWED = platform::PerRunStart(IS_EXIT_ALLOWED, true);

void Cutscene::Describe(platform::TypeBuilder<Cutscene>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<platform::AudioSource>();
    t.StaticField("SHOW_OK_IN_LAST_FRAME", &Cutscene::SHOW_OK_IN_LAST_FRAME);
    t.StaticField("IS_SKIP_ALLOWED", &Cutscene::IS_SKIP_ALLOWED);
    t.StaticField("IS_EXIT_ALLOWED", &Cutscene::IS_EXIT_ALLOWED);
    t.Field("conversation", &Cutscene::conversation);
    t.PrivateField("nCurLine", &Cutscene::nCurLine);
    t.ProtectedField("audioSource", &Cutscene::audioSource);
}
PLATFORM_REGISTER_COMPONENT(Cutscene);

void CutsceneHorizontal::Describe(platform::TypeBuilder<CutsceneHorizontal>& t) { t.Base<Cutscene>(); }
PLATFORM_REGISTER_COMPONENT(CutsceneHorizontal);

void CutsceneVertical::Describe(platform::TypeBuilder<CutsceneVertical>& t) { t.Base<Cutscene>(); }
PLATFORM_REGISTER_COMPONENT(CutsceneVertical);

void Cutscene::Start() {
    if (continued) return;  // the line and its voice came with the cutscene before
    if (conversation.empty()) platform::Log::Error("conversation has no lines!");
    nCurLine = 0;
    LayOut();
    OnFrameStarted();
}

// The rectangles hold for the screen size at the time of the call. ContinueFrom calls this itself,
// because Start then returns before its own layout.
void Cutscene::LayOut() {
    rectExit = GUIUtils::MakeRect(0, 0, 48, 48);
    SetupLayout();
}

void Cutscene::ContinueFrom(Cutscene& before) {
    continued = true;
    nCurLine = std::clamp(before.nCurLine, 0, std::max(0, conversation.Length() - 1));
    loadingLevelProgress = before.loadingLevelProgress;
    quietSince = before.quietSince;
    voiceBefore = before.audioSource;
    LayOut();
}

void Cutscene::StopVoice() {
    if (audioSource) audioSource->Stop();
    if (voiceBefore) voiceBefore->Stop();
    voiceBefore = {};
}

const ConversationLine* Cutscene::CurrentLine() const {
    // With an empty conversation nCurLine is 0 and still out of range, so callers must handle
    // null.
    if (nCurLine < 0 || nCurLine >= conversation.Length()) return nullptr;
    return &conversation[size_t(nCurLine)];
}

void Cutscene::Update() {
    const auto& input = engine().input();
    if (input.GetMouseButtonDown(0) || input.touchCount() > 0) quietSince = std::max(quietSince, engine().time());
    if (input.GetKeyDown(platform::KeyCode::Escape)) SwitchToPrevFrame();
}

void Cutscene::OnFrameStarted() {
    quietSince = engine().time();
    OnLineReached();
    const ConversationLine* line = CurrentLine();
    if (!line || !line->audioVoiceover) return;
    StopVoice();
    AudioUtils::PlaySound(audioSource.Get(), line->audioVoiceover, 5);
    // Silent while sound is off: then the child waits from now.
    if (MyAudioSettings::IsSoundOn()) quietSince += double(line->audioVoiceover->length);
}

Rect Cutscene::NextButtonNow() const {
    const Rect next = RectForward();
    const double waited = engine().time() - quietSince - kIdleBeforePulse;
    if (waited <= 0) return next;
    // From full size down and back, smoothly, from its first moment.
    const float phase = float(std::fmod(waited, double(kPulseSeconds)) / kPulseSeconds);
    const float k = 1 - kPulseDepth * 0.5f * (1 - std::cos(phase * 2 * float(M_PI)));
    const float w = next.width * k, h = next.height * k;
    return {next.x + (next.width - w) / 2, next.y + (next.height - h) / 2, w, h};
}

void Cutscene::SwithToNextFrame() {
    ++nCurLine;
    if (nCurLine < conversation.Length()) {
        OnFrameStarted();
        return;
    }
    // An empty conversation has no last line to stay on.
    nCurLine = std::max(0, conversation.Length() - 1);
    // The index is back in range here, so the last line can still be drawn after the end: with 3
    // lines it goes from 2 to 3 and back to 2.
    OnCutsceneEnded();
}

void Cutscene::SwitchToPrevFrame() {
    // Going back from the first line leaves the scene and keeps the index at 0.
    if (nCurLine == 0) {
        SwitchToPrevScene();
        return;
    }
    --nCurLine;
    OnFrameStarted();
}

// The skip button calls this directly, so the voice is stopped here and not in the stepping code.
void Cutscene::OnCutsceneEnded() {
    StopVoice();
    SwitchToNextScene();
}

void Cutscene::DrawBg() {
    const ConversationLine* line = CurrentLine();
    if (line && line->illustration) GUI::DrawTexture(rectIllustration, line->illustration.get());
}

namespace {

// The bubble picture's body, as parts of the picture; its tail hangs below the body at the left.
constexpr float kBodyLeft = 8.f / 512, kBodyRight = 504.f / 512, kBodyTop = 10.f / 256, kBodyBottom = 198.f / 256;

// What is left of r beside the given buttons: a button in r's rows takes away the side of r
// it stands on, so that no text runs in under it.
Rect BesideButtons(Rect r, std::initializer_list<Rect> buttons) {
    // Each button is tested against what the earlier ones left. With r from 8 to 408, a button
    // from 0 to 48 moves the left edge to 48, and one from 352 to 400 then leaves a width of 304.
    for (const Rect& b : buttons) {
        if (b.width <= 0 || b.height <= 0 || !r.Overlaps(b)) continue;
        if (b.x + b.width * 0.5f < r.x + r.width * 0.5f) {
            const float cut = b.xMax() - r.x;
            r.x += cut;
            r.width -= cut;
        } else {
            r.width = b.x - r.x;
        }
    }
    // A button that covers r completely would leave a negative width.
    r.width = std::max(0.f, r.width);
    return r;
}

// The room for text inside a bubble drawn into r: its body, less a margin for the round corners.
Rect BubbleBody(const Rect& r) {
    // At scale 1 a bubble of 512 by 256 at the origin gives a text area at (18, 12), 476 wide and
    // 184 high.
    const float s = GUIScale::Scale();
    const float padX = 10 * s, padY = 2 * s;
    return {r.x + r.width * kBodyLeft + padX, r.y + r.height * kBodyTop + padY,
            std::max(0.f, r.width * (kBodyRight - kBodyLeft) - 2 * padX), std::max(0.f, r.height * (kBodyBottom - kBodyTop) - 2 * padY)};
}

}  // namespace

void Cutscene::DrawConversation() {
    const ConversationLine* line = CurrentLine();
    // A line without a message shows only its illustration: the bubble and the portrait are both
    // left out.
    if (!line || line->message.empty()) return;
    std::string text = LanguageUtils::Get(line->message);
    Assets* assets = Assets::Instance();
    const platform::Texture* bubble = assets ? assets->texSpeechBg.get() : nullptr;
    // The bubble keeps out from under the step buttons (the layouts let the speech areas run
    // into the bottom corners), and its text keeps inside the bubble's body.
    const std::initializer_list<Rect> buttons = {rectPrev, rectNext};
    Rect bg, textArea;
    if (!line->speakingPortrait) {
        // A layout without a narration bubble area puts the bubble behind the text itself.
        const bool hasBg = rectSpeechBg.width > 0 && rectSpeechBg.height > 0;
        // CutsceneVertical sets no narration bubble area, so there the bubble takes rectSpeech and
        // the text is inset into it.
        bg = BesideButtons(hasBg ? rectSpeechBg : rectSpeech, buttons);
        textArea = hasBg ? BesideButtons(rectSpeech, buttons) : BubbleBody(bg);
    } else {
        bg = BesideButtons(line->showOnRight ? rectSpeechRight : rectSpeechLeft, buttons);
        textArea = BubbleBody(bg);
    }
    // The tail is drawn at the left; mirrored, it points to a speaker on the right.
    if (line->speakingPortrait && line->showOnRight)
        GUI::DrawTextureWithTexCoords(bg, bubble, Rect{1, 0, -1, 1});
    else
        GUI::DrawTexture(bg, bubble);
    // Later drawing covers earlier drawing, so the text must follow the bubble.
    GUIUtils::DrawFitted(textArea, text, CustomStyle::LABEL);
    // Portraits are drawn facing right, towards a bubble beside them; on the right they are
    // mirrored to face theirs.
    if (line->speakingPortrait && line->showOnRight)
        GUI::DrawTextureWithTexCoords(rectPortraitRight, line->speakingPortrait.get(), Rect{1, 0, -1, 1});
    else if (line->speakingPortrait)
        GUI::DrawTexture(rectPortraitLeft, line->speakingPortrait.get());
}

platform::Rect Cutscene::RectForward() const { return LanguageUtils::IsCurrentLanguageRightToLeft() ? rectPrev : rectNext; }
platform::Rect Cutscene::RectBackward() const { return LanguageUtils::IsCurrentLanguageRightToLeft() ? rectNext : rectPrev; }

// Under a dialog the picture stays and the controls go.
void Cutscene::OnGUIBehindModal() {
    if (Assets* assets = Assets::Instance()) GUI::SetSkin(assets->guiSkin());
    DrawBg();
}

void Cutscene::OnGUI() {
    Assets* assets = Assets::Instance();
    if (assets) GUI::SetSkin(assets->guiSkin());
    DrawBg();
    if (loadingLevelProgress) {
        Popup::DrawLoadingLevelProgress(loadingLevelProgress);
        return;
    }
    if (IS_EXIT_ALLOWED && GUIUtils::DrawButton(rectExit, nullptr, CustomStyle::BTN_CLOSE)) {
        ExitCutscene();
        return;
    }
    DrawConversation();
    const bool isLast = nCurLine == conversation.Length() - 1;
    if (IS_SKIP_ALLOWED && !isLast && conversation.Length() >= 2 &&
        GUIUtils::DrawButton(rectSkip, nullptr, CustomStyle::BTN_SKIP)) {
        AudioUtils::PlaySound(audioSource.Get(), assets ? assets->audioButtonPress : nullptr, 1);
        OnCutsceneEnded();
    }
    // Forward is the way the text reads: in a right-to-left language the arrows change sides
    // and point the other way.
    const bool rtl = LanguageUtils::IsCurrentLanguageRightToLeft();
    if (GUIUtils::DrawButton(RectBackward(), nullptr, rtl ? CustomStyle::BTN_NEXT : CustomStyle::BTN_PREV)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        SwitchToPrevFrame();
    }
    const CustomStyle forward = rtl ? CustomStyle::BTN_PREV : CustomStyle::BTN_NEXT;
    CustomStyle nextStyle = isLast && SHOW_OK_IN_LAST_FRAME ? CustomStyle::BTN_OK : forward;
    nextDrawn = NextButtonNow();
    if (GUIUtils::DrawButton(nextDrawn, nullptr, nextStyle)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        SwithToNextFrame();
    }
}

void CutsceneHorizontal::SetupLayout() {
    const float s = GUIScale::Scale();
    const platform::Vector2 screen = engine().screenSize();
    const float W = screen.x, H = screen.y;
    // The step buttons halfway up the sides, beside the picture: in the bottom corners they
    // covered the speaker's portrait. The picture leaves the sides that room.
    rectNext = GUIUtils::MakeRect(-64, 0, 64, 64);
    rectNext.y = (H - 64 * s) * 0.5f;
    rectSkip = GUIUtils::MakeRect(-64, 0, 64, 32);
    rectPrev = {0, rectNext.y, 64 * s, 64 * s};
    const float d = std::min(W - 2 * 64 * s, H - 20 * s);
    rectIllustration = {(W - d) * 0.5f, 0, d, d};
    rectShadeDown = {0, H - 80 * s, W, 80 * s};
    rectPortraitLeft = GUIUtils::MakeRect(0, -128, 128, 128);
    rectPortraitRight = GUIUtils::MakeRect(-128, -128, 128, 128);
    rectSpeech = {80 * s, H - 50 * s, W - 160 * s, 45 * s};
    rectSpeechBg = {56 * s, H - 60 * s, W - 114 * s, 56 * s};
    rectSpeechLeft = {128 * s, H - 60 * s, W - 136 * s, 60 * s};
    rectSpeechRight = {8 * s, H - 60 * s, W - 136 * s, 60 * s};
}

void CutsceneVertical::SetupLayout() {
    const float s = GUIScale::Scale();
    const platform::Vector2 screen = engine().screenSize();
    const float W = screen.x, H = screen.y;
    rectNext = GUIUtils::MakeRect(-48, -200, 48, 48);
    rectSkip = GUIUtils::MakeRect(-64, 0, 64, 32);
    rectPrev = GUIUtils::MakeRect(0, -200, 48, 48);
    // The picture between the close button's row and the step buttons, clear of both.
    const float top = IS_EXIT_ALLOWED ? 52 * s : 0;
    const float d = std::max(0.f, std::min(W, H - 204 * s - top));
    rectIllustration = {(W - d) * 0.5f, top, d, d};
    rectShadeDown = {0, H - 366 * s, W, 256 * s};
    rectPortraitLeft = GUIUtils::MakeRect(0, -128, 128, 128);
    rectPortraitRight = GUIUtils::MakeRect(-128, -128, 128, 128);
    rectSpeech = {8 * s, H - 150 * s, W - 16 * s, 150 * s};
    rectSpeechLeft = {128 * s, H - 150 * s, W - 136 * s, 150 * s};
    rectSpeechRight = {8 * s, H - 150 * s, W - 136 * s, 150 * s};
}

}  // namespace pairs
