// Stage 19's rival control: the state machine as one table (state, the
// players' places, actions and contact, the frame count; the inputs written
// for player 2 and the next state), the opening and its retry hint, the
// restart and the misses, the pull-back inside the arena, and the facing
// tests the two rival stages share.
#include "src/stg19_vexonvsumbrix/control_umbrix.h"

#include "platform/crt/crt_rand.h"
#include "src/BossCommon/boss_title.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/stage_kit/rival/rival_battle.h"
#include "tests/game/object/object_fixture.h"

#include <cmath>

namespace {

// Sets up the two players and the control task on a stage in play with nothing holding the clock.
// Tests write the control's work directly, run one step and read the inputs left for player 2.
class ControlUmbrixTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        p1_ = AddPlayer(0, 0, {0.0f, -45.0f, 0.0f});
        p2_ = AddPlayer(1, 1, {60.0f, -45.0f, 0.0f});
        WorkOf(p2_)->physicsKind = 1;
        // The players are added first because creation gives player 2 its power, which the first
        // test reads back from that player's work.
        control_ = ControlUmbrixStg19Create();
        ASSERT_NE(control_, nullptr);
        saved_ = {StageState, RetryCount};
        StageFrameCounter = 100;
        StageState = kStagePlay;
        RetryCount = 0;
        PauseBlock = 0;
        // This and the next two are the holds that stop the control's frame count; one left set by
        // another test would freeze every step here.
        ClockHeldByEvent = 0;
        TimeStopMask = 0;
        StageClearGuard[0] = 0;
        // A fixed seed keeps the random choices the same from run to run.
        platform::crt::Srand(7);
    }
    void TearDown() override {
        StageState = saved_[0];
        RetryCount = saved_[1];
        PauseBlock = 0;
        // The opening switches both players' control off, and a test may end before the control
        // switches it on again.
        PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
        ObjectTest::TearDown();
    }
    // Reads work4 on every call, so tests see the live state of the control task and can overwrite
    // it.
    ControlUmbrixStg19Work* W() const { return static_cast<ControlUmbrixStg19Work*>(control_->work4); }
    EntityData* E1() const { return p1_->entity; }
    EntityData* E2() const { return p2_->entity; }
    // One exec with player 2's inputs cleared first, as the pad update does.
    void Step() {
        // An input found after the step was therefore written by that step and is not left over
        // from the one before.
        StickAngle[1] = 0;
        StickMagnitude[1] = 0.0f;
        ButtonAHeld[1] = ButtonAPressed[1] = 0;
        ControlUmbrix_stg19(control_);
    }
    Task* p1_ = nullptr;
    Task* p2_ = nullptr;
    Task* control_ = nullptr;
    // Holds StageState in element 0 and RetryCount in element 1; SetUp and TearDown must keep that
    // order.
    std::array<std::int16_t, 2> saved_{};
};

TEST_F(ControlUmbrixTest, CreationGivesTheRivalItsPowerAndGauge) {
    EXPECT_EQ(WorkOf(p2_)->walkerHealth, 3.0f);
    // The gauge hangs below the control task as its first child, which is how the tests find,
    // delete and miss it.
    EXPECT_NE(control_->firstChild, nullptr) << "the power gauge";
    EXPECT_EQ(W()->state, kUmbrixWait);
}

TEST_F(ControlUmbrixTest, StateTable) {
    enum Contact { kAir, kGround };
    // One step of the control: the situation before it, then the state and inputs expected after
    // it. The frame is the count before the step, so a chase at 60 goes on, and the row for 61
    // frames of recovery is the first to leave that state.
    struct Case {
        const char* what;
        std::uint8_t state;
        std::int16_t frame, duration;
        qzVector p2;
        std::int32_t p2Yaw;
        std::uint8_t p1Action;
        Contact contact;
        float p2UpSpeed;
        std::uint16_t p1Power; // power-up bits of player 1
        // Expected:
        std::uint8_t next;
        std::uint8_t pressed, held;
        // True only for a stick pushed fully, with magnitude 1; the direction is checked in a test
        // of its own.
        bool steered;
    };
    // Player 1 stands at (0, -45, 0) on a floor at -45; the rival faces it
    // with yaw 0x8000 from (60, -45, 0).
    const Case cases[] = {
        {"chase: steer at player 1", kUmbrixChase, 10, 0, {60, -45, 0}, 0x8000, 0, kGround, 0, 0,
         kUmbrixChase, 0, 0, true},
        {"chase: a shielded player is not steered at", kUmbrixChase, 10, 0, {60, -45, 0}, 0x8000, 0, kGround, 0,
         kPowerBarrier, kUmbrixChase, 0, 0, false},
        {"chase: player 1 spins (13) facing: attack", kUmbrixChase, 10, 0, {60, -45, 0}, 0x8000, 13, kGround, 0, 0,
         kUmbrixJump, 1, 1, true},
        {"chase: spin behind the rival: no attack", kUmbrixChase, 10, 0, {60, -45, 0}, 0x0000, 13, kGround, 0, 0,
         kUmbrixChase, 0, 0, true},
        {"chase: action 3 within 20", kUmbrixChase, 10, 0, {19, -45, 0}, 0x8000, 3, kGround, 0, 0, kUmbrixJump, 1,
         1, true},
        {"chase: action 3 at 21", kUmbrixChase, 10, 0, {21, -45, 0}, 0x8000, 3, kGround, 0, 0, kUmbrixChase, 0, 0,
         true},
        {"chase: action 61 facing", kUmbrixChaseAgain, 10, 0, {60, -45, 0}, 0x8000, 61, kGround, 0, 0, kUmbrixJump,
         1, 1, true},
        {"chase: action 69 is past the facing test's actions", kUmbrixChase, 10, 0, {60, -45, 0}, 0x8000, 69,
         kGround, 0, 0, kUmbrixChase, 0, 0, true},
        {"chase: 60 frames are not yet over", kUmbrixChase, 60, 0, {60, -45, 0}, 0x8000, 0, kGround, 0, 0,
         kUmbrixChase, 0, 0, true},
        {"jump: held while rising", kUmbrixJump, 0, 0, {60, -20, 0}, 0x8000, 0, kAir, 1.0f, 0, kUmbrixJump, 0, 1,
         false},
        {"jump: at the top 31 above the floor", kUmbrixJump, 5, 0, {60, -14, 0}, 0x8000, 0, kAir, 0.0f, 0,
         kUmbrixSecondJump, 0, 1, false},
        {"jump: at the top 30 above the floor", kUmbrixJump, 5, 0, {60, -15, 0}, 0x8000, 0, kAir, 0.0f, 0,
         kUmbrixJump, 0, 1, false},
        {"jump: ground within 2 frames still holds", kUmbrixJump, 1, 0, {60, -45, 0}, 0x8000, 0, kGround, 0, 0,
         kUmbrixJump, 0, 1, false},
        {"jump: landed", kUmbrixJump, 2, 0, {60, -45, 0}, 0x8000, 0, kGround, 0, 0, kUmbrixChaseAgain, 0, 0, false},
        {"second jump: at the top", kUmbrixSecondJump, 5, 0, {60, -10, 0}, 0x8000, 0, kAir, 0.0f, 0, kUmbrixFall, 1,
         1, false},
        {"second jump: landed", kUmbrixSecondJump, 5, 0, {60, -45, 0}, 0x8000, 0, kGround, 0, 0, kUmbrixChaseAgain,
         0, 0, false},
        {"run: circles player 1", kUmbrixRun, 10, 100, {60, -45, 0}, 0x0000, 0, kGround, 0, 0, kUmbrixRun, 0, 0,
         true},
        {"run: duration over", kUmbrixRun, 101, 100, {60, -45, 0}, 0x0000, 0, kGround, 0, 0, kUmbrixChase, 0, 0,
         false},
        {"fall: two frames", kUmbrixFall, 2, 0, {60, -45, 0}, 0x8000, 0, kGround, 0, 0, kUmbrixFall, 0, 0, false},
        {"fall: on the ground after 2", kUmbrixFall, 3, 0, {60, -45, 0}, 0x8000, 0, kGround, 0, 0, kUmbrixRecover,
         0, 0, false},
        {"recover: 60 frames", kUmbrixRecover, 60, 0, {60, -45, 0}, 0x8000, 0, kGround, 0, 0, kUmbrixRecover, 0, 0,
         false},
        {"recover: 61 frames", kUmbrixRecover, 61, 0, {60, -45, 0}, 0x8000, 0, kGround, 0, 0, kUmbrixChase, 0, 0,
         false},
        {"player 1 missed: no input", kUmbrixChase, 10, 0, {60, -45, 0}, 0x8000, 13, kGround, 0, kPowerMissed,
         kUmbrixDone, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        *W() = {};
        // The work was just cleared and every field of the players that a row names is written
        // again, so no row depends on the one before it.
        W()->state = c.state;
        W()->frame = c.frame;
        W()->duration = c.duration;
        E2()->pos = c.p2;
        E2()->rot.y = c.p2Yaw;
        E2()->flags = c.contact == kGround ? kEntityOnGround : 0;
        E1()->action = c.p1Action;
        WorkOf(p1_)->powerUpFlags = c.p1Power;
        // The jump rows measure height from this floor: y -14 is 31 above it and starts the second
        // jump, y -15 is exactly 30 above it and does not.
        WorkOf(p1_)->footProbe.floorHeight = -45.0f;
        WorkOf(p2_)->speed.y = c.p2UpSpeed;
        Step();
        EXPECT_EQ(W()->state, c.next);
        EXPECT_EQ(ButtonAPressed[1], c.pressed);
        EXPECT_EQ(ButtonAHeld[1], c.held);
        EXPECT_EQ(StickMagnitude[1] == 1.0f, c.steered);
        // Entering the jump sets the count to 0 and the same step then counts it to 1. Rows that
        // were already jumping are left out because their count goes on from its old value.
        if (c.next == kUmbrixJump && c.state != kUmbrixJump) {
            EXPECT_EQ(W()->frame, 1) << "counted from 0";
        }
    }
}

TEST_F(ControlUmbrixTest, ChaseSteersStraightAtPlayerOne) {
    W()->state = kUmbrixChase;
    W()->frame = 10;
    E2()->pos = {30.0f, -45.0f, 30.0f};
    // Yaw 0 looks along +x, away from player 1, so the stick angle must come from the positions
    // and not from the rival's facing. With 0x10000 for a full turn, -135 degrees is -0x6000,
    // which is 0xA000 in 16 bits.
    E2()->rot.y = 0;
    Step();
    // From (30, 30) toward the origin: atan2(-30, -30) is -135 degrees.
    EXPECT_EQ(StickAngle[1], (0x4000 + 0x6000) & 0xFFFF);
}

TEST_F(ControlUmbrixTest, AfterSixtyFramesItJumpsAndRunsOrJumpsByChance) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // Draws the number in advance and then seeds again, so the step meets the same number.
        // This holds only while the chance is the first number drawn in the step; an earlier draw
        // in the control would break the prediction.
        platform::crt::Srand(seed);
        const float r = platform::crt::Rand01();
        platform::crt::Srand(seed);
        *W() = {};
        W()->state = kUmbrixChase;
        // The first count past the limit, as the state table shows that 60 still chases.
        W()->frame = 61;
        E2()->pos = {60, -45, 0};
        // Facing away from an idle player 1 rules out the attack jump, so the jump seen here comes
        // from the time limit.
        E2()->rot.y = 0;
        E1()->action = 0;
        Step();
        EXPECT_EQ(ButtonAPressed[1], 1) << seed;
        // The jump button is pressed either way; the number only picks what follows. For example
        // 0.5 leads to the run and 0.1 to the jump state.
        EXPECT_EQ(W()->state, r >= 0.2f ? kUmbrixRun : kUmbrixJump) << seed << " r " << r;
        if (r >= 0.2f) {
            // The run's length is random too, from 240 up to 359 frames.
            EXPECT_GE(W()->duration, 240);
            EXPECT_LT(W()->duration, 360);
        }
    }
}

TEST_F(ControlUmbrixTest, OpeningTitleCameraAndHintOnlyAfterARetry) {
    // Neither play nor the restart state, so the control has to stay where it is.
    StageState = kStagePrePlay + 1;
    Step();
    EXPECT_EQ(W()->state, kUmbrixWait) << "waits for play";
    StageState = kStagePlay;
    Step();
    EXPECT_EQ(W()->state, kUmbrixIntro);
    EXPECT_EQ(W()->duration, 360);
    EXPECT_EQ(PauseBlock, 1);
    EXPECT_EQ(PlayerControlEnabled[0], 0);
    EXPECT_EQ(PlayerControlEnabled[1], 0);
    // The start point keeps the rival's x of 60 but lies 7 above its height: -45 + 7 is -38.
    EXPECT_EQ(W()->start.y, -38.0f);
    EXPECT_EQ(W()->start.x, 60.0f);
    // Retries, kind of player 1 and the message expected. Kind 1 uses messages three higher than
    // kind 0, and the retries stop counting at the third: 5 retries give message 2. Only whether a
    // hint was given is compared below, not its number.
    struct Case {
        std::int16_t retries;
        std::int8_t playerKind;
        int message; // -1: none
    } cases[] = {{0, 0, -1}, {1, 0, 0}, {2, 0, 1}, {5, 0, 2}, {1, 1, 3}, {3, 1, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retries);
        RetryCount = c.retries;
        WorkOf(p1_)->physicsKind = c.playerKind;
        W()->state = kUmbrixIntro;
        // Cleared for each case because the flag outlasts the opening and would hide a missing
        // hint.
        W()->hintGiven = 0;
        // The first step still finds 360 and counts on to 361; the second finds the time over and
        // leaves the opening.
        W()->frame = 360;
        Step();
        EXPECT_EQ(W()->state, kUmbrixIntro) << "frame 360 is still the opening";
        Step();
        EXPECT_EQ(W()->state, kUmbrixRun);
        EXPECT_EQ(W()->hintGiven, c.message >= 0 ? 1 : 0);
        EXPECT_EQ(PlayerControlEnabled[0], 1);
        EXPECT_EQ(PauseBlock, 0);
    }
    // Once per control task.
    RetryCount = 1;
    W()->state = kUmbrixIntro;
    // Well past the end, so a single step leaves the opening, with the flag still set from the
    // last case.
    W()->frame = 400;
    Step();
    EXPECT_EQ(W()->hintGiven, 1);
}

TEST_F(ControlUmbrixTest, RestartAndPauses) {
    W()->state = kUmbrixRun;
    W()->frame = 50;
    // Lowered so that the 3 expected after the restart proves a refill.
    WorkOf(p2_)->walkerHealth = 1.0f;
    StageState = kStagePrePlay;
    Step();
    EXPECT_EQ(W()->state, kUmbrixWait);
    EXPECT_EQ(W()->frame, 0);
    EXPECT_EQ(WorkOf(p2_)->walkerHealth, 3.0f);
    // The opening is not a restart.
    W()->state = kUmbrixIntro;
    W()->frame = 5;
    Step();
    EXPECT_EQ(W()->state, kUmbrixIntro);
    EXPECT_EQ(W()->frame, 6);
    StageState = kStagePlay;
    // The plus turns each lambda into a plain function pointer; without it the three would have
    // different types and could not share one list. Mask 2 is the bit of player 2, the rival.
    for (auto set : {+[] { ClockHeldByEvent = 1; }, +[] { TimeStopMask = 2; }, +[] { StageClearGuard[0] = 1; }}) {
        set();
        Step();
        EXPECT_EQ(W()->frame, 6);
        // All holds are lifted after each round, so each one is shown to stop the count by itself.
        ClockHeldByEvent = 0;
        TimeStopMask = 0;
        StageClearGuard[0] = 0;
    }
    TimeStopMask = 1; // player 1 frozen does not hold the rival
    Step();
    EXPECT_EQ(W()->frame, 7);
    TimeStopMask = 0;
}

TEST_F(ControlUmbrixTest, TheGaugeComesBackWhileThereIsPower) {
    TaskDelete(control_->firstChild);
    ASSERT_EQ(control_->firstChild, nullptr);
    // Even in the finished state, where no input is given, the control still looks after the
    // gauge.
    W()->state = kUmbrixDone;
    Step();
    EXPECT_NE(control_->firstChild, nullptr);
    TaskDelete(control_->firstChild);
    // With no power left the gauge must stay away, and the same step turns player 1's look to the
    // rival.
    WorkOf(p2_)->walkerHealth = 0.0f;
    Step();
    EXPECT_EQ(control_->firstChild, nullptr);
    EXPECT_EQ(WorkOf(p1_)->lookTarget, p2_) << "player 1 looks at the beaten rival";
}

TEST_F(ControlUmbrixTest, KeepInsidePullsBackFromTheEdgeAndUpToTheFloor) {
    // The rival's position, the expected return value and the position afterwards. The return
    // value reports the pull-back only: the row at y -60 is lifted to the floor and still returns
    // 0.
    struct Case {
        qzVector at;
        int moved;
        qzVector to;
    } cases[] = {
        // 130 from the centre at its height: back to 129 x 130 / sqrt(130^2 + 45^2).
        {{130.0f, -45.0f, 0.0f}, 1, {121.90f, -45.0f, 0.0f}},
        {{0.0f, -45.0f, -130.0f}, 1, {0.0f, -45.0f, -121.90f}},
        {{129.9f, -45.0f, 0.0f}, 0, {129.9f, -45.0f, 0.0f}},
        {{100.0f, -60.0f, 0.0f}, 0, {100.0f, -45.0f, 0.0f}},
        // Below the floor beyond the edge: y held at -45 in the pull-back.
        {{130.0f, -80.0f, 0.0f}, 1, {121.90f, -45.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x);
        E2()->pos = c.at;
        EXPECT_EQ(Stg19KeepRivalInside(), c.moved);
        // The tolerance covers the rounded table value; the exact result is about 121.903.
        EXPECT_NEAR(E2()->pos.x, c.to.x, 0.01f);
        EXPECT_NEAR(E2()->pos.y, c.to.y, 0.01f);
        EXPECT_NEAR(E2()->pos.z, c.to.z, 0.01f);
    }
}

TEST(RivalBattle, YawAndFacingLimits) {
    EXPECT_EQ(RivalYawTo({0, 0, 0}, {0, 0, 10}), 0x4000);
    EXPECT_EQ(RivalYawTo({0, 0, 0}, {10, 0, 0}), 0);
    EntityData p1{}, p2{};
    p1.pos = {0, 0, 0};
    p2.pos = {0, 0, -10}; // toward player 1 is yaw 0x4000
    // Facing allows a turn of up to 0x4FFF to either side of the direct yaw, and 0x5000 (112.5
    // degrees) is too far. 0x4000 - 0x4FFF is negative, so the test also has to cope with a yaw
    // below zero. Action 68 is the last that passes; 69 fails even when the rival faces player 1
    // exactly.
    struct Case {
        std::int32_t yaw;
        std::uint8_t action;
        int faces;
    } cases[] = {{0x4000, 0, 1},          {0x4000 + 0x4FFF, 0, 1}, {0x4000 + 0x5000, 0, 0},
                 {0x4000 - 0x4FFF, 68, 1}, {0x4000 - 0x5000, 0, 0}, {0x4000, 69, 0}};
    for (const Case& c : cases) {
        p2.rot.y = c.yaw;
        p1.action = c.action;
        EXPECT_EQ(Stg19RivalFacesPlayer(&p1, &p2), c.faces) << std::hex << c.yaw << " " << int(c.action);
    }
    // There are titles for 0 and 1 only, so 2 is past the end and gives null.
    EXPECT_EQ(RivalTitleDesc(2, nullptr), nullptr);
    EXPECT_STREQ(RivalTitleTexName(1), "TITLETEX_UMBRIX");
    EXPECT_EQ(RivalTitleDesc(0, nullptr)->letterCount, 5);
    EXPECT_EQ(RivalTitleDesc(1, nullptr)->letterCount, 6);
}

} // namespace
