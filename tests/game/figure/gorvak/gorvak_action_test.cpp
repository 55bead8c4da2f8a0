// The villain on foot's action machine, commands and shapes: each action's
// checks against situations built in code (buttons, ground, speed, motion,
// the invulnerability count), the command table plain and carrying, the
// stun's button mash, and the attack levels and shot spheres of his shapes.
#include "src/figure/gorvak/gorvak.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/figure/characters.h"
#include "src/player/pl_command.h"
#include "tests/game/player_fixture.h"

#include <cstring>
#include <tuple>
#include <utility>

namespace playertest {
namespace {

class GorvakTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        ClearPads();
        GorvakLoad(0);
        task_ = PlayerTasks[0];
        ASSERT_NE(task_, nullptr);
        e_ = task_->entity;
        move_ = MoveOf(task_);
        w_ = WorkOf(task_);
        villain_ = reinterpret_cast<GorvakWork*>(w_);
        e_->flags = kEntityOnGround;
    }
    void TearDown() override {
        ClearPads();
        PlayerTest::TearDown();
    }
    static void ClearPads() {
        std::memset(ButtonAPressed, 0, sizeof ButtonAPressed);
        std::memset(ButtonBXPressed, 0, sizeof ButtonBXPressed);
        std::memset(GamePads, 0, sizeof GamePads);
        std::memset(StickMagnitude, 0, sizeof StickMagnitude);
    }
    // One run of the machine with the context list empty, as at a frame's start.
    void Control() {
        w_->contextActionCount = 0;
        GorvakActionControl(e_, move_, w_);
    }
    void Command(int command, std::uint32_t param = 0) {
        e_->flags |= kEntityCommandPending;
        e_->command = static_cast<std::uint8_t>(command);
        w_->commandParam = param;
    }

    Task* task_ = nullptr;
    EntityData* e_ = nullptr;
    PlayerMoveWork* move_ = nullptr;
    PlayerWork* w_ = nullptr;
    GorvakWork* villain_ = nullptr;
};

// Standing: the stick runs, the jump jumps, and the action button starts the
// shot that the machine itself offers on the ground (none in stage 90 unless
// chosen).
TEST_F(GorvakTest, StandingRunsJumpsAndShoots) {
    struct Case {
        const char* what;
        float stick;
        bool jump, action;
        std::int16_t stage;
        std::uint8_t selected;
        int action_;
        int row;
    };
    const Case cases[] = {
        {"stick", 1.0f, false, false, 13, 0, 1, 6},
        {"jump", 0.0f, true, false, 13, 0, 6, 65},
        {"jump before the stick", 1.0f, true, false, 13, 0, 6, 65},
        {"action: the shot", 0.0f, false, true, 13, 0, 60, 162},
        {"stage 90, shot not chosen", 0.0f, false, true, 90, 0, 0, -1},
        {"stage 90, shot chosen", 0.0f, false, true, 90, 60, 60, 162},
    };
    for (const Case& c : cases) {
        e_->action = 0;
        e_->flags = kEntityOnGround;
        w_->speed = {0, 0, 0};
        w_->motion.requestedEntry = -1;
        StageNumber = c.stage;
        w_->currentAction = c.selected;
        StickMagnitude[0] = c.stick;
        ButtonAPressed[0] = c.jump;
        ButtonBXPressed[0] = c.action;
        Control();
        EXPECT_EQ(e_->action, c.action_) << c.what;
        EXPECT_EQ(w_->motion.requestedEntry, c.row) << c.what;
    }
    // The jump's speed and the shot's flags.
    ClearPads();
    StageNumber = 13;
    e_->action = 0;
    e_->flags = kEntityOnGround | kEntityOnObject;
    ButtonAPressed[0] = 1;
    Control();
    EXPECT_FLOAT_EQ(w_->speed.y, w_->physics.jumpSpeed);
    EXPECT_FALSE(e_->flags & kEntityOnObject);
}

// The shot offered: only on the ground in actions 0 and 1, not carrying.
TEST_F(GorvakTest, TheShotIsOfferedOnTheGroundNotCarrying) {
    struct Case {
        int action;
        std::uint16_t flags;
        bool offered;
    };
    const Case cases[] = {
        {0, kEntityOnGround, true},   {1, kEntityOnGround, true},         {0, kEntityOnObject, true},
        {0, 0, false},                {6, kEntityOnGround, false},        {0, kEntityOnGround | kEntityCarrying, false},
    };
    for (const Case& c : cases) {
        e_->action = static_cast<std::uint8_t>(c.action);
        e_->flags = c.flags;
        w_->contextActionCount = 0;
        GorvakActionControl(e_, move_, w_);
        bool found = false;
        for (int i = 0; i < w_->contextActionCount && i < 8; ++i) found |= w_->contextActions[i] == 60;
        EXPECT_EQ(found, c.offered) << c.action << " " << c.flags;
    }
}

// Hurt: the first frame (count 120 after the hit) changes nothing; from 60
// left the stick runs out of it; between, on the ground, motion 22.
TEST_F(GorvakTest, HurtWaitsThenLetsTheStickOut) {
    struct Case {
        std::uint16_t countBefore; // the preamble takes one off
        float stick;
        bool ground;
        int action, row;
    };
    const Case cases[] = {
        {121, 1.0f, true, 15, 21},  // 120: the hit's own frame
        {120, 0.0f, true, 15, 22},  // 119
        {62, 1.0f, true, 15, 22},   // 61: not yet
        {61, 1.0f, true, 1, -2},    // 60: runs (the run motion is the layer's)
        {61, 1.0f, false, 15, 21},  // 60 in the air: stays
        {1, 0.0f, false, 10, 15},   // 0 in the air: falls
    };
    for (const Case& c : cases) {
        e_->action = 15;
        e_->flags = c.ground ? kEntityOnGround : 0;
        e_->counter = c.countBefore;
        w_->motion.requestedEntry = 21;
        w_->speed = {0, 0, 0};
        StickMagnitude[0] = c.stick;
        Control();
        EXPECT_EQ(e_->action, c.action) << c.countBefore << " " << c.ground;
        if (c.row != -2) {
            EXPECT_EQ(w_->motion.requestedEntry, c.row) << c.countBefore << " " << c.ground;
        }
        EXPECT_EQ(e_->counter, c.countBefore - 1);
    }
}

// Commands, plain and while carrying: the action, the row and whether the
// handler answered that it acted.
TEST_F(GorvakTest, CommandsPlainAndCarrying) {
    struct Case {
        int command;
        bool carrying;
        int result, action, row;
    };
    const Case cases[] = {
        {4, false, 1, 7, 13},   {4, true, 1, 30, 45},   {6, false, 1, 8, 13},  {6, true, 1, 31, 45},
        {8, false, 1, 10, 23},  {8, true, 1, 28, 47},   {5, false, 1, 10, 74}, {5, true, 0, 0, -1},
        {7, false, 1, 9, 13},   {7, true, 0, 0, -1},    {25, false, 1, 53, 56}, {25, true, 0, 0, -1},
        {9, false, 1, 18, 77},  {33, false, 1, 53, 77}, {22, false, 1, 38, 55}, {27, false, 1, 55, 57},
        {37, false, 1, 57, 59}, {15, true, 1, 21, 35},  {1, false, 1, 2, 8},    {99, false, 0, 0, -1},
    };
    for (const Case& c : cases) {
        e_->action = 0;
        e_->flags = kEntityOnGround | (c.carrying ? kEntityCarrying : 0);
        w_->motion.requestedEntry = -1;
        Command(c.command, 0x10000 | 77);
        const int result = c.carrying ? GorvakCheckCommandCarrying(e_, w_) : GorvakCheckCommand(e_, w_);
        EXPECT_EQ(result, c.result) << c.command << " " << c.carrying;
        EXPECT_EQ(e_->action, c.action) << c.command << " " << c.carrying;
        EXPECT_EQ(w_->motion.requestedEntry, c.row) << c.command << " " << c.carrying;
    }
    // Command 17 marks the path only while running or fast, and never acts.
    for (const auto& [action, speed, onPath] :
         {std::tuple{1, 0.0f, true}, std::tuple{0, 0.0f, false}, std::tuple{0, 100.0f, true}}) {
        e_->action = static_cast<std::uint8_t>(action);
        e_->flags = kEntityOnGround;
        w_->speed.x = speed;
        Command(17);
        EXPECT_EQ(GorvakCheckCommand(e_, w_), 0);
        EXPECT_EQ((e_->flags & kEntityOnPath) != 0, onPath) << action << " " << speed;
    }
    // No pending command: nothing.
    e_->flags = kEntityOnGround;
    e_->command = 4;
    EXPECT_EQ(GorvakCheckCommand(e_, w_), 0);
}

// A stun of 180 loses 20 for each frame with a press of 0x306FE: the ninth
// ends it; other buttons do nothing.
TEST_F(GorvakTest, TheStunEndsAfterNineMashes) {
    Command(22);
    ASSERT_EQ(GorvakCheckCommand(e_, w_), 1);
    e_->flags = kEntityOnGround;
    ASSERT_EQ(e_->action, 38);
    EXPECT_EQ(villain_->stunCounter, 180);
    GamePads[0].pressed = 0x1;  // not a stun button
    Control();
    EXPECT_EQ(villain_->stunCounter, 180);
    for (int press = 1; press <= 9; ++press) {
        GamePads[0].pressed = press % 2 ? 0x2u : 0x10000u;
        Control();
        EXPECT_EQ(villain_->stunCounter, 180 - 20 * press);
        EXPECT_EQ(e_->action, press < 9 ? 38 : 0) << press;
    }
}

// The shot holds while either of its rows is requested or playing; the free
// move is left by the jump button alone.
TEST_F(GorvakTest, TheShotAndTheFreeMoveEnd) {
    struct Case {
        int action;
        std::int16_t requested, current;
        std::uint32_t pressed;
        int after;
    };
    const Case cases[] = {
        {60, 162, 0, 0, 60},  {60, 0, 163, 0, 60}, {60, 0, 0, 0, 0},
        {58, 0, 0, 0x2, 58},  {58, 0, 0, 0x4, 1},
    };
    for (const Case& c : cases) {
        e_->action = static_cast<std::uint8_t>(c.action);
        e_->flags = kEntityOnGround;
        w_->motion.requestedEntry = c.requested;
        w_->motion.currentEntry = c.current;
        GamePads[0].pressed = c.pressed;
        Control();
        EXPECT_EQ(e_->action, c.after) << c.action << " " << c.requested << " " << c.current;
    }
}

// Landing while carrying: from -5.0 or faster motion 48, slower 35.
TEST_F(GorvakTest, ACarryLandingByItsFallSpeed) {
    for (const auto& [vy, row] : {std::pair{-4.99f, 35}, std::pair{-5.0f, 48}, std::pair{-8.0f, 48}}) {
        e_->action = 28;
        e_->flags = kEntityOnGround | kEntityCarrying;
        w_->speed = {0, 0, 0};
        move_->velocity = {0.0f, vy, 0.0f};
        Control();
        EXPECT_EQ(w_->motion.requestedEntry, row) << vy;
    }
}

// The body spheres attack and defend at 3 while invincible, 1 as a ball,
// else 0; the shot spheres are on only in the shot, the one of its row.
TEST_F(GorvakTest, ShapesByPowerBallAndShot) {
    CollisionShape* s = e_->colli->shapes;
    EXPECT_FLOAT_EQ(s[0].a, w_->physics.radius);
    struct Case {
        std::uint16_t power, flags;
        int action;
        std::int16_t row;
        std::uint8_t level;
        bool shot3, shot4;
    };
    const Case cases[] = {
        {kPowerInvincible, 0x100, 0, 0, 3, false, false},
        {0, 0x100, 0, 0, 1, false, false},
        {0, 0, 0, 0, 0, false, false},
        {0, 0, 60, 162, 0, true, false},
        {0, 0, 60, 163, 0, false, true},
    };
    w_->nodePoints[0] = {1, 2, 3};
    w_->nodePoints[2] = {4, 5, 6};
    for (const Case& c : cases) {
        w_->powerUpFlags = c.power;
        e_->flags = c.flags;
        e_->action = static_cast<std::uint8_t>(c.action);
        w_->motion.currentEntry = c.row;
        GorvakSetAttackShapes(e_, w_);
        EXPECT_FLOAT_EQ(s[0].a, 2.7f);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s[i].damage, 0xE0 | c.level | (c.level << 2)) << i;
        EXPECT_EQ((s[3].flags & kShapeDisabled) == 0, c.shot3);
        EXPECT_EQ((s[4].flags & kShapeDisabled) == 0, c.shot4);
        if (c.shot3) {
            EXPECT_FLOAT_EQ(s[3].centre.z, 3.0f);
        }
        if (c.shot4) {
            EXPECT_FLOAT_EQ(s[4].centre.z, 6.0f);
        }
    }
}


// The free move: 5 units a frame along the stick past its dead zone of 14,
// or up and down against the stick's y with button 0x400 held.
TEST_F(GorvakTest, TheFreeMoveFollowsTheStickPastItsDeadZone) {
    struct Case {
        std::int16_t x, y;
        std::uint32_t held;
        float dx, dy, dz;
    };
    const Case cases[] = {
        {14, -14, 0, 0, 0, 0},    {15, 0, 0, 5, 0, 0},      {0, 100, 0, 0, 0, 5},
        {-100, 0, 0, -5, 0, 0},   {0, 20, 0x400, 0, -5, 0}, {0, -20, 0x400, 0, 5, 0},
        {-15, 0, 0x400, 0, 0, 0},
    };
    for (const Case& c : cases) {
        e_->pos = {10, 20, 30};
        GamePads[0].stickX = c.x;
        GamePads[0].stickY = c.y;
        GamePads[0].held = c.held;
        GorvakFreeMove(e_, w_);
        EXPECT_NEAR(e_->pos.x, 10 + c.dx, 1e-3f) << c.x << " " << c.y;
        EXPECT_NEAR(e_->pos.y, 20 + c.dy, 1e-3f) << c.x << " " << c.y;
        EXPECT_NEAR(e_->pos.z, 30 + c.dz, 1e-3f) << c.x << " " << c.y;
    }
}


// Throws: the plain rows past their frames send the object at (2, 0.8) in
// the villain's frame, the put-down only up to frame 5; either way the hands
// are empty after. Without an object a stale carrying flag is cleared.
TEST_F(GorvakTest, ThrowsAndThePutDownByRowAndFrame) {
    struct Case {
        std::int16_t row;
        float frame;
        bool acted;
    };
    const Case cases[] = {
        {50, 3.0f, false}, {50, 3.01f, true}, {52, 2.0f, false}, {52, 2.01f, true},
        {53, 5.0f, true},  {53, 5.01f, false}, {49, 9.0f, false}, // aimed, but no targets
    };
    for (const Case& c : cases) {
        Task* object = TaskCreate(2, nullptr, "object");
        ASSERT_NE(object, nullptr);
        object->entity = TaskAllocEntityData();
        PlayerMoveWork objectMove{};
        object->work2 = &objectMove;
        object->entity->flags = 0x8000;
        e_->flags = kEntityOnGround | kEntityCarrying;
        e_->rot = {0, 0, 0};
        w_->carriedTask = object;
        w_->motion.currentEntry = c.row;
        w_->motion.frame = c.frame;
        EXPECT_EQ(GorvakThrowStep(e_, w_) != 0, c.acted) << c.row << " " << c.frame;
        EXPECT_EQ((e_->flags & kEntityCarrying) == 0, c.acted) << c.row << " " << c.frame;
        EXPECT_EQ(w_->carriedTask == nullptr, c.acted);
        EXPECT_EQ((object->entity->flags & 0x8000) == 0, c.acted);
        if (c.acted && c.row != 53) {
            const qzVector& v = objectMove.velocity;
            EXPECT_NEAR(v.y, 0.8f, 1e-5f);
            EXPECT_NEAR(v.x * v.x + v.z * v.z, 4.0f, 1e-4f);
        }
        object->work2 = nullptr;
        TaskDelete(object);
    }
    w_->carriedTask = nullptr;
    e_->flags = kEntityCarrying;
    EXPECT_EQ(GorvakThrowStep(e_, w_), 1);
    EXPECT_FALSE(e_->flags & kEntityCarrying);
    EXPECT_EQ(GorvakThrowStep(e_, w_), 0);
}

} // namespace
} // namespace playertest
