// The parental gate in front of every link that leaves the game.
#include "services/ParentalGate.h"

#include <algorithm>
#include <cmath>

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
int ParentalGate::failedInRow = platform::PerRunStart(failedInRow, 0);
double ParentalGate::lockedUntil = platform::PerRunStart(lockedUntil, -1.0);

void ParentalGate::Describe(platform::TypeBuilder<ParentalGate>& t) {
    t.Base<CheckedBehaviour>();
    t.Requires<platform::AudioSource>();
    t.StaticField("IS_ENABLED", &ParentalGate::IS_ENABLED);
    t.PrivateField("audioSource", &ParentalGate::audioSource);
    t.PrivateField("relBtnSpacing", &ParentalGate::relBtnSpacing, platform::SerializeField);
    t.PrivateField("texLock", &ParentalGate::texLock, platform::SerializeField);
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

// The dialog picture in nine pieces, its frame and corners kept at the size the GUI scale
// gives them (the picture is 512 rows for the 320 reference units of a dialog's height), only
// the middle stretched. On a landscape screen that is the plain stretched picture; on an
// upright one, whose dialog is far taller than the GUI scale, the frame stays as thin as the
// buttons are small, so the keys at the bottom are on the paper.
void DrawDialogArt(const Rect& r, const platform::Texture* tex, float s) {
    if (!tex) return;
    constexpr float kSide = 512, kBorder = 88;
    float b = kBorder * s * 320.f / kSide;
    b = std::min({b, r.width * 0.5f, r.height * 0.5f});
    // The pieces meet on whole pixels: between two rounded apart, the screen showed through.
    const float xs[4] = {std::round(r.x), std::round(r.x + b), std::round(r.xMax() - b), std::round(r.xMax())};
    const float ys[4] = {std::round(r.y), std::round(r.y + b), std::round(r.yMax() - b), std::round(r.yMax())};
    const float t = kBorder / kSide;
    const float us[4] = {0, t, 1 - t, 1};
    const float vs[4] = {1, 1 - t, t, 0};  // GUI texture coordinates run up from the bottom
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect d{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (d.width <= 0 || d.height <= 0) continue;
            GUI::DrawTextureWithTexCoords(d, tex, Rect{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]});
        }
}
}  // namespace

ParentalGate* ParentalGate::Raise(const std::string& forWhat) {
    // A gate that was just solved or closed goes at the end of this frame: a new request
    // gets a gate of its own rather than vanishing with it. Without the template no link
    // opens and no grown-ups' action is done.
    Assets* assets = Assets::Instance();
    return Open(assets ? assets->prefabParentalGate.Get() : nullptr, "prefabParentalGate", forWhat + " is not done");
}

void ParentalGate::OpenURLWithExplanation(std::string url, std::string explanation) {
    if (!IS_ENABLED) {
        OpenWithOperatingSystem(url);
        return;
    }
    if (ParentalGate* gate = Raise("opening " + url)) gate->ShowNumbersTaskForURLWithExplanation(std::move(url), std::move(explanation));
}

void ParentalGate::OpenWithExplanation(std::string explanation, std::function<void()> onSolved) {
    if (!onSolved) return;
    if (!IS_ENABLED) {
        onSolved();
        return;
    }
    if (ParentalGate* gate = Raise("'" + explanation + "'")) {
        gate->ShowNumbersTaskForURLWithExplanation("", std::move(explanation));
        gate->onSolved = std::move(onSolved);
    }
}

float ParentalGate::LockedFor() { return std::max(0.f, float(lockedUntil - platform::engine().time())); }

void ParentalGate::ShowNumbersTaskForURLWithExplanation(std::string newUrl, std::string newExplanation) {
    url = std::move(newUrl);
    onSolved = nullptr;
    explanation = std::move(newExplanation);
    showsLock = LockedFor() > 0;
    GenerateMathTask();
}

void ParentalGate::LayOut() {
    const Rect center = Popup::RectBtnCenter(), bg = Popup::RectBg(), msg = Popup::RectMessage();
    const float s = GUIScale::Scale();
    const platform::Vector2 screen = platform::engine().screenSize();
    // The dialog as far as it is on the screen (an upright phone shows its middle only).
    const float visLeft = std::max(bg.x, 0.f), visRight = std::min(bg.xMax(), screen.x);
    // Confirm where a dialog's next button goes, at its bottom-right corner; the keypad's
    // bottom row takes the vertical place of the dialog's centre button.
    rectOk = {visRight - 63 * s, bg.yMax() - 63 * s, 48 * s, 48 * s};
    const float bottom = center.yMax();
    const float gapRel = relBtnSpacing;
    const float centreX = screen.x * 0.5f;
    const float rowUnits = float(KEYS_IN_ROW) + float(KEYS_IN_ROW - 1) * gapRel;
    const int rows = (NUM_KEYS + KEYS_IN_ROW - 1) / KEYS_IN_ROW;
    const float rowsUnits = float(rows) + float(rows - 1) * gapRel;
    // Keys as large as the centre button where there is room: the row keeps clear of the
    // confirm button and of the dialog's left edge, and the keypad leaves the upper part of
    // the dialog to the text.
    float k = std::min(center.width, 0.3f * bg.height / rowsUnits);
    k = std::min(k, 2 * (centreX - visLeft - 63 * s) / rowUnits);
    const float besideOk = std::min(k, 2 * (rectOk.x - 8 * s - centreX) / rowUnits);
    // Where the row beside the confirm button would leave keys too small for their digits
    // (an upright phone), the confirm button goes above the keypad's right end instead.
    const bool okAbove = besideOk < 40 * s;
    k = okAbove ? std::min(center.width, std::min(0.3f * bg.height / rowsUnits, 2 * (centreX - visLeft - 16 * s) / rowUnits))
                : besideOk;
    k = std::max(k, 1.f);
    const float gap = gapRel * k;
    const float rowWidth = rowUnits * k;
    const float left = centreX - rowWidth * 0.5f;
    const float top = bottom - (float(rows) * k + float(rows - 1) * gap);
    for (int i = 0; i < NUM_KEYS; ++i) {
        const int c = i % KEYS_IN_ROW, r = i / KEYS_IN_ROW;
        rectKeys[size_t(i)] = {left + float(c) * (k + gap), top + float(r) * (k + gap), k, k};
    }
    if (okAbove) rectOk = {left + rowWidth - 48 * s, top - gap - 48 * s, 48 * s, 48 * s};
    const float keypadTop = std::min(top, rectOk.y);
    rectClose = {bg.x, bg.y, 48 * s, 48 * s};
    // The text keeps above the keypad.
    rectText = {msg.x, msg.y, msg.width, std::max(0.f, keypadTop - 4 * s - msg.y)};
    const float side = std::min(bg.height * 0.4f, visRight - visLeft - 2 * 63 * s);
    rectLock = {centreX - side * 0.5f, bg.y + bg.height * 0.5f - side * 0.5f, side, side};
}

void ParentalGate::GenerateMathTask() {
    auto& e = platform::engine();
    typed.clear();
    number1 = e.RandomRange(MIN_NUMBER_IN_MATH_TASK, MAX_NUMBER_IN_MATH_TASK);
    number2 = e.RandomRange(MIN_NUMBER_IN_MATH_TASK, MAX_NUMBER_IN_MATH_TASK);
    correctReply = number1 + number2;
    mathTask = std::to_string(number1) + " + " + std::to_string(number2) + " = ?";
}

std::string ParentalGate::TaskAsTyped() const {
    if (typed.empty()) return mathTask;
    return std::to_string(number1) + " + " + std::to_string(number2) + " = " + typed;
}

const Rect& ParentalGate::RectKey(int digit) const {
    for (int i = 0; i < NUM_KEYS; ++i)
        if (KEY_DIGITS[size_t(i)] == digit) return rectKeys[size_t(i)];
    return rectOk;
}

void ParentalGate::Fail() {
    if (Assets* a = Assets::Instance()) AudioUtils::PlaySound(audioSource.Get(), a->audioWrongTap);
    ++failedInRow;
    if (failedInRow >= FAILS_BEFORE_LOCK) {
        const int doublings = std::min(failedInRow - FAILS_BEFORE_LOCK, 16);
        const float lock = std::min(MAX_LOCK_SECONDS, FIRST_LOCK_SECONDS * float(1 << doublings));
        lockedUntil = platform::engine().time() + double(lock);
    }
    Close();
}

void ParentalGate::OnDigit(int digit) {
    if (int(typed.size()) >= ANSWER_DIGITS) {
        Fail();  // no sum has three digits
        return;
    }
    typed += char('0' + digit);
}

void ParentalGate::OnConfirm() {
    if (typed != std::to_string(correctReply)) {
        Fail();
        return;
    }
    failedInRow = 0;
    Close();
    if (onSolved) {
        auto action = std::move(onSolved);
        onSolved = nullptr;
        action();
    } else {
        OpenWithOperatingSystem(url);
    }
}

void ParentalGate::OnGUI() {
    Assets* assets = Assets::Instance();
    if (!assets) return;
    GUI::SetSkin(assets->guiSkin());
    GUI::SetDepth(GUI_DEPTH);

    // The lock ran out while the gate was up: the task comes, and a press still down from
    // the lock's time presses none of its keys.
    if (showsLock && LockedFor() <= 0) {
        showsLock = false;
        GenerateMathTask();
        platform::engine().gui().BeginFresh(platform::engine().time());
    }

    DrawDialogArt(Popup::RectBg(), assets->texBgDialog.get(), GUIScale::Scale());
    if (showsLock) {
        GUI::DrawTexture(rectLock, texLock.get(), platform::ScaleMode::ScaleToFit);
    } else {
        GUIUtils::DrawLabelCentered(rectText, explanation + "\n\n" + TaskAsTyped());
        for (int i = 0; i < NUM_KEYS; ++i) {
            const Rect& r = rectKeys[size_t(i)];
            const int digit = KEY_DIGITS[size_t(i)];
            if (GUIUtils::DrawButton(r, nullptr, CustomStyle::BTN_1_1) && !IsClosing()) OnDigit(digit);
            GUIUtils::DrawHeader(r, std::to_string(digit));
        }
        if (GUIUtils::DrawButton(rectOk, nullptr, CustomStyle::BTN_OK) && !IsClosing()) OnConfirm();
    }

    if (GUIUtils::DrawButton(rectClose, nullptr, CustomStyle::BTN_CLOSE)) Close();
}

}  // namespace pairs
