// The bungee vine of stages 03 and 04: each stage's catch range and arming,
// the refused allocations, the freeze, which player is caught, the stage 03
// hold and throw into the vine jump, stage 04's own launch, and the
// placement's user byte.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/jungle/o_bangietuta.h"
#include "src/stage_kit/jungle/o_rollingtuta.h"
#include "src/stg04_FogJungle/stg04_objects.h"
#include "src/world/set.h"
#include "tests/game/stage_kit/jungle/vine_fixture.h"

#include <cmath>
#include <cstring>

namespace vine_bungee_test {

class BungeeTest : public vinetest::VineTest {
  protected:
    // A vine at the origin with the parameters (R1, R2, R3), made by one frame
    // and run once so its tip exists.
    Task* Vine(TaskFunc entry, qzVector r = {}, qzAngle3 rotation = {}) {
        // A placement that makes no task comes back as null, so callers check the result before
        // they read its work.
        Task* t = PlaceKept(entry, {0.0f, 0.0f, 0.0f}, r, rotation);
        if (!t) return nullptr;
        Frame(2);
        return t;
    }
    // The cast is unchecked and fits only tasks made from the two bungee entries. The pointer must
    // not be used once the task is deleted.
    static BungeeWork* Work(Task* t) { return reinterpret_cast<BungeeWork*>(t->work2); }
    // Counts the tasks of that name over all levels. Each level is a ring, so the do-while counts
    // the head too and stops on coming back to it; an empty level has no head and is skipped.
    static int TasksNamed(const char* name) {
        int n = 0;
        for (Task* head : TaskLevelHeads) {
            if (!head) continue;
            const Task* t = head;
            do {
                if (t->name && std::strcmp(t->name, name) == 0) ++n;
                t = t->next;
            } while (t != head);
        }
        return n;
    }
};

TEST_F(BungeeTest, EachStageCatchesWithinItsOwnRangeOnceArmed) {
    struct Case {
        const char* what;
        TaskFunc entry;
        int armFrames; // frames of cooling before the vine can catch
        float distanceSq;
        bool caught;
    };
    const Case cases[] = {
        {"03 inside 400", ObjectBangieTuta, 0, 396.0f, true},
        {"03 outside 400", ObjectBangieTuta, 0, 404.0f, false},
        {"04 inside 100", ObjectFgBangieTuta, 120, 96.0f, true},
        {"04 outside 100", ObjectFgBangieTuta, 120, 104.0f, false},
        {"04 not yet armed", ObjectFgBangieTuta, 100, 96.0f, false},
    };
    // The tip hangs near height 0, so a player at height 1000 is far outside both ranges and
    // cannot touch the vine while it is set up.
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveTo(0, {0.0f, 1000.0f, 0.0f});
        Task* t = Vine(c.entry);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(Work(t), nullptr);
        Frame(c.armFrames);
        // The tip is read after the cooling frames because the vine may have swung meanwhile. An
        // offset along x alone makes the squared distance equal to the case's number.
        MoveTo(0, Plus(Work(t)->head.tip, {std::sqrt(c.distanceSq), 0.0f, 0.0f}));
        // Drops whatever command is pending, so that the one taken after the frame comes from that
        // frame.
        TakeCommand(0);
        Frame();
        EXPECT_EQ(Work(t)->head.grab == -1, c.caught);
        if (c.caught) {
            EXPECT_EQ(TakeCommand(0), 9);
            EXPECT_EQ(PlayerWorks[0]->commandParam, 189u);
        } else if (c.armFrames != 100) {
            // 120 is the armed count. Stage 03 shows it without any waiting, and in stage 04 it
            // stays at 120 although more than 120 frames have run.
            EXPECT_EQ(Work(t)->head.grab, 120);
        } else {
            EXPECT_EQ(Work(t)->head.grab, 1); // still cooling: the touch starts it again
        }
        TaskDelete(t);
    }
}

TEST_F(BungeeTest, ATouchWhileCoolingStartsTheCoolingAgain) {
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    Task* t = Vine(ObjectFgBangieTuta);
    ASSERT_NE(t, nullptr);
    // 50 frames are well short of the 120 needed, so the touch cannot catch. Without a restart the
    // count would read above 50 afterwards, not 1.
    Frame(50);
    MoveTo(0, Work(t)->head.tip);
    Frame();
    EXPECT_EQ(Work(t)->head.grab, 1); // reset to 0, then counted
}

TEST_F(BungeeTest, ARefusedAllocationMakesNoVineAndKeepsNothing) {
    struct Case {
        const char* what;
        int allowed;
        bool model;
    };
    // The number is the allocation limit: 0 refuses the work itself, 1 grants the work and refuses
    // the node array, which means the work has to be given back. 100 is ample, so in the last case
    // the null model alone stops the vine.
    const Case cases[] = {
        {"the work refused", 0, true},
        {"the node array refused", 1, true},
        {"no vine model", 100, false},
    };
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vinetest::g_vineAllowed = c.allowed;
        g_model = c.model ? nodes_ : nullptr;
        for (TaskFunc entry : {ObjectBangieTuta, ObjectFgBangieTuta}) {
            Task* t = PlaceKept(entry, {0.0f, 0.0f, 0.0f});
            ASSERT_NE(t, nullptr);
            Frame();
            EXPECT_FALSE(Alive(t));
            EXPECT_EQ(vinetest::g_vineLive, 0);
        }
        g_model = nodes_;
    }
    // With the limit lifted and the model back, a vine must succeed; this shows that the live
    // count really moves and that the zeros above mean something.
    vinetest::g_vineAllowed = 1 << 30;
    Task* t = Vine(ObjectBangieTuta);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(vinetest::g_vineLive, 2); // the work and the chain copy
    TaskDelete(t);
    EXPECT_EQ(vinetest::g_vineLive, 0);
}

TEST_F(BungeeTest, TheChainCopyIsPrivateAndLinkedInOrder) {
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    Task* t = Vine(ObjectBangieTuta);
    ASSERT_NE(t, nullptr);
    const VineHead& h = Work(t)->head;
    ASSERT_EQ(h.count, 5);
    for (int i = 0; i < 5; ++i) {
        // Compares addresses, not contents: a child link still pointing into the source chain
        // would fail here even if the nodes looked the same.
        EXPECT_NE(&h.nodes[i], &nodes_[i]);
        EXPECT_EQ(h.nodes[i].child.get(), i < 4 ? &h.nodes[i + 1] : nullptr) << i;
        EXPECT_EQ(h.nodes[i].model.get(), nodes_[i].model.get()) << i;
    }
    // The bend writes only the copy.
    EXPECT_EQ(nodes_[0].evalFlags, kQzEvalNoRotate);
    EXPECT_EQ(h.nodes[0].evalFlags & kQzEvalNoRotate, 0u);
    // The tip hangs the chain's 2600 below the anchor (2600 above the vine).
    EXPECT_NEAR(h.tip.y, 0.0f, 2.0f);
}

TEST_F(BungeeTest, OnlyStage03KeepsStillInATimeStopUnlessItCaughtDuringIt) {
    struct Case {
        const char* what;
        TaskFunc entry;
        bool catchInStop;
        bool moves;
    };
    const Case cases[] = {
        {"03 free", ObjectBangieTuta, false, false},
        {"03 caught during the stop", ObjectBangieTuta, true, true},
        {"04 free", ObjectFgBangieTuta, false, true},
    };
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}, {1.0f, 0.0f, 0.5f}), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MoveTo(0, {0.0f, 1000.0f, 0.0f});
        Task* t = Vine(c.entry);
        ASSERT_NE(t, nullptr);
        // Stage 04 is brought to its armed count before time stops, while stage 03 needs no wait.
        if (c.entry == ObjectFgBangieTuta) Frame(120);
        TimeStopMask = 1;
        // The stop is already on when the player reaches the tip, so this also shows that a
        // stopped stage 03 vine can still catch. The angle is sampled after the catch, so the
        // change measured is from the three frames that follow.
        if (c.catchInStop) {
            MoveTo(0, Work(t)->head.tip);
            Frame();
            ASSERT_EQ(Work(t)->head.grab, -1);
        }
        const float before = Work(t)->swing.thetaX;
        const std::int32_t grab = Work(t)->head.grab;
        Frame(3);
        EXPECT_EQ(Work(t)->swing.thetaX != before, c.moves);
        if (!c.moves) {
            EXPECT_EQ(Work(t)->head.grab, grab); // nor does it count
        }
        // The mask is global; left set, it would make the next case create and run its vine inside
        // the stop.
        TimeStopMask = 0;
        TaskDelete(t);
    }
}

TEST_F(BungeeTest, PlayerOneIsCaughtFirstAndPlayerTwoAlone) {
    struct Case {
        const char* what;
        bool first, second; // in reach
        int caught;
    };
    const Case cases[] = {
        {"both", true, true, 0}, {"player 2 alone", false, true, 1}, {"player 1 alone", true, false, 0}};
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    ASSERT_NE(PlayerAt(1, {0.0f, 1000.0f, 0.0f}), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left a player at the old tip, so both are parked again before the new
        // vine runs its first frames.
        MoveTo(0, {0.0f, 1000.0f, 0.0f});
        MoveTo(1, {0.0f, 1000.0f, 0.0f});
        Task* t = Vine(ObjectBangieTuta);
        ASSERT_NE(t, nullptr);
        // An offset of 3 is 9 squared, well inside 400, and both players are equally far from the
        // tip. Distance therefore cannot decide the "both" case, only the order in which players
        // are tried.
        if (c.first) MoveTo(0, Plus(Work(t)->head.tip, {3.0f, 0.0f, 0.0f}));
        if (c.second) MoveTo(1, Plus(Work(t)->head.tip, {0.0f, 0.0f, 3.0f}));
        Frame();
        ASSERT_EQ(Work(t)->head.grab, -1);
        // The vine's command byte holds the index of the player it caught.
        EXPECT_EQ(t->entity->command, c.caught);
        TaskDelete(t);
    }
}

TEST_F(BungeeTest, Stage03HoldsStillSixtyFiveFramesWithThePlayerAtItsHand) {
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    Task* t = Vine(ObjectBangieTuta, {1500.0f, 0.0f, 1800.0f});
    ASSERT_NE(t, nullptr);
    MoveTo(0, Work(t)->head.tip);
    Frame(); // caught
    ASSERT_EQ(Work(t)->head.grab, -1);
    const float stretch = Work(t)->stretch;
    EXPECT_FLOAT_EQ(stretch, 1100.0f);
    // The catch frame is the first of the 65, so 64 more complete the hold with the stretch
    // unchanged.
    Frame(64);
    EXPECT_FLOAT_EQ(Work(t)->stretch, stretch);
    // Hanging straight down, the hand (0, -16.5, -2) turns to (0, -16.5, 2).
    const qzVector tip = Work(t)->head.tip, p = PlayerEntities[0]->pos;
    EXPECT_NEAR(p.x - tip.x, 0.0f, 0.3f);
    EXPECT_NEAR(p.y - tip.y, -16.5f, 0.3f);
    EXPECT_NEAR(p.z - tip.z, 2.0f, 0.3f);
    Frame(2);
    EXPECT_GT(Work(t)->stretch, stretch); // stretching from frame 65 on
}

TEST_F(BungeeTest, Stage03ReboundsAt1600OrAtTheFullStretchWithJumpHeldAndThrowsIntoTheJump) {
    struct Case {
        const char* what;
        bool jumpHeld;
        float lowest, highest; // the deepest stretch reached
    };
    const Case cases[] = {{"jump up", false, 1600.0f, 1610.0f}, {"jump held", true, 2600.0f, 2600.0f}};
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamePads[0].held = c.jumpHeld ? kPadA : 0;
        Task* t = Vine(ObjectBangieTuta, {1500.0f, 0.0f, 1800.0f});
        ASSERT_NE(t, nullptr);
        MoveTo(0, Work(t)->head.tip);
        float deepest = 0.0f;
        int frames = 0;
        // The vine deletes itself after the throw, so it is checked for being alive before its
        // work is read. The 2000 frame cap ends the test with a failure if no jump task ever
        // appears.
        while (Alive(t) && TasksNamed("ObjectVexonJump") == 0 && frames < 2000) {
            Frame();
            ++frames;
            if (Alive(t)) deepest = std::fmax(deepest, Work(t)->stretch);
        }
        EXPECT_EQ(TasksNamed("ObjectVexonJump"), 1);
        // With jump up, the stretch may pass 1600 by at most 10 before it turns back. With jump
        // held it must reach exactly 2600 and go no further.
        EXPECT_GE(deepest, c.lowest);
        EXPECT_LE(deepest, c.highest);
        Frame();
        EXPECT_FALSE(Alive(t)); // a launching stage 03 vine removes itself
        // Clears the jump task, so the next case's loop starts from a count of zero. The player
        // goes with it and has to be made again.
        TaskDeleteAll();
        ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    }
}

TEST_F(BungeeTest, AMissedPlayerIsLetGoWithoutAThrow) {
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    Task* t = Vine(ObjectBangieTuta, {1500.0f, 0.0f, 1800.0f});
    ASSERT_NE(t, nullptr);
    MoveTo(0, Work(t)->head.tip);
    // Ten frames are well within the 65 frame hold, so the release comes while the vine is still
    // keeping the player.
    Frame(10);
    ASSERT_EQ(Work(t)->head.grab, -1);
    PlayerWorks[0]->powerUpFlags |= 0x4000;
    TakeCommand(0);
    Frame();
    EXPECT_EQ(TakeCommand(0), 15);
    EXPECT_GE(Work(t)->head.grab, 0);
    EXPECT_EQ(TasksNamed("ObjectVexonJump"), 0);
    EXPECT_TRUE(Alive(t));
}

TEST_F(BungeeTest, Stage04LaunchesThePlayerOnAJumpPressAndStays) {
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    // z rotation 100: the launch leans 0.1 x 100 = 10 sideways.
    Task* t = Vine(ObjectFgBangieTuta, {0.0f, 5.0f, 1000.0f}, {0, 0, 100});
    ASSERT_NE(t, nullptr);
    Frame(120);
    MoveTo(0, Work(t)->head.tip);
    Frame();
    ASSERT_EQ(Work(t)->head.grab, -1);
    EXPECT_FLOAT_EQ(Work(t)->speed, 2.0f); // set by the catch, after this frame's pull
    Frame(20);
    EXPECT_EQ(Work(t)->head.grab, -1); // no press, no launch
    EXPECT_GE(t->entity->counter, 1);  // the first bounce at the full stretch
    ASSERT_LE(Work(t)->speed, 0.6f);
    // Predicts the speed the launching frame will use, so it has to be worked out before that
    // frame runs. The pull grows with the stretch: at 2600 it is 0.364, a net change of -0.164,
    // while at 1000 it is 0.14, a net change of +0.06.
    const float speed = std::fabs(Work(t)->speed + 0.2f - Work(t)->stretch * 0.00014f);
    GamePads[0].pressed = kPadA;
    TakeCommand(0);
    Frame();
    GamePads[0].pressed = 0;
    EXPECT_GE(Work(t)->head.grab, 0);
    EXPECT_EQ(TakeCommand(0), kCommandLaunchToward);
    EXPECT_NEAR(PlayerMoveWorks[0]->velocity.x, 10.0f, 0.5f);
    // The upward speed is the size of the vine's speed, whichever way it was moving, plus 5, the
    // same number as the second placement parameter.
    EXPECT_NEAR(PlayerMoveWorks[0]->velocity.y, speed + 5.0f, 0.5f);
    Frame(3);
    EXPECT_TRUE(Alive(t));
    EXPECT_EQ(TasksNamed("ObjectVexonJump"), 0);
}

TEST_F(BungeeTest, Stage04ThrowsOnItsOwnOnceItHasBouncedTwice) {
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    // A low floor (2450 - 1500) lets the vine spring back past its full
    // stretch a second time.
    Task* t = Vine(ObjectFgBangieTuta, {0.0f, 5.0f, 1500.0f});
    ASSERT_NE(t, nullptr);
    Frame(120);
    MoveTo(0, Work(t)->head.tip);
    Frame();
    ASSERT_EQ(Work(t)->head.grab, -1);
    int frames = 0;
    while (Work(t)->head.grab < 0 && frames < 2000) {
        // Emptied before each frame, so the command left when the loop ends is the one from the
        // launching frame. No button is pressed here at any point.
        TakeCommand(0);
        Frame();
        ++frames;
    }
    EXPECT_GE(Work(t)->head.grab, 0);
    EXPECT_EQ(t->entity->counter, 2);
    EXPECT_GT(Work(t)->bend, 0.0f); // thrown as it bends below its top limit
    EXPECT_EQ(TakeCommand(0), kCommandLaunchToward);
    EXPECT_TRUE(Alive(t));
}

TEST_F(BungeeTest, AVineWhosePlacementForgotItRemovesItself) {
    ASSERT_NE(PlayerAt(0, {0.0f, 1000.0f, 0.0f}), nullptr);
    // The rolling and the other vines follow the same rule, so they share the test. Work is not
    // used on them, as its cast is for the bungee entries.
    for (TaskFunc entry : {ObjectBangieTuta, ObjectFgBangieTuta, ObjectRolTuta, ObjectFgRolTuta,
                           ObjectRolTutaTate, ObjectYokoTuta, ObjectTateTuta}) {
        Task* t = Vine(entry);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->setEntry->user, 1);
        // The byte reads 1 while the placement holds its vine. Clearing it must end the task
        // within two frames and give back its allocations.
        t->setEntry->user = 0;
        Frame(2);
        EXPECT_FALSE(Alive(t));
        EXPECT_EQ(vinetest::g_vineLive, 0);
    }
}

} // namespace vine_bungee_test
