/*
 * Plain value types for positions, areas, colours and rotations, compared by exact float equality
 * where they have an operator==. Rotations are built from angles by Quaternion::Euler, combined
 * with the quaternion product, applied to a Vector3 with operator* and read back with ToEuler.
 * That arithmetic assumes unit quaternions, and nothing here renormalises them. Rect counts y
 * downwards, so a point measured from the bottom must be flipped before it is tested against one.
 */
#pragma once
// Vectors, rectangles and colours.
#include <cmath>
#include <cstdint>

namespace platform {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // Multiplies component by component: (2, 3, 4) by (1, 0, 2) gives (2, 0, 8).
    constexpr Vector3 Scaled(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr bool operator==(const Vector3&) const = default;
    static constexpr Vector3 One() { return {1, 1, 1}; }
};

// GUI rectangle: pixels from the top-left, y down.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so
    // neighbours never both claim a point. With x 0 and width 10, 0 is inside and 10 is outside.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Shares some area with o (touching edges do not count).
    constexpr bool Overlaps(const Rect& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// The default is opaque white, and components are not clamped to 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
};

// Axis-aligned box in local or world space.
struct Bounds {
    // The default is a point at the origin, not an empty box, so growing one from it would always
    // include the origin.
    Vector3 min, max;
    constexpr bool operator==(const Bounds&) const = default;
};

// A rotation. Euler angles (degrees) turn about z first, then x, then y.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion Identity() { return {}; }
    // The axis may have any length; a zero axis gives the identity instead of a division by zero.
    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        if (len <= 0) return {};
        // A quaternion holds half the angle, hence 360 rather than 180. 90 degrees about z gives h
        // of 45 degrees and (0, 0, 0.7071, 0.7071).
        float h = degrees * 3.14159265358979f / 360.f, s = std::sin(h) / len;
        return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
    }
    static Quaternion Euler(Vector3 deg) {
        // The rightmost factor acts on a vector first, which gives the order z, x, y.
        return AngleAxis(deg.y, {0, 1, 0}) * AngleAxis(deg.x, {1, 0, 0}) * AngleAxis(deg.z, {0, 0, 1});
    }
    // Gives angles for the same rotation, not always those passed to Euler, since asin keeps x
    // within 90 degrees of zero: (100, 0, 0) comes back as about (80, 180, 180).
    Vector3 ToEuler() const {
        constexpr float k = 180.f / 3.14159265358979f;
        // Rounding can push the sine just past 1, where asin would return NaN.
        float sx = std::fmax(-1.f, std::fmin(1.f, 2 * (w * x - y * z)));
        float ex = std::asin(sx);
        float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
        float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
        auto wrap = [](float d) { return d < 0 ? d + 360.f : d; };
        return {wrap(ex * k), wrap(ey * k), wrap(ez * k)};
    }
    // a * b turns by b first and then by a, so the order of the factors matters.
    constexpr Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Negating the vector part inverts only a quaternion of unit length.
    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
    constexpr Vector3 operator*(Vector3 v) const {
        // v + 2w(q x v) + 2 q x (q x v)
        Vector3 q{x, y, z};
        // t is 2 (q x v). For 90 degrees about z and v = (1, 0, 0), t is (0, 1.4142, 0) and the
        // result (0, 1, 0).
        Vector3 t{2 * (q.y * v.z - q.z * v.y), 2 * (q.z * v.x - q.x * v.z), 2 * (q.x * v.y - q.y * v.x)};
        return {v.x + w * t.x + (q.y * t.z - q.z * t.y), v.y + w * t.y + (q.z * t.x - q.x * t.z),
                v.z + w * t.z + (q.x * t.y - q.y * t.x)};
    }
};

// The direction is stored as given and not normalised.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
};

}  // namespace platform
