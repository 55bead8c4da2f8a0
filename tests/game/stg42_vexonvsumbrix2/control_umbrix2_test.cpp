// Stage 42's rival control: the state machine as one table (state, counter
// and limit, the two heroes' places, actions, contact and speeds, the
// rival's power; the inputs written for player 2, its speed and the next
// state), the return after a fall, the opening and its retry message, the
// restart, the rival's speed factor and its attack and jump tests.
#include "src/stg42_vexonvsumbrix2/control_umbrix2.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"

#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/stage_counters.h"
#include "port/sound/adx.h"
#include "src/core/task.h"
#include "src/figure/vexon/vex_eff.h"
#include "src/player/player.h"
#include "src/stage_kit/rival/rival_battle.h"
#include "tests/game/object/object_fixture.h"

#include <array>
#include <cmath>
#include <vector>

namespace control_umbrix2_test {

// Run speed given to both heroes. Several rules turn on being faster or slower than it, so the
// rows use 2.0 below it, 3.0 above it and the value itself for the edge.
constexpr float kRun = 2.3f;

// Two heroes and one control task, stepped by calling its exec directly. The heroes' own tasks do
// not run in a step, so each result of the control can be read straight after it.
class ControlUmbrix2Test : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        p1_ = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        p2_ = AddPlayer(1, 1, {100.0f, 0.0f, 0.0f});
        WorkOf(p2_)->physicsKind = 1;
        for (Task* p : {p1_, p2_}) WorkOf(p)->physics.runSpeed = kRun;
        control_ = ControlUmbrixCreate();
        ASSERT_NE(control_, nullptr);
        saved_ = {StageState, RetryCount};
        StageFrameCounter = 100;
        StageState = kStagePlay;
        RetryCount = 0;
        PauseBlock = 0;
        ClockHeldByEvent = 0;
        TimeStopMask = 0;
        StageClearGuard[0] = 0;
        // The cruise limit is drawn at random, so a fixed seed keeps each run the same.
        platform::crt::Srand(7);
    }
    void TearDown() override {
        StageState = saved_[0];
        RetryCount = saved_[1];
        // The opening blocks pausing and takes player 1's control, and a case may end in the
        // middle of it, so both are given back here along with the special's lock and levels.
        PauseBlock = 0;
        RivalSpecialLock = 0;
        for (auto& row : SpecialLevel) row[0] = row[1] = row[2] = 0;
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
        ObjectTest::TearDown();
    }
    ControlUmbrix2Work* W() const { return static_cast<ControlUmbrix2Work*>(control_->work4); }
    EntityData* E1() const { return p1_->entity; }
    EntityData* E2() const { return p2_->entity; }
    PlayerWork* W1() const { return WorkOf(p1_); }
    PlayerWork* W2() const { return WorkOf(p2_); }
    // One exec with player 2's inputs cleared first, as the pad update does.
    void Step() {
        for (int n = 0; n < 2; ++n) {
            // -1 and 0 mark a stick the control has not written. Player 1's stick is cleared too
            // because pre-play writes both.
            StickAngle[n] = -1;
            StickMagnitude[n] = 0.0f;
        }
        ButtonAHeld[1] = ButtonAPressed[1] = ButtonBXHeld[1] = ButtonBXPressed[1] = 0;
        ControlUmbrix(control_);
    }
    Task* p1_ = nullptr;
    Task* p2_ = nullptr;
    Task* control_ = nullptr;
    std::array<std::int16_t, 2> saved_{};
};

// The control flashes alive at level 3, with where each stays.
std::vector<qzVector> Flashes() {
    std::vector<qzVector> out;
    // The level's tasks form a ring: the walk ends on coming back to the head, and a null head
    // gives an empty list.
    for (Task* t = TaskLevelHeads[3]; t;) {
        if (t->exec == RivalRingsExec) {
            const auto* w = static_cast<const TimeStopRingsWork*>(t->work2);
            // Only a fixed flash reports its stored place; one that is not shows as -1 on each
            // axis, which matches no place expected below.
            out.push_back(w->fixed ? qzVector{w->at[0], w->at[1], w->at[2]} : qzVector{-1.0f, -1.0f, -1.0f});
        }
        t = t->next;
        if (t == TaskLevelHeads[3]) break;
    }
    return out;
}

enum Contact { kAir, kGround };

// One row of the state table. The defaults make a neutral scene: player 1 at 0 and faster than its
// run speed, the rival 100 ahead on the ground at power 5, looking back at it, ten frames into a
// limit of 100. A row names only what differs, in the order declared here, as designated
// initialisers require. The fields state and next have no default, and a row that leaves one out
// gets 0.
struct Case {
    const char* what;
    std::uint8_t state;
    std::int16_t counter = 10;
    std::int16_t limit = 100;
    float p1x = 0.0f;
    std::uint8_t p1Action = 0;
    float p1Speed = 3.0f;
    qzVector p2 = {100.0f, 0.0f, 0.0f};
    std::int32_t p2Yaw = 0x8000; // toward player 1 when ahead of it
    Contact contact = kGround;
    float p2Up = 0.0f;
    float p2Speed = 3.0f;
    float power = 5.0f;
    std::uint8_t lock = 0;
    std::uint16_t p2Hurt = 0;
    // Expected:
    std::uint8_t next;
    std::uint8_t pressedA = 0, heldA = 0, pressedB = 0;
    float stick = 0.0f;        // player 2's stick magnitude (0: not written)
    std::int32_t angle = -1;   // its angle, -1: not checked
    float speedFactor = 1.0f;  // player 2's forward speed after / before
};

// Each row sets up one moment, runs the control for one step and checks the inputs, the speed and
// the next state. Many rows come in pairs on either side of an edge: at 61 ahead a chasing rival
// of power 5 goes from 3.0 to 2.88 (factor 0.96), at 60 it keeps 3.0.
TEST_F(ControlUmbrix2Test, StateTable) {
    // Ahead and behind are read along x, so a rival at -20 with player 1 at 0 is 20 behind. Limits
    // must be passed, not met: counter 101 of 100 leaves the cruise, 180 of 180 stays in the
    // special. Landing counts only from counter 2, so ground contact still reported at take-off
    // does not end a jump. Where action 13 and the distance ahead both apply, the action's factor
    // of 1.006 replaces the one chosen by power.
    const Case cases[] = {
        // Chase.
        {.what = "chase: more than 10 behind steers at player 1 and speeds up", .state = kUmbrix2Chase,
         .p2 = {-20, 0, 0}, .p2Yaw = 0, .next = kUmbrix2Chase, .stick = 1.0f, .angle = 0, .speedFactor = 1.005f},
        {.what = "chase: behind but slow keeps its speed", .state = kUmbrix2Chase, .p2 = {-20, 0, 0}, .p2Yaw = 0,
         .p2Speed = 2.0f, .next = kUmbrix2Chase, .stick = 1.0f},
        {.what = "chase: player 1 at its run speed keeps the rival's", .state = kUmbrix2Chase, .p1Speed = kRun,
         .p2 = {-20, 0, 0}, .p2Yaw = 0, .next = kUmbrix2Chase, .stick = 1.0f},
        {.what = "chase: 10 behind runs straight", .state = kUmbrix2Chase, .p2 = {-10, 0, 0}, .p2Yaw = 0,
         .next = kUmbrix2Chase, .stick = 1.0f, .angle = 0},
        {.what = "chase: 61 ahead holds back by its power", .state = kUmbrix2Chase, .p2 = {61, 0, 0}, .p2Yaw = 0,
         .next = kUmbrix2Chase, .stick = 1.0f, .speedFactor = 0.96f},
        {.what = "chase: 60 ahead does not", .state = kUmbrix2Chase, .p2 = {60, 0, 0}, .p2Yaw = 0,
         .next = kUmbrix2Chase, .stick = 1.0f},
        {.what = "chase: a spinning player 1 faced: jump", .state = kUmbrix2ChaseAgain, .p1Action = 13,
         .next = kUmbrix2Jump, .pressedA = 1, .heldA = 1, .stick = 1.0f, .speedFactor = 1.006f},
        {.what = "chase: spin behind a slow rival: jump", .state = kUmbrix2Chase, .p1Action = 13, .p2Yaw = 0,
         .p2Speed = 2.0f, .next = kUmbrix2Jump, .pressedA = 1, .heldA = 1, .stick = 1.0f},
        {.what = "chase: spin behind a fast rival: nothing", .state = kUmbrix2Chase, .p1Action = 13, .p2Yaw = 0,
         .next = kUmbrix2Chase, .stick = 1.0f, .speedFactor = 1.006f},
        {.what = "chase: action 61 faced: jump", .state = kUmbrix2Chase, .p1Action = 61, .next = kUmbrix2Jump,
         .pressedA = 1, .heldA = 1, .stick = 1.0f, .speedFactor = 0.96f},
        {.what = "chase: power 3 and player 1 faced: attack jump", .state = kUmbrix2Chase, .power = 3.0f,
         .next = kUmbrix2AttackJump, .pressedA = 1, .heldA = 1, .stick = 1.0f, .speedFactor = 0.972f},
        {.what = "chase: power 3.5 does not attack", .state = kUmbrix2Chase, .power = 3.5f, .next = kUmbrix2Chase,
         .stick = 1.0f, .speedFactor = 0.972f},
        {.what = "chase: 61 frames: cruise", .state = kUmbrix2Chase, .counter = 61, .p2 = {50, 0, 0}, .p2Yaw = 0,
         .next = kUmbrix2Cruise, .stick = 1.0f},
        {.what = "chase: 60 frames: still chasing", .state = kUmbrix2Chase, .counter = 60, .p2 = {50, 0, 0},
         .p2Yaw = 0, .next = kUmbrix2Chase, .stick = 1.0f},
        // Jump and rise.
        {.what = "jump: landed after 2", .state = kUmbrix2Jump, .counter = 2, .next = kUmbrix2ChaseAgain},
        {.what = "jump: ground within 2 frames holds", .state = kUmbrix2Jump, .counter = 1, .next = kUmbrix2Jump,
         .heldA = 1},
        {.what = "jump: at the top 31 up: rise", .state = kUmbrix2Jump, .p2 = {100, 31, 0}, .contact = kAir,
         .next = kUmbrix2Rise, .heldA = 1},
        {.what = "jump: at the top 30 up: holds", .state = kUmbrix2Jump, .p2 = {100, 30, 0}, .contact = kAir,
         .next = kUmbrix2Jump, .heldA = 1},
        {.what = "rise: slowing to 0.3 31 up: homing", .state = kUmbrix2Rise, .p2 = {100, 31, 0}, .contact = kAir,
         .p2Up = 0.3f, .next = kUmbrix2Homing, .pressedA = 1, .heldA = 1},
        {.what = "rise: still at 0.31", .state = kUmbrix2Rise, .p2 = {100, 31, 0}, .contact = kAir, .p2Up = 0.31f,
         .next = kUmbrix2Rise},
        {.what = "rise: landed", .state = kUmbrix2Rise, .counter = 2, .next = kUmbrix2ChaseAgain},
        // Cruise.
        {.what = "cruise: past its limit: chase", .state = kUmbrix2Cruise, .counter = 101, .p1x = 90,
         .next = kUmbrix2Chase},
        {.what = "cruise: low at 0.65 of a stretch: jump the gap", .state = kUmbrix2Cruise, .p1x = 340,
         .p2 = {345, -5, 0}, .p2Yaw = 0, .next = kUmbrix2AttackJump, .pressedA = 1, .heldA = 1, .stick = 1.0f,
         .angle = 0},
        {.what = "cruise: low before 0.65 runs on", .state = kUmbrix2Cruise, .p1x = 340, .p2 = {344, -5, 0},
         .p2Yaw = 0, .next = kUmbrix2Cruise, .stick = 1.0f, .speedFactor = 1.007f},
        {.what = "cruise: at 0.65 but not below -4", .state = kUmbrix2Cruise, .p1x = 340, .p2 = {345, -4, 0},
         .p2Yaw = 0, .next = kUmbrix2Cruise, .stick = 1.0f, .speedFactor = 1.007f},
        {.what = "cruise: 241 ahead at power 5: special", .state = kUmbrix2Cruise, .p2 = {241, 0, 0}, .p2Yaw = 0,
         .next = kUmbrix2SpecialApproach},
        {.what = "cruise: 240 ahead at power 5 holds back", .state = kUmbrix2Cruise, .p2 = {240, 0, 0}, .p2Yaw = 0,
         .next = kUmbrix2Cruise, .stick = 1.0f, .speedFactor = 0.96f},
        {.what = "cruise: 321 ahead at power 1: special", .state = kUmbrix2Cruise, .p2 = {321, 0, 0}, .p2Yaw = 0,
         .power = 1.0f, .next = kUmbrix2SpecialApproach},
        {.what = "cruise: 44 ahead speeds up", .state = kUmbrix2Cruise, .p2 = {44, 0, 0}, .p2Yaw = 0,
         .next = kUmbrix2Cruise, .stick = 1.0f, .speedFactor = 1.007f},
        {.what = "cruise: 45 ahead at power 1", .state = kUmbrix2Cruise, .p2 = {45, 0, 0}, .p2Yaw = 0, .power = 1.0f,
         .next = kUmbrix2Cruise, .stick = 1.0f, .speedFactor = 0.999f},
        {.what = "cruise: power 2 and faced: attack jump", .state = kUmbrix2Cruise, .p2 = {44, 0, 0}, .power = 2.0f,
         .next = kUmbrix2AttackJump, .pressedA = 1, .heldA = 1, .stick = 1.0f},
        {.what = "cruise: power 3 does not attack", .state = kUmbrix2Cruise, .p2 = {44, 0, 0}, .power = 3.0f,
         .next = kUmbrix2Cruise, .stick = 1.0f, .speedFactor = 1.007f},
        {.what = "cruise: a spin faced: jump", .state = kUmbrix2Cruise, .p1Action = 13, .p2 = {44, 0, 0},
         .next = kUmbrix2Jump, .pressedA = 1, .heldA = 1},
        // Attack jump.
        {.what = "attack jump: landed: cruise", .state = kUmbrix2AttackJump, .counter = 2,
         .next = kUmbrix2Cruise, .stick = 1.0f},
        {.what = "attack jump: rising low holds", .state = kUmbrix2AttackJump, .p2 = {100, 10, 0}, .p2Yaw = 0,
         .contact = kAir, .p2Up = 0.5f, .next = kUmbrix2AttackJump, .heldA = 1, .stick = 1.0f},
        {.what = "attack jump: falling: rise", .state = kUmbrix2AttackJump, .p2 = {100, 10, 0}, .p2Yaw = 0,
         .contact = kAir, .p2Up = -0.1f, .next = kUmbrix2Rise, .heldA = 1, .stick = 1.0f},
        {.what = "attack jump: 26 up facing player 1: rise", .state = kUmbrix2AttackJump, .p2 = {100, 26, 0},
         .contact = kAir, .p2Up = 0.5f, .next = kUmbrix2Rise, .heldA = 1, .stick = 1.0f},
        {.what = "attack jump: 25 up facing player 1 holds", .state = kUmbrix2AttackJump, .p2 = {100, 25, 0},
         .contact = kAir, .p2Up = 0.5f, .next = kUmbrix2AttackJump, .heldA = 1, .stick = 1.0f},
        // Homing and special.
        {.what = "homing: landed", .state = kUmbrix2Homing, .counter = 2, .next = kUmbrix2Chase},
        {.what = "homing: within 2 frames", .state = kUmbrix2Homing, .counter = 1, .next = kUmbrix2Homing},
        {.what = "special: past 180", .state = kUmbrix2Special, .counter = 181, .limit = 180, .next = kUmbrix2Chase},
        {.what = "special: at 180", .state = kUmbrix2Special, .counter = 180, .limit = 180, .next = kUmbrix2Special},
        {.what = "special: hurt", .state = kUmbrix2Special, .counter = 5, .limit = 180, .p2Hurt = 30,
         .next = kUmbrix2Chase},
        {.what = "approach: the lock holds it", .state = kUmbrix2SpecialApproach, .lock = 2,
         .next = kUmbrix2SpecialApproach},
        {.what = "approach: in the air it steers softly", .state = kUmbrix2SpecialApproach, .p2 = {100, 10, 0},
         .contact = kAir, .lock = 2, .next = kUmbrix2SpecialApproach, .stick = 0.2f, .angle = 0x8000},
        {.what = "approach: 120 frames outlast the lock", .state = kUmbrix2SpecialApproach, .counter = 120,
         .lock = 2, .next = kUmbrix2Special, .pressedB = 1},
        {.what = "approach: the lock has run out", .state = kUmbrix2SpecialApproach, .lock = 1,
         .next = kUmbrix2Special, .pressedB = 1},
        {.what = "approach: hurt", .state = kUmbrix2SpecialApproach, .p2Hurt = 30, .next = kUmbrix2Chase},
        // Sent back.
        {.what = "fallen below -50: return", .state = kUmbrix2Cruise, .p2 = {100, -51, 0}, .next = kUmbrix2Return,
         .speedFactor = 0.0f},
        {.what = "at -50 it is not", .state = kUmbrix2Cruise, .p1x = 90, .p2 = {200, -50, 0}, .p2Yaw = 0,
         .next = kUmbrix2Cruise, .stick = 1.0f, .speedFactor = 0.96f},
        {.what = "151 behind: return", .state = kUmbrix2Homing, .p1x = 151, .p2 = {0, 0, 0}, .next = kUmbrix2Return,
         .speedFactor = 0.0f},
        {.what = "150 behind it is not", .state = kUmbrix2Homing, .counter = 1, .p1x = 150, .p2 = {0, 0, 0},
         .next = kUmbrix2Homing},
        {.what = "done stays done", .state = kUmbrix2Done, .p2 = {100, -60, 0}, .next = kUmbrix2Done},
    };
    for (const Case& c : cases) {
        // Names the row in a failure. The control's record is then blanked, so nothing a former
        // row left in it carries over.
        SCOPED_TRACE(c.what);
        *W() = {};
        W()->state = c.state;
        W()->counter = c.counter;
        W()->limit = c.limit;
        // Player 1 and its floor are both at height 0, so the rival's y is its height over either,
        // and a row at 31 or -51 means just that.
        E1()->pos = {c.p1x, 0.0f, 0.0f};
        E1()->action = c.p1Action;
        W1()->speed = {c.p1Speed, 0.0f, 0.0f};
        W1()->footProbe.floorHeight = 0.0f;
        E2()->pos = c.p2;
        E2()->rot.y = c.p2Yaw;
        E2()->flags = c.contact == kGround ? kEntityOnGround : 0;
        W2()->speed = {c.p2Speed, c.p2Up, 0.0f};
        W2()->walkerHealth = c.power;
        W2()->noControlTimer = c.p2Hurt;
        // Written for each row because the control changes it: the cruise row at 241 ahead sets it
        // to 60, which would otherwise still be there for the rows after it. A lock of 1 already
        // lets the approach go on, 2 does not.
        RivalSpecialLock = c.lock;
        Step();
        EXPECT_EQ(W()->state, c.next);
        EXPECT_EQ(ButtonAPressed[1], c.pressedA);
        EXPECT_EQ(ButtonAHeld[1], c.heldA);
        EXPECT_EQ(ButtonBXPressed[1], c.pressedB);
        EXPECT_FLOAT_EQ(StickMagnitude[1], c.stick);
        if (c.angle >= 0) {
            EXPECT_EQ(StickAngle[1], c.angle);
        }
        // The factor is the speed after the step over the speed before, so 0.0 in a row means the
        // speed was taken, as on a return.
        EXPECT_FLOAT_EQ(W2()->speed.x, c.p2Speed * c.speedFactor);
        // A change of state may restart the count, which then reads 1 after this step, or let it
        // run on, which takes 10 to 11. Either is accepted.
        if (c.next != c.state) {
            EXPECT_TRUE(W()->counter == 1 || W()->counter == c.counter + 1) << W()->counter;
        }
    }
}

TEST_F(ControlUmbrix2Test, TheSpecialIsCalledWithTheSecondLevelReadyAndTheLockSet) {
    W()->state = kUmbrix2Cruise;
    E2()->pos = {241.0f, 0.0f, 0.0f};
    // The first and third entries are set beforehand so that the call can be seen to clear them
    // and leave the second as the only one set.
    SpecialLevel[1][0] = 1;
    SpecialLevel[1][2] = 1;
    Step();
    ASSERT_EQ(W()->state, kUmbrix2SpecialApproach);
    EXPECT_EQ(SpecialLevel[1][0], 0);
    EXPECT_EQ(SpecialLevel[1][1], 1);
    EXPECT_EQ(SpecialLevel[1][2], 0);
    // The lock keeps the approach from turning into the special at once; an approach that reaches
    // counter 120 goes on in spite of it.
    EXPECT_EQ(RivalSpecialLock, 60);
    // A frozen player 1 takes it away again and ends the battle's control.
    W1()->powerUpFlags = kPowerMissed;
    Step();
    EXPECT_EQ(W()->state, kUmbrix2Done);
    EXPECT_EQ(SpecialLevel[1][1], 0);
}

TEST_F(ControlUmbrix2Test, AFallenRivalIsHeldBelowAndBroughtBackAheadAt330) {
    // The rival is only 100 behind, inside the 150 allowed, so it is the height of -60, below -50,
    // that sends it back.
    E1()->pos = {1000.0f, 0.0f, 0.0f};
    E2()->pos = {900.0f, -60.0f, 30.0f};
    W()->state = kUmbrix2Chase;
    W2()->speed = {5.0f, -3.0f, 0.0f};
    for (qzVector& node : W2()->nodePoints) node = {903.0f, -52.0f, 31.0f}; // its chest, wherever the body point is
    ASSERT_TRUE(Flashes().empty());
    Step();
    ASSERT_EQ(W()->state, kUmbrix2Return);
    EXPECT_EQ(W2()->speed.x, 0.0f) << "its speed is taken";
    auto flashes = Flashes();
    ASSERT_EQ(flashes.size(), 1u) << "the control flash where the rival was lost";
    EXPECT_FLOAT_EQ(flashes[0].x, 903.0f);
    EXPECT_FLOAT_EQ(flashes[0].y, -52.0f);
    EXPECT_FLOAT_EQ(flashes[0].z, 31.0f);
    // (The flashes' own execs do not run here: each made stays listed.)
    for (int frame = 1; frame < 300; ++frame) Step();
    // The step that lost the rival started the count, so the 299 above handle counters 1 to 299
    // and the next one handles 300.
    EXPECT_EQ(Flashes().size(), 1u) << "no second flash before counter 300";
    EXPECT_FLOAT_EQ(E2()->pos.x, 1450.0f) << "held 450 ahead of player 1";
    EXPECT_FLOAT_EQ(E2()->pos.y, -800.0f);
    // Moved off the middle so that the second flash can be seen to take its z from the rival,
    // while its height of 15 does not come from the body held at -800.
    E2()->pos.z = 12.0f;
    Step(); // counter 300
    flashes = Flashes();
    ASSERT_EQ(flashes.size(), 2u) << "the second flash where the rival comes back";
    // The order of the list is not relied on: the height tells the new flash from the one at -52.
    const qzVector& back = flashes[0].y == 15.0f ? flashes[0] : flashes[1];
    EXPECT_FLOAT_EQ(back.x, 1450.0f);
    EXPECT_FLOAT_EQ(back.y, 15.0f);
    EXPECT_FLOAT_EQ(back.z, 12.0f);
    Step();
    EXPECT_EQ(Flashes().size(), 2u) << "one flash only, at 300";
    E2()->pos.y = -900.0f;
    W2()->speed = {0.0f, -7.0f, 0.0f};
    while (W()->counter < 330) Step();
    // The loop stops with 330 reached but not yet handled; this step handles it and puts the rival
    // at height 20 on the middle line, z 0, in place of the 12 set above.
    Step();
    EXPECT_EQ(W()->state, kUmbrix2Chase);
    EXPECT_FLOAT_EQ(E2()->pos.x, 1450.0f);
    EXPECT_FLOAT_EQ(E2()->pos.y, 20.0f);
    EXPECT_FLOAT_EQ(E2()->pos.z, 0.0f);
    EXPECT_EQ(W2()->speed.y, 0.0f) << "the fall gathered below would carry it through the platform";
}

TEST_F(ControlUmbrix2Test, OpeningCardCameraAndTheMessageOnlyAfterARetry) {
    // Neither pre-play nor play: the control must not start the opening yet.
    StageState = kStagePrePlay + 1;
    Step();
    EXPECT_EQ(W()->state, kUmbrix2Wait) << "waits for play";
    StageState = kStagePlay;
    Step();
    EXPECT_EQ(W()->state, kUmbrix2Opening);
    EXPECT_EQ(W()->limit, 360);
    EXPECT_EQ(PauseBlock, 1);
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    EXPECT_FLOAT_EQ(W()->cameraPoint.x, 112.0f);
    EXPECT_FLOAT_EQ(W()->cameraPoint.y, 7.0f);
    // The message follows the retry count: none at 0, shown at 1, 2 and 5, and at 1 and 2 for
    // either kind of hero as player 1.
    struct Row {
        std::int16_t retries;
        std::int8_t playerKind;
        bool message;
    } rows[] = {{0, 0, false}, {1, 0, true}, {2, 1, true}, {5, 0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.retries);
        RetryCount = r.retries;
        W1()->physicsKind = r.playerKind;
        W()->state = kUmbrix2Opening;
        W()->messageShown = 0;
        W()->counter = 360;
        W()->limit = 360;
        // Counter 360 of 360 is not past the limit, so this step stays in the opening; it leaves
        // 361, and the next one ends it.
        Step();
        EXPECT_EQ(W()->state, kUmbrix2Opening) << "counter 360 is still the opening";
        Step();
        EXPECT_EQ(W()->state, kUmbrix2Cruise);
        EXPECT_EQ(W()->messageShown, r.message ? 1 : 0);
        // The new limit is the length of the cruise, drawn from 180 to 299.
        EXPECT_GE(W()->limit, 180);
        EXPECT_LT(W()->limit, 300);
        EXPECT_EQ(PlayerControlEnabled[0], 1);
        EXPECT_EQ(PauseBlock, 0);
    }
}

// Twenty frames before the opening's end the camera goes to the two-target
// mode between player 1 and the follow point, adjust 0, speed 0.5; a frame
// earlier it has not.
TEST_F(ControlUmbrix2Test, TheOpeningEndsOnTheTwoTargetCamera) {
    // The levels checked below need a live camera, so this case makes one and destroys it at the
    // end.
    CameraCreate(1);
    W()->state = kUmbrix2Opening;
    W()->limit = 360;
    W()->counter = 339;
    const int top = CameraGetTopLevel(0);
    // A step acts on the counter it finds and then adds one: this one acts on 339, the next on
    // 340, which is 360 - 20, and leaves 341.
    Step();
    ASSERT_EQ(CameraGetTopLevel(0), top) << "not at 339";
    Step();
    ASSERT_EQ(CameraGetTopLevel(0), top + 1) << "at 340";
    EXPECT_EQ(W()->counter, 341);
    EXPECT_EQ(CameraGetLevelMode(0, top + 1), kCamSs);
    EXPECT_EQ(CameraWorks[0].adjusts[top + 1].mode, kAdjNone);
    CameraDestroy();
}

TEST_F(ControlUmbrix2Test, PrePlayRunsBothStraightAndARestartStartsOver) {
    StageState = kStagePrePlay;
    Step();
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(StickAngle[n], 0) << n;
        EXPECT_EQ(StickMagnitude[n], 1.0f) << n;
    }
    EXPECT_EQ(W1()->speed.x, 6.0f);
    EXPECT_EQ(W2()->speed.x, 6.0f);
    // The stage is still in pre-play, as after a restart, while the record holds an old state and
    // count and the rival a power of 1; one step must bring back Wait, 0 and 5.
    W()->state = kUmbrix2Homing;
    W()->counter = 50;
    W2()->walkerHealth = 1.0f;
    Step();
    EXPECT_EQ(W()->state, kUmbrix2Wait);
    EXPECT_EQ(W()->counter, 0);
    EXPECT_EQ(W2()->walkerHealth, 5.0f);
    // Held while a mini event plays, while player 2's clock is stopped and
    // once the stage is cleared.
    StageState = kStagePlay;
    W()->state = kUmbrix2Homing;
    W()->counter = 1;
    // The plus turns each lambda into a plain function pointer; without it the three have
    // different types and cannot share one list.
    for (auto set : {+[] { ClockHeldByEvent = 1; }, +[] { TimeStopMask = 2; }, +[] { StageClearGuard[0] = 1; }}) {
        set();
        // Homing at counter 1 would otherwise step to 2, so a count that stays 1 shows that the
        // control was held.
        Step();
        EXPECT_EQ(W()->counter, 1);
        ClockHeldByEvent = 0;
        TimeStopMask = 0;
        StageClearGuard[0] = 0;
    }
}

TEST_F(ControlUmbrix2Test, TheRivalStaysOnTheTrack) {
    struct Row {
        float z, to;
    } rows[] = {{49.9f, 49.9f}, {50.0f, 50.0f}, {70.0f, 50.0f}, {-50.0f, -50.0f}, {-80.0f, -50.0f}, {0.0f, 0.0f}};
    for (const Row& r : rows) {
        E2()->pos = {100.0f, 3.0f, r.z};
        // Takes no argument: it works on player 2's entity in place and clamps z to 50 either
        // side, so 70 becomes 50 and -80 becomes -50, with x left alone.
        Stg42KeepRivalInside();
        EXPECT_FLOAT_EQ(E2()->pos.z, r.to) << r.z;
        EXPECT_FLOAT_EQ(E2()->pos.x, 100.0f);
    }
}

// The rival holds back more the more power it has, in steps at 2, 3 and 4, each edge belonging to
// the stronger side: 1.99 gives 0.999 and 2.0 gives 0.985. Action 13 at power 5 gives 1.006, a
// gain in place of the 0.96.
TEST(Stg42Rival, AheadFactorByPower) {
    struct Row {
        float power;
        int action;
        float factor;
    } rows[] = {{1.99f, 0, 0.999f}, {2.0f, 0, 0.985f}, {2.99f, 0, 0.985f}, {3.0f, 0, 0.972f},
                {3.99f, 0, 0.972f}, {4.0f, 0, 0.96f},  {5.0f, 0, 0.96f},   {5.0f, 13, 1.006f}};
    for (const Row& r : rows) EXPECT_FLOAT_EQ(Stg42RivalAheadFactor(r.power, r.action), r.factor) << r.power;
}

TEST(Stg42Rival, AttackAndJumpTests) {
    EntityData p1{}, p2{};
    PlayerWork rival{};
    rival.physics.runSpeed = kRun;
    // Faster than its run speed, so the jump rule for a slow rival stays out of the rows.
    rival.speed.x = 3.0f;
    p1.pos = {0, 0, 0};
    p2.pos = {0, 0, -30}; // toward player 1 is yaw 0x4000
    // Facing means less than 0x5000 from the direction of player 1, 112.5 degrees of a 0x10000
    // turn: 0x4000 + 0x4FFF passes and 0x4000 + 0x5000 fails. At a distance of 18.9 the attack
    // comes even from a rival facing the other way, at 19 it does not. Against action 13 it comes
    // at power 2.0 but not at 2.1, and against actions 2 and 68 it does not come even at power 1,
    // though the jump does.
    struct Row {
        std::uint8_t action;
        std::int32_t yaw;
        float z;
        float power;
        int attack, jump;
    } rows[] = {
        {0, 0x4000, -30, 5, 1, 1},           {1, 0x4000 + 0x4FFF, -30, 5, 1, 1}, {3, 0x4000 + 0x5000, -30, 5, 0, 0},
        {4, 0x4000 - 0x4FFF, -30, 5, 1, 1},  {66, 0xC000, -18.9f, 5, 1, 0},      {67, 0xC000, -19, 5, 0, 0},
        {13, 0x4000, -30, 2.0f, 1, 1},       {13, 0x4000, -30, 2.1f, 0, 1},      {2, 0x4000, -30, 1, 0, 1},
        {68, 0x4000, -10, 1, 0, 1},
    };
    for (const Row& r : rows) {
        p1.action = r.action;
        p2.rot.y = r.yaw;
        p2.pos.z = r.z;
        rival.walkerHealth = r.power;
        EXPECT_EQ(Stg42RivalCanAttack(&p1, &p2, &rival), r.attack) << int(r.action) << " " << std::hex << r.yaw;
        EXPECT_EQ(Stg42RivalCanJump(&p1, &p2, &rival), r.jump) << int(r.action) << " " << std::hex << r.yaw;
    }
    // Slower than its run speed it jumps whatever it faces.
    p2.rot.y = 0xC000;
    // 2.2 is under the run speed and 2.3 is not, so the edge is strict. Player 1 still has action
    // 68 and the distance of 10 from the last row.
    rival.speed.x = kRun - 0.1f;
    EXPECT_EQ(Stg42RivalCanJump(&p1, &p2, &rival), 1);
    rival.speed.x = kRun;
    EXPECT_EQ(Stg42RivalCanJump(&p1, &p2, &rival), 0);
}

TEST_F(ControlUmbrix2Test, TheLostRivalsCryWaitsForSilenceAndTheOtherLinesFollowFinishedOnes) {
    // A local record takes the place of the sound work, so the control's requests can be read back
    // from its channels.
    AdxWorkRecord work{};
    AdxWorkRecord* const savedWork = AdxWork;
    const auto savedEnabled = VoicesEnabled;
    AdxWork = &work;
    VoicesEnabled = 1;
    // Both channels must be silent for the cry: -1, 0 and 5 count as silent, while 2, 3 or 4 on
    // just one of them is enough that no clip is asked for.
    struct Case {
        const char* what;
        std::int32_t status[2]; // the channels' last status
        int asked;              // the clip asked for, -1 none
    };
    // The rival hero (kind 1) cries 2230 when it is lost.
    const Case cases[] = {
        {"both silent", {-1, -1}, 2230},     {"both stopped", {0, 0}, 2230},
        {"both played out", {5, 5}, 2230},   {"one playing", {3, 0}, -1},
        {"one preparing", {0, 2}, -1},       {"one decoding its end", {4, 5}, -1},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < 2; ++n) {
            work.channels[n] = {};
            work.channels[n].status = c.status[n];
            work.channels[n].priority = 2;
            work.channels[n].requestedClip = -1;
        }
        // The row before ended in Return, so the state is set back and the rival is lost anew, by
        // its height.
        W()->state = kUmbrix2Chase;
        E1()->pos = {1000.0f, 0.0f, 0.0f};
        E2()->pos = {900.0f, -60.0f, 0.0f};
        Step();
        ASSERT_EQ(W()->state, kUmbrix2Return) << c.what;
        const int asked = work.channels[0].requestedClip >= 0 ? work.channels[0].requestedClip
                                                                : work.channels[1].requestedClip;
        EXPECT_EQ(asked, c.asked) << c.what;
    }
    // The opening line at 120 follows a line played to its end.
    for (int n = 0; n < 2; ++n) {
        work.channels[n] = {};
        work.channels[n].status = 5;
        work.channels[n].priority = 3;
        work.channels[n].requestedClip = -1;
    }
    W()->state = kUmbrix2Opening;
    W()->counter = 120;
    W()->limit = 360;
    // The rival was last lost below the track; both heroes go back on it so that neither the fall
    // nor the distance can cut the opening short.
    E2()->pos = {100.0f, 0.0f, 0.0f};
    E1()->pos = {0.0f, 0.0f, 0.0f};
    Step();
    EXPECT_TRUE(work.channels[0].requestedClip == 2224 || work.channels[1].requestedClip == 2224);
    // The record is local, so the global pointer must leave it before this function ends.
    AdxWork = savedWork;
    VoicesEnabled = savedEnabled;
}

} // namespace control_umbrix2_test
