// Power-ups: the speed-up's 601 timer runs, jingle and voice, its end in
// every case, stacked and mixed speed-ups returning to the base values; the
// barriers replacing each other; invincibility's jingle.
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/player/pl_powerup.h"
#include "src/player/player.h"
#include "tests/game/player_fixture.h"
#include "tests/game/voice_recorder.h"

#include <gtest/gtest.h>

namespace playertest {
namespace {

// Gives a character a power-up by player number, steps the tasks by hand and compares the
// character's own physics copy, its flag bits and the recorded sounds. A speed-up is a task on
// level 2, so its effect shows only after a run of that level, and deleting the task is enough to
// undo it. Barriers and invincibility are bits in the work's flags and take hold at the call.
class PowerUpTest : public PlayerTest {
protected:
    Task* Player(int n, int kind) {
        Task* task = MakeCharacter(n, kind, kind);
        EXPECT_NE(task, nullptr);
        return task;
    }
    // Walks the ring of level 2 from its head and stops on coming round to it; an empty level
    // gives null at once. With several speed-ups running it returns the first in the ring, of
    // either kind.
    static Task* SpeedUpTask() {
        for (Task* t = TaskLevelHeads[2]; t;) {
            if (t->exec == PlayerSpeedUp || t->exec == Vexon2PSpeedUpMan) return t;
            t = t->next;
            if (t == TaskLevelHeads[2]) break;
        }
        return nullptr;
    }
    static void Run(int frames) {
        for (int i = 0; i < frames; ++i) TaskRunLevel(2);
    }
    VoiceRecorder voices_;
};

TEST_F(PowerUpTest, SpeedUpDoublesForSixHundredOneTimerRunsThenRestores) {
    Task* task = Player(0, 0);
    PlayerPhysics& p = WorkOf(task)->physics;
    // Copied before the speed-up, since p refers to the live values that it changes.
    const float run = p.runAccel, drag = p.dragFreeSpeed, friction = p.groundFriction;
    CreatePlayerSpeedUp(0);
    Run(1);
    EXPECT_FLOAT_EQ(p.runAccel, 2 * run);
    EXPECT_FLOAT_EQ(p.dragFreeSpeed, 2 * drag);
    EXPECT_FLOAT_EQ(p.groundFriction, 2 * friction);
    EXPECT_TRUE(voices_.Jingle("speedup.adx"));
    EXPECT_EQ(voices_.Clips(), std::vector<int>{1555});
    EXPECT_EQ(voices_.ClassOf(1555), 2);
    // The first run applied the doubling. After 600 more the task must still be there, and the
    // next one, the 602nd in all, ends it.
    Run(600);
    ASSERT_NE(SpeedUpTask(), nullptr);
    EXPECT_FLOAT_EQ(p.runAccel, 2 * run);
    Run(1);
    EXPECT_EQ(SpeedUpTask(), nullptr);
    EXPECT_FLOAT_EQ(p.runAccel, run);
    EXPECT_FLOAT_EQ(p.dragFreeSpeed, drag);
    EXPECT_FLOAT_EQ(p.groundFriction, friction);
}

// The factors multiply, so they can be taken off in another order than they were put on. For
// runAccel: 2 x 2 for the items and x 4 for the two-player kind make 16; the first item's end
// leaves 8, the two-player end 2, the last item's end 1. The drag's two-player factor is 2.5, from
// 4 to 10.
TEST_F(PowerUpTest, OverlappingAndMixedSpeedUpsEndAtTheBaseValues) {
    Task* task = Player(0, 0);
    PlayerPhysics& p = WorkOf(task)->physics;
    const float run = p.runAccel, drag = p.dragFreeSpeed;
    CreatePlayerSpeedUp(0);
    Run(100);
    CreatePlayerSpeedUp(0);
    Run(1);
    EXPECT_FLOAT_EQ(p.runAccel, 4 * run);
    PlayerSpeedUpBegin(0, kSpeedUpTwoPlayer);
    EXPECT_FLOAT_EQ(p.runAccel, 16 * run);
    EXPECT_FLOAT_EQ(p.dragFreeSpeed, 10 * drag);
    Run(550); // the first item speed-up ends
    EXPECT_FLOAT_EQ(p.runAccel, 8 * run);
    PlayerSpeedUpEnd(0, kSpeedUpTwoPlayer);
    EXPECT_FLOAT_EQ(p.runAccel, 2 * run);
    // The second item had 551 runs behind it here, so another 100 take it past its 602nd.
    Run(100); // the second ends
    EXPECT_EQ(SpeedUpTask(), nullptr);
    EXPECT_FLOAT_EQ(p.runAccel, run);
    EXPECT_FLOAT_EQ(p.dragFreeSpeed, drag);
}

TEST_F(PowerUpTest, SpeedUpForAnAbsentOrOutOfRangePlayerGoesToPlayerOne) {
    Task* one = Player(0, 1);
    const float run = WorkOf(one)->physics.runAccel;
    // 9 and -1 are no player numbers in use here, and 1 is an empty slot until player two is made
    // below.
    for (int n : {9, 1, -1}) {
        CreatePlayerSpeedUp(n);
        Run(1);
        EXPECT_FLOAT_EQ(WorkOf(one)->physics.runAccel, 2 * run) << n;
        // Deleting the task early restores the value at once, with no further run of the level.
        TaskDelete(SpeedUpTask());
        EXPECT_FLOAT_EQ(WorkOf(one)->physics.runAccel, run) << n;
    }
    Task* two = Player(1, 0);
    const float own = WorkOf(two)->physics.runAccel;
    CreatePlayerSpeedUp(1);
    Run(1);
    EXPECT_FLOAT_EQ(WorkOf(one)->physics.runAccel, run);
    EXPECT_FLOAT_EQ(WorkOf(two)->physics.runAccel, 2 * own);
}

TEST_F(PowerUpTest, ASpeedUpWhosePlayerIsGoneEndsWithoutRestoring) {
    Task* task = Player(0, 0);
    CreatePlayerSpeedUp(0);
    Run(5);
    // The physics copy belongs to the character, so the speed-up has to notice that its player is
    // gone and leave without dividing anything back.
    TaskDelete(task);
    Run(1);
    EXPECT_EQ(SpeedUpTask(), nullptr);
    // A new character in the slot starts from its own values.
    Task* next = Player(0, 0);
    const float run = WorkOf(next)->physics.runAccel;
    CreatePlayerSpeedUp(0);
    Run(1);
    EXPECT_FLOAT_EQ(WorkOf(next)->physics.runAccel, 2 * run);
}

TEST_F(PowerUpTest, BarriersReplaceEachOtherAndARepeatDoesNothing) {
    Task* task = Player(1, 4);
    PlayerWork* w = WorkOf(task);
    PlayerGiveBarrier(1);
    // Comparing both low bits, not just testing one, shows that the other barrier's bit is down.
    EXPECT_EQ(w->powerUpFlags & 3, kPowerBarrier);
    EXPECT_EQ(voices_.Clips(), std::vector<int>{1278});
    voices_.Clear();
    PlayerGiveBarrier(1);
    EXPECT_TRUE(voices_.Clips().empty());
    PlayerGiveThunderBarrier(1);
    EXPECT_EQ(w->powerUpFlags & 3, kPowerThunderBarrier);
    PlayerGiveBarrier(2); // absent player: nothing
    PlayerGiveBarrier(8);
}

TEST_F(PowerUpTest, InvincibilitySetsItsBitWithTheJingleOnce) {
    Task* task = Player(0, 8);
    PlayerGiveInvincibility(0);
    EXPECT_TRUE(WorkOf(task)->powerUpFlags & kPowerInvincible);
    EXPECT_TRUE(voices_.Jingle("invncibl.adx"));
    EXPECT_EQ(voices_.Clips(), std::vector<int>{2677});
    voices_.Clear();
    PlayerGiveInvincibility(0);
    EXPECT_FALSE(voices_.Jingle("invncibl.adx"));
    EXPECT_TRUE(voices_.Clips().empty());
}

TEST_F(PowerUpTest, ASpeedUpThatCannotBeMadeChangesNothing) {
    Task* task = Player(0, 0);
    const float run = WorkOf(task)->physics.runAccel;
    // One allocation succeeds and the next fails. The normal allocator has to be back before the
    // level runs again.
    FailAllocationsAfter(1); // the task, not its work
    CreatePlayerSpeedUp(0);
    AllocatorInstall();
    EXPECT_EQ(SpeedUpTask(), nullptr);
    Run(1);
    EXPECT_FLOAT_EQ(WorkOf(task)->physics.runAccel, run);
    EXPECT_TRUE(voices_.Clips().empty());
}

} // namespace
} // namespace playertest
