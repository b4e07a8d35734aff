#pragma once
// Pictures made only of flat shapes: read from their SVG and placed as coloured triangles, so
// that they are drawn as shapes at any size instead of as a raster.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::sdl {

// A picture made only of flat shapes (polygons and circles filled with one colour each, no
// stroke, no transform, no gradient): each shape as a convex or star-free polygon fan, its
// corners in the picture's own 0..1 coordinates (y down), its colour with its opacity.
struct FlatShape {
    std::vector<std::pair<float, float>> points;  // a fan: every triangle is (0, i, i + 1)
    uint8_t r = 0, g = 0, b = 0, a = 255;
};
// Reads such an SVG. False, with nothing kept, for anything it does not understand, so the
// picture is rasterised as usual.
bool ParseFlatShapes(std::string_view svg, std::vector<FlatShape>& shapes);

// One corner of a triangle of one colour.
struct ColouredVertex {
    float x = 0, y = 0;
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
// The shapes as a quad would show their picture: corners and texture coordinates as in a draw
// command (top-left, top-right, bottom-right, bottom-left), the shapes cut to the part of the
// picture the texture coordinates show, each colour times tint. False when the quad is not a
// parallelogram (it could not be drawn exactly), with nothing added.
bool AppendShapeTriangles(const std::vector<FlatShape>& shapes, const float cornersXY[4][2], const float uv[4][2],
                          const uint8_t tint[4], std::vector<ColouredVertex>& out);

}  // namespace platform::sdl
