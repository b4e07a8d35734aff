// Draws cut so that SDL's software renderer can take them: stretched copies cut to the screen,
// triangles cut to the screen and into pieces small enough for its integer arithmetic.
#include "platform/backends/sdl/RasterClipping.h"
#include "platform/backends/sdl/ConvexClip.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

namespace {

// One axis of ClipStretchedCopy. Texels are counted from the low screen edge of the copy,
// which is the high end of the source when mirrored.
bool ClipCopyAxis(int& s, int& sw, float& d, float& dw, bool flip, int screen) {
    if (sw <= 0 || !(dw > 0) || !std::isfinite(d) || !std::isfinite(dw)) return false;
    const double lo = std::max(double(d), 0.0), hi = std::min(double(d) + double(dw), double(screen));
    if (!(hi > lo)) return false;
    const double k = double(dw) / double(sw);  // pixels per texel
    const int first = std::clamp(int(std::floor((lo - double(d)) / k)), 0, sw - 1);
    const int last = std::clamp(int(std::ceil((hi - double(d)) / k)), first + 1, sw);
    const double d0 = double(d);
    d = float(d0 + double(first) * k);
    dw = float(double(last - first) * k);
    s = flip ? s + sw - last : s + first;
    sw = last - first;
    return true;
}

}  // namespace

bool ClipStretchedCopy(StretchedCopy& c, int screenWidth, int screenHeight) {
    return ClipCopyAxis(c.sx, c.sw, c.dx, c.dw, c.flipX, screenWidth) && ClipCopyAxis(c.sy, c.sh, c.dy, c.dh, c.flipY, screenHeight);
}

namespace {

// Corners may lie this far outside the screen and still be drawn as they are: the renderer's
// edge products stay far below 2^31 for any screen up to 8K.
constexpr double kOffScreenMargin = 1024;
// Half of the renderer's limit, for its rounding and for the sums it adds to the product.
constexpr double kRasterLimit = double(1u << 30);

double Cross(const Corner& a, const Corner& b, const Corner& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The renderer's product: texel coordinate times the area in its half-pixel units (4 x cross).
double RasterProduct(const Corner* c, int tw, int th) {
    double texel = 1;
    for (int k = 0; k < 3; ++k)
        texel = std::max({texel, std::fabs(c[k].u) * double(std::max(tw, 1)), std::fabs(c[k].v) * double(std::max(th, 1))});
    return 4 * std::fabs(Cross(c[0], c[1], c[2])) * texel;
}

bool Inside(const Corner& c, double x0, double y0, double x1, double y1) {
    return c.x >= x0 && c.x <= x1 && c.y >= y0 && c.y <= y1;
}

bool Fits(const Corner* c, int tw, int th, int sw, int sh) {
    for (int k = 0; k < 3; ++k)
        if (!Inside(c[k], -kOffScreenMargin, -kOffScreenMargin, sw + kOffScreenMargin, sh + kOffScreenMargin)) return false;
    return RasterProduct(c, tw, th) < kRasterLimit;
}

void Emit(const Corner& c, std::vector<GeometryVertex>& out) {
    out.push_back({float(c.x), float(c.y), float(c.u), float(c.v)});
}

// Halves the longest side until the pieces fit. Each halving halves the product, so depth
// halvings are always enough when the caller gives the number needed.
void Split(const Corner& a, const Corner& b, const Corner& c, int tw, int th, int depth, std::vector<GeometryVertex>& out) {
    Corner t[3] = {a, b, c};
    if (RasterProduct(t, tw, th) < kRasterLimit) {
        Emit(a, out), Emit(b, out), Emit(c, out);
        return;
    }
    if (depth == 0) return;
    double ab = std::hypot(b.x - a.x, b.y - a.y), bc = std::hypot(c.x - b.x, c.y - b.y), ca = std::hypot(a.x - c.x, a.y - c.y);
    if (ab >= bc && ab >= ca) {
        Corner m = Lerp(a, b, 0.5);
        Split(a, m, c, tw, th, depth - 1, out), Split(m, b, c, tw, th, depth - 1, out);
    } else if (bc >= ca) {
        Corner m = Lerp(b, c, 0.5);
        Split(a, b, m, tw, th, depth - 1, out), Split(a, m, c, tw, th, depth - 1, out);
    } else {
        Corner m = Lerp(c, a, 0.5);
        Split(a, b, m, tw, th, depth - 1, out), Split(m, b, c, tw, th, depth - 1, out);
    }
}

}  // namespace

bool SoftwareRasterCanDraw(const GeometryVertex tri[3], int textureWidth, int textureHeight, int screenWidth,
                           int screenHeight) {
    Corner c[3];
    for (int k = 0; k < 3; ++k) {
        c[k] = {tri[k].x, tri[k].y, tri[k].u, tri[k].v};
        if (!std::isfinite(c[k].x) || !std::isfinite(c[k].y) || !std::isfinite(c[k].u) || !std::isfinite(c[k].v)) return false;
    }
    return Fits(c, textureWidth, textureHeight, screenWidth, screenHeight);
}

void AppendDrawableTriangles(const GeometryVertex tri[3], int textureWidth, int textureHeight, int screenWidth,
                             int screenHeight, std::vector<GeometryVertex>& out) {
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(tri[k].x) || !std::isfinite(tri[k].y) || !std::isfinite(tri[k].u) || !std::isfinite(tri[k].v)) return;
    if (SoftwareRasterCanDraw(tri, textureWidth, textureHeight, screenWidth, screenHeight)) {
        out.insert(out.end(), tri, tri + 3);
        return;
    }
    // A pixel beyond the screen on each side, so that the cut edges are never on show.
    const double x0 = -1, y0 = -1, x1 = double(screenWidth) + 1, y1 = double(screenHeight) + 1;
    std::vector<Corner> poly;
    for (int k = 0; k < 3; ++k) poly.push_back({tri[k].x, tri[k].y, tri[k].u, tri[k].v});
    poly = ClipEdge(poly, [&](const Corner& p) { return p.x >= x0; }, [&](const Corner& p, const Corner& q) { return (x0 - p.x) / (q.x - p.x); });
    if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& p) { return p.x <= x1; }, [&](const Corner& p, const Corner& q) { return (x1 - p.x) / (q.x - p.x); });
    if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& p) { return p.y >= y0; }, [&](const Corner& p, const Corner& q) { return (y0 - p.y) / (q.y - p.y); });
    if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& p) { return p.y <= y1; }, [&](const Corner& p, const Corner& q) { return (y1 - p.y) / (q.y - p.y); });
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        Corner piece[3] = {poly[0], poly[i], poly[i + 1]};
        double over = RasterProduct(piece, textureWidth, textureHeight) / kRasterLimit;
        int halvings = over < 1 ? 0 : int(std::ceil(std::log2(over))) + 1;
        // Only texture coordinates far outside the image need more than a few thousand
        // pieces: such a triangle is left out rather than drawn wrong.
        if (halvings > 12) continue;
        Split(piece[0], piece[1], piece[2], textureWidth, textureHeight, halvings, out);
    }
}

}  // namespace platform::sdl
