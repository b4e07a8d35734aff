#pragma once
// One step of cutting a convex polygon to a rectangle: the part on the inner side of one edge,
// with texture coordinates carried along. Shared by the triangle clipping and the flat shapes.
#include <cstddef>
#include <vector>

namespace platform::sdl {

struct Corner {
    double x, y, u, v;
};

inline Corner Lerp(const Corner& a, const Corner& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Keeps the part of a convex polygon on the inner side of one edge: inside(corner) says which
// side a corner is on, cut(p, q) where along p..q the edge crosses.
template <class InsideFn, class CutFn>
std::vector<Corner> ClipEdge(const std::vector<Corner>& poly, InsideFn inside, CutFn cut) {
    std::vector<Corner> out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Corner& p = poly[i];
        const Corner& q = poly[(i + 1) % poly.size()];
        bool pin = inside(p), qin = inside(q);
        if (pin) out.push_back(p);
        if (pin != qin) out.push_back(Lerp(p, q, cut(p, q)));
    }
    return out;
}

}  // namespace platform::sdl
