/*
 * Pins down the conventions and float limits that code using the engine's math relies on: positive
 * yaw turns forward into right, Euler angles combine as z, then x, then y, matrix products apply
 * right to left, and an unrotated camera looks along +z. Several rotation tests compare
 * quaternions by angle or dot product, because q and -q stand for one rotation and one rotation
 * has several sets of Euler angles. The tests share only a constant table of degrees, so they can
 * run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/math.h"

using namespace eng;

TEST(Math, yaw_of_ninety_degrees_turns_forward_into_right) {
    EXPECT_TRUE(nearlyEqual(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right()));
    EXPECT_TRUE(nearlyEqual(Quat::euler(0, 90, 0).forward(), Vec3::right()));
}

TEST(Math, euler_angles_round_trip) {
    // Pitches stay within 90 degrees of level, where one triple in 0 to 360 describes each
    // rotation, so the angles themselves can be compared too. 350 has to come back as 350, not as
    // -10.
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 0, 170}};
    for (Vec3 e : cases) {
        Vec3 back = Quat::euler(e).eulerAngles();
        EXPECT_LT(Quat::angle(Quat::euler(back), Quat::euler(e)), 0.01f)
            << e.x << "," << e.y << "," << e.z;
        EXPECT_TRUE(nearlyEqual(back, e, 0.01f)) << back.x << "," << back.y << "," << back.z;
    }
}

TEST(Math, the_angle_between_rotations_holds_near_zero_and_either_sign) {
    const Quat q = Quat::euler(10, 20, 30);
    // One rounding of one component away: equal rotations to float precision.
    const Quat nudged{std::nextafter(q.x, 1.0f), q.y, q.z, q.w};
    // The acos of a dot product one float step below 1 would already give about 0.04 degrees, so
    // this bound calls for a formula that stays accurate near zero.
    EXPECT_LT(Quat::angle(q, nudged), 1e-3f);
    EXPECT_LT(Quat::angle(q, {-q.x, -q.y, -q.z, -q.w}), 1e-3f) << "q and -q are one rotation";
    for (float deg : {0.5f, 30.0f, 90.0f, 179.0f})
        EXPECT_NEAR(Quat::angle(Quat::euler(0, deg, 0), Quat::identity()), deg, 1e-3f) << deg;
}

TEST(Math, folded_angles_stay_below_a_whole_turn) {
    // The -1e-6 case is the delicate one: floats near 360 are about 3e-5 apart, so simply adding
    // 360 rounds to exactly 360, which the range excludes. It must come out as 0.
    const float cases[][2] = {{0, 0},   {359.5f, 359.5f}, {360, 0},  {-90, 270},
                              {725, 5}, {-1e-6f, 0},      {-0.0f, 0}};
    for (const auto& c : cases) {
        const float w = wrapDegrees360(c[0]);
        EXPECT_GE(w, 0.0f) << c[0];
        EXPECT_LT(w, 360.0f) << c[0];
        EXPECT_NEAR(w, c[1], 1e-3f) << c[0];
    }
    EXPECT_TRUE(std::isnan(wrapDegrees360(std::numeric_limits<float>::quiet_NaN())));
}

TEST(Math, look_rotation_faces_the_direction) {
    // Straight up is the degenerate case, since a world up axis gives no sideways direction there;
    // (1, 1, 1) shows that the input need not have unit length.
    Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}};
    for (Vec3 d : dirs)
        EXPECT_TRUE(nearlyEqual(Quat::lookRotation(d).forward(), d.normalized(), 1e-3f));
}

TEST(Math, slerp_takes_the_short_way) {
    // The short way is 20 degrees through 0, the long one 340 through 180. The half angles, 175
    // and 5 degrees, have a dot product of cos 170, so one quaternion must be negated before
    // blending.
    Quat a = Quat::euler(0, 350, 0), b = Quat::euler(0, 10, 0);
    Quat mid = Quat::slerp(a, b, 0.5f);
    EXPECT_LT(Quat::angle(mid, Quat::identity()), 0.01f);
}

TEST(Math, view_projection_maps_a_point_ahead_to_the_centre) {
    Mat4 vp =
        Mat4::perspective(60, 16.0f / 9.0f, 0.1f, 100) * Mat4::view({0, 1, 0}, Quat::identity());
    float c[4];
    vp.transform4({0, 1, 10}, c);
    EXPECT_GT(c[3], 0);
    EXPECT_NEAR(c[0] / c[3], 0, 1e-5);
    EXPECT_NEAR(c[1] / c[3], 0, 1e-5);
    // A point behind the camera also divides to the centre of the screen; only the sign of w tells
    // it from one ahead.
    vp.transform4({0, 1, -10}, c);
    EXPECT_LT(c[3], 0);
}

namespace {

// Angles across every quarter turn, both signs, the exact quarters and far-off turns.
const float kDegreeCases[] = {0,      1e-3f,   0.5f, -0.5f,   30,    44.9f,    45,
                              45.1f,  89.99f,  90,   135,     -135,  180,      -180,
                              269.5f, 359.99f, 360,  720.25f, -1e4f, 12345.6f, 1e6f};

TEST(Math, sine_and_cosine_in_degrees_match_the_library_to_float_precision) {
    for (float d : kDegreeCases) {
        float s = 0, c = 0;
        sinCosDegrees(d, s, c);
        // Worked in double so that the reference adds no error: at 1e6 degrees the radians are
        // about 17453, where neighbouring floats lie 0.002 apart.
        const double r = static_cast<double>(d) * 3.14159265358979323846 / 180.0;
        EXPECT_NEAR(s, std::sin(r), 3e-7) << d;
        EXPECT_NEAR(c, std::cos(r), 3e-7) << d;
    }
    float s = 1, c = 0;
    sinCosDegrees(90, s, c);
    EXPECT_EQ(c, 0.0f) << "exact at a quarter turn";
    sinCosDegrees(std::numeric_limits<float>::quiet_NaN(), s, c);
    EXPECT_TRUE(std::isnan(s) && std::isnan(c));
}

TEST(Math, euler_is_the_turn_about_z_then_x_then_y) {
    const Vec3 cases[] = {{0, 0, 0},    {0, 37, 0},     {20, 0, 0},      {0, 0, -75},
                          {10, 20, 30}, {-80, 200, 45}, {170, -33, 300}, {90, 90, 90}};
    for (Vec3 e : cases) {
        Quat expected = Quat::angleAxis(e.y, Vec3::up()) * Quat::angleAxis(e.x, Vec3::right()) *
                        Quat::angleAxis(e.z, Vec3::forward());
        Quat q = Quat::euler(e);
        // By the dot product: an angle near 0 through acos magnifies one rounding to 0.05 degrees.
        EXPECT_NEAR(std::fabs(dot(q, expected)), 1.0f, 1e-6f) << e.x << " " << e.y << " " << e.z;
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-6f);
        // timesEuler must equal multiplying by the Euler quaternion on the right, so the new turn
        // happens in the frame of the existing one.
        Quat turned = Quat::euler(5, -20, 7).timesEuler(e);
        EXPECT_NEAR(std::fabs(dot(turned, Quat::euler(5, -20, 7) * expected)), 1.0f, 1e-6f);
    }
}

}  // namespace
