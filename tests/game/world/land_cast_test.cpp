// The land sphere cast against land of the test's own: nearest contact,
// contact kinds by gravity, moving land and the rotation's tilt; the racers'
// probe resting on the road and leaving it.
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

// Moving land with a ride record (its owner's third work area: rotation
// change in words 1 to 3, displacement in 4 to 6) carries the contact and
// turns the rotation; land without one leaves both as the sweep found them.
TEST_F(LandRayCastTest, MovingLandCarriesTheContactByItsRideRecord) {
    struct Row {
        const char* what;
        bool record;
        bool withRotation;
        qzVector expected;
        qzAngle3 turned;
    };
    const Row rows[] = {
        {"ride record, rotation given", true, true, {5.0f, 3.5f, -2.0f}, {0x110, 0x1200, 0x2FD0}},
        {"ride record, no rotation", true, false, {5.0f, 3.5f, -2.0f}, {0x100, 0x1000, 0x3000}},
        {"no ride record", false, true, {0.0f, 3.0f, 0.0f}, {0x100, 0x1000, 0x3000}},
    };
    for (const Row& r : rows) {
        TaskDeleteAll();
        Task* owner = TaskCreateWithWork(kTaskEntity | (r.record ? kTaskWork3 : 0), 1, nullptr, "lift");
        ASSERT_NE(owner, nullptr);
        if (r.record) {
            TaskWord* w = static_cast<TaskWork3*>(owner->work3)->w;
            w[1].i = 0x10, w[2].i = 0x200, w[3].i = -0x30;
            w[4].f = 5.0f, w[5].f = 0.5f, w[6].f = -2.0f;
        }
        qzObject* lift = Object({landtest::Floor(0, -20, 20, -20, 20)}, {0, 1, 0});
        LandDynamicAdd(0x1, lift, owner);
        Refresh();
        qzVector position = position_, motion = motion_;
        qzAngle3 rotation{0x100, 0x1000, 0x3000};
        EXPECT_EQ(LandRayCast(&position, &motion, r.withRotation ? &rotation : nullptr, 2.0f), kLandHitGround) << r.what;
        EXPECT_NEAR(position.x, r.expected.x, 1e-4f) << r.what;
        EXPECT_NEAR(position.y, r.expected.y, 1e-4f) << r.what;
        EXPECT_NEAR(position.z, r.expected.z, 1e-4f) << r.what;
        EXPECT_EQ(rotation.x, r.turned.x) << r.what;
        EXPECT_EQ(rotation.y, r.turned.y) << r.what;
        EXPECT_EQ(rotation.z, r.turned.z) << r.what;
        LandDynamicRemove(owner, lift);
    }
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

// --- The racers' probe: a sphere of radius 6 on a floor at y 0 ---

TEST_F(LandRayCastTest, TheProbeRestsOnTheRoadUntilTheMoveLeavesIt) {
    Table({{Object({landtest::Floor(0, -100, 100, -100, 100)}), 0x1}});
    Refresh();
    struct Row {
        const char* what;
        qzVector from, to;
        int rests;
        float restY; // when it rests
    };
    const Row rows[] = {
        {"falls onto the road", {0, 8, 0}, {0, 4, 0}, 1, 6.0f},
        {"drives on it, pulled down", {0, 6, 0}, {10, 5.8f, 0}, 1, 6.0f},
        {"stands still on it", {0, 6, 0}, {0, 6, 0}, 1, 6.0f},
        {"rolls along it level", {0, 6, 0}, {10, 6, 0}, 1, 6.0f},
        {"lifted off it", {0, 6, 0}, {0, 13, 0}, 0, 0.0f},
        {"launched up and ahead", {0, 6, 0}, {10, 6.5f, 0}, 0, 0.0f},
        {"high above it", {0, 30, 0}, {0, 29, 0}, 0, 0.0f},
    };
    for (const Row& r : rows) {
        LandProbeRecord probe{r.from, r.to, 0, 6.0f, {}};
        EXPECT_EQ(LandSphereProbe(&probe), r.rests) << r.what;
        if (r.rests) {
            EXPECT_NEAR(probe.to.y, r.restY, 1e-3f) << r.what;
            EXPECT_NEAR(probe.normal.y, 1.0f, 1e-4f) << r.what;
        } else {
            EXPECT_EQ(probe.to.y, r.to.y) << r.what << ": left as asked";
        }
    }
}

} // namespace
