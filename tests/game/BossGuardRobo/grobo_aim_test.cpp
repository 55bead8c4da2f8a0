// The guard robots' aiming as tables: the turret's turn at its rate and
// within its limits, its elevation inside and beyond its range; the aim
// cursor's distance from the boss with the pitch cap and the range edge, and
// its rest point; the lock cursor's chase steps around its speed and the
// 80-unit edge.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/model/qz_object.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace grobo_aim_test {

constexpr float kPi = 3.14159265f;

struct Turret {
    qzObject node{};
    qzVector muzzle{0.0f, 30.0f, 0.0f};
    GroboGun* gun = nullptr;
    EntityData bossEntity{};
    Task boss{};
    Turret() {
        gun = GroboGunCreate(&node, &muzzle);
        const GroboGunAngleLimits limits = {{0, 0x20, 0x20}, {0, 0x1400, 0x1800}, {0, -0x1400, -0xC00}};
        GroboGunSetLimits(&limits, gun);
        boss.entity = &bossEntity;
    }
    ~Turret() { GroboGunFree(gun); }
    // A ground target at horizontal distance d in the direction whose
    // -atan2(dx, dz) is `a`.
    qzVector Target(int a, float d) const {
        const float r = -static_cast<float>(a) * 2.0f * kPi / 65536.0f;
        return {muzzle.x + d * std::sin(r), 0.0f, muzzle.z + d * std::cos(r)};
    }
};

class GroboAimTest : public objecttest::ObjectTest {};

TEST_F(GroboAimTest, TheTurretTurnsAtItsRateUpToItsLimits) {
    struct Case {
        const char* why;
        int bossYaw;
        int a;       // -atan2 of the target's direction
        int frames;
        int y;       // the node's turn afterwards
    };
    const Case cases[] = {
        {"a small turn in one frame", 0, -0x10, 1, 0x10},
        {"a large turn at the rate", 0, -0x1000, 1, 0x20},
        {"ten frames at the rate", 0, -0x1000, 10, 10 * 0x20},
        {"held at the maximum", 0, -0x3000, 200, 0x1400},
        {"held at the minimum", 0, 0x3000, 200, -0x1400},
        {"straight along the boss's facing", 0x1000, -0x1000, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Turret t;
        t.bossEntity.rot.y = c.bossYaw;
        const qzVector target = t.Target(c.a, 30.0f);
        for (int i = 0; i < c.frames; ++i) GroboGunAim(&target, t.gun, &t.boss, 100.0f);
        EXPECT_NEAR(t.node.ang[1], c.y, 1);
        EXPECT_EQ(t.gun->current.y, t.node.ang[1]);
        EXPECT_EQ(t.node.ang[0], 0);
    }
}

TEST_F(GroboAimTest, ElevationRisesWithinRangeUpToItsMaximumAndFallsBeyondIt) {
    struct Case {
        const char* why;
        float distance;  // horizontal, to a ground target under a muzzle 30 high
        int start;       // the node's elevation before
        int frames;
        int z;
    };
    const Case cases[] = {
        {"one step up at the rate", 30.0f, 0, 1, 0x20},
        {"up to the maximum (the target's angle is above it)", 30.0f, 0, 400, 0x1800},
        {"to the target's own angle when below the maximum", 60.0f, 0, 400, -1},
        {"beyond the range: one step down", 120.0f, 0x100, 1, 0xE0},
        {"beyond the range: down to level", 120.0f, 0x100, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Turret t;
        t.node.ang[2] = c.start;
        const qzVector target = t.Target(0, c.distance);
        for (int i = 0; i < c.frames; ++i) GroboGunAim(&target, t.gun, &t.boss, 100.0f);
        const int expected =
            c.z >= 0 ? c.z
                     : static_cast<int>(std::atan2(30.0f, std::hypot(c.distance, 30.0f)) * 65536.0f / (2.0f * kPi));
        EXPECT_NEAR(t.node.ang[2], expected, 1);
    }
}

TEST_F(GroboAimTest, RestStepsBackAndSetAnglesClampsOnlyTheElevation) {
    Turret t;
    t.gun->current = {0, 0x50, -0x30};
    EXPECT_EQ(GroboGunRest(t.gun), 0);
    EXPECT_EQ(t.node.ang[1], 0x30);
    EXPECT_EQ(t.node.ang[2], -0x10);
    EXPECT_EQ(GroboGunRest(t.gun), 0);
    EXPECT_EQ(GroboGunRest(t.gun), 1);
    const qzAngle3 set = {0x100, 0x3000, 0x3000};
    GroboGunSetAngles(t.gun, &set);
    EXPECT_EQ(t.node.ang[0], 0x100);
    EXPECT_EQ(t.node.ang[1], 0x3000);
    EXPECT_EQ(t.node.ang[2], 0x1800);
    GroboGunSnapRest(t.gun);
    EXPECT_EQ(t.node.ang[1], 0);
}

class GroboCursorTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        player_ = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(player_, nullptr);
        boss_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "boss");
        ASSERT_NE(boss_, nullptr);
        boss_->entity->pos = {0.0f, 10.0f, 0.0f};
    }
    void TearDown() override {
        TaskDeleteAll();
        ObjectTest::TearDown();
    }
    Task* Cursor(int turnRate) {
        const GroboCursorParams p = {40.0f, turnRate, {0, 0x8000, 0x1800}, {0, -0x8000, -0xC00}, &muzzle_};
        return GroboCursorCreate(&p, boss_);
    }
    static float Ahead(const Task* cursor, const Task* boss) {
        return std::hypot(cursor->entity->pos.x - boss->entity->pos.x, cursor->entity->pos.z - boss->entity->pos.z);
    }
    Task* player_ = nullptr;
    Task* boss_ = nullptr;
    qzVector muzzle_ = {0.0f, 20.0f, 0.0f};
};

TEST_F(GroboCursorTest, TrackingPlacesThePointCloserByTheCosineOfThePitchBelowTheCap) {
    struct Case {
        float b;      // player 1's horizontal distance from the boss (10 high)
        float ahead;  // the point's horizontal distance from the boss
    };
    const float p20 = std::atan2(10.0f, 20.0f), p39 = std::atan2(10.0f, 39.0f);
    const Case cases[] = {
        {5.0f, 40.0f},                      // pitch above the cap: held, full range
        {20.0f, 40.0f * std::cos(p20)},     // below the cap
        {39.0f, 40.0f * std::cos(p39)},     // just inside the range
        {40.0f, 40.0f},                     // at the range: no pitch
        {90.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        Task* cursor = Cursor(0);
        ASSERT_NE(cursor, nullptr);
        player_->entity->pos = {0.0f, 0.0f, c.b};
        cursor->entity->action = kGroboCursorTrack;
        GroboCursorExec(cursor);
        EXPECT_NEAR(Ahead(cursor, boss_), c.ahead, 0.05f);
        EXPECT_FLOAT_EQ(cursor->entity->pos.y, 1.0f);
        TaskDelete(cursor);
    }
}

TEST_F(GroboCursorTest, TrackingFollowsPlayerOneAndRestReturnsToTheFront) {
    Task* cursor = Cursor(0);
    ASSERT_NE(cursor, nullptr);
    player_->entity->pos = {30.0f, 0.0f, 50.0f};
    cursor->entity->action = kGroboCursorTrack;
    GroboCursorExec(cursor);
    // On the line from the boss toward player 1, 40 out.
    EXPECT_NEAR(cursor->entity->pos.x / cursor->entity->pos.z, 30.0f / 50.0f, 1e-3f);
    EXPECT_GT(cursor->entity->pos.z, 0.0f);

    // At rest the offsets step back by the turn rate; once home the point is
    // 40 ahead of the boss whatever player 1 does.
    Task* rest = Cursor(0x1000);
    ASSERT_NE(rest, nullptr);
    rest->entity->rot.y = 0x2800;
    rest->entity->action = kGroboCursorRest;
    GroboCursorExec(rest);
    EXPECT_EQ(rest->entity->rot.y, 0x1800);
    for (int i = 0; i < 3; ++i) GroboCursorExec(rest);
    EXPECT_EQ(rest->entity->rot.y, 0);
    EXPECT_NEAR(Ahead(rest, boss_), 40.0f, 1e-3f);
    const qzVector home = rest->entity->pos;
    player_->entity->pos = {-80.0f, 0.0f, -10.0f};
    GroboCursorExec(rest);
    EXPECT_FLOAT_EQ(rest->entity->pos.x, home.x);
    EXPECT_FLOAT_EQ(rest->entity->pos.z, home.z);
}

TEST(Grobo3DCursorFollow, ChasesWhereTheTargetWasAtItsSpeedSlowerFarAway) {
    struct Case {
        float gap;   // from the cursor to the target's previous position
        float moved;
    };
    const Case cases[] = {
        {1.5f, 1.5f}, {2.0f, 2.0f}, {2.5f, 2.0f}, {80.0f, 2.0f}, {81.0f, 1.94f}, {300.0f, 1.94f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        const qzVector now = {100.0f, 0.0f, 100.0f};
        GroboCursor3D cursor{};
        cursor.speed = 2.0f;
        cursor.previousTarget = {c.gap, 0.0f, 0.0f};
        cursor.followed = &now;
        qzVector at{};
        Grobo3DCursorFollow(&cursor, &at);
        EXPECT_NEAR(at.x, c.moved, 1e-5f);
        EXPECT_FLOAT_EQ(cursor.previousTarget.x, now.x);
        EXPECT_FLOAT_EQ(cursor.previousTarget.z, now.z);
    }
}

} // namespace grobo_aim_test
