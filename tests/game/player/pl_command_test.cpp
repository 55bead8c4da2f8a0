// The player command interface: what each poster and setter writes on an
// occupied slot and leaves alone on an empty one, the refusals while a
// restart waits, the end-of-frame clear, and the slot queries.
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage/stage_game.h"
#include "tests/game/player_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace playertest {
namespace {

// Runs the player command calls against players made in numbered slots and reads the results
// straight from the entity, move and work records. A call writes a code into the entity's command
// field with a pending flag, the end-of-frame routine clears both, and a waiting restart blocks
// some of the calls in between. The tests share global state such as StageOver and the player
// slots, so a test that loops over cases deletes its player before it makes the next in the same
// slot.
class CommandTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        // A test below sets this to 1 and does not put it back, and a stage that is over makes
        // PlayerSetForce refuse, so every test has to start from 0.
        StageOver = 0;
    }
    // Passes the character number as the kind as well. The null check does not stop the test, so a
    // failed creation is reported here and then shows again where the caller uses the task.
    Task* Player(int n, int character = 0) {
        Task* task = MakeCharacter(n, character, character);
        EXPECT_NE(task, nullptr);
        return task;
    }
};

// One command call with the code it should leave in the entity's command field. The player number
// is the function's argument, so the same case can be aimed at an empty slot, an occupied one or a
// number that is no slot.
struct PosterCase {
    const char* name;
    int code;
    bool refusedByRestart;
    std::function<void(int)> post;
};

// Points along world x only, so at yaw 0 it is all forward speed and a single component is enough
// to check the result.
const qzVector kSpeed = {2.0f, 0.0f, 0.0f};
// A path of point kind 0 and no points: the path queries leave it alone.
alignas(8) unsigned char g_pathBytes[32] = {};
// The tests only compare this address and never read the record. The buffer is aligned to 8 bytes
// because code that takes the pointer may read it as a PathRecord.
PathRecord* const kPath = reinterpret_cast<PathRecord*>(g_pathBytes);

// The codes are written out as numbers, so a changed command number fails here. PlayerSetCommand
// takes its code from the caller, and 9 with parameter 54 is just a sample. The object handed to
// PlayerHoldObject is a bare address with nothing behind it, which works only as long as the calls
// store or compare it without reading through it.
std::vector<PosterCase> Posters() {
    return {
        {"SetCommand", 9, false, [](int n) { PlayerSetCommand(n, 9, 54); }},
        {"Launch", 4, true, [](int n) { PlayerLaunch(n, &kSpeed); }},
        {"LaunchWithSpeed", 3, true, [](int n) { PlayerLaunchWithSpeed(n, &kSpeed, 0, 0x4000, 0, 12); }},
        {"LaunchAlongUp", 6, true, [](int n) { PlayerLaunchAlongUp(n, 0, 0x4000, 0, 3.0f, 12); }},
        {"LaunchToward", 7, true, [](int n) { PlayerLaunchToward(n, &kSpeed, 2.0f); }},
        {"LaunchTimed", 16, false, [](int n) { PlayerLaunchTimed(n, &kSpeed, 0, 0x4000, 0); }},
        {"SetForce", 8, true, [](int n) { PlayerSetForce(n, &kSpeed); }},
        {"PathRide", 1, false, [](int n) { PlayerStartPathRide(n, kPath); }},
        {"PathRide2", 17, false, [](int n) { PlayerStartPathRide2(n, kPath); }},
        {"RailGrind", 31, false, [](int n) { PlayerStartRailGrind(n, kPath, 7.0f); }},
        {"RailHang", 32, false, [](int n) { PlayerStartRailHang(n, kPath, 7.0f); }},
        {"HoldObject", 26, false, [](int n) { PlayerHoldObject(n, reinterpret_cast<Task*>(0x2000)); }},
        {"KnockBack", 24, false, [](int n) { PlayerSetKnockBack(n, &kSpeed); }},
    };
}

// Each case goes through the whole life of a command: posted to nobody, posted to a player, then
// dropped at the end of the frame. The first three posts have no expectations of their own; they
// pass by returning without touching a missing entity.
TEST_F(CommandTest, EachPosterWritesItsCodeOnAnOccupiedSlotAndNothingOnAnEmptyOne) {
    for (const PosterCase& c : Posters()) {
        SCOPED_TRACE(c.name);
        // Empty slots, including the ones between occupied players, are left alone.
        c.post(3);
        // A negative number can't index a slot table, so each call has to check the number before
        // it looks up the entity.
        c.post(-1);
        c.post(8);
        // The player is made only after the three posts above, so they ran without one.
        Task* task = Player(0);
        EntityData* e = task->entity;
        c.post(0);
        EXPECT_TRUE(e->flags & kEntityCommandPending);
        EXPECT_EQ(e->command, c.code);
        // The player's end of frame drops the command whether or not it was acted on.
        PlayerEndFrameCommon(e, MoveOf(task), WorkOf(task));
        EXPECT_EQ(e->command, 0);
        EXPECT_FALSE(e->flags & kEntityCommandPending);
        // PlayerSetForce leaves 2.0 here, so for that case this shows that the end of frame drops
        // the force along with the command. For a call that sets no force, it stays at zero
        // throughout.
        EXPECT_EQ(MoveOf(task)->force.x, 0.0f);
        // A fresh player for each case keeps leftovers of one call, such as a requested object or
        // a path, from changing how the next call behaves.
        TaskDelete(task);
    }
}

// Five of the calls must leave the restart in place. The others overwrite it, and then the restart
// no longer counts as pending: PlayerHoldObject, for instance, leaves code 26 and
// PlayerRestartPending answers 0.
TEST_F(CommandTest, APendingRestartRefusesTheLaunchesAndTheForceButNotTheOthers) {
    for (const PosterCase& c : Posters()) {
        SCOPED_TRACE(c.name);
        Task* task = Player(0);
        PlayerResetForRestart(0);
        // Stops the test if no restart was posted, since a refusal would then prove nothing.
        ASSERT_EQ(task->entity->command, kCommandRestart);
        c.post(0);
        EXPECT_EQ(task->entity->command, c.refusedByRestart ? kCommandRestart : c.code);
        EXPECT_EQ(PlayerRestartPending(0), c.refusedByRestart);
        TaskDelete(task);
    }
}

// Neither the command nor the force may change, so the refusal has to come before the first write.
TEST_F(CommandTest, SetForceIsRefusedOnceTheStageIsOver) {
    Task* task = Player(0);
    StageOver = 1;
    PlayerSetForce(0, &kSpeed);
    EXPECT_EQ(task->entity->command, 0);
    EXPECT_EQ(MoveOf(task)->force.x, 0.0f);
}

// The versus stages' updrafts lift player 2 through the force in two-player
// play, and a rival battle's updraft lifts both fighters: neither mode
// refuses it.
TEST_F(CommandTest, SetForceActsInTwoPlayerPlayAndInRivalBattles) {
    // The mode is a global that outlives the test. Only non-fatal checks are used before it is
    // restored, because a fatal one would return early and leave the changed mode to later tests.
    const std::uint8_t saved = TwoPlayerMode;
    for (const std::uint8_t mode : {0, 1}) {
        TwoPlayerMode = mode;
        Task* task = Player(1);
        PlayerSetForce(1, &kSpeed);
        EXPECT_EQ(task->entity->command, 8) << int(mode);
        EXPECT_EQ(MoveOf(task)->force.x, kSpeed.x) << int(mode);
        TaskDelete(task);
    }
    TwoPlayerMode = saved;
}

// Headings and stored yaw run in opposite senses: the stored value is 0x4000 minus the heading.
// Each launch also sets the local speed, the world velocity and the time without control, and
// these have to agree with the rotation just written.
TEST_F(CommandTest, LaunchesWriteRotationByTheHeadingConventionAndTheMatchingVelocity) {
    Task* task = Player(1);
    PlayerLaunchWithSpeed(1, &kSpeed, 0, 0x4000, 0, 12);
    // Heading 0x4000 is stored as 0x4000 - 0x4000 = 0: local and world agree.
    EXPECT_EQ(task->entity->rot.y, 0);
    EXPECT_EQ(MoveOf(task)->wantedRotation.y, 0);
    EXPECT_EQ(WorkOf(task)->noControlTimer, 12);
    EXPECT_FLOAT_EQ(MoveOf(task)->velocity.x, 2.0f);
    EXPECT_FLOAT_EQ(WorkOf(task)->speed.x, 2.0f);

    // This launch takes no duration from the caller and sets 30 itself, replacing the 12 from the
    // launch before. The heading 0x1000 becomes 0x4000 - 0x1000 = 0x3000.
    PlayerLaunchTimed(1, &kSpeed, 0, 0x1000, 0);
    EXPECT_EQ(task->entity->rot.y, 0x3000);
    EXPECT_EQ(WorkOf(task)->noControlTimer, 30);

    // Back at stored yaw 0 and without tilt, the player's own up is world up, so 3.5 appears
    // unchanged in both the local speed and the world velocity.
    PlayerLaunchAlongUp(1, 0, 0x4000, 0, 3.5f, 5);
    EXPECT_FLOAT_EQ(WorkOf(task)->speed.y, 3.5f);
    EXPECT_FLOAT_EQ(MoveOf(task)->velocity.y, 3.5f);
    EXPECT_EQ(WorkOf(task)->noControlTimer, 5);
}

TEST_F(CommandTest, SetVelocitySnapsSmallLocalSideAndForwardSpeedsButNotTheUpSpeed) {
    Task* task = Player(0);
    struct Case {
        // The input goes into all three components; the second number is what both local x and
        // local z should hold afterwards.
        float in, forward;
    };
    // The entity faces yaw 0, so the local vector equals the world one.
    for (const Case& c : {Case{0.0005f, 0.0f}, Case{0.001f, 0.0f}, Case{-0.001f, 0.0f}, Case{0.0011f, 0.0011f},
                          Case{-0.0011f, -0.0011f}}) {
        const qzVector v = {c.in, c.in, c.in};
        PlayerSetVelocity(0, &v);
        EXPECT_FLOAT_EQ(WorkOf(task)->speed.x, c.forward) << c.in;
        EXPECT_FLOAT_EQ(WorkOf(task)->speed.z, c.forward) << c.in;
        EXPECT_FLOAT_EQ(WorkOf(task)->speed.y, c.in) << c.in;
        EXPECT_FLOAT_EQ(MoveOf(task)->velocity.x, c.in) << c.in;
    }
}

// PlayerStartPathRide treats 5.0 as a minimum and not as a fixed speed: 3.0 and 4.99 go up to 5.0,
// while 7.0 stays. PlayerStartPathRide2 leaves 3.0 as it is.
TEST_F(CommandTest, PathRideRaisesTheForwardSpeedToFiveButRide2KeepsIt) {
    Task* task = Player(0);
    struct Case {
        float before;
        // True picks the ride that enforces the minimum speed; it has nothing to do with the
        // ground.
        bool floor;
        float after;
    };
    for (const Case& c : {Case{3.0f, true, 5.0f}, Case{4.99f, true, 5.0f}, Case{5.0f, true, 5.0f},
                          Case{7.0f, true, 7.0f}, Case{3.0f, false, 3.0f}}) {
        WorkOf(task)->speed.x = c.before;
        if (c.floor) PlayerStartPathRide(0, kPath);
        else PlayerStartPathRide2(0, kPath);
        EXPECT_FLOAT_EQ(WorkOf(task)->speed.x, c.after) << c.before;
        EXPECT_EQ(WorkOf(task)->ridePath, kPath);
    }
    PlayerStartRailGrind(0, kPath, 12.5f);
    EXPECT_FLOAT_EQ(WorkOf(task)->pathDistance, 12.5f);
}

TEST_F(CommandTest, HoldObjectIsRefusedWhileAnObjectIsHeld) {
    Task* task = Player(0);
    Task* first = reinterpret_cast<Task*>(0x2000);
    PlayerHoldObject(0, first);
    // Clears the first command, so the refusal below can't be due to a pending one, and a command
    // of 0 at the end shows that the second request posted nothing.
    PlayerEndFrameCommon(task->entity, MoveOf(task), WorkOf(task));
    PlayerHoldObject(0, reinterpret_cast<Task*>(0x3000));
    EXPECT_EQ(WorkOf(task)->heldRequestTask, first);
    EXPECT_EQ(task->entity->command, 0);
}

TEST_F(CommandTest, KnockBackFacesAwayFromTheVelocity) {
    Task* task = Player(0);
    // A value other than zero, so the check below shows that the knock-back writes the parameter
    // and doesn't just find it at 0.
    WorkOf(task)->commandParam = 77;
    const qzVector v = {-1.0f, 0.0f, -1.0f};
    PlayerSetKnockBack(0, &v);
    EXPECT_EQ(task->entity->command, 24);
    EXPECT_EQ(WorkOf(task)->commandParam, 0u);
    // Facing (1, 0, 1): yaw atan2(1, 1) = 0x2000, tilt acos(-1) = 0x8000, no roll.
    EXPECT_NEAR(task->entity->rot.y, 0x2000, 1);
    EXPECT_NEAR(task->entity->rot.x, 0x8000, 1);
    EXPECT_NEAR(task->entity->rot.z, 0, 1);
    EXPECT_EQ(MoveOf(task)->wantedRotation.y, task->entity->rot.y);
    EXPECT_FLOAT_EQ(MoveOf(task)->velocity.x, -1.0f);
}

// A vertical vector has no horizontal part to take a yaw from, and a zero vector has no length to
// divide by. Without a guard, NaN would be turned into an integer angle, whose value can't be
// relied on.
TEST_F(CommandTest, RotationFromAVerticalVectorStaysFinite) {
    Task* task = Player(0);
    PlayerSetRotationFromVector(0, 0.0f, 1.0f, 0.0f);
    PlayerSetRotationFromVector(0, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(task->entity->rot.x, 0);
    EXPECT_EQ(task->entity->rot.z, 0);
}

// Index 0 is the newest entry and higher numbers go back in time. The index wraps, so 256 reads
// entry 0 and 257 writes entry 1. The return value tells whether the slot holds a player.
TEST_F(CommandTest, HistoryReadsAndWritesWrapAt256Entries) {
    Task* task = Player(2);
    PlayerSetPosition(2, 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(task->entity->pos.y, 2.0f);
    PlayerPushHistory(2);
    // This position is not pushed, yet index 0 already reads it as 5.0, while the pushed one moves
    // back to index 1.
    PlayerSetPosition(2, 4.0f, 5.0f, 6.0f);
    struct Case {
        int k;
        float y;
    };
    for (const Case& c : {Case{0, 5.0f}, Case{256, 5.0f}, Case{1, 2.0f}}) {
        qzVector p = {};
        EXPECT_EQ(PlayerGetHistory(2, c.k, &p, nullptr), 1);
        EXPECT_FLOAT_EQ(p.y, c.y) << c.k;
    }
    const qzVector q = {0.0f, 9.0f, 0.0f};
    EXPECT_EQ(PlayerSetHistory(2, &q, 257), 1);
    qzVector p = {};
    PlayerGetHistory(2, 1, &p, nullptr);
    EXPECT_FLOAT_EQ(p.y, 9.0f);
    // A null position still answers 1, because the answer depends on the slot being occupied; the
    // empty slot 5 below answers 0.
    EXPECT_EQ(PlayerSetHistory(2, nullptr, 1), 1);
    EXPECT_EQ(PlayerGetHistory(5, 0, &p, nullptr), 0);
    EXPECT_EQ(PlayerSetHistory(5, &q, 0), 0);
}

// With no players the answer is 0, the same as for a player in slot 0, so a caller that must tell
// them apart needs CountPlayers too. Slots 3 and 5 both stand 5.0 away and the lower wins, until
// 4.99 brings slot 5 nearer.
TEST_F(CommandTest, NearestPlayerPrefersTheLowerIndexOnTiesAndAnswersZeroWithNone) {
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    EXPECT_EQ(NearestPlayer(&origin), 0);
    Player(3)->entity->pos = {5.0f, 0.0f, 0.0f};
    Player(5)->entity->pos = {-5.0f, 0.0f, 0.0f};
    EXPECT_EQ(NearestPlayer(&origin), 3);
    PlayerEntities[5]->pos.x = -4.99f;
    EXPECT_EQ(NearestPlayer(&origin), 5);
    EXPECT_EQ(CountPlayers(), 2);
}

// Unlike NearestPlayer, this answers -1 when nobody qualifies. An entity in mode 2 is passed over
// although its slot is occupied, while mode 3, a rival, counts.
TEST_F(CommandTest, FindOtherPlayerTakesPlayersAndRivalsOnly) {
    Task* one = Player(0);
    Player(1);
    EXPECT_EQ(FindOtherPlayer(1), 0);
    EXPECT_EQ(FindOtherPlayer(0), 1);
    one->entity->mode = 2;
    EXPECT_EQ(FindOtherPlayer(1), -1);
    one->entity->mode = 3;
    EXPECT_EQ(FindOtherPlayer(1), 0);
}

// The answer is the slot index plus one, with 0 for nobody, so slot 1 gives 2. At distance 10, a
// radius of 10.0 misses and 10.01 hits, and the body shape does not extend the reach. Slot 2 is
// ignored even at distance 1.
TEST_F(CommandTest, WithinRadiusTestsOnlyPlayersOneAndTwoStrictly) {
    const CollisionShape body = {0, kShapeSphere, 0, 0, kShapeTranslateOnly, {0, 0, 0}, 5, 0, 0, 0, 0, 0, 0};
    const qzVector origin = {0.0f, 0.0f, 0.0f};
    Task* third = Player(2);
    third->entity->pos = {1.0f, 0.0f, 0.0f};
    ASSERT_EQ(CollisionInit(third, &body, 1, 0), 1);
    EXPECT_EQ(PlayerWithinRadius(&origin, 100.0f), 0);
    Task* second = Player(1);
    second->entity->pos = {10.0f, 0.0f, 0.0f};
    ASSERT_EQ(CollisionInit(second, &body, 1, 0), 1);
    EXPECT_EQ(PlayerWithinRadius(&origin, 10.0f), 0);
    EXPECT_EQ(PlayerWithinRadius(&origin, 10.01f), 2);
}

// The stored pointer alone is not enough, since it can outlast the contact; the matching flag must
// be set as well. Slot 1 alone on the path gives 2, so the result is not a head count.
TEST_F(CommandTest, StandingOnAndOnPathReadTheirFlags) {
    Task* task = Player(1);
    Task* land = reinterpret_cast<Task*>(0x4000);
    WorkOf(task)->standingLand = land;
    EXPECT_EQ(PlayerIsStandingOn(1, land), 0);
    task->entity->flags |= kEntityOnGround;
    EXPECT_EQ(PlayerIsStandingOn(1, land), 1);
    EXPECT_EQ(PlayerIsStandingOn(4, land), 0);
    WorkOf(task)->ridePath = kPath;
    EXPECT_EQ(PlayersOnPath(kPath), 0);
    task->entity->flags |= kEntityOnPath;
    EXPECT_EQ(PlayersOnPath(kPath), 2);
}

TEST_F(CommandTest, PlayerNumbersComeFromTheTaskOrItsParent) {
    Task* task = Player(1, 4);
    EXPECT_EQ(TaskGetPlayerNumber(task), 1);
    EXPECT_EQ(TaskGetPlayerCharacter(task), 4);
    // The child gets no player data of its own, so both answers have to come from its parent.
    Task* child = TaskCreateChild(kTaskEntity, nullptr, task);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(TaskGetPlayerNumber(child), 1);
    EXPECT_EQ(TaskGetPlayerCharacter(child), 4);
    Task* object = TaskCreateWithWork(kTaskEntity, 3, nullptr, "Object");
    // For an entity in mode 5 the command byte holds the player number, and 0xFF means none. In
    // mode 6 the same byte is ignored, so a leftover 1 still gives -1.
    object->entity->mode = 5;
    object->entity->command = 0xFF;
    EXPECT_EQ(TaskGetPlayerNumber(object), -1);
    object->entity->command = 1;
    EXPECT_EQ(TaskGetPlayerNumber(object), 1);
    object->entity->mode = 6;
    EXPECT_EQ(TaskGetPlayerNumber(object), -1);
    EXPECT_EQ(TaskGetPlayerCharacter(object), -1);
    EXPECT_EQ(TaskGetPlayerNumber(nullptr), -1);
}

// A second suspend finds both functions already null. If it saved them again, the real ones would
// be lost and the player would never run again. Suspends aren't counted: one resume ends them all.
TEST_F(CommandTest, ANestedSuspendKeepsTheSavedSlots) {
    // With no players there is nothing to save, and the pair must still pass without touching an
    // empty slot.
    PlayerSuspend();
    PlayerResume();
    Task* task = Player(0);
    TaskFunc exec = [](Task*) {};
    TaskFunc display = [](Task*) {};
    task->exec = exec;
    task->display = display;
    PlayerSuspend();
    EXPECT_EQ(task->exec, nullptr);
    EXPECT_EQ(task->display, nullptr);
    PlayerSuspend();
    PlayerResume();
    EXPECT_EQ(task->exec, exec);
    EXPECT_EQ(task->display, display);
    // A resume without a suspend before it must not write old or null functions over the running
    // ones.
    PlayerResume();
    EXPECT_EQ(task->exec, exec);
}

TEST_F(CommandTest, DropHeldObjectAndLookAtWriteOnlyWhenThereIsSomethingToWrite) {
    Task* task = Player(0);
    Task* box = TaskCreateWithWork(kTaskEntity, 3, nullptr, "Box");
    // The drop should clear 0x8000 and keep the rest, so 0x8001 becomes 0x0001; the low bit is
    // there to catch a write that clears everything.
    box->entity->flags = 0x8001;
    WorkOf(task)->carriedTask = box;
    PlayerDropHeldObject(0, task->entity);
    EXPECT_EQ(WorkOf(task)->carriedTask, box); // not carrying: kept
    task->entity->flags |= kEntityCarrying;
    PlayerDropHeldObject(0, task->entity);
    EXPECT_EQ(WorkOf(task)->carriedTask, nullptr);
    EXPECT_EQ(box->entity->flags, 0x0001);
    EXPECT_FALSE(task->entity->flags & kEntityCarrying);

    // With neither a task nor a position to look at, nothing may be written, so the kind stays 0.
    PlayerSetLookAt(WorkOf(task), nullptr, nullptr, 30);
    EXPECT_EQ(WorkOf(task)->lookKind, 0);
    PlayerSetLookAt(WorkOf(task), box, nullptr, 30);
    EXPECT_EQ(WorkOf(task)->lookKind, kLookAtTask);
    EXPECT_EQ(WorkOf(task)->lookTarget, box);
    EXPECT_EQ(WorkOf(task)->lookFrames, 30);
}

} // namespace
} // namespace playertest
