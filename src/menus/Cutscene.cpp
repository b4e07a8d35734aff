#include "menus/Cutscene.h"

#include <algorithm>

#include "audio/AudioUtils.h"
#include "framework/Assets.h"
#include "gui/GUIScale.h"
#include "gui/GUIUtils.h"
#include "gui/Popup.h"
#include "localization/LanguageUtils.h"
#include "platform/Engine.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/PerRun.h"
#include "services/ParentalGate.h"
#include "services/UserSatisfactionSurvey.h"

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

void Cutscene::LayOut() {
    rectExit = GUIUtils::MakeRect(0, 0, 48, 48);
    SetupLayout();
}

void Cutscene::ContinueFrom(Cutscene& before) {
    continued = true;
    nCurLine = std::clamp(before.nCurLine, 0, std::max(0, conversation.Length() - 1));
    loadingLevelProgress = before.loadingLevelProgress;
    voiceBefore = before.audioSource;
    LayOut();
}

void Cutscene::StopVoice() {
    if (audioSource) audioSource->Stop();
    if (voiceBefore) voiceBefore->Stop();
    voiceBefore = {};
}

const ConversationLine* Cutscene::CurrentLine() const {
    if (nCurLine < 0 || nCurLine >= conversation.Length()) return nullptr;
    return &conversation[size_t(nCurLine)];
}

void Cutscene::Update() {
    if (engine().input().GetKeyDown(platform::KeyCode::Escape)) SwitchToPrevFrame();
}

void Cutscene::OnFrameStarted() {
    const ConversationLine* line = CurrentLine();
    if (!line || !line->audioVoiceover) return;
    StopVoice();
    AudioUtils::PlaySound(audioSource.Get(), line->audioVoiceover, 5);
}

void Cutscene::SwithToNextFrame() {
    ++nCurLine;
    if (nCurLine < conversation.Length()) {
        OnFrameStarted();
        return;
    }
    // An empty conversation has no last line to stay on.
    nCurLine = std::max(0, conversation.Length() - 1);
    OnCutsceneEnded();
}

void Cutscene::SwitchToPrevFrame() {
    if (nCurLine == 0) {
        SwitchToPrevScene();
        return;
    }
    --nCurLine;
    OnFrameStarted();
}

void Cutscene::OnCutsceneEnded() {
    StopVoice();
    SwitchToNextScene();
}

void Cutscene::DrawBg() {
    const ConversationLine* line = CurrentLine();
    if (line && line->illustration) GUI::DrawTexture(rectIllustration, line->illustration.get());
}

void Cutscene::DrawConversation() {
    const ConversationLine* line = CurrentLine();
    if (!line || line->message.empty()) return;
    std::string text = LanguageUtils::Get(line->message);
    Assets* assets = Assets::Instance();
    const platform::Texture* bubble = assets ? assets->texSpeechBg.get() : nullptr;
    Rect textArea;
    if (!line->speakingPortrait) {
        // A layout without a narration bubble area puts the bubble behind the text itself.
        Rect bg = rectSpeechBg.width > 0 && rectSpeechBg.height > 0 ? rectSpeechBg : rectSpeech;
        GUI::DrawTexture(bg, bubble);
        textArea = rectSpeech;
    } else {
        textArea = line->showOnRight ? rectSpeechRight : rectSpeechLeft;
        GUI::DrawTexture(textArea, bubble);
    }
    GUIUtils::DrawLabel(textArea, text);
    if (line->speakingPortrait)
        GUI::DrawTexture(line->showOnRight ? rectPortraitRight : rectPortraitLeft, line->speakingPortrait.get());
}

void Cutscene::OnGUI() {
    Assets* assets = Assets::Instance();
    if (assets) GUI::SetSkin(assets->guiSkin());
    DrawBg();
    if (ParentalGate::IsShown() || UserSatisfactionSurvey::IsShown()) return;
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
    if (GUIUtils::DrawButton(rectPrev, nullptr, CustomStyle::BTN_PREV)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        SwitchToPrevFrame();
    }
    CustomStyle nextStyle = isLast && SHOW_OK_IN_LAST_FRAME ? CustomStyle::BTN_OK : CustomStyle::BTN_NEXT;
    if (GUIUtils::DrawButton(rectNext, nullptr, nextStyle)) {
        GUIUtils::PlayButtonSound(audioSource.Get());
        SwithToNextFrame();
    }
}

void CutsceneHorizontal::SetupLayout() {
    const float s = GUIScale::Scale();
    const platform::Vector2 screen = engine().backend().ScreenSize();
    const float W = screen.x, H = screen.y;
    rectNext = GUIUtils::MakeRect(-64, -64, 64, 64);
    rectSkip = GUIUtils::MakeRect(-64, 0, 64, 32);
    rectPrev = GUIUtils::MakeRect(0, -64, 64, 64);
    const float d = std::min(W, H - 20 * s);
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
    const platform::Vector2 screen = engine().backend().ScreenSize();
    const float W = screen.x, H = screen.y;
    rectNext = GUIUtils::MakeRect(-48, -200, 48, 48);
    rectSkip = GUIUtils::MakeRect(-64, 0, 64, 32);
    rectPrev = GUIUtils::MakeRect(0, -200, 48, 48);
    const float d = std::min(W, H - 110 * s);
    rectIllustration = {(W - d) * 0.5f, 0, d, d};
    rectShadeDown = {0, H - 366 * s, W, 256 * s};
    rectPortraitLeft = GUIUtils::MakeRect(0, -128, 128, 128);
    rectPortraitRight = GUIUtils::MakeRect(-128, -128, 128, 128);
    rectSpeech = {8 * s, H - 150 * s, W - 16 * s, 150 * s};
    rectSpeechLeft = {128 * s, H - 150 * s, W - 136 * s, 150 * s};
    rectSpeechRight = {8 * s, H - 150 * s, W - 136 * s, 150 * s};
}

}  // namespace pairs
