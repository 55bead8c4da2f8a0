// The land sphere cast against land of the test's own: nearest contact,
// contact kinds by gravity, moving land and the rotation's tilt.
#include "src/world/land_cast.h"

#include "graphics/math/qz_matrix.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "tests/game/land_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// --- The land ray cast against land of the test's own ---

class LandRayCastTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        GravityDirection = {0.0f, -1.0f, 0.0f};
    }
    void TearDown() override {
        GravityDirection = {0.0f, -1.0f, 0.0f};
        LandFixture::TearDown();
    }
    qzVector position_{0.0f, 10.0f, 0.0f};
    qzVector motion_{0.0f, -20.0f, 0.0f};
};

constexpr std::uint32_t kSkip = 0x2;  // land flag bit 1: left out of the sweep

TEST_F(LandRayCastTest, NothingTouchedChangesNothing) {
    Table({{Object({landtest::Floor(1, -50, 50, -50, 50)}), kSkip}});
    Refresh();
    qzAngle3 rotation{0x100, 0x200, 0x300};
    EXPECT_EQ(LandRayCast(&position_, &motion_, &rotation, 2.0f), 0);
    EXPECT_FLOAT_EQ(position_.y, 10.0f);
    EXPECT_FLOAT_EQ(motion_.y, -20.0f);
    EXPECT_EQ(rotation.x, 0x100);
}

TEST_F(LandRayCastTest, KeepsTheNearestContactAndReportsEveryKind) {
    Table({{Object({landtest::Floor(1, -50, 50, -50, 50)}), 0x1},         // ground: rests at y 3, 7 away
           {Object({landtest::WallX(1.5f, 0, 20, -10, 10)}), 0x1},       // wall: rests at x -0.5, 0.5 away
           {Object({landtest::Floor(9.8f, -50, 50, -50, 50)}), kSkip}}); // skipped, though nearer
    Refresh();
    EXPECT_EQ(LandRayCast(&position_, &motion_, nullptr, 2.0f), kLandHitGround | kLandHitWall);
    EXPECT_NEAR(position_.x, -0.5f, 1e-4f);
    EXPECT_NEAR(position_.y, 10.0f, 1e-4f);
    EXPECT_NEAR(motion_.y, -20.0f, 1e-4f);  // the motion along the wall
    EXPECT_NEAR(motion_.x, 0.0f, 1e-4f);
}

TEST_F(LandRayCastTest, GroundAndWallFollowGravity) {
    GravityDirection = {1.0f, 0.0f, 0.0f};  // gravity along +x: a wall facing -x is ground
    Table({{Object({landtest::WallX(1.5f, 0, 20, -10, 10)}), 0x1}});
    Refresh();
    EXPECT_EQ(LandRayCast(&position_, &motion_, nullptr, 2.0f), kLandHitGround);
}

TEST_F(LandRayCastTest, MovingLandIsSweptLikeTableLand) {
    Task* owner = TaskCreateWithWork(kTaskEntity, 1, nullptr, "lift");
    ASSERT_NE(owner, nullptr);
    LandDynamicAdd(0x1, Object({landtest::Floor(0, -20, 20, -20, 20)}, {0, 1, 0}), owner);
    Refresh();
    EXPECT_EQ(LandRayCast(&position_, &motion_, nullptr, 2.0f), kLandHitGround);
    EXPECT_NEAR(position_.y, 3.0f, 1e-4f);
}

TEST_F(LandRayCastTest, UnderACeilingTheRotationTiltsContinuously) {
    // A ceiling through (0, 11, 0) tilted toward +z: normal (0, -c, s). The x
    // tilt is asin(0.5) = 1/12 turn or its mirror; the one nearer the current
    // x angle is taken.
    const float s = 0.5f, c = std::sqrt(0.75f), k = s / c;
    landtest::Quad ceiling = {{{-50, 11 - 50 * k, -50}, {50, 11 - 50 * k, -50}, {-50, 11 + 50 * k, 50}, {50, 11 + 50 * k, 50}}};
    Table({{Object({ceiling}), 0x1}});
    Refresh();
    struct Case {
        int x, expected;
    } cases[] = {{0, 0x1555}, {0x7000, 0x8000 - 0x1555}};
    for (const Case& q : cases) {
        qzVector position = position_, motion = motion_;
        qzAngle3 rotation{q.x, 0, 0};
        EXPECT_EQ(LandRayCast(&position, &motion, &rotation, 2.0f), kLandHitWall);
        EXPECT_NEAR(rotation.x & 0xFFFF, q.expected, 2) << q.x;
        EXPECT_EQ(rotation.z, 0);
    }
}

} // namespace
