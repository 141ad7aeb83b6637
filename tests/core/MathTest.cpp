/*
 * Checks the engine's angle and vector helpers against hand-computed results, with +Z as forward,
 * +Y as up and angles in degrees.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"

using namespace engine;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAnglesFollowTheFrameRules) {
    struct Case {
        Vec3 euler;
        Vec3 forward;
        Vec3 up;
    };
    // In the last case the pitch of 30 first takes forward to (0, -0.5, 0.866), then the yaw of 90
    // swings its z part onto x, giving (0.866, -0.5, 0). Yaw before pitch would give another
    // direction.
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},   // positive yaw turns forward to the right
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // positive pitch tilts forward down
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},  // roll turns about forward
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{30, 90, 0}, {0.866025f, -0.5f, 0}, {0.5f, 0.866025f, 0}},  // yaw applies after pitch
    };
    for (const Case& c : cases) {
        const Quat q = euler(c.euler);
        expectNear(q * kForward, c.forward);
        expectNear(q * kUp, c.up);
    }
}

TEST(MathTest, EulerAnglesRoundTripInZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {-12, -17, 0}, {0, 350, 0}, {45, 180, 5}};
    for (Vec3 e : cases) {
        const Vec3 back = eulerAngles(euler(e));
        // Compares rotations rather than angles, since different angle triples can describe the
        // same rotation. Each returned angle must lie in 0 to 360 with 360 excluded, so -12 comes
        // back as 348.
        const Quat again = euler(back);
        EXPECT_LT(angleBetween(again, euler(e)), 1e-2f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
    }
    expectNear(eulerAngles(euler({-12, -17, 0})), {348, 343, 0}, 1e-3f);
}

TEST(MathTest, LookRotationPointsForwardAndKeepsUp) {
    // The last direction is parallel to the up axis, where up alone cannot fix the roll. The zero
    // vector, tested below, has no direction and must leave forward as it is.
    const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, -1, 2}, {0, 1, 0}};
    for (Vec3 d : dirs) {
        const Quat q = lookRotation(d);
        expectNear(q * kForward, glm::normalize(d));
        EXPECT_GE((q * kUp).y, -1e-6f);
    }
    const Quat id = lookRotation({0, 0, 0});
    expectNear(id * kForward, kForward);
}

TEST(MathTest, MoveTowardsNeverOvershoots) {
    expectNear(moveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    // The step of 3 exceeds the distance of 1, so the result is the target itself. deltaAngle
    // takes the short way round with a sign: 350 to 10 is 20, not -340.
    expectNear(moveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
    EXPECT_FLOAT_EQ(deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(deltaAngle(10, 350), -20);
}

}  // namespace
