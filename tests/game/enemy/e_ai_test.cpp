// The trooper robot: its state machine one exec at a time (state, input,
// next state), with the shield's recoil and the only-stand trooper that
// never comes back; and its life on the enemy course: placed, it stands up
// when the player comes near, shoots, is hit, dies with its puff, points
// and drive, and gives back every block it made.
#include "tests/game/enemy/enemy_course_fixture.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/enemy/Bullet/e_bullet.h"
#include "src/enemy/Capt/e_capt.h"
#include "src/enemy/Laser/e_laser.h"
#include "src/enemy/enemy_motion.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/enemy_damage.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <functional>
#include <ostream>

namespace e_ai_test {

const ObjectListEntry kAiRow = {kTaskEntity, 2, 0, 0.0f, EnemyAiExec, "E AI"};
// Parameter 3 of 40 gives a near range of 100; the sight range is 80.
constexpr float kRangeParam = 40.0f;

class AiTest : public enemycourse::EnemyCourseTest {
protected:
    void TearDown() override {
        Score = 0;
        EnemyCourseTest::TearDown();
    }
    // A trooper of the variant at the origin facing +x, created, with
    // `shots` a burst (or the laser's length) and an interval of 60; player
    // 1 far off on the ground, so that nothing is seen.
    Task* Trooper(int variant, int shots = 2) {
        if (!PlayerEntities[0]) AddPlayer(0, {0.0f, 0.0f, 300.0f});
        Place(kAiRow, {0.0f, 0.0f, 0.0f}, {shots, 0x00FF, 60}, {static_cast<float>(variant), 2.0f, kRangeParam});
        for (int i = 0; i < 3 && (!Placed() || Placed()->entity->action == kAiCreate); ++i) Step(1);
        Task* t = Placed();
        if (t) {
            t->entity->pos = {0.0f, 0.0f, 0.0f};
            t->entity->rot.y = 0;
        }
        return t;
    }
    static EnemyWork* Work(Task* t) { return static_cast<EnemyWork*>(t->work2); }
    // The placed task while it lives (the placement entry keeps its last
    // task after the task went).
    Task* Alive() const { return (PlacementTable[0].flags & kPlacementLoaded) ? Placed() : nullptr; }
};

struct Case {
    const char* name;
    int variant;
    std::uint8_t state;
    std::function<void(Task*, EnemyWork*)> input;
    std::uint8_t next;
};
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

void PlayerAt(float x, float y, float z) { PlayerEntities[0]->pos = {x, y, z}; }

// A touch by player 1 recorded in this frame's hits, with the damage flag.
void TouchedByPlayer(Task* t) {
    CollisionInfo* info = t->entity->colli;
    info->hits[0] = {0, 0, 0, PlayerTasks[0]};
    info->hits[1].otherShape = 0xFF;
    t->entity->flags |= kEnemyEntityHit;
}

// The frame a trooper dies in ends as its other frames do: its position
// (moved this frame by the push back of the touch) is noted as the last
// one; the dying state retires it on the next frame.
TEST_F(AiTest, TheFrameItDiesInEndsAsAnyOther) {
    Task* t = Trooper(kAiGunMoving);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->entity->action, kAiHoverPatrol);
    EnemyWork* w = Work(t);
    const float x = t->entity->pos.x;
    TouchedByPlayer(t);
    Step(1);
    ASSERT_EQ(t->entity->action, kAiDying);
    ASSERT_NE(t->entity->pos.x, x) << "it moved in its last frame";
    EXPECT_FLOAT_EQ(w->prevPos.x, t->entity->pos.x) << "the end-of-frame step ran";
    EXPECT_FLOAT_EQ(w->prevPos.z, t->entity->pos.z);
    Step(1);
    EXPECT_EQ(Alive(), nullptr) << "retired";
}

TEST_F(AiTest, EachStateMovesOnByItsInput) {
    const Case cases[] = {
        {"crouch, nobody near", kAiGunFixed, kAiCrouch, [](Task*, EnemyWork*) {}, kAiCrouch},
        {"crouch, a player just within the near range", kAiGunFixed, kAiCrouch,
         [](Task*, EnemyWork*) { PlayerAt(99.5f, 0, 0); }, kAiFight},
        {"crouch, a player just out of it", kAiGunFixed, kAiCrouch, [](Task*, EnemyWork*) { PlayerAt(100.5f, 0, 0); },
         kAiCrouch},
        {"fight, shooting", kAiGunFixed, kAiFight, [](Task*, EnemyWork*) { PlayerAt(50, 0, 0); }, kAiFight},
        {"hover patrol, nobody near", kAiGunMoving, kAiHoverPatrol, [](Task*, EnemyWork*) {}, kAiHoverPatrol},
        {"hover patrol, a player near", kAiGunMoving, kAiHoverPatrol, [](Task*, EnemyWork*) { PlayerAt(50, 0, 0); },
         kAiHoverFight},
        {"hover fight, the player gone", kAiGunMoving, kAiHoverFight, [](Task*, EnemyWork*) {}, kAiHoverPatrol},
        {"hover fight, the player near", kAiGunMoving, kAiHoverFight, [](Task*, EnemyWork*) { PlayerAt(50, 0, 0); },
         kAiHoverFight},
        {"laser hover fight, the player gone", kAiLaserMoving, kAiHoverFight, [](Task*, EnemyWork*) {},
         kAiHoverPatrol},
        {"hidden above, nobody below", kAiGunFixedEx, kAiHidden, [](Task*, EnemyWork*) {}, kAiHidden},
        {"hidden above, a player below", kAiGunFixedEx, kAiHidden, [](Task*, EnemyWork*) { PlayerAt(50, 0, 0); },
         kAiFalling},
        {"falling, still in the air", kAiGunFixedEx, kAiFalling,
         [](Task* t, EnemyWork*) { t->entity->pos.y = 80.0f; }, kAiFalling},
        {"falling, standing up", kAiGunFixedEx, kAiFalling,
         [](Task*, EnemyWork* w) { w->motion.current = w->motion.request = 3; }, kAiFight},
        {"shield recoil, frame 6", kAiShielder, kAiShieldRecoil, [](Task* t, EnemyWork*) { t->entity->counter = 5; },
         kAiShieldRecoil},
        {"shield recoil, frame 7", kAiShielder, kAiShieldRecoil, [](Task* t, EnemyWork*) { t->entity->counter = 6; },
         kAiFight},
        {"shield up, a player touches", kAiShielder, kAiFight,
         [](Task* t, EnemyWork*) {
             PlayerAt(15, 0, 0);
             TouchedByPlayer(t);
         },
         kAiShieldRecoil},
        {"shield down, a player touches", kAiShielder, kAiFight,
         [](Task* t, EnemyWork*) {
             PlayerAt(15, 0, 0);
             TouchedByPlayer(t);
             t->entity->mode = 0;
             t->entity->flags |= 0x800; // its bolt charges
         },
         kAiDying},
        {"shield up, hit by no player", kAiShielder, kAiFight,
         [](Task* t, EnemyWork*) { t->entity->flags |= kEnemyEntityHit; }, kAiDying},
        {"stand only", kAiOnlyStand, kAiStandOnly, [](Task*, EnemyWork*) { PlayerAt(50, 0, 0); }, kAiStandOnly},
        {"stand only, hit", kAiOnlyStand, kAiStandOnly,
         [](Task* t, EnemyWork*) { t->entity->flags |= kEnemyEntityHit; }, kAiDying},
        {"crouch, hit", kAiGunFixed, kAiCrouch, [](Task* t, EnemyWork*) { t->entity->flags |= kEnemyEntityHit; },
         kAiDying},
        {"hover patrol, hit", kAiLaserMoving, kAiHoverPatrol,
         [](Task* t, EnemyWork*) { t->entity->flags |= kEnemyEntityHit; }, kAiDying},
        {"dying", kAiGunFixed, kAiDying, [](Task*, EnemyWork*) {}, kAiRetire},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Task* t = Trooper(c.variant);
        ASSERT_NE(t, nullptr) << c;
        t->entity->action = c.state;
        t->entity->counter = 0;
        c.input(t, Work(t));
        EnemyAiExec(t);
        EXPECT_EQ(t->entity->action, c.next) << c;
    }
}

TEST_F(AiTest, TheVariantsSetUpByTheirRows) {
    struct Row {
        int variant;
        std::uint8_t first;
        int motion;
        std::uint8_t shield;
        int interval;
    } rows[] = {
        {kAiGunFixed, kAiCrouch, 1, 0, 60},       {kAiGunMoving, kAiHoverPatrol, 8, 0, 60},
        {kAiLaserFixed, kAiCrouch, 1, 0, 30},     {kAiCaptFixed, kAiCrouch, 1, 0, 60},
        {kAiShielder, kAiFight, 15, kAiShieldUp, 30}, {kAiLaserFixedEx, kAiHidden, 8, 0, 30},
        {kAiOnlyStand, kAiStandOnly, 3, 0, 32767}, {12, kAiCrouch, 1, 0, 60},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.variant);
        TearDown();
        SetUp();
        AddPlayer(0, {0.0f, 0.0f, 300.0f});
        // An interval of 30 is raised to 60 for the gun and capture troopers.
        Place(kAiRow, {0.0f, 0.0f, 0.0f}, {4, 0x12FF, 30}, {static_cast<float>(r.variant), 2.5f, 40.5f});
        Step(3);
        Task* t = Placed();
        ASSERT_NE(t, nullptr);
        EnemyWork* w = Work(t);
        EXPECT_EQ(t->entity->action, r.first);
        EXPECT_EQ(w->motion.current, r.motion);
        EXPECT_EQ(t->entity->mode, r.shield);
        EXPECT_EQ(w->timer, r.interval);
        EXPECT_EQ(w->param, r.variant == kAiOnlyStand ? 0 : 4);
        EXPECT_FLOAT_EQ(w->auxV1.x, 2.5f);
        EXPECT_FLOAT_EQ(w->nearRange2, 10000.0f);
        EXPECT_NEAR(w->homeOffset.x * w->homeOffset.x + w->homeOffset.z * w->homeOffset.z, 250000.0f, 1.0f)
            << "the fraction x 1000 ahead";
        EXPECT_EQ(w->tag, 0xFF);
        EXPECT_TRUE(w->flags & kEnemyCounted) << "the only-stand trooper counts itself too";
        EXPECT_EQ(w->sightAngle, 0x71C7);
        EXPECT_FLOAT_EQ(w->sightRange2, 6400.0f);
    }
}

TEST_F(AiTest, ADestroyedOnlyStandNeverComesBack) {
    Task* t = Trooper(kAiOnlyStand);
    ASSERT_NE(t, nullptr);
    PlayerAt(40, 0, 0);
    t->entity->flags |= kEnemyEntityHit;
    Step(3);
    EXPECT_EQ(Alive(), nullptr);
    EXPECT_TRUE(PlacementTable[0].flags & kAiOnlyStandGone);
    // The placements are run again: the trooper is made and at once deletes
    // itself without setting anything up.
    PlacementResetStage();
    bool made = false;
    for (int i = 0; i < 4; ++i) {
        Step(1);
        if (Task* again = Alive()) {
            made = true;
            EXPECT_EQ(again->work2, nullptr) << "no work made";
        }
    }
    EXPECT_TRUE(made);
    EXPECT_EQ(Alive(), nullptr);
    ExpectReleased();
}

// An ordinary trooper destroyed comes back when the placements run again.
TEST_F(AiTest, ADestroyedGunTrooperIsPlacedAgainAfterAReset) {
    Task* t = Trooper(kAiGunFixed);
    ASSERT_NE(t, nullptr);
    t->entity->flags |= kEnemyEntityHit;
    Step(3);
    EXPECT_EQ(Alive(), nullptr);
    EXPECT_FALSE(PlacementTable[0].flags & kAiOnlyStandGone);
    PlacementResetStage();
    Step(3);
    ASSERT_NE(Alive(), nullptr);
    EXPECT_NE(Alive()->work2, nullptr);
}

TEST_F(AiTest, TheShieldThrowsBackANonAttackingPlayerOnly) {
    struct Row {
        const char* what;
        int characterId;
        std::uint8_t action;
        bool launched;
    } rows[] = {
        {"standing player", 0, 1, true},
        {"spin attack", 0, 62, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        AddPlayer(0, {15.0f, 0.0f, 0.0f}, r.characterId);
        Task* t = Trooper(kAiShielder);
        ASSERT_NE(t, nullptr);
        PlayerEntities[0]->action = r.action;
        TouchedByPlayer(t);
        const std::uint32_t before = Score;
        EnemyAiExec(t);
        EXPECT_EQ(t->entity->action, kAiShieldRecoil);
        EXPECT_EQ(Score, before) << "a blocked hit does no damage";
        EXPECT_EQ(Work(t)->motion.request, 14);
        EXPECT_FALSE(t->entity->flags & kEnemyEntityHit);
        EXPECT_EQ(PlayerEntities[0]->flags & kEntityCommandPending ? 1 : 0, r.launched ? 1 : 0);
    }
}

TEST_F(AiTest, ItStandsUpShootsIsDestroyedAndGivesEverythingBack) {
    AddPlayer(0, {50.0f, 0.0f, 0.0f});
    Place(kAiRow, {0.0f, 0.0f, 0.0f}, {2, 0x00FF, 60}, {0.0f, 2.0f, kRangeParam});
    bool stood = false, shot = false;
    for (int i = 0; i < 400 && !shot; ++i) {
        Step(1);
        Task* t = Placed();
        if (!t) continue;
        stood = stood || t->entity->action == kAiFight;
        for (Task* c = t->firstChild; c && !shot; c = c->next == t->firstChild ? nullptr : c->next)
            shot = c->exec == EnemyBulletExec;
    }
    EXPECT_TRUE(stood);
    EXPECT_TRUE(shot) << "a bullet of its burst";
    Task* t = Placed();
    ASSERT_NE(t, nullptr);
    PlayerEntities[0]->colli->shapes[0].damage |= 0x2;
    PlayerEntities[0]->pos = {t->entity->pos.x + 3.0f, t->entity->pos.y, t->entity->pos.z};
    const std::uint32_t before = Score;
    for (int i = 0; i < 4 && Alive(); ++i) Step(1);
    EXPECT_EQ(Alive(), nullptr) << "destroyed and retired";
    EXPECT_EQ(Score - before, 100u);
    EXPECT_EQ(CountTasks("dmyEnemy"), 1);
    EXPECT_EQ(CountTasks("MurakDrive"), 1);
    ExpectReleased();
}

// Whether a child task of `t` runs `exec`.
bool HasChild(Task* t, TaskFunc exec) {
    for (Task* c = t->firstChild; c; c = c->next == t->firstChild ? nullptr : c->next)
        if (c->exec == exec) return true;
    return false;
}

// At the shot frame of motion 5 the capture trooper fires its bubble, or a
// bullet when its target is already held; the gun trooper a bullet; the
// laser trooper, standing, starts its bolt at once.
TEST_F(AiTest, EachWeaponFiresItsShot) {
    struct Row {
        const char* what;
        int variant;
        int motion;
        std::uint8_t playerAction;
        TaskFunc shot;
    } rows[] = {
        {"capture trooper", kAiCaptFixed, 5, 1, EnemyCapturingBulletExecutor},
        {"capture trooper, its target held", kAiCaptFixed, 5, kCaptPlayerAction, EnemyBulletExec},
        {"gun trooper", kAiGunFixed, 5, 1, EnemyBulletExec},
        {"laser trooper", kAiLaserFixed, 3, 1, EnemyLaserExec},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        Task* t = Trooper(r.variant);
        ASSERT_NE(t, nullptr);
        EnemyWork* w = Work(t);
        PlayerAt(50, 0, 0);
        PlayerEntities[0]->action = r.playerAction;
        t->entity->action = kAiFight;
        t->entity->counter = 60; // 61 after this frame's count: past the interval
        w->motion.current = w->motion.request = static_cast<std::int8_t>(r.motion);
        w->motion.mode = static_cast<std::uint8_t>(AiMotionTable[r.motion].playMode);
        w->motion.frame = 1.05f;
        EnemyAiExec(t);
        for (TaskFunc shot : {EnemyCapturingBulletExecutor, EnemyBulletExec, EnemyLaserExec})
            EXPECT_EQ(HasChild(t, shot), shot == r.shot);
    }
}

// The shield trooper lowers its shield to fire its laser and raises it
// again. The bolt leaves as the lowering motion ends, and the shield counts
// as down from the next frame, when the charging bolt has marked it.
TEST_F(AiTest, TheShieldComesDownOnlyForTheLaser) {
    AddPlayer(0, {50.0f, 0.0f, 0.0f});
    Place(kAiRow, {0.0f, 0.0f, 0.0f}, {20, 0x00FF, 30}, {static_cast<float>(kAiShielder), 2.0f, kRangeParam});
    bool down = false, laserWhileDown = false, upAgain = false;
    int boltFramesBeforeDown = 0;
    for (int i = 0; i < 400 && !upAgain; ++i) {
        Step(1);
        Task* t = Alive();
        ASSERT_NE(t, nullptr);
        const bool isDown = t->entity->mode == 0;
        const bool laser = HasChild(t, EnemyLaserExec);
        if (isDown) down = true;
        if (isDown && laser) laserWhileDown = true;
        if (!isDown && laser && !down) ++boltFramesBeforeDown;
        if (down && !isDown) upAgain = true;
    }
    EXPECT_TRUE(down);
    EXPECT_TRUE(laserWhileDown);
    EXPECT_EQ(boltFramesBeforeDown, 1) << "the bolt's first frame only";
    EXPECT_TRUE(upAgain);
}

// One frame short of the interval nothing is fired.
TEST_F(AiTest, NothingIsFiredBeforeTheInterval) {
    Task* t = Trooper(kAiGunFixed);
    ASSERT_NE(t, nullptr);
    EnemyWork* w = Work(t);
    PlayerAt(50, 0, 0);
    t->entity->action = kAiFight;
    t->entity->counter = 59; // 60 after this frame's count: not past the interval
    w->motion.current = w->motion.request = 5;
    w->motion.mode = kEnemyPlayOnceNext;
    w->motion.frame = 1.05f;
    EnemyAiExec(t);
    EXPECT_FALSE(HasChild(t, EnemyBulletExec));
}

} // namespace e_ai_test
