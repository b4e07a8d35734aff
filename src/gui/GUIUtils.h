#pragma once
// Rectangles in reference units of the 480 x 320 screen, the shared skin's custom styles
// (fonts scaled once from their authored sizes) and the drawing calls every screen uses.
#include <cstdint>
#include <string>
#include <vector>

#include "gui/CustomStyle.h"
#include "platform/Gui.h"
#include "platform/Math.h"

namespace platform {
class AudioSource;
}

namespace pairs {

class GUIUtils {
public:
    // Draw labels (headers) twice: first in the shade style, then in the normal one.
    static bool USE_SHADED_LABELS;
    static bool USE_SHADED_HEADERS;

    // Rectangles: arguments in reference units, result in screen pixels. A negative left or
    // top measures the rectangle's edge from the right or bottom edge of the screen.
    static platform::Rect MakeRect(float left, float top, float width, float height);
    // left from the horizontal centre of the screen (negative: left of it).
    static platform::Rect MakeRectCentered(float left, float top, float width, float height);
    // top from the vertical centre of the screen (negative: above it).
    static platform::Rect MakeRectVertCentered(float left, float top, float width, float height);
    static float UnscaledScreenHeight();

    // The shared skin's custom style. A style the skin lacks is reported once and drawn
    // with a plain default.
    static const platform::GUIStyle& GetStyle(CustomStyle style);

    // Fonts: scaled and aligned on the first text drawn in the run.
    static void InitializeFonts();
    // Sizes and left/right paddings from the authored values and the current scale; never
    // compounds, however often it runs.
    static void AdjustFontSizesToGUIScale();
    static void CacheUnscaledFontSizes();
    // Mirrors left/right alignments to the current language's direction.
    static void AdjustFontAlignmentForCurLanguage();
    // Left and right swap sides for the given direction; centred anchors never change.
    static platform::TextAnchor AlignmentForDirection(platform::TextAnchor a, bool rightToLeft);

    // Drawing: only during a GUI pass, with the shared skin made current by the caller.
    static void DrawLabel(const platform::Rect& r, const std::string& text);
    static void DrawLabelCentered(const platform::Rect& r, const std::string& text);
    // Centred on one line, with smaller letters when the text would not fit.
    static void DrawLabelCenteredOnOneLine(const platform::Rect& r, const std::string& text);
    // Wrapped text in the style, centred from top to bottom, in smaller letters where it
    // would not fit the box.
    static void DrawFitted(const platform::Rect& r, const std::string& text, CustomStyle style);
    static void DrawOnOneLine(const platform::Rect& r, const std::string& text, CustomStyle style);
    static void DrawHeader(const platform::Rect& r, const std::string& text);
    static void DrawHeaderWhite(const platform::Rect& r, const std::string& text);
    // A button in the custom style; the label (none when null) is drawn on top of it in the
    // centred label style. True on the pass in which it is pressed.
    static bool DrawButton(const platform::Rect& r, const std::string* label, CustomStyle style);
    static bool DrawButton(const platform::Rect& r, const std::string& label, CustomStyle style) {
        return DrawButton(r, &label, style);
    }
    static bool DrawInvisibleButton(const platform::Rect& r);
    // The shared button sound on the caller's audio source (silent while sound is off).
    static void PlayButtonSound(platform::AudioSource* source);

    // Full screen at the largest supported resolution; nothing when none is listed.
    static void SetFullscreenAtNativeResolution();

    // For tests.
    static bool AreFontsInitialized();
    static const std::vector<int>& CachedUnscaledFontSizes() { return cashedUnscaledFontSizes; }

private:
    static platform::GUISkin* Skin();

    static bool areFontsInitialized;
    static float fontsScaledFor;  // the GUI scale the font sizes were last adjusted to
    static std::vector<int> cashedUnscaledFontSizes;
    static std::vector<int> cashedUnscaledFontPaddingsLeft;
    static std::vector<int> cashedUnscaledFontPaddingsRight;
};

}  // namespace pairs
