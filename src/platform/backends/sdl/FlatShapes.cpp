// Pictures made only of flat shapes: read from their SVG and placed as coloured triangles, so
// that they are drawn as shapes at any size instead of as a raster.
#include "platform/backends/sdl/FlatShapes.h"
#include "platform/backends/sdl/ConvexClip.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace platform::sdl {

namespace {

// Reads an SVG of flat convex shapes into coloured polygons, and later turns those into triangles
// on the screen. ParseFlatShapes walks the tags, keeps a stack of inherited styles, scales each
// shape to fractions of the picture and gives it to Flatten, which keeps the pieces gathered so
// far from overlapping. AppendShapeTriangles cuts the finished shapes to a texture rectangle and
// fans them out. Whatever the reader does not support makes it return false and leave the caller's
// list as it was. Tags and styles are views into the SVG text, which must stay alive while it is
// read.
struct SvgTag {
    std::string_view name;
    bool closing = false, selfClosing = false;
    std::vector<std::pair<std::string_view, std::string_view>> attrs;
    // A missing attribute and an empty one both give an empty view; Has tells them apart. Of a
    // repeated attribute the first counts.
    std::string_view Get(std::string_view key) const {
        for (auto& [k, v] : attrs)
            if (k == key) return v;
        return {};
    }
    bool Has(std::string_view key) const {
        for (auto& [k, v] : attrs)
            if (k == key) return true;
        return false;
    }
    // Attributes such as transform or stroke are in no caller's list, so they refuse the picture
    // instead of being ignored and drawn wrongly.
    bool OnlyAttrs(std::initializer_list<std::string_view> allowed) const {
        for (auto& [k, v] : attrs)
            if (std::find(allowed.begin(), allowed.end(), k) == allowed.end()) return false;
        return true;
    }
};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The next tag at or after pos; declarations and comments are skipped. False at the end, and
// (with bad set) on anything malformed or on text between tags.
bool NextSvgTag(std::string_view s, size_t& pos, SvgTag& t, bool& bad) {
    for (;;) {
        while (pos < s.size() && IsSpace(s[pos])) ++pos;
        if (pos >= s.size()) return false;
        // The comma sets bad and then returns false, which is how the caller tells malformed text
        // from a plain end.
        if (s[pos] != '<') return bad = true, false;
        if (s.compare(pos, 4, "<!--") == 0) {
            size_t end = s.find("-->", pos);
            if (end == std::string_view::npos) return bad = true, false;
            pos = end + 3;
            continue;
        }
        if (s.compare(pos, 2, "<?") == 0) {
            size_t end = s.find("?>", pos);
            if (end == std::string_view::npos) return bad = true, false;
            pos = end + 2;
            continue;
        }
        break;
    }
    size_t end = s.find('>', pos);
    if (end == std::string_view::npos) return bad = true, false;
    std::string_view body = s.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    // The caller reuses one tag for the whole document, so the attributes of the previous one must
    // go.
    t = {};
    if (!body.empty() && body.front() == '/') t.closing = true, body.remove_prefix(1);
    // Both slashes are taken off before the name is read, so that <g/> is named g.
    if (!body.empty() && body.back() == '/') t.selfClosing = true, body.remove_suffix(1);
    size_t i = 0;
    while (i < body.size() && !IsSpace(body[i])) ++i;
    t.name = body.substr(0, i);
    if (t.name.empty()) return bad = true, false;
    for (;;) {
        while (i < body.size() && IsSpace(body[i])) ++i;
        if (i >= body.size()) break;
        size_t eq = body.find('=', i);
        if (eq == std::string_view::npos || eq + 1 >= body.size()) return bad = true, false;
        std::string_view key = body.substr(i, eq - i);
        while (!key.empty() && IsSpace(key.back())) key.remove_suffix(1);
        size_t q = eq + 1;
        while (q < body.size() && IsSpace(body[q])) ++q;
        if (q >= body.size() || (body[q] != '"' && body[q] != '\'')) return bad = true, false;
        // The value ends at the same kind of quote that opened it; the other kind may stand
        // inside.
        size_t close = body.find(body[q], q + 1);
        if (close == std::string_view::npos) return bad = true, false;
        t.attrs.push_back({key, body.substr(q + 1, close - q - 1)});
        i = close + 1;
    }
    return true;
}

bool ParseNumber(std::string_view s, double& v) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    if (s.size() > 2 && s.substr(s.size() - 2) == "px") s.remove_suffix(2);
    if (s.empty()) return false;
    // strtod needs a terminated string, and the view runs on into the rest of the SVG.
    std::string copy(s);
    char* end = nullptr;
    v = std::strtod(copy.c_str(), &end);
    // The whole text must be used up: 12px has become 12 by now and passes, while 12em or 50%
    // fails.
    return end == copy.c_str() + copy.size() && std::isfinite(v);
}

// Takes #rrggbb and #rgb only; a colour name such as red fails and with it the picture. The
// outputs are written only on success.
bool ParseColour(std::string_view s, uint8_t& r, uint8_t& g, uint8_t& b) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if (s.size() == 7 && s[0] == '#') {
        int v[6];
        for (int k = 0; k < 6; ++k)
            if ((v[k] = hex(s[size_t(k) + 1])) < 0) return false;
        r = uint8_t(v[0] * 16 + v[1]), g = uint8_t(v[2] * 16 + v[3]), b = uint8_t(v[4] * 16 + v[5]);
        return true;
    }
    if (s.size() == 4 && s[0] == '#') {
        int v[3];
        for (int k = 0; k < 3; ++k)
            if ((v[k] = hex(s[size_t(k) + 1])) < 0) return false;
        // One digit stands for two equal ones, and d * 16 + d is d * 17: #f80 gives 255, 136, 0.
        r = uint8_t(v[0] * 17), g = uint8_t(v[1] * 17), b = uint8_t(v[2] * 17);
        return true;
    }
    return false;
}

// A path of one closed outline in absolute moves and lines (M, L, H, V, Z).
bool ParsePolygonPath(std::string_view d, std::vector<std::pair<double, double>>& pts) {
    size_t i = 0;
    char cmd = 0;
    double x = 0, y = 0;
    bool closed = false;
    // Reads one number after any spaces or commas. A sign is taken only at the start, so 10-5 is
    // read as 10 and then -5; a run such as 1.5.5 is collected whole and then refused by
    // ParseNumber.
    auto number = [&](double& v) {
        while (i < d.size() && (IsSpace(d[i]) || d[i] == ',')) ++i;
        size_t start = i;
        if (i < d.size() && (d[i] == '-' || d[i] == '+')) ++i;
        while (i < d.size() && (std::isdigit(static_cast<unsigned char>(d[i])) || d[i] == '.')) ++i;
        if (i < d.size() && (d[i] == 'e' || d[i] == 'E')) {
            ++i;
            if (i < d.size() && (d[i] == '-' || d[i] == '+')) ++i;
            while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) ++i;
        }
        return i > start && ParseNumber(d.substr(start, i - start), v);
    };
    for (;;) {
        while (i < d.size() && (IsSpace(d[i]) || d[i] == ',')) ++i;
        if (i >= d.size()) break;
        if (closed) return false;  // a second outline
        char c = d[i];
        if (std::isalpha(static_cast<unsigned char>(c))) {
            cmd = c;
            ++i;
            if (cmd == 'Z') {
                closed = true;
                continue;
            }
            // Relative commands in lower case, curves and arcs all end here.
            if (cmd != 'M' && cmd != 'L' && cmd != 'H' && cmd != 'V') return false;
            // The first command must be a move and no later one may be, since a second move would
            // begin another outline.
            if ((cmd == 'M') != pts.empty()) return false;
        } else if (cmd == 0 || cmd == 'Z') {
            return false;
        } else if (cmd == 'M') {
            cmd = 'L';  // further pairs after a move are lines
        }
        // x and y keep their values between commands, so H and V change one and reuse the other:
        // M0 0 H10 V5 gives (0,0), (10,0), (10,5).
        if (cmd == 'M' || cmd == 'L') {
            if (!number(x) || !number(y)) return false;
        } else if (cmd == 'H') {
            if (!number(x)) return false;
        } else if (!number(y)) {
            return false;
        }
        pts.push_back({x, y});
    }
    // Z is not required, because filling closes an outline anyway; fewer than three corners
    // enclose nothing.
    return pts.size() >= 3;
}

// Convex, so that a fan from its first corner fills it exactly.
bool IsConvex(const std::vector<std::pair<double, double>>& p) {
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        const auto& c = p[(i + 2) % p.size()];
        // The sign tells which way the outline turns at b. All turns must agree; corners that run
        // straight on or are repeated give about zero and are passed over.
        double cross = (b.first - a.first) * (c.second - b.second) - (b.second - a.second) * (c.first - b.first);
        if (std::fabs(cross) < 1e-12) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    // Still zero when no corner turns, as with points all on one line: there is no area to fill.
    return sign != 0;
}

using Poly = std::vector<std::pair<double, double>>;

// The part of a convex polygon where a*x + b*y + c >= 0.
Poly ClipHalfPlane(const Poly& poly, double a, double b, double c) {
    Poly out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const auto& p = poly[i];
        const auto& q = poly[(i + 1) % poly.size()];
        const double dp = a * p.first + b * p.second + c, dq = a * q.first + b * q.second + c;
        // A corner exactly on the line counts as inside. If its neighbour is outside, the crossing
        // falls on the same corner and it is stored twice, so callers must cope with edges of no
        // length.
        if (dp >= 0) out.push_back(p);
        if ((dp >= 0) != (dq >= 0)) {
            // dp and dq lie on different sides, so the divisor is not zero. With dp = 3 and dq =
            // -1 the crossing is at t = 3/4 of the way from p to q.
            const double t = dp / (dp - dq);
            out.push_back({p.first + (q.first - p.first) * t, p.second + (q.second - p.second) * t});
        }
    }
    return out;
}

// The sum of the edges' cross products, halved: positive for counter-clockwise with y up, negative
// for the other direction, and 0 for an empty polygon.
double SignedArea(const Poly& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& u = p[i];
        const auto& v = p[(i + 1) % p.size()];
        a += u.first * v.second - v.first * u.second;
    }
    return a / 2;
}

struct Piece {
    Poly poly;
    double r, g, b, a;  // 0..1, not premultiplied
};

// Overlapping shapes are cut into pieces that do not overlap, each with the colour the picture
// has there (a later shape blended over the earlier ones), so that drawing each piece once over
// the screen gives what drawing the whole picture's raster gives. False when there would be
// too many pieces.
bool Flatten(std::vector<Piece>& pieces, Piece shape) {
    constexpr double kTiny = 1e-9;  // of the picture's area: pieces that only touch
    constexpr size_t kMaxPieces = 4096;
    // Lets the edge tests below work for outlines given in either direction.
    const double orientation = SignedArea(shape.poly) > 0 ? 1 : -1;
    // kept collects the earlier pieces after cutting; fresh is what remains of the new shape where
    // nothing earlier lies beneath it, at first all of it.
    std::vector<Piece> kept, fresh{shape};
    for (Piece& p : pieces) {
        // p outside each edge of the shape stays as it is; what is inside all of them is
        // covered by the shape.
        Poly rest = p.poly;
        for (size_t i = 0; i < shape.poly.size() && rest.size() >= 3; ++i) {
            const auto& u = shape.poly[i];
            const auto& v = shape.poly[(i + 1) % shape.poly.size()];
            // Inside: to the left of u->v for a counter-clockwise outline (y up), else right.
            const double a = -(v.second - u.second) * orientation, b = (v.first - u.first) * orientation;
            if (std::fabs(a) + std::fabs(b) < 1e-12) continue;  // a corner given twice
            // Chosen so that the edge itself gives 0. For a counter-clockwise edge from (0,0) to
            // (1,0), a = 0, b = 1 and c = 0, so inside means y >= 0.
            const double c = -(a * u.first + b * u.second);
            Poly outside = ClipHalfPlane(rest, -a, -b, -c);
            // Each slice is cut from what the previous edges left over, so the slices do not
            // overlap one another. They keep the old colour.
            if (outside.size() >= 3 && std::fabs(SignedArea(outside)) > kTiny) kept.push_back({outside, p.r, p.g, p.b, p.a});
            rest = ClipHalfPlane(rest, a, b, c);
        }
        if (rest.size() >= 3 && std::fabs(SignedArea(rest)) > kTiny) {
            // The shape over this piece, and the shape no longer drawn there on its own.
            const double a = shape.a + p.a * (1 - shape.a);
            // Colours are weighted by their alpha and divided by the joint alpha, to stay not
            // premultiplied. Half-opaque white over opaque black: a = 0.5 + 1 * 0.5 = 1, and each
            // channel is (1 * 0.5 + 0) / 1 = 0.5.
            auto mix = [&](double cs, double cp) { return a > 0 ? (cs * shape.a + cp * p.a * (1 - shape.a)) / a : 0; };
            kept.push_back({rest, mix(shape.r, p.r), mix(shape.g, p.g), mix(shape.b, p.b), a});
            std::vector<Piece> left;
            // Takes rest out of every fresh part in the same way: the slices outside its edges
            // stay, and what is still in part after the last edge is dropped, because kept already
            // holds that area in the blended colour.
            for (Piece& f : fresh) {
                Poly part = f.poly;
                for (size_t i = 0; i < rest.size() && part.size() >= 3; ++i) {
                    const auto& u = rest[i];
                    const auto& v = rest[(i + 1) % rest.size()];
                    const double o = SignedArea(rest) > 0 ? 1 : -1;
                    const double ea = -(v.second - u.second) * o, eb = (v.first - u.first) * o, ec = -(ea * u.first + eb * u.second);
                    if (std::fabs(ea) + std::fabs(eb) < 1e-12) continue;  // a corner given twice
                    Poly outside = ClipHalfPlane(part, -ea, -eb, -ec);
                    if (outside.size() >= 3 && std::fabs(SignedArea(outside)) > kTiny) left.push_back({outside, f.r, f.g, f.b, f.a});
                    part = ClipHalfPlane(part, ea, eb, ec);
                }
            }
            fresh = std::move(left);
        }
        // Cutting can multiply the pieces with each further shape, so the count is checked as it
        // grows. pieces is still unchanged here.
        if (kept.size() + fresh.size() > kMaxPieces) return false;
    }
    pieces = std::move(kept);
    for (Piece& f : fresh) pieces.push_back(std::move(f));
    return pieces.size() <= kMaxPieces;
}

}  // namespace

bool ParseFlatShapes(std::string_view svg, std::vector<FlatShape>& shapes) {
    std::vector<FlatShape> out;
    // Starts as opaque black, SVG's own initial fill.
    struct Style {
        std::string_view fill = "#000000";
        double opacity = 1;
    };
    std::vector<Style> styles;
    double minX = 0, minY = 0, vw = 0, vh = 0;
    bool seenSvg = false, ended = false, bad = false;
    size_t pos = 0;
    SvgTag t;
    auto styled = [&](const SvgTag& tag, Style s, Style& result) {
        // s arrives as a copy of the enclosing style and its own attributes replace the inherited
        // ones. Opacity is not multiplied: 0.5 inside a group of 0.5 stays 0.5.
        if (tag.Has("fill")) s.fill = tag.Get("fill");
        if (tag.Has("fill-opacity") && (!ParseNumber(tag.Get("fill-opacity"), s.opacity) || s.opacity < 0 || s.opacity > 1)) return false;
        result = s;
        return true;
    };
    std::vector<Piece> pieces;
    auto add = [&](const std::vector<std::pair<double, double>>& pts, const Style& s) {
        // Tested before colour and convexity, so an invisible shape of any outline is accepted and
        // adds nothing.
        if (s.fill == "none" || s.opacity <= 0) return true;
        uint8_t r = 0, g = 0, b = 0;
        if (!ParseColour(s.fill, r, g, b) || !IsConvex(pts)) return false;
        Piece shape{{}, r / 255.0, g / 255.0, b / 255.0, s.opacity};
        // Scaled to fractions of the view box: with a box of 0 0 200 100 the point (50, 50)
        // becomes (0.25, 0.5). The svg tag must therefore have been read first.
        for (auto& [x, y] : pts) shape.poly.push_back({(x - minX) / vw, (y - minY) / vh});
        return Flatten(pieces, std::move(shape));
    };
    while (NextSvgTag(svg, pos, t, bad)) {
        if (ended) return false;
        if (!seenSvg) {
            if (t.name != "svg" || t.closing || t.selfClosing || !t.OnlyAttrs({"xmlns", "width", "height", "viewBox", "version"}))
                return false;
            double w = 0, h = 0;
            const bool sized = t.Has("width") || t.Has("height");
            // One of width and height without the other fails, since the missing one reads as an
            // empty number.
            if (sized && (!ParseNumber(t.Get("width"), w) || !ParseNumber(t.Get("height"), h) || w <= 0 || h <= 0)) return false;
            if (t.Has("viewBox")) {
                std::string box(t.Get("viewBox"));
                for (auto& ch : box)
                    if (ch == ',') ch = ' ';
                if (std::sscanf(box.c_str(), "%lf %lf %lf %lf", &minX, &minY, &vw, &vh) != 4 || vw <= 0 || vh <= 0) return false;
                // A box of another shape than the picture is fitted inside it: not handled here.
                if (sized && std::fabs(vw / vh - w / h) > 1e-6 * (w / h)) return false;
            } else if (sized) {
                vw = w, vh = h;
            } else {
                return false;
            }
            seenSvg = true;
            // The bottom entry holds the defaults and stays for the whole document; each open
            // group adds one above it.
            styles.push_back({});
            continue;
        }
        if (t.closing) {
            // More than one style means a group is open. A closing g needs that and a closing svg
            // needs the opposite, which catches wrong nesting.
            if (t.name == "g" && styles.size() > 1) {
                styles.pop_back();
            } else if (t.name == "svg" && styles.size() == 1) {
                ended = true;
            } else {
                return false;
            }
            continue;
        }
        Style s;
        if (t.name == "g") {
            // No closing tag will follow, so pushing a style here would leave the stack one too
            // high.
            if (t.selfClosing) continue;
            if (!t.OnlyAttrs({"fill", "fill-opacity", "id"}) || !styled(t, styles.back(), s)) return false;
            styles.push_back(s);
        } else if (t.name == "path") {
            std::vector<std::pair<double, double>> pts;
            // Shapes must close themselves, because the closing branch above knows only g and svg.
            if (!t.selfClosing || !t.OnlyAttrs({"d", "fill", "fill-opacity", "id"}) || !styled(t, styles.back(), s) ||
                !ParsePolygonPath(t.Get("d"), pts) || !add(pts, s))
                return false;
        } else if (t.name == "rect") {
            double x = 0, y = 0, w = 0, h = 0;
            if (!t.selfClosing || !t.OnlyAttrs({"x", "y", "width", "height", "fill", "fill-opacity", "id"}) || !styled(t, styles.back(), s)) return false;
            if ((t.Has("x") && !ParseNumber(t.Get("x"), x)) || (t.Has("y") && !ParseNumber(t.Get("y"), y))) return false;
            if (!ParseNumber(t.Get("width"), w) || !ParseNumber(t.Get("height"), h) || w <= 0 || h <= 0) return false;
            if (!add({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, s)) return false;
        } else if (t.name == "circle") {
            double cx = 0, cy = 0, r = 0;
            if (!t.selfClosing || !t.OnlyAttrs({"cx", "cy", "r", "fill", "fill-opacity", "id"}) || !styled(t, styles.back(), s)) return false;
            if ((t.Has("cx") && !ParseNumber(t.Get("cx"), cx)) || (t.Has("cy") && !ParseNumber(t.Get("cy"), cy)) ||
                !ParseNumber(t.Get("r"), r) || r <= 0)
                return false;
            // Enough corners that the outline looks round at a screen's size.
            constexpr int kSides = 96;
            std::vector<std::pair<double, double>> pts;
            // The corners lie on the circle, so the sides fall short of it by at most r * (1 -
            // cos(pi / 96)), about 0.27 for a radius of 500.
            for (int k = 0; k < kSides; ++k) {
                double a = 2 * 3.14159265358979323846 * k / kSides;
                pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
            }
            if (!add(pts, s)) return false;
        } else {
            return false;
        }
    }
    // The loop ends the same way on malformed text as at the end, so bad has to be looked at here.
    // A picture with nothing visible is refused as well.
    if (bad || !ended || pieces.empty()) return false;
    for (const Piece& p : pieces) {
        FlatShape shape;
        for (auto& [x, y] : p.poly) shape.points.push_back({float(x), float(y)});
        // Clamped first, since blending can end a hair outside 0..1 and the narrow type would wrap
        // around.
        auto byte = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        shape.r = byte(p.r), shape.g = byte(p.g), shape.b = byte(p.b), shape.a = byte(p.a);
        out.push_back(std::move(shape));
    }
    shapes = std::move(out);
    return true;
}

// The corners go around the picture: p[0] to p[1] runs along u, p[0] to p[3] along v, and p[2] is
// opposite p[0], with uv in the same order. Every check comes before the first vertex is added, so
// false leaves out untouched.
bool AppendShapeTriangles(const std::vector<FlatShape>& shapes, const float p[4][2], const float uv[4][2], const uint8_t tint[4],
                          std::vector<ColouredVertex>& out) {
    // The texture coordinates must be an upright rectangle, within the picture.
    if (uv[0][1] != uv[1][1] || uv[3][1] != uv[2][1] || uv[0][0] != uv[3][0] || uv[1][0] != uv[2][0]) return false;
    const double u0 = uv[0][0], u1 = uv[1][0], v0 = uv[0][1], v1 = uv[3][1];
    // The mapping to the screen divides by both differences.
    if (u0 == u1 || v0 == v1) return false;
    // Written as a negated range so that NaN fails too; the margin allows for float rounding at
    // the borders.
    for (double t : {u0, u1, v0, v1})
        if (!(t >= -1e-4 && t <= 1 + 1e-4)) return false;
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(p[k][0]) || !std::isfinite(p[k][1])) return false;
    // The corners must be a parallelogram, so that the picture maps onto it exactly.
    const double ex = double(p[1][0]) - p[0][0], ey = double(p[1][1]) - p[0][1];
    const double fx = double(p[3][0]) - p[0][0], fy = double(p[3][1]) - p[0][1];
    // The tolerance grows with the shape but does not shrink below that of a side of 1.
    const double size = std::max({std::fabs(ex), std::fabs(ey), std::fabs(fx), std::fabs(fy), 1.0});
    // p[2] must be where both edges together lead: from (0,0), (100,0) and (0,50) that is
    // (100,50), give or take 0.1.
    if (std::fabs(p[0][0] + ex + fx - p[2][0]) > 1e-3 * size || std::fabs(p[0][1] + ey + fy - p[2][1]) > 1e-3 * size) return false;
    // A mirrored picture has u0 > u1 or v0 > v1; the cutting needs the bounds in order, while the
    // mapping below keeps the original direction.
    const double ulo = std::min(u0, u1), uhi = std::max(u0, u1), vlo = std::min(v0, v1), vhi = std::max(v0, v1);
    // Adding 127 rounds to the nearest value, and a tint of 255 leaves the colour as it is.
    auto mod = [](uint8_t a, uint8_t b) { return uint8_t((int(a) * int(b) + 127) / 255); };
    for (const FlatShape& s : shapes) {
        std::vector<Corner> poly;
        for (auto& [x, y] : s.points) poly.push_back({x, y, 0, 0});
        // Cut in picture coordinates, one side at a time. ClipEdge asks for a crossing only
        // between corners on different sides, so b.x - a.x is not zero.
        poly = ClipEdge(poly, [&](const Corner& c) { return c.x >= ulo; }, [&](const Corner& a, const Corner& b) { return (ulo - a.x) / (b.x - a.x); });
        if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& c) { return c.x <= uhi; }, [&](const Corner& a, const Corner& b) { return (uhi - a.x) / (b.x - a.x); });
        if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& c) { return c.y >= vlo; }, [&](const Corner& a, const Corner& b) { return (vlo - a.y) / (b.y - a.y); });
        if (!poly.empty()) poly = ClipEdge(poly, [&](const Corner& c) { return c.y <= vhi; }, [&](const Corner& a, const Corner& b) { return (vhi - a.y) / (b.y - a.y); });
        if (poly.size() < 3) continue;
        const uint8_t r = mod(s.r, tint[0]), g = mod(s.g, tint[1]), b = mod(s.b, tint[2]), a = mod(s.a, tint[3]);
        if (a == 0) continue;
        auto screen = [&](const Corner& c) {
            // The position within the texture rectangle, 0 to 1. Mirrored with u0 = 1 and u1 = 0,
            // a corner at x = 0.25 lands at 0.75 along the edge.
            const double su = (c.x - u0) / (u1 - u0), sv = (c.y - v0) / (v1 - v0);
            return ColouredVertex{float(p[0][0] + su * ex + sv * fx), float(p[0][1] + su * ey + sv * fy), r, g, b, a};
        };
        // A fan from the first corner, which works because cutting a convex polygon leaves it
        // convex. Five corners give the triangles 0 1 2, 0 2 3 and 0 3 4.
        for (size_t i = 1; i + 1 < poly.size(); ++i) {
            const ColouredVertex a0 = screen(poly[0]), a1 = screen(poly[i]), a2 = screen(poly[i + 1]);
            // Slivers of no area (cut corners, points given twice) still colour a pixel each.
            if (std::fabs(double(a1.x - a0.x) * (a2.y - a0.y) - double(a2.x - a0.x) * (a1.y - a0.y)) < 1e-2) continue;
            out.push_back(a0);
            out.push_back(a1);
            out.push_back(a2);
        }
    }
    // Also true when nothing was added, for instance because the tint is fully transparent.
    return true;
}

}  // namespace platform::sdl
