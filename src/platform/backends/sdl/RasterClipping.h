#pragma once
// Draws cut so that SDL's software renderer can take them: stretched copies cut to the screen,
// triangles cut to the screen and into pieces small enough for its integer arithmetic.
#include <vector>

namespace platform::sdl {

// A stretched copy: texels [sx, sx + sw) x [sy, sy + sh) of a picture spread over the screen
// rectangle (dx, dy, dw, dh), mirrored along x and/or y.
struct StretchedCopy {
    int sx = 0, sy = 0, sw = 0, sh = 0;
    float dx = 0, dy = 0, dw = 0, dh = 0;
    bool flipX = false, flipY = false;
};
// Cuts the copy to the screen: the texels wholly off screen go and the screen rectangle shrinks
// by exactly their share, so every texel left lands where it did. SDL's software renderer
// scales a blended or tinted copy through a temporary surface the size of its screen rectangle,
// off-screen part included. False when nothing of it is on the screen.
bool ClipStretchedCopy(StretchedCopy& c, int screenWidth, int screenHeight);

// One corner of a textured triangle: its place on screen in pixels and its texture coordinates.
struct GeometryVertex {
    float x = 0, y = 0, u = 0, v = 0;
};

// SDL's software renderer works a triangle's texture coordinates out in 32-bit integers: the
// texel coordinate of a corner times the triangle's area (in half pixels) must stay below 2^31,
// else the pixels read come from outside the texture and the program may crash. A large turned
// quad with a texture rasterised at its size passes that from about 800 pixels on. Corners far
// off screen overflow its edge tests the same way.
// True when the renderer can draw this triangle as it is.
bool SoftwareRasterCanDraw(const GeometryVertex tri[3], int textureWidth, int textureHeight, int screenWidth,
                           int screenHeight);
// Appends the triangle to out (three corners each) as it is when SoftwareRasterCanDraw says so;
// otherwise cut to the screen and into smaller triangles that it can draw, each piece keeping
// the texture where the whole would have put it. Nothing for a triangle wholly off screen or
// with a corner that is not a number.
void AppendDrawableTriangles(const GeometryVertex tri[3], int textureWidth, int textureHeight, int screenWidth,
                             int screenHeight, std::vector<GeometryVertex>& out);

}  // namespace platform::sdl
