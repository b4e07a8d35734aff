#pragma once
// Sprite bounds helpers.
#include "platform/Math.h"
#include "platform/Rendering.h"

namespace pairs {

// Tests on sprites' axis-aligned rectangles in world x and y (depth ignored).
class GFXUtils {
public:
    // The rectangle spanned by the two extreme corners of the sprite's own box, taken to world
    // space: exact for an upright sprite, narrower for a turned one.
    static platform::Rect GetSpriteBounds(const platform::Sprite& sprite);
    static bool IsPosInsideSpriteBounds(platform::Vector3 pos, const platform::Sprite& sprite);
    static bool AreSpriteBoundingRectsIntersecting(const platform::Sprite& sprite1, const platform::Sprite& sprite2);
};

}  // namespace pairs
