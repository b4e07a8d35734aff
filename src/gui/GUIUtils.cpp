// The drawing helpers every screen uses: rectangles in reference units, styles, buttons and labels.
#include "gui/GUIUtils.h"

#include <algorithm>
#include <set>

#include "audio/AudioUtils.h"
#include "framework/Assets.h"
#include "gui/GUIScale.h"
#include "localization/LanguageUtils.h"
#include "platform/Engine.h"
#include "platform/PerRun.h"
#include "platform/Log.h"

namespace pairs {

using platform::GUI;
using platform::GUIStyle;
using platform::Rect;
using platform::TextAnchor;

// DrawText gets this flag on every label, so setting it takes effect from the next label drawn;
// until something sets it, each label is drawn once.
bool GUIUtils::USE_SHADED_LABELS = platform::PerRunStart(USE_SHADED_LABELS, false);
bool GUIUtils::USE_SHADED_HEADERS = platform::PerRunStart(USE_SHADED_HEADERS, false);
// Each engine run has its own skin copy, whose authored values are captured afresh.
bool GUIUtils::areFontsInitialized = platform::PerRunStart(areFontsInitialized, false);
// -1 means the fonts have not been scaled yet. InitializeFonts tests for >= 0 first, so that
// marker is never taken for an outdated scale.
float GUIUtils::fontsScaledFor = platform::PerRunStart(fontsScaledFor, -1.f);
// Authored font sizes, one per custom style and in the skin's order, as are the two padding lists
// below. An empty list means nothing is captured yet, which makes AdjustFontSizesToGUIScale
// capture them first.
std::vector<int> GUIUtils::cashedUnscaledFontSizes = platform::PerRunStart(cashedUnscaledFontSizes, std::vector<int>{});
std::vector<int> GUIUtils::cashedUnscaledFontPaddingsLeft =
    platform::PerRunStart(cashedUnscaledFontPaddingsLeft, std::vector<int>{});
std::vector<int> GUIUtils::cashedUnscaledFontPaddingsRight =
    platform::PerRunStart(cashedUnscaledFontPaddingsRight, std::vector<int>{});

namespace {
// Style indices already logged as missing. GetStyle runs for every piece drawn, so without this
// set one missing style would fill the log; clearing it per run lets a new run report again.
std::set<int>& ReportedMissingStyles() {
    static std::set<int> s;
    return s;
}
PLATFORM_PER_RUN_RESET([] { ReportedMissingStyles().clear(); });

}  // namespace

// ---- rectangles ----------------------------------------------------------------------

Rect GUIUtils::MakeRect(float left, float top, float width, float height) {
    // Scaling comes first, then the sign decides the side. On a 960 x 640 screen the scale is 2,
    // so left -50 becomes -100 and then 860; with width 50 the rectangle ends exactly at 960. Zero
    // counts as the left or top edge.
    float s = GUIScale::Scale();
    platform::Vector2 screen = platform::engine().screenSize();
    float x = left * s, y = top * s;
    if (x < 0) x += screen.x;
    if (y < 0) y += screen.y;
    return {x, y, width * s, height * s};
}

// Only top wraps round to the far edge here, since a negative left is an ordinary offset from the
// centre. The offset places the left edge, not the middle: a 100 wide rectangle is centred with
// left -50.
Rect GUIUtils::MakeRectCentered(float left, float top, float width, float height) {
    float s = GUIScale::Scale();
    platform::Vector2 screen = platform::engine().screenSize();
    float y = top * s;
    if (y < 0) y += screen.y;
    return {screen.x * 0.5f + left * s, y, width * s, height * s};
}

Rect GUIUtils::MakeRectVertCentered(float left, float top, float width, float height) {
    float s = GUIScale::Scale();
    platform::Vector2 screen = platform::engine().screenSize();
    float x = left * s;
    if (x < 0) x += screen.x;
    return {x, screen.y * 0.5f + top * s, width * s, height * s};
}

// Not always 320 in landscape: 1024 x 768 is narrower than 3:2, so the scale is 1024 / 480 and the
// height comes to 360 units.
float GUIUtils::UnscaledScreenHeight() { return platform::engine().screenSize().y / GUIScale::Scale(); }

// ---- styles and fonts ----------------------------------------------------------------

platform::GUISkin* GUIUtils::Skin() {
    Assets* a = Assets::Instance();
    return a ? a->guiSkin().get() : nullptr;
}

bool GUIUtils::AreFontsInitialized() {
    return areFontsInitialized;
}

// The reference points into the skin's own list, so later rescaling shows through it. Copy the
// style before changing it for a single drawing, as DrawOnOneLine and DrawFitted do.
const GUIStyle& GUIUtils::GetStyle(CustomStyle style) {
    static const GUIStyle fallback;
    platform::GUISkin* skin = Skin();
    int i = int(style);
    if (skin && i >= 0 && size_t(i) < skin->customStyles.size()) return skin->customStyles[size_t(i)];
    // insert reports true only the first time an index is added, which limits the error to one per
    // style.
    if (ReportedMissingStyles().insert(i).second)
        platform::Log::Error("The GUI skin has no custom style " + std::to_string(i) + " (" +
                             std::string(CustomStyleName(style)) + "); it is drawn in a plain default style");
    return fallback;
}

// Cheap enough to call before every text: after the first call it only compares scales. A changed
// scale redoes sizes and paddings but not alignment, which depends on the language alone.
void GUIUtils::InitializeFonts() {
    if (areFontsInitialized) {
        // The screen changed size since the fonts were scaled: scale them again.
        if (fontsScaledFor >= 0 && fontsScaledFor != GUIScale::Scale()) AdjustFontSizesToGUIScale();
        return;
    }
    areFontsInitialized = true;
    AdjustFontSizesToGUIScale();
    AdjustFontAlignmentForCurLanguage();
}

// Call this only while the skin still holds its authored values. Captured after scaling, a size of
// 20 at scale 2 would be stored as 40 and become 80 at the next adjustment.
void GUIUtils::CacheUnscaledFontSizes() {
    cashedUnscaledFontSizes.clear();
    cashedUnscaledFontPaddingsLeft.clear();
    cashedUnscaledFontPaddingsRight.clear();
    platform::GUISkin* skin = Skin();
    if (!skin) return;
    for (auto& st : skin->customStyles) {
        cashedUnscaledFontSizes.push_back(st.fontSize);
        cashedUnscaledFontPaddingsLeft.push_back(st.padding.left);
        cashedUnscaledFontPaddingsRight.push_back(st.padding.right);
    }
}

void GUIUtils::AdjustFontSizesToGUIScale() {
    platform::GUISkin* skin = Skin();
    if (!skin) return;
    if (cashedUnscaledFontSizes.empty()) CacheUnscaledFontSizes();
    float s = GUIScale::Scale();
    fontsScaledFor = s;
    // The shorter length keeps both lists in range if the skin's style count has changed since the
    // capture.
    size_t n = std::min(skin->customStyles.size(), cashedUnscaledFontSizes.size());
    for (size_t i = 0; i < n; ++i) {
        GUIStyle& st = skin->customStyles[i];
        // Computed from the captured size, not from the current one, and cut to a whole number: 13
        // at scale 1.5 gives 19.
        st.fontSize = int(s * float(cashedUnscaledFontSizes[i]));
        st.padding.left = int(s * float(cashedUnscaledFontPaddingsLeft[i]));
        st.padding.right = int(s * float(cashedUnscaledFontPaddingsRight[i]));
    }
}

// Works in both directions, so applying it again after a language change turns the anchors back.
// It also means a style authored right-aligned becomes left-aligned in a left-to-right language.
TextAnchor GUIUtils::AlignmentForDirection(TextAnchor a, bool rightToLeft) {
    if (rightToLeft) {
        switch (a) {
            case TextAnchor::UpperLeft: return TextAnchor::UpperRight;
            case TextAnchor::MiddleLeft: return TextAnchor::MiddleRight;
            case TextAnchor::LowerLeft: return TextAnchor::LowerRight;
            default: return a;
        }
    }
    switch (a) {
        case TextAnchor::UpperRight: return TextAnchor::UpperLeft;
        case TextAnchor::MiddleRight: return TextAnchor::MiddleLeft;
        case TextAnchor::LowerRight: return TextAnchor::LowerLeft;
        default: return a;
    }
}

void GUIUtils::AdjustFontAlignmentForCurLanguage() {
    platform::GUISkin* skin = Skin();
    if (!skin) return;
    bool rtl = LanguageUtils::IsCurrentLanguageRightToLeft();
    for (auto& st : skin->customStyles) st.alignment = AlignmentForDirection(st.alignment, rtl);
}

// ---- drawing -------------------------------------------------------------------------

namespace {
// The shade goes first so that the normal text covers it. Fonts are initialized before either
// style is used, so even the first text of a run has scaled letters.
void DrawText(const Rect& r, const std::string& text, bool shaded, CustomStyle shade, CustomStyle style) {
    GUIUtils::InitializeFonts();
    if (shaded) GUI::Label(r, text, GUIUtils::GetStyle(shade));  // any offset comes from the shade style
    GUI::Label(r, text, GUIUtils::GetStyle(style));
}
}  // namespace

void GUIUtils::DrawLabel(const Rect& r, const std::string& text) {
    DrawText(r, text, USE_SHADED_LABELS, CustomStyle::LABEL_SHADE, CustomStyle::LABEL);
}

void GUIUtils::DrawLabelCentered(const Rect& r, const std::string& text) {
    DrawText(r, text, USE_SHADED_LABELS, CustomStyle::LABEL_CENTERED_SHADE, CustomStyle::LABEL_CENTERED);
}

void GUIUtils::DrawLabelCenteredOnOneLine(const Rect& r, const std::string& text) {
    DrawOnOneLine(r, text, CustomStyle::LABEL_CENTERED);
}

// Shrinks a copy of the style, leaving the shared skin's size as it was for other texts.
void GUIUtils::DrawOnOneLine(const Rect& r, const std::string& text, CustomStyle id) {
    const platform::GUIStyle& base = GetStyle(id);
    platform::GUIStyle style = base;
    style.wordWrap = false;
    // A long name in some languages: smaller letters rather than a second line that
    // spills out of the button.
    float width = style.CalcSize(text).x;
    float room = r.width - float(style.padding.left + style.padding.right);
    if (width > room && width > 0 && style.fontSize > 0) {
        // With room 150 and a measured width of 200, size 20 becomes 15. Size 8 is the floor, even
        // if the text is still too wide there.
        style.fontSize = std::max(8, int(float(style.fontSize) * room / width));
        // Letters do not shrink quite in proportion (hinting, kerning): a step more if needed.
        while (style.fontSize > 8 && style.CalcSize(text).x > room) --style.fontSize;
    }
    platform::GUI::Label(r, text, style);
}

// The alignment step relies on anchors numbered in rows of three: the remainder keeps the column
// and adding 3 selects the middle row, so 6 becomes 3.
void GUIUtils::DrawFitted(const Rect& r, const std::string& text, CustomStyle id) {
    InitializeFonts();
    platform::GUIStyle style = GetStyle(id);
    style.wordWrap = true;
    // One line or two sit in the middle of the box; the side (left, or right for a language
    // written from right to left) stays the style's.
    style.alignment = platform::TextAnchor(3 + int(style.alignment) % 3);
    // A narrow screen or a long language: smaller letters rather than lines that spill out.
    const float roomW = r.width - float(style.padding.left + style.padding.right);
    const float roomH = r.height - float(style.padding.top + style.padding.bottom);
    while (style.fontSize > 8) {
        // Measured again at each size, because smaller letters also change where lines break. The
        // width can still exceed the room when a single word is too long to wrap.
        auto m = platform::engine().backend().MeasureText(text, style.TextStyleFor(style.normal), roomW);
        if (m.x <= roomW && m.y <= roomH) break;
        // Cutting to a whole number lowers the size by at least one each time, so the loop ends:
        // 20, 18, 16, 14, 12, 11, 10, 9, 8. At 8 the text is drawn whether it fits or not.
        style.fontSize = std::max(8, int(float(style.fontSize) * 0.92f));
    }
    platform::GUI::Label(r, text, style);
}

void GUIUtils::DrawHeader(const Rect& r, const std::string& text) {
    DrawText(r, text, USE_SHADED_HEADERS, CustomStyle::HEADER_SHADE, CustomStyle::HEADER);
}

// The shade argument is only a placeholder, as shading is off here whatever USE_SHADED_HEADERS
// says.
void GUIUtils::DrawHeaderWhite(const Rect& r, const std::string& text) {
    DrawText(r, text, false, CustomStyle::HEADER_WHITE, CustomStyle::HEADER_WHITE);
}

bool GUIUtils::DrawButton(const Rect& r, const std::string* label, CustomStyle style) {
    static const std::string kNoText;
    // The button never carries the text: every label is drawn in the centred label style.
    bool pressed = GUI::Button(r, kNoText, GetStyle(style));
    // Drawn after the button so that the text lies on top, and shaded when USE_SHADED_LABELS is
    // set.
    if (label) DrawLabelCentered(r, *label);
    return pressed;
}

bool GUIUtils::DrawInvisibleButton(const Rect& r) {
    static const std::string kEmpty;
    return DrawButton(r, &kEmpty, CustomStyle::BTN_INVISIBLE);
}

void GUIUtils::PlayButtonSound(platform::AudioSource* source) {
    if (Assets* a = Assets::Instance()) AudioUtils::PlaySound(source, a->audioButtonPress);
}

void GUIUtils::SetFullscreenAtNativeResolution() {
    auto& backend = platform::engine().backend();
    auto list = backend.FullScreenResolutions();
    if (list.empty()) return;
    // Takes the last entry as the largest, so it depends on the backend listing resolutions in
    // ascending order.
    backend.SetResolution(list.back().width, list.back().height, true);
}

}  // namespace pairs
