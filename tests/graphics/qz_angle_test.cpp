// 16-bit angles: the table sine and cosine, and the quaternion operations.
#include "tests/graphics/qz_test_support.h"

#include <cmath>

using namespace qztest;

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Takes w first, while qzQuatToMtx44 wants it last, hence the reordering. The lerp tests below
// keep w last.
qzMatrix QuatMatrix(const float wxyz[4]) {
    float m44[16];
    qzQuatToMtx44(m44, wxyz[1], wxyz[2], wxyz[3], wxyz[0]);
    qzMatrix m;
    qzMtxFrom44T(&m, m44);
    return m;
}

} // namespace

TEST(SineTable, ExactValuesAtQuarterTurnsAndTableSteps) {
    struct Case {
        std::int32_t angle;
        float sin, cos;
    };
    // Angles count modulo 0x10000, so 0x14000 equals 0x4000, -0x4000 equals 0xC000 and 0x7FFF0000
    // equals 0. 0x0010 is one table step, a 4096th of a turn.
    const Case cases[] = {
        {0x0000, 0.0f, 1.0f},           {0x4000, 1.0f, 0.0f},         {0x8000, 0.0f, -1.0f},
        {0xC000, -1.0f, 0.0f},          {0x0010, 0.001534f, 0.999999f},   {0x2000, 0.707107f, 0.707107f},
        {0x10000 + 0x4000, 1.0f, 0.0f}, {-0x4000, -1.0f, 0.0f},       {0x7FFF0000, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle 0x" << std::hex << c.angle);
        // Exact comparison: the results must be the six-decimal values written above, not the
        // nearest floats to the true sine.
        EXPECT_EQ(qzSinAng(c.angle), c.sin);
        EXPECT_EQ(qzCosAng(c.angle), c.cos);
    }
    // The half turn is the negated entry 0.
    EXPECT_TRUE(std::signbit(qzSinAng(0x8000)));
}

TEST(SineTable, FollowsTheSineAllAroundTheTurn) {
    // From one turn below zero to two above. The step of 7 shares no factor with 16, so all low
    // nibbles occur. The tolerance covers six-decimal rounding, up to 5e-7, and about 3e-7 for the
    // straight line between entries.
    for (std::int32_t a = -0x10000; a <= 0x20000; a += 7) {
        const double rad = a * kTwoPi / 65536.0;
        ASSERT_NEAR(qzSinAng(a), std::sin(rad), 1.5e-6) << "angle " << a;
        ASSERT_NEAR(qzCosAng(a), std::cos(rad), 1.5e-6) << "angle " << a;
    }
}

TEST(SineTable, InterpolatesLinearlyInsideAStep) {
    // Steps 1023, 2047, 3071 and 4095 end on a quarter turn; after 4095 the next entry is 0 again,
    // since a + 16 is 0x10000.
    for (std::int32_t step : {3, 100, 1023, 1500, 2047, 2500, 3071, 4095}) {
        SCOPED_TRACE(step);
        const std::int32_t a = step * 16;
        const float s0 = qzSinAng(a), s1 = qzSinAng(a + 16);
        EXPECT_EQ(qzSinAng(a + 8), s0 + (s1 - s0) * 0.5f);  // low nibble 8: the midpoint
        EXPECT_EQ(qzSinAng(a + 4), s0 + (s1 - s0) * 0.25f);
        const float c0 = qzCosAng(a), c1 = qzCosAng(a + 16);
        EXPECT_EQ(qzCosAng(a + 8), c0 + (c1 - c0) * 0.5f);
    }
}

TEST(AngleUnits, ConversionConstantsAreInverse) {
    EXPECT_NEAR(kQzAngPerRad * kQzRadPerAng, 1.0f, 1e-6f);
    EXPECT_NEAR(0x4000 * kQzRadPerAng, 3.14159265f / 2, 1e-6f);
}

TEST(Quaternions, RotationMatrixOfAQuarterTurnAboutZ) {
    const float h = std::sqrt(0.5f);
    const float q[4] = {h, 0, 0, h};
    EXPECT_TRUE(VectorNear(Transformed(QuatMatrix(q), {1, 0, 0}), {0, 1, 0}, 1e-6f));
    const float identity[4] = {1, 0, 0, 0};
    EXPECT_TRUE(MatrixNear(QuatMatrix(identity), kIdentity, 0.0f));
}

TEST(Quaternions, AxisRotationIsRightHanded) {
    float m44[16];
    // Length 3 on purpose: the rotation must not depend on the length of the axis.
    const qzVector axis = {0, 3, 0};
    qzMtx44RotAxis(m44, &axis, 3.14159265f / 2);
    qzMatrix m;
    qzMtxFrom44T(&m, m44);
    EXPECT_TRUE(VectorNear(Transformed(m, {0, 0, 1}), {1, 0, 0}, 1e-6f));
}

TEST_F(StackTest, EulerQuaternionsMatchTheMatrixRotationOrders) {
    // qzEulerToQuatXYZ rotates as the order-0 triple (X first), ZXY as order 1.
    // Halving an odd angle drops half a unit, so they agree to about 1e-4.
    const qzAngle3 triples[] = {{0x1000, 0, 0}, {0, 0x2345, 0}, {0, 0, -0x3000},
                                {0x1234, 0x2345, 0x3456}, {-0x7000, 0x0800, 0x5555}};
    for (const qzAngle3& a : triples) {
        SCOPED_TRACE(testing::Message() << a.x << " " << a.y << " " << a.z);
        float q[4];
        // Both orders write to the same stack top, so it is reset before each or the rotations
        // would pile up.
        qzMtxIdentityTop();
        qzMtxRotXYZTop(&a, 0);
        qzEulerToQuatXYZ(q, &a);
        EXPECT_TRUE(MatrixNear(QuatMatrix(q), *qzMatrixStack.top, 2e-4f));
        qzMtxIdentityTop();
        qzMtxRotXYZTop(&a, 1);
        qzEulerToQuatZXY(q, &a);
        EXPECT_TRUE(MatrixNear(QuatMatrix(q), *qzMatrixStack.top, 2e-4f));
    }
}

TEST(Quaternions, LerpTakesTheShortArcAndNormalises) {
    const float s = std::sin(3.14159265f / 8), c = std::cos(3.14159265f / 8);
    const float h = std::sqrt(0.5f);
    const float identity[4] = {0, 0, 0, 1};  // (x, y, z, w)
    const float quarter[4] = {0, 0, h, h};
    // The same rotation as quarter, but its dot product with the identity is negative, so blending
    // it unchanged would go the long way round.
    const float quarterNegated[4] = {0, 0, -h, -h};
    float out[4];
    for (const float* q1 : {quarter, quarterNegated}) {
        qzQuatLerp(out, identity, q1, 0.5f);
        EXPECT_NEAR(out[0], 0.0f, 1e-7f);
        // The sum is normalised too: half way the plain average has z = 0.354 and w = 0.854, which
        // scales to sin and cos of 22.5 degrees, a turn of 45.
        EXPECT_NEAR(out[2], s, 1e-6f);  // half way: an eighth turn
        EXPECT_NEAR(out[3], c, 1e-6f);
    }
}

TEST(Quaternions, LerpBetweenAQuaternionAndItsNegationStaysPut) {
    // Of length 1, as 0.04 + 0.16 + 0.16 + 0.64 = 1. Without the sign flip, the blend at t = 0.5
    // would be all zeros and could not be normalised.
    const float q[4] = {0.2f, 0.4f, 0.4f, 0.8f};
    const float neg[4] = {-0.2f, -0.4f, -0.4f, -0.8f};
    for (float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(t);
        float out[4];
        qzQuatLerp(out, q, neg, t);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], q[i], 1e-6f);
    }
}
