// The vine jump: the arc it flies (apex, frame counts, velocity), its end,
// the weightless guard, the second player flown with the first's weight, the
// freeze rule and the early ends.
#include <gtest/gtest.h>

#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/player/player.h"
#include "src/stage_kit/jungle/vine_jump.h"
#include "tests/game/object/object_fixture.h"

#include <cmath>
#include <cstring>

namespace vine_jump_test {

// Flies the vine jump frame by frame and checks it against arcs worked out by hand from the
// weight, the start and the landing point. The fixture adds player 1 with a weight of 0.1; Jump()
// makes the task, gives it its landing point and runs the frame that fills its work record. The
// tests then step frames and read that record, the commands posted to the player, his position and
// velocity, and VineJumpCamera, which holds the current jump point. Cameras and time stop are
// globals shared between tests, so teardown puts them back.
class VineJumpTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        std::memcpy(static_cast<void*>(savedCameras_), static_cast<const void*>(CameraWorks),
                    sizeof savedCameras_);
        CameraWorks[0].top = CameraWorks[1].top = 0;
        StageOver = 0;
        p1_ = AddPlayer(0, 0, {0.0f, 0.0f, 0.0f});
        ASSERT_NE(p1_, nullptr);
        // The expected frame counts rest on this value: a rise of 50 takes sqrt(2 x 50 / 0.1) =
        // 31.62 frames.
        PlayerWorks[0]->physics.weight = 0.1f;
    }
    void TearDown() override {
        // The base goes down first, so that whatever its teardown still writes to the cameras is
        // overwritten by the saved copy.
        ObjectTest::TearDown();
        std::memcpy(static_cast<void*>(CameraWorks), static_cast<const void*>(savedCameras_),
                    sizeof savedCameras_);
        std::memset(VineJumpCamera, 0, sizeof VineJumpCamera);
        StageOver = 0;
        // An ASSERT that leaves the time-stop test early would otherwise leave the mask set for
        // the next test.
        TimeStopMask = 0;
    }
    // A jump of player n from the origin to (100, 0, 0), set up by one frame.
    Task* Jump(int n) {
        const qzVector start{0.0f, 0.0f, 0.0f};
        Task* t = ObjectVexonJump(n, &start);
        if (!t) return nullptr;
        // The entity's scale carries the landing point in world coordinates, not an offset from
        // the start. It has to be written before the first frame, which works out the arc from it.
        t->entity->scale = {100.0f, 0.0f, 0.0f};
        Frame();
        return t;
    }
    static VineJumpWork* Work(Task* t) { return static_cast<VineJumpWork*>(t->work2); }

    CameraWork savedCameras_[2];
    Task* p1_ = nullptr;
};

TEST_F(VineJumpTest, TheArcRisesFiftyAndTakesSixtyThreeFrames) {
    Task* t = Jump(0);
    ASSERT_NE(t, nullptr);
    const VineJumpWork* w = Work(t);
    ASSERT_NE(w, nullptr);
    // H = 0 + 0.3 x 100 + 20 = 50; up = down = sqrt(2 x 50 / 0.1) = 31.62;
    // T = 63.25; velocity = (100 / 63.25, 0.1 x 31.62, 0).
    EXPECT_EQ(w->framesUp, 31);
    EXPECT_EQ(w->framesDown, 31);
    // The total is cut to a whole number from 63.25, not added up from the two cut halves, which
    // would give 62.
    EXPECT_EQ(w->frames, 63);
    EXPECT_NEAR(w->velocity.x, 1.581f, 0.001f);
    EXPECT_NEAR(w->velocity.y, 3.162f, 0.001f);
    EXPECT_FLOAT_EQ(w->velocity.z, 0.0f);
    EXPECT_EQ(TakeCommand(0), 9); // the first jump pose
    EXPECT_EQ(PlayerWorks[0]->commandParam, 194u);

    float apex = -1.0f;
    int frames = 0;
    // Alive comes first because the entity may be read only while the task exists; the bound of
    // 100 stops the loop if the flight never ends.
    while (Alive(t) && t->entity->action == kVineJumpFlying && frames < 100) {
        Frame();
        ++frames;
        apex = std::fmax(apex, VineJumpCamera[0].point.y);
    }
    // Frames only sample the arc. The top lies at t = 31.62, and the nearest sample, t = 32, is
    // 0.05 x 0.38 x 0.38 = 0.007 below 50.
    EXPECT_NEAR(apex, 50.0f, 0.05f);
    EXPECT_EQ(frames, 64); // t runs 0..63, the flight ends when it passes 63
    EXPECT_NEAR(VineJumpCamera[0].point.x, 100.0f * 63.0f / 63.2456f, 0.01f);
    EXPECT_FLOAT_EQ(VineJumpCamera[0].progress, 1.0f);
    EXPECT_EQ(TakeCommand(0), 15);
    // The player leaves with the arc's speed at t = 64, one step past the last point: 3.162 - 6.4
    // = -3.238.
    EXPECT_NEAR(PlayerMoveWorks[0]->velocity.y, 3.162f - 0.1f * 64.0f, 0.001f);
    EXPECT_EQ(PlayerWorks[0]->noControlTimer, 2);
    Frame(2); // the exec turns into the deletion, which runs a frame later
    EXPECT_FALSE(Alive(t));
    EXPECT_EQ(TakeCommand(0), -1); // ended: the destructor posts nothing more
}

TEST_F(VineJumpTest, TheSecondPlayerFliesWithTheFirstPlayersWeight) {
    ASSERT_NE(AddPlayer(1, 0, {500.0f, 0.0f, 0.0f}), nullptr);
    // With this weight the flight would take 2 x sqrt(2 x 50 / 0.4) = 31.6 frames, so the 63
    // expected below can come only from player 1's weight of 0.1.
    PlayerWorks[1]->physics.weight = 0.4f;
    Task* t = Jump(1);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(Work(t), nullptr);
    EXPECT_EQ(Work(t)->frames, 63);
    EXPECT_EQ(Work(t)->player, 1);
}

TEST_F(VineJumpTest, WithoutAUsableWeightThePlayerIsLetGoAndNothingFlies) {
    struct Case {
        const char* what;
        float weight;
    };
    // 1e-30: a flight of some 1e16 frames, more than a frame count holds.
    const Case cases[] = {{"no weight", 0.0f}, {"a vanishing weight", 1e-30f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerWorks[0]->physics.weight = c.weight;
        // A place away from the jump's start at the origin, so that a jump that moved him would
        // show in the x read below.
        p1_->entity->pos = {7.0f, 8.0f, 9.0f};
        Task* t = Jump(0);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(TakeCommand(0), 15);
        Frame(2);
        EXPECT_FALSE(Alive(t));
        const qzVector p = p1_->entity->pos;
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_FLOAT_EQ(p.x, 7.0f);
        EXPECT_EQ(TakeCommand(0), -1); // no second stop from the destructor
    }
}

TEST_F(VineJumpTest, AJumpMadeInATimeStopFliesThroughItAndOneMadeBeforeWaits) {
    struct Case {
        const char* what;
        bool madeInStop;
        int expectedT; // frame count after two frames in the stop
    };
    const Case cases[] = {{"made before the stop", false, 0}, {"made during the stop", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What counts is the mask at the moment the jump is made.
        TimeStopMask = c.madeInStop ? 1 : 0;
        const qzVector start{0.0f, 0.0f, 0.0f};
        Task* t = ObjectVexonJump(0, &start);
        ASSERT_NE(t, nullptr);
        t->entity->scale = {100.0f, 0.0f, 0.0f};
        // Set-up runs outside the stop in both cases, which leaves the mask at creation as their
        // only difference.
        TimeStopMask = 0;
        Frame(); // set-up
        TimeStopMask = 1;
        Frame(2);
        ASSERT_NE(Work(t), nullptr);
        EXPECT_EQ(Work(t)->t, c.expectedT);
        TimeStopMask = 0;
        TaskDelete(t);
    }
}

TEST_F(VineJumpTest, AHurtOrMissedPlayerEndsTheFlightAndIsLetGo) {
    struct Case {
        const char* what;
        bool hurt;
    };
    for (const Case& c : {Case{"hurt", true}, Case{"missed", false}}) {
        SCOPED_TRACE(c.what);
        Task* t = Jump(0);
        ASSERT_NE(t, nullptr);
        Frame(3);
        // Drops the command of the take-off, so that the 15 read below must come from the end of
        // the flight.
        TakeCommand(0);
        if (c.hurt)
            p1_->entity->action = 15;
        else
            PlayerWorks[0]->powerUpFlags |= 0x4000;
        Frame(2);
        EXPECT_FALSE(Alive(t));
        EXPECT_EQ(TakeCommand(0), 15); // from the destructor
        p1_->entity->action = 0;
        PlayerWorks[0]->powerUpFlags = 0;
    }
}

TEST_F(VineJumpTest, ALandingBelowTheStartStillPeaksTwentyAboveTheStart) {
    const qzVector start{0.0f, 100.0f, 0.0f};
    Task* t = ObjectVexonJump(0, &start);
    ASSERT_NE(t, nullptr);
    t->entity->scale = {10.0f, -195.0f, 0.0f};
    Frame();
    ASSERT_NE(Work(t), nullptr);
    // H = 100 + 0.3 x 10 + 20 = 123: up = sqrt(2 x 23 / 0.1) = 21.45,
    // down = sqrt(2 x 318 / 0.1) = 79.75, N = int(101.2).
    EXPECT_EQ(Work(t)->framesUp, 21);
    EXPECT_EQ(Work(t)->framesDown, 79);
    // Here the halves differ, and the cut again comes after adding: 21.45 + 79.75 = 101.2, whereas
    // 21 + 79 would give 100.
    EXPECT_EQ(Work(t)->frames, 101);
    float apex = -1000.0f;
    // 40 frames pass the top at t = 21.45 and stop well short of the landing at 101.
    for (int i = 0; i < 40; ++i) {
        Frame();
        apex = std::fmax(apex, VineJumpCamera[0].point.y);
    }
    EXPECT_NEAR(apex, 123.0f, 0.1f);
}

TEST_F(VineJumpTest, TheJumpCameraLooksAtTheJumpPointFromAtMostFiftyAway) {
    Task* t = Jump(0);
    ASSERT_NE(t, nullptr);
    Frame(); // the camera level is taken
    const int level = Work(t)->cameraLevel;
    ASSERT_GE(level, 15);
    CameraLevel* l = &CameraWorks[0].levels[level];
    ASSERT_NE(l->function, nullptr);
    struct Case {
        const char* what;
        qzVector camera;
        float progress;
        qzVector eye;
    };
    // Jump point (10, 20, 30); the eye keeps the camera's side, at most 50
    // out, and sits 30 cos(progress x 180 degrees) below the point.
    const Case cases[] = {
        {"near, at the start", {13.0f, 99.0f, 34.0f}, 0.0f, {13.0f, -10.0f, 34.0f}},
        {"far, halfway", {10.0f, 0.0f, 130.0f}, 0.5f, {10.0f, 20.0f, 80.0f}},
        {"far, at the end", {-70.0f, 0.0f, 90.0f}, 1.0f, {-30.0f, 50.0f, 60.0f}},
    };
    // The level's function is called directly and writes its result into this global, so it is put
    // back after the cases.
    const CameraWorkingView saved = CameraWorking;
    // Only the horizontal distance is limited. In the last case the camera is (-80, 60) from the
    // point in x and z, 100 away, so the offset is halved to (-40, 30) and the eye stands at (-30,
    // 60); its height is 20 - 30 x cos(180) = 50. In the first case the offset (3, 4) is just 5
    // long and stays, and the camera's own height of 99 plays no part.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VineJumpCamera[0] = {{10.0f, 20.0f, 30.0f}, c.progress};
        CameraWorks[0].view.position = c.camera;
        l->function(&CameraWorks[0], l);
        EXPECT_NEAR(CameraWorking.position.x, c.eye.x, 1e-3f);
        EXPECT_NEAR(CameraWorking.position.y, c.eye.y, 1e-3f);
        EXPECT_NEAR(CameraWorking.position.z, c.eye.z, 1e-3f);
        EXPECT_FLOAT_EQ(CameraWorking.target.y, 20.0f);
        EXPECT_EQ(CameraWorking.form, 0);
        EXPECT_EQ(CameraWorking.collision, 1);
        EXPECT_EQ(CameraWorking.autoFlag, 0);
    }
    CameraWorking = saved;
    TaskDelete(t);
    EXPECT_LT(CameraGetTopLevel(0), level); // released with the jump
}

TEST_F(VineJumpTest, ThePlayerIsDrawnTurnedAsTheSpinAndHangsFiveBelowTheJumpPoint) {
    const qzVector start{0.0f, 0.0f, 0.0f};
    Task* t = ObjectVexonJump(0, &start);
    ASSERT_NE(t, nullptr);
    t->entity->scale = {100.0f, 0.0f, 50.0f};
    Frame();
    VineJumpWork* w = Work(t);
    ASSERT_NE(w, nullptr);
    int checked = 0;
    while (t->entity->action == kVineJumpFlying && checked < 80) {
        // Read before the frame, because the pose drawn in a frame uses the spin held when it
        // began; afterwards the spin has moved on.
        const std::int32_t spin = w->spin;
        const bool spinning = t->entity->command < 2;
        Frame();
        ++checked;
        qzMatrix expected;
        qzMtxTranslationMake(&expected, 0.0f, 0.0f, 0.0f);
        qzMtxRotY(&expected, w->yaw + 0x4000);
        if (spinning) qzMtxRotZ(&expected, 0x8000 - spin);
        // The character draws rotate z, rotate x, rotate y(0x8000 - y).
        const qzAngle3 r = PlayerEntities[0]->rot;
        // The rotations are compared as matrices because different angle triples can describe the
        // same turn.
        qzMatrix drawn;
        qzMtxTranslationMake(&drawn, 0.0f, 0.0f, 0.0f);
        qzMtxRotZ(&drawn, r.z);
        qzMtxRotX(&drawn, r.x);
        qzMtxRotY(&drawn, 0x8000 - r.y);
        for (int k = 0; k < 12; ++k)
            ASSERT_NEAR(drawn.m[k], expected.m[k], 2e-3f) << "frame " << checked << " " << k;
        // The hang turns with the body: 5 below in the player's own frame, which points elsewhere
        // as he spins. In the last pose there is neither spin nor hang.
        const qzVector hang = qzMtxApply(expected, {0.0f, spinning ? -5.0f : 0.0f, 0.0f}, false);
        const qzVector p = PlayerEntities[0]->pos, point = VineJumpCamera[0].point;
        if (w->t <= w->frames + 1) {
            ASSERT_NEAR(p.x, point.x + hang.x, 1e-3f) << checked;
            ASSERT_NEAR(p.y, point.y + hang.y, 1e-3f) << checked;
            ASSERT_NEAR(p.z, point.z + hang.z, 1e-3f) << checked;
        }
    }
    // Keeps the test from passing on a flight that ended after a few frames.
    EXPECT_GT(checked, 40);
    EXPECT_EQ(t->entity->command, 2); // the last pose reached
}

} // namespace vine_jump_test
