// Stage 38's currents and fences as tasks: the stream pushes player 1 along
// its flow only inside its open capsule, its particles always come back to
// the start line; the rising current lifts straight up in a cylinder and
// toward the apex in a cone; time stop freezes the debris; fence 1 takes the
// pad for the 120-frame cut and fence 2 never does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_switch.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"
#include "tests/game/task_fixture.h"

namespace stg38_current_exec_test {

// Player 1 in the slots, without a character behind it.
class Stage38CurrentTest : public tasktest::TaskTest {
protected:
    // Places a bare player in slot 0, builds currents, debris and fences through their own entry
    // or create functions, then calls their exec functions one frame at a time. Results are read
    // back from the player's command, force and speed, from the particle works and from the pad
    // flag. The player's works belong to the fixture while the global slots only point at them.
    // Time stop, frame counter and pad flag are set to known values first, since the expected
    // pulse holds for frame 0.
    void SetUp() override {
        TaskTest::SetUp();
        move_ = std::make_unique<PlayerMoveWork>();
        work_ = std::make_unique<PlayerWork>();
        playerTask_ = tasktest::MakeTask(1, 99, NullTaskFunc, kTaskEntity);
        ASSERT_NE(playerTask_, nullptr);
        player_ = playerTask_->entity;
        PlayerTasks[0] = playerTask_;
        PlayerEntities[0] = player_;
        PlayerMoveWorks[0] = move_.get();
        PlayerWorks[0] = work_.get();
        TimeStopMask = 0;
        FrameCounter = 0;
        PlayerControlEnabled[0] = 1;
    }
    // The slots are emptied before the unique_ptrs free the works they point at. Switches 1 and 3
    // and the pad flag are put back because the fence test changes them.
    void TearDown() override {
        PlayerTasks[0] = nullptr;
        PlayerEntities[0] = nullptr;
        PlayerMoveWorks[0] = nullptr;
        PlayerWorks[0] = nullptr;
        TimeStopMask = 0;
        FrameCounter = 0;
        PlayerControlEnabled[0] = 1;
        SwitchStates[1] = SwitchStates[3] = 0;
        Stage38MizugomiTask = nullptr;
        TaskTest::TearDown();
    }
    // Creates a level 2 task and fills in its placement before calling the entry once, so the
    // entry sees the final position and size. For a stream, scale is radius then length; for a
    // rising current it is base radius, height, top radius. Returns null if the task could not be
    // created.
    Task* Current(void (*entry)(Task*), qzVector pos, qzVector scale, int rotX = 0) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, entry, "Current");
        if (!t) return nullptr;
        t->entity->pos = pos;
        t->entity->scale = scale;
        t->entity->rot.x = rotX;
        entry(t);
        return t;
    }
    std::unique_ptr<PlayerMoveWork> move_;
    std::unique_ptr<PlayerWork> work_;
    Task* playerTask_ = nullptr;
    EntityData* player_ = nullptr;
};

TEST_F(Stage38CurrentTest, StreamPushesAlongItsFlowOnlyInsideItsCapsule) {
    // Origin (0, 0, 0), yaw 0: flows along -z for 200, radius 50.
    Task* stream = Current(StreamEntry, {0.0f, 0.0f, 0.0f}, {50.0f, 200.0f, 0.0f});
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->exec, &StreamExec);
    struct Row {
        qzVector p;
        bool pushed;
    } const rows[] = {
        {{0.0f, 0.0f, -100.0f}, true}, {{0.0f, 0.0f, 0.0f}, false},    {{0.0f, 0.0f, -200.0f}, false},
        {{0.0f, 0.0f, -199.0f}, true}, {{0.0f, 50.1f, -100.0f}, false}, {{49.0f, 0.0f, -100.0f}, true},
    };
    // Command, flags and force outlive a call, so they are cleared for each row. Speed y starts at
    // 3 to tell the outcomes apart: a push zeroes it, a miss leaves it at 3.
    for (const Row& r : rows) {
        player_->pos = r.p;
        player_->flags = 0;
        player_->command = 0;
        move_->force = {0.0f, 0.0f, 0.0f};
        work_->speed.y = 3.0f;
        StreamExec(stream);
        if (!r.pushed) {
            EXPECT_EQ(player_->command, 0) << r.p.x << "," << r.p.y << "," << r.p.z;
            EXPECT_FLOAT_EQ(work_->speed.y, 3.0f) << r.p.z;
            continue;
        }
        EXPECT_EQ(player_->command, kCommandForce) << r.p.z;
        EXPECT_TRUE(player_->flags & kEntityCommandPending) << r.p.z;
        EXPECT_FLOAT_EQ(work_->speed.y, 0.0f) << r.p.z;
        EXPECT_FLOAT_EQ(move_->force.y, 0.067f) << r.p.z;
        EXPECT_NEAR(move_->force.x, 0.0f, 1e-6f) << r.p.z;
        // Frame 0: full pulse, (1.5 - h / L) x 0.3, pushed toward -z.
        const float h = std::sqrt(r.p.x * r.p.x + r.p.z * r.p.z);
        // The push weakens with distance from the origin, sideways offset included. For the row at
        // x 49, z -100, h is about 111.4, which gives -(1.5 - 0.557) x 0.3, or about -0.283.
        EXPECT_NEAR(move_->force.z, -(1.5f - h / 200.0f) * 0.3f, 1e-5f) << r.p.z;
    }
}

TEST_F(Stage38CurrentTest, StreamParticlesStayWithinTheirRunAndReturn) {
    player_->pos = {0.0f, 0.0f, -100.0f};
    Task* stream = Current(StreamEntry, {0.0f, 0.0f, 0.0f}, {30.0f, 40.0f, 0.0f}, 0);
    ASSERT_NE(stream, nullptr);
    auto* child = static_cast<Task*>(stream->work4);
    ASSERT_NE(child, nullptr);
    const auto* w = static_cast<const CurrentParticles*>(child->work2);
    // For radius 30 and length 40 this is 3 x 3 x 4 x 0.9 = 32.4, cut to 32 particles.
    ASSERT_EQ(w->count, StreamParticleCount(30.0f, 40.0f));
    // Travel is signed along the flow, so it starts between 0 and -40. With yaw 0 a point's z may
    // differ from its travel by at most 24, which is 0.8 of the radius.
    for (int i = 0; i < w->count; ++i) {
        EXPECT_LE(w->travelled[i], 0.0f);
        EXPECT_GE(w->travelled[i], -40.0f);
        EXPECT_NEAR(w->points[i].z, w->travelled[i], 30.0f * 0.8f + 1e-3f) << i;
    }
    for (int frame = 0; frame < 400; ++frame) {
        StreamParticleExec(child);
        // Allows 25 beyond the length of 40, so a particle may overshoot the end before it
        // returns, but none may keep drifting over the 400 frames.
        for (int i = 0; i < w->count; ++i) ASSERT_LE(std::fabs(w->travelled[i]), 40.0f + 25.0f) << "frame " << frame;
    }
    // Frozen while time stands still.
    const float before = w->travelled[0];
    TimeStopMask = 1;
    StreamParticleExec(child);
    EXPECT_EQ(w->travelled[0], before);
}

TEST_F(Stage38CurrentTest, ParticlesGoneFirstClearTheCurrentsSlot) {
    player_->pos = {0.0f, 0.0f, -10.0f};
    Task* stream = Current(StreamEntry, {0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 0.0f});
    ASSERT_NE(stream, nullptr);
    auto* child = static_cast<Task*>(stream->work4);
    ASSERT_NE(child, nullptr);
    // The child is deleted first on purpose: its removal has to reach back and empty the stream's
    // work4, so that deleting the stream afterwards finds nothing there.
    TaskDelete(child);
    EXPECT_EQ(stream->work4, nullptr) << "the stream must not later mark a freed child";
    TaskDelete(stream);
}

TEST_F(Stage38CurrentTest, UpstreamLiftsStraightUpInACylinderAndTowardTheApexInACone) {
    // Equal base and top radii make a cylinder; 200 narrowing to 100 over a height of 100 makes a
    // cone that would close at 200 x 100 / (200 - 100) = 200 above its base.
    Task* column = Current(UpstreamEntry, {0.0f, 100.0f, 0.0f}, {50.0f, 200.0f, 50.0f});
    Task* cone = Current(UpstreamEntry, {500.0f, 100.0f, 0.0f}, {200.0f, 100.0f, 100.0f});
    ASSERT_NE(column, nullptr);
    ASSERT_NE(cone, nullptr);

    player_->pos = {10.0f, 150.0f, 0.0f};
    UpstreamExec(column);
    EXPECT_EQ(player_->command, kCommandForce);
    // The current keeps in rot.z whether the player is inside: 1 here, 0 once the player has left.
    EXPECT_EQ(column->entity->rot.z, 1);
    // Frame 0: full pulse 1.0 x (1.5 - 50 / 200) x 0.175.
    EXPECT_NEAR(move_->force.y, 1.25f * 0.175f, 1e-5f);
    EXPECT_EQ(move_->force.x, 0.0f);
    EXPECT_EQ(move_->force.z, 0.0f);

    // The cone's apex stands 200 above its base: (500, 300, 0). A player 100
    // out at the base height is pushed inward: u = (-100, 200) / |...|.
    player_->command = 0;
    player_->pos = {600.0f, 100.0f, 0.0f};
    UpstreamExec(cone);
    ASSERT_EQ(player_->command, kCommandForce);
    const float g = 1.5f * 0.175f;
    EXPECT_NEAR(move_->force.y, g, 1e-5f);
    // The sideways part is the offset to the axis over the apex height, times 2.5: 2.5 x 0.2625 x
    // -0.5 = -0.328.
    EXPECT_NEAR(move_->force.x, 2.5f * g * -100.0f / 200.0f, 1e-4f);
    EXPECT_NEAR(move_->force.z, 0.0f, 1e-5f);

    player_->pos = {700.0f, 100.0f, 0.0f}; // on the base radius: outside
    UpstreamExec(cone);
    // The command still holds the earlier push, as it was not cleared, so leaving the cone is read
    // from rot.z instead.
    EXPECT_EQ(cone->entity->rot.z, 0);
}

TEST_F(Stage38CurrentTest, DebrisFreezesInTimeStopAndKeepsItsCentreWhileOff) {
    CameraView view{};
    view.position = {0.0f, 100.0f, 0.0f};
    CameraView* saved = CameraViews[0];
    CameraViews[0] = &view;
    player_->pos = {0.0f, 0.0f, 0.0f};
    Task* debris = MizugomiStart();
    ASSERT_NE(debris, nullptr);
    EXPECT_EQ(Stage38MizugomiTask, debris);
    // Local view of the start of the debris' work: the pointer followed by the count must match
    // that work's layout.
    struct Points {
        qzVector* points;
        std::int32_t count;
    };
    const auto* w = static_cast<const Points*>(debris->work2);
    ASSERT_EQ(w->count, 1270);
    // A copy, because the array behind the pointer is what the later passes change.
    const qzVector first = w->points[0];

    player_->pos = {20.0f, 0.0f, 0.0f};
    TimeStopMask = 1;
    Stage38MizugomiExec(debris);
    EXPECT_FLOAT_EQ(debris->entity->pos.x, 0.0f) << "time stop: the centre is not moved";
    EXPECT_EQ(w->points[0].x, first.x);

    TimeStopMask = 0;
    debris->entity->mode = 1;
    Stage38MizugomiExec(debris);
    // One pass takes the centre from 0 to 10 with the player at 20, so it trails the player and
    // does not jump to them.
    EXPECT_FLOAT_EQ(debris->entity->pos.x, 10.0f) << "off: the centre follows";
    EXPECT_EQ(w->points[0].x, first.x) << "off: no drift";

    debris->entity->mode = 0;
    player_->pos = {22.0f, 0.0f, 0.0f};
    Stage38MizugomiExec(debris);
    EXPECT_NE(w->points[0].x, first.x);
    TaskDelete(debris);
    EXPECT_EQ(Stage38MizugomiTask, nullptr);
    // The view lives on this function's stack and the fixture does not restore this slot.
    CameraViews[0] = saved;
}

// Walks the circular list of level 2 and returns the first task running the given function, or
// null if the list is empty or has no match. The test comes after the body so that the head itself
// is checked and the walk ends on coming back to it.
Task* FindFence(void (*exec)(Task*)) {
    Task* head = TaskLevelHeads[2];
    if (!head) return nullptr;
    Task* t = head;
    do {
        if (t->exec == exec) return t;
        t = t->next;
    } while (t != head);
    return nullptr;
}

TEST_F(Stage38CurrentTest, FenceOneHoldsThePadThroughTheCutFenceTwoNever) {
    Stage38BeamFencesCreate();
    Task* f1 = FindFence(BgBeamFence1OpenExec);
    Task* f2 = FindFence(BgBeamFence2OpenExec);
    ASSERT_NE(f1, nullptr);
    ASSERT_NE(f2, nullptr);
    BgBeamFence1OpenExec(f1);
    EXPECT_EQ(f1->entity->command, 0) << "closed until its switch";

    // Switch 1 opens fence 1 and switch 3 opens fence 2. With both set the fences run side by
    // side, which shows that fence 2 does not hand the pad back while fence 1 holds it.
    SwitchStates[1] = 1;
    SwitchStates[3] = 1;
    for (int frame = 0; frame < kBeamFenceOpenFrames; ++frame) {
        BgBeamFence1OpenExec(f1);
        BgBeamFence2OpenExec(f2);
        EXPECT_EQ(f2->entity->command == 2, false) << frame;
        ASSERT_EQ(PlayerControlEnabled[0], 0) << "frame " << frame;
    }
    EXPECT_EQ(f1->entity->command, 1);
    // This is the call after the last counted frame: the loop made kBeamFenceOpenFrames calls with
    // the pad held, and only this one gives it back.
    BgBeamFence1OpenExec(f1);
    BgBeamFence2OpenExec(f2);
    EXPECT_EQ(PlayerControlEnabled[0], 1);
    EXPECT_EQ(f1->entity->command, 2) << "restores the camera";
    EXPECT_EQ(f2->entity->command, 2) << "released at once";
    BgBeamFence1OpenExec(f1);
    EXPECT_EQ(f1->entity->command, 3) << "released a frame later";

    // Fence 2 alone never takes the pad.
    SwitchStates[1] = 0;
    // Removes the first pair, otherwise FindFence could return the fence that has already opened.
    TaskDeleteAll();
    Stage38BeamFencesCreate();
    f2 = FindFence(BgBeamFence2OpenExec);
    ASSERT_NE(f2, nullptr);
    // The <= makes one call more than the opening lasts, which is the call that brings the command
    // to 2.
    for (int frame = 0; frame <= kBeamFenceOpenFrames; ++frame) {
        BgBeamFence2OpenExec(f2);
        ASSERT_EQ(PlayerControlEnabled[0], 1) << frame;
    }
    EXPECT_EQ(f2->entity->command, 2);
}

} // namespace stg38_current_exec_test
