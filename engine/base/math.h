#pragma once
// Vectors, quaternions and matrices of the runtime.
// Conventions: Y is up, +Z is forward, +X is right (a left-handed frame, as the game's content
// was laid out); angles in the public helpers are degrees; rotations compose as q * v.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        return l > 1e-6f ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
constexpr float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline bool nearlyEqual(Vec3 a, Vec3 b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps &&
           std::fabs(a.z - b.z) <= eps;
}
/// Angle in degrees folded into [0, 360).
inline float wrapDegrees360(float a) {
    if (a >= 0 && a < 360.0f) return a;  // the common case, and what fmod would return
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}
/// Signed shortest difference b - a in degrees, in (-180, 180].
inline float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

/// Sine and cosine of an angle in degrees, to float precision. The reduction is by quarter
/// turns in degrees, so multiples of 90 come out exact; cheaper than the library's pair.
inline void sinCosDegrees(float degrees, float& s, float& c) {
    if (degrees == 0) {  // an Euler triple usually turns about one axis only
        s = 0, c = 1;
        return;
    }
    if (!(std::fabs(degrees) < 1e7f)) {  // huge or not a number: the library's own reduction
        s = std::sin(degrees * kDeg2Rad), c = std::cos(degrees * kDeg2Rad);
        return;
    }
    // Small angles (the turns of one frame) need no reduction.
    const bool small = std::fabs(degrees) <= 45.0f;
    const int quarter =
        small ? 0 : static_cast<int>(degrees * (1.0f / 90.0f) + (degrees < 0 ? -0.5f : 0.5f));
    // Exact: both terms are multiples of the angle's last bit and the result is small.
    const float r = (small ? degrees : degrees - static_cast<float>(quarter) * 90.0f) *
                    kDeg2Rad;  // |r| <= pi/4
    const float r2 = r * r;
    // Minimax polynomials for float on the quarter turn (the coefficients of Cephes' sinf and
    // cosf), short enough that the chain of dependent operations stays short.
    const float sr =
        r + r * r2 * (-1.6666654611e-1f + r2 * (8.3321608736e-3f + r2 * -1.9515295891e-4f));
    const float cr =
        1 - 0.5f * r2 +
        r2 * r2 *
            (4.166664568298827e-2f + r2 * (-1.388731625493765e-3f + r2 * 2.443315711809948e-5f));
    switch (quarter & 3) {
        case 0:
            s = sr, c = cr;
            break;
        case 1:
            s = cr, c = -sr;
            break;
        case 2:
            s = -sr, c = -cr;
            break;
        default:
            s = -cr, c = sr;
            break;
    }
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }

    constexpr Quat operator*(Quat b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    /// Inverse of a unit quaternion.
    constexpr Quat inverse() const { return conjugate(); }
    /// Normalized by one Newton step, for a product of unit quaternions (length within float
    /// rounding of 1): no square root or division, and it keeps repeated products from drifting.
    Quat renormalized() const {
        float k = 0.5f * (3.0f - (x * x + y * y + z * z + w * w));
        return {x * k, y * k, z * k, w * k};
    }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        if (!(l > 1e-9f)) return identity();
        float inv = 1.0f / l;
        return {x * inv, y * inv, z * inv, w * inv};
    }

    static Quat angleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    /// Rotation by z degrees about Z, then x about X, then y about Y (the content's order).
    static Quat euler(float xDeg, float yDeg, float zDeg) {
        // The product Ry * Rx * Rz of the three half-angle rotations, written out.
        float sx, cx, sy, cy, sz, cz;
        sinCosDegrees(yDeg * 0.5f, sy, cy);
        if (xDeg == 0 && zDeg == 0) return {0, sy, 0, cy};  // a turn about y alone, the usual
        sinCosDegrees(xDeg * 0.5f, sx, cx);
        sinCosDegrees(zDeg * 0.5f, sz, cz);
        return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz};
    }
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    /// *this * euler(e), with half the products for a turn about y alone (the usual one).
    Quat timesEuler(Vec3 e) const {
        if (e.x != 0 || e.z != 0) return *this * euler(e);
        float s, c;
        sinCosDegrees(e.y * 0.5f, s, c);
        return {x * c - z * s, w * s + y * c, x * s + z * c, w * c - y * s};
    }
    /// Euler angles in degrees, each in [0, 360), inverse of euler().
    Vec3 eulerAngles() const;
    /// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    /// Spherical interpolation the shortest way round; t is clamped to [0, 1].
    static Quat slerp(Quat a, Quat b, float t);
    /// Angle in degrees between two rotations.
    static float angle(Quat a, Quat b);
    Vec3 forward() const { return *this * Vec3::forward(); }
    Vec3 right() const { return *this * Vec3::right(); }
    Vec3 up() const { return *this * Vec3::up(); }
};

inline float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

/// Column-major 4x4 matrix (m[column][row]), as OpenGL takes it.
struct Mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 translation(Vec3 t) { return trs(t, Quat::identity(), Vec3::one()); }
    /// Perspective projection for the left-handed frame above (camera looks along +Z), depth
    /// mapped to OpenGL's [-1, 1].
    static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    /// View matrix of a camera at `pos` with rotation `rot`.
    static Mat4 view(Vec3 pos, Quat rot);
    Mat4 operator*(const Mat4& b) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    /// x, y, z and w of M * (p, 1): for projections.
    void transform4(Vec3 p, float out[4]) const;
    const float* data() const { return &m[0][0]; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

/// Screen rectangle in pixels, origin bottom-left.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace eng
