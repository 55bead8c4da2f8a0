// Path controllers against bare players: who is taken and when (stick,
// distance limits, stages, pending restarts), the cooldown after leaving a
// path, gravity swapping grind and hang, water currents catching, pushing and
// letting go, and the coloured common-model draw on a full matrix stack.
#include "graphics/model/qz_object.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "platform/memory/game_alloc.h"
#include "src/player/pathctrl.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/path.h"
#include "tests/game/player_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace playertest {
namespace {

// Three points 100 apart along +x at y = z = 0. The 100.0f in a point is the distance to the next
// one, so the last holds 0 and the record below gives a total of 200.
const PathPoint1 kRailPoints[3] = {
    {0, 0, 100.0f, {0, 0, 0}},
    {0, 0, 100.0f, {100, 0, 0}},
    {0, 0, 0.0f, {200, 0, 0}},
};
// Names no controller, so the manager starts nothing for it and the fixtures attach one by hand.
const PathRecord kRail = {kPathAngles, 3, 200.0f, kRailPoints, nullptr};
// Same geometry, but it names the current controller. A player whose ridePath points here counts
// as already carried by another current.
const PathRecord kOtherCurrent = {kPathAngles, 3, 200.0f, kRailPoints, PathCurrentControl};

class PathControlTest : public CharacterTest {
protected:
    // The mask is a global that a test row may set, so it is cleared on both sides of a test to
    // keep a held player from leaking into the next one.
    void SetUp() override {
        EventHoldMask = 0;
        CharacterTest::SetUp();
    }
    void TearDown() override {
        EventHoldMask = 0;
        PlayerTest::TearDown();
    }
    // Makes the task and fills in its path by hand, as the manager would do from a record. Each
    // call overwrites control_, so a loop must delete its task before asking for another.
    PathControlWork* Controller(TaskFunc exec, const PathRecord* path = &kRail) {
        control_ = PathControlCreate(exec);
        EXPECT_NE(control_, nullptr);
        auto* w = static_cast<PathControlWork*>(control_->work2);
        w->path = path;
        return w;
    }
    // Calls through the task's exec pointer, not a fixed function, because a controller may
    // replace its own exec during a run; the next run then continues in the new one.
    void Run(int times = 1) {
        for (int i = 0; i < times; ++i) control_->exec(control_);
    }
    // A current controller that has caught player 1 under water 5 units
    // below the rail's middle; the player is on the path.
    PathControlWork* CaughtInCurrent() {
        // Two runs are needed: the first only prepares the controller and the second takes the
        // player. The on-path flag is set by hand afterwards because no player code runs here, and
        // a riding player without it is treated as having left.
        PathControlWork* w = Controller(PathCurrentControl);
        entity_->pos = {50, -5, 0};
        work_->footProbe.prevAboveFlags = 0x2;
        Run(2);
        EXPECT_EQ(w->ridingMask, 1);
        entity_->flags |= kEntityOnPath;
        return w;
    }
    Task* control_ = nullptr;
};

TEST_F(PathControlTest, ManagePathStartsAControllerForEachPathThatNamesOne) {
    // The list ends at the null pointer. kRail names no controller, so just one task is expected
    // from the two paths.
    const PathRecord ride = {kPathAngles, 3, 200.0f, kRailPoints, PathRideControl};
    const PathRecord* const list[] = {&kRail, &ride, nullptr};
    ASSERT_EQ(ManagePath(list), 1);
    ASSERT_NE(PathManagerTask, nullptr);
    int controllers = 0;
    // The task list is circular: the walk stops when next comes back to the head, and a null head
    // skips the loop.
    for (Task* t = TaskLevelHeads[0]; t; t = t->next == TaskLevelHeads[0] ? nullptr : t->next)
        if (t->exec == PathRideControl) {
            ++controllers;
            EXPECT_EQ(static_cast<PathControlWork*>(t->work2)->path, &ride);
        }
    EXPECT_EQ(controllers, 1);
    // Deleting the manager must also clear its global pointer, or later code would hold a dead
    // task.
    TaskDelete(PathManagerTask);
    EXPECT_EQ(PathManagerTask, nullptr);
}

TEST_F(PathControlTest, NearPointIsStrictOnTheRadiusInclusiveOnTheBoxAndSkipsTheLastPoint) {
    PathControlWork* w = Controller(PathRideControl);
    // The computed box is replaced at once with round numbers, so that the rows can sit exactly on
    // a face or just past it.
    PathControlBounds(w);
    w->boxMin = {-40, -40, -40};
    w->boxMax = {240, 40, 40};
    struct Row {
        qzVector position;
        float radius;
        int near;
    };
    // In the third row point 0 is well inside the radius of 100, so the box alone refuses it. In
    // the fourth the player stands on the last point, but the nearest tested point is 100 away
    // against a radius of 40.
    const Row rows[] = {
        {{-40, 0, 0}, 40.0f, 0},    // exactly the radius from point 0
        {{-40, 0, 0}, 40.01f, 1},   // on the box face
        {{-40.01f, 0, 0}, 100, 0},  // just outside the box
        {{200, 0, 0}, 40.0f, 0},    // the last point is not tested
        {{199, 0, 0}, 100.0f, 1},   // point 1 at 99
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position.x);
        entity_->pos = r.position;
        EXPECT_EQ(PathPlayerNearPoint(w, 0, r.radius), r.near);
    }
}

TEST_F(PathControlTest, RideControllerTakesASteeringPlayerNearAPointOnTheSecondRun) {
    struct Row {
        float stick;
        std::uint16_t noControlTimer;
        bool noControl;
        std::uint8_t pending;
        bool taken;
    };
    // The player is 10 units from point 0 in every row, so distance never decides. Taking needs
    // the stick while in control, or a running noControlTimer without it; a pending command 36 or
    // 37 blocks it even with the stick pushed.
    const Row rows[] = {
        {1.0f, 0, false, 0, true},
        {0.0f, 0, false, 0, false}, // standing still with control
        {0.0f, 5, false, 0, true},  // thrown onto it
        {1.0f, 0, true, 0, false},  // the stick without control
        {1.0f, 0, false, 36, false},
        {1.0f, 0, false, 37, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stick + r.noControlTimer * 10 + r.pending * 100);
        PathControlWork* w = Controller(PathRideControl);
        entity_->pos = {10, 0, 0};
        StickMagnitude[0] = r.stick;
        work_->noControlTimer = r.noControlTimer;
        // Plain assignments, not bit changes: they wipe the flags and the command that a row
        // before may have left on the shared player.
        entity_->flags = r.noControl ? kPlayerNoControl : 0;
        entity_->command = r.pending;
        Run();
        // The first run just moves the state to 1, even with a player in reach.
        EXPECT_EQ(w->ridingMask, 0);
        EXPECT_EQ(w->state, 1);
        Run();
        EXPECT_EQ(w->ridingMask, r.taken ? 1 : 0);
        TaskDelete(control_);
    }
}

// The stick stays pushed and the player stays in reach throughout, so once he has left, nothing
// but the cooldown can hold him off.
TEST_F(PathControlTest, APlayerWhoLeftARidePathWaitsSixtyFrames) {
    PathControlWork* w = Controller(PathRideControl2);
    entity_->pos = {10, 0, 0};
    StickMagnitude[0] = 1.0f;
    Run(2);
    ASSERT_EQ(w->ridingMask, 1);
    entity_->flags |= kEntityOnPath;
    Run(5);
    EXPECT_EQ(w->ridingMask, 1);
    // Clearing the flag is how the controller learns that the player has left. The run that
    // notices it frees his riding bit and starts the cooldown at 0.
    entity_->flags &= static_cast<std::uint16_t>(~kEntityOnPath);
    Run();
    EXPECT_EQ(w->ridingMask, 0);
    EXPECT_EQ(w->cooldown[0], 0);
    // The counter climbs by one a run, from 0 to 60. The run that brings it to 60 still refuses
    // the player, and the 61st takes him.
    Run(60);
    EXPECT_EQ(w->ridingMask, 0);
    EXPECT_EQ(w->cooldown[0], 60);
    Run();
    EXPECT_EQ(w->ridingMask, 1);
}

TEST_F(PathControlTest, PlayersBeyondTheSecondAreNeverTaken) {
    Task* third = MakeCharacter(2, 1, 1);
    ASSERT_NE(third, nullptr);
    third->entity->pos = {10, 0, 0};
    StickMagnitude[2] = 1.0f;
    // Player 1 is moved far off the path, so any riding bit could come only from the third player,
    // who stands in reach with the stick pushed. A hundred runs also outlast the sixty-run
    // cooldown.
    entity_->pos = {1000, 0, 0};
    PathControlWork* w = Controller(PathRideControl);
    Run(100);
    EXPECT_EQ(w->ridingMask, 0);
    EXPECT_EQ(third->entity->command, 0);
}

TEST_F(PathControlTest, GrindLimitsByStageAndNoControlTimer) {
    struct Row {
        int stage;
        float height;
        float upSpeed;
        std::uint16_t timer;
        bool taken;
    };
    // With no timer the player must not be rising, and the height limit depends on the stage: 7.9
    // passes on stage 30 but not on stage 1, where 3.9 does. With the timer running a rising
    // player is accepted, and the limit lies between 6.4 and 6.6 even on stage 30.
    const Row rows[] = {
        {30, 7.9f, -1.0f, 0, true},  {1, 7.9f, -1.0f, 0, false}, {1, 3.9f, -1.0f, 0, true},
        {1, 4.1f, -1.0f, 0, false},  {65, 8.0f, 0.0f, 0, true},  {1, 6.4f, 1.0f, 3, true},
        {30, 6.6f, -1.0f, 3, false}, {1, 1.0f, 0.5f, 0, false}, // rising, no timer
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stage * 100 + r.height);
        StageNumber = static_cast<std::int16_t>(r.stage);
        PathControlWork* w = Controller(PathHangControlInitUp);
        Run();
        // The first run swaps the task's exec from the starter to the lasting controller, so the
        // player can be taken from the second run on.
        EXPECT_EQ(control_->exec, PathHangControl);
        entity_->pos = {50, r.height, 0};
        work_->speed = {0, r.upSpeed, 0};
        work_->noControlTimer = r.timer;
        Run();
        EXPECT_EQ(w->state, 1);
        EXPECT_EQ(w->ridingMask, r.taken ? 1 : 0);
        TaskDelete(control_);
    }
}

TEST_F(PathControlTest, StageSixWidensTheGrindOnlyWithoutAFloor) {
    StageNumber = 6;
    // -1000000 is the height that stands for no floor at all, while -500 is a real floor far
    // below. At 7.5 the player is taken only in the first case, so the wider limit depends on the
    // floor and not on the stage alone.
    for (const float floor : {-1000000.0f, -500.0f}) {
        PathControlWork* w = Controller(PathHangControlInitUp);
        Run();
        entity_->pos = {50, 7.5f, 0};
        work_->speed = {0, -1, 0};
        work_->footProbe.floorHeight = floor;
        Run();
        EXPECT_EQ(w->ridingMask, floor <= -1000000.0f ? 1 : 0);
        TaskDelete(control_);
    }
}

TEST_F(PathControlTest, ReversedGravityTurnsALandingRailIntoAHangingOne) {
    PathControlWork* w = Controller(PathHangControlInitUp);
    Run();
    GravityDirection = {0, 1, 0};
    // "Above" the player is now down in the world: the rail 9 units under it.
    entity_->pos = {50, 9, 0};
    // The starter already ran under normal gravity, so state 2 shows that grind or hang is chosen
    // again from the current gravity and not fixed at the start.
    Run();
    EXPECT_EQ(w->state, 2);
    EXPECT_EQ(w->ridingMask, 1);
}

// A path-grab task as the bars and rails make it: a child-less task whose
// fourth work area holds the record with the path.
class PathGrabTest : public PathControlTest {
protected:
    // The work area is zeroed and hung on work4 by hand, since TaskCreate is not given it. As with
    // Controller, a second call drops the old pointer, so loops delete the task first.
    PathGrabWork* Grab(const PathRecord* path = &kRail) {
        grab_ = TaskCreate(0, PathGrabExec, "grab");
        EXPECT_NE(grab_, nullptr);
        auto* w = static_cast<PathGrabWork*>(MemCallocTagged(1, sizeof(PathGrabWork), "grab", 1));
        w->path = path;
        grab_->work4 = w;
        return w;
    }
    void Step(int times = 1) {
        for (int i = 0; i < times; ++i) grab_->exec(grab_);
    }
    Task* grab_ = nullptr;
};

TEST_F(PathGrabTest, FirstFrameBoxesThePathWithFiftyAndTakesNobody) {
    PathGrabWork* w = Grab();
    entity_->pos = {50, 1, 0};
    work_->speed = {0, -1, 0};
    // The player is already in reach and falling, yet the first step only builds the box: x runs
    // from 0 - 50 to 200 + 50, y and z from -50 to 50.
    Step();
    EXPECT_EQ(entity_->command, 0);
    EXPECT_EQ(w->caught, 0);
    EXPECT_FLOAT_EQ(w->boxMin.x, -50.0f);
    EXPECT_FLOAT_EQ(w->boxMax.x, 250.0f);
    EXPECT_FLOAT_EQ(w->boxMin.y, -50.0f);
    EXPECT_FLOAT_EQ(w->boxMax.z, 50.0f);
    // The wait counters start at their full 12, as if it had already passed, so the second step
    // can take a player at once.
    EXPECT_EQ(w->regrab[0], 12);
    EXPECT_EQ(w->regrab[1], 12);
    Step();
    EXPECT_EQ(w->mode, 1);
    EXPECT_EQ(w->caught, 1);
    EXPECT_EQ(entity_->command, kCommandRailGrind);
    EXPECT_EQ(work_->ridePath, &kRail);
}

// The limits are inclusive: 4.0 on stage 1 and 8.0 on stage 65 are still taken. With the timer
// running, 6.5 is taken while rising, and 6.6 is refused even on stage 30.
TEST_F(PathGrabTest, GrindLimitsByStageTimerAndRise) {
    struct Row {
        int stage;
        float height;
        float upSpeed;
        std::uint16_t timer;
        bool taken;
    };
    // Stage 6 has no floorless widening here, unlike the grind controller.
    const Row rows[] = {
        {30, 7.9f, -1.0f, 0, true},  {40, 8.1f, -1.0f, 0, false}, {65, 8.0f, 0.0f, 0, true},
        {1, 4.0f, -1.0f, 0, true},   {1, 4.1f, -1.0f, 0, false},  {6, 7.9f, -1.0f, 0, false},
        {1, 6.5f, 1.0f, 3, true},    {30, 6.6f, -1.0f, 3, false}, {1, 1.0f, 0.5f, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stage * 100 + r.height);
        StageNumber = static_cast<std::int16_t>(r.stage);
        // Every row has no floor, the condition that widens stage 6 for the grind controller, so
        // the refused stage 6 row shows that this task ignores it.
        work_->footProbe.floorHeight = -1000000.0f;
        PathGrabWork* w = Grab();
        Step();
        // A row that was taken leaves its grind command on the shared player. Without this reset,
        // a refused row would find the old command and fail.
        entity_->command = 0;
        entity_->pos = {50, r.height, 0};
        work_->speed = {0, r.upSpeed, 0};
        work_->noControlTimer = r.timer;
        Step();
        EXPECT_EQ(w->caught, r.taken ? 1 : 0);
        EXPECT_EQ(entity_->command, r.taken ? kCommandRailGrind : 0);
        TaskDelete(grab_);
    }
}

TEST_F(PathGrabTest, TheEndOfThePathIsHeldJustShortOfItsLength) {
    Grab();
    Step();
    // Three units past the last point is still close enough to be taken, but the stored distance
    // is held at 200 - 0.01, which keeps it inside the path.
    entity_->pos = {203, 0, 0};
    work_->speed = {0, -1, 0};
    Step();
    ASSERT_EQ(entity_->command, kCommandRailGrind);
    EXPECT_FLOAT_EQ(work_->pathDistance, 199.99f);
}

TEST_F(PathGrabTest, OutsideTheBoxPendingRestartsAndMissesAreNotTaken) {
    struct Row {
        qzVector pos;
        std::int16_t command;
        bool taken;
    };
    // The box is only a first filter: x = 250 passes it but is 50 from the path's end and is
    // refused, while x = -1 lies before the start and is taken. The last two rows are on the path,
    // so the pending command alone refuses them.
    const Row rows[] = {
        {{250, 0, 0}, 0, false}, // on the box edge but 50 from the path
        {{-1, 0, 0}, 0, true},
        {{100, 0, 0}, 36, false},
        {{100, 0, 0}, 37, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.command);
        PathGrabWork* w = Grab();
        Step();
        entity_->pos = r.pos;
        entity_->command = r.command;
        work_->speed = {0, -1, 0};
        Step();
        EXPECT_EQ(w->caught, r.taken ? 1 : 0);
        TaskDelete(grab_);
    }
}

TEST_F(PathGrabTest, AReleasedPlayerWaitsTwelveFramesBeforeTheNextGrab) {
    PathGrabWork* w = Grab();
    Step();
    entity_->pos = {50, 0, 0};
    work_->speed = {0, -1, 0};
    Step();
    ASSERT_EQ(w->caught, 1);
    entity_->flags |= kEntityOnPath;
    // The command is cleared so that a second grab during the ride would show; five steps on the
    // path must leave it at 0.
    entity_->command = 0;
    Step(5);
    EXPECT_EQ(w->caught, 1);
    EXPECT_EQ(entity_->command, 0);
    entity_->flags &= static_cast<std::uint16_t>(~kEntityOnPath);
    Step();
    EXPECT_EQ(w->caught, 0);
    EXPECT_EQ(w->regrab[0], 0);
    // The releasing step set the counter to 0. Twelve more steps bring it to the full wait without
    // a grab, and the thirteenth takes the player, who has not moved.
    Step(12);
    EXPECT_EQ(w->caught, 0);
    EXPECT_EQ(entity_->command, 0);
    Step();
    EXPECT_EQ(w->caught, 1);
    EXPECT_EQ(entity_->command, kCommandRailGrind);
}

TEST_F(PathGrabTest, ReversedGravityHangsAPlayerNineUnitsOverThePath) {
    struct Row {
        float height;
        bool taken;
    };
    for (const Row& r : {Row{9.0f, true}, Row{13.0f, true}, Row{13.1f, false}}) {
        SCOPED_TRACE(r.height);
        // Set in each pass because the one before left gravity reversed; the first step must build
        // the box under normal gravity before the flip.
        GravityDirection = {0, -1, 0};
        PathGrabWork* w = Grab();
        Step();
        GravityDirection = {0, 1, 0};
        entity_->command = 0;
        entity_->pos = {50, r.height, 0};
        // Hanging does not care whether the player rises.
        work_->speed = {0, 5, 0};
        Step();
        // The mode follows gravity and not the catch, so it is 2 even at 13.1, where the player is
        // out of reach. The hanging reach is 13 inclusive, against at most 8 for a grind.
        EXPECT_EQ(w->mode, 2);
        EXPECT_EQ(entity_->command, r.taken ? kCommandRailHang : 0);
        TaskDelete(grab_);
    }
    // Gravity is a global, so the normal direction is put back for the tests that follow.
    GravityDirection = {0, -1, 0};
}

TEST_F(PathControlTest, CurrentCatchesOnlyASubmergedFreePlayer) {
    struct Row {
        std::uint32_t water;
        std::uint8_t hold;
        bool onOtherCurrent;
        std::uint8_t action;
        std::uint16_t jumpHold;
        bool taken;
    };
    // Either water bit, 0x2 or 0x2000, counts as submerged. Hold bit 0 keeps player 1 out, and so
    // does already riding another current. Action 6 is refused at a jumpHoldCount of 4 and
    // accepted at 5, and action 69 is refused here under water.
    const Row rows[] = {
        {0x2, 0, false, 0, 0, true},     {0x2000, 0, false, 0, 0, true}, {0x0, 0, false, 0, 0, false},
        {0x2, 1, false, 0, 0, false},    {0x2, 0, true, 0, 0, false},    {0x2, 0, false, 6, 4, false},
        {0x2, 0, false, 6, 5, true},     {0x2, 0, false, 69, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.water + r.hold * 10 + r.action * 100 + r.jumpHold);
        PathControlWork* w = Controller(PathCurrentControl);
        entity_->pos = {50, -5, 0};
        entity_->command = 0;
        entity_->action = r.action;
        entity_->flags = r.onOtherCurrent ? kEntityOnPath : 0;
        work_->ridePath = r.onOtherCurrent ? &kOtherCurrent : nullptr;
        work_->jumpHoldCount = r.jumpHold;
        work_->footProbe.prevAboveFlags = r.water;
        EventHoldMask = r.hold;
        Run(2);
        EXPECT_EQ(w->ridingMask, r.taken ? 1 : 0);
        // Being taken means three things together: command 35, the flag that marks a command as
        // pending, and ridePath pointing at this controller's path.
        if (r.taken) {
            EXPECT_EQ(entity_->command, 35);
            EXPECT_NE(entity_->flags & kEntityCommandPending, 0);
            EXPECT_EQ(work_->ridePath, &kRail);
        }
        TaskDelete(control_);
    }
}

TEST_F(PathControlTest, CurrentPushesTowardAndAlongThePathAndLetsGoAtItsEnds) {
    PathControlWork* w = CaughtInCurrent();
    // At rest: factor 3 x min(4, 1 / sqrt(0.01)) = 12; along (1, 0, 0) and up 1.
    Run();
    // The player is 5 below the line, so the push has two equal parts: one along the path and one
    // up toward it.
    EXPECT_NEAR(work_->displacement.x, 12.0f, 1e-4f);
    EXPECT_NEAR(work_->displacement.y, 12.0f, 1e-4f);
    EXPECT_EQ(work_->noControlTimer, 2);
    // At speed length 8 the factor is 3 / sqrt(4.01).
    work_->displacement = {0, 0, 0};
    // The 0.01 under the root keeps the division finite at rest. At speed 8 the root is about
    // 2.002, so the push drops to about 1.498, well below the cap.
    work_->speed = {8, 0, 0};
    Run();
    EXPECT_NEAR(work_->displacement.x, 3.0f / std::sqrt(4.01f), 1e-4f);
    // Within 1.0 of the line the push is twice the path's direction.
    work_->displacement = {0, 0, 0};
    work_->speed = {0, 0, 0};
    // Half a unit below the line the upward part is gone and the part along the path doubles, 2 x
    // 12 = 24. The displacement is zeroed before each run so that the value checked is that run's
    // push alone.
    entity_->pos = {50, -0.5f, 0};
    Run();
    EXPECT_NEAR(work_->displacement.x, 24.0f, 1e-4f);
    EXPECT_NEAR(work_->displacement.y, 0.0f, 1e-4f);
    // Before the start of the path the current lets go and clears the flag.
    entity_->pos = {-10, -5, 0};
    // Here the controller clears the on-path flag itself, the reverse of the ride and grab tests,
    // where the cleared flag is what ends the ride.
    Run();
    EXPECT_EQ(w->ridingMask, 0);
    EXPECT_EQ(w->cooldown[0], 0);
    EXPECT_EQ(entity_->flags & kEntityOnPath, 0);
}

TEST_F(PathControlTest, CurrentStageRulesPushByForceOrVelocity) {
    // On this stage the current acts through the move work's force, 0.05 along the path. There is
    // no pull up toward the line, though the player is 5 below it, and no direct displacement.
    StageNumber = 34;
    CaughtInCurrent();
    Run();
    const PlayerMoveWork* move = MoveOf(task_);
    EXPECT_NEAR(move->force.x, 0.05f, 1e-6f);
    EXPECT_EQ(move->force.y, 0.0f);
    EXPECT_EQ(work_->displacement.x, 0.0f);
}

TEST(CommonModelTest, AFullMatrixStackLeavesTheCallersMatrixAlone) {
    static qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* savedBlock = qzMatrixStackBlock;
    // The stack's state is copied by value and its block pointer saved, because the test points
    // both globals at its own storage and must put them back.
    const qzMatrixStackState saved = qzMatrixStack;
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    // Pushes until one fails, which leaves top at the limit, so the draw's own push has to fail as
    // well.
    while (qzMtxPush()) {
    }
    // Gives the caller's matrix a recognisable content, so that a stray write would show in the
    // comparison.
    qzMtxTranslate(qzMatrixStack.top, 1, 2, 3);
    const qzMatrix before = *qzMatrixStack.top;
    qzObject* savedModel = CommonModels[0];
    // A zeroed model gives the draw a valid pointer with nothing in it, leaving the matrix
    // handling as what is tested.
    static qzObject empty{};
    CommonModels[0] = &empty;
    const qzVector at = {100, 200, 300};
    const std::int32_t rotation[3] = {0x1000, 0x2000, 0x3000};
    DrawCommonModelColored(&at, rotation, nullptr, 0);
    EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.limit);
    // With no slot of its own, a draw that went on to apply the position and rotation would change
    // the caller's top matrix. The bytes must match exactly, and top must not have moved.
    EXPECT_EQ(std::memcmp(&before, qzMatrixStack.top, sizeof before), 0);
    CommonModels[0] = savedModel;
    qzMatrixStack = saved;
    qzMatrixStackBlock = savedBlock;
}

// 1 + 4 + 9 = 14: no root is taken, and the sign of a component does not matter.
TEST(CommonModelTest, SquaredLength) { EXPECT_FLOAT_EQ(VecLengthSquared(1, -2, 3), 14.0f); }

} // namespace
} // namespace playertest
