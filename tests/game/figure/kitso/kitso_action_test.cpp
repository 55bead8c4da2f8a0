// The fox on foot's action machine and flight: the context offers and the
// choice of the action button's code, the command tables plain and carrying,
// the caught fox's struggle, flight started in the air and its acceleration,
// motion rows and tilt over frames, the swipe and its plume points, the
// attack shapes and the landing's floor snap.
#include "src/figure/kitso/kitso.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/figure/characters.h"
#include "src/player/pl_command.h"
#include "tests/game/player_fixture.h"

#include <cmath>
#include <cstring>

namespace playertest {
namespace {

class KitsoTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        ClearPads();
        KitsoLoad(0);
        task_ = PlayerTasks[0];
        ASSERT_NE(task_, nullptr);
        e_ = task_->entity;
        move_ = MoveOf(task_);
        w_ = WorkOf(task_);
        fox_ = reinterpret_cast<KitsoWork*>(w_);
        e_->flags = kEntityOnGround;
        StageNumber = 13;
    }
    void TearDown() override {
        ClearPads();
        StageNumber = 0;
        PlayerTest::TearDown();
    }
    static void ClearPads() {
        std::memset(ButtonAPressed, 0, sizeof ButtonAPressed);
        std::memset(ButtonAHeld, 0, sizeof ButtonAHeld);
        std::memset(ButtonBXPressed, 0, sizeof ButtonBXPressed);
        std::memset(ButtonBXHeld, 0, sizeof ButtonBXHeld);
        std::memset(GamePads, 0, sizeof GamePads);
        std::memset(StickMagnitude, 0, sizeof StickMagnitude);
        std::memset(StickAngle, 0, sizeof StickAngle);
        std::memset(StickPushed, 0, sizeof StickPushed);
    }
    // One run of the machine with the context list empty, as at a frame's start.
    void Control() {
        w_->contextActionCount = 0;
        KitsoActionControl(e_, move_, w_);
    }
    void Command(int command, std::uint32_t param = 0) {
        e_->flags |= kEntityCommandPending;
        e_->command = static_cast<std::uint8_t>(command);
        w_->commandParam = param;
    }
    bool Offered(int code) const {
        for (int i = 0; i < w_->contextActionCount && i < 8; ++i)
            if (w_->contextActions[i] == code) return true;
        return false;
    }
    // In the air, upright and facing +x at height `h` above the floor.
    void Airborne(float h) {
        e_->flags = 0;
        e_->rot = {0, 0, 0};
        e_->pos = {0.0f, 100.0f, 0.0f};
        w_->footProbe.floorHeight = 100.0f - h;
        move_->force = {0, 0, 0};
    }

    Task* task_ = nullptr;
    EntityData* e_ = nullptr;
    PlayerMoveWork* move_ = nullptr;
    PlayerWork* w_ = nullptr;
    KitsoWork* fox_ = nullptr;
};

TEST_F(KitsoTest, TheLoaderFillsTheWorkAndTheShapes) {
    EXPECT_EQ(w_->characterId, 2);
    EXPECT_EQ(w_->physicsKind, 2);
    EXPECT_STREQ(task_->name, "TolviKitsoVantrel");
    EXPECT_EQ(w_->motion.table, KitsoMotionTable.data());
    const CollisionInfo* info = e_->colli;
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->shapeCount, 4);
    EXPECT_FLOAT_EQ(info->shapes[0].a, 3.5f); // the physics row's radius
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(info->shapes[i].flags & kShapeDisabled) << i;
    // The quoted rows keep their play mode and next row.
    struct Row {
        int row, mode, next;
    };
    for (const Row r : {Row{0, 3, 0}, Row{14, 4, 15}, Row{22, 4, 1}, Row{53, 7, 0}, Row{57, 4, 58}, Row{90, 3, 90},
                        Row{91, 4, 92}, Row{93, 6, 93}, Row{94, 4, 0}}) {
        EXPECT_EQ(KitsoMotionTable[r.row].mode, r.mode) << r.row;
        EXPECT_EQ(KitsoMotionTable[r.row].nextEntry, r.next) << r.row;
        EXPECT_EQ(KitsoMotionTable[r.row].modelId, 208) << r.row;
        EXPECT_EQ(KitsoMotionTable[r.row].motionId, r.row) << r.row;
    }
}

// What the machine offers by action, ground, carrying and path; code 60 (the
// swipe) only on the ground in actions 0, 1 and 17 when free-handed and off a path.
TEST_F(KitsoTest, TheSwipeIsOfferedOnlyOnFreeGround) {
    struct Case {
        int action;
        std::uint16_t flags;
        bool three, fortyTwo, sixty;
    };
    const Case cases[] = {
        {0, kEntityOnGround, true, true, true},
        {1, kEntityOnGround, false, false, true},
        {17, kEntityOnObject, false, false, true},
        {0, 0, true, true, false},
        {6, kEntityOnGround, false, false, false},
        {12, kEntityOnGround, false, false, false},
        {1, kEntityOnGround | kEntityCarrying, false, false, false},
        {1, kEntityOnGround | kEntityOnPath, false, false, false},
    };
    for (const Case& c : cases) {
        e_->action = static_cast<std::uint8_t>(c.action);
        e_->flags = c.flags;
        Control();
        EXPECT_EQ(Offered(3), c.three) << c.action << " " << c.flags;
        EXPECT_EQ(Offered(42), c.fortyTwo) << c.action << " " << c.flags;
        EXPECT_EQ(Offered(60), c.sixty) << c.action << " " << c.flags;
    }
}

// The action button takes the preferred code when listed, else the first:
// standing, the first is 3, which does nothing; running, the first is 60,
// which stage 90 refuses unless preferred.
TEST_F(KitsoTest, TheActionButtonChoosesItsCode) {
    struct Case {
        const char* what;
        int action;
        std::int16_t stage;
        std::uint8_t preferred;
        int actionAfter, row;
    };
    const Case cases[] = {
        {"standing, nothing preferred: code 3", 0, 13, 0, 0, -1},
        {"standing, 42 preferred", 0, 13, 42, 42, 72},
        {"standing, 60 preferred", 0, 13, 60, 60, 94},
        {"running: the swipe first", 1, 13, 0, 60, 94},
        {"running in stage 90", 1, 90, 0, 1, -1},
        {"running in stage 90, 60 preferred", 1, 90, 60, 60, 94},
        {"running in stage 90, 42 preferred but not listed", 1, 90, 42, 1, -1},
    };
    for (const Case& c : cases) {
        e_->action = static_cast<std::uint8_t>(c.action);
        e_->flags = kEntityOnGround;
        w_->motion.requestedEntry = -1;
        // Running at some speed: standing still would stand him.
        w_->speed = {c.action == 1 ? 0.5f : 0.0f, 0, 0};
        StageNumber = c.stage;
        w_->currentAction = c.preferred;
        ButtonBXPressed[0] = 1;
        Control();
        EXPECT_EQ(e_->action, c.actionAfter) << c.what;
        if (c.actionAfter != 1) {
            EXPECT_EQ(w_->motion.requestedEntry, c.row) << c.what;
        }
    }
}

// Commands, plain and while carrying: whether taken, the action, the row,
// which flags stay and whether the object stays carried.
TEST_F(KitsoTest, CommandsPlainAndCarrying) {
    struct Case {
        int command;
        bool carrying;
        int result, action, row;
        std::uint16_t flagsAfter; // of 0x0500 | on a path | carrying
    };
    constexpr std::uint16_t kStart = 0x0500 | kEntityOnPath;
    const Case cases[] = {
        {1, false, 1, 2, 8, 0x0400 | kEntityOnPath},
        {4, false, 1, 7, 13, 0},
        {5, false, 1, 10, 74, 0},
        {8, false, 1, 10, 23, 0x0400},
        {9, false, 1, 18, 77, 0},
        {15, false, 1, 0, 0, 0x0400},
        {22, false, 1, 38, 55, 0},
        {24, false, 1, 16, 24, 0},
        {25, false, 1, 53, 56, 0},
        {27, false, 1, 55, 57, 0},
        {29, false, 1, 59, 90, 0},
        {30, false, 1, 61, 93, 0x0400 | kEntityOnPath},
        {33, false, 1, 53, 77, 0},
        {37, false, 1, 57, 59, 0},
        {2, false, 0, 0, -1, kStart},
        {28, false, 0, 0, -1, kStart},
        {38, false, 0, 0, -1, kStart},
        {4, true, 1, 30, 45, 0x0500 | kEntityCarrying},
        {6, true, 1, 31, 45, 0x0500 | kEntityCarrying},
        {8, true, 1, 28, 47, 0x0500 | kEntityCarrying},
        {15, true, 1, 21, 35, 0x0500 | kEntityCarrying},
        {29, true, 1, 59, 90, kEntityCarrying},
        {22, true, 1, 38, 55, 0x0400},
        {37, true, 1, 57, 59, 0},
        {5, true, 0, 0, -1, kStart | kEntityCarrying},
        {7, true, 0, 0, -1, kStart | kEntityCarrying},
        {25, true, 0, 0, -1, kStart | kEntityCarrying},
    };
    for (const Case& c : cases) {
        e_->action = 0;
        e_->flags = kEntityOnGround | kStart | (c.carrying ? kEntityCarrying : 0);
        w_->motion.requestedEntry = -1;
        Command(c.command, 0x10000 | 77);
        const int result = c.carrying ? KitsoCheckCarryCommand(e_, w_) : KitsoCheckCommand(e_, w_);
        EXPECT_EQ(result, c.result) << c.command << " " << c.carrying;
        EXPECT_EQ(e_->action, c.action) << c.command << " " << c.carrying;
        if (c.command != 15 || c.carrying) {
            EXPECT_EQ(w_->motion.requestedEntry, c.row) << c.command << " " << c.carrying;
        }
        EXPECT_EQ(e_->flags & (0x0500 | kEntityOnPath | kEntityCarrying), c.flagsAfter)
            << c.command << " " << c.carrying;
    }
    // No pending command: nothing.
    e_->flags = kEntityOnGround;
    e_->command = 4;
    EXPECT_EQ(KitsoCheckCommand(e_, w_), 0);
}

// Command 17 marks the path when running or faster than field 10 (1.39), and
// turns a swipe into a run only above that speed.
TEST_F(KitsoTest, CommandSeventeenAtTheJogSpeed) {
    struct Case {
        int action;
        float speed;
        int result, actionAfter;
        bool onPath;
    };
    const Case cases[] = {
        {1, 0.0f, 0, 1, true},    {0, 1.39f, 0, 0, false}, {0, 1.4f, 0, 0, true},
        {60, 1.39f, 0, 60, false}, {60, 1.4f, 1, 1, true},
    };
    for (const Case& c : cases) {
        e_->action = static_cast<std::uint8_t>(c.action);
        e_->flags = kEntityOnGround;
        w_->speed.x = c.speed;
        Command(17);
        EXPECT_EQ(KitsoCheckCommand(e_, w_), c.result) << c.action << " " << c.speed;
        EXPECT_EQ(e_->action, c.actionAfter) << c.action << " " << c.speed;
        EXPECT_EQ((e_->flags & kEntityOnPath) != 0, c.onPath) << c.action << " " << c.speed;
    }
}

// Caught at 180, each frame with a flick or a struggle button takes 20 off:
// the ninth frees him; other buttons do nothing.
TEST_F(KitsoTest, TheCaughtFoxNeedsNineStruggles) {
    Command(22);
    ASSERT_EQ(KitsoCheckCommand(e_, w_), 1);
    e_->flags = kEntityOnGround;
    ASSERT_EQ(e_->action, 38);
    EXPECT_EQ(fox_->struggleCounter, 180);
    GamePads[0].pressed = 0x1;
    Control();
    EXPECT_EQ(fox_->struggleCounter, 180);
    for (int press = 1; press <= 9; ++press) {
        GamePads[0].pressed = press % 3 == 0 ? 0u : 0x2u;
        StickPushed[0] = press % 3 == 0 ? 1 : 0;
        Control();
        EXPECT_EQ(fox_->struggleCounter, 180 - 20 * press);
        EXPECT_EQ(e_->action, press < 9 ? 38 : 0) << press;
    }
}

// The jump in the air starts flight from the jump and the fall, never without
// control; carrying, command 29 flies with the object.
TEST_F(KitsoTest, FlightStartsFromTheJumpAndTheFall) {
    struct Case {
        int action;
        bool noControl;
        int actionAfter;
    };
    for (const Case c : {Case{6, false, 59}, Case{10, false, 59}, Case{6, true, 6}, Case{10, true, 10},
                         Case{7, false, 7}}) {
        Airborne(100.0f);
        e_->action = static_cast<std::uint8_t>(c.action);
        e_->flags = static_cast<std::uint16_t>(0x2500 | (c.noControl ? kPlayerNoControl : 0));
        w_->speed = {0.0f, 2.0f, 0.0f};
        move_->velocity = {0.0f, 2.0f, 0.0f};
        w_->motion.requestedEntry = 65;
        ButtonAPressed[0] = 1;
        Control();
        EXPECT_EQ(e_->action, c.actionAfter) << c.action << " " << c.noControl;
        if (c.actionAfter == 59) {
            EXPECT_EQ(w_->motion.requestedEntry, 90);
            EXPECT_EQ(w_->speed.y, 0.0f);
            EXPECT_EQ(e_->flags & 0x2500, 0);
        }
    }
}

// Flight's vertical acceleration (weight 0.08, vertical drag -0.01): holding
// a button cancels the weight; released, sinking below -2 is braked by a
// tenth, and falling fast near the floor is braked by a quarter.
TEST_F(KitsoTest, FlightAccelerationBrakesAndHovers) {
    struct Case {
        float v, h;
        bool hold;
        float accelY;
    };
    const Case cases[] = {
        {-1.0f, 100.0f, true, 0.01f},   // drag only
        {1.0f, 100.0f, true, -0.01f},
        {-1.0f, 100.0f, false, -0.07f}, // weight and drag
        {-2.0f, 100.0f, false, -0.06f}, // -2 itself: not braked
        {-3.0f, 100.0f, false, 0.05f},  // -0.08 + 0.1 + 0.03
        {-4.0f, 50.0f, false, 0.16f},   // 50: above the fast brake
        {-4.0f, 49.0f, false, 0.41f},   // + 0.25
        {-4.0f, 25.0f, false, 0.41f},
        {-4.0f, 24.0f, false, 1.085f},  // the low brake: (-0.3 + 4) x 0.25
        {-3.0f, 30.0f, false, 0.05f},   // -3 itself: not fast
        {-0.3f, 10.0f, false, -0.077f}, // -0.3 itself: not braked
        {-1.0f, 0.0f, false, -0.07f},   // at the floor: no brake
        {-1.0f, 10.0f, false, 0.105f},  // -0.08 + 0.175 + 0.01
        {-4.0f, 24.0f, true, 0.04f},    // held: no weight, no brake
    };
    for (const Case& c : cases) {
        Airborne(c.h);
        e_->action = 59;
        fox_->flightSoundOn = 1;
        w_->speed = {0.0f, c.v, 0.0f};
        ButtonAHeld[0] = c.hold;
        KitsoFlightAccel(e_, move_, w_);
        EXPECT_NEAR(w_->accel.y, c.accelY, 1e-5f) << c.v << " " << c.h << " " << c.hold;
    }
    // Without control the last frame's acceleration stays.
    Airborne(100.0f);
    e_->flags = kPlayerNoControl;
    w_->accel = {1.0f, 2.0f, 3.0f};
    KitsoFlightAccel(e_, move_, w_);
    EXPECT_EQ(w_->accel.y, 2.0f);
}

// The stick in flight: thrust toward the facing, none off it, and faster
// than field 10 a stick more than 0x6000 away brakes by field 19 (-0.17).
TEST_F(KitsoTest, FlightStickThrustsOrBrakes) {
    struct Case {
        float forward;
        std::int32_t angle;
        float accelX; // with the forward drag -0.028 x forward
    };
    const Case cases[] = {
        {0.0f, 0x0000, 0.044f},
        {0.0f, 0x1000, 0.044f},
        {0.0f, 0x1100, 0.0f},
        {2.0f, 0x8000, -0.056f - 0.17f},
        {2.0f, 0x6100, -0.056f - 0.17f},
        {2.0f, 0x6000, -0.056f},
        {1.39f, 0x8000, -0.028f * 1.39f},
    };
    for (const Case& c : cases) {
        Airborne(100.0f);
        e_->action = 59;
        fox_->flightSoundOn = 1;
        w_->speed = {c.forward, 0.0f, 0.0f};
        StickMagnitude[0] = 1.0f;
        StickAngle[0] = c.angle;
        ButtonAHeld[0] = 1;
        KitsoFlightAccel(e_, move_, w_);
        EXPECT_NEAR(w_->accel.x, c.accelX, 1e-4f) << c.forward << " " << c.angle;
    }
}

// The flight rows in the air by the upward speed, the height and the row
// playing; on the ground the flight lands.
TEST_F(KitsoTest, FlightRowsFollowTheHeightAndSpeed) {
    struct Case {
        float v, h;
        std::int16_t current;
        int row;
    };
    const Case cases[] = {
        {-0.5f, 14.0f, 90, 93}, {-0.5f, 15.0f, 90, 91}, {-0.5f, 15.0f, 92, -1},
        {0.0f, 10.0f, 93, 90},  {0.5f, 40.0f, 90, -1},  {0.5f, 40.0f, 92, 90},
    };
    for (const Case& c : cases) {
        Airborne(c.h);
        e_->action = 59;
        w_->speed = {0.0f, c.v, 0.0f};
        w_->motion.currentEntry = c.current;
        w_->motion.requestedEntry = -1;
        Control();
        EXPECT_EQ(e_->action, 59);
        EXPECT_EQ(w_->motion.requestedEntry, c.row) << c.v << " " << c.h << " " << c.current;
    }
    // Landing still: upright on row 1.
    Airborne(0.0f);
    e_->action = 59;
    e_->flags = kEntityOnGround;
    w_->speed = {0, 0, 0};
    e_->rot = {0x100, 0, 0x200};
    move_->wantedRotation = {0, 0, 0};
    Control();
    EXPECT_EQ(w_->motion.requestedEntry, 1);
    EXPECT_EQ(e_->rot.x, 0);
    EXPECT_EQ(e_->rot.z, 0);
}

// The body's tilt: targets from the forward acceleration and the side speed,
// anything beyond 0x2000 moved 0x2000 toward zero, stepped at 0x250 and
// 0x190 a frame; out of flight it rights itself at 0x400 and 0x300.
TEST_F(KitsoTest, TheFlightTiltStepsTowardItsTargets) {
    e_->action = 59;
    w_->accel = {0.0625f, 0.0f, 0.0f};      // 12032: target 3840
    w_->speed = {0.0f, 0.0f, 0.1640625f};   // 8232: target 40
    KitsoFlightTilt(e_, w_);
    EXPECT_EQ(fox_->flightPitchAngle, 0x250);
    EXPECT_EQ(fox_->flightBankAngle, 40);
    for (int i = 0; i < 10; ++i) KitsoFlightTilt(e_, w_);
    EXPECT_EQ(fox_->flightPitchAngle, 3840);
    w_->speed.z = 0.15625f; // 7840: below 0x2000, kept
    for (int i = 0; i < 30; ++i) KitsoFlightTilt(e_, w_);
    EXPECT_EQ(fox_->flightBankAngle, 7840);
    w_->accel.x = -0.0625f;
    KitsoFlightTilt(e_, w_);
    EXPECT_EQ(fox_->flightPitchAngle, 3840 - 0x250);
    e_->action = 1;
    KitsoFlightTilt(e_, w_);
    EXPECT_EQ(fox_->flightPitchAngle, 3840 - 0x250 - 0x400);
    EXPECT_EQ(fox_->flightBankAngle, 7840 - 0x300);
}

// The attack shapes: the rotor above and behind the head only in flight, the
// plume spheres only in the swipe, the body's attack with flag 0x100.
TEST_F(KitsoTest, AttackShapesFollowTheMove) {
    CollisionShape* s = e_->colli->shapes;
    e_->pos = {10.0f, 20.0f, 30.0f};
    e_->rot = {0, 0x4000, 0}; // cos 0, sin 1
    struct Case {
        int action;
        std::uint16_t flags;
        float bodySize;
        bool rotor, plumes;
        int bodyAttack;
    };
    const Case cases[] = {
        {0, 0, 4.0f, false, false, 0},   {59, 0, 2.25f, true, false, 0},
        {60, 0, 4.0f, false, true, 0},   {1, 0x100, 4.0f, false, false, 0x5},
        {59, 0x100, 2.25f, true, false, 0x5},
    };
    fox_->plumePointA = {1, 2, 3};
    fox_->plumePointB = {4, 5, 6};
    for (const Case& c : cases) {
        e_->action = static_cast<std::uint8_t>(c.action);
        e_->flags = c.flags;
        s[0].damage = 0xEF;
        KitsoUpdateAttackShapes(e_, w_);
        EXPECT_FLOAT_EQ(s[0].a, c.bodySize) << c.action;
        EXPECT_EQ(s[0].damage, 0xE0 | c.bodyAttack) << c.action;
        EXPECT_EQ(!(s[3].flags & kShapeDisabled), c.rotor) << c.action;
        EXPECT_EQ(!(s[1].flags & kShapeDisabled), c.plumes) << c.action;
        EXPECT_EQ(!(s[2].flags & kShapeDisabled), c.plumes) << c.action;
        if (c.rotor) {
            EXPECT_NEAR(s[3].centre.x, 10.0f, 1e-4f);
            EXPECT_NEAR(s[3].centre.y, 28.25f, 1e-4f);
            EXPECT_NEAR(s[3].centre.z, 28.0f, 1e-4f);
        }
        if (c.plumes) {
            EXPECT_EQ(s[1].centre.z, 3.0f);
            EXPECT_EQ(s[2].centre.z, 6.0f);
        }
    }
}

// The swipe over frames: started from the context list, it steers, puts the
// plume tips six to each side at its start, and ends with its motion.
TEST_F(KitsoTest, TheSwipeRunsItsMotionAndEnds) {
    e_->action = 0;
    e_->pos = {0.0f, 0.0f, 0.0f};
    e_->rot = {0, 0, 0};
    w_->currentAction = 60;
    ButtonBXPressed[0] = 1;
    Control();
    ASSERT_EQ(e_->action, 60);
    EXPECT_EQ(w_->motion.requestedEntry, 94);
    EXPECT_EQ(w_->motion.nextEntry, 0);
    ButtonBXPressed[0] = 0;
    w_->motion.frame = 0.0f;
    KitsoUpdateBodyShape(e_, w_);
    // Facing yaw 0 the model is turned half about Y: the tips lie at z -6 and +6.
    EXPECT_NEAR(fox_->plumePointA.y, 3.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(fox_->plumePointA.z), 6.0f, 1e-4f);
    EXPECT_NEAR(fox_->plumePointA.z, -fox_->plumePointB.z, 1e-4f);
    EXPECT_NEAR(fox_->plumePointA.x, 0.0f, 1e-4f);
    // While the swipe row plays it stays; when the row has run into 0 it stands.
    Control();
    EXPECT_EQ(e_->action, 60);
    w_->motion.requestedEntry = 0;
    Control();
    EXPECT_EQ(e_->action, 0);
}

// A landing stands him on the floor when he is no more than 1.0 above it,
// unless the floor's attribute has any of 0x2002.
TEST_F(KitsoTest, TheLandingSnapsToTheFloor) {
    struct Case {
        float above;
        std::uint32_t floorFlags;
        bool snapped;
    };
    for (const Case c : {Case{1.0f, 0, true}, Case{0.5f, 0, true}, Case{1.25f, 0, false}, Case{0.5f, 0x2, false},
                         Case{0.5f, 0x2000, false}}) {
        Airborne(c.above);
        e_->action = 10;
        e_->flags = kEntityOnGround;
        w_->footProbe.floorFlags = c.floorFlags;
        w_->speed = {0, 0, 0};
        Control();
        EXPECT_EQ(e_->pos.y, c.snapped ? 100.0f - c.above : 100.0f) << c.above << " " << c.floorFlags;
    }
}

// A jump from an object that has a third work area carries its velocity
// (the three floats after its first four words) as force.
TEST_F(KitsoTest, AJumpFromAPlatformTakesItsVelocity) {
    Task* platform = TaskCreateWithWork(kTaskEntity | kTaskWork3, 2, nullptr, "Platform");
    ASSERT_NE(platform, nullptr);
    auto* work3 = static_cast<TaskWork3*>(platform->work3);
    ASSERT_NE(work3, nullptr);
    work3->w[3].f = 9.0f;
    work3->w[4].f = 1.0f;
    work3->w[5].f = 2.0f;
    work3->w[6].f = 3.0f;
    w_->supportTask = platform;
    e_->action = 0;
    ButtonAPressed[0] = 1;
    Control();
    ASSERT_EQ(e_->action, 6);
    EXPECT_EQ(w_->motion.requestedEntry, 65);
    EXPECT_FLOAT_EQ(w_->speed.y, 1.66f);
    EXPECT_EQ(move_->force.x, 1.0f);
    EXPECT_EQ(move_->force.y, 2.0f);
    EXPECT_EQ(move_->force.z, 3.0f);
    w_->supportTask = nullptr;
}

} // namespace
} // namespace playertest

namespace playertest {
namespace {

// A hit (a damaging floor) drops what he carries and takes both barriers in
// the same frame; invincibility keeps the hit from being handled at all,
// and while the invulnerability count runs it only counts down.
TEST_F(KitsoTest, AHitDropsTheObjectAndTheBarriers) {
    struct Case {
        const char* what;
        std::uint16_t power;
        std::int16_t counter;
        bool hit;
    };
    const Case cases[] = {
        {"hit", kPowerBarrier | kPowerThunderBarrier, 0, true},
        {"invincible", kPowerInvincible | kPowerBarrier | kPowerThunderBarrier, 0, false},
        {"still invulnerable", kPowerBarrier | kPowerThunderBarrier, 5, false},
    };
    for (const Case& c : cases) {
        e_->action = 21;
        e_->flags = kEntityOnGround | kEntityCarrying | kEntityOnPath | 0x0100;
        e_->counter = c.counter;
        w_->powerUpFlags = c.power;
        w_->surfaceFlags = 0x400; // a damaging floor
        w_->carriedTask = nullptr;
        Control();
        EXPECT_EQ((e_->flags & 0x8000) != 0, c.hit || (c.power & kPowerInvincible)) << c.what;
        EXPECT_EQ((e_->flags & kEntityCarrying) == 0, c.hit) << c.what;
        EXPECT_EQ((w_->powerUpFlags & (kPowerBarrier | kPowerThunderBarrier)) == 0, c.hit) << c.what;
        if (c.power & kPowerInvincible) {
            EXPECT_EQ(e_->counter, 0) << c.what;
        }
        if (c.counter > 0) {
            EXPECT_EQ(e_->counter, c.counter - 1) << c.what;
        }
    }
    w_->surfaceFlags = 0;
}

} // namespace
} // namespace playertest
