// The prison objects of stage 09 (and the families stage 11 shares): cages
// opening by their guards' tag and the wall dropping at a parked elevator,
// the lift's boarding and sinking, the elevator's one-way trip kept across
// unloading, the bridge answering parked elevators only and landing on its
// ends, the camera's tracking and the small objects.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/stage_kit/prison/prison_movers.h"
#include "src/stage_kit/prison/prison_objects.h"
#include "src/stg09_kitsoprison/stg09_objects.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace prison_objects_test {

// The lift, elevator and bridge tests hand these work flags to Place or PlaceKept; the cages, wall
// and small objects are placed without them.
constexpr std::uint8_t kMoverWork = kTaskEntity | kTaskWork3;
// Frames enough for stage 09's gates to open (182) or close (114) and for
// 30 units at 0.6 (50).
constexpr int kGatesOpen = 200;
// Closing the gates takes 114 frames and the travel 50, 164 together, so 200 leaves a margin of 36
// frames.
constexpr int kTrip = 200;

// Holds two players that do not run on their own, so an object reacts to nothing but what a test
// writes through StandOn and Move. The elevator slots and the tag counter are globals shared with
// the code under test, and the fixture has to return them to empty around each test.
class PrisonObjectTest : public objecttest::ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        // The wall and the bridge read these slots, so an entry surviving from an earlier test
        // would act as an elevator here.
        PrisonElevatorSlotsClear();
        for (int i = 0; i < 2; ++i) {
            players_[i] = AddPlayer(i, 0, {0.0f, 0.0f, 100.0f + 50.0f * i});
            ASSERT_NE(players_[i], nullptr);
            players_[i]->exec = nullptr; // the tests place them
        }
    }
    void TearDown() override {
        // Tasks go first, while the slots they may still write to are intact: a real elevator
        // empties its own slot when deleted. The slots that tests filled by hand are not emptied
        // that way, hence the explicit clear that follows.
        TaskDeleteAll();
        PrisonElevatorSlotsClear();
        // Several cage tests never set the counter and count on finding zero guards; a leftover
        // value would keep their cages shut.
        EnemyTagCounters[kTag] = 0;
        ObjectLandTest::TearDown();
    }
    // Player n standing on `land` (null: in the air over nothing).
    static void StandOn(int n, Task* land) {
        // The ground flag and the standing pointer are changed together, so a player is never
        // marked as grounded with no land beneath, nor the reverse.
        if (land) PlayerEntities[n]->flags |= kEntityOnGround;
        else PlayerEntities[n]->flags &= static_cast<std::uint16_t>(~kEntityOnGround);
        PlayerWorks[n]->standingLand = land;
    }
    // The position stays as written, because the players' exec is null and nothing else in these
    // tests moves them.
    static void Move(int n, qzVector at) { PlayerEntities[n]->pos = at; }
    // Index into EnemyTagCounters; cages receive it as their x rotation.
    static constexpr std::uint8_t kTag = 7;
    Task* players_[2]{};
};

// --- Cages and the drop wall ---

TEST_F(PrisonObjectTest, ACageWhoseTagHasNoGuardsOpensOnItsFirstFrameAndGuardsBackCloseIt) {
    EnemyTagCounters[kTag] = 0;
    Task* cage = Place(ObjectTpCage, {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {kTag, 0, 0});
    ASSERT_NE(cage, nullptr);
    Frame(); // the creation
    ASSERT_EQ(cage->exec, PrisonCageExec);
    // The creation frame leaves the cage shut even with no guards; the first opening step belongs
    // to the next frame.
    EXPECT_EQ(cage->entity->mode, 0);
    Frame();
    EXPECT_EQ(cage->entity->mode, 1);
    EXPECT_FLOAT_EQ(static_cast<PrisonCageWork*>(cage->work2)->offset, 10.0f);
    // The collision shape rises with the bars, so its centre has to be checked as well as the
    // offset.
    EXPECT_FLOAT_EQ(cage->entity->colli->shapes[0].centre.y, 36.0f);
    // One guard is enough to reverse the cage: the offset goes from 10 back to 0 within the next
    // frame.
    EnemyTagCounters[kTag] = 1;
    Frame();
    EXPECT_EQ(cage->entity->mode, 0);
    EXPECT_FLOAT_EQ(static_cast<PrisonCageWork*>(cage->work2)->offset, 0.0f);
}

TEST_F(PrisonObjectTest, ACageWithGuardsStaysShut) {
    EnemyTagCounters[kTag] = 2;
    Task* cage = Place(ObjectTpCageB, {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {kTag, 0, 0});
    // One creation frame and two running ones; without guards the second would already have set
    // mode 1.
    Frame(3);
    EXPECT_EQ(cage->entity->mode, 0);
}

TEST_F(PrisonObjectTest, EachCageSettlesAtItsFullTravelWhenTheSpeedReachesIt) {
    struct Row {
        TaskFunc entry;
        int kind;
        float speed;
        int frames;  // opening frames
        int mode;    // after them
    };
    // Travel 48 (CAGE), 39 (CAGEB, CAGEC), 50 (CAGED): the frame whose step
    // reaches the travel ends the opening; the one before does not.
    const Row rows[] = {
        {ObjectTpCage, kCage, 12.0f, 3, 1},  {ObjectTpCage, kCage, 12.0f, 4, 2},
        {ObjectTpCageB, kCageB, 13.0f, 2, 1}, {ObjectTpCageB, kCageB, 13.0f, 3, 2},
        {ObjectTpCageC, kCageC, 13.0f, 3, 2}, {ObjectTpCageD, kCageD, 10.0f, 4, 1},
        {ObjectTpCageD, kCageD, 10.0f, 5, 2},
    };
    // Worked rows: CAGE at 12 stands at 36 after 3 frames and at 48 after 4; CAGEB at 13 goes 26,
    // then 39; CAGED at 10 goes 40, then 50. The speeds divide the travel evenly, so the rows show
    // that reaching the travel exactly is enough to end the opening.
    for (const Row& r : rows) {
        Task* cage = Place(r.entry, {0.0f, 0.0f, 0.0f}, {r.speed, 0.0f, 0.0f}, {kTag, 0, 0});
        // The creation frame is run apart, so that r.frames counts opening steps alone.
        Frame();
        Frame(r.frames);
        EXPECT_EQ(cage->entity->mode, r.mode) << "kind " << r.kind << " frames " << r.frames;
        if (r.mode == 2) {
            EXPECT_FLOAT_EQ(static_cast<PrisonCageWork*>(cage->work2)->offset, PrisonCageTravel(r.kind))
                << "kind " << r.kind;
        }
        TaskDelete(cage);
    }
}

TEST_F(PrisonObjectTest, AnOpenCageMetAgainStartsOpenAndSilentAndSlidingBarsNoLongerCollide) {
    // A speed of 50 exceeds the travel of 39, so a single step after creation opens the cage
    // fully.
    Task* cage = Place(ObjectTpCageB, {0.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}, {kTag, 0, 0});
    Frame(2);
    ASSERT_EQ(cage->entity->mode, 2);
    // The entry is fetched before the deletion because it must be read afterwards, when the task
    // can no longer be used.
    PlacementEntry* entry = cage->setEntry;
    TaskDelete(cage);
    EXPECT_EQ(entry->user, 1);
    Task* again = Place(ObjectTpCageB, {0.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f}, {kTag, 0, 0});
    // The second placement does not inherit the first one's byte, so it is copied by hand, and
    // before the first frame, since creation reads it.
    again->setEntry->user = 1;
    Frame();
    EXPECT_EQ(again->entity->mode, 2);
    EXPECT_FLOAT_EQ(static_cast<PrisonCageWork*>(again->work2)->offset, 39.0f);
    Frame();
    EXPECT_EQ(again->entity->mode, 2); // never through the opening (and its sound)
    EXPECT_EQ(CollisionLists.counts[4], 0); // fully open: no collision at all
}

// Creation puts a stored open door at 60, past the travel of 50, and the next frame brings it back
// to 50. Code that reads the offset right after creation must allow for the larger value.
TEST_F(PrisonObjectTest, ASideDoorReCreatedOpenIsClampedToItsTravel) {
    Task* door = Place(ObjectTpCageD, {0.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, {kTag, 0, 1});
    door->setEntry->user = 1;
    Frame();
    EXPECT_FLOAT_EQ(static_cast<PrisonCageWork*>(door->work2)->offset, 60.0f);
    Frame();
    EXPECT_FLOAT_EQ(static_cast<PrisonCageWork*>(door->work2)->offset, 50.0f);
    EXPECT_FLOAT_EQ(door->entity->colli->shapes[0].centre.z, 50.0f); // rotation z bit 0: +z
}

TEST_F(PrisonObjectTest, TheWallDropsOnlyAtAnElevatorParkedNearerThan450) {
    struct Row {
        float distance;
        std::uint8_t travel;
        bool drops;
    };
    // The wall stands at the origin, so the x position is the distance. The rows fix the limit as
    // strict (449 drops, 450 does not) and show that travel state 1, moving, is ignored while 0
    // and 2 both count as parked.
    const Row rows[] = {{449.0f, 0, true}, {450.0f, 0, false}, {100.0f, 1, false}, {100.0f, 2, true}};
    for (const Row& r : rows) {
        // A task with just a position and a travel state will do; it does not list itself, so the
        // test fills slot 0 and clears it after each row.
        Task* lift = Place(NullTaskFunc, {r.distance, 0.0f, 0.0f});
        lift->entity->mode = r.travel;
        PrisonElevatorSlots[0] = lift;
        Task* wall = PlaceKept(ObjectTpWall, {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f});
        Frame(2);
        EXPECT_EQ(wall->entity->mode == 1, r.drops) << "distance " << r.distance << " travel " << int(r.travel);
        TaskDelete(wall);
        TaskDelete(lift);
        PrisonElevatorSlotsClear();
    }
}

TEST_F(PrisonObjectTest, TheWallCarriesTheNoLockOnFlagOnEveryShape) {
    // No elevator is listed, so the wall stays up and the panel can be measured at its raised
    // height.
    Task* wall = Place(ObjectTpWall, {0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f});
    Frame(2);
    ASSERT_EQ(wall->entity->colli->shapeCount, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(wall->entity->colli->shapes[i].flags & kShapeNoLockOn) << "shape " << i;
        EXPECT_EQ(wall->entity->colli->shapes[i].attribute, 0xC) << "shape " << i;
    }
    EXPECT_FLOAT_EQ(wall->entity->colli->shapes[1].centre.y, 75.0f); // panel up at offset 50
}

// --- The rising lift ---

class PrisonLiftTest : public PrisonObjectTest {
protected:
    // Runs the creation frame before returning, so every later Frame(n) in these tests is n frames
    // of the lift's own logic.
    Task* Lift() {
        Task* lift = Place(ObjectTpLift, {0.0f, 0.0f, 0.0f}, {80.0f, 0.0f, 0.0f}, {}, kMoverWork);
        Frame();
        return lift;
    }
};

TEST_F(PrisonLiftTest, ARiderStartsItOnlyAfterStandingMoreThan30Frames) {
    Task* lift = Lift();
    StandOn(0, lift);
    // Thirty frames bring the count to 30, which is not yet more than 30; the 31st frame further
    // down is the one that starts the lift.
    Frame(30);
    EXPECT_EQ(lift->entity->mode, 0);
    // Off and on again: the count starts over.
    StandOn(0, nullptr);
    // The lift must run once with nobody aboard to see the gap; without this frame the two stays
    // would join into one count.
    Frame();
    StandOn(0, lift);
    Frame(30);
    EXPECT_EQ(lift->entity->mode, 0);
    Frame();
    EXPECT_EQ(lift->entity->mode, 1);
}

TEST_F(PrisonLiftTest, ItRisesToItsTopExactlyAndSinks90FramesAfterTheLastRiderLeft) {
    Task* lift = Lift();
    StandOn(0, lift);
    Frame(31);
    ASSERT_EQ(lift->entity->mode, 1);
    Frame(200); // 100 units at 0.5 a frame
    ASSERT_EQ(lift->entity->mode, 0);
    EXPECT_EQ(lift->entity->action, 2);
    EXPECT_FLOAT_EQ(lift->entity->pos.y, 100.0f);
    // A rider aboard keeps it up.
    Frame(150);
    EXPECT_EQ(lift->entity->mode, 0);
    StandOn(0, nullptr);
    // The count has to exceed 90: after 90 empty frames the lift still rests, and the 91st sets it
    // moving.
    Frame(90);
    EXPECT_EQ(lift->entity->mode, 0);
    Frame();
    EXPECT_EQ(lift->entity->mode, 1);
}

TEST_F(PrisonLiftTest, PlayerOneIsCountedFirstAndTwoRidersCountOnce) {
    Task* lift = Lift();
    StandOn(0, lift);
    StandOn(1, lift);
    Frame(10);
    // Counted per frame, not per rider: two riders for 10 frames give 10, not 20.
    EXPECT_EQ(static_cast<PrisonLiftWork*>(lift->work2)->standCounter, 10);
    StandOn(0, nullptr);
    Frame();
    // The remaining rider carries the count on from 10 to 11; a change of rider does not reset it.
    EXPECT_EQ(static_cast<PrisonLiftWork*>(lift->work2)->standCounter, 11);
}

TEST_F(PrisonLiftTest, ALiftStoredAtTheTopStartsThereAndSinksWhenLeftEmpty) {
    Task* lift = Place(ObjectTpLift, {0.0f, 0.0f, 0.0f}, {80.0f, 0.0f, 0.0f}, {}, kMoverWork);
    // Has to be written before the first frame, because creation decides from it whether the lift
    // begins at the top.
    lift->setEntry->user = 1;
    Frame();
    EXPECT_EQ(lift->entity->action, 2);
    EXPECT_FLOAT_EQ(lift->entity->pos.y, 100.0f);
    Frame(2); // the rest counter starts at 90
    EXPECT_EQ(lift->entity->mode, 1);
}

TEST_F(PrisonLiftTest, ItsDrawEndsWithTheRenderBits0x2400Cleared) {
    Task* lift = Lift();
    const std::uint32_t saved = qzControlFlags;
    // Set before the draw too: the draw clears them rather than putting back
    // what it found.
    qzControlFlags |= 0x2400u | 0x1u;
    PrisonLiftDisplay(lift);
    const std::uint32_t after = qzControlFlags;
    // The global is put back before the checks, which work on the copy, so later tests see the
    // flags as they were.
    qzControlFlags = saved;
    EXPECT_EQ(after & 0x2400u, 0u);
    // Bit 0x1 lies outside the mask and shows that the draw leaves unrelated flags alone.
    EXPECT_EQ(after & 0x1u, 0x1u);
}

// --- The gated elevator ---

class PrisonElevatorTest : public PrisonObjectTest {
protected:
    // rotX 0 gives a lift that can go back and forth, 1 a one-way lift. The destination is 30
    // units along z, and user is the byte kept from an earlier visit, stored before creation reads
    // it.
    Task* Elevator(std::int32_t rotX, std::uint8_t user = 0) {
        Task* lift = PlaceKept(ObjectTpElv, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 30.0f}, {rotX, 0, 0}, kMoverWork);
        lift->setEntry->user = user;
        Frame();
        Frame(kGatesOpen); // stage 09's exit gate opens at home first (0 to -36.3)
        return lift;
    }
};

TEST_F(PrisonElevatorTest, ItListsItselfInTheFirstFreeSlotAndLeavesIt) {
    Task* a = Elevator(0);
    Task* b = Elevator(0);
    EXPECT_EQ(PrisonElevatorSlots[0], a);
    EXPECT_EQ(PrisonElevatorSlots[1], b);
    TaskDelete(a);
    EXPECT_EQ(PrisonElevatorSlots[0], nullptr);
    // Slots are not closed up: b stays in slot 1 behind an empty slot 0, so anyone walking the
    // slots must skip nulls rather than stop at the first.
    EXPECT_EQ(PrisonElevatorSlots[1], b);
}

TEST_F(PrisonElevatorTest, AOneWayLiftArrivesOnceAndIsReCreatedStoppedAtItsDestination) {
    Task* lift = Elevator(1);
    StandOn(0, lift);
    // The wait inside Elevator() already satisfies the 120 empty frames, so the first frame with a
    // rider starts the trip.
    Frame();
    ASSERT_EQ(lift->entity->mode, 1);
    Frame(kTrip);
    EXPECT_EQ(lift->entity->mode, 2);
    EXPECT_EQ(lift->entity->action, 2);
    EXPECT_FLOAT_EQ(lift->entity->pos.z, 30.0f);
    StandOn(0, nullptr);
    // 130 empty frames would let a two-way lift leave again at the next boarding, which makes the
    // check after it meaningful.
    Frame(130);
    StandOn(0, lift);
    Frame(5);
    EXPECT_EQ(lift->entity->mode, 2); // never leaves
    PlacementEntry* entry = lift->setEntry;
    TaskDelete(lift);
    EXPECT_EQ(entry->user, 3);
    // With 3 stored, creation skips the trip: the lift is at z 30, in mode 2, with no rider
    // needed.
    Task* again = Elevator(1, 3);
    EXPECT_EQ(again->entity->action, 2);
    EXPECT_EQ(again->entity->mode, 2);
    EXPECT_FLOAT_EQ(again->entity->pos.z, 30.0f);
}

TEST_F(PrisonElevatorTest, ARiderWhoStaysAboardIsNotSentBack) {
    Task* lift = Elevator(0);
    StandOn(0, lift);
    // One frame for the boarding, then the trip. A two-way lift ends in mode 0, where the one-way
    // lift ends in mode 2.
    Frame(1 + kTrip);
    ASSERT_EQ(lift->entity->action, 2);
    ASSERT_EQ(lift->entity->mode, 0);
    Frame(kGatesOpen + 100);
    EXPECT_EQ(lift->entity->mode, 0);
    // Off for 120 frames, then aboard: back home.
    StandOn(0, nullptr);
    Frame(120);
    StandOn(0, lift);
    Frame();
    EXPECT_EQ(lift->entity->mode, 1);
}

TEST_F(PrisonElevatorTest, ABoardingAfterFewerThan120EmptyFramesOnlyRestartsTheCount) {
    Task* lift = Elevator(0);
    // Sets the empty-frame count one short of 120. The boarding is then refused and the count
    // falls to 0, so the rider must step off and wait out the full 120 again.
    lift->entity->index = 119;
    StandOn(0, lift);
    Frame();
    EXPECT_EQ(lift->entity->mode, 0);
    EXPECT_EQ(lift->entity->index, 0);
}

TEST_F(PrisonElevatorTest, TheExitGateStopsCollidingOnlyWhenFullyOpen) {
    Task* lift = Elevator(0);
    const CollisionInfo* c = lift->entity->colli;
    ASSERT_EQ(c->shapeCount, 6);
    // Open at home: the rails sunk to -9.5, the exit gate to -36.3 and off.
    EXPECT_TRUE(c->shapes[3].flags & kShapeDisabled);
    // The expected centre works out to -5.25.
    EXPECT_FLOAT_EQ(c->shapes[0].centre.y, -9.5f + 4.75f - 0.5f);
    StandOn(0, lift);
    // The first frame takes the boarding; by the second the exit gate has left its fully open
    // position and must collide again.
    Frame(2);
    EXPECT_FALSE(c->shapes[3].flags & kShapeDisabled);
}

TEST_F(PrisonElevatorTest, ItsDrawEndsWithTheRenderBits0x2400Cleared) {
    Task* lift = Elevator(0);
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400u | 0x1u;
    PrisonElevatorDisplay(lift);
    const std::uint32_t after = qzControlFlags;
    qzControlFlags = saved;
    EXPECT_EQ(after & 0x2400u, 0u);
    EXPECT_EQ(after & 0x1u, 0x1u);
}

// --- The sliding bridge ---

class PrisonBridgeTest : public PrisonObjectTest {
protected:
    Task* Bridge() {
        Task* b = PlaceKept(ObjectRnBridge, {0.0f, 0.0f, 0.0f}, {}, {}, kMoverWork);
        Frame();
        return b;
    }
    // A parked elevator at `at` with travel state `travel`.
    Task* Parked(qzVector at, std::uint8_t travel) {
        // This task never lists itself, so it is written into slot 0 by hand, replacing whatever
        // was there.
        Task* lift = PlaceKept(NullTaskFunc, at);
        lift->entity->mode = travel;
        PrisonElevatorSlots[0] = lift;
        return lift;
    }
};

TEST_F(PrisonBridgeTest, ATravellingElevatorDoesNotCountAndTheSlabLandsExactlyOnItsEnds) {
    Task* bridge = Bridge();
    Task* lift = Parked({-140.0f, 0.0f, 0.0f}, 1);
    // The bridge ignores the moving elevator, although it already stands at the far end; only its
    // change to parked sets the slab off.
    Frame(5);
    EXPECT_EQ(bridge->entity->mode, 0);
    lift->entity->mode = 0;
    Frame();
    ASSERT_EQ(bridge->entity->mode, 1);
    // 140 at 8 a frame: 17 full steps and a last one of 4.
    Frame(17);
    EXPECT_EQ(bridge->entity->mode, 1);
    Frame();
    EXPECT_EQ(bridge->entity->mode, 0);
    EXPECT_EQ(bridge->entity->action, 2);
    // Compared exactly rather than within float tolerance, since the slab must end on the position
    // itself. 17 steps of 8 cover 136, and the shortened last step covers the remaining 4.
    EXPECT_EQ(bridge->entity->pos.x, -140.0f);
    EXPECT_EQ(bridge->entity->pos.z, 0.0f);
}

TEST_F(PrisonBridgeTest, ItAnswersAChangeOnlyAfterResting120Frames) {
    Task* bridge = Bridge();
    // A new bridge answers without a wait, as the test above shows, so the rest count is set by
    // hand to one short of 120.
    bridge->entity->index = 119;
    Parked({-140.0f, 0.0f, 0.0f}, 0);
    Frame();
    EXPECT_EQ(bridge->entity->mode, 0);
    EXPECT_EQ(bridge->entity->index, 0);
    Frame(5);
    EXPECT_EQ(bridge->entity->mode, 0); // only at the first frame of the change
}

TEST_F(PrisonBridgeTest, StageNineWaitsForPlayerOneOnItsNearSide) {
    struct Row {
        float playerX;
        bool starts;
    };
    const Row rows[] = {{1.0f, true}, {-1.0f, false}};
    for (const Row& r : rows) {
        // The player is placed before the elevator appears, because his side is judged in the
        // frame where the bridge notices the change.
        Move(0, {r.playerX, 0.0f, 0.0f});
        Task* bridge = PlaceKept(ObjectTpBridge, {0.0f, 0.0f, 0.0f}, {}, {}, kMoverWork);
        Frame();
        Task* lift = Parked({-140.0f, 0.0f, 0.0f}, 0);
        Frame();
        EXPECT_EQ(bridge->entity->mode == 1, r.starts) << "player x " << r.playerX;
        // Both tasks and the slot go before the next row, so each new bridge starts with no
        // elevator and sees one arrive.
        TaskDelete(bridge);
        TaskDelete(lift);
        PrisonElevatorSlotsClear();
    }
}

// --- The camera and the searchlight ---

TEST(PrisonCamTurnTest, TheHeadTurnsAtMost128UnitsAFrameTheShortWay) {
    struct Row {
        std::uint16_t yaw, wanted, next;
    };
    // Angles are 16-bit and wrap at 0x10000. Exactly half a circle, 0 to 0x8000, turns downwards
    // to 0xFF80, while 0x7FFF turns upwards to 128. From 0xFFC0 to 0x40 is 128 units across the
    // wrap, so one frame reaches it.
    const Row rows[] = {
        {0, 127, 127},      {0, 128, 128},       {0, 129, 128},       {0, 0x8000, 0xFF80},
        {0, 0x7FFF, 128},   {100, 0, 0},         {0, 0xFF00, 0xFF80}, {0xFFC0, 0x40, 0x40},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PrisonCamTurn(r.yaw, r.wanted), r.next) << "yaw " << r.yaw << " wanted " << r.wanted;
}

TEST_F(PrisonObjectTest, TheCameraFollowsPlayerOneWhenBothAreNear) {
    Move(0, {100.0f, 0.0f, 0.0f});  // at +x: yaw 0x4000
    Move(1, {0.0f, 0.0f, -100.0f}); // at -z
    Task* cam = Place(ObjectTpCam, {0.0f, 0.0f, 0.0f});
    Frame();
    ASSERT_EQ(cam->exec, PrisonCamExec);
    Frame(10);
    // Ten frames at 128 units each.
    EXPECT_EQ(cam->entity->counter, 1280);
    // 130 frames would allow 16640 units, more than the 16384 of 0x4000, so this also shows that
    // the head stops at its target.
    Frame(120);
    EXPECT_NEAR(cam->entity->counter, 0x4000, 1); // facing him, and no further

}

TEST_F(PrisonObjectTest, AStruckLensBreaksTheCameraForGood) {
    Task* cam = Place(ObjectTpCam, {0.0f, 0.0f, 0.0f});
    Frame();
    ASSERT_NE(cam->firstChild, nullptr);
    cam->firstChild->entity->flags |= 0x4; // the collision pass marks the lens
    Frame(2);
    EXPECT_EQ(cam->entity->action, 1);
    const std::uint16_t yaw = cam->entity->counter;
    // Moves the player to a different bearing, so a head that still tracked would have to turn.
    Move(0, {0.0f, 0.0f, -100.0f});
    Frame(3);
    EXPECT_EQ(cam->entity->counter, yaw); // broken heads do not track
    PlacementEntry* entry = cam->setEntry;
    TaskDelete(cam);
    // The break is stored on deletion, in the placement's byte.
    EXPECT_EQ(entry->user, 1);
}

TEST(SearchLightTiltTest, TheLampSweepsBetweenNoTiltAnd45Degrees) {
    // 182.04445 is 65536 / 360, angle units per degree, so the middle tilt is 4096 units and the
    // top one 8192. The three phases are the middle, the highest and the lowest point of the
    // sweep.
    EXPECT_EQ(SearchLightTilt(0), static_cast<std::int32_t>(22.5f * 182.04445f));
    EXPECT_EQ(SearchLightTilt(0x4000), static_cast<std::int32_t>(45.0f * 182.04445f));
    EXPECT_EQ(SearchLightTilt(0xC000), 0);
}

// --- Small objects ---

TEST_F(PrisonObjectTest, ADarkTubeReturnsWithinTwoFramesAndALitOneBurnsAtMost100) {
    Task* tube = Place(ObjectTpFluo, {0.0f, 0.0f, 0.0f});
    Frame();
    EntityData* e = tube->entity;
    EXPECT_EQ(e->counter, 51);
    Frame(52); // 51 down to 0, then the switch
    ASSERT_EQ(e->mode, 1);
    EXPECT_GE(e->counter, 1);
    EXPECT_LE(e->counter, 2);
    EXPECT_FLOAT_EQ(e->scale.z, 1.0f);
    // Frames until the tube lights again: the counter runs down to 0 and one more frame switches.
    // A counter of 2 gives 3; the next Frame() uses one, leaving dark - 1.
    const int dark = e->counter + 1;
    Frame();
    // The scale lags the switch by a frame: still 1 in the frame that goes dark, 0.75 from the
    // next.
    EXPECT_FLOAT_EQ(e->scale.z, 0.75f);
    Frame(dark - 1);
    ASSERT_EQ(e->mode, 0);
    EXPECT_GE(e->counter, 1);
    EXPECT_LE(e->counter, 100);
}

TEST(PrisonSeIdTest, TheAmbientSoundByStageAndRotation) {
    // With false, rotation 1 selects 9 while 0 and 2 select 13; with true, both rotations tried
    // give 14.
    EXPECT_EQ(PrisonSeId(false, 0), 13);
    EXPECT_EQ(PrisonSeId(false, 1), 9);
    EXPECT_EQ(PrisonSeId(false, 2), 13);
    EXPECT_EQ(PrisonSeId(true, 1), 14);
    EXPECT_EQ(PrisonSeId(true, 0), 14);
}

TEST_F(PrisonObjectTest, AStruckBottleRetiresItsPlacementAndAStoredByteIsKept) {
    Task* bottle = Place(ObjectTpBombe, {0.0f, 0.0f, 0.0f});
    bottle->setEntry->user = 5;
    Frame();
    EXPECT_EQ(bottle->entity->command, 5);
    Task* hitter = Place(NullTaskFunc, {0.0f, 0.0f, 0.0f});
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.a = 3.0f;
    CollisionInit(hitter, &s, 1, 1);
    Touch(bottle, hitter);
    PlacementEntry* entry = bottle->setEntry;
    // Called directly after Touch, so the hit is handled at once. The bottle does not delete
    // itself here but sets its exec to TaskDelete, which is why it can still be inspected.
    BombeExec(bottle);
    EXPECT_EQ(bottle->exec, TaskDelete);
    EXPECT_EQ(entry->flags & (kPlacementPresent | kPlacementLoaded), 0);
    EXPECT_EQ(Score, 20u);
    TaskDelete(bottle);
    // Deleting writes back the byte taken into command at creation, so a struck bottle does not
    // overwrite what was stored.
    EXPECT_EQ(entry->user, 5);
}

TEST_F(PrisonObjectTest, ARollerWithoutSpeedStandsStill) {
    Task* roller = Place(ObjectTpRoll, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0x1234, 0});
    Frame(3);
    EXPECT_EQ(roller->entity->counter, 0);
    EXPECT_EQ(roller->entity->colli->shapes[0].angY, 0x1234);
    Task* turning = Place(ObjectTpRoll, {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f});
    Frame(2);
    // One creation frame and one turning step: 2 degrees times 182.04 units is 364.09, cut to 364.
    EXPECT_EQ(turning->entity->counter, 364);
}

} // namespace prison_objects_test
