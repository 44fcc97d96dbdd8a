#pragma once
// Vectors, quaternions and matrices of the runtime.
// Conventions: Y is up, +Z is forward, +X is right (a left-handed frame, as the game's content
// was laid out); angles in the public helpers are degrees; rotations compose as q * v.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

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
    // Bit patterns of floats in [+0, 360) are the unsigned integers below 360's; negatives
    // and not-a-number lie above. The common case, and what fmod would return.
    if (std::bit_cast<std::uint32_t>(a) < std::bit_cast<std::uint32_t>(360.0f)) return a;
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    return a == 360.0f ? 0.0f : a;  // a tiny negative angle rounds up to a whole turn
}
/// Each of the three already in [0, 360), as wrapDegrees360 would leave it: one test for the
/// three.
inline bool inDegrees360(Vec3 e) {
    const auto bits = [](float a) { return std::bit_cast<std::uint32_t>(a); };
    return std::max(std::max(bits(e.x), bits(e.y)), bits(e.z)) <
           std::bit_cast<std::uint32_t>(360.0f);
}
/// Signed shortest difference b - a in degrees, in (-180, 180].
inline float deltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

/// True when a and b are both zero (of either sign): one integer test instead of two float
/// comparisons, for the fast paths of a turn about one axis.
inline bool bothZero(float a, float b) {
    return ((std::bit_cast<std::uint32_t>(a) | std::bit_cast<std::uint32_t>(b)) << 1) == 0;
}

/// A sine and a cosine, returned in registers.
struct SinCos {
    float s, c;
};

namespace detail {
// Minimax polynomials for float on [-45, 45] degrees: Cephes' sinf and cosf coefficients
// with the degrees-to-radians factor folded in, within 8.5e-8 of the true values.
inline constexpr float kSin[4] = {1.745329238e-02f, -8.860955063e-07f, 1.349411728e-11f,
                                  -9.627570370e-17f};
inline constexpr float kCos[4] = {-1.523087121e-04f, 3.866321929e-09f, -3.925387508e-14f,
                                  2.103771295e-19f};
// Evaluated in pairs rather than one term after the other, so that the chain of dependent
// operations (which bounds how many objects' updates the processor overlaps) stays short.
// `s` and `c` are kSin and kCos scaled for the argument given (exact powers of two).
inline SinCos sinCosPolynomials(float d, const float* s, const float* c) {
    const float d2 = d * d, d4 = d2 * d2;
    return {d * s[0] + (d * d2) * ((s[1] + d2 * s[2]) + d4 * s[3]),
            1.0f + d2 * ((c[0] + d2 * c[1]) + d4 * (c[2] + d2 * c[3]))};
}
inline SinCos sinCosQuarterTurn(float d) {
    return sinCosPolynomials(d, kSin, kCos);
}
// The same of half the angle given, without the halving: with d2 four times the halved
// angle's square, each term is scaled by the power of two that makes the results the same bits.
inline constexpr float kSinHalf[4] = {kSin[0] / 2, kSin[1] / 8, kSin[2] / 32, kSin[3] / 128};
inline constexpr float kCosHalf[4] = {kCos[0] / 4, kCos[1] / 16, kCos[2] / 64, kCos[3] / 256};
/// Huge or not a number: the library's own reduction.
SinCos sinCosDegreesLibrary(float degrees);

/// Reduced by the nearest whole number of quarter turns q: sin(r + q 90) = sin r cos q90 +
/// cos r sin q90, where the cosine and sine of q90 are 0 or 1 or -1 (exact products), so that
/// no branch depends on the angle.
inline SinCos sinCosDegreesReduced(float degrees) {
    // Adding 1.5 * 2^23 rounds to a whole number, which lands in the low bits.
    constexpr float kRound = 12582912.0f;
    const float t = degrees * (1.0f / 90.0f) + kRound;
    const std::uint32_t quarter =
        (std::bit_cast<std::uint32_t>(t) - std::bit_cast<std::uint32_t>(kRound)) & 3;
    // Exact: both terms are multiples of the angle's last bit and the result is small.
    const SinCos r = sinCosQuarterTurn(degrees - (t - kRound) * 90.0f);
    static constexpr float kQuarterCos[4] = {1, 0, -1, 0}, kQuarterSin[4] = {0, 1, 0, -1};
    const float cq = kQuarterCos[quarter], sq = kQuarterSin[quarter];
    return {r.s * cq + r.c * sq, r.c * cq - r.s * sq};
}
}  // namespace detail

/// Sine and cosine of an angle in degrees, to float precision. The reduction is by quarter
/// turns in degrees, so multiples of 90 come out exact; cheaper than the library's pair.
inline SinCos sinCosDegrees(float degrees) {
    // The turns of a frame and the half angles of most rotations need no reduction.
    const float size = std::fabs(degrees);
    if (size <= 45.0f) return detail::sinCosQuarterTurn(degrees);
    if (size < 1e7f) return detail::sinCosDegreesReduced(degrees);
    return detail::sinCosDegreesLibrary(degrees);
}
/// sinCosDegrees(degrees / 2), a step shorter for the half turns of rotations.
inline SinCos sinCosHalfDegrees(float degrees) {
    const auto half = [](float d) {
        return detail::sinCosPolynomials(d, detail::kSinHalf, detail::kCosHalf);
    };
    const float size = std::fabs(degrees);
    if (size <= 90.0f) return half(degrees);
    // The angles of a turn, [0, 360): within a quarter of half a turn or of a whole one, one
    // exact subtraction reduces them (half of it: a quarter or a half turn).
    if (size <= 270.0f) {
        const auto [s, c] = half(degrees - std::copysign(180.0f, degrees));
        return degrees > 0 ? SinCos{c, -s} : SinCos{-c, s};
    }
    if (size <= 450.0f) {
        const auto [s, c] = half(degrees - std::copysign(360.0f, degrees));
        return {-s, -c};
    }
    return sinCosDegrees(degrees * 0.5f);
}
inline void sinCosDegrees(float degrees, float& s, float& c) {
    const SinCos r = sinCosDegrees(degrees);
    s = r.s, c = r.c;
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
        const SinCos y = sinCosHalfDegrees(yDeg);
        if (bothZero(xDeg, zDeg)) return {0, y.s, 0, y.c};  // a turn about y alone, the usual
        return eulerAboutAll(xDeg, y.s, y.c, zDeg);
    }
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
    /// *this * euler(e), with half the products for a turn about y alone (the usual one).
    Quat timesEuler(Vec3 e) const {
        if (!bothZero(e.x, e.z)) return *this * euler(e);
        const auto [s, c] = sinCosHalfDegrees(e.y);
        // {x c - z s, y c + w s, z c + x s, w c - y s}: four lanes at once where the compiler
        // has vectors, the same roundings as one at a time.
#if defined(__GNUC__)
        using V4 = float __attribute__((vector_size(16)));
        V4 q;
        std::memcpy(&q, this, sizeof q);
        // Signed before the sine is known, so that the sine's wait ends in one product.
        const V4 swapped = __builtin_shufflevector(q, q, 2, 3, 0, 1) * V4{-1, 1, 1, -1};
        const V4 r = q * c + swapped * s;
        return {r[0], r[1], r[2], r[3]};
#else
        return {x * c - z * s, y * c + w * s, z * c + x * s, w * c - y * s};
#endif
    }
    /// euler() given the sine and cosine of half the turn about y (kept out of line, so that
    /// the turn about y alone stays small where it is inlined).
    static Quat eulerAboutAll(float xDeg, float sinHalfY, float cosHalfY, float zDeg);
    /// Euler angles in degrees, each in [0, 360), inverse of euler().
    Vec3 eulerAngles() const;
    /// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    /// Spherical interpolation the shortest way round; t is clamped to [0, 1].
    static Quat slerp(Quat a, Quat b, float t);
    /// Angle in degrees between two rotations.
    static float angle(Quat a, Quat b);
    Vec3 forward() const {
        return *this * Vec3::forward();
    }
    Vec3 right() const {
        return *this * Vec3::right();
    }
    Vec3 up() const {
        return *this * Vec3::up();
    }
};

static_assert(sizeof(Quat) == 4 * sizeof(float), "a quaternion is four packed floats");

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
