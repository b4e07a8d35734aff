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
#include "platform/TypeFields.h"

namespace pairs {

using platform::GUI;
using platform::Rect;

bool ParentalGate::IS_ENABLED = platform::PerRunStart(IS_ENABLED, true);
int ParentalGate::wrongAnswers = platform::PerRunStart(wrongAnswers, 0);
double ParentalGate::lockedUntil = platform::PerRunStart(lockedUntil, 0.0);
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
    const Rect bg = Popup::RectBg();
    const float s = GUIScale::Scale();
    // On a narrow dialog (an upright phone) the answers shrink so the row fits inside it.
    const float widest = (bg.width - 16 * s) / (float(perRow) + float(perRow - 1) * relBtnSpacing);
    const float w = std::min(center.width, widest), h = std::min(center.height, widest);
    const float gapW = relBtnSpacing * w, gapH = relBtnSpacing * h;
    const float rowWidth = float(perRow) * w + float(perRow - 1) * gapW;
    const float left = platform::engine().backend().ScreenSize().x * 0.5f - rowWidth * 0.5f;
    // The row takes the place of the dialog's centre button, but stays on the dialog's paper
    // (rows 24 to 468 of the picture's 512 are inside its inner line), not on the frame.
    const float paperBottom = bg.y + bg.height * (462.f / 512.f);
    const float top = std::min(center.yMax(), paperBottom) - h;
    for (int i = 0; i < NUM_REPLIES; ++i) {
        const int c = i % perRow, r = i / perRow;
        rectReplies[size_t(i)] = {left + float(c) * (w + gapW), top + float(r) * (h + gapH), w, h};
    }
    rectClose = {bg.x, bg.y, 48 * s, 48 * s};
}

void ParentalGate::GenerateMathTask() {
    auto& e = platform::engine();
    taskPosedAt = e.time();
    heldSlot = -1;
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
        // 3, 6, 12, 24, 24 ... seconds: a child tapping about keeps the answers locked.
        float lock = std::min(MAX_LOCK_SECONDS, FIRST_LOCK_SECONDS * float(1 << std::min(wrongAnswers, 8)));
        ++wrongAnswers;
        lockedUntil = platform::engine().time() + double(lock);
        GenerateMathTask();
    }
}

float ParentalGate::HoldProgress() const {
    if (heldSlot < 0) return 0;
    return std::clamp(float(platform::engine().time() - heldSince) / HOLD_SECONDS, 0.f, 1.f);
}

float ParentalGate::LockedFor() const { return std::max(0.f, float(lockedUntil - platform::engine().time())); }

void ParentalGate::FollowHold(const platform::GUIEvent& ev) {
    const double now = platform::engine().time();
    auto slotAt = [&](platform::Vector2 p) {
        for (int i = 0; i < NUM_REPLIES; ++i)
            if (rectReplies[size_t(i)].Contains(p)) return i;
        return -1;
    };
    switch (ev.type) {
        case platform::EventType::MouseDown: {
            int slot = slotAt(ev.mousePosition);
            if (isClosing) break;
            if (slot < 0) {
                if (!rectClose.Contains(ev.mousePosition))
                    lockedUntil = std::max(lockedUntil, now + double(STRAY_PRESS_LOCK_SECONDS));
                break;
            }
            // A press on shaded answers, or before the task can have been read, is a child's
            // too: the lock goes on.
            if (now < lockedUntil || now - taskPosedAt < IGNORE_SECONDS_AFTER_NEW_TASK) {
                lockedUntil = std::max(lockedUntil, now + double(STRAY_PRESS_LOCK_SECONDS));
                break;
            }
            heldSlot = slot;
            heldSince = now;
            break;
        }
        case platform::EventType::MouseUp: heldSlot = -1; break;
        case platform::EventType::Repaint: {
            if (heldSlot < 0) break;
            // The finger slid off the answer, or the press ended without a release (a
            // cancelled touch): no answer.
            auto& input = platform::engine().input();
            bool down = input.GetMouseButton(0) || input.touchCount() > 0;
            if (!down || slotAt(ev.mousePosition) != heldSlot) {
                heldSlot = -1;
                break;
            }
            if (now - heldSince >= double(HOLD_SECONDS)) {
                int slot = heldSlot;
                heldSlot = -1;
                if (!isClosing) OnReplyPressed(slot);
            }
            break;
        }
        default: break;
    }
}

void ParentalGate::OnGUI() {
    Assets* assets = Assets::Instance();
    if (!assets) return;
    GUI::SetSkin(assets->guiSkin());
    GUI::SetDepth(GUI_DEPTH);

    GUI::DrawTexture(Popup::RectBg(), assets->texBgDialog.get());
    GUIUtils::DrawLabelCentered(Popup::RectMessage(), explanation + "\n\n" + mathTask);

    // Seen before the buttons can use the event up.
    FollowHold(GUI::currentEvent());
    const bool locked = LockedFor() > 0;
    for (int i = 0; i < NUM_REPLIES; ++i) {
        const Rect& r = rectReplies[size_t(i)];
        // The button is only drawn: an answer is given by holding it (FollowHold), and once
        // the gate is solved or closed nothing opens the address again.
        GUIUtils::DrawButton(r, nullptr, CustomStyle::BTN_1_1);
        GUIUtils::DrawHeader(r, std::to_string(replies[size_t(i)]));
        if (locked) {
            GUI::DrawTexture(r, assets->texShadeEven50.get());
        } else if (i == heldSlot) {
            // A shade rises over the held answer as the hold fills.
            const float f = HoldProgress();
            GUI::DrawTexture({r.x, r.yMax() - r.height * f, r.width, r.height * f}, assets->texShadeEven50.get());
        }
    }

    if (GUIUtils::DrawButton(rectClose, nullptr, CustomStyle::BTN_CLOSE) && !isClosing) Close();
}

}  // namespace pairs
