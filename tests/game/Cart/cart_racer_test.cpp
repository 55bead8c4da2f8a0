// The kart racer task and the kart camera: a kart's end clears player 1's
// entity slot only when it still holds it, the crash rule, the story and open
// races' racers, the open race's count-down timeline on both players'
// cameras with the karts held until the start task ends, and the boost with
// its powder under the kart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "src/Cart/ModeMain/cart.h"
#include "src/Cart/ModeMain/cartCar.h"
#include "src/Cart/ModeMain/cart_camera.h"
#include "src/Cart/ModeMain/cart_physics.h"
#include "src/Cart/ModeMain/cart_race_calls.h"
#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/figure/commoneffect/commoneffect.h"
#include "tests/game/task_fixture.h"

namespace cart_racer_test {

// Builds karts from start records or as a whole field, then steps their boost, crash and camera
// code by hand and checks the globals these share. SetUp puts the course, story, player count and
// hold globals in a known state before any kart is made. CartRacersCreate fills CartRacers, which
// TearDown empties of live tasks, while tests that call CartCarCreate delete their own karts.
// Camera tests set the level counter themselves, and RunTasks gives the created tasks their turn.
class CartRacer : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        CartCourseKind = kCartCourseMini1;
        CartStoryFlag = 0;
        CartPlayerCount = 1;
        CartRaceOver = 0;
        CartHoldStart = 0;
        PlayerEntities[0] = nullptr;
    }
    void TearDown() override {
        for (Task*& r : CartRacers)
            if (r) TaskDelete(r);
        // These slots point at karts, so they are nulled once the karts are gone and no stale
        // pointer reaches the next test.
        CartPlayerKarts[0] = CartPlayerKarts[1] = nullptr;
        PlayerEntities[0] = nullptr;
        TaskTest::TearDown();
    }
};

TEST_F(CartRacer, EndingKartClearsSlotZeroOnlyWhenItHoldsIt) {
    bool taken[kCartKartKinds] = {};
    const CartRacerStart a = CartRacerStartFor(0, 1, kCartCourseMini1, taken);
    const CartRacerStart b = CartRacerStartFor(1, 1, kCartCourseMini1, taken);
    Task* first = CartCarCreate(&a);
    Task* second = CartCarCreate(&b);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The last kart made holds the slot.
    EXPECT_EQ(PlayerEntities[0], second->entity);
    // The first kart no longer holds the slot. If its end cleared the slot without comparing, the
    // second kart would lose its place while still alive.
    TaskDelete(first);
    EXPECT_EQ(PlayerEntities[0], second->entity);
    TaskDelete(second);
    EXPECT_EQ(PlayerEntities[0], nullptr);
}

TEST_F(CartRacer, StartRecordsMakeComputerAndPlayerKarts) {
    bool taken[kCartKartKinds] = {};
    const CartRacerStart p = CartRacerStartFor(0, 1, kCartCourseMini1, taken);
    const CartRacerStart c = CartRacerStartFor(3, 1, kCartCourseMini1, taken);
    Task* player = CartCarCreate(&p);
    Task* computer = CartCarCreate(&c);
    const CartCarWork* pw = CartWorkOf(player);
    const CartCarWork* cw = CartWorkOf(computer);
    EXPECT_EQ(pw->state, kCartDrive);
    EXPECT_EQ(pw->playerNumber, 0);
    EXPECT_EQ(cw->state, kCartComputer);
    EXPECT_EQ(cw->playerNumber, -1);
    // A computer kart starts with a last gate already set and aims one beyond it, here 3 and then
    // 4.
    EXPECT_EQ(cw->targetGate, 4);
    EXPECT_EQ(cw->lastGate, 3);
    EXPECT_EQ(cw->targetLane, 1);
    EXPECT_EQ(cw->heading, -0x4000);
    EXPECT_FLOAT_EQ(computer->entity->pos.z, -220.0f);
    TaskDelete(player);
    TaskDelete(computer);
}

TEST_F(CartRacer, CrashNeedsMoreThanTwoAndAHalfLost) {
    struct Case {
        float before, after;
        int yawOffset;
        bool spin;
        int speed;
    };
    // The limit itself is no crash: 10 - 7.5 = 2.5 drives on, while 10 - 7.4 = 2.6 spins. The yaw
    // offset chooses the direction: 0 turns by -1820, and 1 or 5 by 1820.
    const Case cases[] = {
        {10.0f, 7.5f, 0, false, 0}, {10.0f, 7.4f, 0, true, -1820}, {10.0f, 7.4f, 1, true, 1820}, {3.0f, 0.0f, 5, true, 1820},
    };
    for (const Case& c : cases) {
        CartCarWork w{};
        // With only x set, the velocity's length is the speed after the hit.
        w.velocity = {c.after, 0.0f, 0.0f};
        w.yawOffset = c.yawOffset;
        CartCarSpinCheck(&w, c.before);
        EXPECT_EQ(w.state == kCartSpin, c.spin) << c.before << " " << c.after;
        if (c.spin) {
            EXPECT_EQ(w.spinSpeed, c.speed);
        }
    }
}

TEST_F(CartRacer, RacersOfTheStoryAndOpenRaces) {
    CartCourseKind = kCartCourseKitso;
    CartStoryFlag = 1;
    CartRacersCreate(1);
    EXPECT_NE(CartRacers[0], nullptr);
    for (int i = 1; i < kCartRacers; ++i) EXPECT_EQ(CartRacers[i], nullptr);
    EXPECT_EQ(CartHoldStart, 0);
    EXPECT_EQ(CartRollInFlag, 1);
    EXPECT_EQ(CartPlayerKarts[0], CartRacers[0]);
    // A second race rolls in again from the start.
    CartRollInCounter = 500;
    for (Task*& r : CartRacers)
        if (r) TaskDelete(r);
    // The counter was left at 500, so the second creation has to put it back to 0 or the roll-in
    // would begin part way through.
    CartRacersCreate(1);
    EXPECT_EQ(CartRollInCounter, 0);
    for (Task*& r : CartRacers)
        if (r) TaskDelete(r);

    CartCourseKind = kCartCourseMini3;
    CartStoryFlag = 0;
    CartPlayerCount = 2;
    CartRacersCreate(0);
    for (int i = 0; i < kCartRacers; ++i) EXPECT_NE(CartRacers[i], nullptr) << i;
    // The open race holds its karts at the start and has no roll-in, the reverse of the story race
    // above.
    EXPECT_EQ(CartHoldStart, 1);
    EXPECT_EQ(CartRollInFlag, 0);
    EXPECT_EQ(CartPlayerKarts[0], CartRacers[0]);
    EXPECT_EQ(CartPlayerKarts[1], CartRacers[1]);
    EXPECT_EQ(CartWorkOf(CartRacers[1])->playerNumber, 1);
    EXPECT_FLOAT_EQ(CartComputer.behind, 0.2f);
    // A kart takes slot 0 as it is made, so the last one, racer 5, ends up holding it although the
    // players drive racers 0 and 1.
    EXPECT_EQ(PlayerEntities[0], CartRacers[5]->entity);
}

// The boost: ready at a charge of 20, started by the button, and while it
// lasts five powder particles a frame 8 below the kart. The powder has no
// speed of its own: each particle keeps only its random spread.
TEST_F(CartRacer, BoostStartsOnTheButtonAndLeavesPowderBelowTheKart) {
    bool taken[kCartKartKinds] = {};
    const CartRacerStart p = CartRacerStartFor(0, 1, kCartCourseMini1, taken);
    Task* kart = CartCarCreate(&p);
    ASSERT_NE(kart, nullptr);
    CartCarWork* w = CartWorkOf(kart);
    // The length is 5 (3, 0, 4), so the 20 checked after the start can only come from the boost.
    w->velocity = {3.0f, 0.0f, 4.0f};
    // One short of ready: the button does nothing yet.
    w->boostCharge = 19;
    CartCarBoostStep(kart, w, 1);
    EXPECT_EQ(w->boostFrames, 0);
    w->boostCharge = 20;
    // Reaching 20 uses up the charge but does not start the boost by itself. It only makes it
    // ready, and the button on the next call starts it with the charge already at 0.
    CartCarBoostStep(kart, w, 0);
    EXPECT_EQ(w->boostCharge, 0);
    EXPECT_EQ(w->boostFrames, 0);
    CartCarBoostStep(kart, w, 1);
    EXPECT_EQ(w->boostFrames, 120);
    EXPECT_NEAR(qzVecLength(&w->velocity), 20.0f, 1e-4f);
    // The starting call leaves no powder; the first particles come with the first frame that
    // counts down.
    EXPECT_EQ(tasktest::CountTasksNamed("PowderExecute"), 0);

    const qzVector at = kart->entity->pos;
    for (int frame = 1; frame <= 2; ++frame) {
        CartCarBoostStep(kart, w, 0);
        EXPECT_EQ(w->boostFrames, 120 - frame);
        // The powder tasks' own exec is never run here, so none expire and the count grows from 5
        // to 10.
        EXPECT_EQ(tasktest::CountTasksNamed("PowderExecute"), 5 * frame);
    }
    Task* const head = TaskLevelHeads[3];
    ASSERT_NE(head, nullptr);
    int seen = 0;
    Task* t = head;
    // A level's tasks form a ring, so the walk ends on coming back to the head, not on null.
    do {
        if (t->exec == PowderExecute) {
            const auto* powder = static_cast<const PowderWork*>(t->work2);
            EXPECT_NEAR(powder->position.x, at.x, 0.25f);
            EXPECT_NEAR(powder->position.y, at.y - 8.0f, 0.25f);
            EXPECT_NEAR(powder->position.z, at.z, 0.25f);
            EXPECT_LE(std::abs(powder->velocity.x), 0.5f);
            // The upward spread is one-sided, 0 to 0.5, while x and z go both ways. The kart moves
            // at 20, so these bounds would fail if the powder took over its velocity.
            EXPECT_GE(powder->velocity.y, 0.0f);
            EXPECT_LE(powder->velocity.y, 0.5f);
            EXPECT_LE(std::abs(powder->velocity.z), 0.5f);
            EXPECT_EQ(powder->player, 0);
            ++seen;
        }
        t = t->next;
    } while (t != head);
    // Two frames of five. Without this count the checks in the loop could pass by never running.
    EXPECT_EQ(seen, 10);
    TaskDelete(kart);
}

// Runs every task exec once (the start task ends itself on its first run).
void RunTasks() {
    for (int level = 0; level < kTaskLevels; ++level) {
        Task* t = TaskLevelHeads[level];
        if (!t) continue;
        Task* const head = t;
        do {
            // The next task is read before the exec call, because a task may delete itself there,
            // as the start task does.
            Task* next = t->next;
            if (t->exec) t->exec(t);
            t = next;
        } while (t != head && TaskLevelHeads[level]);
    }
}

TEST_F(CartRacer, CountDownTimelineOnBothCameras) {
    CartPlayerCount = 2;
    CartCourseKind = kCartCourseMini2;
    CartRacersCreate(0);
    ASSERT_TRUE(CartHoldStart);
    CameraLevel levels[2] = {};
    struct Mark {
        int frame;
        int number;
        int state;
    };
    // Each number stands for 60 frames after the 300 of the intro: 3 from 300, 2 from 360, 1 from
    // 420, and following at 480. The marks sit on both sides of each change, so a shift of one
    // frame fails.
    const Mark marks[] = {{0, 3, kCartCamIntro},   {299, 3, kCartCamIntro},     {300, 3, kCartCamCountDown},
                          {359, 3, kCartCamCountDown}, {360, 2, kCartCamCountDown}, {419, 2, kCartCamCountDown},
                          {420, 1, kCartCamCountDown}, {479, 1, kCartCamCountDown}, {480, 0, kCartCamFollow}};
    std::size_t next = 0;
    for (int t = 0; t <= 480; ++t) {
        for (int c = 0; c < 2; ++c) {
            // Each camera has its own level and counter, and both pass through every frame from 0
            // to 480 in order.
            levels[c].counter = t;
            CartCameraFunc(&CameraWorks[c], &levels[c]);
        }
        // The size check comes first, so marks is not read past its end once the last one is used.
        if (next < std::size(marks) && marks[next].frame == t) {
            EXPECT_EQ(CartCountdownNumber, marks[next].number) << t;
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(LevelWork<CartCameraLevelWork>(&levels[c])->state, marks[next].state) << t << " camera " << c;
            ++next;
        }
        // Frame 480 is left to the checks after the loop: the cameras only create the start tasks
        // there, and the hold drops when those tasks run.
        if (t < 480) {
            EXPECT_EQ(CartHoldStart, 1) << t;
        }
    }
    EXPECT_EQ(next, std::size(marks));
    // Each camera made its own start task; the first one's end frees the karts.
    EXPECT_EQ(CartHoldStart, 1);
    RunTasks();
    EXPECT_EQ(CartHoldStart, 0);
}

TEST_F(CartRacer, IntroSwingsFromFarToNear) {
    CartPlayerCount = 1;
    CartCourseKind = kCartCourseKitso;
    CartStoryFlag = 1;
    CartRacersCreate(1);
    CameraLevel level{};
    struct Step {
        int frame;
        float distance;
    };
    for (const Step s : {Step{0, 440.0f}, Step{150, 140.0f}, Step{300, 40.0f}}) {
        // Each step runs the frame before it and then its own; frame 0 has none before it. The
        // frames between are skipped, so the distance has to follow from the counter, not from a
        // sum over frames.
        for (int t = s.frame == 0 ? 0 : s.frame - 1; t <= s.frame; ++t) {
            level.counter = t;
            CartCameraFunc(&CameraWorks[0], &level);
        }
        EXPECT_NEAR(CameraWorking.distance, s.distance, 1e-3f) << s.frame;
    }
    // The story race has no count-down: the intro goes straight to following.
    EXPECT_EQ(LevelWork<CartCameraLevelWork>(&level)->state, kCartCamFollow);
}

TEST(CartDistance, TwoThousandIsFar) {
    CameraView view{};
    // The view is a local, so the global pointer to it must be put back before the test returns.
    CameraView* saved = CameraViews[0];
    CameraViews[0] = &view;
    const int index = CameraViewIndex;
    CameraViewIndex = 0;
    // The limit belongs to the far side: exactly 2000 is far, 1999.9 is not.
    EXPECT_TRUE(CartFarFromCamera({2000.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(CartFarFromCamera({1999.9f, 0.0f, 0.0f}));
    CartPlayerCount = 1;
    EXPECT_TRUE(CartFarFromAllCameras({0.0f, 0.0f, 2000.0f}));
    EXPECT_FALSE(CartFarFromAllCameras({0.0f, 0.0f, 1999.0f}));
    CameraViews[0] = saved;
    CameraViewIndex = index;
}

} // namespace cart_racer_test
