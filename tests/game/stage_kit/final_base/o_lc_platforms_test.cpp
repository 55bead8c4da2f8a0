// Stage 27's bridges and floating platform: the engine room's families with
// a light zone over them, the colony's collapse and its lifts' own rules.
#include <gtest/gtest.h>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_dynamite.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/o_ee_asiba.h"
#include "src/stage_kit/final_base/o_ee_bridge.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace o_lc_platforms_test {

// Each test places an object through Put, which also runs its exec once so that the entry function
// sets it up, then calls exec by hand and reads the entity, the work and the child tasks. StandOn
// and PutDynamite write straight into the player and dynamite globals, standing in for a rider and
// a charge without running either. FrameCounter and DynamiteTable outlive a test, so SetUp and
// TearDown reset them on both sides. Objects are stepped only where a test says so, which makes
// the number of exec calls part of each expectation.
class LcPlatformsTest : public objecttest::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        // The step tests overwrite this global, so TearDown needs the old value to keep one test's
        // frame from reaching the next.
        savedFrame_ = FrameCounter;
        DynamiteTableReset();
    }
    void TearDown() override {
        // Tasks go first, so that whatever their destructors read is still there; the table and
        // the base fixture follow.
        TaskDeleteAll();
        FrameCounter = savedFrame_;
        DynamiteTableReset();
        ObjectTest::TearDown();
    }
    // Player n standing on the object (or off it with null).
    static void StandOn(int n, Task* object) {
        // A player who was never added is skipped without a failure, so a test must call AddPlayer
        // first or its lift gets no rider.
        if (!PlayerEntities[n] || !PlayerWorks[n]) return;
        if (object) PlayerEntities[n]->flags |= kEntityOnGround;
        else PlayerEntities[n]->flags &= static_cast<std::uint16_t>(~kEntityOnGround);
        // The ground flag and the land change together: with null the player is both off the
        // ground and holding no land.
        PlayerWorks[n]->standingLand = object;
    }
    Task* Put(TaskFunc entry, qzVector at, qzVector parameters = {}, qzAngle3 rotation = {},
              std::uint8_t workFlags = kTaskEntity) {
        // A null from PlaceKept is handed on, which is why callers assert on the result before
        // using it.
        Task* t = PlaceKept(entry, at, parameters, rotation, workFlags);
        if (t) t->exec(t);
        return t;
    }
    static void PutDynamite(int group) {
        // Static because the table keeps the row's address after this function returns; a local
        // would leave it dangling.
        static SetEntry row;
        // One charge in slot 0 is enough. The bridges below are placed with the same number, 3, as
        // their x rotation.
        DynamiteTable[0] = {&row, group, {0.0f, 0.0f, 0.0f}};
    }
    std::uint32_t savedFrame_{};
};

// --- Bridges ---

TEST_F(LcPlatformsTest, ColonyBridgesCarryALightZoneFiveAbove) {
    // The player exists but is 5000 up, far from the bridges, so nearness to him plays no part.
    AddPlayer(0, 7, {0.0f, 5000.0f, 0.0f});
    PutDynamite(3);
    struct Row {
        TaskFunc entry;
        TaskFunc exec;
        TaskFunc display;
    } const rows[] = {{ObjectLcBridge, EeBridgeExec, LcBridgeDisplay},
                      {ObjectLcBridgeDyna, LcBridgeDynaExec, LcBridgeDynaDisplay}};
    for (const Row& r : rows) {
        Task* bridge = Put(r.entry, {10.0f, 20.0f, 30.0f}, {}, {3, 0, 0});
        ASSERT_NE(bridge, nullptr);
        EXPECT_EQ(bridge->exec, r.exec);
        EXPECT_EQ(bridge->display, r.display);
        Task* zone = bridge->firstChild;
        ASSERT_NE(zone, nullptr) << "the light zone";
        // The bridge stands at 20 and the zone five above it, at 25.
        EXPECT_EQ(zone->entity->pos.y, 25.0f);
        EXPECT_EQ(zone->entity->pos.x, 10.0f);
        // Moving the bridge by hand shows whether exec places the zone again: 40 + 5 = 45 for the
        // dynamite bridge, while the plain one leaves its zone at 25.
        bridge->entity->pos.y = 40.0f;
        bridge->exec(bridge);
        EXPECT_EQ(zone->entity->pos.y, r.exec == LcBridgeDynaExec ? 45.0f : 25.0f)
            << "the dynamite bridge keeps its zone over it";
        TaskDelete(bridge);
    }
}

TEST_F(LcPlatformsTest, ColonyCollapseTakesTheZoneAndAGoneBridgeKeepsFalling) {
    AddPlayer(0, 7, {0.0f, 5000.0f, 0.0f});
    PutDynamite(3);
    Task* colony = Put(ObjectLcBridgeDyna, {0.0f, 0.0f, 0.0f}, {}, {3, 0, 0});
    // The engine room's bridge is the control: same place, rotation and charge, so a difference
    // after the collapse comes from the kind of bridge.
    Task* engine = Put(ObjectEeBridgeDyna, {0.0f, 0.0f, 0.0f}, {}, {3, 0, 0});
    ASSERT_NE(colony, nullptr);
    ASSERT_NE(engine, nullptr);
    // Run while group 3 is still in the table, so that the bridge is known to stand before the
    // charge goes.
    colony->exec(colony);
    ASSERT_EQ(colony->entity->action, kBridgeStanding);
    ASSERT_NE(colony->firstChild, nullptr);
    // Emptying the table plays the blast: the charge is no longer counted, and the very next exec
    // starts the fall.
    DynamiteTableReset();
    colony->exec(colony);
    EXPECT_EQ(colony->entity->action, kBridgeFalling);
    EXPECT_EQ(colony->firstChild, nullptr) << "the zone (and the land under it) gone with the blast";
    // The limit of 3000 frames keeps a bridge that never reaches the gone state from hanging the
    // test; the asserts below then report it.
    for (Task* t : {colony, engine})
        for (int i = 0; i < 3000 && t->entity->action != kBridgeGone; ++i) t->exec(t);
    ASSERT_EQ(colony->entity->action, kBridgeGone);
    ASSERT_EQ(engine->entity->action, kBridgeGone);
    struct Row {
        Task* bridge;
        bool fallsOn;
    } const rows[] = {{colony, true}, {engine, false}};
    for (const Row& r : rows) {
        const auto* w = static_cast<const EeBridgeWork*>(r.bridge->work2);
        // Copied as a number because w points at the live work, whose offset the next exec may
        // change.
        const float before = w->offset.y;
        r.bridge->exec(r.bridge);
        EXPECT_EQ(r.bridge->entity->action, kBridgeGone);
        EXPECT_EQ(w->offset.y < before, r.fallsOn) << (r.fallsOn ? "colony" : "engine room");
    }
    // Counted again: it stands, without its zone.
    PutDynamite(3);
    // One exec takes a gone bridge back to standing and clears its fallen offset, but the zone is
    // not made again.
    colony->exec(colony);
    EXPECT_EQ(colony->entity->action, kBridgeStanding);
    EXPECT_EQ(colony->firstChild, nullptr);
    EXPECT_EQ(static_cast<const EeBridgeWork*>(colony->work2)->offset.y, 0.0f);
}

// --- Floating platform ---

TEST(LcStep, CentredWithinFiftyOfTheOriginOnTheGround) {
    // The distance is taken over x and z with height ignored, and the limit itself is outside:
    // (30, 39.9) is about 49.92 away and centred, (30, 40) is exactly 50 and not.
    struct Row {
        qzVector at;
        bool centred;
    } const rows[] = {
        {{49.9f, 900.0f, 0.0f}, true}, {{50.0f, 0.0f, 0.0f}, false},  {{30.0f, 0.0f, 39.9f}, true},
        {{30.0f, 0.0f, 40.0f}, false}, {{0.0f, -500.0f, 0.0f}, true},
    };
    for (const Row& r : rows) EXPECT_EQ(LcStepCentred(r.at), r.centred) << r.at.x << " " << r.at.z;
}

TEST_F(LcPlatformsTest, StepHasItsZoneAndBoxesAndFollowsWithThem) {
    AddPlayer(0, 7, {0.0f, 5000.0f, 0.0f});
    // Rotation x selects the motion and rotation y is the heading, an eighth of a 65536-unit turn,
    // which the boxes must take over.
    Task* step = Put(ObjectLcStep, {100.0f, 0.0f, 0.0f}, {50.0f, 0.9f, 0.0f}, {kEeStepUpDown, 0x2000, 0},
                     kTaskEntity | kTaskWork3);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->exec, LcStepExec);
    EXPECT_EQ(step->display, LcStepDisplay);
    Task* zone = step->firstChild;
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->entity->pos.y, 5.0f);
    // The boxes hang under the zone, not directly under the platform, so they are reached through
    // two firstChild links.
    Task* boxes = zone->firstChild;
    ASSERT_NE(boxes, nullptr);
    ASSERT_NE(boxes->entity->colli, nullptr);
    ASSERT_EQ(boxes->entity->colli->shapeCount, 3);
    EXPECT_EQ(boxes->entity->colli->shapes[2].centre.y, -8.0f) << "the deck box";
    EXPECT_EQ(boxes->entity->colli->shapes[2].a, 15.0f);
    // At this frame the up-and-down motion has the platform above its placed height, so a child
    // left behind would fail the checks below.
    FrameCounter = 40;
    step->exec(step);
    const auto* w = static_cast<const EeStepWork*>(step->work2);
    EXPECT_GT(step->entity->pos.y, 0.0f);
    EXPECT_EQ(zone->entity->pos.y, step->entity->pos.y + 5.0f);
    // The boxes include the bob and the zone does not, so the two children differ in height by
    // more than the zone's fixed 5 whenever the bob is not zero.
    EXPECT_EQ(boxes->entity->pos.y, step->entity->pos.y + w->bob) << "at the land's place";
    EXPECT_EQ(boxes->entity->rot.y, 0x2000);
}

TEST_F(LcPlatformsTest, CentredStepDoesNotBobAndOthersDo) {
    AddPlayer(0, 7, {0.0f, 5000.0f, 0.0f});
    // (10, 10) is about 14 from the origin, inside the radius of 50; the other platform, at x 300,
    // is well outside.
    Task* centred = Put(ObjectLcStep, {10.0f, 0.0f, 10.0f});
    Task* outside = Put(ObjectLcStep, {300.0f, 0.0f, 10.0f});
    ASSERT_NE(centred, nullptr);
    ASSERT_NE(outside, nullptr);
    bool outsideBobbed = false;
    for (unsigned f = 0; f < 64; ++f) {
        FrameCounter = f;
        centred->exec(centred);
        outside->exec(outside);
        ASSERT_EQ(static_cast<const EeStepWork*>(centred->work2)->bob, 0.0f) << "frame " << f;
        // A bob may pass through zero, so one frame out of 64 with a value is enough here, while
        // the centred platform must be at zero in all of them.
        outsideBobbed |= static_cast<const EeStepWork*>(outside->work2)->bob != 0.0f;
    }
    EXPECT_TRUE(outsideBobbed);
}

TEST_F(LcPlatformsTest, StepLandIsLiveWithinEighty) {
    Task* p1 = AddPlayer(0, 7, {0.0f, 5000.0f, 0.0f});
    ASSERT_NE(p1, nullptr);
    // Centred: no bob, so the land sits at the platform.
    Task* step = Put(ObjectLcStep, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(step, nullptr);
    struct Row {
        float x;
        bool live;
    } const rows[] = {{79.9f, true}, {80.1f, false}, {-79.9f, true}, {-80.1f, false}};
    // Near and far rows alternate, so the flag has to be cleared again as well as set. The rows
    // lie on both sides of 80 and leave 80 itself untested.
    for (const Row& r : rows) {
        p1->entity->pos = {r.x, 0.0f, 0.0f};
        step->exec(step);
        EXPECT_EQ((step->entity->flags & 0x100) != 0, r.live) << "player at x " << r.x;
    }
}

TEST_F(LcPlatformsTest, PlayerTwoAloneStartsALift) {
    // Player 1 is present but never aboard, so a start can only come from player 2.
    AddPlayer(0, 7, {0.0f, 5000.0f, 0.0f});
    AddPlayer(1, 6, {0.0f, 5000.0f, 0.0f});
    Task* lift = Put(ObjectLcStep, {300.0f, 0.0f, 0.0f}, {100.0f, 9.9f, 0.0f}, {kEeStepLiftUp, 0, 0});
    ASSERT_NE(lift, nullptr);
    lift->exec(lift);
    EXPECT_EQ(lift->entity->command & kEeLiftMoving, 0);
    StandOn(1, lift);
    lift->exec(lift);
    EXPECT_NE(lift->entity->command & kEeLiftMoving, 0) << "player 2 on board";
    // The lift's idle count is kept in the entity's index, and a rider from the second slot holds
    // it at 0 too.
    EXPECT_EQ(lift->entity->index, 0) << "the idle counter knows a rider";
}

// At the far end, with the rider off long enough and back on: a lift away
// from the centre goes back with him; a centred lift going up waits until a
// player comes within the call radius of its start; a centred lift going
// down does not wait. No lift starts the second clunk.
TEST_F(LcPlatformsTest, CentredLiftGoesBackOnlyWhenCalled) {
    Task* p1 = AddPlayer(0, 7, {0.0f, 5000.0f, 0.0f});
    ASSERT_NE(p1, nullptr);
    struct Row {
        float x;
        int mode;
        bool riderSendsBack;
    } const rows[] = {
        {300.0f, kEeStepLiftUp, true},
        {0.0f, kEeStepLiftUp, false},
        {0.0f, kEeStepLiftDown, true},
        {300.0f, kEeStepLiftDown, true},
    };
    for (const Row& r : rows) {
        Task* lift = Put(ObjectLcStep, {r.x, 0.0f, 0.0f}, {100.0f, 9.9f, 0.0f}, {r.mode, 0, 0});
        ASSERT_NE(lift, nullptr);
        EntityData* e = lift->entity;
        const auto* w = static_cast<const EeStepWork*>(lift->work2);
        StandOn(0, lift);
        for (int i = 0; i < 20 && !(e->command & kEeLiftFar); ++i) lift->exec(lift);
        // Compared whole rather than by bit: on arrival the moving bit must be gone and only the
        // far bit left.
        ASSERT_EQ(e->command, kEeLiftFar) << r.x << " mode " << r.mode;
        EXPECT_EQ(w->clunk, 0) << "no second clunk";
        StandOn(0, nullptr);
        // One frame more than the idle limit passes with nobody aboard, and the lift must still be
        // parked: waiting alone does not send it back.
        for (int i = 0; i < kEeLiftIdleStart + 1; ++i) lift->exec(lift);
        ASSERT_EQ(e->command, kEeLiftFar);
        StandOn(0, lift);
        lift->exec(lift);
        EXPECT_EQ((e->command & kEeLiftMoving) != 0, r.riderSendsBack) << r.x << " mode " << r.mode;
        if (!r.riderSendsBack) {
            // Called from its start once idle long enough.
            StandOn(0, nullptr);
            // The rider's short return set the idle count back, so the whole wait is needed again
            // before a call can work.
            for (int i = 0; i < kEeLiftIdleStart + 1; ++i) lift->exec(lift);
            ASSERT_EQ(e->command, kEeLiftFar);
            // Five units from the lift's start and standing on nothing, so nearness alone makes
            // the call.
            p1->entity->pos = {r.x + 5.0f, 0.0f, 0.0f};
            lift->exec(lift);
            EXPECT_NE(e->command & kEeLiftMoving, 0) << "called back";
            // Moved away again, because the next row's lift also starts at x 0 and would find him
            // beside it.
            p1->entity->pos = {0.0f, 5000.0f, 0.0f};
        }
        // The way back ends when command is 0, with both the moving and the far bit cleared.
        for (int i = 0; i < 20 && e->command; ++i) lift->exec(lift);
        EXPECT_EQ(e->command, 0);
        EXPECT_EQ(w->clunk, 0) << "no second clunk back at the start";
        // The player must let go of the lift before it is deleted, or standingLand would point at
        // a dead task.
        StandOn(0, nullptr);
        TaskDelete(lift);
    }
}

} // namespace o_lc_platforms_test
