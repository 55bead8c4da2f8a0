// Pad vibration: the request gate, power, time and count clamping, the pulse
// period, and the per-port task that starts the motor a step late and stops it
// on time, observed through a virtual controller's rumble.
#include "src/core/vibration.h"

#include "port/app_shell.h"
#include "port/console_pad.h"
#include "port/controller.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/petworld/module/pet_world.h"
#include "src/save/card.h"
#include "src/stage/stage_game.h"
#include "tests/game/controller_rig.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::VirtualPad;

// Sets the state in which a request for player 0 passes the gate, so that each test case can upset
// one condition and see its effect alone. TearDown calls it too, because these are globals that
// outlive the test.
void ResetGameState() {
    DemoMode = 0;
    TwoPlayerMode = 0;
    StageNumber = 1;
    CardStatus = 0;
    VibrationEnabled = 1;
    // Equal words mean no garden state change, which would otherwise end a running task once
    // StageNumber is 90.
    PetGardenStateWords[0] = PetGardenStateWords[1] = 0;
    for (int k = 0; k < kVibrationPorts; ++k) PadPortTable[k] = k;
    PadInputLive = 1;
}

class VibrationTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        std::memset(ConsolePads, 0, sizeof ConsolePads);
        ResetGameState();
    }
    // Tasks go first, since deleting a running one sends a stop to its pad. The pad records are
    // zeroed before PadsUpdate so that the update sees empty ports. rig_ is a member, so its
    // virtual pads outlive this whole function.
    void TearDown() override {
        TaskDeleteAll();
        ResetGameState();
        std::memset(ConsolePads, 0, sizeof ConsolePads);
        PadsUpdate(); // no port stays present for the other tests
        TaskTest::TearDown();
    }

    // Plugs in `count` controllers and reads the ports once, so the players
    // have their pads.
    void Start(int count) {
        // A failed ASSERT here leaves only this helper; the calling test still runs on.
        ASSERT_TRUE(rig_.Start(count));
        qzPadReadAll();
        PadsUpdate();
    }
    VirtualPad& Pad(int i) { return rig_.pad(i); }
    static void Step() { TaskRunLevel(0); }
    // Gives the live settings inside the task's work3, not a copy, or null when the port has no
    // task. Take it again after a task is deleted.
    static const VibrationSettings* Settings(int port) {
        return VibTasks[port] ? static_cast<const VibrationSettings*>(VibTasks[port]->work3) : nullptr;
    }

    padtest::ControllerRig rig_;
};

// The motor value the pad receives for a strength: twice its size.
Uint16 Motor(int strength) { return static_cast<Uint16>(2 * (strength < 0 ? -strength : strength)); }

// Strength is 4681 per unit of power, so 7 gives 32767 and 3 gives 14043. The task ends on step
// count + 4: a count of 6 ends on step 10, and 300, clamped to 255, ends on step 259.
TEST_F(VibrationTest, TheMotorRunsFromTheSecondStepUntilTheTaskEnds) {
    Start(1);
    VirtualPad& pad = Pad(0);
    const struct {
        int power, count;
        int strength;
        int endStep; // the step whose deletion stops the motor
    } cases[] = {
        {7, 0, 32767, 10},   // count |power| - 1 = 6
        {1, 0, 9362, 5},     // power 1 is 2: count 1
        {-1, 0, -9362, 5},   // a negative power shakes as hard
        {-7, 0, -32767, 10},
        {9, 0, 32767, 10},   // clamped to 7
        {3, 5, 14043, 9},    // a given count
        {5, 300, 23405, 259}, // at most 255
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "power " << c.power << " count " << c.count);
        // The pad is shared by all cases, so its call total restarts here; one start and one stop
        // then make exactly 2.
        pad.rumbleCalls = 0;
        VibrationStart(0, c.power, 30, c.count);
        ASSERT_NE(VibTasks[0], nullptr);
        EXPECT_STREQ(VibTasks[0]->name, "VibTask");
        Step();
        EXPECT_EQ(pad.rumbleCalls, 0); // not yet
        Step();
        EXPECT_EQ(pad.rumbleCalls, 1);
        EXPECT_EQ(pad.lowRumble, Motor(c.strength));
        EXPECT_EQ(pad.highRumble, Motor(c.strength));
        // Two steps have run already, so this stops one short of endStep. The unchanged call total
        // shows that the strength is sent once, not on every step.
        for (int step = 3; step < c.endStep; ++step) Step();
        EXPECT_EQ(pad.rumbleCalls, 1);
        EXPECT_NE(VibTasks[0], nullptr);
        Step();
        EXPECT_EQ(VibTasks[0], nullptr);
        EXPECT_EQ(pad.rumbleCalls, 2);
        EXPECT_EQ(pad.lowRumble, 0);
        EXPECT_EQ(TaskLevelHeads[0], nullptr);
    }
}

// With power 0 the computed count falls below that of power 1, so the task is gone after its third
// step.
TEST_F(VibrationTest, PowerZeroAsksTheMotorForNothing) {
    Start(1);
    VibrationStart(0, 0, 30, 0);
    Step();
    Step(); // strength 0: the motor, already still, is not started
    EXPECT_EQ(Pad(0).rumbleCalls, 0);
    Step();
    EXPECT_EQ(VibTasks[0], nullptr);
}

TEST_F(VibrationTest, SettingsOfPlainAndPulsedRequests) {
    Start(1);
    // The stored count is one above the effective count: power 7 computes 6 and stores 7, a given
    // 1 stores 2. Mode is 1 for a computed count, 2 for a given one and 3 for a pulse. Time is
    // held to 15..59.
    const struct {
        const char* name;
        bool pulse;
        int power, time, count;
        VibrationSettings want;
    } cases[] = {
        {"computed count", false, 7, 30, 0, {0, 1, 7, 30, 0, 7}},
        {"negative count", false, -4, 30, -9, {0, 1, -4, 30, 0, 4}},
        {"given count", false, 2, 30, 1, {0, 2, 2, 30, 0, 2}},
        {"short time", false, 2, 3, 0, {0, 1, 2, 15, 0, 2}},
        {"long time", false, 2, 200, 0, {0, 1, 2, 59, 0, 2}},
        {"pulse", true, 2, 30, 4, {0, 3, 2, 30, 17, 16}},           // period 30 x 4 / 8 = 15
        {"pulse, clamped", true, 9, 90, 24, {0, 3, 7, 59, 5, 51}},  // 59 x 24 / 28 = 50
        {"pulse, short", true, 7, 15, 1, {0, 3, 7, 15, 255, 2}},    // 0 becomes 1
        {"pulse, negative", true, -7, 30, 4, {0, 3, -7, 30, 255, 2}},
        {"pulse, power 0", true, 0, 30, 4, {0, 3, 0, 30, 255, 2}},  // nothing to divide by
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pulse) {
            // The period is time x count / (4 x power), at least 1, and the amplitude is 255 /
            // period: 15 gives 17, and 50 gives 5. The divisor keeps its sign, so power -7 yields
            // -4, which is raised to 1.
            VibrationStartPulse(0, c.power, c.time, c.count);
        } else {
            VibrationStart(0, c.power, c.time, c.count);
        }
        const VibrationSettings* s = Settings(0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->port, c.want.port);
        EXPECT_EQ(s->mode, c.want.mode);
        EXPECT_EQ(s->power, c.want.power);
        EXPECT_EQ(s->time, c.want.time);
        EXPECT_EQ(s->amplitude, c.want.amplitude);
        EXPECT_EQ(s->count, c.want.count);
    }
}

TEST_F(VibrationTest, RequestsAreRefusedOutsideTheirGate) {
    Start(2);
    const struct {
        const char* name;
        int player;
        // Each case changes its globals through a captureless lambda, which converts to this plain
        // function pointer.
        void (*set)();
        bool accepted;
    } cases[] = {
        {"player 1", 0, [] {}, true},
        {"while reading the card", 0, [] { CardStatus = 2; }, true},
        {"a demo plays", 0, [] { DemoMode = 1; }, false},
        {"vibration off", 0, [] { VibrationEnabled = 0; }, false},
        {"a save is written", 0, [] { CardStatus = 1; }, false},
        {"player 2 alone", 1, [] {}, false},
        {"player 2 in two-player play", 1, [] { TwoPlayerMode = 1; }, true},
        {"player 2 in the pet garden", 1, [] { StageNumber = 90; }, true},
        {"no pad on the port", 0, [] { ConsolePads[0].supportMask = 0; }, false},
        {"no vibration port", 0, [] { PadPortTable[0] = -1; }, false},
        {"player 5", 5, [] { TwoPlayerMode = 1; }, false},
        {"player -1", -1, [] { TwoPlayerMode = 1; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskDeleteAll();
        ResetGameState();
        // ResetGameState leaves ConsolePads alone, so the ports are read again before set() clears
        // a supportMask. PadsUpdate must follow set() to carry that change to the players' pads.
        qzPadReadAll();
        c.set();
        PadsUpdate();
        // Players 5 and -1 have no slot of their own, so port 0 is checked for them.
        const int port = c.player == 1 ? 1 : 0;
        VibrationStart(c.player, 5, 30, 0);
        EXPECT_EQ(VibTasks[port] != nullptr, c.accepted);
        // Without this, the task from the plain request would still fill the slot and hide a
        // refused pulse.
        TaskDeleteAll();
        VibrationStartPulse(c.player, 5, 30, 4);
        EXPECT_EQ(VibTasks[port] != nullptr, c.accepted);
    }
}

TEST_F(VibrationTest, PlayerTwosRumbleGoesToTheSecondPad) {
    Start(2);
    TwoPlayerMode = 1;
    VibrationStart(1, 4, 15, 0);
    Step();
    Step();
    EXPECT_EQ(Pad(0).rumbleCalls, 0);
    EXPECT_EQ(Pad(1).lowRumble, Motor(18724));
}

TEST_F(VibrationTest, ANewRequestRestartsTheRunningTask) {
    Start(1);
    VirtualPad& pad = Pad(0);
    VibrationStart(0, 7, 30, 10);
    Task* task = VibTasks[0];
    // A count of 10 would last until step 14, so the second request arrives in mid-run.
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(pad.lowRumble, Motor(32767));

    VibrationStart(0, 3, 30, 2);
    EXPECT_EQ(VibTasks[0], task);
    EXPECT_EQ(Settings(0)->power, 3);
    Step();
    // The new settings are in place at once, but the motor keeps the old strength until the
    // restarted task reaches its second step.
    EXPECT_EQ(pad.lowRumble, Motor(32767));
    Step(); // its second step again
    EXPECT_EQ(pad.lowRumble, Motor(14043));
    // The steps are counted from the restart: count 2 ends on step 6.
    for (int step = 3; step < 6; ++step) Step();
    EXPECT_NE(VibTasks[0], nullptr);
    Step();
    EXPECT_EQ(VibTasks[0], nullptr);
    EXPECT_EQ(pad.lowRumble, 0);
}

TEST_F(VibrationTest, ASaveOrAGardenStateChangeEndsTheTaskAtOnce) {
    Start(1);
    VirtualPad& pad = Pad(0);
    // The garden ends a task only when StageNumber is 90, the two words differ and the first is
    // not -1.
    const struct {
        const char* name;
        void (*set)();
        bool ends;
    } cases[] = {
        {"a save is written", [] { CardStatus = 1; }, true},
        {"the garden changes state", [] {
             StageNumber = 90;
             PetGardenStateWords[0] = 3;
             PetGardenStateWords[1] = 2;
         }, true},
        {"the garden's state is -1", [] {
             StageNumber = 90;
             PetGardenStateWords[0] = -1;
             PetGardenStateWords[1] = 2;
         }, false},
        {"the words differ outside the garden", [] {
             PetGardenStateWords[0] = 3;
             PetGardenStateWords[1] = 2;
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskDeleteAll();
        ResetGameState();
        VibrationStart(0, 7, 30, 0);
        Step();
        Step();
        ASSERT_EQ(pad.lowRumble, Motor(32767));
        c.set();
        // This is the third step, far from the normal end on step 10, so a task missing here was
        // ended by the changed state.
        Step();
        EXPECT_EQ(VibTasks[0] == nullptr, c.ends);
        EXPECT_EQ(pad.lowRumble, c.ends ? 0 : Motor(32767));
    }
}

// No step runs after the deletion, so the stop must come from deleting the task itself and not
// from its step function.
TEST_F(VibrationTest, DeletingTheTaskWithItsLevelStopsTheMotor) {
    Start(1);
    VibrationStart(0, 6, 30, 50);
    Step();
    Step();
    ASSERT_EQ(Pad(0).lowRumble, Motor(28086));
    TaskDeleteAll();
    EXPECT_EQ(VibTasks[0], nullptr);
    EXPECT_EQ(Pad(0).lowRumble, 0);
}

TEST_F(VibrationTest, StopAllStopsBothPlayersAtOnce) {
    Start(2);
    TwoPlayerMode = 1;
    // A count of 100 keeps both motors running well past the two steps, so only VibrationStopAll
    // can account for the zeros.
    VibrationStart(0, 7, 30, 100);
    VibrationStart(1, 5, 30, 100);
    Step();
    Step();
    ASSERT_EQ(Pad(0).lowRumble, Motor(32767));
    ASSERT_EQ(Pad(1).lowRumble, Motor(23405));
    VibrationStopAll();
    EXPECT_EQ(Pad(0).lowRumble, 0);
    EXPECT_EQ(Pad(1).lowRumble, 0);

    // A port on the keyboard has no motor to stop.
    VibrationStart(0, 3, 30, 100);
    Step();
    Step();
    ASSERT_EQ(Pad(0).lowRumble, Motor(14043));
    // Only the input way changes; the motor was still running, so an unchanged call total means
    // that the port was skipped.
    InputWay[0] = 0;
    const int calls = Pad(0).rumbleCalls;
    VibrationStopAll();
    EXPECT_EQ(Pad(0).rumbleCalls, calls);
}

} // namespace
