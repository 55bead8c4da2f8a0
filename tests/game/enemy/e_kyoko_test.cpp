// The walker robot: its state machine one exec at a time (state, input,
// next state), the lift column that rides up and down its range to the
// player's height (a range below home included), the burst that fires even
// with no shots set, the capture robot that walks and flies while its
// player is held; and its life on the enemy course: placed, it finds the
// player, shoots, is destroyed with its points and gives everything back.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/Capt/e_capt.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/Light/e_light.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/kyoko/e_kyoko.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <algorithm>
#include <functional>
#include <ostream>

namespace e_kyoko_test {

const ObjectListEntry kKyokoRow = {kTaskEntity, 2, 0, 0.0f, EnemyKyokoExec, "E KYOKO"};
// Parameter 3 of 40 gives a range of 120 (sight and near).
constexpr float kRangeParam = 40.0f;
constexpr float kHeightParam = 30.0f;

class KyokoTest : public enemycourse::EnemyCourseTest {
  protected:
    void TearDown() override {
        Score = 0;
        TimeStopMask = 0;
        EnemyCourseTest::TearDown();
    }
    // A robot of the variant (with extra rotation x bits) at the origin
    // facing +x, created, with `height` as its height range; player 1 far
    // off on the ground, so that nothing is seen.
    Task* Robot(int rotX, int rotZ = 3, float height = kHeightParam) {
        if (!PlayerEntities[0]) AddPlayer(0, {0.0f, 0.0f, 400.0f});
        Place(kKyokoRow, {0.0f, 0.0f, 0.0f}, {rotX, 0x00FF, rotZ}, {2.0f, height, kRangeParam});
        for (int i = 0; i < 3 && (!Placed() || Placed()->entity->action == kKyokoCreate); ++i)
            Step(1);
        Task* t = Placed();
        if (t) {
            t->entity->pos = {0.0f, 0.0f, 0.0f};
            t->entity->rot.y = 0;
        }
        return t;
    }
    static EnemyWork* Work(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    Task* Alive() const { return (PlacementTable[0].flags & kPlacementLoaded) ? Placed() : nullptr; }
};

void PlayerAt(float x, float y, float z) {
    PlayerEntities[0]->pos = {x, y, z};
}

bool HasChild(Task* t, TaskFunc exec) {
    for (Task* c = t->firstChild; c; c = c->next == t->firstChild ? nullptr : c->next)
        if (c->exec == exec) return true;
    return false;
}

struct Case {
    const char* name;
    int variant;
    std::uint8_t state;
    std::function<void(Task*, EnemyWork*)> input;
    std::uint8_t next;
};
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

// Just short of the top of the range and rising.
void NearTheTop(Task* t, EnemyWork* w) {
    t->entity->pos.y = kHeightParam - 0.1f;
    w->velocity.y = 0.5f;
}

TEST_F(KyokoTest, EachStateMovesOnByItsInput) {
    const Case cases[] = {
        {"stand, nobody near", kKyokoGunFixed, kKyokoStand, [](Task*, EnemyWork*) {}, kKyokoStand},
        {"stand, a player near", kKyokoLaserFixed, kKyokoStand, [](Task*, EnemyWork*) { PlayerAt(60, 0, 0); },
         kKyokoStand},
        {"capture stand, the near player free", kKyokoCapt, kKyokoStand,
         [](Task*, EnemyWork*) { PlayerAt(60, 0, 0); }, kKyokoStand},
        {"capture stand, the near player held", kKyokoCapt, kKyokoStand,
         [](Task*, EnemyWork*) {
             PlayerAt(60, 0, 0);
             PlayerEntities[0]->action = kCaptPlayerAction;
         },
         kKyokoWalk},
        {"capture walk, the player still held", kKyokoCapt, kKyokoWalk,
         [](Task*, EnemyWork*) {
             PlayerAt(60, 0, 0);
             PlayerEntities[0]->action = kCaptPlayerAction;
         },
         kKyokoWalk},
        {"capture walk, the player free again", kKyokoCapt, kKyokoWalk,
         [](Task*, EnemyWork*) { PlayerAt(60, 0, 0); }, kKyokoStand},
        {"walk, nobody near", kKyokoNormal, kKyokoWalk, [](Task*, EnemyWork*) {}, kKyokoWalk},
        {"gun walk, a player near", kKyokoGunMoving, kKyokoWalk,
         [](Task*, EnemyWork*) { PlayerAt(60, 0, 0); }, kKyokoWalk},
        {"hidden, nobody near", kKyokoNormalEx, kKyokoHidden, NearTheTop, kKyokoHidden},
        {"hidden, a player just within the range", kKyokoNormalEx, kKyokoHidden,
         [](Task* t, EnemyWork* w) {
             NearTheTop(t, w);
             PlayerAt(119.5f, 0, 0);
         },
         kKyokoWalk},
        {"hidden, a player just out of it", kKyokoNormalEx, kKyokoHidden,
         [](Task* t, EnemyWork* w) {
             NearTheTop(t, w);
             PlayerAt(120.5f, 0, 0);
         },
         kKyokoHidden},
        {"hidden, still rising", kKyokoNormalEx, kKyokoHidden, [](Task*, EnemyWork*) { PlayerAt(60, 0, 0); },
         kKyokoHidden},
        {"hidden gun walker, risen", kKyokoGunMovingEx, kKyokoHidden,
         [](Task* t, EnemyWork* w) {
             NearTheTop(t, w);
             PlayerAt(60, 0, 0);
         },
         kKyokoWalk},
        {"hidden fixed gun, risen", kKyokoGunFixedEx, kKyokoHidden,
         [](Task* t, EnemyWork* w) {
             NearTheTop(t, w);
             PlayerAt(60, 0, 0);
         },
         kKyokoStand},
        {"hidden laser, risen", kKyokoLaserFixedEx, kKyokoHidden,
         [](Task* t, EnemyWork* w) {
             NearTheTop(t, w);
             PlayerAt(60, 0, 0);
         },
         kKyokoStand},
        {"hidden capture, risen", kKyokoCaptEx, kKyokoHidden,
         [](Task* t, EnemyWork* w) {
             NearTheTop(t, w);
             PlayerAt(60, 0, 0);
         },
         kKyokoStand},
        {"stand, hit", kKyokoGunFixed, kKyokoStand,
         [](Task* t, EnemyWork*) { t->entity->flags |= kEnemyEntityHit; }, kKyokoDying},
        {"walk, hit", kKyokoNormal, kKyokoWalk,
         [](Task* t, EnemyWork*) { t->entity->flags |= kEnemyEntityHit; }, kKyokoDying},
        {"hidden, hit", kKyokoCaptEx, kKyokoHidden,
         [](Task* t, EnemyWork*) { t->entity->flags |= kEnemyEntityHit; }, kKyokoDying},
        {"dying", kKyokoGunFixed, kKyokoDying, [](Task*, EnemyWork*) {}, kKyokoRetire},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Task* t = Robot(c.variant);
        ASSERT_NE(t, nullptr) << c;
        t->entity->action = c.state;
        t->entity->counter = 0;
        c.input(t, Work(t));
        EnemyKyokoExec(t);
        EXPECT_EQ(t->entity->action, c.next) << c;
    }
}

TEST_F(KyokoTest, TheVariantsSetUpFromThePlacement) {
    struct Row {
        int rotX;
        int rotZ;
        std::uint8_t first;
        int interval;
        int param;
        int bulletKind;
        int dust;
    } rows[] = {
        {kKyokoNormal, 5, kKyokoStand + 1, 0, 0, 1, 0},
        {kKyokoGunFixed | 0x20, 0x0305, kKyokoStand, 60, 5, 0, 0},
        {kKyokoGunMoving | 0x10, 7, kKyokoWalk, 60, 7, 1, 1},
        {kKyokoLaserFixed | 0x4800, 45, kKyokoStand, 45, 0x48, 1, 0},
        {kKyokoCapt, 5, kKyokoStand, 180, 0, 1, 0},
        {kKyokoNormalEx, 5, kKyokoHidden, 0, 0, 1, 0},
        {kKyokoCaptEx, 5, kKyokoHidden, 180, 0, 1, 0},
        {12, 5, kKyokoWalk, 0, 0, 1, 0}, // above 9: the plain walker
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rotX);
        TearDown();
        SetUp();
        Task* t = Robot(r.rotX, r.rotZ);
        ASSERT_NE(t, nullptr);
        EnemyWork* w = Work(t);
        EXPECT_EQ(t->entity->action, r.first);
        EXPECT_EQ(w->timer, r.interval);
        EXPECT_EQ(w->param, r.param);
        EXPECT_EQ(w->auxB0, r.bulletKind);
        EXPECT_EQ(w->auxBytes[kKyokoDustByte], r.dust);
        EXPECT_FLOAT_EQ(w->sightRange2, 14400.0f);
        EXPECT_FLOAT_EQ(w->nearRange2, 14400.0f);
        EXPECT_FLOAT_EQ(w->auxV1.x, 2.0f);
        EXPECT_FLOAT_EQ(w->velocity.x, 2.0f);
        EXPECT_EQ(w->turnStep, 768);
        EXPECT_EQ(w->sightAngle, 0x71C7);
        EXPECT_FLOAT_EQ(w->wallRadius, 25.0f);
        EXPECT_FLOAT_EQ(w->footOffset, -7.0f);
        ASSERT_NE(t->entity->colli, nullptr);
        EXPECT_EQ(t->entity->colli->shapeCount, 4);
    }
}

TEST_F(KyokoTest, TheUpSpeedTargetByHeightDifference) {
    struct Row {
        float dy;
        float target;
    } rows[] = {
        {-5.01f, -2.0f}, {-5.0f, -0.5f}, {-0.01f, -0.5f}, {0.0f, 0.75f},
        {0.01f, 0.5f},   {18.0f, 0.5f},  {18.01f, 2.0f},
    };
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(KyokoUpSpeedTarget(r.dy, 0.75f), r.target) << "dy " << r.dy;
}

// The standing robot eases toward the slow targets by 0.02 and the fast
// ones by 0.05; it keeps y between home and home + the height range.
TEST_F(KyokoTest, TheLiftColumnRidesToThePlayersHeightWithinItsRange) {
    struct Row {
        const char* what;
        float height;
        float playerY;
        float firstSpeed;
        float lowest, highest; // y over 300 frames
        float last, tolerance;
    } rows[] = {
        // The slow ease overshoots and swings about the player's height.
        {"a player a little above", 30.0f, 10.0f, 0.02f, 0.0f, 30.0f, 10.0f, 8.0f},
        {"a player far above", 30.0f, 100.0f, 0.05f, 0.0f, 30.0f, 30.0f, 0.0f},
        {"a player a little below, range above", 30.0f, -3.0f, -0.02f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"a range below home, a player far below", -30.0f, -100.0f, -0.05f, -30.0f, 0.0f, -30.0f, 0.0f},
        {"a range below home, a player far above", -30.0f, 100.0f, 0.05f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        Task* t = Robot(kKyokoLaserFixed, 30000, r.height);
        ASSERT_NE(t, nullptr);
        EnemyWork* w = Work(t);
        PlayerAt(60, r.playerY, 0);
        EnemyKyokoExec(t);
        EXPECT_FLOAT_EQ(w->velocity.y, r.firstSpeed);
        float lo = t->entity->pos.y, hi = t->entity->pos.y;
        for (int i = 0; i < 300; ++i) {
            EnemyKyokoExec(t);
            lo = std::min(lo, t->entity->pos.y);
            hi = std::max(hi, t->entity->pos.y);
        }
        EXPECT_GE(lo, r.lowest - 0.001f);
        EXPECT_LE(hi, r.highest + 0.001f);
        EXPECT_NEAR(t->entity->pos.y, r.last, r.tolerance + 0.001f);
    }
}

// With no shots set per burst the counter test follows the shot: one
// bullet, then the burst ends with the long interval.
TEST_F(KyokoTest, AGunWithNoShotsPerBurstFiresOnePerBurst) {
    struct Row {
        int shots;
        int counterAfter;
        int timerAfter;
        int intervalAfter;
    } rows[] = {{0, 0, 0, 120}, {1, 0, 0, 120}, {2, 1, 61, 60}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shots);
        TearDown();
        SetUp();
        Task* t = Robot(kKyokoGunFixed, r.shots);
        ASSERT_NE(t, nullptr);
        EnemyWork* w = Work(t);
        PlayerAt(60, 0, 0);
        t->entity->counter = 60; // 61 after this frame's count: past the interval
        w->motion.current = w->motion.request = 4;
        w->motion.mode = static_cast<std::uint8_t>(KyokoMotionTable[4].playMode);
        w->motion.frame = 1.0f;
        EnemyKyokoExec(t);
        EXPECT_TRUE(HasChild(t, EnemyBulletExec));
        EXPECT_EQ(t->entity->index, r.counterAfter);
        EXPECT_EQ(t->entity->counter, r.timerAfter);
        EXPECT_EQ(w->timer, r.intervalAfter);
    }
}

// The shot window of motion 4 is frames 0.9 to 1.05; the laser starts as
// its charge motion is asked for; the capture gun fires its bubble.
TEST_F(KyokoTest, EachWeaponFiresItsShot) {
    struct Row {
        const char* what;
        int variant;
        int motion;
        float frame;
        TaskFunc shot;
    } rows[] = {
        {"gun, before the window", kKyokoGunFixed, 4, 0.89f, nullptr},
        {"gun, window opens", kKyokoGunFixed, 4, 0.9f, EnemyBulletExec},
        {"gun, window closes", kKyokoGunFixed, 4, 1.05f, EnemyBulletExec},
        {"gun, after the window", kKyokoGunFixed, 4, 1.06f, nullptr},
        {"capture gun", kKyokoCapt, 4, 1.0f, EnemyCapturingBulletExecutor},
        {"laser, standing", kKyokoLaserFixed, 0, 0.0f, EnemyLaserExec},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        Task* t = Robot(r.variant);
        ASSERT_NE(t, nullptr);
        EnemyWork* w = Work(t);
        PlayerAt(60, 0, 0);
        t->entity->counter = 200;
        w->motion.current = w->motion.request = static_cast<std::int8_t>(r.motion);
        w->motion.mode = static_cast<std::uint8_t>(KyokoMotionTable[r.motion].playMode);
        w->motion.frame = r.frame;
        w->motion.frameA = r.frame;
        EnemyKyokoExec(t);
        for (TaskFunc shot : {EnemyCapturingBulletExecutor, EnemyBulletExec, EnemyLaserExec})
            EXPECT_EQ(HasChild(t, shot), shot == r.shot);
    }
}

// While its nearest player is held every capture robot walks toward it and
// takes off; once the player is free it lands and stands again.
TEST_F(KyokoTest, TheCaptureRobotWalksAndFliesWhileItsPlayerIsHeld) {
    Task* t = Robot(kKyokoCapt);
    ASSERT_NE(t, nullptr);
    EnemyWork* w = Work(t);
    PlayerAt(100, 0, 0);
    PlayerEntities[0]->action = kCaptPlayerAction;
    Script(0).struggleFrames = 1000;
    bool flew = false;
    for (int i = 0; i < 200; ++i) {
        EnemyKyokoExec(t);
        flew = flew || w->motion.current == 7;
    }
    EXPECT_EQ(t->entity->action, kKyokoWalk);
    EXPECT_TRUE(flew) << "took off";
    EXPECT_GT(t->entity->pos.x, 1.0f) << "walked toward the player";
    PlayerEntities[0]->action = enemycourse::kPlayerFreeAction;
    EnemyKyokoExec(t);
    EXPECT_EQ(t->entity->action, kKyokoStand);
    EXPECT_EQ(w->motion.request, 8) << "lands";
}

// The dust bit of the placement does not read as the forced death.
TEST_F(KyokoTest, ADustThrowingRobotLives) {
    Task* t = Robot(kKyokoGunFixed | 0x10);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 5; ++i)
        EnemyKyokoExec(t);
    EXPECT_EQ(t->entity->action, kKyokoStand);
    EXPECT_EQ(Score, 0u);
}

// The weapon rises and sinks by 0.2 a frame toward the player's height at
// the muzzle, within 0 to 9.0, and rests within 1.0 of it.
TEST_F(KyokoTest, TheWeaponHeightFollowsTheNearestPlayer) {
    struct Row {
        float start;
        float playerY; // the muzzle is 13.0 + the weapon height above the robot
        float after;
    } rows[] = {
        {4.0f, 17.5f, 4.0f},  {4.0f, 18.0f, 4.2f},   {4.0f, 16.0f, 3.8f},  {4.0f, 16.5f, 4.0f},
        {4.0f, 100.0f, 4.2f}, {4.0f, -100.0f, 3.8f}, {8.9f, 100.0f, 9.0f}, {0.1f, -100.0f, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.start << " to a player at " << r.playerY);
        TearDown();
        SetUp();
        Task* t = Robot(kKyokoGunFixed);
        ASSERT_NE(t, nullptr);
        Work(t)->auxV1.y = r.start;
        PlayerAt(60, r.playerY, 0);
        EnemyKyokoExec(t);
        EXPECT_FLOAT_EQ(Work(t)->auxV1.y, r.after);
    }
}

// A walker that turns more than 0x80 in a frame at a speed above 0.4 slows
// by a tenth before it accelerates (by 0.1, at most to 2.0).
TEST_F(KyokoTest, ASharpTurnSlowsTheWalker) {
    struct Row {
        const char* what;
        float playerZ;
        float speed;
        float after;
    } rows[] = {
        {"straight ahead", 0.0f, 2.0f, 2.0f},
        {"to the side, fast", 60.0f, 2.0f, 1.9f},
        {"to the side, at 0.4", 60.0f, 0.4f, 0.5f},
        {"to the side, just above 0.4", 60.0f, 0.41f, 0.469f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        Task* t = Robot(kKyokoNormal);
        ASSERT_NE(t, nullptr);
        Work(t)->velocity.x = r.speed;
        PlayerAt(r.playerZ == 0.0f ? 60.0f : 0.0f, 0, r.playerZ);
        EnemyKyokoExec(t);
        // Then the floor's friction of 0.9999.
        EXPECT_NEAR(Work(t)->velocity.x, r.after * 0.9999f, 1e-5f);
    }
}

// Flying, the walker fires its two jets each frame; walking, none.
TEST_F(KyokoTest, JetsOnlyWhileFlying) {
    for (int motion : {0, 7}) {
        SCOPED_TRACE(motion);
        TearDown();
        SetUp();
        Task* t = Robot(kKyokoNormal);
        ASSERT_NE(t, nullptr);
        EnemyWork* w = Work(t);
        PlayerAt(60, 0, 0);
        w->motion.current = w->motion.request = static_cast<std::int8_t>(motion);
        w->motion.mode = static_cast<std::uint8_t>(KyokoMotionTable[motion].playMode);
        EnemyKyokoExec(t);
        int jets = 0;
        for (Task* c = t->firstChild; c; c = c->next == t->firstChild ? nullptr : c->next)
            jets += c->exec == EnemyJetExec;
        EXPECT_EQ(jets, motion == 7 ? 2 : 0);
    }
}

// While time stops the robot keeps still (no rise, no count, no turn, no
// frame of its motion) but can still be destroyed.
TEST_F(KyokoTest, StoppedTimeFreezesItButNotItsDeath) {
    Task* t = Robot(kKyokoGunFixed);
    ASSERT_NE(t, nullptr);
    EnemyWork* w = Work(t);
    PlayerAt(0, 100, 60);
    w->velocity.y = 1.0f;
    t->entity->counter = 7;
    w->motion.current = w->motion.request = 3; // turning on the spot
    TimeStopMask = 1;
    EnemyKyokoExec(t);
    EXPECT_FLOAT_EQ(t->entity->pos.y, 0.0f);
    EXPECT_FLOAT_EQ(w->velocity.y, 1.0f);
    EXPECT_EQ(t->entity->counter, 7);
    EXPECT_EQ(t->entity->rot.y, 0);
    EXPECT_EQ(w->timer2, 0);
    EXPECT_EQ(w->motion.request, 3) << "no stand motion asked for";
    t->entity->flags |= kEnemyEntityHit;
    EnemyKyokoExec(t);
    TimeStopMask = 0;
    EXPECT_EQ(t->entity->action, kKyokoDying);
}

TEST_F(KyokoTest, ItFindsThePlayerShootsIsDestroyedAndGivesEverythingBack) {
    // The robot's column stands in a pit, 20 below the player's ground.
    AddPlayer(0, {60.0f, 0.0f, 0.0f});
    Place(kKyokoRow, {0.0f, -20.0f, 0.0f}, {kKyokoGunFixed, 0x00FF, 2}, {2.0f, kHeightParam, kRangeParam});
    bool shot = false, rose = false;
    for (int i = 0; i < 400 && !shot; ++i) {
        Step(1);
        Task* t = Placed();
        if (!t) continue;
        rose = rose || t->entity->pos.y > -19.0f;
        shot = HasChild(t, EnemyBulletExec);
    }
    EXPECT_TRUE(shot) << "a bullet of its burst";
    EXPECT_TRUE(rose) << "its column rose toward the player";
    Task* t = Placed();
    ASSERT_NE(t, nullptr);
    PlayerEntities[0]->colli->shapes[0].damage |= 0x2;
    // The player on the ground beside the column; the robot sinks to its
    // height and its body meets the player's.
    PlayerEntities[0]->pos = {t->entity->pos.x + 3.0f, 0.0f, t->entity->pos.z};
    const std::uint32_t before = Score;
    for (int i = 0; i < 120 && Alive(); ++i)
        Step(1);
    EXPECT_EQ(Alive(), nullptr) << "destroyed and retired";
    EXPECT_EQ(Score - before, 200u);
    EXPECT_EQ(CountTasks("dmyEnemy"), 1);
    ExpectReleased();
}

} // namespace e_kyoko_test
