// Where the weak point throws player 1, read from the platform ring: the first
// platform at the top, else the first one level down, else the default point;
// the planned throw lands on that target. And the arena limit as a table with
// a row on each side of its height and radius edges, on player 1 only.
#include "src/BossGolem/golem.h"
#include "src/BossGolem/golem_module.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/stage_kit/golem/golem_work.h"

#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace golem_launch_test {

class GolemLaunchTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        work_ = GolemWork{};
        CurrentGolemWork = &work_;
        for (Task*& t : GolemPlatforms) t = nullptr;
    }
    void TearDown() override {
        ObjectLandTest::TearDown();
        CurrentGolemWork = nullptr;
        GolemArenaRadius = kGolemArenaInner;
    }
    static void Level(int i, int level) { GolemPlatforms[i]->entity->scale.z = std::bit_cast<float>(level); }
    GolemWork work_{};
};

TEST_F(GolemLaunchTest, TargetAndPlanFromThePlatformRing) {
    struct Case {
        const char* why;
        int fill;       // the level of every platform
        int set[2][2];  // then these (index, level) pairs; index -1 none
        int target;     // the platform thrown to; -1 the default point
    };
    const Case cases[] = {
        {"all at the top", 0, {{-1, 0}, {-1, 0}}, 0},
        {"the first four gone", 3, {{4, 0}, {9, 0}}, 4},
        {"a top one wins over an earlier lowered one", 2, {{5, 1}, {8, 0}}, 8},
        {"else the first one level down", 2, {{7, 1}, {9, 1}}, 7},
        {"none at the top or one down", 2, {{3, 3}, {-1, 0}}, -1},
    };
    const qzVector from = {0.0f, 260.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        GolemPlatformsCreate();
        Task* p = AddPlayer(0, 0, {0.0f, 260.0f, 0.0f});
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < kGolemPlatformCount; ++i) Level(i, c.fill);
        for (const auto& s : c.set)
            if (s[0] >= 0) Level(s[0], s[1]);
        const qzVector t = GolemLaunchTarget();
        EXPECT_FLOAT_EQ(t.y, 200.0f);
        if (c.target >= 0) {
            const float a = c.target * 6.283185307f / 12.0f;
            EXPECT_NEAR(t.x, 240.0f * std::sin(a), 0.05f);
            EXPECT_NEAR(t.z, 240.0f * std::cos(a), 0.05f);
        } else {
            EXPECT_FLOAT_EQ(t.z, 0.0f);
        }
        // The plan lands on the target: across in its frames, and up then
        // down to the target's height under player 1's gravity.
        const qzVector v = GolemLaunchPlan(&from);
        const float g = PlayerWorks[0]->physics.weight != 0.0f ? PlayerWorks[0]->physics.weight : 0.08f;
        const float rise = v.y / g;
        const float apex = from.y + v.y * v.y / (2.0f * g);
        const float total = rise + std::sqrt(2.0f * (apex - t.y) / g);
        EXPECT_NEAR(from.x + v.x * total, t.x, 0.01f);
        EXPECT_NEAR(from.z + v.z * total, t.z, 0.01f);
        EXPECT_EQ(work_.launchUpFrames, static_cast<int>(rise + 1e-4f));
        EXPECT_NEAR(work_.launchFrames, static_cast<int>(total), 1);
        EXPECT_EQ(work_.launchFrame, 0);
        // The apex clears the higher end by 20 and 0.3 of the distance across.
        const float across = std::hypot(t.x - from.x, t.z - from.z);
        EXPECT_NEAR(apex, std::max(from.y, t.y) + 0.3f * across + 20.0f, 0.01f);
        EXPECT_EQ(p->entity->rot.x, 0);
        EXPECT_EQ(p->entity->rot.z, 0);
        TaskDeleteAll();
    }
}

// The thrown player faces along the throw: its start is all forward speed,
// and a frame of the air step (forward drag 0.028, side drag 0.4) keeps
// nearly all of the planned speed across. Thrown sideways the side drag took
// four tenths a frame, and the player fell into the pit short of the target.
TEST_F(GolemLaunchTest, TheThrowFliesForwardAndKeepsItsSpeedAcross) {
    struct Row {
        const char* why;
        int target;     // the top platform; -1 none (the default point)
        qzVector from;  // the weak point
    };
    const Row rows[] = {
        {"platform 0, along +z", 0, {0.0f, 260.0f, 0.0f}},
        {"platform 3, along +x", 3, {0.0f, 260.0f, 0.0f}},
        {"platform 5, from a weak point off the axis", 5, {12.0f, 255.0f, -9.0f}},
        {"platform 8", 8, {0.0f, 260.0f, 0.0f}},
        {"platform 10", 10, {-5.0f, 262.0f, 7.0f}},
        {"the default point, from beside it", -1, {40.0f, 260.0f, 30.0f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        GolemPlatformsCreate();
        Task* p = AddPlayer(0, 0, r.from);
        ASSERT_NE(p, nullptr);
        PlayerWork* pw = PlayerWorks[0];
        PlayerMoveWork* move = PlayerMoveWorks[0];
        ASSERT_NE(pw, nullptr);
        ASSERT_NE(move, nullptr);
        pw->physics = PlayerPhysicsTable[0];
        ASSERT_LT(pw->physics.sideDrag, 0.0f);
        p->entity->rot.y = 0x2345;  // facing anywhere before the throw
        p->entity->flags |= kPlayerNoControl;
        for (int i = 0; i < kGolemPlatformCount; ++i) Level(i, r.target == i ? 0 : 2);
        const qzVector v = GolemLaunchPlan(&r.from);
        PlayerLaunch(0, &v);
        const float across = std::hypot(v.x, v.z);
        ASSERT_GT(across, 0.5f);
        EXPECT_NEAR(pw->speed.x, across, 1e-3f) << "forward";
        EXPECT_NEAR(pw->speed.z, 0.0f, 1e-3f) << "sideways";
        PlayerCalcAirAccel(p->entity, move, pw);
        PlayerApplyAccel(p->entity, move, pw);
        const float kept = std::hypot(move->velocity.x, move->velocity.z) / across;
        EXPECT_GT(kept, 0.97f);
        EXPECT_LE(kept, 1.0f);
        // Still along the throw.
        EXPECT_NEAR(move->velocity.x * v.z - move->velocity.z * v.x, 0.0f, 1e-3f);
        TaskDeleteAll();
    }
}

TEST_F(GolemLaunchTest, ArenaLimitOnPlayerOne) {
    struct Row {
        const char* why;
        float radius;
        qzVector at;
        float radiusAfter;
        qzVector after;
    };
    const float in = kGolemArenaInner, out = kGolemArenaOuter;
    const float k = in / std::hypot(200.0f, 200.0f);
    const Row rows[] = {
        {"down in the pit: the outer limit", in, {300.0f, 119.9f, 0.0f}, out, {300.0f, 119.9f, 0.0f}},
        {"at platform height: the inner limit", in, {300.0f, 120.0f, 0.0f}, in, {in, 120.0f, 0.0f}},
        {"diagonal at platform height", in, {200.0f, 150.0f, 200.0f}, in, {200.0f * k, 150.0f, 200.0f * k}},
        {"just inside stays", in, {233.0f, 150.0f, 0.0f}, in, {233.0f, 150.0f, 0.0f}},
        {"up again outside the inner limit: the outer stays", out, {250.0f, 150.0f, 0.0f}, out, {250.0f, 150.0f, 0.0f}},
        {"up again inside: the inner returns", out, {233.0f, 120.0f, 0.0f}, in, {233.0f, 120.0f, 0.0f}},
        {"below 120 the outer stays", out, {233.0f, 119.0f, 0.0f}, out, {233.0f, 119.0f, 0.0f}},
        {"past the outer limit in the pit", out, {0.0f, 50.0f, -310.0f}, out, {0.0f, 50.0f, -300.0f}},
    };
    Task* p1 = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
    Task* p2 = AddPlayer(1, 0, {0.0f, 0.0f, 0.0f});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        GolemArenaRadius = r.radius;
        p1->entity->pos = r.at;
        p2->entity->pos = {400.0f, 150.0f, 0.0f};
        GolemArenaClamp(nullptr);
        EXPECT_FLOAT_EQ(GolemArenaRadius, r.radiusAfter);
        EXPECT_NEAR(p1->entity->pos.x, r.after.x, 1e-3f);
        EXPECT_FLOAT_EQ(p1->entity->pos.y, r.after.y);
        EXPECT_NEAR(p1->entity->pos.z, r.after.z, 1e-3f);
        EXPECT_FLOAT_EQ(p2->entity->pos.x, 400.0f);  // player 2 is not held in
    }
}

} // namespace golem_launch_test
