// Shared actions on a bare player: the context actions offered for a table
// of situations and the ring's cap, the flute and carry codes, ledge reach at
// its edges, run motions at their thresholds, the walk up to an object, and
// the entries that stand the player or start carrying.
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/player/pl_action.h"
#include "src/player/pl_collision.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "tests/game/player_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace playertest {
namespace {

class ActionTest : public CharacterTest {
protected:
    void SetUp() override {
        EventHoldMask = 0;
        CharacterTest::SetUp();
        entity_->flags = kEntityOnGround;
        work_->groundNormal = {0, 1, 0};
    }
    void TearDown() override {
        EventHoldMask = 0;
        PlayerTest::TearDown();
    }
    std::vector<int> Ring() const {
        std::vector<int> codes;
        for (int i = 0; i < work_->contextActionCount && i < 8; ++i) codes.push_back(work_->contextActions[i]);
        return codes;
    }
    void ClearRing() { work_->contextActionCount = 0; }
    // A pickable object (shape attribute 0x92) touching the player, `dx`
    // ahead and `dy` above it.
    Task* Pickable(float dx, float dy) {
        CollisionShape body{};
        body.a = 3.0f;
        EXPECT_EQ(CollisionInit(task_, &body, 1, 0), 1);
        Task* object = TaskCreateWithWork(kTaskEntity, 2, nullptr, "pickable");
        CollisionShape tag{};
        tag.attribute = 0x92;
        EXPECT_EQ(CollisionInit(object, &tag, 1, 4), 1);
        object->entity->pos = {entity_->pos.x + dx, entity_->pos.y + dy, entity_->pos.z};
        entity_->colli->hits[0].other = object;
        entity_->colli->hits[0].ownShape = 0;
        entity_->colli->hits[0].otherShape = 0;
        return object;
    }
};

TEST_F(ActionTest, ObjectContextActionsForATableOfSituations) {
    struct Row {
        const char* what;
        unsigned interaction;
        int facing;
        std::uint16_t flags;
        int action;
        int character;
        std::uint32_t surface;
        float depth;
        int stage;
        std::vector<int> codes;
    };
    const Row rows[] = {
        {"pushable", 0x400, 3, kEntityOnGround, 0, 0, 0, 0, 1, {22}},
        {"throwable, nothing to pick", 0x200, 3, kEntityOnGround, 0, 0, 0, 0, 1, {41}},
        {"lift high", 0x800, 1, kEntityOnGround, 0, 0, 0, 0, 1, {23}},
        {"special use", 0x1000, 4, kEntityOnGround, 0, 0, 0, 0, 1, {49}},
        {"push and lift", 0xC00, 2, kEntityOnGround, 0, 0, 0, 0, 1, {22, 23}},
        {"no interaction", 0, 3, kEntityOnGround, 0, 0, 0, 0, 1, {}},
        {"in the air", 0x400, 3, 0, 0, 0, 0, 0, 1, {}},
        {"carrying", 0x400, 3, kEntityOnGround | kEntityCarrying, 0, 0, 0, 0, 1, {}},
        {"action 17", 0x400, 3, kEntityOnGround, 17, 0, 0, 0, 1, {22}},
        {"action 18", 0x400, 3, kEntityOnGround, 18, 0, 0, 0, 1, {}},
        {"action 58", 0x400, 3, kEntityOnGround, 58, 0, 0, 0, 1, {}},
        {"action 59", 0x400, 3, kEntityOnGround, 59, 0, 0, 0, 1, {22}},
        {"hunter action 61", 0x400, 3, kEntityOnGround, 61, 4, 0, 0, 1, {}},
        {"hunter action 77", 0x400, 3, kEntityOnGround, 77, 5, 0, 0, 1, {22}},
        {"speedster action 61", 0x400, 3, kEntityOnGround, 61, 0, 0, 0, 1, {22}},
        {"water 7.5 deep", 0x400, 3, kEntityOnGround, 0, 0, 0x2, 7.5f, 1, {}},
        {"water 7.0 deep", 0x400, 3, kEntityOnGround, 0, 0, 0x2, 7.0f, 1, {22}},
        {"deep water in the garden", 0x400, 3, kEntityOnGround, 0, 0, 0x2, 7.5f, 90, {22}},
        {"facing class 0", 0x400, 0, kEntityOnGround, 0, 0, 0, 0, 1, {}},
        {"facing class 5", 0x400, 5, kEntityOnGround, 0, 0, 0, 0, 1, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ClearRing();
        entity_->flags = r.flags;
        entity_->action = static_cast<std::uint8_t>(r.action);
        work_->characterId = static_cast<std::int8_t>(r.character);
        work_->surfaceFlags = r.surface;
        work_->footProbe.floorHeight = 0.0f;
        work_->footProbe.aboveHeight = r.depth;
        StageNumber = static_cast<std::int16_t>(r.stage);
        const int pushed = PlayerAddObjectContextActionsFor(entity_, work_, r.interaction, r.facing);
        EXPECT_EQ(Ring(), r.codes);
        EXPECT_EQ(pushed, r.codes.empty() ? 0 : 1);
    }
}

TEST_F(ActionTest, APickableObjectInFrontOffersPickUpOnlyWithinReachInHeight) {
    Pickable(5.0f, 1.499f);
    PlayerAddObjectContextActionsFor(entity_, work_, 0x200, 3);
    EXPECT_EQ(Ring(), (std::vector<int>{43, 19}));
    ClearRing();
    entity_->colli->hits[0].other->entity->pos.y = entity_->pos.y + 1.6f;
    PlayerAddObjectContextActionsFor(entity_, work_, 0x200, 3);
    EXPECT_EQ(Ring(), (std::vector<int>{19}));
    // Behind the player it is not in front: nothing to pick.
    ClearRing();
    entity_->colli->hits[0].other->entity->pos = {entity_->pos.x - 5.0f, entity_->pos.y, entity_->pos.z};
    PlayerAddObjectContextActionsFor(entity_, work_, 0x200, 3);
    EXPECT_EQ(Ring(), (std::vector<int>{41}));
}

// Turned a quarter (yaw 0x4000, running along +z): a pickable object where
// the character runs is in front, and the walk up goes toward it; one at the
// mirrored place (-z) is not.
TEST_F(ActionTest, APickableWhereTheCharacterRunsIsInFrontAtAQuarterTurn) {
    entity_->rot.y = 0x4000;
    move_->wantedRotation.y = 0x4000;
    Task* object = Pickable(0.0f, 0.0f);
    object->entity->pos = {entity_->pos.x, entity_->pos.y, entity_->pos.z + 8.0f};
    PlayerAddObjectContextActionsFor(entity_, work_, 0x200, 3);
    EXPECT_EQ(Ring(), (std::vector<int>{43, 19}));
    EXPECT_EQ(PlayerApproachFrontObject(entity_, move_, work_), 1);
    EXPECT_NEAR(object->entity->pos.z - entity_->pos.z, 7.0f, 1e-4f);
    EXPECT_EQ(entity_->rot.y & 0xFFFF, 0x4000);
    ClearRing();
    object->entity->pos = {entity_->pos.x, entity_->pos.y, entity_->pos.z - 8.0f};
    PlayerAddObjectContextActionsFor(entity_, work_, 0x200, 3);
    EXPECT_EQ(Ring(), (std::vector<int>{41}));
    entity_->rot.y = 0;
}

TEST_F(ActionTest, TheRingKeepsEightCodesAndItsCountStopsThere) {
    for (int i = 0; i < 8; ++i) EXPECT_EQ(PlayerPushContextAction(work_, 10 + i), 1);
    EXPECT_EQ(PlayerPushContextAction(work_, 99), 0);
    for (int i = 0; i < 300; ++i) PlayerPushContextAction(work_, 98);
    EXPECT_EQ(work_->contextActionCount, 8);
    EXPECT_EQ(Ring(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST_F(ActionTest, FluteCodesFollowTheLastUpgrade) {
    struct Row {
        int character;
        std::uint32_t upgrades;
        int object;
        std::vector<int> codes;
    };
    const Row rows[] = {
        {0, 1u << 5, 46, {46}}, {0, 1u << 5, 45, {45}}, {0, 1u << 5, 48, {}}, {0, 0, 45, {48}},
        {0, 0, 48, {48}},       {0, 0, 46, {}},         {7, 1u << 24, 46, {46}}, {7, 1u << 5, 45, {48}},
        {2, 0xFFFFFFFFu, 45, {48}}, // characters without a last upgrade never play
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.character * 1000 + r.object);
        ClearRing();
        work_->characterId = static_cast<std::int8_t>(r.character);
        work_->upgradeBits = r.upgrades;
        work_->contextObject = static_cast<std::uint8_t>(r.object);
        PlayerAddFluteContextAction(entity_, work_);
        EXPECT_EQ(Ring(), r.codes);
    }
}

TEST_F(ActionTest, LedgeReachEndsFourUnitsAboveTheGrabHeight) {
    entity_->pos = {0, 100, 0};
    work_->footProbe.floorHeight = 0.0f;
    const float g = 100.0f + work_->physics.height - 3.0f;
    struct Row {
        int character;
        float ledge;
        int found;
    };
    const Row rows[] = {
        {0, g, 1}, {0, g + 4.0f, 1}, {0, g + 4.01f, 0}, {0, g - 0.01f, 0},
        {3, g, 0}, // the villain on foot never finds ledges
        {2, g - 2.0f, 1}, {2, g + 2.01f, 0}, // the fox's grab height is 2 lower
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.character * 1000 + r.ledge);
        work_->characterId = static_cast<std::int8_t>(r.character);
        work_->frontProbe.floorHeight = r.ledge; // the front probe lands on the ledge
        EXPECT_EQ(PlayerFindLedge(entity_, work_), r.found);
    }
    work_->characterId = 0;
    entity_->pos.y = 4.9f; // less than 5 above the ground
    work_->frontProbe.floorHeight = 4.9f + work_->physics.height - 3.0f;
    EXPECT_EQ(PlayerFindLedge(entity_, work_), 0);
}

// The ledge's top must be level within 10 degrees (y of its up axis at least
// 0.9848, cos 0x071C); the ground under the feet must carry none of the
// flags 0x9003282, which the foot probe's floor flags hold.
TEST_F(ActionTest, LedgeTopTiltAndGroundFlagsRefuseTheGrab) {
    entity_->pos = {0, 100, 0};
    work_->footProbe.floorHeight = 0.0f;
    work_->frontProbe.floorHeight = 100.0f + work_->physics.height - 1.0f;
    struct Row {
        const char* what;
        std::int32_t ax, az;
        std::uint32_t groundFlags, copyFlags;
        int found;
    };
    const Row rows[] = {
        {"level", 0, 0, 0, 0, 1},
        {"tilted 0x0700 about X", 0x0700, 0, 0, 0, 1},   // cos = 0.9851
        {"tilted 0x0740 about X", 0x0740, 0, 0, 0, 0},   // cos = 0.9839
        {"tilted 0x0740 about Z", 0, 0x0740, 0, 0, 0},
        {"tilted 0x0500 both ways", 0x0500, 0x0500, 0, 0, 1}, // 0.9925 squared = 0.9850
        {"tilted 0x0540 both ways", 0x0540, 0x0540, 0, 0, 0}, // 0.9917 squared = 0.9835
        {"water under the feet", 0, 0, 0x2, 0, 0},
        {"flag 0x1000000 under the feet", 0, 0, 0x1000000, 0, 0},
        {"flag 0x8000000 under the feet", 0, 0, 0x8000000, 0, 0},
        {"flag 0x400 under the feet", 0, 0, 0x400, 0, 1},
        {"water only in the touched copy", 0, 0, 0, 0x2, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        work_->frontProbe.floorAngleX = r.ax;
        work_->frontProbe.floorAngleZ = r.az;
        work_->footProbe.floorFlags = r.groundFlags;
        work_->surfaceFlags = r.copyFlags;
        EXPECT_EQ(PlayerFindLedge(entity_, work_), r.found);
    }
}

// Facing the wall: the wall normal is the land collision's push-out normal.
// Lead hero (radius r, height h): facing into the wall, pulled 0.65 r toward
// it and hung h below the ledge that the front probe found; the fox on foot
// hangs 4 higher and 0.7 r in.
TEST_F(ActionTest, FacingTheWallHangsFromTheFrontProbesLedge) {
    const PlayerPhysics& p = work_->physics;
    struct Row {
        int character;
        float in, below;
    };
    const Row rows[] = {{0, 0.65f, 0.0f}, {2, 0.7f, 4.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.character);
        work_->characterId = static_cast<std::int8_t>(r.character);
        entity_->pos = {10.0f, 20.0f, 30.0f};
        entity_->rot.y = 0x1234;
        work_->pushNormal = {-1.0f, 0.0f, 0.0f}; // a wall facing -x: the player faces +x
        work_->frontProbe.floorHeight = 37.0f;
        work_->speed = {2.0f, 0.0f, 0.0f};
        PlayerFaceWall(entity_, move_, work_);
        EXPECT_EQ(entity_->rot.y, 0);
        EXPECT_EQ(move_->wantedRotation.y, 0);
        EXPECT_NEAR(entity_->pos.x, 10.0f + r.in * p.radius, 1e-4f);
        EXPECT_NEAR(entity_->pos.z, 30.0f, 1e-4f);
        EXPECT_NEAR(entity_->pos.y, 37.0f - p.height + r.below, 1e-4f);
        EXPECT_EQ(entity_->action, 39);
        EXPECT_EQ(work_->motion.requestedEntry, 62);
        EXPECT_EQ(work_->speed.x, 0.0f);
    }
    // No wall met: nothing moves.
    work_->characterId = 0;
    work_->pushNormal = {};
    entity_->action = 1;
    entity_->pos = {10.0f, 20.0f, 30.0f};
    PlayerFaceWall(entity_, move_, work_);
    EXPECT_EQ(entity_->action, 1);
    EXPECT_EQ(entity_->pos.y, 20.0f);
    // The snap climbs to the probe's ledge: 3.12 forward, up to its height.
    entity_->rot = {0, 0, 0};
    work_->frontProbe.floorHeight = 29.0f;
    PlayerSnapToLedge(entity_, work_);
    EXPECT_NEAR(entity_->pos.x, 13.12f, 1e-4f);
    EXPECT_NEAR(entity_->pos.y, 29.0f, 1e-4f);
}

TEST_F(ActionTest, RunMotionThresholdsAreStrict) {
    const PlayerPhysics& p = work_->physics;
    struct Row {
        float speed;
        int motion;
    };
    const Row rows[] = {{p.walkSpeed, 6}, {p.jogSpeed, 7}, {p.runSpeed, 8},
                        {p.topSpeed, 9},  {p.topSpeed + 0.01f, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.speed);
        work_->motion.requestedEntry = 0;
        work_->speed = {r.speed, 0, 0};
        PlayerSetRunMotion(entity_, work_);
        EXPECT_EQ(work_->motion.requestedEntry, r.motion);
        EXPECT_FLOAT_EQ(work_->motionSpeedParam, r.speed);
    }
    work_->motion.requestedEntry = 26;
    PlayerSetRunMotion(entity_, work_);
    EXPECT_EQ(work_->motion.requestedEntry, 26);
}

TEST_F(ActionTest, WalkingUpToAPickableStopsAtArmsLength) {
    struct Row {
        float distance;
        float after;
    };
    const Row rows[] = {{5.2f, 4.5f}, {8.0f, 7.0f}, {5.5f, 4.5f}, {5.51f, 4.51f}, {4.0f, 4.0f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        entity_->pos = {0, 0, 0};
        work_->actionCounter = 0;
        Task* object = Pickable(r.distance, 0.0f);
        EXPECT_EQ(PlayerApproachFrontObject(entity_, move_, work_), 1);
        EXPECT_NEAR(object->entity->pos.x - entity_->pos.x, r.after, 1e-4f);
        CollisionFree(task_);
        TaskDelete(object);
    }
}

TEST_F(ActionTest, ApproachGivesUpAfterSixtyFramesWithoutTheButton) {
    Pickable(8.0f, 0.0f);
    work_->actionCounter = 59;
    EXPECT_EQ(PlayerApproachFrontObject(entity_, move_, work_), 0);
    ButtonBXHeld[0] = 1;
    EXPECT_EQ(PlayerApproachFrontObject(entity_, move_, work_), 1);
    ButtonBXHeld[0] = 0;
}

TEST_F(ActionTest, StandIsRefusedWhileAnEventHoldsThePoseAction) {
    entity_->action = 54;
    work_->actionCounter = 7;
    EventHoldMask = 1;
    PlayerStand(entity_, work_);
    EXPECT_EQ(entity_->action, 54);
    EventHoldMask = 2; // another player is held
    PlayerStand(entity_, work_);
    EXPECT_EQ(entity_->action, 0);
    EXPECT_EQ(work_->motion.requestedEntry, 0);
}

TEST_F(ActionTest, StandingStillIdlesAfterNineHundredFrames) {
    work_->motion.requestedEntry = 0;
    work_->actionCounter = 900;
    PlayerSetStandingMotion(entity_, move_, work_);
    EXPECT_EQ(work_->motion.requestedEntry, 0);
    EXPECT_EQ(work_->actionCounter, 901);
    PlayerSetStandingMotion(entity_, move_, work_);
    const int m = work_->motion.requestedEntry;
    EXPECT_TRUE(m == 88 || m == 89) << m;
    // A wanted-motion still in its idle keeps counting only every second frame.
    EXPECT_LE(work_->actionCounter, 1);
}

// Character 5 on flat ground takes the water stand (216) only when the stage
// has standing water and its hook answers exactly 1; every other case stands
// as usual (a non-idle request becomes 0). Other characters never ask the hook.
int WaterStandAnswer;
int WaterStandCalls;
int AnswerWaterStand(EntityData*, PlayerWork*) {
    ++WaterStandCalls;
    return WaterStandAnswer;
}

TEST_F(ActionTest, TheWaterStandNeedsTheStageFlagAndTheHooksAnswerOfOne) {
    struct Row {
        const char* what;
        int character;
        std::uint8_t flag;
        bool hook;
        int answer;
        int motion;
        int calls;
    };
    const Row rows[] = {
        {"flag clear, no hook", 5, 0, false, 0, 0, 0},
        {"flag clear, hook answers 1", 5, 0, true, 1, 0, 0},
        {"flag set, no hook", 5, 1, false, 0, 0, 0},
        {"flag set, hook answers 0", 5, 1, true, 0, 0, 1},
        {"flag set, hook answers 1", 5, 1, true, 1, 216, 1},
        {"flag set, hook answers 2", 5, 1, true, 2, 0, 1},
        {"another character", 4, 1, true, 1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        work_->characterId = static_cast<std::int8_t>(r.character);
        work_->motion.requestedEntry = 40;
        work_->actionCounter = 0;
        StageWaterFlag = r.flag;
        WaterStandHook = r.hook ? AnswerWaterStand : nullptr;
        WaterStandAnswer = r.answer;
        WaterStandCalls = 0;
        PlayerSetStandingMotion(entity_, move_, work_);
        EXPECT_EQ(work_->motion.requestedEntry, r.motion);
        EXPECT_EQ(WaterStandCalls, r.calls);
    }
    StageWaterFlag = 0;
    WaterStandHook = nullptr;
}

// The carry stand by the ground's slope: flat (under 25 degrees) stands with
// motion 35 on any surface; 25 to 45 degrees picks 36 (facing up the slope,
// the signed angle from the downhill direction 0x8000) or 37 (facing down
// it, angle 0), but not on a path surface; steeper keeps the motion; the
// throw, the put-down and the lift (34, 48, 79) are never interrupted.
TEST_F(ActionTest, TheCarryStandFollowsTheGroundsSlope) {
    const float kPi = 3.14159265f;
    struct Row {
        const char* what;
        float degrees; // the ground falls toward +x
        std::uint32_t flags;
        std::int32_t yaw; // 0 faces +x (down the slope), 0x8000 faces -x
        int requested, motion;
    };
    const Row rows[] = {
        {"flat", 0.0f, 0, 0, 0, 35},
        {"flat path surface", 0.0f, kSurfacePath, 0, 0, 35},
        {"24 degrees", 24.0f, 0, 0, 0, 35},
        {"26 degrees facing down", 26.0f, 0, 0, 0, 37},
        {"26 degrees facing up", 26.0f, 0, 0x8000, 0, 36},
        {"44 degrees facing up", 44.0f, 0, 0x8000, 0, 36},
        {"30 degrees on a path surface", 30.0f, kSurfacePath, 0, 0, 0},
        {"46 degrees", 46.0f, 0, 0, 0, 0},
        {"throwing", 0.0f, 0, 0, 34, 34},
        {"putting down", 0.0f, 0, 0, 48, 48},
        {"lifting", 0.0f, 0, 0, 79, 79},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const float a = r.degrees * kPi / 180.0f;
        work_->groundNormal = {std::sin(a), std::cos(a), 0.0f};
        work_->surfaceFlags = r.flags;
        entity_->rot = {0, r.yaw, 0};
        work_->motion.requestedEntry = static_cast<std::int16_t>(r.requested);
        PlayerSetCarryStandMotion(entity_, move_, work_);
        EXPECT_EQ(work_->motion.requestedEntry, r.motion);
    }
    work_->surfaceFlags = 0;
    work_->groundNormal = {0, 1, 0};
}

// Without a faced object the carry takes the owner of the last object the
// player's collision touched, not the object it turned to.
TEST_F(ActionTest, CarryingWithoutAFacedObjectTakesTheLastObjectTouched) {
    CollisionShape body{};
    ASSERT_EQ(CollisionInit(task_, &body, 1, 0), 1);
    Task* box = TaskCreateWithWork(kTaskEntity, 2, nullptr, "box");
    CollisionShape boxShape{};
    ASSERT_EQ(CollisionInit(box, &boxShape, 1, 4), 1);
    Task* turnedTo = TaskCreateWithWork(kTaskEntity, 2, nullptr, "turned to");
    entity_->colli->lastOther = box->entity->colli;
    work_->facedTask = nullptr;
    work_->touchedTask = turnedTo;
    PlayerStartCarrying(entity_, work_);
    EXPECT_EQ(work_->carriedTask, box);
    EXPECT_NE(entity_->flags & kEntityCarrying, 0);
    // Nothing touched and nothing faced: nothing is carried.
    entity_->colli->lastOther = nullptr;
    PlayerStartCarrying(entity_, work_);
    EXPECT_EQ(work_->carriedTask, nullptr);
    entity_->flags = kEntityOnGround;
    CollisionFree(task_);
    TaskDelete(box);
    TaskDelete(turnedTo);
}

TEST_F(ActionTest, CarryingStartsFromTheFacedObjectAndDropsIt) {
    Task* object = TaskCreateWithWork(kTaskEntity, 2, nullptr, "box");
    object->entity->flags = 0x8000;
    work_->facedTask = object;
    PlayerStartCarrying(entity_, work_);
    EXPECT_EQ(entity_->action, 22);
    EXPECT_EQ(work_->motion.requestedEntry, 43);
    EXPECT_EQ(work_->carriedTask, object);
    EXPECT_NE(entity_->flags & kEntityCarrying, 0);
    EXPECT_EQ(PlayerReleaseObject(entity_, work_), 0); // still carrying
    PlayerDropCarried(entity_, work_);
    EXPECT_EQ(entity_->flags & kEntityCarrying, 0);
    EXPECT_EQ(object->entity->flags & 0x8000, 0);
    EXPECT_EQ(work_->carriedTask, nullptr);
}

TEST_F(ActionTest, LeavingTheGroundStopsAtTheEdgeOfADeepDrop) {
    PlayerControlEnabled[0] = 1;
    const float walk = work_->physics.walkSpeed;
    struct Row {
        const char* what;
        int character;
        float floor;
        float speed;
        std::uint16_t flags;
        int result, action, motion;
    };
    const Row rows[] = {
        {"deep drop", 0, 40.0f, walk, 0, 1, 11, 61},
        {"shallow drop", 0, 40.1f, walk, 0, 1, 10, 15},
        {"too slow for the edge", 0, 40.0f, walk * 0.9f, 0, 1, 10, 15},
        {"off a path surface", 0, 40.0f, walk * 0.9f, kEntityPathSurface, 1, 6, -1},
        {"walkers fall", 6, 40.0f, walk, 0, 1, 10, 15},
        {"still on the ground", 0, 40.0f, walk, kEntityOnGround, 0, 1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        work_->characterId = static_cast<std::int8_t>(r.character);
        entity_->flags = r.flags;
        entity_->action = 1;
        entity_->pos = {0, 100, 0};
        work_->footProbe.floorHeight = r.floor;
        work_->speed = {r.speed, 0, 0};
        work_->motion.requestedEntry = -1;
        EXPECT_EQ(PlayerLeaveGround(entity_, move_, work_), r.result);
        EXPECT_EQ(entity_->action, r.action);
        EXPECT_EQ(work_->motion.requestedEntry, r.motion);
    }
    // What else holds the edge stop back (each row at the deep drop and walk
    // speed that stop the player above): a wall met (the push-out normal),
    // water below (the foot probe's floor flags). Bit 0x8000000 on the ground
    // just left does not: moving platforms carry it as their rebuilt bit.
    struct Held {
        const char* what;
        qzVector wall;
        std::uint32_t floorFlags, lastFlags, copyFlags;
        int action;
    };
    const Held held[] = {
        {"nothing", {}, 0, 0, 0, 11},
        {"a wall", {0.0f, 0.0f, 1.0f}, 0, 0, 0, 10},
        {"water below", {}, 0x2000, 0, 0, 10},
        {"bit 0x8000000 left behind", {}, 0, 0x8000000, 0, 11},
        {"bit 0x4000000 left behind", {}, 0, 0x4000000, 0, 11},
        {"water only in this frame's copy", {}, 0, 0, 0x2002, 11},
    };
    for (const Held& h : held) {
        SCOPED_TRACE(h.what);
        work_->characterId = 0;
        entity_->flags = 0;
        entity_->action = 1;
        entity_->pos = {0, 100, 0};
        work_->footProbe.floorHeight = 40.0f;
        work_->speed = {walk, 0, 0};
        work_->pushNormal = h.wall;
        work_->footProbe.floorFlags = h.floorFlags;
        work_->prevSurfaceFlags = h.lastFlags;
        work_->surfaceFlags = h.copyFlags;
        EXPECT_EQ(PlayerLeaveGround(entity_, move_, work_), 1);
        EXPECT_EQ(entity_->action, h.action);
    }
    work_->pushNormal = {};
    work_->footProbe.floorFlags = 0;
    work_->prevSurfaceFlags = 0;
    work_->surfaceFlags = 0;
    // Under inverted gravity the drop is measured to the surface above the
    // feet (the foot probe's above height): 60 above is deep, 59.9 is not.
    const qzVector gravity = GravityDirection;
    GravityDirection = {0.0f, 1.0f, 0.0f};
    work_->groundNormal = {0.0f, -1.0f, 0.0f};
    for (const auto& [above, action] : {std::pair{160.0f, 11}, std::pair{159.9f, 10}}) {
        SCOPED_TRACE(above);
        entity_->flags = 0;
        entity_->action = 1;
        entity_->pos = {0, 100, 0};
        work_->footProbe.floorHeight = 99.0f; // not what an inverted drop reads
        work_->footProbe.aboveHeight = above;
        work_->speed = {walk, 0, 0};
        EXPECT_EQ(PlayerLeaveGround(entity_, move_, work_), 1);
        EXPECT_EQ(entity_->action, action);
    }
    GravityDirection = gravity;
    work_->groundNormal = {0.0f, 1.0f, 0.0f};
    work_->footProbe.floorHeight = 40.0f;
    work_->footProbe.aboveHeight = 1000000.0f;
    // The edge stop halts the player.
    entity_->flags = 0;
    entity_->action = 1;
    work_->speed = {walk, 0, 0};
    move_->velocity = {walk, 0, 0};
    ASSERT_EQ(PlayerLeaveGround(entity_, move_, work_), 1);
    EXPECT_EQ(entity_->action, 11);
    EXPECT_EQ(work_->speed.x, 0.0f);
    EXPECT_EQ(move_->velocity.x, 0.0f);
    PlayerControlEnabled[0] = 0;
}

} // namespace
} // namespace playertest
