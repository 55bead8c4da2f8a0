// The armoured goal door: four counted hits a layer, the cool-down between
// counted hits, only attack objects count, a door placed again after its
// blast clears the stage 120 frames later without collision, no smoke or
// sparks in a time stop; and the flying pieces' motion.
#include <gtest/gtest.h>

#include "platform/crt/crt_rand.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/stage_hooks.h"
#include "src/stage_kit/final_base/cc_goal_pieces.h"
#include "src/stage_kit/final_base/o_cc_balkandoor.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace cc_balkandoor_test {

// Drives the goal door frame by frame by calling its exec directly, with touches written into its
// collision record instead of a real collision pass. The door's state is read back from its entity
// (the layer in action, the hits in counter) and from the user byte of its placement entry. Stage
// clears are caught by a replacement StageClearHook that writes the two globals below. The last
// tests leave the door's hits aside and check the motion of one flying piece and the life of the
// debris task.
int g_clears = 0;
// Starts at -1 because 0 is a real player number: a clear for player 0 can then be told from no
// clear at all.
int g_clearPlayer = -1;

class BalkanDoorTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedHook_ = StageClearHook;
        savedTimeStop_ = TimeStopMask;
        g_clears = 0;
        g_clearPlayer = -1;
        // The hook is a plain function pointer, so the lambda can't capture anything; that is why
        // the results live in namespace globals and not in the fixture.
        StageClearHook = [](int player) {
            ++g_clears;
            g_clearPlayer = player;
        };
    }
    void TearDown() override {
        // The tasks go before the hook and the time stop are put back, so no door of the test is
        // left when the saved values return.
        TaskDeleteAll();
        StageClearHook = savedHook_;
        TimeStopMask = savedTimeStop_;
        ObjectTest::TearDown();
    }
    // A door placed and through its entry; `savedMode` in its placement entry.
    Task* Door(int savedMode = 0) {
        Task* t = PlaceKept(CcGoalDoor, {0.0f, 0.0f, 0.0f});
        if (!t) return nullptr;
        // Must be written before the first exec: the entry reads this byte to choose the state the
        // door starts in, so a later write would leave the door intact.
        t->setEntry->user = static_cast<std::uint8_t>(savedMode);
        // The first call runs the entry itself; the calls the tests make afterwards through exec
        // are the door's frames.
        t->exec(t);
        return t;
    }
    // An object of entity kind `kind` with a collision of its own.
    Task* Attacker(std::uint8_t kind) {
        // NullTaskFunc keeps the object inert: it is only there to be named as the other side of a
        // touch.
        Task* t = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "attack");
        if (!t) return nullptr;
        // The kind is what the door looks at to decide whether a touch counts; the shape below is
        // the same for all kinds.
        t->entity->mode = kind;
        const CollisionShape shape = {0, kShapeSphere, 0x70, 0, 0, {0.0f, 0.0f, 0.0f}, 3.0f, 0, 0, 0, 0, 0, 0};
        CollisionInit(t, &shape, 1, 6);
        return t;
    }
    // One door frame, touched by `by` when given.
    static void Step(Task* door, Task* by) {
        // A door placed as destroyed has no collision, so the pointer is checked and the frame
        // then runs without any touch.
        CollisionInfo* info = door->entity->colli;
        if (info) {
            // Flags and partner are both rewritten on every step, so a touch lasts exactly one
            // frame and can't leak into the next.
            info->flags = by ? kColliTouched : 0;
            info->lastOther = by ? by->entity->colli : nullptr;
        }
        door->exec(door);
    }
    void (*savedHook_)(int) = nullptr;
    std::uint8_t savedTimeStop_ = 0;
};

// Three layers of four hits make the twelve. The counter is expected to start at 0 on each layer,
// so breaking a layer also resets it.
TEST_F(BalkanDoorTest, FourCountedHitsBreakALayerAndTwelveBlowItUp) {
    Task* door = Door();
    Task* shot = Attacker(kBalkanAttackKind);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(shot, nullptr);
    // The state expected after each layer: the fourth hit leads to 1, the eighth to 2 and the
    // twelfth to 3.
    const int modes[] = {1, 2, 3};
    for (int layer = 0; layer < 3; ++layer) {
        for (int hit = 0; hit < 4; ++hit) {
            EXPECT_EQ(door->entity->action, layer) << "layer " << layer << " hit " << hit;
            EXPECT_EQ(door->entity->counter, hit) << "layer " << layer;
            Step(door, shot);
            // Sixteen untouched frames put the next touch 17 frames after the last, beyond the
            // shortest gap of 16 at which a second hit counts.
            for (int i = 0; i < 16; ++i) Step(door, nullptr);
        }
        EXPECT_EQ(door->entity->action, modes[layer]) << "layer " << layer;
        // The entry must follow the action, because a door placed again takes its state from
        // there.
        EXPECT_EQ(door->setEntry->user, modes[layer]) << "saved in the placement entry";
    }
    // The sixteen quiet frames after the twelfth hit have already run here, so the clear is
    // delayed by more than those.
    EXPECT_EQ(g_clears, 0) << "not cleared on the blast itself";
}

TEST_F(BalkanDoorTest, HitsInsideTheCoolDownCountOnce) {
    // The limit lies between the rows 15 and 16: a second touch 15 frames after the first is
    // ignored, one 16 frames after it is counted.
    const struct {
        int gap; // frames between two touches
        int counted;
    } rows[] = {{1, 1}, {14, 1}, {15, 1}, {16, 2}, {30, 2}};
    for (const auto& row : rows) {
        Task* door = Door();
        Task* shot = Attacker(kBalkanAttackKind);
        ASSERT_NE(door, nullptr);
        Step(door, shot);
        // Starts at 1 so that the second touch falls exactly gap frames after the first: no quiet
        // frame for gap 1, fifteen for gap 16.
        for (int i = 1; i < row.gap; ++i) Step(door, nullptr);
        Step(door, shot);
        EXPECT_EQ(door->entity->counter, row.counted) << "gap " << row.gap;
        TaskDeleteAll();
        // Each row places its own door, so the placement count goes back to 0 along with the
        // tasks.
        PlacementCount = 0;
    }
}

TEST_F(BalkanDoorTest, OnlyAttackObjectsCount) {
    // Every row makes the same touch with the same flags; the entity kind of the other object is
    // the only difference.
    const struct {
        std::uint8_t kind;
        int counted;
    } rows[] = {{kBalkanAttackKind, 1}, {1, 0}, {3, 0}, {5, 0}, {7, 0}};
    for (const auto& row : rows) {
        Task* door = Door();
        Task* other = Attacker(row.kind);
        ASSERT_NE(door, nullptr);
        Step(door, other);
        // The unary plus turns the 8-bit kind into an int, which would otherwise be printed as a
        // character.
        EXPECT_EQ(door->entity->counter, row.counted) << "kind " << +row.kind;
        TaskDeleteAll();
        PlacementCount = 0;
    }
}

TEST_F(BalkanDoorTest, PlacedAgainDestroyedClearsAfter120FramesWithoutCollision) {
    Task* door = Door(kBalkanDestroyed);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->entity->colli, nullptr);
    EXPECT_EQ(door->entity->action, kBalkanDestroyed);
    // The entry call inside Door isn't one of the 120: after it, 119 frames must stay quiet and
    // the next one clears.
    for (int i = 0; i < 119; ++i) door->exec(door);
    EXPECT_EQ(g_clears, 0);
    door->exec(door);
    EXPECT_EQ(g_clears, 1);
    // The hook is called with player 0, which the starting value of -1 keeps apart from a call
    // that never came.
    EXPECT_EQ(g_clearPlayer, 0);
}

TEST_F(BalkanDoorTest, NoSmokeOrSparksWhileTimeIsStopped) {
    Task* door = Door(1);
    ASSERT_NE(door, nullptr);
    // The damaged door rolls its smoke and spark chances only while time
    // flows: the random sequence is untouched in a time stop.
    platform::crt::Srand(77);
    // The first number after the seed is the probe. With the same seed set again, drawing it after
    // a door frame shows that the frame drew nothing; one draw in between would shift the
    // sequence.
    const int first = platform::crt::Rand();
    platform::crt::Srand(77);
    TimeStopMask = 1;
    Step(door, nullptr);
    EXPECT_EQ(platform::crt::Rand(), first);
    platform::crt::Srand(77);
    TimeStopMask = 0;
    Step(door, nullptr);
    // The same probe the other way round: the door's frame has used up at least one number, so the
    // next draw is a later one of the sequence.
    EXPECT_NE(platform::crt::Rand(), first) << "rolled while time flows";
}

// The position moves by the old velocity first (10 + 1 = 11). Drag then keeps 0.9775 of each part:
// 2 becomes 1.955 and -4 becomes -3.91. The fall is taken off before the drag, as (1 - 0.06) *
// 0.9775 = 0.91885.
TEST(BalkanPiece, FallsWithDragAndSlowsItsSpin) {
    BalkanPiece p{};
    p.live = 1;
    p.vel[0] = 2.0f;
    p.vel[1] = 1.0f;
    p.vel[2] = -4.0f;
    p.spin[0] = 100;
    p.spin[1] = -100;
    p.spin[2] = 49;
    p.pos[1] = 10.0f;
    BalkanPieceStep(p);
    EXPECT_FLOAT_EQ(p.pos[1], 11.0f);
    EXPECT_FLOAT_EQ(p.vel[0], 1.955f);
    EXPECT_FLOAT_EQ(p.vel[1], 0.91885f);
    EXPECT_FLOAT_EQ(p.vel[2], -3.91f);
    // The angle takes the spin as it was before slowing, so it gets the full 100 and not 98.
    EXPECT_EQ(p.ang[0], 100);
    EXPECT_EQ(p.spin[0], 98);
    EXPECT_EQ(p.spin[1], -98);
    // The spin keeps 98 parts in 100 and drops the fraction: 49 * 0.98 = 48.02 gives 48.
    EXPECT_EQ(p.spin[2], 48);
    EXPECT_EQ(p.age, 1);
}

TEST_F(BalkanDoorTest, DebrisEndsWithItsLastPiece) {
    Task* door = Door();
    ASSERT_NE(door, nullptr);
    Task* debris = BalkanFramesCreate(door);
    ASSERT_NE(debris, nullptr);
    ASSERT_NE(debris->work2, nullptr);
    // spare1 counts the pieces still alive; the task ends when it reaches 0, not after a fixed
    // time.
    EXPECT_EQ(debris->spare1.i, 4);
    auto* pieces = static_cast<BalkanPiece*>(debris->work2);
    // Lives of 1, 2, 3 and 4 frames replace the created ones, so exactly one piece ends on each
    // call.
    for (int i = 0; i < 4; ++i) pieces[i].life = i + 1;
    BalkanDebrisExec(debris);
    EXPECT_EQ(debris->spare1.i, 3);
    EXPECT_NE(debris->exec, TaskDelete);
    for (int i = 0; i < 3; ++i) BalkanDebrisExec(debris);
    EXPECT_EQ(debris->spare1.i, 0);
    // The task ends itself by making TaskDelete its next exec, so it is still there to be read
    // after the last piece.
    EXPECT_EQ(debris->exec, TaskDelete);
}

} // namespace cc_balkandoor_test
