// The part of the screen a new frame changes, as boxes for the software renderer to redraw.
#include "platform/backends/sdl/SdlChangedArea.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

void PixelBox::Add(const PixelBox& o) {
    if (o.Empty()) return;
    if (Empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0), y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1), y1 = std::max(y1, o.y1);
}

PixelBox PixelBox::Cut(int width, int height) const {
    PixelBox b{std::max(x0, 0), std::max(y0, 0), std::min(x1, width), std::min(y1, height)};
    return b.Empty() ? PixelBox{} : b;
}

PixelBox QuadBox(const DrawCommand& c) {
    float x0 = c.corners[0].x, x1 = x0, y0 = c.corners[0].y, y1 = y0;
    for (const auto& p : c.corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Not a number, or far off: anything at all.
    constexpr float kFar = 1e7f;
    if (!(x0 > -kFar && y0 > -kFar && x1 < kFar && y1 < kFar)) return {-int(kFar), -int(kFar), int(kFar), int(kFar)};
    // The renderer truncates a copy's place and size separately, and a triangle's edge pixels
    // are rounded: two pixels of slack on every side hold either.
    return {int(std::floor(x0)) - 2, int(std::floor(y0)) - 2, int(std::ceil(x1)) + 2, int(std::ceil(y1)) + 2};
}

bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
    if (a.kind != b.kind || !(a.color == b.color)) return false;
    if (a.kind == DrawCommand::Kind::Text) return a.rect == b.rect && a.style == b.style && a.text == b.text;
    if (a.texture != b.texture) return false;
    for (int k = 0; k < 4; ++k)
        if (!(a.corners[k] == b.corners[k]) || !(a.uv[k] == b.uv[k])) return false;
    return true;
}

std::vector<PixelBox> ChangedArea(const DrawList& before, const DrawList& after, int screenW, int screenH,
                                  const std::function<PixelBox(const DrawCommand&)>& place, size_t maxBoxes) {
    const PixelBox screen = PixelBox{0, 0, screenW, screenH}.Cut(screenW, screenH);
    if (screen.Empty()) return {};
    if (!(before.clearColor == after.clearColor)) return {screen};
    std::vector<PixelBox> boxes;
    auto add = [&](const DrawCommand& c) {
        PixelBox box = place(c).Cut(screenW, screenH);
        if (box.Empty()) return;
        // Merged with every box it meets, and those with the ones the merged box then meets.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t k = 0; k < boxes.size(); ++k)
                if (boxes[k].Overlaps(box)) {
                    box.Add(boxes[k]);
                    boxes.erase(boxes.begin() + long(k));
                    merged = true;
                    break;
                }
        }
        boxes.push_back(box);
    };
    const auto& a = before.commands;
    const auto& b = after.commands;
    if (a.size() == b.size()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameCommand(a[i], b[i])) add(a[i]), add(b[i]);
    } else {
        size_t head = 0;
        while (head < a.size() && head < b.size() && SameCommand(a[head], b[head])) ++head;
        size_t tail = 0;
        while (tail < a.size() - head && tail < b.size() - head && SameCommand(a[a.size() - 1 - tail], b[b.size() - 1 - tail]))
            ++tail;
        for (size_t i = head; i + tail < a.size(); ++i) add(a[i]);
        for (size_t i = head; i + tail < b.size(); ++i) add(b[i]);
    }
    if (boxes.size() > maxBoxes) {
        PixelBox all;
        for (const auto& box : boxes) all.Add(box);
        boxes = {all};
    }
    return boxes;
}

}  // namespace platform::sdl
