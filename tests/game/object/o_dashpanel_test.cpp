// Dash panels and jump launchers: who is launched, at what speed, for how
// long without control, the panel's cooldown per player and the launcher's 21
// pushes from the first touch.
#include "src/object/o_dashpanel.h"

#include "src/collision/c_colli.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectLandTest;
using objecttest::ObjectTest;

// The row "BIGJUMP" has entity data and work 3.
constexpr std::uint8_t kLauncherWork = kTaskEntity | kTaskWork3;

class LauncherTest : public ObjectTest {};

// Zero parameters select the defaults, speed 14 and 60 frames without control. The speed lands in
// x although the panel is turned a quarter about y, because the launch is given in the player's
// own frame.
TEST_F(LauncherTest, PanelWithoutParametersLaunchesAt14For60) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    p->entity->flags |= kEntityOnGround;
    Task* panel = Place(ObjectDashPanel, {0, 0, 0}, {0, 0, 0}, {0, 0x4000, 0});
    Frame();
    EXPECT_EQ(panel->entity->command, 13);
    EXPECT_EQ(panel->entity->colli->type, 4);
    Touch(panel, p);
    Frame();
    EXPECT_EQ(TakeCommand(0), kCommandLaunchLocal);
    EXPECT_EQ(WorkOf(p)->noControlTimer, 60);
    EXPECT_FLOAT_EQ(WorkOf(p)->speed.x, 14.0f);
    EXPECT_EQ(panel->entity->command, 0);
}

TEST_F(LauncherTest, PanelCooldownHoldsOnlyTheSamePlayer) {
    Task* p0 = AddPlayer(0, 0, {0, 0, 0});
    Task* p1 = AddPlayer(1, 0, {0, 0, 0});
    p0->entity->flags |= kEntityOnGround;
    p1->entity->flags |= kEntityOnGround;
    // The second parameter is the time without control, and 3.5 is rounded up to 4. The same
    // number sets how long the panel ignores the player it has just launched.
    Task* panel = Place(ObjectDashPanel, {0, 0, 0}, {20, 3.5f, 0});  // 4 frames
    Frame();
    Touch(panel, p0);
    Frame();
    EXPECT_EQ(TakeCommand(0), kCommandLaunchLocal);
    Touch(panel, p1);
    Frame();
    // Player 0 was launched one frame earlier and its cooldown is still running, yet that must not
    // hold back player 1.
    EXPECT_EQ(TakeCommand(1), kCommandLaunchLocal);
    EXPECT_EQ(WorkOf(p1)->noControlTimer, 4);
    // Player 1 again while its cooldown runs (3 frames left after this one).
    Touch(panel, p1);
    Frame();
    EXPECT_EQ(TakeCommand(1), -1);
    // The cooldown runs down without a touch: 3 left becomes 1 over these two frames, and the next
    // frame brings it to 0 and launches again.
    Frame(2);
    Touch(panel, p1);
    Frame();  // the cooldown reaches 0 in this frame
    EXPECT_EQ(TakeCommand(1), kCommandLaunchLocal);
}

// The touch is the same as in the tests that launch. The missing kEntityOnGround bit is what makes
// the panel leave the player alone, and -1 means that no command was given.
TEST_F(LauncherTest, APlayerInTheAirCrossesThePanel) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    Task* panel = Place(ObjectDashPanel, {0, 0, 0});
    Frame();
    Touch(panel, p);
    Frame();
    EXPECT_EQ(TakeCommand(0), -1);
}

TEST_F(LauncherTest, PanelReadsTheGroundBitOfThePlayerItLaunches) {
    // A touch by a task that is not player 1's counts as player 0's: player
    // 0's own contact decides, not the touching task's.
    struct Case {
        bool player0Grounded;
        bool toucherGrounded;
        int command;
    } cases[] = {{true, false, kCommandLaunchLocal}, {false, true, -1}};
    for (const Case& c : cases) {
        Task* p0 = AddPlayer(0, 0, {0, 0, 0});
        Task* other = AddPlayer(2, 0, {0, 0, 0});
        if (c.player0Grounded) p0->entity->flags |= kEntityOnGround;
        if (c.toucherGrounded) other->entity->flags |= kEntityOnGround;
        Task* panel = Place(ObjectDashPanel, {0, 0, 0});
        Frame();
        Touch(panel, other);
        Frame();
        EXPECT_EQ(TakeCommand(0), c.command) << c.player0Grounded;
        // Removes both players so that ground bits set for this case do not carry over into the
        // next.
        TaskDeleteAll();
    }
}

// Gives the launcher a land model to work from. LauncherModels is global and is pointed at a
// member of this fixture, so it must be restored before the fixture goes away.
class LauncherLandTest : public ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        saved_ = LauncherModels;
        LauncherModels.landTemplate = &template_;
        LauncherModels.landRadius = 20.0f;
    }
    void TearDown() override {
        // The base class tears down first, while the template is still in place, and the global is
        // put back after that.
        ObjectLandTest::TearDown();
        LauncherModels = saved_;
    }
    qzObject template_{};
    LauncherModelSet saved_{};
};

TEST_F(LauncherLandTest, TheLandRecordStandsAtTheLauncherFromItsFirstFrame) {
    AddPlayer(0, 0, {0, 0, 0});
    Task* launcher = Place(ObjectJumpLauncher, {5, 6, 7}, {3, 10, 0}, {0x100, 0x2000, 0x300}, kLauncherWork);
    Frame();  // set-up only: the record is registered as land in this frame
    const auto* r = static_cast<const qzObject*>(launcher->work2);
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->pos[0], 5.0f);
    EXPECT_FLOAT_EQ(r->pos[1], 6.0f);
    EXPECT_FLOAT_EQ(r->pos[2], 7.0f);
    EXPECT_EQ(r->ang[0], 0x100);
    EXPECT_EQ(r->ang[1], 0x2000);
    EXPECT_EQ(r->ang[2], 0x300);
    // The template is all zero, so a scale of 1 must have been set by the launcher and cannot have
    // been copied.
    EXPECT_FLOAT_EQ(r->scl[1], 1.0f);
}

// The sign of the second parameter picks the command and its size the time without control.
// Fractions round toward plus infinity before the sign is dropped: 9.2 gives 10, while -9.2 gives
// -9 and so 9.
TEST_F(LauncherTest, JumpLauncherCommandBySignOfItsFrames) {
    struct Case {
        float frames;
        int command;
        int noControl;
    } cases[] = {{-10.0f, kCommandLaunchLocal, 10}, {10.0f, 5, 10}, {9.2f, 5, 10}, {-9.2f, kCommandLaunchLocal, 9}};
    for (const Case& c : cases) {
        Task* p = AddPlayer(0, 0, {0, 0, 0});
        p->entity->flags |= kEntityOnGround;
        Task* launcher = Place(ObjectJumpLauncher, {0, 0, 0}, {3, c.frames, 1.8f}, {}, kLauncherWork);
        // A launcher knows its player by the land the player stands on, so no Touch is needed.
        WorkOf(p)->standingLand = launcher;
        Frame(2);
        EXPECT_EQ(TakeCommand(0), c.command) << c.frames;
        EXPECT_EQ(WorkOf(p)->noControlTimer, c.noControl) << c.frames;
        EXPECT_FLOAT_EQ(WorkOf(p)->speed.x, 3.0f);
        // The upward speed is 5 here and not the third parameter's 1.8, whereas speed.x is the
        // first parameter unchanged.
        EXPECT_FLOAT_EQ(WorkOf(p)->speed.y, 5.0f);
        TaskDeleteAll();
    }
}

TEST_F(LauncherTest, JumpLauncherPushes21TimesFromTheFirstTouch) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    p->entity->flags |= kEntityOnGround;
    Task* launcher = Place(ObjectJumpLauncher, {0, 0, 0}, {3, 10, 0}, {}, kLauncherWork);
    WorkOf(p)->standingLand = launcher;
    Frame(2);
    EXPECT_TRUE(launcher->entity->flags & 0x100);
    // The first of the two frames sets the launcher up and the second gives the first push, so the
    // count starts at 1.
    int launches = TakeCommand(0) == 5 ? 1 : 0;
    WorkOf(p)->standingLand = nullptr;  // off into the air
    // Twenty more pushes are due, even though the player has left the launcher. Running 30 frames
    // also shows that they stop, as the last 10 must add nothing.
    for (int i = 0; i < 30; ++i) {
        Frame();
        if (TakeCommand(0) == 5) ++launches;
    }
    EXPECT_EQ(launches, 21);
    // Out of reach: the countdowns are dropped.
    p->entity->pos.x = 100.0f;
    Frame();
    EXPECT_FALSE(launcher->entity->flags & 0x100);
}

// The launcher and the contact are the same as in the test of the 21 pushes, so the waiting
// restart is what holds the launch back. A launch command written over it would lose the restart.
TEST_F(LauncherTest, JumpLauncherLeavesAPlayerWaitingToRestart) {
    Task* p = AddPlayer(0, 0, {0, 0, 0});
    p->entity->flags |= kEntityOnGround | kEntityCommandPending;
    p->entity->command = kCommandRestart;
    Task* launcher = Place(ObjectJumpLauncher, {0, 0, 0}, {3, 10, 0}, {}, kLauncherWork);
    WorkOf(p)->standingLand = launcher;
    Frame(2);
    EXPECT_EQ(TakeCommand(0), kCommandRestart);
}

} // namespace
