/*
 * Converts rotations between Euler angles, axes and quaternions, and builds the matrices that
 * carry points from object space to clip space. Euler turns compose as Ry * Rx * Rz, so
 * eulerAboutAll() and eulerAngles() have to change together. Matrices are stored m[column][row]
 * with the translation in column 3, a layout shared by trs(), view(), the product and the
 * transform methods.
 */
#include "engine/base/math.h"

namespace eng {

SinCos detail::sinCosDegreesLibrary(float degrees) {
    return {std::sin(degrees * kDeg2Rad), std::cos(degrees * kDeg2Rad)};
}

Quat Quat::eulerAboutAll(float xDeg, float sinHalfY, float cosHalfY, float zDeg) {
    const SinCos y{sinHalfY, cosHalfY};
    // The product Ry * Rx * Rz of the three half-angle rotations, written out.
    const SinCos x = sinCosHalfDegrees(xDeg), z = sinCosHalfDegrees(zDeg);
    // With x and z both zero this reduces to {0, y.s, 0, y.c}, the shortcut euler() takes.
    return {y.c * x.s * z.c + y.s * x.c * z.s, y.s * x.c * z.c - y.c * x.s * z.s,
            y.c * x.c * z.s - y.s * x.s * z.c, y.c * x.c * z.c + y.s * x.s * z.s};
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): q = Ry * Rx * Rz.
    Quat q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the value just past 1, where asin returns not-a-number.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // Reached within about 0.26 degrees of straight up or down, where both atan2 arguments for Y
    // and for Z shrink towards zero.
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: put all the remaining turn into Y.
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (q.w * q.y - q.x * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
             kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRad2Deg;
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) *
             kRad2Deg;
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) *
             kRad2Deg;
    }
    // atan2 and asin give signed angles; a turn of -30 comes back as 330.
    return {wrapDegrees360(ex), wrapDegrees360(ey), wrapDegrees360(ez)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return identity();
    // In this frame up x forward is right: (0,1,0) x (0,0,1) = (1,0,0).
    Vec3 r = cross(up, f);
    if (r.sqrLength() < 1e-12f) r = cross(Vec3::forward(), f);  // forward parallel to up
    // Still zero only when forward lies along Z as well, so X is perpendicular to it.
    if (r.sqrLength() < 1e-12f) r = Vec3::right();
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch makes s four times a component of magnitude at least 0.5, so no division is by a
    // value near zero. A half turn about Y has trace -1 and m11 = 1: s is 4 and q is {0, 1, 0, 0}.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    if (d < 0) {  // take the shorter arc
        // q and -q are the same rotation, so negating b changes only the path taken.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Below roughly 3.6 degrees of turn sin(theta) nears zero and the division loses precision; a
    // normalized straight blend is practically the same.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

float Quat::angle(Quat a, Quat b) {
    // From the chord between the two (b turned to a's side), not the acos of their dot product,
    // which near 0 turns the last bit of the product into 0.04 degrees.
    a = a.normalized(), b = b.normalized();
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    const Quat d{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    const Quat s{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    // For a turn of A the two lengths are 2 sin(A/4) and 2 cos(A/4), hence the factor 4. At 90
    // degrees they are 0.765 and 1.848, and atan2 gives 22.5 degrees.
    return 4.0f * std::atan2(std::sqrt(dot(d, d)), std::sqrt(dot(s, s))) * kRad2Deg;
}

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    Mat4 out;
    // Scale acts before rotation: each column is a scaled local axis, then turned.
    Vec3 cx = r * Vec3{s.x, 0, 0}, cy = r * Vec3{0, s.y, 0}, cz = r * Vec3{0, 0, s.z};
    out.m[0][0] = cx.x, out.m[0][1] = cx.y, out.m[0][2] = cx.z, out.m[0][3] = 0;
    out.m[1][0] = cy.x, out.m[1][1] = cy.y, out.m[1][2] = cy.z, out.m[1][3] = 0;
    out.m[2][0] = cz.x, out.m[2][1] = cz.y, out.m[2][2] = cz.z, out.m[2][3] = 0;
    out.m[3][0] = t.x, out.m[3][1] = t.y, out.m[3][2] = t.z, out.m[3][3] = 1;
    return out;
}

Mat4 Mat4::perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    Mat4 p;
    float f = 1.0f / std::tan(fovYDeg * kDeg2Rad * 0.5f);
    for (auto& c : p.m)
        for (float& v : c) v = 0;
    p.m[0][0] = f / aspect;
    p.m[1][1] = f;
    // View space looks along +Z: clip w = z.
    p.m[2][2] = (farZ + nearZ) / (farZ - nearZ);
    p.m[2][3] = 1.0f;
    // Maps near to -1 and far to 1 after the divide by w. With near 1 and far 3, m[2][2] is 2 and
    // this is -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3.
    p.m[3][2] = -2.0f * farZ * nearZ / (farZ - nearZ);
    return p;
}

Mat4 Mat4::view(Vec3 pos, Quat rot) {
    // The conjugate is the inverse only for a unit quaternion, so rot must be normalized.
    Quat inv = rot.inverse();
    Mat4 r = trs(Vec3{}, inv, Vec3::one());
    // inv * (p - pos) equals inv * p + inv * (-pos), so the position is rotated too.
    Vec3 t = inv * (-pos);
    r.m[3][0] = t.x, r.m[3][1] = t.y, r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            // The right-hand matrix applies first: (A * B) moves a point by B, then by A.
            for (int k = 0; k < 4; ++k) s += m[k][row] * b.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

// Ignores the bottom row, so projections need transform4() and a divide by w.
Vec3 Mat4::transformPoint(Vec3 p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

// Leaves out column 3: directions turn and scale but do not move.
Vec3 Mat4::transformVector(Vec3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

void Mat4::transform4(Vec3 p, float out[4]) const {
    for (int row = 0; row < 4; ++row)
        out[row] = m[0][row] * p.x + m[1][row] * p.y + m[2][row] * p.z + m[3][row];
}

}  // namespace eng
