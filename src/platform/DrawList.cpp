// The frame's draw list: quads and texts in drawing order, and its hash for skipping unchanged
// frames.
#include "platform/DrawList.h"

#include <cstring>

namespace platform {

void DrawList::AddQuad(const Rect& r, const Texture* tex, Color color, Rect uvRect) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Quad;
    c.corners[0] = {r.x, r.y};
    c.corners[1] = {r.x + r.width, r.y};
    c.corners[2] = {r.x + r.width, r.y + r.height};
    c.corners[3] = {r.x, r.y + r.height};
    // uvRect follows the GUI convention: origin at the bottom-left of the image, v up.
    float u0 = uvRect.x, u1 = uvRect.x + uvRect.width;
    // Flips v, since the command measures it from the top: for the upper half of an image, uvRect
    // {0, 0.5, 1, 0.5}, vTop is 0 and vBottom 0.5.
    float vTop = 1 - (uvRect.y + uvRect.height), vBottom = 1 - uvRect.y;
    c.uv[0] = {u0, vTop};
    c.uv[1] = {u1, vTop};
    c.uv[2] = {u1, vBottom};
    c.uv[3] = {u0, vBottom};
    c.texture = tex;
    c.color = color;
    c.rect = r;
    commands.push_back(std::move(c));
}

void DrawList::AddText(const Rect& r, std::string text, const TextStyle& style) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.rect = r;
    c.text = std::move(text);
    c.style = style;
    commands.push_back(std::move(c));
}

namespace {
// FNV-1a step over n bytes. h carries over from call to call, so the order of the calls counts as
// well as the bytes.
inline void Mix(uint64_t& h, const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
}
// Hashes the object's raw bytes, so T must have no padding and must not keep its content behind a
// pointer.
template <class T>
inline void MixV(uint64_t& h, const T& v) {
    Mix(h, &v, sizeof v);
}
}  // namespace

uint64_t DrawList::Hash() const {
    uint64_t h = 1469598103934665603ull;
    MixV(h, clearColor);
    for (auto& c : commands) {
        MixV(h, c.kind);
        MixV(h, c.corners);
        MixV(h, c.uv);
        // The address, not the pixels: a texture changed in place leaves the hash as it was.
        MixV(h, c.texture);
        MixV(h, c.color);
        MixV(h, c.rect);
        Mix(h, c.text.data(), c.text.size());
        // Field by field, because TextStyle has padding bytes after its bools. A field added to it
        // must be mixed in here too, or a change in it goes unnoticed.
        MixV(h, c.style.fontSize);
        MixV(h, c.style.alignment);
        MixV(h, c.style.wordWrap);
        MixV(h, c.style.padding);
        MixV(h, c.style.color);
        MixV(h, c.style.bold);
    }
    return h;
}

// Works on a copy; uv stays, being fractions of the image. With k = 2, a 16 font becomes 32.
DrawList Magnified(const DrawList& frame, int k) {
    DrawList out = frame;
    const float f = float(k);
    for (DrawCommand& c : out.commands) {
        for (Vector2& p : c.corners) p = {p.x * f, p.y * f};
        c.rect = {c.rect.x * f, c.rect.y * f, c.rect.width * f, c.rect.height * f};
        c.style.fontSize *= k;
        c.style.padding = {c.style.padding.left * k, c.style.padding.right * k, c.style.padding.top * k,
                           c.style.padding.bottom * k};
    }
    return out;
}

}  // namespace platform
