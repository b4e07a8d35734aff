#pragma once
// The draw list a frame hands to the backend.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace platform {

class Texture;

// The nine anchors of text in a rectangle.
enum class TextAnchor : int32_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct RectOffset {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const RectOffset&) const = default;
};

// Everything a backend needs to lay out and draw a run of text.
struct TextStyle {
    int fontSize = 16;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    RectOffset padding;
    Color color{0, 0, 0, 1};
    bool bold = false;
    bool operator==(const TextStyle&) const = default;
};

// One thing to draw, in screen pixels from the top-left, y down.
struct DrawCommand {
    enum class Kind : uint8_t { Quad, Text };
    Kind kind = Kind::Quad;
    // Quad: corners top-left, top-right, bottom-right, bottom-left on screen; uv of the same
    // corners, with v measured from the top of the image.
    Vector2 corners[4];
    Vector2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Texture* texture = nullptr;  // null: a flat colour
    Color color;
    // Text: laid out in rect with style.
    Rect rect;
    std::string text;
    TextStyle style;
};

struct DrawList {
    Color clearColor{0.55f, 0.78f, 0.95f, 1};
    std::vector<DrawCommand> commands;
    void Clear() { commands.clear(); }
    void AddQuad(const Rect& r, const Texture* tex, Color color, Rect uvRect = {0, 0, 1, 1});
    void AddText(const Rect& r, std::string text, const TextStyle& style);
    // A cheap fingerprint, so that a backend can skip presenting an unchanged frame.
    uint64_t Hash() const;
};

// The same frame for a screen k times as wide and as high: every corner and text box moved
// and grown by k, font sizes and paddings too.
DrawList Magnified(const DrawList& frame, int k);

}  // namespace platform
