// Overlap and containment tests on sprites' rectangles.
#include "effects/GFXUtils.h"

#include <algorithm>

#include "utils/MathUtils.h"

namespace pairs {

// Reduces a sprite to an upright world rectangle, on which both the point test and the overlap
// test work. The point test counts the edges as inside.
platform::Rect GFXUtils::GetSpriteBounds(const platform::Sprite& sprite) {
    platform::Bounds b = sprite.localBounds();
    platform::Vector3 p = sprite.transform().TransformPoint(b.min);
    platform::Vector3 q = sprite.transform().TransformPoint(b.max);
    // A negative scale or a turn can swap the corners: a box from -1 to 2 mirrored in x at the
    // origin gives 1 and -2, so xMin is -2 and the width 3.
    float xMin = std::min(p.x, q.x), xMax = std::max(p.x, q.x);
    float yMin = std::min(p.y, q.y), yMax = std::max(p.y, q.y);
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

bool GFXUtils::IsPosInsideSpriteBounds(platform::Vector3 pos, const platform::Sprite& sprite) {
    platform::Rect r = GetSpriteBounds(sprite);
    return r.x <= pos.x && pos.x <= r.xMax() && r.y <= pos.y && pos.y <= r.yMax();
}

bool GFXUtils::AreSpriteBoundingRectsIntersecting(const platform::Sprite& sprite1, const platform::Sprite& sprite2) {
    return MathUtils::AreRectsIntersecting(GetSpriteBounds(sprite1), GetSpriteBounds(sprite2));
}

}  // namespace pairs
