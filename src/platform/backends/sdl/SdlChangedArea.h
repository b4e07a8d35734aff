#pragma once
// Which part of the screen a new frame changes, so that the software renderer, whose window
// pixels stay put between presents, draws and shows only that part: the pony's breath or the
// timer's digits cost what they cover rather than a whole frame.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/DrawList.h"

namespace platform::sdl {

// A box of whole pixels, x0 and y0 in, x1 and y1 out.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t Area() const { return Empty() ? 0 : int64_t(x1 - x0) * int64_t(y1 - y0); }
    void Add(const PixelBox& o);  // grows to hold o as well
    bool Overlaps(const PixelBox& o) const { return !Empty() && !o.Empty() && x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool Holds(const PixelBox& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
    PixelBox Cut(int width, int height) const;  // the part on a screen of that size
    bool operator==(const PixelBox&) const = default;
};

// The pixels a quad may touch: its corners' box, widened a little for the renderer's rounding.
PixelBox QuadBox(const DrawCommand& c);

bool SameCommand(const DrawCommand& a, const DrawCommand& b);

// Where after differs from before: the old and the new places of the commands that changed.
// Lists of one length are compared command by command; otherwise what lies between their common
// beginning and common end counts as changed. The whole screen when the clear colour changed.
// place(command) gives a command's pixels. The boxes are cut to the screen and never overlap
// (overlapping ones are merged, as a part drawn twice would be blended twice); more than
// maxBoxes become the one box around them all.
std::vector<PixelBox> ChangedArea(const DrawList& before, const DrawList& after, int screenW, int screenH,
                                  const std::function<PixelBox(const DrawCommand&)>& place, size_t maxBoxes = 4);

}  // namespace platform::sdl
