#include <gtest/gtest.h>

#include "engine/base/math.h"

using namespace eng;

TEST(Math, yaw_of_ninety_degrees_turns_forward_into_right) {
    EXPECT_TRUE(nearlyEqual(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right()));
    EXPECT_TRUE(nearlyEqual(Quat::euler(0, 90, 0).forward(), Vec3::right()));
}

TEST(Math, euler_angles_round_trip) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 0, 170}};
    for (Vec3 e : cases) {
        Vec3 back = Quat::euler(e).eulerAngles();
        EXPECT_LT(Quat::angle(Quat::euler(back), Quat::euler(e)), 0.01f)
            << e.x << "," << e.y << "," << e.z;
        EXPECT_TRUE(nearlyEqual(back, e, 0.01f)) << back.x << "," << back.y << "," << back.z;
    }
}

TEST(Math, look_rotation_faces_the_direction) {
    Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}};
    for (Vec3 d : dirs)
        EXPECT_TRUE(nearlyEqual(Quat::lookRotation(d).forward(), d.normalized(), 1e-3f));
}

TEST(Math, slerp_takes_the_short_way) {
    Quat a = Quat::euler(0, 350, 0), b = Quat::euler(0, 10, 0);
    Quat mid = Quat::slerp(a, b, 0.5f);
    EXPECT_LT(Quat::angle(mid, Quat::identity()), 0.01f);
}

TEST(Math, view_projection_maps_a_point_ahead_to_the_centre) {
    Mat4 vp = Mat4::perspective(60, 16.0f / 9.0f, 0.1f, 100) * Mat4::view({0, 1, 0}, Quat::identity());
    float c[4];
    vp.transform4({0, 1, 10}, c);
    EXPECT_GT(c[3], 0);
    EXPECT_NEAR(c[0] / c[3], 0, 1e-5);
    EXPECT_NEAR(c[1] / c[3], 0, 1e-5);
    vp.transform4({0, 1, -10}, c);
    EXPECT_LT(c[3], 0);
}
