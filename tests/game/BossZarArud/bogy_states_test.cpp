// The ghost's state machine as rows of (state and step, what is set up, the
// state after one frame of the handler): the attack cycle's timers, motions
// and choices, player 1's place on each side of the near and lunge distances,
// the scout's verdicts, the strikes of the exposed body, the sand running
// low, and the contact rules of the frame's movement.
#include "src/BossZarArud/bogy_arena.h"
#include "src/BossZarArud/bogy_scout.h"
#include "src/BossZarArud/zararud.h"

#include "graphics/motion/motion_ctrl.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "src/BossCommon/boss.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// One row per boss motion, refilled by each SetUp before the motion control is initialised with
// it, so a test that edits a row does not pass the change on.
MotionTableEntry g_bogyTable[kBogyMotionRows];

// The members are public because the row lambdas take the fixture by reference and change it from
// outside the class. SetUp and TearDown are also called by hand, once per row, so they must undo
// each other completely.
class BogyStatesTest : public ::testing::Test {
public:
    // The order matters: the arena and allocator come before the first task, the boss work before
    // the BogyWork hung on it, and the scout before the ghost, which is its child.
    void SetUp() override {
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        // Every row is the same, so a result cannot depend on which motion a state picks; a test
        // that needs the motion finished calls MotionEnds.
        for (MotionTableEntry& e : g_bogyTable) e = {nullptr, kMotionEndHold, 0, -1, 8, 0.0f, 60.0f, 1.0f};
        boss_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "BossBogyExec");
        ASSERT_NE(boss_, nullptr);
        BossWork* b = BossWorkCreate(boss_, 0);
        ASSERT_NE(b, nullptr);
        w_ = BossWorkAllocExtra<BogyWork>(b);
        ASSERT_NE(w_, nullptr);
        MotionCtrlInit(b->motion, g_bogyTable);
        b->power = 4.0f;
        BogyBossTask = boss_;
        w_->m.centre = kBogyCentre;
        w_->m.floor = kBogyFloor;
        w_->m.startRadius = 200.0f;
        e_ = boss_->entity;
        e_->pos = {0.0f, -20.0f, 0.0f}; // on the wall, radial angle -0x4000
        e_->rot.y = 0;                  // facing +z
        e_->scale = {1.0f, 1.0f, 1.0f};
        w_->scout = BogyScoutCreate(boss_);
        ASSERT_NE(w_->scout, nullptr);
        // Frame runs the boss's handler and not the scout's task, so the scout's state is written
        // directly.
        w_->scout->entity->action = kScoutPatrol;
        ghost_ = TaskCreateChild(kTaskEntity, NullTaskFunc, w_->scout);
        ASSERT_NE(ghost_, nullptr);
        ghost_->entity->pos = {200.0f, -35.0f, -200.0f}; // a quarter turn away
        // The globals are saved here and put back by TearDown. Two SetUps in a row would save
        // &player_ itself as the original, which is why the loops below call TearDown first.
        savedPlayer_ = PlayerEntities[0];
        savedWork_ = PlayerWorks[0];
        player_ = {};
        PlayerEntities[0] = &player_;
        PlayerWorks[0] = nullptr;
        PlayerAt(150.0f, 0x8000); // far off the boss's facing, away from the ghost
        ClockStopped = ClockHeldByEvent = StageFrozen = 0;
    }
    void TearDown() override {
        TaskDeleteAll();
        BogyBossTask = nullptr;
        PlayerEntities[0] = savedPlayer_;
        PlayerWorks[0] = savedWork_;
    }
    // Player 1 at distance d from the boss along its yaw plus `off`, on the floor.
    void PlayerAt(float d, std::int32_t off) {
        // Angles count 0x10000 to a full turn, so an offset of 0 is straight ahead and 0x8000 is
        // directly behind.
        const std::int32_t a = e_->rot.y + off;
        // The distance is horizontal only. With the boss at the origin and yaw 0, d 99 with offset
        // 0 puts the player at z 99, and offset 0x8000 at z -99.
        player_.pos = {e_->pos.x + d * qzSinAng(a), kBogyFloor, e_->pos.z + d * qzCosAng(a)};
    }
    // Writes state and step directly instead of going through BogySetState, which would clear the
    // attack, the tilt and the step that a row wants to start from.
    void Go(int state, int step) {
        e_->action = static_cast<std::uint8_t>(state);
        e_->command = static_cast<std::uint8_t>(step);
    }
    // Picks the handler by the state before the call and returns the state after it, so a change
    // made by the handler shows in the result.
    int Frame() {
        BogyHandlers[e_->action](boss_);
        return e_->action;
    }
    BossWork* Boss() { return BogyBoss(boss_); }
    // Marks the motion as ended and held at once, without playing its frames.
    void MotionEnds() { Boss()->motion->flags |= kMotionCtrlEnd | kMotionCtrlHeld; }

    Task* boss_ = nullptr;
    Task* ghost_ = nullptr;
    BogyWork* w_ = nullptr;
    EntityData* e_ = nullptr;
    // Owned by the fixture; PlayerEntities[0] points at it between SetUp and TearDown.
    EntityData player_{};
    EntityData* savedPlayer_ = nullptr;
    PlayerWork* savedWork_ = nullptr;
};

struct Row {
    const char* what;
    int state, step;
    std::function<void(BogyStatesTest&)> setUp;
    // Only the state is compared, so a row that moves to another step of the same state, such as
    // the next bowl, expects its own state again.
    int next;
};

TEST_F(BogyStatesTest, OneFrameOfEachRow) {
    // Most rows stand in pairs around a limit: counter 0 moves on and 1 stays, 99 lunges and 101
    // does not, power 3 still fires the volley and 2 drifts. The scout rows put the player at z
    // -230, 30 units from the ghost at z -200.
    const Row rows[] = {
        {"intro timer over", kBogyIntro, 1, [](BogyStatesTest& t) { t.e_->counter = 0; }, kBogyRise},
        {"intro one frame left", kBogyIntro, 1, [](BogyStatesTest& t) { t.e_->counter = 1; }, kBogyIntro},
        {"rise ended at power 4: volley", kBogyRise, 2, [](BogyStatesTest& t) { t.MotionEnds(); }, kBogyVolley},
        {"rise ended at power 3: volley", kBogyRise, 2, [](BogyStatesTest& t) { t.MotionEnds(); t.Boss()->power = 3.0f; }, kBogyVolley},
        {"rise ended at power 2: drift", kBogyRise, 2, [](BogyStatesTest& t) { t.MotionEnds(); t.Boss()->power = 2.0f; }, kBogyDrift},
        {"rise still rising", kBogyRise, 2, [](BogyStatesTest&) {}, kBogyRise},
        {"drift timer over", kBogyDrift, 1, [](BogyStatesTest& t) { t.e_->counter = 0; }, kBogyVolley},
        {"drift one frame left", kBogyDrift, 1, [](BogyStatesTest& t) { t.e_->counter = 1; }, kBogyDrift},
        {"last bowl fired: breath", kBogyVolley, 3, [](BogyStatesTest& t) { t.MotionEnds(); t.w_->shots = 0; }, kBogyBreath},
        {"a bowl left: next bowl", kBogyVolley, 3, [](BogyStatesTest& t) { t.MotionEnds(); t.w_->shots = 1; }, kBogyVolley},
        {"breath over", kBogyBreath, 4, [](BogyStatesTest& t) { t.e_->counter = 0; }, kBogyRise},
        {"breath going on", kBogyBreath, 4, [](BogyStatesTest& t) { t.e_->counter = 2; }, kBogyBreath},
        {"player 99 in front: lunge", kBogyRise, 1, [](BogyStatesTest& t) { t.PlayerAt(99.0f, 0); }, kBogyLunge},
        {"player 101 in front: no lunge", kBogyRise, 1, [](BogyStatesTest& t) { t.PlayerAt(101.0f, 0); }, kBogyRise},
        {"player 99 behind: no lunge", kBogyRise, 1, [](BogyStatesTest& t) { t.PlayerAt(99.0f, 0x8000); }, kBogyRise},
        {"lunge over, player far: next attack", kBogyLunge, 3,
         [](BogyStatesTest& t) { t.PlayerAt(101.0f, 0x8000); t.w_->routeKind = 2; }, kBogyDrift},
        {"lunge over, player near: lunge again", kBogyLunge, 3, [](BogyStatesTest& t) { t.PlayerAt(99.0f, 0x8000); }, kBogyLunge},
        {"scout has no ghost: reveal", kBogyRise, 1,
         [](BogyStatesTest& t) { CollisionInit(t.ghost_, nullptr, 0, 4); TaskDelete(t.ghost_); }, kBogyReveal},
        {"scout spots player: swoop", kBogyRise, 1,
         [](BogyStatesTest& t) { t.player_.pos = {200.0f, kBogyFloor, -230.0f}; }, kBogySwoop},
        {"swoop without a ghost: reveal", kBogySwoop, 0, [](BogyStatesTest& t) { TaskDelete(t.ghost_); }, kBogyReveal},
        {"spin over on row 0: next attack", kBogySpin, 1,
         [](BogyStatesTest& t) { t.e_->counter = 0; t.w_->routeKind = 4; }, kBogyBreath},
        {"breath at power 4 ignores the scout", kBogyBreath, 1,
         [](BogyStatesTest& t) { t.player_.pos = {200.0f, kBogyFloor, -230.0f}; }, kBogyBreath},
        {"breath at power 3 heeds the scout", kBogyBreath, 1,
         [](BogyStatesTest& t) { t.player_.pos = {200.0f, kBogyFloor, -230.0f}; t.Boss()->power = 3.0f; }, kBogySwoop},
        {"shadow with the sand out: gives up", kBogyShadow, 6, [](BogyStatesTest& t) { t.e_->scale.x = 0.2f; }, kBogyRecover},
    };
    for (const Row& r : rows) {
        // The whole scene is rebuilt for each row, since a deleted ghost or a lowered power would
        // otherwise reach the next one. The test framework has already run SetUp once, so the
        // teardown comes first.
        TearDown();
        SetUp();
        Go(r.state, r.step);
        // Runs after Go and the rebuild, so it works on the new tasks and can still override what
        // they start with.
        r.setUp(*this);
        EXPECT_EQ(Frame(), r.next) << r.what;
    }
}

TEST_F(BogyStatesTest, ShadowStepsToTheDissolveWhenTheSandRunsLow) {
    // Without a running sandglass the sand left is 0: below 120 the shadow
    // gives up (step 6) from any step.
    for (int step : {1, 2, 3, 4, 5}) {
        Go(kBogyShadow, step);
        // A scale well above the 0.2 with which the table's step 6 row moves on to recovery, so
        // here the frame stops at step 6.
        e_->scale.x = 1.5f;
        Frame();
        EXPECT_EQ(e_->command, 6) << step;
        EXPECT_TRUE(e_->flags & kBogyDissolve);
    }
}

TEST_F(BogyStatesTest, OnlyStepsThreeAndFourOfTheExposureCanBeStruck) {
    struct Strike {
        // A nextStep of -1 means the step is not checked. A strike that counts takes 1 from the
        // power: 4 becomes 3 and the body flinches, while 1 becomes 0 and leads to the defeat.
        int step;
        float power;
        float after;
        int state, nextStep;
    } rows[] = {
        {1, 4.0f, 4.0f, kBogyExposed, -1}, {2, 4.0f, 4.0f, kBogyExposed, -1},
        {3, 4.0f, 3.0f, kBogyExposed, 5},  {4, 2.0f, 1.0f, kBogyExposed, 5},
        {4, 1.0f, 0.0f, kBogyDefeat, 0},   {5, 3.0f, 3.0f, kBogyExposed, -1},
    };
    CollisionShape shapes[11] = {};
    for (const Strike& r : rows) {
        TearDown();
        SetUp();
        // SetUp gives the boss no collision, and the damage flag below is written through it, so
        // it is made again after each rebuild.
        ASSERT_TRUE(CollisionInit(boss_, shapes, 11, 3));
        // Plenty of sand running.
        const qzVector at = {200.0f, -30.0f, -200.0f};
        Task* glass = ObjectSandglassStart(kBogySandglassKey, &at, 0, kBogySandFrames);
        ASSERT_NE(glass, nullptr);
        // The sand counts as 0 unless a glass is running, and running out would end the exposure
        // for a reason other than the strike.
        glass->entity->action = kSandglassRunning;
        Go(kBogyExposed, r.step);
        e_->counter = 50;
        w_->m.waypoint = {400.0f, -40.0f, 0.0f}; // far: step 2 stays step 2
        Boss()->power = r.power;
        // Sets the mark of a hit by hand, so no attacker or collision pass is needed.
        boss_->entity->colli->flags |= kColliDamaged;
        Frame();
        EXPECT_EQ(Boss()->power, r.after) << "step " << r.step;
        EXPECT_EQ(e_->action, r.state) << "step " << r.step;
        if (r.nextStep >= 0) {
            EXPECT_EQ(e_->command, r.nextStep) << "step " << r.step;
        }
        // The flinch is asked for only where the strike lands and the boss survives it.
        if (r.state == kBogyExposed && r.nextStep == 5) {
            EXPECT_TRUE(e_->flags & kBogyFlinching);
        }
    }
}

TEST_F(BogyStatesTest, MovementTurnsAHurtPlayerIntoASpinButNotInTheBreath) {
    const qzVector at = {200.0f, -30.0f, -200.0f};
    w_->sandglass = ObjectSandglassStart(kBogySandglassKey, &at, 0, kBogySandFrames);
    ASSERT_NE(w_->sandglass, nullptr);
    struct Case {
        int state, action, next;
    } rows[] = {
        {kBogyRise, 15, kBogySpin}, {kBogyRise, 14, kBogyRise}, {kBogyLunge, 15, kBogySpin},
        {kBogyBreath, 15, kBogyBreath}, {kBogyIntro, 15, kBogyIntro}, {kBogySpin, 15, kBogySpin},
    };
    for (const Case& r : rows) {
        Go(r.state, 1);
        // Set again for each case, because the scene is not rebuilt in this loop and an earlier
        // case may have changed state.
        w_->movementMode = kBogyMoveFloat;
        player_.action = static_cast<std::uint8_t>(r.action);
        // Calls the movement directly rather than through a handler, so a change of state comes
        // from the contact rules alone.
        BogyMove(boss_);
        EXPECT_EQ(e_->action, r.next) << r.state << " " << r.action;
    }
    // The sandglass dropped (its ghost gone): the reveal.
    TaskDelete(ghost_);
    Go(kBogyRise, 1);
    // Action 0 keeps the hurt rule out of play, leaving the missing ghost as the cause of the
    // reveal.
    player_.action = 0;
    BogyMove(boss_);
    EXPECT_EQ(e_->action, kBogyReveal);
}

TEST_F(BogyStatesTest, StateChangesEndTheRunningAttack) {
    Task* attack = TaskCreateWithWork(kTaskEntity, 3, NullTaskFunc, "BogyFireBowlExec");
    ASSERT_NE(attack, nullptr);
    w_->attack = attack;
    // Every field that the change of state must clear first gets a value other than zero, so a
    // reset that is left out shows up.
    e_->rot.x = 0x100;
    e_->rot.z = 0x200;
    e_->flags |= kBogyWaypointMode;
    w_->m.tiltOffset = 0x300;
    BogySetState(boss_, kBogySpin);
    EXPECT_EQ(w_->attack, nullptr);
    EXPECT_EQ(e_->rot.x, 0);
    EXPECT_EQ(e_->rot.z, 0);
    EXPECT_FALSE(e_->flags & kBogyWaypointMode);
    EXPECT_EQ(w_->m.tiltOffset, 0);
    EXPECT_EQ(e_->action, kBogySpin);
    // A new state starts at step 0, whatever step the old one had reached.
    EXPECT_EQ(e_->command, 0);
}

} // namespace
