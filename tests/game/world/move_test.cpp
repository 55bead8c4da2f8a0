// The object move work against land of the test's own: integration with
// gravity, the ground bounce, wall push-out, water, rest and turning.
#include <gtest/gtest.h>

#include <cmath>

#include "src/core/camera_view.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/move.h"
#include "tests/game/land_fixture.h"

namespace {

// The land: ground at groundY (a floor, or with slopeX a plane through
// (0, groundY, 0) whose normal is (slopeX, slopeY, 0)) and, when wallOn, a wall
// at x = wallX facing -x. `flags` are the ground's land flags.
struct TestLand {
    float groundY = 0.0f;
    bool wallOn = false;
    float wallX = 3.0f;
    float slopeX = 0.0f, slopeY = 1.0f;
    std::uint32_t flags = 0x1;
};
TestLand g_land;

class MoveTest : public landtest::LandFixture {
  protected:
    void SetUp() override {
        LandFixture::SetUp();
        g_land = TestLand{};
        BuildLand();
        task_ = TaskCreateWithWork(kTaskEntity, 1, nullptr, "mover");
        ASSERT_NE(task_, nullptr);
        work_ = MoveWorkCreate(task_);
        ASSERT_NE(work_, nullptr);
    }
    void TearDown() override {
        PlayerEntities[1] = nullptr;
        LandFixture::TearDown();
    }
    // The land of g_land as the current table, cached around the origin.
    void BuildLand() {
        const float y = g_land.groundY, k = g_land.slopeX / g_land.slopeY;
        landtest::Quad ground = landtest::Floor(y, -100, 100, -100, 100);
        for (qzVector& v : ground.p) v.y = y - k * v.x;
        std::vector<std::pair<qzObject*, std::uint32_t>> pieces = {{Object({ground}), g_land.flags}};
        if (g_land.wallOn) pieces.push_back({Object({landtest::WallX(g_land.wallX, -100, 100, -100, 100)}), 0x1});
        Table(pieces);
        Refresh();
    }
    EntityData& entity() { return *task_->entity; }

    Task* task_ = nullptr;
    MoveWork* work_ = nullptr;
};

TEST_F(MoveTest, CreationSetsTheDefaults) {
    EXPECT_EQ(task_->work2, work_);
    EXPECT_EQ(work_->turnRate, 256);
    EXPECT_FLOAT_EQ(work_->probeHeight, 3.0f);
    EXPECT_FLOAT_EQ(work_->radius, 2.2f);
    EXPECT_FLOAT_EQ(work_->footOffset, -3.0f);
    EXPECT_FLOAT_EQ(work_->groundRestitution, 0.9f);
    EXPECT_FLOAT_EQ(work_->wallRestitution, 0.8f);
    EXPECT_FLOAT_EQ(work_->friction, 0.8f);
    EXPECT_EQ(work_->flags, 0);
    EXPECT_FLOAT_EQ(work_->velocity.y, 0.0f);
}

TEST_F(MoveTest, GravityAndAccelerationIntegrateIntoThePosition) {
    MoveGravitySet(task_, -0.5f);
    work_->velocity = {1.0f, 0.0f, 0.0f};
    work_->acceleration = {0.0f, 0.0f, 0.25f};
    MoveIntegrate(task_);
    EXPECT_FLOAT_EQ(work_->velocity.y, -0.5f);
    EXPECT_FLOAT_EQ(work_->velocity.z, 0.25f);
    EXPECT_FLOAT_EQ(entity().pos.x, 1.0f);
    EXPECT_FLOAT_EQ(entity().pos.y, -0.5f);
    EXPECT_FLOAT_EQ(work_->acceleration.z, 0.0f);
    MoveIntegrate(task_);
    EXPECT_FLOAT_EQ(entity().pos.y, -1.5f);
}

TEST_F(MoveTest, ABallLandingOnFlatGroundBounces) {
    entity().pos = {0.0f, -0.5f, 0.0f};
    work_->velocity = {1.0f, -1.0f, 0.5f};
    MoveCollideStep(task_);
    EXPECT_NEAR(entity().pos.y, 0.0f, 1e-6f);  // lifted out of the ground
    EXPECT_FLOAT_EQ(work_->velocity.y, 0.8f);
    EXPECT_FLOAT_EQ(work_->velocity.x, 0.8f);
    EXPECT_FLOAT_EQ(work_->velocity.z, 0.4f);
    EXPECT_TRUE(work_->flags & kMoveTouchedGround);
    EXPECT_TRUE(entity().flags & 1);
    EXPECT_FLOAT_EQ(work_->probes[kLandAxisFloor].coordinate, 0.0f);

    // Above the ground nothing changes and the contact is gone.
    entity().pos = {0.0f, 5.0f, 0.0f};
    MoveCollideStep(task_);
    EXPECT_FALSE(work_->flags & kMoveTouchedGround);
    EXPECT_FALSE(entity().flags & 1);
    EXPECT_FLOAT_EQ(work_->velocity.y, 0.8f);
}

TEST_F(MoveTest, SlopedGroundReflectsAboutItsNormal) {
    g_land.groundY = 1.0f;
    g_land.slopeX = 0.8f;  // normal y 0.6, below 0.78: sloped
    g_land.slopeY = 0.6f;
    BuildLand();
    work_->flags = kMoveSlopedGround;
    work_->velocity = {0.0f, -1.0f, 0.0f};
    MoveCollideStep(task_);
    // v += n · (−2 · 0.9 · (n · v)) with n · v = −0.6
    EXPECT_NEAR(entity().pos.y, 1.0f, 1e-5f);
    EXPECT_NEAR(work_->velocity.x, 0.8f * 1.08f, 1e-5f);
    EXPECT_NEAR(work_->velocity.y, -1.0f + 0.6f * 1.08f, 1e-5f);
    EXPECT_FALSE(work_->flags & kMoveSlopedGround);
}

TEST_F(MoveTest, WithoutLandNothingIsFoundOrPushed) {
    LandCurrentTable = nullptr;
    Refresh();
    entity().pos = {1.0f, -50.0f, 2.0f};
    work_->velocity = {0.0f, -3.0f, 0.0f};
    MoveCollideStep(task_);
    EXPECT_FLOAT_EQ(work_->probes[kLandAxisFloor].coordinate, -kMoveProbeFar);
    EXPECT_FLOAT_EQ(work_->probes[kLandAxisCeiling].coordinate, kMoveProbeFar);
    EXPECT_FLOAT_EQ(work_->waterHeight, kMoveNoWater);
    EXPECT_FLOAT_EQ(entity().pos.y, -50.0f);
    EXPECT_FLOAT_EQ(work_->velocity.y, -3.0f);
    EXPECT_EQ(work_->flags & (kMoveTouchedGround | kMoveTouchedWall), 0);
}

TEST_F(MoveTest, AWallPushesOutAndReflects) {
    g_land.groundY = -100.0f;
    g_land.wallOn = true;
    BuildLand();
    entity().pos = {2.0f, 0.0f, 0.0f};
    entity().rot.y = 0x4000;  // facing +x, into the wall
    work_->velocity = {1.0f, 0.0f, 0.5f};
    MoveCollideStep(task_);
    EXPECT_NEAR(entity().pos.x, 2.0f - (2.2f - 1.0f) * 0.95f, 1e-5f);
    EXPECT_NEAR(work_->velocity.x, 1.0f - 2.0f * 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(work_->velocity.z, 0.5f);
    EXPECT_TRUE(work_->flags & kMoveTouchedWall);
    EXPECT_TRUE(work_->flags & kMoveFacingWall);
    EXPECT_FLOAT_EQ(work_->wallPoint.x, 3.0f);
    EXPECT_FLOAT_EQ(work_->wallPoint.y, 3.0f);  // the probe origin's height
    EXPECT_FLOAT_EQ(work_->wallNormal.x, -1.0f);

    // Facing away, the push still happens but no wall is recorded; out of reach nothing.
    entity().pos = {2.0f, 0.0f, 0.0f};
    entity().rot.y = 0xC000;
    MoveCollideStep(task_);
    EXPECT_TRUE(work_->flags & kMoveTouchedWall);
    EXPECT_FALSE(work_->flags & kMoveFacingWall);
    entity().pos = {0.0f, 0.0f, 0.0f};
    MoveCollideStep(task_);
    EXPECT_FALSE(work_->flags & kMoveTouchedWall);
    EXPECT_FLOAT_EQ(entity().pos.x, 0.0f);
}

TEST_F(MoveTest, WaterGivesAHeightInsteadOfGround) {
    g_land.flags = 0x2000;
    g_land.groundY = 1.0f;
    BuildLand();
    entity().pos = {0.0f, -1.5f, 0.0f};  // the probe 0.5 above the surface
    MoveCollideStep(task_);
    EXPECT_TRUE(work_->flags & kMoveWater);
    EXPECT_FLOAT_EQ(work_->waterHeight, 1.0f);
    EXPECT_FLOAT_EQ(work_->probes[kLandAxisFloor].coordinate, -kMoveProbeFar);
    EXPECT_FLOAT_EQ(entity().pos.y, -1.5f);  // it sinks
}

TEST_F(MoveTest, RestingObjectsStayPutUntilMoved) {
    // Comes to rest on the ground once the horizontal speed is gone.
    work_->flags = kMoveRestAllowed;
    entity().pos = {0.0f, -0.1f, 0.0f};
    work_->velocity = {0.005f, -0.1f, 0.0f};
    MoveCollideStep(task_);
    MoveIntegrate(task_);
    EXPECT_TRUE(work_->flags & kMoveAtRest);
    EXPECT_FLOAT_EQ(work_->velocity.y, 0.0f);
    EXPECT_NEAR(entity().pos.y, 0.0f, 1e-6f);

    // At rest: no move and no collision step.
    work_->stepWord = 7;
    entity().flags = 0;
    MoveCollideStep(task_);
    MoveIntegrate(task_);
    EXPECT_EQ(work_->stepWord, 7);
    EXPECT_NEAR(entity().pos.y, 0.0f, 1e-6f);

    // A push wakes it in the same frame.
    work_->velocity = {0.5f, 0.0f, 0.0f};
    MoveIntegrate(task_);
    EXPECT_FALSE(work_->flags & kMoveAtRest);
    EXPECT_FLOAT_EQ(entity().pos.x, 0.5f);
}

TEST_F(MoveTest, TurningTowardTargetsAndPlayers) {
    struct Case {
        qzVector target;
        int yaw, rate, newYaw, remaining;
    };
    const Case cases[] = {
        {{0, 0, -10}, 0, 256, 0xFF00, 0x7F00},  // half a turn away steps down
        {{10, 0, 0}, 0, 0x5000, 0x4000, 0},
        {{10, 0, 0}, 0x3000, 0x100, 0x3100, 0xF00},
        {{-10, 0, 0}, 0x0000, 0x100, 0xFF00, 0x3F00},
    };
    for (const Case& c : cases) {
        entity().rot.y = c.yaw;
        work_->targetPoint = c.target;
        EXPECT_EQ(MoveTurnToTarget(task_, c.rate), c.remaining) << c.target.x << " " << c.target.z;
        EXPECT_EQ(entity().rot.y & 0xFFFF, c.newYaw);
    }
    work_->targetPoint = {3.0f, 0.0f, 4.0f};
    EXPECT_FLOAT_EQ(MoveDistToTarget(task_), 5.0f);
    work_->targetPoint = entity().pos;
    EXPECT_FLOAT_EQ(MoveDistToTarget(task_), 0.0f);

    EntityData player{};
    player.pos = {0.0f, 0.0f, 10.0f};
    PlayerEntities[1] = &player;
    entity().rot.y = 0x100;
    EXPECT_EQ(MoveAngleToPlayer(task_, 1), 0);
    EXPECT_EQ(MoveTurnToPlayer(task_, 1, 0x40), 0xC0);
    EXPECT_EQ(MoveTurnToPlayer(task_, 3, 0x40), 0);  // no such player: no turn
    EXPECT_EQ(entity().rot.y, 0xC0);
}

TEST(MoveHelpers, LerpTowardAPoint) {
    const qzVector from = {1, 2, 3}, to = {3, 2, -1};
    qzVector out;
    MoveLerpToward(&from, &to, 0.25f, &out);
    EXPECT_FLOAT_EQ(out.x, 1.5f);
    EXPECT_FLOAT_EQ(out.z, 2.0f);
    MoveLerpToward(&from, &from, 0.5f, &out);
    EXPECT_FLOAT_EQ(out.y, 2.0f);
}

} // namespace

namespace {

// Outside the drawn camera's cone means more than 0x238D (about 50 degrees)
// off its direction, and not nearer than 50 (distance² + radius² ≥ 2500).
TEST(MoveHelpers, PointInViewConeByAngleAndNearness) {
    CameraView view{};
    view.position = {10.0f, 5.0f, -20.0f};
    view.direction = {0.0f, 0.0f, 2.0f};  // not of unit length
    CameraView* saved = CameraViews[1];
    const int savedIndex = CameraViewIndex;
    CameraViews[1] = &view;
    CameraViewIndex = 1;
    struct Row {
        float degrees, distance, radius;
        int outside;
    };
    const Row rows[] = {
        {0.0f, 100.0f, 1.0f, 0},   // straight ahead
        {49.0f, 100.0f, 1.0f, 0},  // just inside the cone
        {51.0f, 100.0f, 1.0f, 1},  // just outside it
        {120.0f, 100.0f, 0.0f, 1}, // behind
        {60.0f, 40.0f, 29.0f, 0},  // 1600 + 841 = 2441: too near
        {60.0f, 40.0f, 31.0f, 1},  // 1600 + 961 = 2561
    };
    for (const Row& r : rows) {
        const float a = r.degrees * 3.14159265f / 180.0f;
        const qzVector p = {view.position.x + std::sin(a) * r.distance, view.position.y,
                            view.position.z + std::cos(a) * r.distance};
        EXPECT_EQ(PointInViewCone(&p, r.radius), r.outside) << r.degrees << " " << r.distance << " " << r.radius;
    }
    CameraViews[1] = saved;
    CameraViewIndex = savedIndex;
}

} // namespace
