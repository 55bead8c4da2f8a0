// The sandglass and the doors of its key: the tick pace, a run of 0 frames,
// the key's active glass, attach only when idle, a full registry, the tumble
// stop; the door's opening wave, its stepped closing for long, short and
// too-short runs, and its states following a running glass.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "src/camera/camera_work.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/stage_kit/sand/o_dc_sandglass.h"
#include "tests/game/object/object_fixture.h"

namespace o_dc_sandglass_test {

class SandglassTest : public objecttest::ObjectTest {
protected:
    // The stage number is global, so it is kept before being set to 25 and put back by TearDown.
    void SetUp() override {
        ObjectTest::SetUp();
        savedStage_ = StageNumber;
        StageNumber = 25;
    }
    void TearDown() override {
        // Glasses leave the registry when their tasks are deleted, so they go first; one left
        // behind would be found by the next test using its key.
        TaskDeleteAll();
        StageNumber = savedStage_;
        ObjectTest::TearDown();
    }
    // The run time goes in as the first value of the first triple and the key as the last of the
    // second. The first exec call is the creation, which also registers the glass if there is
    // room.
    Task* Glass(std::uint8_t key, float frames) {
        Task* t = PlaceKept(SandglassEntry, {0.0f, 0.0f, 0.0f}, {frames, 0.0f, 0.0f}, {0, 0, key});
        t->exec(t);
        return t;
    }
    // Puts the glass straight into a run at the given frame, past the pending request that would
    // normally start it.
    static void Run(Task* glass, std::int32_t elapsed) {
        glass->entity->action = kSandglassRunning;
        SandglassWorkOf(glass)->elapsed = elapsed;
    }
    int savedStage_ = 0;
};

TEST(SandglassTick, IntervalShrinksAsTheSandRunsOut) {
    struct Row {
        float left;
        std::int32_t frames;
    };
    // The rows fit a tenth of the time left plus 2.5, cut to a whole number: 1380 gives 140.5 and
    // so 140, while 5.0 gives 3 and 4.9 only 2.99 and so 2. The time may go below zero; at -14 and
    // under the interval is 15.
    const Row rows[] = {{1380.0f, 140}, {5.0f, 3}, {4.9f, 2}, {0.0f, 2}, {-13.5f, 1}, {-14.0f, 15}, {-20.0f, 15}};
    for (const Row& r : rows) EXPECT_EQ(SandglassTickInterval(r.left), r.frames) << r.left;
}

TEST_F(SandglassTest, RunOfZeroFramesEndsOnTheFirstRunningFrame) {
    Task* g = Glass(1, 0.0f);
    ASSERT_NE(SandglassWorkOf(g), nullptr);
    // A change of state is asked for in pending and taken up by the next step.
    SandglassWorkOf(g)->pending = kSandglassRunning;
    // This step takes up the run and counts its first frame at once; 1 is already past a time of
    // 0, so the same step asks for idle.
    SandglassStep(g);
    EXPECT_EQ(g->entity->action, kSandglassRunning);
    EXPECT_EQ(SandglassWorkOf(g)->elapsed, 1);
    EXPECT_EQ(SandglassWorkOf(g)->pending, kSandglassIdle);
    // Only now does the glass become idle, and its elapsed time goes back to 0.
    SandglassStep(g);
    EXPECT_EQ(g->entity->action, kSandglassIdle);
    EXPECT_EQ(SandglassWorkOf(g)->elapsed, 0);
}

TEST_F(SandglassTest, KnockedGlassFallsLandsAndRunsItsTime) {
    Task* g = Glass(1, 3.0f);
    g->entity->pos.y = 5.0f; // above its floor
    SandglassWorkOf(g)->pending = kSandglassFalling;
    SandglassWorkOf(g)->velocity.y = 2.0f;
    SandglassWorkOf(g)->tumbleSpeed = -0x800;
    int frames = 0;
    // The cap makes a glass that never lands fail the assert below instead of looping for ever.
    while (g->entity->action != kSandglassRunning && frames < 500) {
        SandglassStep(g);
        ++frames;
    }
    ASSERT_EQ(g->entity->action, kSandglassRunning);
    EXPECT_EQ(g->entity->pos.y, 0.0f);
    EXPECT_EQ(g->entity->rot.y, 0);
    EXPECT_EQ(SandglassIsRunning(1), 1);
    EXPECT_EQ(SandglassTimeLeft(1), 2.0f); // the landing frame counted one
    // Of the 3 frames the landing used one, so two more steps bring the elapsed time to 3 and with
    // it the request for idle.
    SandglassStep(g);
    SandglassStep(g);
    EXPECT_EQ(SandglassWorkOf(g)->pending, kSandglassIdle);
}

TEST_F(SandglassTest, TumblePastHalfATurnStopsAtOnce) {
    Task* g = Glass(1, 100.0f);
    // High above the floor, so a landing cannot be what sets the turn to 0 in this step.
    g->entity->pos.y = 1000.0f;
    g->entity->action = kSandglassFalling;
    // Adding the speed of -0x800 gives -0x8700, beyond half a turn at -0x8000, and both the turn
    // and its speed are cleared in that one step.
    g->entity->rot.x = -0x7F00;
    SandglassWorkOf(g)->tumbleSpeed = -0x800;
    SandglassStep(g);
    EXPECT_EQ(g->entity->rot.x, 0);
    EXPECT_EQ(SandglassWorkOf(g)->tumbleSpeed, 0);
}

TEST_F(SandglassTest, ActiveGlassOfAKey) {
    struct Row {
        int firstState, firstElapsed, secondState, secondElapsed;
        int active; // 0 first, 1 second
    };
    // Among glasses of one key a running one beats an idle one, and of two running the one with
    // less elapsed time wins, 10 over 50. On a tie, or with none running, the first registered is
    // taken.
    const Row rows[] = {
        {kSandglassIdle, 0, kSandglassRunning, 10, 1},    {kSandglassRunning, 10, kSandglassIdle, 0, 0},
        {kSandglassRunning, 50, kSandglassRunning, 10, 1}, {kSandglassRunning, 10, kSandglassRunning, 50, 0},
        {kSandglassRunning, 10, kSandglassRunning, 10, 0}, {kSandglassIdle, 0, kSandglassIdle, 0, 0},
    };
    for (const Row& r : rows) {
        Task* a = Glass(7, 100.0f);
        Task* b = Glass(7, 100.0f);
        Task* other = Glass(8, 100.0f);
        a->entity->action = static_cast<std::uint8_t>(r.firstState);
        SandglassWorkOf(a)->elapsed = r.firstElapsed;
        b->entity->action = static_cast<std::uint8_t>(r.secondState);
        SandglassWorkOf(b)->elapsed = r.secondElapsed;
        // A glass of another key runs with the least time of all, so it would win if the key were
        // not compared.
        Run(other, 1);
        EXPECT_EQ(SandglassFindActive(7), r.active ? b : a) << r.firstState << "/" << r.secondState;
        // The plain search ignores the states and gives the first glass registered under the key.
        EXPECT_EQ(SandglassFind(7), a);
        TaskDeleteAll();
    }
    // Deleting the tasks empties the registry, and the queries for a key without a glass answer
    // null, 0 and 0.0.
    EXPECT_EQ(SandglassRegisteredCount(), 0);
    EXPECT_EQ(SandglassFind(7), nullptr);
    EXPECT_EQ(SandglassIsRunning(7), 0);
    EXPECT_EQ(SandglassTimeLeft(7), 0.0f);
}

TEST_F(SandglassTest, AttachOnlyWhenIdleAndCarryOnlyWhenCarried) {
    const qzVector at = {5.0f, 6.0f, 7.0f};
    // Only an idle glass can be picked up; from every other state the attach returns 0 and leaves
    // pending at its empty value of -1.
    for (const std::uint8_t state : {kSandglassFalling, kSandglassThrown, kSandglassRunning, kSandglassCarried}) {
        Task* g = Glass(1, 100.0f);
        g->entity->action = state;
        EXPECT_EQ(SandglassAttach(g, &at, 0), 0) << int(state);
        EXPECT_EQ(SandglassWorkOf(g)->pending, -1) << int(state);
    }
    Task* g = Glass(2, 100.0f);
    g->entity->rot.y = 0x1000;
    // An attach has not happened yet, so the carrier's angle must leave the glass as it is.
    SandglassCarry(g, &at, 0x2000); // not carried yet: ignored
    EXPECT_EQ(g->entity->rot.y, 0x1000);
    ASSERT_EQ(SandglassAttach(g, &at, 0x0400), 1);
    // The attach keeps the glass's yaw relative to the carrier, 0x1000 - 0x0400 = 0x0C00, so that
    // it does not jump round when taken up.
    EXPECT_EQ(SandglassWorkOf(g)->carryYaw, 0x0C00);
    // Attaching only makes the request; the step turns it into the carried state, which the carry
    // needs.
    SandglassStep(g);
    ASSERT_EQ(g->entity->action, kSandglassCarried);
    SandglassCarry(g, &at, 0x2000);
    // The kept offset is added to the carrier's new angle: 0x2000 + 0x0C00 = 0x2C00.
    EXPECT_EQ(g->entity->rot.y, 0x2C00);
    // With angle 0 the throw goes towards -z and upwards, and like the attach it waits in pending
    // for a step.
    SandglassThrow(g, 0);
    EXPECT_EQ(SandglassWorkOf(g)->pending, kSandglassThrown);
    EXPECT_FLOAT_EQ(SandglassWorkOf(g)->velocity.z, -0.5f);
    EXPECT_FLOAT_EQ(SandglassWorkOf(g)->velocity.y, 1.5f);
}

TEST_F(SandglassTest, FullRegistryLeavesANewGlassUnregisteredButWorking) {
    std::vector<Task*> glasses;
    for (int i = 0; i < kSandglassRegistrySize; ++i) glasses.push_back(Glass(1, 100.0f));
    EXPECT_EQ(SandglassRegisteredCount(), kSandglassRegistrySize);
    // The registry is full, so this glass cannot be found by its key, but its step works from its
    // own task and does not need the entry.
    Task* extra = Glass(9, 0.0f);
    EXPECT_EQ(SandglassRegisteredCount(), kSandglassRegistrySize);
    EXPECT_EQ(SandglassFind(9), nullptr);
    SandglassWorkOf(extra)->pending = kSandglassRunning;
    SandglassStep(extra);
    EXPECT_EQ(SandglassWorkOf(extra)->pending, kSandglassIdle); // it still runs its time
    // Deleting a registered glass gives its place back.
    TaskDelete(glasses[3]);
    EXPECT_EQ(SandglassRegisteredCount(), kSandglassRegistrySize - 1);
}

TEST_F(SandglassTest, CreatedGlassStartsCarriedOnTheLowFloor) {
    const qzVector at = {1.0f, 2.0f, 3.0f};
    // The key 0, the place, the angle and the run time are passed directly; the time ends up in
    // scale.x, where a placed glass keeps it as well.
    Task* g = ObjectSandglassStart(0, &at, 0x4000, 1380);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->entity->action, kSandglassCarried);
    EXPECT_EQ(g->entity->scale.x, 1380.0f);
    // A glass from a placement at height 0 lands at 0, as the falling test shows, while a created
    // one falls on to -40.
    EXPECT_EQ(SandglassWorkOf(g)->floorY, -40.0f);
    EXPECT_EQ(SandglassWorkOf(g)->created, 1);
    EXPECT_EQ(SandglassFind(0), g);
}

// --- The door ---

TEST(DoorOpening, QuarterWaveOverTwentyFrames) {
    // The opening follows 48 * (1 - cos), so it starts slowly: 819 units a frame reach 8190 at
    // frame 10, about 45 degrees, and give 14.06. At frame 20 the angle is 16380, just short of
    // the quarter turn at 16384, and the door is 48 open.
    EXPECT_FLOAT_EQ(DoorOpeningAt(0, 1.0f, 819), 0.0f);
    EXPECT_NEAR(DoorOpeningAt(10, 1.0f, 819), 14.06f, 0.02f);
    EXPECT_NEAR(DoorOpeningAt(20, 1.0f, 819), 48.0f, 0.02f);
    // The opening grows with the door's scale: 48 * 0.8 = 38.4.
    EXPECT_NEAR(DoorOpeningAt(20, 0.8f, 819), 38.4f, 0.02f);
}

TEST(DoorClosing, StepsForLongShortAndTooShortRuns) {
    struct Row {
        float T;
        float b;
        std::int32_t n;
        float c;
        int sound, dust;
    };
    // The closing starts at b = 20 + 0.0667 * T, n is the whole frames left and c is n / 16, the
    // length of one step. For T = 300, b is 40.01, n is 259 and c is 16.1875. The sound's length
    // is the whole part of c but at least 15, which is why T = 100 with c 4.5625 still gives 15.
    const Row rows[] = {{300.0f, 40.01f, 259, 16.1875f, 16, 16}, {100.0f, 26.67f, 73, 4.5625f, 15, 15},
                        {1380.0f, 112.046f, 1267, 79.1875f, 79, 79}, {200.0f, 33.34f, 166, 10.375f, 15, 20}};
    for (const Row& r : rows) {
        const DoorClosing c = DoorClosingAt(r.T, 50, 1.0f, 20);
        EXPECT_NEAR(c.b, r.b, 0.001f) << r.T;
        EXPECT_EQ(c.n, r.n) << r.T;
        EXPECT_FLOAT_EQ(c.c, r.c) << r.T;
        EXPECT_EQ(c.soundFrames, r.sound) << r.T;
        EXPECT_EQ(c.dustEvery, r.dust) << r.T;
        EXPECT_FALSE(c.shut) << r.T;
    }
    // T = 300: open until the first step, each step eases down 3, shut once
    // the sixteenth is done.
    struct Step {
        std::int32_t e;
        float d;
        bool dust;
    };
    // Dust comes with the start at 41 and again 16 frames on at 57, which matches the interval of
    // 16 worked out for this run.
    const Step steps[] = {{41, 48.0f, true}, {56, 45.345f, false}, {57, 45.055f, true}, {299, 0.291f, false}, {300, 0.0f, false}};
    for (const Step& s : steps) {
        const DoorClosing c = DoorClosingAt(300.0f, s.e, 1.0f, 20);
        EXPECT_NEAR(c.d, s.d, 0.01f) << s.e;
        EXPECT_EQ(c.dust, s.dust) << s.e;
    }
}

TEST(DoorClosing, RunShorterThanTheRattleShutsAtOnceWithoutNaN) {
    // For T = 22.3, b is about 21.49, which leaves no whole frame to close in. The steps would
    // then have no length, so the door has to be shut without dividing by it.
    for (const float T : {22.3f, 21.0f, 0.0f}) {
        const DoorClosing c = DoorClosingAt(T, 25, 1.0f, 20);
        EXPECT_TRUE(c.shut) << T;
        EXPECT_EQ(c.d, 0.0f) << T;
        EXPECT_FALSE(std::isnan(c.w)) << T;
    }
    EXPECT_FALSE(DoorClosingAt(22.3f + 16.0f, 25, 1.0f, 20).shut); // n = 16: one frame a step
}

TEST_F(SandglassTest, DoorFollowsTheRunningGlassOfItsKey) {
    Task* g = Glass(1, 300.0f);
    // The last value of the triple carries the key, here the same 1 as the glass.
    Task* door = PlaceKept(DoorEntry, {0.0f, 0.0f, 100.0f}, {}, {0, 0, 1});
    door->exec(door);
    ASSERT_NE(DoorWorkOf(door), nullptr);
    EXPECT_EQ(door->entity->scale.x, 1.0f);
    struct Row {
        int glassState;
        std::int32_t elapsed;
        std::uint8_t pendingAfter; // 0xFF none
        float opening;
    };
    // The rows are one run in order, and each relies on the door state left by the row before. A
    // change is asked for in one step and taken up in the next, so elapsed 41 appears twice: once
    // to request the closing and once to do it. With a time of 300 the closing begins after 40.01,
    // so 41 is its first frame.
    const Row rows[] = {
        {kSandglassIdle, 0, 0xFF, 0.0f},         {kSandglassRunning, 1, kTimedDoorOpening, 0.0f},
        {kSandglassRunning, 19, 0xFF, 44.22f},   {kSandglassRunning, 20, kTimedDoorRattling, 48.0f},
        {kSandglassRunning, 40, 0xFF, 48.2f},    {kSandglassRunning, 41, kTimedDoorClosing, 48.0f},
        {kSandglassRunning, 41, 0xFF, 48.0f},    {kSandglassRunning, 299, 0xFF, 0.29f},    {kSandglassRunning, 300, 0xFF, 0.0f},
        {kSandglassIdle, 0, kTimedDoorClosed, 0.0f},
    };
    // Failures are named by row number, because several rows share the same states.
    int n = 0;
    for (const Row& r : rows) {
        g->entity->action = static_cast<std::uint8_t>(r.glassState);
        SandglassWorkOf(g)->elapsed = r.elapsed;
        DoorStep(door);
        EXPECT_EQ(DoorWorkOf(door)->pending, r.pendingAfter) << "row " << n;
        EXPECT_NEAR(DoorWorkOf(door)->opening, r.opening, 0.01f) << "row " << n;
        ++n;
    }
}

TEST_F(SandglassTest, DoorOfATooShortRunShutsAtOnce) {
    Task* g = Glass(2, 22.3f);
    Task* door = PlaceKept(DoorEntry, {0.0f, 0.0f, 100.0f}, {}, {0, 0, 2});
    door->exec(door);
    // The door is put fully open into its closing state, so a single step has to take it from 48
    // to 0. The glass stands at 22, already past the 21.49 where closing begins for this time.
    door->entity->action = kTimedDoorClosing;
    DoorWorkOf(door)->opening = 48.0f;
    Run(g, 22);
    DoorStep(door);
    EXPECT_EQ(DoorWorkOf(door)->opening, 0.0f);
}

TEST_F(SandglassTest, DoorSoundsLouderNearerWithinItsRange) {
    Task* door = PlaceKept(DoorEntry, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 1});
    door->exec(door);
    Task* player = AddPlayer(0, 4, {0.0f, 0.0f, 0.0f});
    struct Row {
        float distance;
        int heard;
        int volume;
    };
    // The volume falls in a straight line from 60 by 150 over the range: halfway gives 60 - 75 =
    // -15, and 499 gives -89.7, cut to -89. The limit itself is still heard; beyond it the result
    // is 0 and the caller's volume, here 7, is left alone.
    const Row rows[] = {{0.0f, 1, 60}, {250.0f, 1, -15}, {499.0f, 1, -89}, {500.0f, 1, -90}, {500.5f, 0, 7}};
    for (const Row& r : rows) {
        player->entity->pos = {0.0f, 0.0f, r.distance};
        int volume = 7;
        EXPECT_EQ(DoorSoundVolume(door, 500.0f, &volume), r.heard) << r.distance;
        EXPECT_EQ(volume, r.volume) << r.distance;
    }
}

TEST_F(SandglassTest, SmallDoorIsFourFifths) {
    // 0x101 keeps the key 1 in its low byte, and the 0x100 above it asks for the small door.
    Task* door = PlaceKept(DoorEntry, {0.0f, 0.0f, 100.0f}, {}, {0, 0, 0x101});
    door->exec(door);
    ASSERT_NE(DoorWorkOf(door), nullptr);
    EXPECT_FLOAT_EQ(door->entity->scale.x, 0.8f);
    EXPECT_FLOAT_EQ(DoorWorkOf(door)->framePos.y, 40.0f);
}

TEST(SandglassSand, HalvesFollowTheTurn) {
    struct Row {
        float turn;
        std::int32_t count;
        float frame;
    };
    // The frame is (1 - turn) * (count - 1), so a quarter turn of 30 frames gives 0.75 * 29 =
    // 21.75. A single frame always gives 0.
    const Row rows[] = {{1.0f, 30, 0.0f}, {0.0f, 30, 29.0f}, {0.5f, 30, 14.5f}, {0.25f, 30, 21.75f}, {0.0f, 1, 0.0f}};
    for (const Row& r : rows) EXPECT_FLOAT_EQ(SandglassHalfFrame(r.turn, r.count), r.frame) << r.turn << " of " << r.count;
}

TEST(SandglassSand, FallingPiecesFollowTheTumbleAndRestOnTheLastFrame) {
    struct Row {
        std::int32_t tumble;
        float frame;
    };
    // The frame grows with the size of the tumble, whichever its sign: 0x2000 of 0x8000 is a
    // quarter, and a quarter of 20 is 5. A tumble of exactly 0 is the resting case and shows the
    // last frame, 19, which is why -1 and 0 lie so far apart.
    const Row rows[] = {{0, 19.0f}, {-1, 20.0f / 32768.0f}, {1, 20.0f / 32768.0f}, {-0x2000, 5.0f},
                        {-0x4000, 10.0f}, {0x4000, 10.0f}, {-0x8000, 20.0f}};
    for (const Row& r : rows) EXPECT_FLOAT_EQ(SandglassFallingFrame(r.tumble, 20), r.frame) << r.tumble;
}

TEST(SandglassSand, PileRunsWithTheElapsedTimeAndRestsFullWhenIdle) {
    struct Row {
        std::uint8_t state;
        std::int32_t elapsed;
        float time;
        std::int32_t count;
        float frame;
    };
    // An idle glass shows the last frame whatever its elapsed time. Otherwise the pile is at
    // elapsed / time * (count - 1), so 150 of 300 with 60 frames gives 29.5; a carried glass
    // follows the same rule as a running one. A time of 0 gives frame 0, with no division by it.
    const Row rows[] = {
        {kSandglassIdle, 150, 300.0f, 60, 59.0f},   {kSandglassIdle, 0, 300.0f, 45, 44.0f},
        {kSandglassRunning, 0, 300.0f, 60, 0.0f},   {kSandglassRunning, 1, 300.0f, 60, 59.0f / 300.0f},
        {kSandglassRunning, 150, 300.0f, 60, 29.5f}, {kSandglassRunning, 300, 300.0f, 60, 59.0f},
        {kSandglassRunning, 1, 0.0f, 60, 0.0f},     {kSandglassCarried, 0, 1380.0f, 60, 0.0f},
        {kSandglassCarried, 690, 1380.0f, 60, 29.5f},
    };
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(SandglassPileFrame(r.state, r.elapsed, r.time, r.count), r.frame)
            << int(r.state) << ": " << r.elapsed << " of " << r.time;
}

TEST(SandglassSand, ThinStreamSwellsInAndThinsOutOverFifteenFrames) {
    struct Row {
        float a;
        std::int32_t count;
        float scale;
    };
    // The scale is a / 15 at the start and (count - a) / 15 at the end, with 1 between: 7.5 gives
    // 0.5, and 45.5 of 60 gives 14.5 / 15.
    const Row rows[] = {
        {0.0f, 60, 0.0f},   {7.5f, 60, 0.5f},       {14.9f, 60, 14.9f / 15.0f}, {15.0f, 60, 1.0f},
        {45.0f, 60, 1.0f},  {45.5f, 60, 14.5f / 15.0f}, {59.0f, 60, 1.0f / 15.0f}, {60.0f, 60, 0.0f},
        {10.0f, 20, 10.0f / 15.0f}, // both ends near: the start's rule first
    };
    for (const Row& r : rows) EXPECT_FLOAT_EQ(SandglassStreamScale(r.a, r.count), r.scale) << r.a << " of " << r.count;
}

// A slamming door shakes the camera of the nearer player: 8 / distance, the
// most within 1, two frames and then the camera's fade; a running stronger
// shake stands.
class DoorQuakeTest : public SandglassTest {
protected:
    // The cameras and the two-player switch are global, so both are saved whole here and restored
    // after each test, before the base class takes down its tasks.
    void SetUp() override {
        SandglassTest::SetUp();
        savedTwo_ = TwoPlayerMode;
        for (int c = 0; c < 2; ++c) savedCameras_[c] = CameraWorks[c];
    }
    void TearDown() override {
        for (int c = 0; c < 2; ++c) CameraWorks[c] = savedCameras_[c];
        TwoPlayerMode = savedTwo_;
        SandglassTest::TearDown();
    }
    // Writes a complete shake request, so nothing from an earlier row remains in the camera.
    static void SetShake(int c, int mode, int count, float amplitude) {
        CameraWorks[c].shakeMode = mode;
        CameraWorks[c].shakeCount = count;
        CameraWorks[c].shakeAmplitude = amplitude;
        CameraWorks[c].shakeOffset = {};
    }
    CameraWork savedCameras_[2]{};
    int savedTwo_ = 0;
};

TEST_F(DoorQuakeTest, NearerPlayersCameraShakesByDistanceUnlessAStrongerShakeRuns) {
    struct Shake {
        int mode, count;
        float amplitude;
    };
    struct Row {
        const char* what;
        int two;
        float d1, d2; // players' distances from the door
        Shake before;  // the shaken camera's request before the slam
        int camera;    // the camera that shakes
        Shake after;
    };
    // The new amplitude is 8 / distance, 8 / 20 = 0.4 in most rows. A shake already there stands
    // only if it is stronger and has frames left: 0.41 with 30 to go stays, an equal 0.4 is
    // replaced, and so is a 5.0 whose count is 0 or -1.
    const Row rows[] = {
        {"far", 0, 20.0f, 1000.0f, {0, 0, 0.0f}, 0, {1, 2, 0.4f}},
        {"two away", 0, 2.0f, 1000.0f, {0, 0, 0.0f}, 0, {1, 2, 4.0f}},
        {"just over 1", 0, 1.0001f, 1000.0f, {0, 0, 0.0f}, 0, {1, 2, 8.0f / 1.0001f}},
        {"at 1: the most", 0, 1.0f, 1000.0f, {0, 0, 0.0f}, 0, {1, 2, kDoorQuakeMax}},
        {"on the door", 0, 0.0f, 1000.0f, {0, 0, 0.0f}, 0, {1, 2, kDoorQuakeMax}},
        {"stronger runs", 0, 20.0f, 1000.0f, {1, 2, 1.0f}, 0, {1, 2, 1.0f}},
        {"stronger fading", 0, 20.0f, 1000.0f, {2, 30, 0.41f}, 0, {2, 30, 0.41f}},
        {"equal replaces", 0, 20.0f, 1000.0f, {2, 30, 0.4f}, 0, {1, 2, 0.4f}},
        {"stronger spent", 0, 20.0f, 1000.0f, {0, 0, 5.0f}, 0, {1, 2, 0.4f}},
        {"stronger endless", 0, 20.0f, 1000.0f, {1, -1, 5.0f}, 0, {1, 2, 0.4f}},
        {"two players, 2 nearer", 1, 100.0f, 10.0f, {0, 0, 0.0f}, 1, {1, 2, 0.8f}},
        {"two players, 1 nearer", 1, 10.0f, 100.0f, {0, 0, 0.0f}, 0, {1, 2, 0.8f}},
        {"one player: 2 not asked", 0, 100.0f, 10.0f, {0, 0, 0.0f}, 0, {1, 2, 0.08f}},
    };
    Task* door = PlaceKept(DoorEntry, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 1});
    Task* p1 = AddPlayer(0, 4, {});
    Task* p2 = AddPlayer(1, 5, {});
    ASSERT_TRUE(p1 && p2);
    for (const Row& r : rows) {
        TwoPlayerMode = r.two;
        // The players stand on different axes from the door at the origin, so each distance is
        // just the one coordinate.
        p1->entity->pos = {0.0f, 0.0f, r.d1};
        p2->entity->pos = {r.d2, 0.0f, 0.0f};
        // Both cameras are stilled first and the earlier shake is put on one of them, so the other
        // must still read mode 0 after the slam.
        SetShake(0, 0, 0, 0.0f);
        SetShake(1, 0, 0, 0.0f);
        SetShake(r.camera, r.before.mode, r.before.count, r.before.amplitude);
        DoorQuake(door);
        const CameraWork& c = CameraWorks[r.camera];
        EXPECT_EQ(c.shakeMode, r.after.mode) << r.what;
        EXPECT_EQ(c.shakeCount, r.after.count) << r.what;
        EXPECT_FLOAT_EQ(c.shakeAmplitude, r.after.amplitude) << r.what;
        EXPECT_EQ(CameraWorks[1 - r.camera].shakeMode, 0) << r.what << ": the other camera stays still";
    }
}

TEST_F(DoorQuakeTest, CameraShakesTwoFramesThenFades) {
    Task* door = PlaceKept(DoorEntry, {0.0f, 0.0f, 0.0f}, {}, {0, 0, 1});
    AddPlayer(0, 4, {0.0f, 0.0f, 2.0f});
    // Set by hand because the switch is global and decides whether the second player is asked at
    // all.
    TwoPlayerMode = 0;
    SetShake(0, 0, 0, 0.0f);
    DoorQuake(door);
    CameraWork& c = CameraWorks[0];
    // At a distance of 2 the amplitude is 8 / 2 = 4, and each offset stays within half of that to
    // either side. Two updates use up the count of 2, and the third finds it spent and starts the
    // fade, mode 2 with 60 frames.
    for (int frame = 0; frame < 3; ++frame) {
        CameraShakeUpdate(c);
        for (const float o : {c.shakeOffset.x, c.shakeOffset.y, c.shakeOffset.z}) EXPECT_LE(std::fabs(o), 2.0f) << frame;
    }
    EXPECT_EQ(c.shakeMode, 2);
    EXPECT_EQ(c.shakeCount, 60);
}

} // namespace o_dc_sandglass_test
