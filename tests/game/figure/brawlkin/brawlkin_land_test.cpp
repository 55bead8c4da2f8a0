// The treasure hunters against land built in code: a glide into a wall that
// turns into a climb, the climb up to a ledge and over it, the climb-over
// sweep's rules, and the glide's wall test on a wall that only bumps.
#include "src/figure/brawlkin/brawlkin.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_motion.h"
#include "tests/game/land_fixture.h"

#include <cmath>
#include <cstring>

namespace {

using landtest::Floor;
using landtest::WallX;

class HunterLandTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        hunter_ = {};
        PlayerWork& w = hunter_.head;
        w.characterId = 4;
        w.physicsKind = 4;
        w.physics = PlayerPhysicsTable[4];
        w.landWork = &query_;
        w.frictionScale = 1.0f;
        w.groundCos = 1.0f;
        w.groundNormal = {0, 1, 0};
        w.footProbe.aboveHeight = 1000000.0f;
        w.footProbe.floorHeight = -1000000.0f;
        for (int i = 0; i < 5; ++i) shapes_[i] = BrawlkinShapes[i];
        info_ = {};
        info_.shapes = shapes_;
        info_.shapeCount = 5;
        entity_ = {};
        entity_.colli = &info_;
        move_ = {};
        std::memset(history_, 0, sizeof history_);
        PlayerPositionHistory = history_;
        PlayerHistoryIndex[0] = 0;
        PlayerMoveWorks[0] = &move_;
        PlayerWorks[0] = &hunter_.head;
        std::memset(ButtonAHeld, 0, sizeof ButtonAHeld);
        std::memset(ButtonAPressed, 0, sizeof ButtonAPressed);
        std::memset(StickMagnitude, 0, sizeof StickMagnitude);
        for (GamePad& pad : GamePads) pad = {};
    }
    void TearDown() override {
        PlayerPositionHistory = nullptr;
        PlayerMoveWorks[0] = nullptr;
        PlayerWorks[0] = nullptr;
        std::memset(ButtonAHeld, 0, sizeof ButtonAHeld);
        std::memset(StickMagnitude, 0, sizeof StickMagnitude);
        for (GamePad& pad : GamePads) pad = {};
        LandFixture::TearDown();
    }
    // One frame as the exec runs it, without the motion player: the history
    // gets the position, the body centre follows, then the machine and the move.
    void Frame() {
        history_[0][PlayerHistoryIndex[0]] = entity_.pos;
        ++PlayerHistoryIndex[0];
        history_[0][PlayerHistoryIndex[0]] = entity_.pos;
        Refresh(entity_.pos);
        BrawlkinSetShapeCentre(&entity_, &hunter_.head);
        BrawlkinActionControl(&entity_, &move_, &hunter_.head);
        BrawlkinActionMove(&entity_, &move_, &hunter_.head);
        hunter_.head.motion.currentEntry = hunter_.head.motion.requestedEntry;
    }
    qzVector Up() const {
        qzVector u = {0, 1, 0};
        PlayerVecToWorld(&u, &entity_);
        return u;
    }

    BrawlkinWork hunter_{};
    CollisionShape shapes_[5]{};
    CollisionInfo info_{};
    EntityData entity_{};
    PlayerMoveWork move_{};
    LandSphereQuery query_{};
    PlayerPositionRing history_[8]{};
};

// --- The climb-over sweep ---

// With no land near, the sweep moves by the whole velocity plus displacement
// and forgets what was stood on.
TEST_F(HunterLandTest, AClimbOverWithNothingNearMovesFreely) {
    Table({{Object({Floor(0, -50, 50, -50, 50)}), 0x1}});
    entity_.pos = {500, 500, 500};
    Refresh(entity_.pos);
    move_.velocity = {0.5f, 0.25f, 0};
    hunter_.head.displacement = {0, 0, 1};
    hunter_.head.standingLand = reinterpret_cast<Task*>(&hunter_);
    hunter_.head.standingObject = &hunter_;
    EXPECT_EQ(BrawlkinClimbOverCollision(&entity_, &move_, &hunter_.head), 0);
    EXPECT_FLOAT_EQ(entity_.pos.x, 500.5f);
    EXPECT_FLOAT_EQ(entity_.pos.y, 500.25f);
    EXPECT_FLOAT_EQ(entity_.pos.z, 501.0f);
    EXPECT_EQ(hunter_.head.standingLand, nullptr);
    EXPECT_EQ(hunter_.head.standingObject, nullptr);
}

// Ground inside the frame's motion stops the sweep where the sphere rests on it.
TEST_F(HunterLandTest, GroundInsideTheMotionStopsTheClimbOver) {
    Table({{Object({Floor(0, -50, 50, -50, 50)}), 0x1}});
    const struct Row {
        float y0, vy, y1;
    } rows[] = {
        {1.0f, -3.0f, 0.0f},   // the floor lies 1 below: stop on it
        {4.0f, -3.0f, 1.0f},   // out of reach: the whole motion
    };
    for (const auto& r : rows) {
        entity_.pos = {0, r.y0, 0};
        entity_.flags = kEntityOnGround;
        Refresh(entity_.pos);
        move_.velocity = {0, r.vy, 0};
        hunter_.head.displacement = {};
        hunter_.head.pushNormal = {};
        BrawlkinClimbOverCollision(&entity_, &move_, &hunter_.head);
        EXPECT_NEAR(entity_.pos.y, r.y1, 1e-4f) << r.y0;
        EXPECT_FALSE(entity_.flags & kEntityOnGround) << "the sweep never lands";
        if (r.y1 == 0.0f) {
            EXPECT_NEAR(hunter_.head.pushNormal.y, 1.0f, 1e-5f);
        }
    }
}

// A surface the motion leaves only gives the push normal; one it runs into
// turns the motion along it.
TEST_F(HunterLandTest, AWallTheClimbOverLeavesOnlySetsThePushNormal) {
    Table({{Object({WallX(10, -50, 50, -50, 50)}), 0x1}});
    const float r = PlayerPhysicsTable[4].height * 0.5f;
    // Overlapping the wall by 0.25 and moving away from it.
    entity_.pos = {10.0f - r + 0.25f, 0, 0};
    Refresh(entity_.pos);
    move_.velocity = {-1.0f, 0, 0};
    hunter_.head.pushNormal = {};
    BrawlkinClimbOverCollision(&entity_, &move_, &hunter_.head);
    EXPECT_NEAR(hunter_.head.pushNormal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(entity_.pos.x, 10.0f - r + 0.25f - 1.0f, 1e-4f);
    // Moving into it along a slant: stopped at the wall, the side motion kept.
    entity_.pos = {10.0f - r - 0.5f, 0, 0};
    Refresh(entity_.pos);
    move_.velocity = {1.5f, 0, 1.0f};
    BrawlkinClimbOverCollision(&entity_, &move_, &hunter_.head);
    EXPECT_NEAR(entity_.pos.x, 10.0f - r, 1e-3f);
    EXPECT_NEAR(entity_.pos.z, 1.0f, 1e-3f);
}

// --- Gliding into a wall and climbing it ---

// A glide into a plain wall clings to it: at the wall's plane, the body's up
// axis out of the wall. Climbing with the stick up rises by the climbing speed
// (0.8 a frame at full stick) to the top, where the floor of the ledge starts
// the climb over with velocity (0.01 h, h / 32, 0) along the body's down axis,
// and the hunter comes to stand on the ledge beyond the wall.
TEST_F(HunterLandTest, AGlideIntoAWallClimbsItAndOverTheLedge) {
    const float h = PlayerPhysicsTable[4].height;
    Table({{Object({WallX(10, -50, 40, -50, 50)}), 0x1}, {Object({Floor(40, 10, 60, -50, 50)}), 0x1}});
    entity_.pos = {-6, 20, 0};
    entity_.action = 59;
    hunter_.head.motion.requestedEntry = 105;
    hunter_.head.speed = {2, 0, 0};
    move_.velocity = {2, 0, 0};
    ButtonAHeld[0] = 1;
    int frames = 0;
    float x = entity_.pos.x;
    while (entity_.action == 59 && frames < 30) {
        Frame();
        ++frames;
        if (entity_.action == 59) {
            EXPECT_GT(entity_.pos.x, x) << frames;
            x = entity_.pos.x;
        }
    }
    ASSERT_EQ(entity_.action, 69);
    EXPECT_EQ(hunter_.head.motion.requestedEntry, 106);
    EXPECT_NEAR(entity_.pos.x, 10.0f, 1e-4f);
    const qzVector up = Up();
    EXPECT_NEAR(up.x, -1.0f, 1e-4f);
    EXPECT_NEAR(up.y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(move_.velocity.x, 0.0f);
    EXPECT_TRUE(entity_.flags & kEntityOnGround);

    // The start motion over, the stick held up.
    ButtonAHeld[0] = 0;
    hunter_.head.motion.requestedEntry = hunter_.head.motion.currentEntry = 103;
    GamePads[0].stickY = -64;
    StickMagnitude[0] = 1.0f;
    float y = entity_.pos.y;
    frames = 0;
    while (entity_.action == 69 && frames < 40) {
        Frame();
        ++frames;
        if (entity_.action == 69 && entity_.pos.y > y) {
            EXPECT_NEAR(entity_.pos.y - y, 0.8f, 1e-4f) << frames;
            EXPECT_NEAR(entity_.pos.x, 10.0f, 1e-4f) << frames;
        }
        y = entity_.pos.y;
    }
    ASSERT_EQ(entity_.action, 70);
    EXPECT_EQ(hunter_.head.motion.requestedEntry, 104);
    EXPECT_GT(entity_.pos.y + h, 40.0f) << "the body reaches above the top";
    EXPECT_NEAR(move_.velocity.x, 0.01f * h, 1e-5f);
    EXPECT_NEAR(move_.velocity.y, h * 0.03125f, 1e-5f);
    EXPECT_NEAR(move_.velocity.z, 0.0f, 1e-5f);

    // The pull-up goes on for a while; when its motion ends the hunter falls
    // upright onto the ledge.
    StickMagnitude[0] = 0.0f;
    GamePads[0].stickY = 0;
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(entity_.action, 70);
    hunter_.head.motion.flags = kMotionFlagNearEnd;
    Frame();
    EXPECT_EQ(entity_.action, 10);
    EXPECT_EQ(entity_.rot.x, 0);
    EXPECT_EQ(entity_.rot.z, 0);
    hunter_.head.motion.flags = 0;
    for (int i = 0; i < 60 && entity_.action == 10; ++i) Frame();
    EXPECT_EQ(entity_.action, 0);
    EXPECT_NEAR(entity_.pos.y, 40.0f, 0.01f);
    EXPECT_GT(entity_.pos.x, 10.0f + 19 * 0.01f * h);
}

// A glide into land that only bumps (a stop attribute) turns the glider and
// reports a bump; land of attribute 0x2002 ahead ends the glide.
TEST_F(HunterLandTest, TheGlideWallTestBumpsOrEndsOnSpecialGround) {
    const struct Row {
        std::uint32_t flags;
        int result;
    } rows[] = {{0x81, 1}, {0x1001, 1}, {0x3, 3}, {0x2001, 3}};
    for (const auto& r : rows) {
        Table({{Object({WallX(10, -50, 50, -50, 50)}), r.flags}});
        entity_ = {};
        entity_.colli = &info_;
        entity_.pos = {0, 20, 0};
        entity_.rot.y = 0x1000;
        entity_.action = 59;
        move_.velocity = {2, 0, 0};
        hunter_.head.speed = {2, 0, 0};
        Refresh(entity_.pos);
        BrawlkinSetShapeCentre(&entity_, &hunter_.head);
        EXPECT_EQ(BrawlkinGlideWallTest(&entity_, &move_, &hunter_.head), r.result) << std::hex << r.flags;
        if (r.result == 1) {
            EXPECT_EQ(entity_.rot.y, 0) << "turned to face the wall";
        }
    }
    // Nothing ahead: no bump.
    Table({{Object({WallX(100, -50, 50, -50, 50)}), 0x81}});
    entity_.pos = {0, 20, 0};
    Refresh(entity_.pos);
    BrawlkinSetShapeCentre(&entity_, &hunter_.head);
    EXPECT_EQ(BrawlkinGlideWallTest(&entity_, &move_, &hunter_.head), 0);
    // An accepted collision this frame skips the probe.
    info_.flags = kColliAccepted;
    Table({{Object({WallX(10, -50, 50, -50, 50)}), 0x81}});
    Refresh(entity_.pos);
    EXPECT_EQ(BrawlkinGlideWallTest(&entity_, &move_, &hunter_.head), 0);
    EXPECT_EQ(BrawlkinClimbProbeAhead(&entity_, &move_, &hunter_.head), 1);
}

// --- Digging ---

// On ground whose land bits say diggable the action button digs in: the body
// sinks 0.4 a frame once the dig motion has passed frame 6, comes up below
// -20, rises 2.0 a frame and jumps out where it went in. Other ground refuses.
TEST_F(HunterLandTest, DiggingIntoGroundSinksComesUpAndJumpsOut) {
    const float centre = PlayerPhysicsTable[4].centreHeight;
    const struct Row {
        std::uint32_t flags;
        int action, motion;
    } rows[] = {{0x21, 61, 90}, {0x1, 64, 94}, {0x8000021, 64, 94}};
    for (const auto& r : rows) {
        Table({{Object({Floor(0, -50, 50, -50, 50)}), r.flags}});
        entity_ = {};
        entity_.colli = &info_;
        entity_.pos = {2, 0, 3};
        entity_.flags = kEntityOnGround;
        move_ = {};
        hunter_.head.speed = {};
        hunter_.head.upgradeBits = 1u << 10;
        hunter_.head.motion = {};
        hunter_.digDepth = 5.0f;
        Frame();
        ASSERT_EQ(entity_.action, 0) << std::hex << r.flags;
        hunter_.head.contextActionCount = 0;
        // The punch is offered first: the dig is the one chosen.
        hunter_.head.currentAction = static_cast<std::uint8_t>(r.action);
        ButtonBXPressed[0] = 1;
        Frame();
        ButtonBXPressed[0] = 0;
        hunter_.head.currentAction = 0;
        EXPECT_EQ(entity_.action, r.action) << std::hex << r.flags;
        EXPECT_EQ(hunter_.head.motion.requestedEntry, r.motion) << std::hex << r.flags;
        EXPECT_EQ(hunter_.digDepth, r.action == 61 ? 0.0f : 5.0f) << "a dig starts at the surface";
    }

    // The dig itself (on the diggable ground).
    Table({{Object({Floor(0, -50, 50, -50, 50)}), 0x21}});
    entity_.action = 61;
    hunter_.digDepth = 0.0f;
    hunter_.head.motion.requestedEntry = 90;
    hunter_.head.motion.frame = 5.0f;
    Frame();
    EXPECT_EQ(hunter_.digDepth, 0.0f) << "before frame 6 of the dig motion";
    hunter_.head.motion.frame = 6.0f;
    const qzVector at = entity_.pos;
    int frames = 0;
    float depth = 0.0f;
    while (entity_.action == 61 && frames < 100) {
        Frame();
        ++frames;
        depth -= 0.4f;
        EXPECT_FLOAT_EQ(hunter_.digDepth, depth) << frames;
        EXPECT_FLOAT_EQ(entity_.pos.x, at.x) << frames;
        // The body shape sinks with the dig (placed before this frame's step).
        EXPECT_NEAR(info_.shapes[0].centre.y, centre + depth + 0.4f, 1e-4f) << frames;
    }
    EXPECT_EQ(frames, 51) << "the first depth below -20 is 51 steps of 0.4 down";
    EXPECT_EQ(entity_.action, 62);
    frames = 0;
    while (entity_.action == 62 && frames < 100) {
        Frame();
        ++frames;
        if (entity_.action == 62) {
            EXPECT_FLOAT_EQ(entity_.pos.x, at.x) << frames;
        }
    }
    EXPECT_EQ(frames, 11) << "from -20.4 by 2.0 a frame to 0 or above";
    EXPECT_EQ(entity_.action, 6);
    EXPECT_EQ(hunter_.head.motion.requestedEntry, 92);
    // 2.0 up, less the first jump frame's gravity and drag.
    EXPECT_GT(hunter_.head.speed.y, 2.0f - 2.0f * PlayerPhysicsTable[4].weight);
    EXPECT_LT(hunter_.head.speed.y, 2.0f);
    // Digging does not move the digger: it comes out where it went in.
    EXPECT_FLOAT_EQ(hunter_.lastDigPosition.x, at.x);
    EXPECT_FLOAT_EQ(hunter_.lastDigPosition.y, at.y);
    EXPECT_FLOAT_EQ(hunter_.lastDigPosition.z, at.z);
}

// --- Movement against walls ---

// A run into a crash wall that the collision calls head-on (at dash speed)
// bounces: knock-back with the speed reversed, and no move in that frame.
TEST_F(HunterLandTest, ARunIntoAWallHeadOnBouncesWithoutMoving) {
    Table({{Object({Floor(0, -50, 60, -50, 50)}), 0x1}, {Object({WallX(10, -50, 50, -50, 50)}), 0x400001}});
    const float r = PlayerPhysicsTable[4].height * 0.5f;
    entity_.pos = {10.0f - r - 0.5f, 0, 0};
    entity_.flags = kEntityOnGround;
    entity_.action = 1;
    hunter_.head.motion.requestedEntry = hunter_.head.motion.currentEntry = 6;
    hunter_.head.speed = {4.0f, 0, 0.0f};
    move_.velocity = {4.0f, 0, 0.0f};
    StickMagnitude[0] = 1.0f;  // running on, straight ahead
    Refresh(entity_.pos);
    const qzVector before = entity_.pos;
    BrawlkinActionMove(&entity_, &move_, &hunter_.head);
    ASSERT_EQ(entity_.action, 16);
    EXPECT_EQ(hunter_.head.motion.requestedEntry, 24);
    EXPECT_LT(hunter_.head.speed.x, 0.0f);
    EXPECT_FLOAT_EQ(entity_.pos.x, before.x);
    EXPECT_FLOAT_EQ(entity_.pos.z, before.z);
}

// A punch that meets land goes back to where the puncher was a frame ago.
TEST_F(HunterLandTest, APunchIntoLandReturnsToThePositionOfAFrameAgo) {
    Table({{Object({WallX(10, -50, 50, -50, 50)}), 0x1}});
    const float r = PlayerPhysicsTable[4].height * 0.5f;
    entity_.pos = {10.0f - r - 0.1f, 20, 0};
    entity_.action = 72;
    hunter_.head.motion.requestedEntry = 112;  // the fast punch: 3.125 forward
    history_[0][static_cast<std::uint8_t>(PlayerHistoryIndex[0] - 1)] = {1, 2, 3};
    Refresh(entity_.pos);
    BrawlkinActionMove(&entity_, &move_, &hunter_.head);
    EXPECT_FLOAT_EQ(entity_.pos.x, 1.0f);
    EXPECT_FLOAT_EQ(entity_.pos.y, 2.0f);
    EXPECT_FLOAT_EQ(entity_.pos.z, 3.0f);
    EXPECT_FLOAT_EQ(move_.velocity.x, 0.0f);
    // In the open it moves on at the punch's speed.
    Table({{Object({WallX(100, -50, 50, -50, 50)}), 0x1}});
    entity_.pos = {0, 20, 0};
    Refresh(entity_.pos);
    BrawlkinActionMove(&entity_, &move_, &hunter_.head);
    EXPECT_NEAR(entity_.pos.x, 3.125f, 1e-4f);
}

}  // namespace
