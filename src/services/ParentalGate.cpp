#include "services/ParentalGate.h"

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
#include "services/WebLinks.h"

namespace pairs {

using platform::GUI;
using platform::Rect;

bool ParentalGate::IS_ENABLED = platform::PerRunStart(IS_ENABLED, true);
platform::Ref<ParentalGate> ParentalGate::instance;

void ParentalGate::Describe(platform::TypeBuilder<ParentalGate>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<platform::AudioSource>();
    t.StaticField("IS_ENABLED", &ParentalGate::IS_ENABLED);
    t.PrivateField("audioSource", &ParentalGate::audioSource);
    t.PrivateField("relBtnSpacing", &ParentalGate::relBtnSpacing, platform::SerializeField);
}
PLATFORM_REGISTER_COMPONENT(ParentalGate);

namespace {
bool OpenWithOperatingSystem(const std::string& url) {
    // Addresses may come from the remote configuration: only the schemes of the game's own links.
    if (!WebLinks::IsAllowedAddress(url)) {
        platform::Log::Error("ParentalGate: refusing to open " + url + ": not an https, http, mailto or market link");
        return false;
    }
    // The backend hands the address over as one argument, never through a shell.
    bool opened = platform::engine().backend().OpenURL(url);
    if (!opened) platform::Log::Info("ParentalGate: the operating system did not open " + url);
    return opened;
}
}  // namespace

void ParentalGate::OpenURLWithExplanation(std::string url, std::string explanation) {
    if (!IS_ENABLED) {
        OpenWithOperatingSystem(url);
        return;
    }
    // A gate that was just solved or closed goes at the end of this frame: a new request
    // gets a gate of its own rather than vanishing with it.
    ParentalGate* gate = instance.Get();
    if (!gate || gate->isClosing) {
        Assets* assets = Assets::Instance();
        ParentalGate* prefab = assets ? assets->prefabParentalGate.Get() : nullptr;
        if (!prefab) {
            // Never open a link without the gate in front of it.
            platform::Log::Error("ParentalGate: the asset set has no prefabParentalGate, so " + url + " is not opened");
            return;
        }
        platform::GameObject* go = platform::engine().Instantiate(prefab->gameObject());
        gate = go ? go->GetComponent<ParentalGate>() : nullptr;
        if (!gate) return;
        instance = gate;
    }
    gate->ShowNumbersTaskForURLWithExplanation(std::move(url), std::move(explanation));
}

bool ParentalGate::IsShown() { return instance.Get() != nullptr; }

void ParentalGate::ShowNumbersTaskForURLWithExplanation(std::string newUrl, std::string newExplanation) {
    url = std::move(newUrl);
    explanation = std::move(newExplanation);
    GenerateMathTask();
}

void ParentalGate::OnAwake() {
    CheckedBehaviour::OnAwake();
    LayOut();
}

// Up, it is one of the GUI's modal dialogs: no press reaches what lies behind it.
void ParentalGate::OnEnable() { GUI::OpenModal(*this); }

void ParentalGate::OnDisable() {
    GUI::CloseModal(*this);
    if (instance.Get() == this) instance.Reset();
}

void ParentalGate::LayOut() {
    constexpr int perRow = std::min(NUM_REPLIES, MAX_BUTTONS_IN_ROW);
    const Rect center = Popup::RectBtnCenter();
    const float w = center.width, h = center.height;
    const float gapW = relBtnSpacing * w, gapH = relBtnSpacing * h;
    const float rowWidth = float(perRow) * w + float(perRow - 1) * gapW;
    const float left = platform::engine().backend().ScreenSize().x * 0.5f - rowWidth * 0.5f;
    // The row takes the place of the dialog's centre button.
    const float top = center.yMax() - h;
    for (int i = 0; i < NUM_REPLIES; ++i) {
        const int c = i % perRow, r = i / perRow;
        rectReplies[size_t(i)] = {left + float(c) * (w + gapW), top + float(r) * (h + gapH), w, h};
    }
    const Rect bg = Popup::RectBg();
    const float s = GUIScale::Scale();
    rectClose = {bg.x, bg.y, 48 * s, 48 * s};
}

void ParentalGate::GenerateMathTask() {
    auto& e = platform::engine();
    number1 = e.RandomRange(MIN_NUMBER_IN_MATH_TASK, MAX_NUMBER_IN_MATH_TASK);
    number2 = e.RandomRange(MIN_NUMBER_IN_MATH_TASK, MAX_NUMBER_IN_MATH_TASK);
    correctReply = number1 + number2;
    mathTask = std::to_string(number1) + " + " + std::to_string(number2) + " = ?";

    // Zero marks an empty slot: no sum is that small.
    replies.fill(0);
    const int correctSlot = e.RandomRange(0, NUM_REPLIES);
    replies[size_t(correctSlot)] = correctReply;
    // Wrong answers come from the whole range of sums and one beyond, so the largest number
    // on a button is not always the answer.
    const int lowest = 2 * MIN_NUMBER_IN_MATH_TASK, beyondHighest = 2 * MAX_NUMBER_IN_MATH_TASK;
    for (int i = 0; i < NUM_REPLIES; ++i) {
        if (i == correctSlot) continue;
        int v;
        do {
            v = e.RandomRange(lowest, beyondHighest);
        } while (std::find(replies.begin(), replies.end(), v) != replies.end());
        replies[size_t(i)] = v;
    }
}

void ParentalGate::Close() {
    isClosing = true;
    platform::engine().Destroy(&gameObject());
}

void ParentalGate::OnReplyPressed(int slot) {
    if (replies[size_t(slot)] == correctReply) {
        Close();
        OpenWithOperatingSystem(url);
    } else {
        if (Assets* a = Assets::Instance()) AudioUtils::PlaySound(audioSource.Get(), a->audioWrongTap);
        GenerateMathTask();
    }
}

void ParentalGate::OnGUI() {
    Assets* assets = Assets::Instance();
    if (!assets) return;
    GUI::SetSkin(assets->guiSkin());
    GUI::SetDepth(GUI_DEPTH);

    GUI::DrawTexture(Popup::RectBg(), assets->texBgDialog.get());
    GUIUtils::DrawLabelCentered(Popup::RectMessage(), explanation + "\n\n" + mathTask);

    for (int i = 0; i < NUM_REPLIES; ++i) {
        const Rect& r = rectReplies[size_t(i)];
        // Once solved or closed, the gate is only drawn until the end of the frame: a second
        // press in the same frame must not open the address again.
        if (GUIUtils::DrawButton(r, nullptr, CustomStyle::BTN_1_1) && !isClosing) OnReplyPressed(i);
        // Drawn after the press is handled, so a wrong answer shows the new numbers at once.
        GUIUtils::DrawHeader(r, std::to_string(replies[size_t(i)]));
    }

    if (GUIUtils::DrawButton(rectClose, nullptr, CustomStyle::BTN_CLOSE) && !isClosing) Close();
}

}  // namespace pairs
