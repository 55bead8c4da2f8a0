// The golem fight's machines: its fight states as one table (state, player 1's
// place and the golem's power and timers in, the next state out), the pacing
// routines with their edges, its camera states, the weak point's throw, the
// arena limit and the pillar's pulse.
#include "src/BossGolem/golem.h"
#include "src/stage_kit/golem/golem_camera.h"
#include "src/BossGolem/golem_module.h"
#include "src/BossGolem/golem_fight.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"

#include "graphics/motion/motion_ctrl.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "src/BossCommon/boss.h"
#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A motion table of 64 one-shot rows of 60 frames that hold at their end.
MotionTableEntry g_table[64];

// Gives each test a golem task with boss work and motions, and puts its own golem work and player
// entity behind the globals the fight code reads. Tests set those fields, call one routine or one
// state handler directly, and read back what it asked for.
class GolemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the arena comes before the allocator, and both before the tasks and
        // boss work that need memory. A failed assertion here also keeps the test body from
        // running on null pointers.
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        for (MotionTableEntry& e : g_table) e = {nullptr, kMotionEndHold, 0, -1, 8, 0.0f, 60.0f, 1.0f};
        golem_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "BossGolemExec");
        ASSERT_NE(golem_, nullptr);
        boss_ = BossWorkCreate(golem_, 0);
        ASSERT_NE(boss_, nullptr);
        MotionCtrlInit(boss_->motion, g_table);
        work_ = {};
        // Full power is 5 and the last phase begins at 2: the rows below with power 2.0 already
        // expect its behaviour.
        work_.power = work_.powerMax = 5.0f;
        work_.powerLow = 2.0f;
        // -1 means that no change of state is asked for, so a test can tell a handler that stayed
        // from one that asked for state 0.
        work_.nextState = work_.camNextState = -1;
        work_.highFrames = 10000;
        CurrentGolemWork = &work_;
        savedPlayer_ = PlayerEntities[0];
        savedWork_ = PlayerWorks[0];
        player_ = {};
        PlayerEntities[0] = &player_;
        // With no player work, code that reads it has to fall back: the throw plan then uses
        // gravity 0.08, and the camera keeps its height target.
        PlayerWorks[0] = nullptr;
        RetryCount = 0;
        PadSource[0] = &NullConsolePad;
    }
    void TearDown() override {
        // work_ is a member of the fixture and dies with it, so the global must not keep pointing
        // at it. The same holds for player_ and the player slot restored next.
        CurrentGolemWork = nullptr;
        PlayerEntities[0] = savedPlayer_;
        PlayerWorks[0] = savedWork_;
        RetryCount = 0;
        TaskDeleteAll();
    }
    // Player 1 at distance d from the axis, height y, at angle `a` from the
    // golem's facing (positive to its left), facing to side 0 or 1.
    void PlacePlayer(float d, float y, int a, int side = 0) {
        // Angles have 65536 units to a turn. The golem's yaw runs from +z towards +x, while cos
        // and sin below measure from +x towards +z, hence the subtraction from a quarter turn.
        // With yaw 0, angle 0 puts the player at (0, y, d) and angle 0x4000 at (d, y, 0). The yaw
        // is read here, so set it before calling.
        const int theta = 0x4000 - (work_.yaw + a);
        const float r = static_cast<float>(theta) / kQzAngPerRad;
        player_.pos = {d * std::cos(r), y, d * std::sin(r)};
        // The facing is 0x100 units to one side or the other of the line from the axis, which is
        // enough to choose between the right and left aim. The mask brings a negative theta back
        // into 16 bits: angle 0x5000 gives -0x1000, and with side 0 a facing of 0xF100.
        player_.rot.y = (theta + (side ? -0x100 : 0x100)) & 0xFFFF;
    }
    // Raises the end flag by hand, so a state that waits for its motion can be tested without
    // playing the 60 frames.
    void EndMotion() { boss_->motion->flags |= kMotionCtrlEnd; }

    Task* golem_ = nullptr;
    BossWork* boss_ = nullptr;
    GolemWork work_{};
    EntityData player_{};
    EntityData* savedPlayer_ = nullptr;
    PlayerWork* savedWork_ = nullptr;
};

// The rows fit one rule: from 165 and 150 frames at full power, each retry adds 90 to the interval
// and 30 to the high wait, and each point of lost power takes 15 off both. The variant halves the
// interval only, rounding down: one retry gives (165 + 90) / 2 = 127, while the high wait stays at
// 180.
TEST_F(GolemTest, PacingTimersFollowPowerRetriesAndVariant) {
    struct Row {
        float power;
        int retries, variant;
        int interval, highWait;
    };
    const Row rows[] = {
        {5.0f, 0, 0, 165, 150}, {5.0f, 2, 0, 345, 210}, {1.0f, 0, 0, 105, 90},
        {5.0f, 0, 1, 82, 150},  {5.0f, 1, 1, 127, 180},
    };
    for (const Row& r : rows) {
        work_.power = r.power;
        work_.variant = r.variant;
        RetryCount = static_cast<std::int16_t>(r.retries);
        // The interval is stored in the golem's work, not worked out on each read, so this call
        // has to follow changes to power, variant or retries. The high wait is computed when asked
        // for.
        GolemAttackIntervalSet();
        EXPECT_EQ(work_.attackInterval, r.interval) << "power " << r.power << " retries " << r.retries;
        EXPECT_EQ(GolemHighWaitFrames(), r.highWait) << "power " << r.power << " retries " << r.retries;
    }
}

// The edges differ in kind. Height and the time up high count from their limit on (160 and 150
// pass), while the idle time must go past its own (165 fails, 166 passes).
TEST_F(GolemTest, CanAttackOnEachSideOfItsEdges) {
    struct Row {
        float d, y;
        int idle, high, variant;
        int can;
        const char* why;
    };
    // Power 5, no retries: far waits 165 frames, near 720, up high 150.
    const Row rows[] = {
        {200.0f, 159.9f, 10000, 10000, 0, 0, "low"},
        {200.0f, 160.0f, 10000, 10000, 0, 1, "at the height limit"},
        {200.0f, 179.0f, 10000, 10000, 1, 0, "the variant's limit is 180"},
        {200.0f, 200.0f, 10000, 149, 0, 0, "up too briefly"},
        {200.0f, 200.0f, 10000, 150, 0, 1, "up long enough"},
        {200.0f, 200.0f, 10000, 0, 1, 1, "the variant does not wait up high"},
        {200.0f, 200.0f, 165, 10000, 0, 0, "far, at the interval"},
        {200.0f, 200.0f, 166, 10000, 0, 1, "far, past the interval"},
        {164.9f, 200.0f, 720, 10000, 0, 0, "near, at 12 seconds"},
        {164.9f, 200.0f, 721, 10000, 0, 1, "near, past 12 seconds"},
        {165.0f, 200.0f, 166, 10000, 0, 1, "165 is far"},
    };
    for (const Row& r : rows) {
        work_.variant = r.variant;
        work_.idleFrames = r.idle;
        work_.highFrames = r.high;
        GolemAttackIntervalSet();
        PlacePlayer(r.d, r.y, 0);
        EXPECT_EQ(GolemCanAttack(), r.can) << r.why;
    }
}

TEST_F(GolemTest, NearnessSectorsAndYawSteps) {
    // The limits are 165 and 82.5. The distances lie a tenth to either side, so that rounding in
    // the cosine and sine of the placement cannot decide the result.
    PlacePlayer(164.9f, 200.0f, 0);
    EXPECT_EQ(GolemPlayerNear(), 1);
    PlacePlayer(165.1f, 200.0f, 0);
    EXPECT_EQ(GolemPlayerNear(), 0);
    PlacePlayer(82.4f, 200.0f, 0);
    EXPECT_EQ(GolemPlayerVeryNear(), 1);
    PlacePlayer(82.6f, 200.0f, 0);
    EXPECT_EQ(GolemPlayerVeryNear(), 0);

    // Sector i lies at i x 5461 from +z towards +x; a sector is taken within
    // half a sector on either side.
    struct SectorRow {
        float x, z;
        int sector;
    };
    // Half a sector is 15 degrees, and at z 200 that edge lies at x = 200 x tan 15 = 53.6. So 51
    // is still sector 0 and 56 is sector 1; on the other side -56 wraps round to sector 11.
    const SectorRow sectors[] = {{0.0f, 200.0f, 0},    {200.0f, 0.0f, 3},   {0.0f, -200.0f, 6},
                                 {-200.0f, 0.0f, 9},   {51.0f, 200.0f, 0},  {56.0f, 200.0f, 1},
                                 {-51.0f, 200.0f, 0},  {-56.0f, 200.0f, 11}};
    for (const SectorRow& s : sectors) {
        player_.pos = {s.x, 200.0f, s.z};
        EXPECT_EQ(GolemPlayerSector(), s.sector) << s.x << ", " << s.z;
    }

    struct YawRow {
        int angle, target, out;
    };
    // A step is at most 256 units and takes the shorter way round. From 0x7F00 to -0x7F00 that is
    // 512 units up across the half turn, and the result 0x8000 comes back unwrapped. A target
    // exactly half a turn away is approached downwards.
    const YawRow yaws[] = {{0, 256, 256},          {0, 257, 256},          {0, -256, -256}, {0, -257, -256},
                           {0x7F00, -0x7F00, 0x8000}, {100, 100, 100},      {0, 0x8000, -256}};
    for (const YawRow& y : yaws) EXPECT_EQ(GolemYawStep(y.angle, y.target), y.out) << y.angle << " to " << y.target;
}

TEST_F(GolemTest, StrikeVibrationAndDefeatCheck) {
    EXPECT_EQ(GolemStrikeVibration(1.0f), 18);
    EXPECT_EQ(GolemStrikeVibration(10.0f), 18);
    EXPECT_EQ(GolemStrikeVibration(10.5f), 17);
    EXPECT_EQ(GolemStrikeVibration(100.0f), 1);

    // A little power left is not defeat. Below zero, the check asks for the defeated state, sets
    // the power back to 0 and blends in motion 63, the last row of the test's table, which
    // therefore cannot be shorter than 64.
    work_.power = 0.01f;
    GolemCheckDefeat(golem_);
    EXPECT_EQ(work_.nextState, -1);
    work_.power = -0.5f;
    GolemCheckDefeat(golem_);
    EXPECT_EQ(work_.nextState, kGolemDefeated);
    EXPECT_EQ(work_.power, 0.0f);
    EXPECT_EQ(boss_->motion->nextIndex, 63) << "the defeat motion is blended in";
}

// One row of the fight machine: the state run once with player 1 placed and
// the golem's power and timers set; the state it asks for next.
struct FightRow {
    int state;
    float d, y;
    int angle, side;
    float power;
    int idle, high;
    bool motionEnded;
    // The state asked for through nextState, or -1 when the handler asks for none.
    int next;
    const char* why;
};

// Behind begins at a quarter turn: 0x4000 sweeps, 0x3FF0 still tracks. The aiming cone ends below
// 10240 units, or 56.25 degrees. Half of the 165-frame interval is 82 in whole frames, which is
// why idle frames 82 wait and 83 turn to tracking.
TEST_F(GolemTest, FightStateTable) {
    // Far and near lie on either side of the 165 limit, with near still outside the 82.5 of very
    // near. Up and low lie on either side of the attack height of 160.
    constexpr float kFar = 210.0f, kNear = 120.0f, kUp = 200.0f, kLow = 100.0f;
    const FightRow rows[] = {
        // Idle decides only when its motion ends.
        {kGolemIdle, kFar, kUp, 0, 0, 5.0f, 1000, 1000, false, -1, "idle motion still running"},
        {kGolemIdle, kFar, kUp, 0, 0, 5.0f, 1000, 1000, true, kGolemAimRight, "in front, facing right: right aim"},
        {kGolemIdle, kFar, kUp, 0, 1, 5.0f, 1000, 1000, true, kGolemAimLeft, "in front, facing left: left aim"},
        {kGolemIdle, kFar, kUp, 0x4000, 0, 5.0f, 1000, 1000, true, kGolemRingSweepB, "behind, positive side"},
        {kGolemIdle, kFar, kUp, -0x4000, 0, 5.0f, 1000, 1000, true, kGolemRingSweepA, "behind, negative side"},
        {kGolemIdle, kFar, kUp, 0x3FF0, 0, 5.0f, 1000, 1000, true, kGolemTrack, "just short of behind: track"},
        {kGolemIdle, kFar, kUp, 10240, 0, 5.0f, 1000, 1000, true, kGolemTrack, "to the side: track"},
        {kGolemIdle, kFar, kUp, 10200, 0, 5.0f, 1000, 1000, true, kGolemAimRight, "inside the aiming cone"},
        {kGolemIdle, kFar, kUp, 0, 0, 2.0f, 1000, 1000, true, kGolemTrack, "last phase: no slams"},
        {kGolemIdle, kNear, kUp, 0, 0, 5.0f, 1000, 1000, true, -1, "near in front: waits"},
        {kGolemIdle, kFar, kUp, 0, 0, 5.0f, 83, 0, true, kGolemTrack, "cannot attack, past half the interval"},
        {kGolemIdle, kFar, kUp, 0, 0, 5.0f, 82, 0, true, -1, "cannot attack, within half the interval"},
        {kGolemIdle, kFar, kLow, 0, 0, 5.0f, 1000, 1000, true, kGolemTrack, "low: no attack, turns to track"},
        // Tracking decides every frame.
        {kGolemTrack, kFar, kUp, 0, 0, 2.0f, 1000, 1000, false, kGolemDoubleSweep, "last phase in front: double sweep"},
        // Tracking turns 256 first: 4351 leaves 4095, inside the cone; 4352 leaves 4096.
        {kGolemTrack, kFar, kUp, 4351, 0, 2.0f, 1000, 1000, false, kGolemDoubleSweep, "last phase, just inside 4096"},
        {kGolemTrack, kFar, kUp, 4352, 0, 2.0f, 1000, 1000, false, -1, "last phase at 4096: keeps turning"},
        {kGolemTrack, kFar, kUp, 0, 1, 5.0f, 1000, 1000, false, kGolemAimLeft, "in the cone: aims"},
        {kGolemTrack, kFar, kUp, -0x5000, 0, 5.0f, 1000, 1000, false, kGolemRingSweepA, "behind: sweep"},
        {kGolemTrack, kNear, kUp, 0, 0, 5.0f, 0, 1000, false, kGolemIdle, "near and cannot attack: idle"},
        // Aiming ends when the hand is over the sector.
        {kGolemAimRight, kFar, kUp, 0x5000, 0, 5.0f, 1000, 1000, false, kGolemRingSweepB, "behind while aiming"},
        {kGolemAimRight, kFar, kUp, 0, 0, 2.0f, 1000, 1000, false, kGolemSlamRight, "last phase: the sector itself"},
        {kGolemAimLeft, kFar, kUp, 0, 0, 2.0f, 1000, 1000, false, kGolemSlamLeft, "last phase: the sector itself"},
    };
    for (const FightRow& r : rows) {
        work_.state = r.state;
        work_.nextState = -1;
        work_.subState = 0;
        // The tracking state turns the golem, so the yaw is put back for each row. It must be done
        // before PlacePlayer, which measures the row's angle from it.
        work_.yaw = 0;
        work_.turnMode = 0;
        work_.power = r.power;
        work_.idleFrames = r.idle;
        work_.highFrames = r.high;
        GolemAttackIntervalSet();
        // The motion is set before the end flag is raised, so the flag belongs to the motion the
        // state looks at.
        MotionCtrlSetNow(boss_->motion, 1);
        if (r.motionEnded) EndMotion();
        PlacePlayer(r.d, r.y, r.angle, r.side);
        // The handler is called straight from the table, once. It only records its request in
        // nextState, and nothing here carries the change out, so the rows do not run into each
        // other.
        GolemStateTable[r.state](golem_);
        EXPECT_EQ(work_.nextState, r.next) << r.why;
    }
}

TEST_F(GolemTest, IntroEndsAtItsTimeOrOnAButton) {
    // Static because PadSource[0] still points at it after the test ends: TearDown does not put
    // the pad back, the next SetUp does.
    static ConsolePadRecord pad{};
    PadSource[0] = &pad;
    struct Row {
        int camFrames;
        std::uint32_t pressed;
        int next;
    };
    // The intro ends once the camera count reaches 360. Before that only some buttons end it: bits
    // 0x4 and 0x400 do, 0x8 and 0x10000 do not.
    const Row rows[] = {{359, 0, -1}, {360, 0, kGolemIdle}, {10, 0x4, kGolemIdle}, {10, 0x400, kGolemIdle},
                        {10, 0x8, -1}, {10, 0x10000, -1}};
    for (const Row& r : rows) {
        work_.state = kGolemIntro;
        work_.nextState = work_.camNextState = -1;
        work_.camFrames = r.camFrames;
        pad.pressed = r.pressed;
        GolemStateTable[kGolemIntro](golem_);
        EXPECT_EQ(work_.nextState, r.next) << r.camFrames << " frames, buttons " << r.pressed;
        // Fight and camera must leave the intro together: whenever idle is asked for, the camera
        // is asked for state 1, the wide view.
        EXPECT_EQ(work_.camNextState, r.next == -1 ? -1 : 1);
    }
}

TEST_F(GolemTest, BobTremblesHarderLateAndHopsWhileTurning) {
    work_.state = kGolemIdle;
    PlacePlayer(100.0f, kGolemArenaInner, 0);
    // sin(stateFrames x 8192) peaks at stateFrames 2 (a quarter turn).
    work_.stateFrames = 2;
    GolemBobUpdate();
    EXPECT_NEAR(work_.bob, 0.15f, 1e-4f);
    // 720 - 300 = 420: past it the tremble doubles (both frames at a peak).
    work_.stateFrames = 418;
    GolemBobUpdate();
    EXPECT_NEAR(work_.bob, 0.15f, 1e-4f);
    // The sine repeats every 65536 / 8192 = 8 frames, so 418 and 426 are both at the same peak as
    // frame 2, and only the amplitude differs between them.
    work_.stateFrames = 426;
    GolemBobUpdate();
    EXPECT_NEAR(work_.bob, 0.3f, 1e-4f);
    work_.state = kGolemTrack;
    // The hop has its own counter, so it starts from zero here; the bob is cleared so that the
    // value left by the tremble cannot pass for a hop.
    work_.count = 0;
    work_.bob = 0.0f;
    for (int i = 0; i < 20; ++i) GolemBobUpdate();
    EXPECT_GT(work_.bob, 0.0f) << "the hop starts after 19 frames";
    for (int i = 0; i < 40; ++i) GolemBobUpdate();
    EXPECT_GE(work_.bob, 0.0f);
    // A slam has no bob, and the update must clear what the hop left behind.
    work_.state = kGolemSlamRight;
    GolemBobUpdate();
    EXPECT_EQ(work_.bob, 0.0f);
}

// One row of the camera machine: the state's per-frame handler with player 1
// placed; the camera state it asks for next.
struct CameraRow {
    int state;
    float d, y;
    int angle, action, variant, launching;
    int next;
    const char* why;
};

// Entering and leaving the view from below use different angles: it is taken beyond 26624 units
// (146.25 degrees) and left at 24575, just under 135 degrees. The gap keeps the camera from
// flipping between two views at one edge. Action 51 is the player hanging from a reel.
TEST_F(GolemTest, CameraStateTable) {
    const CameraRow rows[] = {
        {1, 200.0f, 159.0f, 0, 0, 0, 0, 7, "wide: dropped below 160"},
        {1, 200.0f, 159.0f, 0, 51, 0, 0, -1, "wide: low but hanging from a reel"},
        {1, 160.0f, 200.0f, 0, 0, 0, 0, 3, "wide: near"},
        {1, 200.0f, 200.0f, 26625, 0, 0, 0, 4, "wide: far to the side"},
        {1, 200.0f, 200.0f, 26624, 0, 0, 0, -1, "wide: at the side limit"},
        {1, 200.0f, 200.0f, 26625, 0, 1, 0, -1, "wide: never from below for the variant"},
        {2, 60.0f, 200.0f, 0, 0, 0, 1, 5, "close: the throw"},
        {2, 60.0f, 159.0f, 0, 0, 0, 0, 7, "close: low"},
        {2, 90.0f, 200.0f, 0, 0, 0, 0, 3, "close: no longer very near"},
        {3, 60.0f, 200.0f, 0, 0, 0, 0, 2, "across: very near"},
        {3, 60.0f, 200.0f, 0, 0, 1, 0, -1, "across: the variant stays"},
        {3, 200.0f, 200.0f, 0, 0, 0, 0, 1, "across: away"},
        {3, 200.0f, 200.0f, 0, 0, 0, 1, -1, "across: away while throwing"},
        {4, 200.0f, 200.0f, 24575, 0, 0, 0, 1, "below: back in front"},
        {4, 160.0f, 200.0f, 30000, 0, 0, 0, 3, "below: near"},
        {5, 160.0f, 200.0f, 0, 0, 0, 0, -1, "throw: near stays"},
        {5, 200.0f, 200.0f, 0, 0, 0, 0, 1, "throw: landed away"},
        {7, 200.0f, 100.0f, 0, 51, 0, 0, 8, "pit: on a reel"},
        {7, 200.0f, 160.0f, 0, 0, 0, 0, 1, "pit: back up"},
        {7, 200.0f, 100.0f, 0, 0, 0, 0, -1, "pit: stays"},
        {8, 200.0f, 100.0f, 0, 51, 0, 0, -1, "reel: stays"},
        {8, 200.0f, 100.0f, 0, 0, 0, 0, 1, "reel: let go"},
        {8, 200.0f, 170.0f, 0, 51, 0, 0, 1, "reel: at the top"},
    };
    for (const CameraRow& r : rows) {
        // The handlers only write camNextState when they want a change, so a request from the row
        // before would otherwise pass for this row's answer.
        work_.camNextState = -1;
        work_.variant = r.variant;
        work_.launching = r.launching;
        work_.yaw = 0;
        PlacePlayer(r.d, r.y, r.angle);
        player_.action = static_cast<std::uint8_t>(r.action);
        GolemCameraRunTable[r.state](golem_);
        EXPECT_EQ(work_.camNextState, r.next) << r.why;
    }
}

TEST_F(GolemTest, WideViewFollowsTheGroundHeightOnlyAbove100) {
    work_.camHeight = work_.camHeightTarget = 200.0f;
    PlacePlayer(200.0f, 200.0f, 0);
    GolemCameraRunTable[1](golem_); // no player work: the target stays
    EXPECT_FLOAT_EQ(work_.camHeight, 200.0f);
    // The camera looks 40 above the smoothed height, 200 + 40.
    EXPECT_FLOAT_EQ(CameraEasySet[0].target.y, 240.0f);
    EXPECT_FLOAT_EQ(CameraEasySet[0].distance, 330.0f);
    // The height closes a ninth of the gap in each call: (290 - 200) / 9 = 10, so one call takes
    // it from 200 to 210.
    work_.camHeightTarget = 290.0f;
    GolemCameraRunTable[1](golem_);
    EXPECT_FLOAT_EQ(work_.camHeight, 210.0f) << "one ninth of the way a frame";
}

TEST_F(GolemTest, ThrowPlanWithoutPlatformsGoesToTheDefaultPoint) {
    // No platform was created, so the target is the default point at height 200, straight below.
    // With no distance across, the apex is just 20 above the start.
    const qzVector from = {0.0f, 245.0f, 0.0f};
    const qzVector v = GolemLaunchPlan(&from);
    // Apex 265: 20 up at gravity 0.08, 65 down.
    EXPECT_EQ(work_.launchUpFrames, 22);
    // The rise takes sqrt(2 x 20 / 0.08) = 22.36 frames and the fall sqrt(2 x 65 / 0.08) = 40.31.
    // Together that is 62.67, cut to 62.
    EXPECT_EQ(work_.launchFrames, 62);
    EXPECT_EQ(work_.launchFrame, 0);
    // The starting speed is the rise time, sqrt(500) frames, times the gravity.
    EXPECT_NEAR(v.y, std::sqrt(500.0f) * 0.08f, 1e-4f);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    const qzVector t = GolemLaunchTarget();
    EXPECT_FLOAT_EQ(t.y, 200.0f);
}

TEST_F(GolemTest, ArenaClampAndPillarPulse) {
    // The radius is a global that carries over from call to call, so it is set here first, and the
    // steps below depend on their order: each starts from the limit the last one left.
    GolemArenaRadius = kGolemArenaInner;
    player_.pos = {300.0f, 50.0f, 0.0f};
    GolemArenaClamp(nullptr);
    EXPECT_EQ(GolemArenaRadius, kGolemArenaOuter);
    EXPECT_FLOAT_EQ(player_.pos.x, 300.0f);
    player_.pos = {250.0f, 150.0f, 0.0f};
    GolemArenaClamp(nullptr);
    EXPECT_EQ(GolemArenaRadius, kGolemArenaOuter) << "outside the inner limit the outer one stays";
    player_.pos = {230.0f, 150.0f, 0.0f};
    GolemArenaClamp(nullptr);
    EXPECT_EQ(GolemArenaRadius, kGolemArenaInner);
    // The player is 282.84 from the axis, and x and z are scaled together to the inner limit: 200
    // x 233.33 / 282.84 = 164.99. The height is left alone.
    player_.pos = {200.0f, 150.0f, 200.0f};
    GolemArenaClamp(nullptr);
    EXPECT_NEAR(player_.pos.x, 164.99f, 0.01f);
    EXPECT_NEAR(player_.pos.z, 164.99f, 0.01f);
    EXPECT_FLOAT_EQ(player_.pos.y, 150.0f);

    // The pulse repeats every 60 frames. It rises over four, so frame 3 gives 255 x 3 / 4 = 191 in
    // whole numbers, then falls over 54 from frame 5 to zero at 59. Frame 63 is frame 3 of the
    // next round.
    EXPECT_EQ(GolemPillarAlpha(0), 0);
    EXPECT_EQ(GolemPillarAlpha(3), 191);
    EXPECT_EQ(GolemPillarAlpha(4), 255);
    EXPECT_EQ(GolemPillarAlpha(5), 255 * 54 / 54);
    EXPECT_EQ(GolemPillarAlpha(59), 0);
    EXPECT_EQ(GolemPillarAlpha(63), 191);
}

TEST_F(GolemTest, GolemWorkIsTypedAndAllocatedBySize) {
    // The pointer fields keep their native size: the record is never sized by
    // the 32-bit byte count.
    EXPECT_EQ(sizeof(work_.partLand), kGolemPartCount * sizeof(void*));
    void* extra = BossWorkAllocExtra(boss_, sizeof(GolemWork));
    // Asserted, so that the block size is never asked of a null pointer.
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(MemBlockSize(extra), sizeof(GolemWork));
}

} // namespace
