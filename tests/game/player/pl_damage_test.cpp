// The damage check and the pre-update: what a hit costs (barrier, rings,
// walker and rival health), invulnerability and knock-back, the death of a
// rival; standing upright under each gravity, the ground snap's half-turn
// pick and the revival into an event pose.
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage/stage_game.h"
#include "src/world/enemy_work.h"
#include "tests/game/player_fixture.h"
#include "tests/game/voice_recorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace playertest {
namespace {

// Player numbers in the order the hit hook received them. The hook is a free function with no
// access to the fixture, so the list lives outside it and SetUp has to empty it.
std::vector<int> g_hooked;
void RecordHit(int n) { g_hooked.push_back(n); }

// Sets up one hit at a time and runs the damage check or the pre-update directly, without a frame
// loop. A test makes a player, gives it a body shape, raises the hurt flag or fills in a touch by
// hand, then reads the action, counter, speeds and health. The hook, gravity and control flags are
// globals, so SetUp and TearDown bring them to known values.
class DamageTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        g_hooked.clear();
        // Lets a test see whether a hit got as far as the hook: a barrier must stop it before
        // that, an ordinary hit must not.
        PlayerHitHook = RecordHit;
        savedControl_[0] = PlayerControlEnabled[0];
        savedControl_[1] = PlayerControlEnabled[1];
        EventPlaying = 0;
        EventHoldMask = 0;
        // Axis mode 3 is the one in which standing upright means zero rotation, as the table in
        // the gravity test shows.
        GravityAxisMode = 3;
        // With control off the ground snap doesn't act, so the other tests aren't moved onto a
        // floor; the snap test turns it on itself.
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 0;
        CollisionQueryReset();
    }
    void TearDown() override {
        PlayerHitHook = nullptr;
        GravityAxisMode = 3;
        PlayerControlEnabled[0] = savedControl_[0];
        PlayerControlEnabled[1] = savedControl_[1];
        // No test here writes these two. They are reset in case the code under test changed them,
        // for instance when a player or rival dies.
        ClockStopped = 0;
        EndReason = kEndNone;
        PlayerTest::TearDown();
    }
    std::uint8_t savedControl_[2] = {};
    Task* Player(int n, int character, int kind) {
        Task* task = MakeCharacter(n, character, kind);
        EXPECT_NE(task, nullptr);
        return task;
    }
    // A body shape for the player, and optionally a hit by another object's
    // shape of the given attribute.
    static void Body(Task* task, std::uint8_t damage = 0) {
        CollisionShape body = {};
        body.kind = kShapeSphere;
        body.damage = damage;
        // A fatal check leaves only this helper, not the test that called it. It also requires the
        // function to return void.
        ASSERT_EQ(CollisionInit(task, &body, 1, 0), 1);
    }
    // Builds the touch that a collision pass would otherwise record. Body has to run first,
    // because the hit goes into the victim's collision record. Both flags are needed: touched
    // marks the hit list as filled, and hurt makes the damage check act.
    static Task* HitBy(Task* task, int attribute) {
        Task* other = TaskCreateWithWork(kTaskEntity, 3, nullptr, "Attacker");
        CollisionShape shape = {};
        shape.attribute = static_cast<std::uint8_t>(attribute);
        CollisionInit(other, &shape, 1, 4);
        CollisionInfo* info = task->entity->colli;
        info->hits[info->hitCount] = {0, 0, 0, other};
        ++info->hitCount;
        info->flags |= kColliTouched;
        task->entity->flags |= kEntityHurt;
        // The hit list was changed by hand, so any query state from before must not be used for
        // the next check.
        CollisionQueryReset();
        return other;
    }
    VoiceRecorder voices_;
};

// The barrier is used up and the hook and voices stay silent, but the player still goes into
// action 15 with the counter at 120. A hit also takes the player off a path, which is why the path
// flag is set beforehand and must be gone afterwards.
TEST_F(DamageTest, ABarrierAbsorbsTheHitButTheHurtActionStands) {
    Task* task = Player(0, 0, 0);
    Body(task);
    WorkOf(task)->powerUpFlags = kPowerBarrier;
    task->entity->flags |= kEntityHurt | kEntityOnPath;
    EXPECT_EQ(PlayerCheckDamage(task->entity, WorkOf(task)), 1);
    EXPECT_EQ(WorkOf(task)->powerUpFlags, 0);
    EXPECT_EQ(task->entity->action, 15);
    EXPECT_EQ(task->entity->counter, 120);
    EXPECT_TRUE(g_hooked.empty());
    EXPECT_TRUE(voices_.Clips().empty());
    EXPECT_FALSE(task->entity->flags & (kEntityHurt | kEntityOnPath));
}

// No attacker is needed: the hurt flag alone is enough for an ordinary hit. The throw uses the
// player's own physics, up at jump speed and backwards at jog speed, hence the minus sign.
TEST_F(DamageTest, AHitWithoutBarrierScattersTheRingsAndKnocksBack) {
    Task* task = Player(1, 1, 1);
    Body(task);
    LagFlags[1][2] = 1;
    task->entity->flags |= kEntityHurt;
    EXPECT_EQ(PlayerCheckDamage(task->entity, WorkOf(task)), 1);
    EXPECT_EQ(g_hooked, std::vector<int>{1});
    EXPECT_EQ(LagFlags[1][2], 0);
    EXPECT_EQ(WorkOf(task)->motion.requestedEntry, 21);
    EXPECT_FLOAT_EQ(WorkOf(task)->speed.y, WorkOf(task)->physics.jumpSpeed);
    EXPECT_FLOAT_EQ(WorkOf(task)->speed.x, -WorkOf(task)->physics.jogSpeed);
}

TEST_F(DamageTest, ABlastThrowsThePlayerAwayFromItsSource) {
    Task* task = Player(0, 0, 0);
    Body(task);
    // The distance to the origin is 5, so the direction away from it is (0.6, 0, 0.8). At a speed
    // of 8 that gives the 4.8 and 6.4 expected below.
    task->entity->pos = {3.0f, 0.0f, 4.0f};
    HitBy(task, 7); // a blast at the origin that is not a player
    EXPECT_EQ(PlayerCheckDamage(task->entity, WorkOf(task)), 1);
    EXPECT_EQ(task->entity->action, 67);
    EXPECT_EQ(WorkOf(task)->motion.requestedEntry, 24);
    EXPECT_EQ(WorkOf(task)->noControlTimer, 60);
    EXPECT_FLOAT_EQ(MoveOf(task)->velocity.x, 4.8f);
    EXPECT_FLOAT_EQ(MoveOf(task)->velocity.z, 6.4f);
    EXPECT_EQ(g_hooked, std::vector<int>{0});
}

// Surface flag 0x400 hurts without any hurt flag being raised. Only a body with full defence
// ignores it, and that defence does not help against a hit that is flagged.
TEST_F(DamageTest, DefenceThreeKeepsOffTheDamagingGroundButNotAFlaggedHit) {
    Task* task = Player(0, 0, 0);
    // The defence sits in bits 2 and 3 of the damage byte: 0x0C gives 3, while the 0x08 used
    // further down gives 2 and does not protect.
    Body(task, 0x0C);
    WorkOf(task)->surfaceFlags = 0x400;
    EXPECT_EQ(PlayerCheckDamage(task->entity, WorkOf(task)), 0);
    EXPECT_EQ(task->entity->counter, 0);
    task->entity->flags |= kEntityHurt;
    EXPECT_EQ(PlayerCheckDamage(task->entity, WorkOf(task)), 1);

    Task* plain = Player(1, 0, 0);
    Body(plain, 0x08);
    WorkOf(plain)->surfaceFlags = 0x400;
    EXPECT_EQ(PlayerCheckDamage(plain->entity, WorkOf(plain)), 1);
}

// With upgrade bit 0x8000, a hit costs speed and not an action: 6.0 becomes 3.0, the counter is
// set to 120, and the check answers 0 because the player was not put into the hurt state.
TEST_F(DamageTest, TheUpgradeHalvesSpeedAndAMissedPlayerOnlyGetsInvulnerability) {
    Task* task = Player(0, 0, 0);
    Body(task);
    WorkOf(task)->upgradeBits = 0x8000;
    WorkOf(task)->speed.x = 6.0f;
    task->entity->flags |= kEntityHurt;
    EXPECT_EQ(PlayerCheckDamage(task->entity, WorkOf(task)), 0);
    EXPECT_FLOAT_EQ(WorkOf(task)->speed.x, 3.0f);
    EXPECT_EQ(task->entity->counter, 120);
    EXPECT_EQ(task->entity->action, 0);

    WorkOf(task)->upgradeBits = 0;
    WorkOf(task)->powerUpFlags = kPowerMissed;
    EXPECT_EQ(PlayerCheckDamage(task->entity, WorkOf(task)), 0);
    EXPECT_TRUE(g_hooked.empty());
}

// Each case blocks damage in one way: the stage is over, the entity is in mode 2, or it is already
// in action 55, 56 or 57. A counter still at 0 shows that not even the invulnerability was
// started.
TEST_F(DamageTest, NoDamageWhileClearedUntouchableOrAlreadyDying) {
    Task* task = Player(0, 0, 0);
    Body(task);
    struct Case {
        // The second value goes into the entity's mode; 1 is the ordinary player, used wherever
        // something else should be what blocks the hit.
        std::uint8_t stageOver, kind, action;
    };
    for (const Case& c : {Case{1, 1, 0}, Case{0, 2, 0}, Case{0, 1, 55}, Case{0, 1, 56}, Case{0, 1, 57}}) {
        StageOver = c.stageOver;
        task->entity->mode = c.kind;
        task->entity->action = c.action;
        task->entity->flags |= kEntityHurt;
        EXPECT_EQ(PlayerCheckDamage(task->entity, WorkOf(task)), 0) << int(c.action);
        EXPECT_EQ(task->entity->counter, 0);
    }
    // This fixture's own SetUp doesn't clear the flag, so the test puts it back itself.
    StageOver = 0;
}

// The attacker's attribute picks a base damage, and the kinds on either side then scale it.
// Attribute 10 on a kind-14 victim costs 3.0 * 0.7 = 2.1, leaving 7.9. A kind-14 opponent raises
// damage by a fifth, so attribute 8 costs 4.9 * 1.2 = 5.88 and leaves 4.12.
TEST_F(DamageTest, WalkerDamageByAttackAndKinds) {
    struct Case {
        int attribute, victimKind, otherKind;
        float after;
    };
    // From health 10: attribute 8 takes 4.9, 10 and 9 take 3.0, 7 takes 1.0,
    // anything else 3.0; a kind-14 victim takes 0.7 of it, a kind-13 attacker
    // deals 0.8; against a kind-14 opponent 8 takes 5.88 and 10 takes 3.6.
    const Case cases[] = {
        {8, 6, 0, 5.1f},   {10, 6, 0, 7.0f}, {9, 6, 0, 7.0f},  {7, 6, 0, 9.0f},   {0, 6, 0, 7.0f},
        {10, 14, 0, 7.9f}, {10, 6, 13, 7.6f}, {8, 6, 14, 4.12f}, {10, 6, 14, 6.4f},
    };
    for (const Case& c : cases) {
        Task* task = Player(0, 6, c.victimKind);
        // The touching object made by HitBy has no kind of its own in this test; the opponent's
        // kind comes from this second player, so it has to exist before the check runs.
        Task* other = Player(1, 7, c.otherKind);
        Body(task);
        WorkOf(task)->walkerHealth = 10.0f;
        HitBy(task, c.attribute);
        PlayerCheckDamage(task->entity, WorkOf(task));
        EXPECT_NEAR(WorkOf(task)->walkerHealth, c.after, 1e-5f) << c.attribute << " " << c.victimKind;
        TaskDelete(task);
        // Both slots have to be free again, because the next case makes players 0 and 1 with other
        // kinds.
        TaskDelete(other);
    }
}

// The last object that touched a walker, when an enemy with an enemy work,
// deals the damage that work holds; other lists and no work fall back.
TEST_F(DamageTest, AnEnemysOwnDamageHurtsAWalker) {
    struct Case {
        int list;
        bool work;
        float after;
    };
    const Case cases[] = {{2, true, 7.5f}, {3, true, 7.5f}, {4, true, 7.0f}, {2, false, 7.0f}};
    for (const Case& c : cases) {
        Task* task = Player(0, 6, 6);
        Body(task);
        WorkOf(task)->walkerHealth = 10.0f;
        Task* enemy = TaskCreateWithWork(kTaskEntity, 3, nullptr, "Enemy");
        CollisionShape shape = {};
        CollisionInit(enemy, &shape, 1, c.list);
        EnemyWork* work = nullptr;
        if (c.work) {
            // The block comes from the game's tagged allocator and is handed to the task through
            // work2. The test doesn't free it itself but deletes the task.
            work = static_cast<EnemyWork*>(MemCallocTagged(1, sizeof(EnemyWork), "test", __LINE__));
            work->auxF0 = 2.5f;
            enemy->work2 = work;
        }
        CollisionInfo* info = task->entity->colli;
        // The enemy is found through this field and not through the hit list alone. HitBy does not
        // set it.
        info->lastOther = enemy->entity->colli;
        info->hits[info->hitCount++] = {0, 0, 0, enemy};
        info->flags |= kColliTouched;
        task->entity->flags |= kEntityHurt;
        CollisionQueryReset();
        PlayerCheckDamage(task->entity, WorkOf(task));
        EXPECT_NEAR(WorkOf(task)->walkerHealth, c.after, 1e-5f) << c.list << " " << c.work;
        // Cleared before the deletes, so the player's collision record doesn't point at the
        // enemy's while the two are taken apart.
        info->lastOther = nullptr;
        TaskDelete(task);
        TaskDelete(enemy);
    }
}

// The first hit takes 3.5 to 0.5, crossing 3 on the way, which plays the voice line and leads to
// the normal hurt action. The second costs 3.0 with only 2.5 left, so the walker goes to action 57
// and is marked as missed.
TEST_F(DamageTest, AWalkerCrossingThreeSpeaksAndOneAtTwoAndAHalfMisses) {
    Task* task = Player(0, 6, 6);
    Body(task);
    WorkOf(task)->walkerHealth = 3.5f;
    HitBy(task, 10);
    EXPECT_EQ(PlayerCheckDamage(task->entity, WorkOf(task)), 1);
    EXPECT_NEAR(WorkOf(task)->walkerHealth, 0.5f, 1e-6f);
    EXPECT_EQ(voices_.Clips(), std::vector<int>{1663});
    EXPECT_EQ(task->entity->action, 15);

    task->entity->action = 0;
    WorkOf(task)->walkerHealth = 2.5f;
    // The touch from before is not built again; the flag alone starts a new check. Attribute 10
    // and the default both cost 3.0, so the result is the same either way.
    task->entity->flags |= kEntityHurt;
    EXPECT_EQ(PlayerCheckDamage(task->entity, WorkOf(task)), 1);
    EXPECT_EQ(task->entity->action, 57);
    EXPECT_TRUE(WorkOf(task)->powerUpFlags & kPowerMissed);
}

// A rival loses exactly 1.0 a hit, whatever touched it. The health is not reset between the cases,
// so they only work in this order: 3.0 to 2.0, to 1.0, to 0.0.
TEST_F(DamageTest, ARivalLosesOneHitPointAHitAndDiesAtZero) {
    StageNumber = 19;
    Player(0, 1, 1);
    Task* rival = Player(1, 0, 0);
    // Mode 3 is what makes this slot a rival; without it the entity would be handled as a player
    // and its health field would not count down.
    rival->entity->mode = 3;
    Body(rival);
    WorkOf(rival)->walkerHealth = 3.0f;
    struct Case {
        float health;
        int voice, action;
    };
    // Hurt lines by the health left (above 2.0 or not), the last-hit line
    // crossing 1.0, the death line at 0.
    for (const Case& c : {Case{2.0f, 2238, 15}, Case{1.0f, 2239, 15}, Case{0.0f, 2242, 57}}) {
        // The recorder keeps adding clips, so it is emptied to leave just the line of this hit.
        voices_.Clear();
        rival->entity->action = 0;
        rival->entity->flags |= kEntityHurt;
        EXPECT_EQ(PlayerCheckDamage(rival->entity, WorkOf(rival)), 1);
        EXPECT_FLOAT_EQ(WorkOf(rival)->walkerHealth, c.health);
        EXPECT_EQ(voices_.Clips(), std::vector<int>{c.voice}) << c.health;
        EXPECT_EQ(voices_.ClassOf(c.voice), 3);
        EXPECT_EQ(rival->entity->action, c.action);
    }
}

// A play-motion command brings a player back from action 55 or 57 into action 18, but not from 56.
// Parameter 85 is the exception and only works with two players. On success, the parameter becomes
// the requested motion and the counter drops from 30 to 0.
TEST_F(DamageTest, RevivalIntoThePoseTakesParameter85OnlyInTwoPlayerPlay) {
    Task* task = Player(0, 0, 0);
    struct Case {
        std::uint8_t twoPlayer;
        int action, parameter, after;
    };
    for (const Case& c : {Case{0, 57, 54, 18}, Case{0, 55, 54, 18}, Case{0, 57, 85, 57}, Case{1, 57, 85, 18},
                          Case{0, 56, 54, 56}}) {
        TwoPlayerMode = c.twoPlayer;
        task->entity->action = static_cast<std::uint8_t>(c.action);
        PlayerSetCommand(0, kCommandPlayMotion, c.parameter);
        task->entity->counter = 30;
        PlayerPreUpdate(task, task->entity, MoveOf(task), WorkOf(task));
        EXPECT_EQ(task->entity->action, c.after) << c.action << " " << c.parameter;
        if (c.after == 18) {
            EXPECT_EQ(WorkOf(task)->motion.requestedEntry, c.parameter);
            EXPECT_EQ(task->entity->counter, 0);
        }
    }
}

TEST_F(DamageTest, StandingOnAnObjectUprightsThePlayerForEachGravityAxis) {
    Task* task = Player(0, 0, 0);
    struct Case {
        int mode;
        float vy;
        std::int32_t x, z;
        bool upright;
    };
    const Case cases[] = {
        {2, 0.0f, 0, 0x8000, true},   {3, 0.0f, 0, 0, true},         {3, 0.00001f, 0, 0, true},
        {3, 0.00002f, 0, 0, false},   {2, -0.00002f, 0, 0x8000, false}, {5, 0.0f, 0x4000, 0, true},
    };
    for (const Case& c : cases) {
        GravityAxisMode = c.mode;
        // Starting from crooked angles makes sure that the expected ones were really written.
        task->entity->rot = {0x123, 0, 0x456};
        task->entity->flags = 0x20;
        MoveOf(task)->velocity = {0.0f, c.vy, 0.0f};
        PlayerPreUpdate(task, task->entity, MoveOf(task), WorkOf(task));
        EXPECT_EQ(bool(task->entity->flags & kEntityOnObject), c.upright) << c.mode << " " << c.vy;
        if (c.upright) {
            EXPECT_EQ(task->entity->rot.x, c.x);
            EXPECT_EQ(task->entity->rot.z, c.z);
        }
    }
}

// The snap needs three things at once: control enabled, feet at or below the floor, and floor
// flags without 0x2000. Each failing case breaks just one of them, and the height must then stay
// as it was.
TEST_F(DamageTest, TheGroundSnapPutsAFallingPlayerOnTheGroundUnderIt) {
    Task* task = Player(0, 0, 0);
    PlayerControlEnabled[0] = 1;
    PlayerWork* w = WorkOf(task);
    w->footProbe.floorHeight = 10.0f;
    w->footProbe.floorAngleX = 0x0200;
    w->footProbe.floorAngleZ = 0x0100;
    struct Case {
        float y;
        std::uint32_t floorFlags;
        bool control, snaps;
    };
    // The feet (height minus weight) must be at or below the ground.
    const float weight = w->physics.weight;
    // With the floor at 10, a height of 10 + weight puts the feet exactly on it and still snaps;
    // 0.01 more leaves them above it. The last two cases are low enough and fail for the floor
    // flag or the missing control.
    const Case cases[] = {
        {10.0f + weight, 0, true, true}, {10.0f + weight + 0.01f, 0, true, false},
        {10.0f, 0x2000, true, false},    {10.0f, 0, false, false},
    };
    for (const Case& c : cases) {
        PlayerControlEnabled[0] = c.control;
        // The ground flag from the case before has to go, or a case that must not snap would still
        // find it set.
        task->entity->flags = 0;
        task->entity->pos.y = c.y;
        // Only 0x0100 away from the floor's x angle of 0x0200, so the floor angles should be taken
        // over as they are, without a half turn.
        task->entity->rot = {0x0100, 0, 0};
        w->footProbe.floorFlags = c.floorFlags;
        PlayerPreUpdate(task, task->entity, MoveOf(task), w);
        EXPECT_EQ(bool(task->entity->flags & kEntityOnGround), c.snaps) << c.y << " " << c.floorFlags;
        if (c.snaps) {
            EXPECT_FLOAT_EQ(task->entity->pos.y, 10.0f);
            EXPECT_EQ(task->entity->rot.x, 0x0200);
            EXPECT_EQ(task->entity->rot.z, 0x0100);
            // The wanted rotation must follow as well, or the player would have a different angle
            // to turn back to after landing.
            EXPECT_EQ(MoveOf(task)->wantedRotation.x, 0x0200);
        } else {
            EXPECT_FLOAT_EQ(task->entity->pos.y, c.y);
        }
    }
}

} // namespace
} // namespace playertest
