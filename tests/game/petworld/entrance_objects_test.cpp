// The entrance hall: the elevator's rise, shake and gate call, the platform's
// land class, the lamps' bulb cycle, the intro camera's flight and its skips,
// the entrants put on the platform and held on it, and the gate that leaves
// for the race once.
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/petworld/stg_entrance/al_entrance.h"
#include "src/petworld/stg_race/al_race.h"
#include "tests/game/petworld/creature_rig.h"

#include "src/stage/pause_menu.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

EntranceElevator FreshElevator() {
    EntranceElevator e{};
    e.pos = {0.0f, 0.0f, -75.5f};
    e.door = 12.0f;
    e.offset = -20.0f;
    return e;
}

// Frames until `bit` comes back from the step, at most `limit`; 0 when never.
int FramesUntil(EntranceElevator& e, unsigned bit, int limit) {
    for (int n = 1; n <= limit; ++n)
        if (ALO_EntranceElevatorStep(e) & bit) return n;
    return 0;
}

TEST(EntranceElevator, RisesInThreeHundredThirtyFourFramesWithTheDoorsOpenAfterOneHundred) {
    EntranceElevator e = FreshElevator();
    // Waiting: nothing moves.
    EXPECT_EQ(ALO_EntranceElevatorStep(e), 0u);
    EXPECT_FLOAT_EQ(e.offset, -20.0f);
    e.state = 1;
    for (int n = 1; n <= 99; ++n) EXPECT_EQ(ALO_EntranceElevatorStep(e), kElevatorRiseSound) << n;
    EXPECT_LT(e.door, kElevatorDoorOpen);
    ALO_EntranceElevatorStep(e);
    EXPECT_FLOAT_EQ(e.door, kElevatorDoorOpen);
    int frames = 100;
    unsigned act = 0;
    while (e.state == 1 && frames < 400) {
        act = ALO_EntranceElevatorStep(e);
        ++frames;
    }
    EXPECT_EQ(frames, 334);
    EXPECT_EQ(act, kElevatorRiseSound | kElevatorArriveSound);
    EXPECT_EQ(e.offset, 0.0f);
    EXPECT_EQ(e.door, kElevatorDoorOpen);
    EXPECT_EQ(e.state, 2);
}

TEST(EntranceElevator, ShakesSevenFramesThenTheEntrantsArriveAndTheGateOpensSixHundredLater) {
    platform::crt::Srand(11);
    EntranceElevator e = FreshElevator();
    e.state = 2;
    e.offset = 0.0f;
    bool moved = false;
    for (int n = 1; n <= kElevatorShakeFrames; ++n) {
        EXPECT_EQ(ALO_EntranceElevatorStep(e), 0u) << n;
        EXPECT_LE(std::fabs(e.offset), 0.05f);
        moved = moved || e.offset != 0.0f;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(ALO_EntranceElevatorStep(e), kElevatorArrive);
    EXPECT_EQ(e.offset, 0.0f);
    EXPECT_EQ(e.state, 3);
    EXPECT_EQ(FramesUntil(e, kElevatorOpenGate, 700), kElevatorGateWait + 1);
    EXPECT_EQ(e.state, 4);
    EXPECT_EQ(FramesUntil(e, ~0u, 50), 0);
}

TEST(EntranceElevator, PlatformLandClassByRadius) {
    struct Row {
        float radius;
        std::uint32_t flags;
    };
    const Row rows[] = {
        {15.01f, 0x08000001u}, {15.0f, 0x28000001u}, {12.02f, 0x28000001u}, {5.01f, 0x28000001u},
        {5.0f, 0x48000001u},   {-1.99f, 0x48000001u}, {-2.0f, 0x68000001u},
    };
    for (const Row& r : rows) EXPECT_EQ(ALO_EntranceElevatorLandFlags(r.radius), r.flags) << r.radius;
}

TEST(EntranceLamps, BulbsChangeEverySecondFrameThroughSixteenToThirtyOne) {
    EntranceLampManager m{};
    struct Row {
        int frame;
        int id; // -1: no change this frame
    };
    const Row rows[] = {{1, -1}, {2, 17}, {3, -1}, {4, 18}, {30, 31}, {31, -1}, {32, 16}, {34, 17}};
    int frame = 0;
    for (const Row& r : rows) {
        bool changed = false;
        while (frame < r.frame) {
            changed = ALO_EntranceLampStep(m);
            ++frame;
        }
        EXPECT_EQ(changed, r.id >= 0) << r.frame;
        if (r.id >= 0) {
            EXPECT_EQ(m.frame, r.id) << r.frame;
        }
    }
}

TEST(EntranceLamps, TargetPointsLieOnTheArcBeforeTheGate) {
    const float xs[kEntranceSlots] = {-30, -26, -18, -6, 6, 18, 26, 30};
    const float zs[kEntranceSlots] = {-105, -117, -126, -132, -132, -126, -117, -105};
    for (int i = 0; i < kEntranceSlots; ++i) {
        const qzVector p = ALO_EntranceTargetPoint(i);
        EXPECT_EQ(p.x, xs[i]);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, zs[i]);
    }
}

// --- The intro camera ---

struct Flight {
    EntranceIntroCamera cam{};
    EntranceCameraView view{};
    int frames = 0;
    int Run(const EntranceCameraSense& s = {}) {
        ++frames;
        return AL_EntranceIntroCameraStep(cam, view, s);
    }
    // Frames spent until the state changes from `state`.
    int Through(int state) {
        int n = 0;
        while (cam.state == state && n < 1000) {
            Run();
            ++n;
        }
        return n;
    }
};

TEST(EntranceIntroCamera, FlightRisesFliesSlowsAndSettlesWithItsPitch) {
    Flight f;
    StageMenuSwitch = 1;
    f.Run();
    EXPECT_EQ(StageMenuSwitch, 0) << "the flight's start clears the stage's menu switch";
    StageMenuSwitch = 1;
    EXPECT_EQ(f.cam.state, 1);
    EXPECT_EQ(f.view.pos.y, 8.0f);
    EXPECT_EQ(f.view.pos.z, 124.0f);
    EXPECT_EQ(f.view.ax, 728);
    EXPECT_EQ(f.Through(1), 160);
    EXPECT_EQ(f.view.ax, 88);
    const int fly = f.Through(2);
    EXPECT_NEAR(fly, 155, 3);
    EXPECT_EQ(f.view.ax, 0);
    EXPECT_EQ(f.Through(3), 41);
    EXPECT_NEAR(f.view.ax, 410, 10);
    bool created = false;
    int settle = 0;
    while (!created && settle < 200) {
        created = f.Run();
        ++settle;
    }
    EXPECT_TRUE(created);
    EXPECT_NEAR(settle, 38, 3);
    EXPECT_EQ(f.cam.state, 5);
    EXPECT_EQ(f.view.pos.y, 11.5f);
    EXPECT_EQ(f.view.pos.z, -33.0f);
    EXPECT_NEAR(f.view.ax, -122, 30);
    EXPECT_NEAR(f.frames, 395, 6);
    // Arrived once: state 5 holds its view and never creates again.
    const EntranceCameraView held = f.view;
    for (int n = 0; n < 5; ++n) EXPECT_FALSE(f.Run());
    EXPECT_EQ(f.view.ax, held.ax);
    EXPECT_EQ(f.view.pos.z, held.pos.z);
}

TEST(EntranceIntroCamera, SkipsByConfirmAfterSixtyOneFramesOrAtOnceFromTheRaceOrTheFrontEnd) {
    struct Row {
        const char* what;
        int frame; // the frame of the flight the sense is given on
        EntranceCameraSense sense;
        bool skips;
    };
    const Row rows[] = {
        {"confirm on the 61st frame", 61, {true, false, false}, false},
        {"confirm on the 62nd frame", 62, {true, false, false}, true},
        {"confirm on the first frame", 1, {true, false, false}, false},
        {"entered straight into the entrance", 1, {false, true, false}, true},
        {"back from a race", 1, {false, false, true}, true},
    };
    for (const Row& r : rows) {
        Flight f;
        for (int n = 1; n < r.frame; ++n) f.Run();
        f.Run(r.sense);
        EXPECT_EQ(f.cam.state == 4, r.skips) << r.what;
        if (!r.skips) continue;
        EXPECT_EQ(f.view.pos.y, 11.5f) << r.what;
        EXPECT_EQ(f.view.pos.z, -33.0f) << r.what;
        EXPECT_EQ(f.view.ax, -14) << r.what;
        EXPECT_TRUE(f.Run()) << r.what;
        EXPECT_EQ(f.view.ax, -28) << r.what;
        EXPECT_EQ(f.cam.state, 5) << r.what;
    }
}

// --- The objects as tasks ---

class EntranceObjectsTest : public creaturetest::CreatureRig {
  protected:
    void SetUp() override {
        CreatureRig::SetUp();
        AL_CurrentKind() = AL_NextKind() = 5;
        AL_PreviousKind() = 1;
        EndReason = kEndNone;
        for (VobiRecord*& r : AL_RaceEntrants) r = nullptr;
        for (Task*& t : ALO_EntranceElevatorEntrants) t = nullptr;
    }
    void TearDown() override {
        for (VobiRecord*& r : AL_RaceEntrants) r = nullptr;
        for (Task*& t : ALO_EntranceElevatorEntrants) t = nullptr;
        AL_RaceWorkBlock().selection = {};
        EndReason = kEndNone;
        AL_PreviousKind() = -1;
        CreatureRig::TearDown();
    }
    static void Run(Task* task, int frames) {
        for (int n = 0; n < frames; ++n) task->exec(task);
    }
};

TEST_F(EntranceObjectsTest, GateOpensInSeventyFramesAndLeavesForTheRaceOnlyOnce) {
    ALO_CreateEntranceGate();
    Task* gate = ALO_EntranceGateTask;
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->entity->pos.z, -101.5f);
    Run(gate, 5);
    EXPECT_EQ(ALO_EntranceGateFrame(gate), 0.0f);
    gate->entity->action = 1;
    int opening = 0;
    while (gate->entity->action == 1 && opening < 100) {
        Run(gate, 1);
        ++opening;
    }
    EXPECT_NEAR(opening, 70, 1);
    EXPECT_EQ(ALO_EntranceGateFrame(gate), kGateOpenFrame);
    Run(gate, 241);
    EXPECT_EQ(AL_NextKind(), 5);
    EXPECT_EQ(EndReason, kEndNone);
    Run(gate, 1);
    EXPECT_EQ(AL_NextKind(), 4);
    EXPECT_EQ(AL_PreviousKind(), 5);
    EXPECT_EQ(EndReason, kEndRestartPoint);
    // The frames until the stage ends leave nothing to repeat.
    EndReason = kEndNone;
    AL_NextKind() = 5;
    Run(gate, 30);
    EXPECT_EQ(EndReason, kEndNone);
    EXPECT_EQ(AL_NextKind(), 5);
}

TEST_F(EntranceObjectsTest, ElevatorOpensTheGateOnlyWhenOneExistsAndKeepsEntrantsOnTheFloor) {
    ALO_CreateEntranceElevator();
    Task* lift = ALO_EntranceElevatorTask;
    ASSERT_NE(lift, nullptr);
    EntranceElevator* e = ALO_EntranceElevatorOf(lift);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->pos.z, -75.5f);
    EXPECT_EQ(e->door, 12.0f);
    EXPECT_EQ(e->offset, -20.0f);
    // Without a gate the elevator still finishes.
    e->offset = 0.0f;
    e->state = 3;
    e->counter = kElevatorGateWait;
    Run(lift, 1);
    EXPECT_EQ(e->state, 4);

    ALO_CreateEntranceGate();
    ASSERT_NE(ALO_EntranceGateTask, nullptr);
    e->state = 3;
    e->counter = kElevatorGateWait - 1;
    Run(lift, 1);
    EXPECT_EQ(ALO_EntranceGateTask->entity->action, 0);
    Run(lift, 1);
    EXPECT_EQ(ALO_EntranceGateTask->entity->action, 1);

    // An entrant below the floor is put back on it; one above stays.
    Task* low = Spawn({1.0f, -3.0f, -75.0f});
    Task* high = Spawn({2.0f, 0.5f, -75.0f});
    ALO_EntranceElevatorEntrants[2] = low;
    ALO_EntranceElevatorEntrants[5] = high;
    Work(low)->flags &= ~0x400u;
    Work(high)->flags &= ~0x400u;
    low->entity->flags &= ~0x1u;
    Run(lift, 1);
    EXPECT_EQ(low->entity->pos.y, 0.0f);
    EXPECT_TRUE(low->entity->flags & 0x1u);
    EXPECT_TRUE(Work(low)->flags & 0x400u);
    EXPECT_EQ(high->entity->pos.y, 0.5f);
    EXPECT_FALSE(Work(high)->flags & 0x400u);
}

TEST_F(EntranceObjectsTest, FillPutsEachEntrantOnThePlatformWaitingWithItsTarget) {
    VobiRecord player{};
    vobi::Set<std::uint8_t>(&player, vobi::kType, 2);
    VobiRecord guest{};
    vobi::Set<std::uint8_t>(&guest, vobi::kType, 5);
    struct Row {
        int category;
        bool guestStays; // the table's slot 3 is kept (multiplayer) or rebuilt from the rivals
    };
    for (const Row r : {Row{kRaceBeginner, false}, Row{kRaceMulti, true}}) {
        AL_RaceWorkBlock().selection.category = static_cast<std::int8_t>(r.category);
        AL_RaceEntrants[0] = &player;
        AL_RaceEntrants[3] = &guest;
        ALO_EntranceElevatorFill();
        EXPECT_EQ(AL_RaceEntrants[3] == &guest, r.guestStays) << r.category;
        for (int i = 0; i < kEntranceSlots; ++i) {
            Task* t = ALO_EntranceElevatorEntrants[i];
            EXPECT_EQ(t != nullptr, AL_RaceEntrants[i] != nullptr) << i;
            if (!t) continue;
            const qzVector p = t->entity->pos;
            const float r = std::hypot(p.x, p.z + 75.0f);
            EXPECT_GE(r, 1.0f - 1e-4f);
            EXPECT_LT(r, 9.0f + 1e-4f);
            EXPECT_EQ(Move(t)->targetPoint.x, ALO_EntranceTargetPoint(i).x);
            EXPECT_EQ(Move(t)->targetPoint.z, ALO_EntranceTargetPoint(i).z);
            EXPECT_TRUE(Work(t)->flags & 0x2000u);
            EXPECT_FALSE(Work(t)->flags & 0x20u);
            EXPECT_EQ(AL_CurrentBehavior(t), &AL_BehaviorElevatorWait);
        }
        for (Task* t : ALO_EntranceElevatorEntrants)
            if (t) TaskDelete(t);
    }
}

} // namespace

// --- Player 1's walk in ---

// The master's states frame by frame, player 1 starting at z 5 with a
// motion parameter of 77 in its work and some speed: three frames held facing
// the gate with no speed, then at z 110 with the motion speed 0.364, then
// 0.52 a frame down z until it is no longer above -30 (270 steps, ending at
// -30.4), then held again with command 9 (its parameter untouched) and
// facing the gate; nothing after that.
TEST_F(EntranceObjectsTest, PlayerOneWalksInFromTheFarEndAndIsHeldAtTheGate) {
    Task* player = PutPlayer({3.0f, 0.0f, 5.0f});
    PlayerWorks[0]->commandParam = 77;
    Task* master = TaskCreateWithWork(kTaskEntity, 3, nullptr, "entrance master");
    ASSERT_TRUE(player && master);
    EntityData* p = player->entity;
    EntityData* m = master->entity;

    AL_EntranceHoldPlayer();
    EXPECT_EQ(p->command, 9);
    EXPECT_TRUE(p->flags & 0x1000) << "the command is pending";
    EXPECT_EQ(p->rot.y, -0x4000);
    EXPECT_EQ(PlayerWorks[0]->commandParam, 77u) << "the motion is the work's own";
    p->flags = 0;
    p->command = 0;
    p->rot.y = 0x1234;

    const struct {
        int calls;  // frames run so far
        int action; // the master's state after them
        float z;
        bool held;  // command 9 pending
    } rows[] = {
        {1, 1, 5.0f, false},
        {4, 1, 5.0f, false},           // the third frame held
        {5, 2, 110.0f, false},         // placed at the far end
        {6, 2, 109.48f, false},        // the first step
        {274, 2, -29.88f, false},      // 269 steps: still above -30
        {275, 2, -30.4f, false},       // the 270th step
        {276, 3, -30.4f, true},        // no longer above: held
        {280, 3, -30.4f, true},        // and nothing more
    };
    int calls = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.calls);
        while (calls < r.calls) {
            PlayerWorks[0]->speed = {1.5f, 0.5f, 0.25f};
            AL_EntranceWalkFrame(m);
            ++calls;
        }
        EXPECT_EQ(m->action, r.action);
        EXPECT_NEAR(p->pos.z, r.z, 0.01f);
        EXPECT_EQ(p->pos.x, r.calls >= 5 ? 0.0f : 3.0f);
        EXPECT_EQ((p->flags & 0x1000) != 0, r.held);
        if (r.held) {
            EXPECT_EQ(p->command, 9);
        }
        if (r.action == 1 && r.calls > 1) { // the first frame only moves to state 1
            EXPECT_EQ(p->rot.y, -0x4000);
            EXPECT_EQ(PlayerWorks[0]->speed.x, 0.0f) << "no speed while held";
            EXPECT_EQ(PlayerWorks[0]->speed.y, 0.0f);
        }
        if (r.action >= 2) {
            EXPECT_FLOAT_EQ(PlayerWorks[0]->motionSpeedParam, 0.364f);
        }
    }
    EXPECT_EQ(p->rot.y, -0x4000);
    EXPECT_EQ(PlayerWorks[0]->commandParam, 77u);
}
