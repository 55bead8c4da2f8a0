// The player's frame conversions, stick, turning, acceleration and surface
// rules, on hand-worked cases: angles and strengths for stick positions,
// class and step boundaries, speed cut rules, drag, water and grip.
#include "port/input_way.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/player/pl_accel.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_input.h"
#include "tests/game/player_fixture.h"

#include <cmath>
#include <cstring>
#include <string>

namespace playertest {
namespace {

class MovementTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        work_->groundCos = 1.0f;
        work_->groundNormal = {0, 1, 0};
    }
    void Stick(std::int32_t angle, float magnitude) {
        StickAngle[0] = angle;
        StickMagnitude[0] = magnitude;
    }
};

void ExpectNear(const qzVector& v, float x, float y, float z) {
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

// --- Frames ---

TEST_F(MovementTest, LocalAndWorldFramesTurnByYawThenTiltAndBack) {
    entity_->rot = {0, 0x4000, 0};
    qzVector forward = {1, 0, 0};
    PlayerVecToWorld(&forward, entity_);
    ExpectNear(forward, 0, 0, 1);
    entity_->rot = {0x4000, 0, 0};
    qzVector up = {0, 1, 0};
    PlayerVecToWorld(&up, entity_);
    ExpectNear(up, 0, 0, 1);
    entity_->rot = {0x1234, 0x9876, 0x0F00};
    qzVector v = {1.5f, -2.0f, 0.25f};
    PlayerVecToWorld(&v, entity_);
    PlayerVecToLocal(&v, entity_);
    ExpectNear(v, 1.5f, -2.0f, 0.25f);
}

TEST(VectorAnglesTest, TheAnglesOfANormalTiltUpOntoIt) {
    struct Case {
        qzVector n;
        std::int32_t x, z;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {{{0, 1, 0}, 0, 0}, {{0, 0, 1}, 0x4000, 0}, {{h, h, 0}, 0, -0x2000}, {{-1, 0, 0}, 0, 0x4000}};
    for (const Case& c : cases) {
        std::int32_t x, z;
        VectorToAngles(&c.n, &x, &z);
        EXPECT_NEAR(x, c.x, 1) << c.n.x << "," << c.n.y << "," << c.n.z;
        EXPECT_NEAR(z, c.z, 1) << c.n.x << "," << c.n.y << "," << c.n.z;
        qzVector up = {0, 1, 0};
        PlayerVecToSurfaceWorld(&c.n, &up, 0);
        EXPECT_NEAR(up.x, c.n.x, 1e-3f);
        EXPECT_NEAR(up.y, c.n.y, 1e-3f);
        EXPECT_NEAR(up.z, c.n.z, 1e-3f);
    }
}

// --- Stick ---

TEST_F(MovementTest, TheStickAngleIsRemappedWhileTheTwistTimerRuns) {
    struct Case {
        std::uint32_t control;
        int twist;
        float gravityY;
        std::int32_t angle;
    };
    const Case cases[] = {
        {0, 0, -1, 0x1000},  {0, 1, -1, 0x5000},  {8, 1, -1, 0x7000},   {16, 1, -1, 0x9000},
        {24, 1, -1, 0x3000}, {0, 0, 0.1f, 0x1000}, {0, 0, 0.11f, 0x7000},
    };
    for (const Case& c : cases) {
        Stick(0x1000, 0.75f);
        PlayerControlWord = c.control;
        work_->inputTwistTimer = static_cast<std::uint16_t>(c.twist);
        GravityDirection = {0, c.gravityY, 0};
        std::int32_t angle = 0;
        float magnitude = 0;
        ASSERT_EQ(PlayerGetInputAngle(entity_, work_, &angle, &magnitude), 1);
        EXPECT_EQ(angle & 0xFFFF, c.angle) << c.control << "/" << c.twist << "/" << c.gravityY;
        EXPECT_EQ(magnitude, 0.75f);
    }
}

TEST_F(MovementTest, NoInputWithoutControlOrStickOrWhileTheTimerRunsOffAPath) {
    struct Case {
        std::uint16_t flags;
        float magnitude;
        std::uint16_t timer;
        int input;
    };
    const Case cases[] = {
        {0, 0.5f, 0, 1},           {kPlayerNoControl, 0.5f, 0, 0}, {0, 0.0f, 0, 0},
        {0, 0.5f, 1, 0},           {kEntityOnPath, 0.5f, 1, 1},
    };
    for (const Case& c : cases) {
        entity_->flags = c.flags;
        work_->noControlTimer = c.timer;
        Stick(0, c.magnitude);
        EXPECT_EQ(PlayerGetInputAngle(entity_, work_, nullptr, nullptr), c.input) << c.flags << "/" << c.timer;
    }
}

TEST_F(MovementTest, StickClassesAgainstTheFacing) {
    struct Case {
        std::int32_t gap;
        int turnClass, backward;
    };
    const Case cases[] = {
        {0x6001, 1, 1}, {0x6000, 2, 0}, {13313, 2, 0}, {13312, 3, 0}, {5121, 3, 0}, {5120, 4, 0}, {-0x6001, 1, 1},
    };
    entity_->rot.y = 0x2000;
    for (const Case& c : cases) {
        Stick(0x2000 + c.gap, 1.0f);
        EXPECT_EQ(PlayerClassifyInputTurn(work_, entity_), c.turnClass) << c.gap;
        EXPECT_EQ(PlayerInputIsBackward(entity_, work_), c.backward) << c.gap;
    }
    Stick(0, 0.0f);
    EXPECT_EQ(PlayerClassifyInputTurn(work_, entity_), 0);
}

TEST_F(MovementTest, PushClassesUseTheWallsYawAcrossGravity) {
    work_->pushNormal = {1, 0, 0};  // its yaw: atan2(0, 1) = 0
    entity_->rot.y = 7169;
    EXPECT_EQ(PlayerClassifyFacingVsPush(work_, entity_), 3);
    entity_->rot.y = 7168;
    EXPECT_EQ(PlayerClassifyFacingVsPush(work_, entity_), 4);
    Stick(0x8000, 1.0f);
    EXPECT_EQ(PlayerClassifyInputVsPush(work_, entity_), 1);
    work_->pushNormal = {0, 0, 0};
    EXPECT_EQ(PlayerClassifyFacingVsPush(work_, entity_), 0);
    EXPECT_EQ(PlayerClassifyInputVsPush(work_, entity_), 0);
}

TEST_F(MovementTest, TheJumpHoldLiftsForAtMostItsFramesInAll) {
    ButtonAHeld[0] = 1;
    work_->jumpHoldCount = 58;
    EXPECT_EQ(PlayerJumpHoldActive(work_), 1);
    ButtonAHeld[0] = 0;
    EXPECT_EQ(PlayerJumpHoldActive(work_), 0);
    EXPECT_EQ(work_->jumpHoldCount, 59);
    ButtonAHeld[0] = 1;
    EXPECT_EQ(PlayerJumpHoldActive(work_), 1);  // 59 was below 60
    EXPECT_EQ(PlayerJumpHoldActive(work_), 0);
    EXPECT_EQ(work_->jumpHoldCount, 61);
}

// --- Turning ---

TEST_F(MovementTest, TurnStepsByGapAndRoutine) {
    struct Case {
        void (*turn)(EntityData*, PlayerWork*, std::int32_t);
        std::int32_t gap;
        float speed;
        std::uint8_t kind;
        std::int32_t yaw;
    };
    const float top = PlayerPhysicsTable[0].topSpeed;
    const Case cases[] = {
        {PlayerTurnToward, 8193, 0, 1, 2048},     {PlayerTurnToward, 8192, 0, 1, 2048},
        {PlayerTurnToward, 4097, 0, 1, 1024},     {PlayerTurnToward, 4096, 0, 1, 512},
        {PlayerTurnToward, -4096, 0, 1, -512},    {PlayerTurnKeepVelocity, 0x7000, 0, 1, 8192},
        {PlayerTurnKeepVelocity, 100, 0, 1, 100}, {PlayerTurnCapped, 4096, 0, 1, 256},
        {PlayerTurnCapped, 4096, top + 4.0f, 1, 128}, {PlayerTurnSlow, 4096, 0, 1, 48},
        {PlayerTurnSlow, 4096, 0, 3, 56},
    };
    for (const Case& c : cases) {
        entity_->rot.y = 0;
        entity_->mode = c.kind;
        work_->speed = {c.speed, 0, 0};
        c.turn(entity_, work_, c.gap);
        EXPECT_EQ(static_cast<std::int16_t>(entity_->rot.y), c.yaw) << c.gap;
    }
}

TEST_F(MovementTest, SpeedThroughATurnOnTheGroundAndInTheAir) {
    // A quarter turn of the frame: the old velocity along x reads as -z in the
    // turned frame.
    entity_->rot.y = 0;
    work_->speed = {1, 0, 0};
    PlayerTurnKeepVelocity(entity_, work_, 0x2000);
    const float c = std::cos(3.14159265f / 4);
    EXPECT_NEAR(work_->speed.x, c, 1e-4f);
    EXPECT_NEAR(work_->speed.z, -c, 1e-4f);
    // On the ground with input on firm ground: 0.99 of the old local speed.
    entity_->flags = kEntityOnGround;
    entity_->rot.y = 0;
    work_->speed = {1, 0, 0};
    Stick(0x4000, 1.0f);
    PlayerTurnToward(entity_, work_, 0x4000);  // gap 0x4000: step 2048
    const float t = std::cos(2048 * 3.14159265f / 32768);
    EXPECT_NEAR(work_->speed.x, 0.99f + 0.01f * t, 1e-5f);
    // In the air: 0.9 of the turned.
    entity_->flags = 0;
    entity_->rot.y = 0;
    work_->speed = {1, 0, 0};
    PlayerTurnToward(entity_, work_, 0x4000);
    EXPECT_NEAR(work_->speed.x, 0.1f + 0.9f * t, 1e-5f);
}

// --- Acceleration ---

TEST_F(MovementTest, ReleasingTheStickBelowTheWalkCutStopsOnFirmGround) {
    struct Case {
        float old, accel, cos;
        bool input;
        float speed;
    };
    // e = 0.87 x 0.46 = 0.4002.
    const Case cases[] = {
        {0.3f, 0.05f, 1.0f, false, 0.0f},  {0.3f, 0.05f, 1.0f, true, 0.35f}, {0.3f, 0.05f, 0.7f, false, 0.35f},
        {0.39f, 0.02f, 1.0f, false, 0.41f}, {0.3f, -0.4f, 1.0f, true, 0.0f},  {-0.3f, -0.05f, 1.0f, false, 0.0f},
    };
    for (const Case& c : cases) {
        entity_->flags = kEntityOnGround;
        work_->speed = {c.old, 0, 0};
        work_->accel = {c.accel, 0, 0};
        work_->groundCos = c.cos;
        Stick(0, c.input ? 1.0f : 0.0f);
        PlayerApplyAccel(entity_, move_, work_);
        EXPECT_FLOAT_EQ(work_->speed.x, c.speed) << c.old << "+" << c.accel << " cos " << c.cos;
    }
}

TEST_F(MovementTest, VelocityIsClampedPerComponent) {
    work_->speed = {20, -30, 5};
    work_->accel = {};
    Stick(0, 1.0f);
    PlayerApplyAccel(entity_, move_, work_);
    ExpectNear(move_->velocity, 16, -16, 5);
}

TEST_F(MovementTest, DeepWaterBrakesARunningCharacter) {
    struct Case {
        std::uint32_t flags;
        float height, speed, expected;
    };
    // 0.8 x walk = 0.368; (jog + walk) / 2 = 0.925; brake -0.18.
    const Case cases[] = {
        {0x2000, 20.01f, 0.4f, 0.22f}, {0x2000, 20.0f, 0.4f, 0.4f},  {0x2000, 30.0f, 0.3f, 0.3f},
        {0x2, 30.0f, 0.4f, 0.4f},      {0x2, 30.0f, 1.0f, 0.82f},
    };
    for (const Case& c : cases) {
        entity_->pos = {0, 0, 0};
        work_->footProbe.aboveFlags = c.flags;
        work_->footProbe.aboveHeight = c.height;
        work_->speed = {c.speed, 0, 0};
        work_->accel = {};
        Stick(0, 1.0f);
        PlayerApplyAccel(entity_, move_, work_);
        EXPECT_FLOAT_EQ(work_->speed.x, c.expected) << c.flags << " at " << c.height;
    }
}

TEST_F(MovementTest, AFallingCharacterAcceleratesTwiceAsHardTowardTheStick) {
    for (float vy : {-0.5f, 0.5f}) {
        work_->speed = {};
        move_->velocity = {0, vy, 0};
        Stick(0, 1.0f);
        PlayerCalcAirAccel(entity_, move_, work_);
        EXPECT_FLOAT_EQ(work_->accel.x, vy < 0 ? 0.062f : 0.031f);
        EXPECT_FLOAT_EQ(work_->accel.y, -0.08f);
    }
}

TEST_F(MovementTest, RunningOnACeilingAddsFiveTimesTheWeightDownward) {
    struct Case {
        float cos, speed, extra;
    };
    const Case cases[] = {{-0.41f, 2.0f, 5.0f}, {-0.4f, 2.0f, 0.8f}, {-0.31f, 2.0f, 0.8f}, {-0.2f, 2.0f, 0.4f},
                          {-0.41f, 1.16f, 0.0f}};
    for (const Case& c : cases) {
        entity_->flags = kEntityOnGround;
        entity_->rot = {};
        move_->velocity = {};
        work_->groundCos = c.cos;
        work_->speed = {c.speed, 0, 0};
        Stick(0, 0.0f);
        PlayerCalcRunAccel(entity_, move_, work_);
        EXPECT_FLOAT_EQ(work_->accel.y, -0.08f - c.extra * 0.08f) << c.cos << " at " << c.speed;
    }
}

TEST_F(MovementTest, AStillCharacterIgnoresSmallPushesAndMovesForLargerOnes) {
    struct Case {
        float force, accel;
    };
    // Friction limit F = -0.08 x -0.2825 = 0.0226.
    const Case cases[] = {{0.03f, 0.0f}, {0.05f, 0.0f}, {0.06f, 0.06f}};
    for (const Case& c : cases) {
        entity_->flags = kEntityOnGround;
        work_->speed = {};
        move_->force = {c.force, 0, 0};
        Stick(0, 0.0f);
        PlayerCalcRunAccel(entity_, move_, work_);
        EXPECT_FLOAT_EQ(work_->accel.x, c.accel) << c.force;
    }
}

TEST_F(MovementTest, PushingAgainstTheMotionAtSpeedDeceleratesWhileTurning) {
    entity_->flags = kEntityOnGround;
    work_->speed = {1.0f, 0, 0};  // above (0.46 + 1.39) / 2
    Stick(0x8000, 1.0f);
    PlayerCalcRunAccel(entity_, move_, work_);
    EXPECT_FLOAT_EQ(work_->inputAccel, -0.06f);
    EXPECT_EQ(move_->wantedRotation.y, 0x8000);
    EXPECT_EQ(entity_->rot.y & 0xFFFF, 0x10000 - 2048);
}

// --- Surfaces and local speed ---

TEST_F(MovementTest, SurfaceGripAndWaterRules) {
    struct Case {
        std::uint32_t flags;
        float friction;
    };
    const Case cases[] = {{0x8, 0.15f}, {0x4, 0.1f}, {0x10, 0.5f}, {0x200000, 1.5f}, {0, 1.0f}, {0xC, 0.15f},
                          {0x200010, 0.5f}};
    for (const Case& c : cases) {
        PlayerSetSurface(work_, c.flags, entity_);
        EXPECT_EQ(work_->frictionScale, c.friction) << c.flags;
    }
    work_->footProbe.aboveFlags = 0x2;
    work_->footProbe.aboveHeight = 10.01f;  // height 10 below the surface
    PlayerSetSurface(work_, 0, entity_);
    EXPECT_FLOAT_EQ(work_->physics.weight, 0.08f * 0.45f);
    EXPECT_FLOAT_EQ(work_->physics.verticalDrag, -0.01f * 1.5f);
    EXPECT_FLOAT_EQ(work_->physics.runAccel, 0.05f * 0.65f);
    work_->footProbe.aboveHeight = 10.0f;  // not submerged: water keeps the values
    PlayerSetSurface(work_, 0, entity_);
    EXPECT_FLOAT_EQ(work_->physics.weight, 0.08f * 0.45f);
    work_->footProbe.aboveFlags = 0x2000;
    work_->footProbe.aboveHeight = 11.0f;
    PlayerSetSurface(work_, 0, entity_);
    EXPECT_FLOAT_EQ(work_->physics.weight, 0.08f * 0.6f);
    EXPECT_FLOAT_EQ(work_->physics.verticalDrag, -0.02f);
    work_->footProbe.aboveFlags = 0;
    work_->surfaceFlags = 0;
    PlayerSetSurface(work_, 0x100, entity_);
    EXPECT_FLOAT_EQ(work_->physics.weight, 0.08f);
    EXPECT_FLOAT_EQ(work_->physics.runAccel, 0.05f);
    EXPECT_EQ(work_->surfaceFlags, 0x100u);
}

TEST_F(MovementTest, LocalSpeedIsRebuiltFromTheVelocity) {
    struct Case {
        std::uint16_t flags;
        qzVector velocity, speed;
    };
    // Standing: y dropped, x below 0.01 and z up to 0.9 x 0.05 = 0.045 dropped.
    const Case cases[] = {
        {kEntityOnGround, {0.009f, 0.5f, 0.0449f}, {0, 0, 0}},
        {kEntityOnGround, {0.01f, 0.5f, 0.046f}, {0.01f, 0, 0.046f}},
        {0, {0.001f, 0.5f, -0.001f}, {0, 0.5f, 0}},
        {0, {0.0011f, 0.5f, -0.0011f}, {0.0011f, 0.5f, -0.0011f}},
    };
    for (const Case& c : cases) {
        entity_->flags = c.flags;
        move_->velocity = c.velocity;
        work_->groundNormal = {0, 1, 0};
        PlayerUpdateLocalSpeed(entity_, move_, work_);
        ExpectNear(work_->speed, c.speed.x, c.speed.y, c.speed.z);
        EXPECT_EQ(work_->groundCos, 1.0f);
    }
    entity_->flags = kEntityOnGround;
    entity_->rot = {-1, 0x12345, 0x10000};
    work_->groundNormal = {0.6f, 0.8f, 0};
    PlayerUpdateLocalSpeed(entity_, move_, work_);
    EXPECT_EQ(entity_->rot.x, 0xFFFF);
    EXPECT_EQ(entity_->rot.y, 0x2345);
    EXPECT_EQ(entity_->rot.z, 0);
    EXPECT_FLOAT_EQ(work_->groundCos, 0.8f);
}

TEST_F(MovementTest, OnGentleSlopesOfThePetGardenACreepingCharacterStops) {
    StageNumber = 90;
    entity_->flags = kEntityOnGround;
    // groundCos 0.8 > 0.77, slope 0.6 x 0.08 = 0.048 >= speed: limit 1.2 x 0.8 x 0.08 = 0.0768.
    work_->groundNormal = {0.6f, 0.8f, 0};
    move_->velocity = {0.04f, 0, 0};
    PlayerUpdateLocalSpeed(entity_, move_, work_);
    EXPECT_EQ(work_->speed.x, 0.0f);
    // Faster than the slope's pull: only the 0.1 x weight limit (0.008) applies.
    move_->velocity = {0.05f, 0, 0};
    PlayerUpdateLocalSpeed(entity_, move_, work_);
    EXPECT_FLOAT_EQ(work_->speed.x, 0.05f);
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

TEST_F(MovementTest, BoardSteeringTurnsByTheSpeedBand) {
    struct Case {
        float speed;
        std::int32_t wanted, yaw;
    };
    // t = 512 - trunc((s - 11.5) x 256 / 11.5) held within 288..640; the yaw
    // steps by |gap| / 16 + 256.
    const Case cases[] = {{0.0f, 640, 296}, {11.5f, 512, 288}, {20.0f, 323, 276}, {30.0f, 288, 274}};
    for (const Case& c : cases) {
        entity_->flags = kEntityOnGround;
        entity_->rot = {};
        work_->speed = {c.speed, 0, 0};
        GamePads[0].stickX = 100;
        GamePads[0].stickY = 0;
        Stick(0, 1.0f);
        PlayerCalcSteerAccel(entity_, move_, work_, 100.0f);
        EXPECT_EQ(move_->wantedRotation.y, c.wanted) << c.speed;
        EXPECT_EQ(entity_->rot.y, c.yaw) << c.speed;
    }
}

TEST_F(MovementTest, BoardSpeedFoldsTheSideSpeedIntoTheForward) {
    struct Case {
        float x, z, w;
    };
    const Case cases[] = {{10.0f, 3.0f, 0.6f}, {13.0f, 3.0f, 0.6f + 1.5f * 0.3f / 11.5f}, {20.0f, 5.0f, 0.9f}};
    for (const Case& c : cases) {
        work_->speed = {c.x, 0, c.z};
        Stick(0, 0.0f);
        PlayerCalcSteerAccel(entity_, move_, work_, 100.0f);
        const float h = std::sqrt(c.x * c.x + c.z * c.z);
        EXPECT_FLOAT_EQ(work_->speed.x, c.w * c.x + (1.0f - c.w) * h) << c.x;
        EXPECT_FLOAT_EQ(work_->speed.z, c.w * c.z) << c.x;
    }
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

TEST_F(MovementTest, BrakingStopsWithoutReversingAndOnlyOnTheGround) {
    struct Case {
        std::uint16_t flags;
        float speed;
        bool brake;
        float accel;
    };
    // a.y = -0.08; forward drag -0.008 x s; brake -0.18; low-grip friction
    // -0.08 x -0.1 = 0.008 takes the sum toward zero.
    const Case cases[] = {
        {kEntityOnGround, 0.5f, true, -0.18f - 0.004f + 0.008f},
        {kEntityOnGround, 0.1f, true, -0.1f},  // would reverse: exactly -s
        {kEntityOnGround, -0.5f, true, 0.18f + 0.004f - 0.008f},
        {kEntityOnGround, 0.0f, true, 0.0f},
        {0, 0.5f, true, -0.004f},  // in the air only the drag
        {kEntityOnGround, 0.5f, false, 0.0f},  // the drag alone is within the friction
    };
    for (const Case& c : cases) {
        entity_->flags = c.flags;
        entity_->rot = {};
        work_->speed = {c.speed, 0, 0};
        move_->wantedRotation.y = 0;
        Stick(0, 0.0f);
        (c.brake ? PlayerCalcBrakeAccel : PlayerCalcBrakeAccel2)(entity_, move_, work_);
        EXPECT_FLOAT_EQ(work_->accel.x, c.accel) << c.flags << "/" << c.speed << "/" << c.brake;
    }
}

TEST_F(MovementTest, BrakingGripsSidewaysWithTheSideFrictionAndForwardWithTheSlideFriction) {
    // Three distinct frictions, so that one taken for another shows: slide
    // (physics 24) -0.1, side (physics 25) -0.6, ground (physics 26) -0.2825.
    work_->physics.slideFriction = -0.1f;
    work_->physics.sideFriction = -0.6f;
    work_->physics.groundFriction = -0.2825f;
    struct Case {
        float speedX, speedZ, scale;
        bool brake;
        float accelX, accelZ;
    };
    // a.y = -0.08; drags -0.008 x s forward and -0.4 x s sideways; brake
    // -0.18 x scale against each motion; the grip -0.08 x friction x scale
    // takes each sum toward zero: forward 0.008, sideways 0.048 (at scale 1).
    const Case cases[] = {
        // Sideways alone: -0.2 - 0.18 + 0.048 (the slide grip would leave -0.372).
        {0.0f, 0.5f, 1.0f, true, 0.0f, -0.2f - 0.18f + 0.048f},
        {0.0f, -0.5f, 1.0f, true, 0.0f, 0.2f + 0.18f - 0.048f},
        // Without the brake the side grip (0.048) holds the drag (-0.04) whole.
        {0.0f, 0.1f, 1.0f, false, 0.0f, 0.0f},
        // Both at once: each direction its own friction.
        {0.5f, 0.5f, 1.0f, true, -0.004f - 0.18f + 0.008f, -0.2f - 0.18f + 0.048f},
        // Half grip: brake -0.09, grips 0.004 forward and 0.024 sideways.
        {0.5f, 0.5f, 0.5f, true, -0.004f - 0.09f + 0.004f, -0.2f - 0.09f + 0.024f},
    };
    for (const Case& c : cases) {
        entity_->flags = kEntityOnGround;
        entity_->rot = {};
        work_->speed = {c.speedX, 0, c.speedZ};
        work_->frictionScale = c.scale;
        move_->wantedRotation.y = 0;
        Stick(0, 0.0f);
        (c.brake ? PlayerCalcBrakeAccel : PlayerCalcBrakeAccel2)(entity_, move_, work_);
        const std::string at = std::to_string(c.speedX) + "/" + std::to_string(c.speedZ) + " x" +
                               std::to_string(c.scale) + (c.brake ? " brake" : " no brake");
        EXPECT_NEAR(work_->accel.x, c.accelX, 1e-6f) << at;
        EXPECT_NEAR(work_->accel.z, c.accelZ, 1e-6f) << at;
    }
}

TEST_F(MovementTest, OnASlopeTheWantedYawTurnsDownhill) {
    // Tilted 0x1800 about x: local gravity leans to the side.
    entity_->flags = kEntityOnGround;
    entity_->rot = {0x1800, 0, 0};
    move_->velocity = {};
    move_->wantedRotation.y = 0;
    qzVector g = GravityDirection;
    PlayerVecToLocal(&g, entity_);
    ASSERT_LT(g.y, 0.0f);
    ASSERT_GT(g.y, -0.87f);
    PlayerTurnDownhill(entity_, move_, work_);
    const int step = static_cast<int>(std::fabs(g.z) * 1536.0f);
    EXPECT_EQ(static_cast<std::int16_t>(move_->wantedRotation.y), g.z < 0 ? -step : step);
    // Flat ground: the wanted yaw stays the yaw.
    entity_->rot = {};
    move_->wantedRotation.y = 0x100;
    PlayerTurnDownhill(entity_, move_, work_);
    EXPECT_EQ(move_->wantedRotation.y, 0);
    // The timer holds it.
    entity_->rot = {0x1800, 0, 0};
    work_->noControlTimer = 1;
    move_->wantedRotation.y = 0x100;
    PlayerTurnDownhill(entity_, move_, work_);
    EXPECT_EQ(move_->wantedRotation.y, 0x100);
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

TEST_F(MovementTest, ClimbingSpeedHasAFloorAndACap) {
    struct Case {
        float speed, accel, result;
    };
    const Case cases[] = {{1.0f, 0.2f, 1.35f}, {-0.5f, 0.0f, 0.15f}, {0.0f, 0.0f, 0.0f}, {1.3f, 0.2f, 1.5f},
                          {1.2f, 0.2f, 1.55f}, {3.4f, 0.2f, 3.5f}};
    for (const Case& c : cases) {
        work_->speed = {c.speed, 0, 0};
        work_->accel = {c.accel, 0, 0};
        PlayerApplyAccelMinSpeed(entity_, move_, work_);
        EXPECT_FLOAT_EQ(work_->speed.x, c.result) << c.speed << "+" << c.accel;
        EXPECT_FLOAT_EQ(move_->velocity.x, c.result) << c.speed << "+" << c.accel;
    }
    PlayerStopMotion(work_, nullptr);
    EXPECT_EQ(work_->speed.x, 0.0f);
    EXPECT_NE(move_->velocity.x, 0.0f);
    PlayerStopMotion(nullptr, move_);
    EXPECT_EQ(move_->velocity.x, 0.0f);
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

TEST_F(MovementTest, CappedTurnsNarrowAboveEachKindsTopSpeed) {
    struct Case {
        int kind;
        float over;  // above the kind's top speed
        std::int32_t yaw;
    };
    // 256 - 256 x sqrt(over / 16): over 1 gives 192, over 16 nothing; at the
    // top speed itself the full 256.
    const Case cases[] = {{0, 1.0f, 192}, {2, 1.0f, 192}, {6, 1.0f, 192}, {6, 16.0f, 0}, {2, 0.0f, 256}, {14, 4.0f, 128}};
    for (const Case& c : cases) {
        work_->physics = PlayerPhysicsTable[c.kind];
        work_->speed = {PlayerPhysicsTable[c.kind].topSpeed + c.over, 0, 0};
        entity_->rot = {};
        PlayerTurnCapped(entity_, work_, 0x4000);
        EXPECT_EQ(entity_->rot.y, c.yaw) << c.kind << " +" << c.over;
    }
}

} // namespace
} // namespace playertest

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"

namespace playertest {
namespace {

// An object in front of the character (yaw 0 faces +x), touching it through
// one hit record of the character's collision.
class FrontObjectTest : public MovementTest {
protected:
    void SetUp() override {
        MovementTest::SetUp();
        own_ = {};
        own_.a = 3.0f;
        ownInfo_ = {};
        ownInfo_.flags = kColliTouched | kColliSide;
        ownInfo_.shapeCount = 1;
        ownInfo_.shapes = &own_;
        for (auto& h : ownInfo_.hits) h = {0xFF, 0xFF, 0, nullptr};
        ownInfo_.hits[0] = {0, 0, 0, &object_};
        savedColli_ = entity_->colli;
        entity_->colli = &ownInfo_;
        entity_->pos = {};
        entity_->rot = {};
        shape_ = {};
        objectInfo_ = {};
        objectInfo_.shapeCount = 1;
        objectInfo_.shapes = &shape_;
        objectEntity_ = {};
        objectEntity_.colli = &objectInfo_;
        objectEntity_.flags = 0x40;
        object_ = {};
        object_.entity = &objectEntity_;
        object_.work2 = &objectMove_;
    }
    void TearDown() override {
        entity_->colli = savedColli_;
        StageNumber = 0;
        MovementTest::TearDown();
    }
    // The object at distance 10 in the direction that yaw `bearing` faces:
    // the way a character with that yaw runs (its local x turned to world).
    void At(std::int32_t bearing, std::uint8_t kind) {
        objectEntity_.pos = Ahead(bearing, 10.0f);
        objectEntity_.mode = kind;
        work_->facedTask = nullptr;
    }
    static qzVector Ahead(std::int32_t yaw, float distance) {
        EntityData turned{};
        turned.rot.y = yaw;
        qzVector v = {distance, 0.0f, 0.0f};
        PlayerVecToWorld(&v, &turned);
        return v;
    }
    CollisionInfo* savedColli_ = nullptr;
    CollisionShape own_{}, shape_{};
    CollisionInfo ownInfo_{}, objectInfo_{};
    EntityData objectEntity_{};
    PlayerMoveWork objectMove_{};
    Task object_{};
};

TEST_F(FrontObjectTest, TheObjectInFrontIsFoundByBearingAndGivesItsKind) {
    const struct {
        std::int32_t bearing;
        std::uint8_t kind;
        int character;
        int result;
    } cases[] = {
        {0, 11, 0, 0x400},
        {0x2F00, 10, 0, 0x200},
        {-0x2F00, 12, 0, 0x200},
        {0x3100, 13, 0, 0},       // beyond 0x3000 of the facing
        {0, 13, 0, 0x800},
        {0, 14, 8, 0x1000},
        {0, 15, 0, 0},
        {0, 13, 6, 0},            // only characters 0-5 and 8 interact
    };
    for (const auto& c : cases) {
        At(c.bearing, c.kind);
        work_->characterId = static_cast<std::int8_t>(c.character);
        EXPECT_EQ(PlayerGetObjectInteraction(work_, entity_), c.result) << c.bearing << " " << int(c.kind);
        EXPECT_EQ(work_->facedTask, c.result ? &object_ : nullptr);
    }
    work_->characterId = 0;
    // A hurt character, or an object marked as taken, finds nothing.
    At(0, 13);
    entity_->flags |= kEntityHurt;
    EXPECT_EQ(PlayerGetObjectInteraction(work_, entity_), 0);
    entity_->flags &= static_cast<std::uint16_t>(~kEntityHurt);
    objectEntity_.flags = 0x8040;
    EXPECT_EQ(PlayerFindFrontObject(work_, entity_), 0);
}

// Turned a quarter (yaw 0x4000, running along +z), the character finds the
// object that lies where it runs, not the one at the mirrored place.
TEST_F(FrontObjectTest, TheObjectWhereTheCharacterRunsIsInFrontAtAnyYaw) {
    for (const std::int32_t yaw : {0x4000, 0x2000, -0x6000}) {
        SCOPED_TRACE(yaw);
        entity_->rot.y = yaw;
        At(yaw, 10);
        EXPECT_EQ(PlayerGetObjectInteraction(work_, entity_), 0x200);
        EXPECT_EQ(PlayerClassifyFacingVsObject(work_, entity_), 4);
        At(-yaw, 10);
        EXPECT_EQ(PlayerGetObjectInteraction(work_, entity_), 0);
    }
    entity_->rot.y = 0;
}

// The stick and the facing against the direction into the object: class 4 is
// pushing or facing into it, class 1 turned away. The object lies ahead along
// +x (yaw 0) and, in a second round, along +z (yaw 0x4000, where a character
// with that yaw runs), so a mirrored axis shows; the collision push vector, which points out of what was
// touched, is the fallback with the same meaning.
TEST_F(FrontObjectTest, ClassesAgainstTheFacedObject) {
    for (const std::int32_t toward : {0, 0x4000}) {
        SCOPED_TRACE(toward);
        At(toward, 13);
        work_->facedTask = &object_;
        Stick(toward, 1.0f);
        EXPECT_EQ(PlayerClassifyInputOnSlope(entity_, work_), 4);
        Stick(toward + 5120, 1.0f);
        EXPECT_EQ(PlayerClassifyInputOnSlope(entity_, work_), 4);
        Stick(toward - 5121, 1.0f);
        EXPECT_EQ(PlayerClassifyInputOnSlope(entity_, work_), 3);
        Stick(toward + 0x8000, 1.0f);
        EXPECT_EQ(PlayerClassifyInputOnSlope(entity_, work_), 1);
        entity_->rot.y = toward + 0x8000;
        EXPECT_EQ(PlayerClassifyFacingVsObject(work_, entity_), 1);
        entity_->rot.y = toward + 7169;
        EXPECT_EQ(PlayerClassifyFacingVsObject(work_, entity_), 3);
        entity_->rot.y = toward - 7168;
        EXPECT_EQ(PlayerClassifyFacingVsObject(work_, entity_), 4);
        entity_->rot.y = toward + 13313;
        EXPECT_EQ(PlayerClassifyFacingVsObject(work_, entity_), 2);
        // No faced object: the push vector out of a wall ahead.
        work_->facedTask = nullptr;
        const qzVector ahead = Ahead(toward, 1.0f);
        ownInfo_.push = {-ahead.x, 0.0f, -ahead.z};
        ownInfo_.hits[0] = {0xFF, 0xFF, 0, nullptr};
        entity_->rot.y = toward;
        EXPECT_EQ(PlayerClassifyFacingVsObject(work_, entity_), 4);
        entity_->rot.y = toward + 0x8000;
        EXPECT_EQ(PlayerClassifyFacingVsObject(work_, entity_), 1);
        ownInfo_.push = {};
        ownInfo_.hits[0] = {0, 0, 0, &object_};
        entity_->rot.y = 0;
    }
}

// A deleted object is forgotten as the faced and touched object of every
// character; another object stays.
TEST_F(FrontObjectTest, ADeletedObjectIsNoLongerFacedOrTouched) {
    PlayerWork* const saved = PlayerWorks[1];
    PlayerWorks[1] = work_;
    Task* gone = TaskCreateWithWork(kTaskEntity, 7, nullptr, "gone");
    ASSERT_NE(gone, nullptr);
    work_->facedTask = gone;
    work_->touchedTask = gone;
    TaskDelete(gone);
    EXPECT_EQ(work_->facedTask, nullptr);
    EXPECT_EQ(work_->touchedTask, nullptr);
    Task* other = TaskCreateWithWork(kTaskEntity, 7, nullptr, "other");
    ASSERT_NE(other, nullptr);
    work_->facedTask = &object_;
    work_->touchedTask = &object_;
    TaskDelete(other);
    EXPECT_EQ(work_->facedTask, &object_);
    EXPECT_EQ(work_->touchedTask, &object_);
    work_->facedTask = nullptr;
    work_->touchedTask = nullptr;
    PlayerWorks[1] = saved;
}

// Aligning turns toward the object wherever it lies, so the facing class
// then finds it ahead (the lifts align first and take at class 4).
TEST_F(FrontObjectTest, AligningTurnsTowardTheObjectOnEitherAxis) {
    for (const std::int32_t toward : {0x4000, -0x4000, 0x6000}) {
        SCOPED_TRACE(toward);
        At(toward, 10);
        work_->facedTask = &object_;
        entity_->pos = {};
        entity_->rot.y = toward;
        move_->wantedRotation.y = toward;
        EXPECT_EQ(PlayerAlignToFrontObject(move_, entity_, work_), 1);
        EXPECT_NEAR(static_cast<std::int16_t>(move_->wantedRotation.y - toward), 0, 2);
        EXPECT_NEAR(static_cast<std::int16_t>(entity_->rot.y - toward), 0, 2);
        EXPECT_EQ(PlayerClassifyFacingVsObject(work_, entity_), 4);
    }
}

// Reach = own radius 3 + the kind's half size; a character inside it steps
// back by the unit direction, or (pet garden, or when the overlap is smaller
// than that step) is put at the reach.
TEST_F(FrontObjectTest, AligningToTheObjectTurnsAndPushesTheCharacterOut) {
    const struct {
        std::uint8_t kind;
        int stage;
        int result;
        float x;
    } cases[] = {
        {12, 0, 1, -1.0f},    // reach 15.5: overlap 5.5, one step back
        {12, 90, 1, -5.5f},   // placed at the reach
        {11, 0, 1, 0.0f},     // reach 5.55: not inside
        {13, 0, 1, 0.0f},
        {15, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        At(0, c.kind);
        work_->facedTask = &object_;
        StageNumber = static_cast<std::int16_t>(c.stage);
        entity_->pos = {};
        entity_->rot.y = 0x2000;
        move_->wantedRotation.y = 0x1000;
        FrontObjectAlignFlag = 0;
        EXPECT_EQ(PlayerAlignToFrontObject(move_, entity_, work_), c.result) << int(c.kind);
        EXPECT_EQ(move_->wantedRotation.y, 0x800);   // 0x1000 toward 0 by at most 2048
        EXPECT_EQ(entity_->rot.y, 0x2000 - 3072);    // and the yaw by 3072
        EXPECT_NEAR(entity_->pos.x, c.x, 1e-4f) << int(c.kind) << " " << c.stage;
        EXPECT_EQ(FrontObjectAlignFlag, c.result);
    }
}

// Carrying: only a carryable object lets the character move, at most at the
// carry speed (0.1 in stages 16 and 41); the object is dragged along flat.
TEST_F(FrontObjectTest, CarryingMovesWithTheObjectWithinTheCarrySpeed) {
    At(0, 11);
    work_->carriedTask = &object_;
    const struct {
        std::uint8_t kind;
        int stage;
        float speed;
    } cases[] = {{11, 0, 0.6f}, {11, 16, 0.1f}, {11, 41, 0.1f}, {13, 0, 0.0f}};
    for (const auto& c : cases) {
        objectEntity_.mode = c.kind;
        StageNumber = static_cast<std::int16_t>(c.stage);
        work_->speed = {0.5f, 0.0f, 0.0f};
        work_->accel = {0.3f, -0.2f, 0.0f};
        move_->velocity = {1, 1, 1};
        PlayerCarryMove(entity_, move_, work_);
        EXPECT_FLOAT_EQ(work_->speed.x, c.speed) << int(c.kind) << " " << c.stage;
        if (c.speed > 0.0f) {
            EXPECT_FLOAT_EQ(objectMove_.velocity.x, c.speed);
            EXPECT_FLOAT_EQ(objectMove_.velocity.y, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(move_->velocity.y, 0.0f);
        }
    }
}

// On land with its own gravity the weight pulls along the ground normal, not
// along gravity.
TEST_F(MovementTest, OnLandWithItsOwnGravityTheWeightPullsIntoTheGround) {
    entity_->flags = kEntityOnGround;
    work_->groundNormal = {1, 0, 0};
    work_->surfaceFlags = kSurfaceGravity;
    PlayerCalcRunAccel(entity_, move_, work_);
    EXPECT_NEAR(work_->accel.x, -0.08f, 1e-6f);
    EXPECT_NEAR(work_->accel.y, 0.0f, 1e-6f);
    work_->surfaceFlags = 0;
    PlayerCalcRunAccel(entity_, move_, work_);
    EXPECT_NEAR(work_->accel.x, 0.0f, 1e-6f);
    EXPECT_NEAR(work_->accel.y, -0.08f, 1e-6f);
}

// Climbing: up the wall in x and across in z, scaled by 0.8 and by the
// physics kind. On the keyboard the raw stick (held to +-64) over 64; on a
// pad the stick's direction times its magnitude (here 0.5), so that a pad
// pushed halfway climbs at half speed whatever its raw reach.
TEST_F(MovementTest, ClimbingSpeedFollowsTheStickByInputWay) {
    const struct {
        int way;
        int x, y;
        int kind;
        float up, side;
    } cases[] = {
        {0, 64, -32, 0, 0.4f, 0.8f},
        {0, 100, -100, 0, 0.8f, 0.8f},   // held to 64
        {0, 64, -32, 15, 0.48f, 0.96f},
        {0, -64, 64, 16, -0.56f, -0.56f},
        // (64, -32) has length 71.554: 0.5 x 0.8 x (32, 64) / 71.554.
        {1, 64, -32, 0, 0.178885f, 0.357771f},
        {1, 6400, -3200, 0, 0.178885f, 0.357771f},  // the raw reach does not count
        {1, 64, -32, 15, 0.214663f, 0.429325f},
        {1, -64, 64, 16, -0.197990f, -0.197990f},  // 0.5 x 0.8 x 0.7 x 0.7071
    };
    const int savedWay = InputWay[0];
    Stick(0, 0.5f);
    for (const auto& c : cases) {
        InputWay[0] = c.way;
        GamePads[0].stickX = static_cast<std::int16_t>(c.x);
        GamePads[0].stickY = static_cast<std::int16_t>(c.y);
        work_->physicsKind = static_cast<std::int8_t>(c.kind);
        PlayerCalcClimbAccel(entity_, move_, work_);
        EXPECT_NEAR(work_->accel.x, c.up, 1e-5f) << c.way << ": " << c.x << "," << c.y;
        EXPECT_NEAR(work_->accel.z, c.side, 1e-5f) << c.way << ": " << c.x << "," << c.y;
    }
    // Without input nothing moves, on either device.
    Stick(0, 0.0f);
    for (int way : {0, 1}) {
        InputWay[0] = way;
        PlayerCalcClimbAccel(entity_, move_, work_);
        EXPECT_EQ(work_->accel.x, 0.0f) << way;
        EXPECT_EQ(work_->accel.z, 0.0f) << way;
    }
    InputWay[0] = savedWay;
    GamePads[0].stickX = GamePads[0].stickY = 0;
    work_->physicsKind = 0;
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

// Touching a pole (attribute 17, here upright) the stick only picks up or
// down along it: the angle from the facing to the pole's axis (0x4000 for an
// upright pole), a half turn more while the raw stick is not pushed up; the
// stick is never backward. Stages 44 and 50 keep the plain stick.
TEST_F(FrontObjectTest, AlongAPoleTheStickPicksUpOrDown) {
    At(0, 20);
    shape_.attribute = 17;
    const struct {
        int stage;
        int stickY;
        std::int32_t angle;
    } cases[] = {
        {0, -10, 0x4000},
        {0, 0, 0xC000},
        {0, 10, 0xC000},
        {44, -10, 0x7000},
        {50, 10, 0x7000},
    };
    Stick(0x7000, 1.0f);
    for (const auto& c : cases) {
        StageNumber = static_cast<std::int16_t>(c.stage);
        GamePads[0].stickY = static_cast<std::int16_t>(c.stickY);
        std::int32_t angle = 0;
        ASSERT_EQ(PlayerGetInputAngle(entity_, work_, &angle, nullptr), 1);
        EXPECT_EQ(angle, c.angle) << c.stage << " " << c.stickY;
    }
    GamePads[0].stickY = 0;
    StageNumber = 0;
    Stick(0x8000, 1.0f);
    EXPECT_EQ(PlayerInputIsBackward(entity_, work_), 0);
    shape_.attribute = 0;
    EXPECT_EQ(PlayerInputIsBackward(entity_, work_), 1);
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

// Aiming at the nearest enemy of the proximity list: a target straight along
// +z from a character facing +x lies at yaw 0x4000 (where a character with
// that yaw runs); the yaw approaches it by the option's step.
class TargetTurnTest : public FrontObjectTest {
protected:
    void SetUp() override {
        FrontObjectTest::SetUp();
        std::memcpy(savedList_, CollisionProximityOther[0], sizeof savedList_);
        flags_ = 0;
        for (int i = 0; i < 2; ++i) {
            targetInfo_[i] = {};
            targetInfo_[i].type = 2;
            targetInfo_[i].owner = &targetTask_[i];
            targetEntity_[i] = {};
            targetEntity_[i].colli = &targetInfo_[i];
            targetTask_[i] = {};
            targetTask_[i].entity = &targetEntity_[i];
            targetTask_[i].work2 = &flags_;
        }
        List(1);
    }
    void TearDown() override {
        std::memcpy(CollisionProximityOther[0], savedList_, sizeof savedList_);
        GravityDirection = {0.0f, -1.0f, 0.0f};
        FrontObjectTest::TearDown();
    }
    // The first `count` targets in the list, the first at (bearing, 10), the
    // second farther.
    void List(int count) {
        CollisionProximityOther[0][0] = {count > 0 ? &targetEntity_[0] : nullptr, 100.0f};
        CollisionProximityOther[0][1] = {count > 1 ? &targetEntity_[1] : nullptr, 400.0f};
        CollisionProximityOther[0][2] = {nullptr, 0.0f};
    }
    void Reset() {
        entity_->rot.y = 0;
        move_->wantedRotation.y = 0;
        work_->touchedTask = nullptr;
    }
    std::uint8_t flags_ = 0;
    CollisionInfo targetInfo_[2]{};
    EntityData targetEntity_[2]{};
    Task targetTask_[2]{};
    CollisionProximityEntry savedList_[4]{};
};

TEST_F(TargetTurnTest, TheYawApproachesTheNearestEnemyByTheOptionsStep) {
    const struct {
        std::int32_t bearing;
        int options;
        std::uint8_t flags;
        std::int32_t yaw;
        bool touched;
    } cases[] = {
        {0x4000, 0, 0, 1024, true},
        {-0x4000, 0, 0, -1024, true},
        {0x4000, 1, 0, 4096, true},
        {0x4000, 0x10, 0, 0x4000, true},     // at once
        {0x2BF0, 8, 0, 1024, true},          // within 0x2C00 of the facing
        {0x2D00, 8, 0, 0, false},            // beyond it: ignored
        {0x4000, 2, 0x80, 1024, true},       // marked: aimed at
        {0x4000, 2, 0x7F, 256, false},       // unmarked: the stick (0x6000) by the capped step
    };
    Stick(0x6000, 1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bearing);
        SCOPED_TRACE(c.options);
        Reset();
        targetEntity_[0].pos = Ahead(c.bearing, 10.0f);
        flags_ = c.flags;
        PlayerTurnToNearestTarget(work_, entity_, move_, c.options);
        EXPECT_NEAR(static_cast<std::int16_t>(entity_->rot.y), c.yaw, 1);
        EXPECT_EQ(work_->touchedTask, c.touched ? &targetTask_[0] : nullptr);
    }
}

// The nearest entry of list type 2 or 3 that is not of kind 10 is the target;
// with gravity pointing up the bearing is mirrored (0x8000 - angle).
TEST_F(TargetTurnTest, OnlyEnemiesAreAimedAtAndGravityUpMirrorsTheBearing) {
    List(2);
    targetEntity_[0].pos = Ahead(0x4000, 10.0f);
    targetEntity_[1].pos = Ahead(-0x4000, 20.0f);
    Reset();
    PlayerTurnToNearestTarget(work_, entity_, move_, 0x10);
    EXPECT_NEAR(static_cast<std::int16_t>(entity_->rot.y), 0x4000, 1);
    // The nearer one is no enemy (list 4), then of kind 10: the farther one.
    for (int variant = 0; variant < 2; ++variant) {
        Reset();
        targetInfo_[0].type = variant == 0 ? 4 : 3;
        targetEntity_[0].mode = variant == 0 ? 0 : 10;
        PlayerTurnToNearestTarget(work_, entity_, move_, 0x10);
        EXPECT_NEAR(static_cast<std::int16_t>(entity_->rot.y), -0x4000, 1) << variant;
        EXPECT_EQ(work_->touchedTask, &targetTask_[1]);
    }
    targetInfo_[0].type = 2;
    targetEntity_[0].mode = 0;
    List(1);
    targetEntity_[0].pos = Ahead(0x1000, 10.0f);
    GravityDirection = {0.0f, 1.0f, 0.0f};
    Reset();
    PlayerTurnToNearestTarget(work_, entity_, move_, 0x10);
    EXPECT_NEAR(static_cast<std::int16_t>(entity_->rot.y), 0x7000, 1);
}

// Without any target the character only turns in the pet garden (stage 90),
// by the stick: option 4 with the capped step, else the plain turn (a gap of
// 0x4000 turns by 2048).
TEST_F(TargetTurnTest, WithoutATargetOnlyThePetGardenTurnsByTheStick) {
    List(0);
    Stick(0x4000, 1.0f);
    const struct {
        int stage;
        int options;
        std::int32_t yaw;
    } cases[] = {{0, 0, 0}, {0, 4, 0}, {90, 4, 256}, {90, 0, 2048}};
    for (const auto& c : cases) {
        Reset();
        StageNumber = static_cast<std::int16_t>(c.stage);
        PlayerTurnToNearestTarget(work_, entity_, move_, c.options);
        EXPECT_EQ(static_cast<std::int16_t>(entity_->rot.y), c.yaw) << c.stage << " " << c.options;
        EXPECT_EQ(work_->touchedTask, nullptr);
    }
}

// The direction from the object in front is taken from the faced object only:
// a carried object that is not (yet) the faced one gives none.
TEST_F(FrontObjectTest, TheDirectionFromTheObjectInFrontNeedsAFacedObject) {
    At(0, 11);
    entity_->flags = kEntityCarrying;
    work_->carriedTask = &object_;
    work_->facedTask = nullptr;
    qzVector d = {9, 9, 9};
    EXPECT_EQ(PlayerDirFromFrontObject(work_, entity_, &d), 0);
    work_->facedTask = &object_;
    ASSERT_EQ(PlayerDirFromFrontObject(work_, entity_, &d), 1);
    ExpectNear(d, -1.0f, 0.0f, 0.0f);  // from the object at (10, 0, 0) back to the character
    entity_->flags = 0;
    work_->carriedTask = nullptr;
    work_->facedTask = nullptr;
}

// Carrying: the apply step's cut rule at 0.1. A carrier pushing the stick
// keeps a small speed; without the stick on firm ground it stops, on steep
// ground (groundCos 0.7 or less) it keeps it.
TEST_F(FrontObjectTest, CarryingCutsSmallSpeedsOnlyWithoutTheStickOnFirmGround) {
    At(0, 11);
    work_->carriedTask = &object_;
    const struct {
        float magnitude, cos, old, accel, speed;
    } cases[] = {
        {1.0f, 1.0f, 0.05f, 0.03f, 0.08f},
        {0.0f, 1.0f, 0.05f, 0.03f, 0.0f},
        {0.0f, 0.7f, 0.05f, 0.03f, 0.08f},
        {0.0f, 1.0f, 0.05f, 0.06f, 0.11f},   // past 0.1: kept
        {1.0f, 1.0f, 0.05f, -0.06f, 0.0f},   // reversing: stops
        {1.0f, 1.0f, -0.05f, -0.03f, -0.08f},
        {0.0f, 1.0f, -0.05f, -0.03f, 0.0f},
    };
    for (const auto& c : cases) {
        Stick(0, c.magnitude);
        work_->groundCos = c.cos;
        work_->speed = {c.old, 0.0f, 0.0f};
        work_->accel = {c.accel, 0.0f, 0.0f};
        PlayerCarryMove(entity_, move_, work_);
        EXPECT_FLOAT_EQ(work_->speed.x, c.speed) << c.magnitude << " " << c.cos << " " << c.old << "+" << c.accel;
    }
    work_->carriedTask = nullptr;
}

// Tilted by x = z = 0x1000 the local gravity is (-sin z, -cos x cos z,
// sin x cos z) = (-0.38268, -0.85355, 0.35355): it pulls back and to +z.
// Along the slope the character turns toward the nearer end of the fall line:
// the fall line lies behind (cosine -0.7345), so toward its other end at
// about -7780; the wanted yaw moves by |g.z| x 1536 = 543. Tilted the other
// way about z (g.x > 0) the fall line lies ahead at about +7779.
TEST_F(MovementTest, AlongASlopeTheWantedYawTurnsToTheNearerEndOfTheFallLine) {
    const struct {
        std::int32_t z;
        float cosine;
        std::int32_t wanted;
    } cases[] = {{0x1000, -0.734510f, -543}, {-0x1000, 0.734510f, 543}};
    for (const auto& c : cases) {
        entity_->flags = kEntityOnGround;
        entity_->rot = {0x1000, 0, c.z};
        move_->velocity = {};
        move_->wantedRotation.y = 0;
        work_->noControlTimer = 0;
        EXPECT_NEAR(PlayerTurnAlongSlope(entity_, move_, work_), c.cosine, 1e-4f) << c.z;
        EXPECT_NEAR(static_cast<std::int16_t>(move_->wantedRotation.y), c.wanted, 1) << c.z;
        // Then the plain turn: a gap below 4097 closes by an eighth.
        EXPECT_NEAR(static_cast<std::int16_t>(entity_->rot.y), c.wanted / 8, 1) << c.z;
    }
    // The timer holds the yaw, but the cosine is still given.
    entity_->rot = {0x1000, 0, 0x1000};
    move_->wantedRotation.y = 0x100;
    work_->noControlTimer = 1;
    EXPECT_NEAR(PlayerTurnAlongSlope(entity_, move_, work_), -0.734510f, 1e-4f);
    EXPECT_EQ(move_->wantedRotation.y, 0x100);
    work_->noControlTimer = 0;
}

// Fast on the same slope (the downhill yaw about +7779) the wanted yaw moves
// by |g.z| x 2048 = 724, or on a path surface by |g.z| x 4096 x speed / walk
// speed (twice walk speed: 2896), and the yaw follows at once; at walk speed
// or slower nothing turns.
TEST_F(MovementTest, FastDownASlopeTheYawTurnsDownhillBySpeed) {
    const float walk = work_->physics.walkSpeed;
    const struct {
        float speed;
        std::uint16_t flags;
        std::int32_t wanted;
    } cases[] = {
        {2.0f * walk, kEntityOnGround, 724},
        {2.0f * walk, kEntityOnGround | kEntityPathSurface, 2896},
        {walk, kEntityOnGround, 0x100},
    };
    for (const auto& c : cases) {
        entity_->flags = c.flags;
        entity_->rot = {0x1000, 0, -0x1000};
        move_->velocity = {c.speed, 0.0f, 0.0f};
        move_->wantedRotation.y = c.speed > walk ? 0 : 0x100;
        work_->speed = {};
        PlayerTurnDownhillFast(entity_, move_, work_);
        EXPECT_NEAR(static_cast<std::int16_t>(move_->wantedRotation.y), c.wanted, 1) << c.speed << " " << c.flags;
        EXPECT_NEAR(static_cast<std::int16_t>(entity_->rot.y), c.speed > walk ? c.wanted : 0, 1) << c.speed;
    }
}

// Sliding on that slope: the yaw turns downhill (+7779) by 512, then toward
// the velocity's direction by 1024; moving along +z (yaw 0x4000) it ends at
// 1536, the wanted yaw with it.
TEST_F(MovementTest, SlidingTurnsDownhillAndTowardTheVelocity) {
    entity_->flags = kEntityOnGround;
    entity_->rot = {0x1000, 0, -0x1000};
    move_->velocity = {0.0f, 0.0f, 2.0f};
    move_->wantedRotation.y = 0;
    PlayerCalcSlideAccel(entity_, move_, work_);
    EXPECT_EQ(entity_->rot.y, 1536);
    EXPECT_EQ(move_->wantedRotation.y, 1536);
}

// Sliding on flat ground (a.y = -0.08): the friction of braking. A sum that
// would reverse the speed in one frame stops it exactly; without speed the
// ground friction (0.0226) holds a small push. In the air no friction: the
// forward drag -0.008 x s (x 1.5 backwards) with the downhill drag, the side
// drag -0.008 x 1.5 x speed.z (x 2 backwards).
TEST_F(MovementTest, SlidingFrictionIsTheBrakesAndTheDragsBackwardsAreStronger) {
    const struct {
        std::uint16_t flags;
        float force;
        qzVector speed;
        float ax, az;
    } cases[] = {
        {kEntityOnGround, -0.5f, {0.01f, 0, 0}, -0.01f, 0.0f},
        {kEntityOnGround, -0.02f, {0.0f, 0, 0}, 0.0f, 0.0f},
        {kEntityOnGround, -0.03f, {0.0f, 0, 0}, -0.03f, 0.0f},
        {0, 0.0f, {1.0f, 0, 0.5f}, -0.008f - 0.015f, -0.006f},
        {0, 0.0f, {-1.0f, 0, 0.5f}, 0.012f, -0.008f},
    };
    for (const auto& c : cases) {
        entity_->flags = c.flags;
        entity_->rot = {};
        move_->force = {c.force, 0.0f, 0.0f};
        move_->velocity = c.speed;
        work_->speed = c.speed;
        PlayerCalcSlideAccel(entity_, move_, work_);
        EXPECT_NEAR(work_->accel.x, c.ax, 1e-6f) << c.flags << " " << c.force << " " << c.speed.x;
        EXPECT_NEAR(work_->accel.z, c.az, 1e-6f) << c.flags << " " << c.force << " " << c.speed.x;
    }
    move_->force = {};
}

// Running sideways on low-grip ground: the side sum is held within the side
// friction a.y x physics 25 x frictionScale = 0.08 x 0.6 x 0.1 = 0.0048; on
// other ground with the same grip the drag -0.2 is only lessened by it.
TEST_F(MovementTest, OnLowGripGroundTheSideAccelerationIsHeldWithinTheFriction) {
    for (const bool lowGrip : {true, false}) {
        entity_->flags = kEntityOnGround;
        entity_->rot = {};
        work_->speed = {0.3f, 0.0f, 0.5f};
        move_->velocity = {0.3f, 0.0f, 0.5f};
        work_->frictionScale = 0.1f;
        work_->surfaceFlags = lowGrip ? kSurfaceLowGrip : 0;
        Stick(0, 0.0f);
        PlayerCalcRunAccel(entity_, move_, work_);
        EXPECT_NEAR(work_->accel.z, lowGrip ? -0.0048f : -0.2f + 0.0048f, 1e-6f) << lowGrip;
    }
    work_->frictionScale = 1.0f;
    work_->surfaceFlags = 0;
}

} // namespace
} // namespace playertest
