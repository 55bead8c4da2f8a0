// The treasure hunters' stand groups and what waits for them: the stands and
// the group queries, the doors, the warp holes and the hidden ring groups.
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/effect/ef_wphole.h"
#include "src/object/o_gwkdai.h"
#include "src/object/o_kd_asiba.h"
#include "src/object/o_kd_door.h"
#include "src/object/o_kd_ring.h"
#include "src/object/o_kd_warphole.h"
#include "src/object/o_switch.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using objecttest::ObjectTest;

class HuntGroupTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        Reset();
    }
    void TearDown() override {
        ObjectTest::TearDown();
        Reset();
        KdAsibaModels = {};
        SeStopAll();  // the objects' timed and owned sounds outlive them
    }
    static void Reset() {
        GwkDaiPlayedFlags = 0;
        std::memset(GwkDaiTable, 0, sizeof GwkDaiTable);
        std::memset(SwitchStates, 0, sizeof SwitchStates);
    }
    // Placed where no player or camera keeps it loaded: kept by the no-clip
    // flag instead.
    Task* Put(TaskFunc entry, qzVector position, qzVector parameters = {}, qzAngle3 rotation = {},
              std::uint8_t workFlags = kTaskEntity) {
        Task* t = Place(entry, position, parameters, rotation, workFlags);
        t->setEntry->flags |= kPlacementNoClip;
        return t;
    }
    static void Unplace() {
        PlacementCount = 0;
        std::memset(PlacementTable, 0, sizeof PlacementTable);
    }
    // Takes a pending command off player n: its code, or -1 when none.
    static int TakeCommand(int n) {
        EntityData* e = PlayerEntities[n];
        if (!(e->flags & kEntityCommandPending)) return -1;
        e->flags &= static_cast<std::uint16_t>(~kEntityCommandPending);
        return e->command;
    }
    // Frames until the task leaves its level list (limit + 1 when it stays).
    int FramesUntilGone(Task* t, int limit) {
        for (int n = 1; n <= limit; ++n) {
            Frame();
            if (!Alive(t)) return n;
        }
        return limit + 1;
    }
    static int RingsOut(Task* group) {
        int n = 0;
        for (const RingGroupSlot& s : static_cast<HiddenRingWork*>(group->work2)->group.slots) n += s.ring != nullptr;
        return n;
    }
};

TEST_F(HuntGroupTest, GroupQueriesByRegistryAndPlayedFlag) {
    Task* stand = Put(ObjectGwkDai, {100, 5, 7}, {}, {3, 0, 0});
    Frame(2);
    ASSERT_EQ(GwkDaiTable[3], stand);
    qzVector at{9, 9, 9};
    // Unplayed with a registered stand: its state byte and its position.
    EXPECT_EQ(GwkDaiGroupState(3), 0);
    EXPECT_EQ(GwkDaiGroupPosition(3, &at), 1);
    EXPECT_FLOAT_EQ(at.x, 100.0f);
    stand->entity->command = 1;
    EXPECT_EQ(GwkDaiGroupState(3), 1);
    stand->entity->command = 0;
    // Nothing registered.
    EXPECT_EQ(GwkDaiGroupState(4), 0);
    EXPECT_EQ(GwkDaiGroupPosition(4, &at), 0);
    // Played: the origin, not the stand's position.
    GwkDaiPlayedFlags = 1u << 3;
    EXPECT_EQ(GwkDaiGroupState(3), 1);
    EXPECT_EQ(GwkDaiGroupPosition(3, &at), 1);
    EXPECT_FLOAT_EQ(at.x, 0.0f);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    // Groups above 7 answer 0 even when every bit is set.
    GwkDaiPlayedFlags = 0xFFFFFFFFu;
    EXPECT_EQ(GwkDaiGroupState(7), 1);
    EXPECT_EQ(GwkDaiGroupState(8), 0);
    EXPECT_EQ(GwkDaiGroupPosition(8, &at), 0);
}

TEST_F(HuntGroupTest, FirstStandRegistersAndEitherPlaysTheGroup) {
    Task* first = Put(ObjectGwkDai, {0, 0, 0}, {}, {2, 0, 0});
    Task* second = Put(ObjectGwkDai, {300, 0, 0}, {}, {2, 0, 0});
    Task* p = AddPlayer(0, 0, {300, 0, 37});
    Frame(2);
    EXPECT_EQ(GwkDaiTable[2], first);
    // Near the second stand in an ordinary action: the flute is offered.
    EXPECT_EQ(PlayerWorks[0]->objectSignal, 45);
    p->entity->action = 45;
    Frame();
    EXPECT_EQ(GwkDaiPlayedFlags, 1u << 2);
    // Played: the offer becomes 46.
    p->entity->action = 1;
    PlayerWorks[0]->objectSignal = 0;
    Frame();
    EXPECT_EQ(PlayerWorks[0]->objectSignal, 46);
    // Deleting the registered stand frees its slot.
    TaskDelete(first);
    EXPECT_EQ(GwkDaiTable[2], nullptr);
    (void)second;
}

TEST_F(HuntGroupTest, StandOffersOnlyWithinItsRadius) {
    struct Case {
        float distance;
        std::uint8_t signal;
    } cases[] = {{37.9f, 45}, {38.1f, 0}};
    for (const Case& c : cases) {
        Put(ObjectGwkDai, {0, 0, 0}, {}, {});
        AddPlayer(0, 0, {c.distance, 0, 0});
        Frame(2);
        EXPECT_EQ(PlayerWorks[0]->objectSignal, c.signal) << c.distance;
        TaskDeleteAll();
    }
}

TEST_F(HuntGroupTest, DoorOpensForItsHeightThenRetires) {
    struct Case {
        float scaleY;
        int frames; // from the frame the group is seen played to the retirement (1/12 a frame in floats)
    } cases[] = {{1.0f, 1320}, {-0.5f, 330}, {0.0f, 661}};
    for (const Case& c : cases) {
        Task* door = Put(ObjectKdDoor, {0, 0, 0}, {0, c.scaleY, 0}, {5, 0, 0});
        PlacementEntry* entry = door->setEntry;
        Frame(3);
        EXPECT_EQ(door->entity->command, 0);
        EXPECT_EQ(entry->user, 0);
        GwkDaiPlayedFlags = 1u << 5;
        EXPECT_EQ(FramesUntilGone(door, 2000), c.frames + 1) << c.scaleY;
        EXPECT_EQ(entry->user, 1);
        EXPECT_EQ(entry->flags & (kPlacementPresent | kPlacementLoaded), 0);
        GwkDaiPlayedFlags = 0;
        TaskDeleteAll();
        Unplace();
    }
}

TEST_F(HuntGroupTest, DoorPanelMovesByKind) {
    struct Case {
        TaskFunc entry;
        std::int32_t rotX;
        float qzVector::*axis;
        float start, sign;
    } cases[] = {
        {ObjectKdDoor, 0, &qzVector::y, 27.5f, 1.0f},
        {ObjectKdDoorT, 0, &qzVector::z, 27.5f, 1.0f},
        {ObjectKdDoor, kKdDoorSideways, &qzVector::x, 0.0f, 1.0f},
        {ObjectKdDoor, kKdDoorSideways | kKdDoorNegative, &qzVector::x, 0.0f, -1.0f},
    };
    GwkDaiPlayedFlags = 1u;
    for (const Case& c : cases) {
        Task* door = Put(c.entry, {0, 0, 0}, {}, {c.rotX, 0, 0});
        Frame(13);  // entry, then 12 frames of 1/12
        ASSERT_NE(door->entity->colli, nullptr);
        EXPECT_EQ(door->entity->colli->shapeCount, 5);
        EXPECT_NEAR(door->entity->colli->shapes[0].centre.*c.axis, c.start + c.sign * 1.0f, 1e-4f) << c.rotX;
        EXPECT_EQ(door->entity->colli->type, 4);
        TaskDeleteAll();
    }
}

TEST_F(HuntGroupTest, OpenedDoorNeverComesBack) {
    Task* door = Put(ObjectKdDoor, {0, 0, 0});
    door->setEntry->user = 1;
    PlacementEntry* entry = door->setEntry;
    Frame();
    EXPECT_FALSE(Alive(door));
    EXPECT_EQ(entry->flags & (kPlacementPresent | kPlacementLoaded), 0);
}

TEST_F(HuntGroupTest, DoorShakeSumsThreeWaves) {
    // Frame 0: every sine is 0; frame 1 of table 2: the three steps' sines.
    EXPECT_FLOAT_EQ(KdDoorShake(0, 0), 0.0f);
    const float expected = qzSinAng(0x2F10) * 0.03f + qzSinAng(0x1310) * 0.03f + qzSinAng(0x860) * 0.07f;
    EXPECT_FLOAT_EQ(KdDoorShake(1, 2), expected);
}

TEST_F(HuntGroupTest, WarpHoleOpensWhenItsGroupIsPlayed) {
    Task* hole = Put(ObjectKdWarpHole, {0, 0, 0}, {500, 0, 0}, {6, 0, 0});
    AddPlayer(0, 0, {250, 0, 0});  // keeps both ends' effects in range
    Frame(2);
    EXPECT_EQ(hole->entity->action, kWarpHoleClosed);
    GwkDaiPlayedFlags = 1u << 6;
    Frame();
    EXPECT_EQ(hole->entity->action, kWarpHoleOpening);
    EXPECT_EQ(hole->setEntry->user, 1);
    auto* w = static_cast<WarpHoleWork*>(hole->work2);
    // 0.0125 a frame: past 1.0 on the 81st frame.
    Frame(80);
    EXPECT_EQ(hole->entity->action, kWarpHoleOpening);
    Frame();
    EXPECT_EQ(hole->entity->action, kWarpHoleOpen);
    EXPECT_FLOAT_EQ(w->size, 10.0f);
    ASSERT_NE(w->effect[0], nullptr);
    ASSERT_NE(w->effect[1], nullptr);
    EXPECT_EQ(w->effect[1]->entity->command, 1);
}

TEST_F(HuntGroupTest, WarpHoleWithUserByteStartsOpen) {
    Task* hole = Put(ObjectKdWarpHole, {0, 0, 0}, {500, 0, 0});
    hole->setEntry->user = 1;
    Frame();
    auto* w = static_cast<WarpHoleWork*>(hole->work2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(hole->entity->action, kWarpHoleOpen);
    EXPECT_FLOAT_EQ(w->size, 10.0f);
    EXPECT_FLOAT_EQ(w->opening, 1.0f);
}

TEST_F(HuntGroupTest, WarpHoleCarriesAPlayerAcrossAndWaitsBeforeTakingAgain) {
    Task* hole = Put(ObjectKdWarpHole, {0, 0, 0}, {500, 0, 0});
    hole->setEntry->user = 1;
    Task* p = AddPlayer(0, 0, {14.9f, 0, 0});
    Frame(2);
    auto* w = static_cast<WarpHoleWork*>(hole->work2);
    EXPECT_EQ(w->traveller[0], 0);
    EXPECT_EQ(TakeCommand(0), 9);
    EXPECT_EQ(hole->entity->index, 60);
    // Drawn in by 4% a frame, then out at end B growing back.
    int frames = 0;
    while (w->traveller[0] == 0 && frames < 400) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(w->traveller[0], -1);
    EXPECT_EQ(TakeCommand(0), 15);
    EXPECT_FLOAT_EQ(p->entity->pos.x, 500.0f);
    EXPECT_FLOAT_EQ(p->entity->scale.x, 1.0f);
    // Standing in end B: not taken while the cooldown holds at 60.
    // (each frame the capture sets 60 and the cooldown step takes one off).
    Frame(100);
    EXPECT_EQ(w->traveller[1], -1);
    EXPECT_EQ(hole->entity->index, 59);
    // Away from both ends for 60 frames, then back into B: taken.
    p->entity->pos = {250, 0, 0};
    Frame(60);
    EXPECT_EQ(hole->entity->index, 0);
    p->entity->pos = {500, 0, 10};
    Frame();
    EXPECT_EQ(w->traveller[1], 0);
}

TEST_F(HuntGroupTest, WarpHoleReleasesAMissedPlayerWithFullScale) {
    Task* hole = Put(ObjectKdWarpHole, {0, 0, 0}, {500, 0, 0});
    hole->setEntry->user = 1;
    Task* p = AddPlayer(0, 0, {5, 0, 0});
    Frame(3);
    auto* w = static_cast<WarpHoleWork*>(hole->work2);
    ASSERT_EQ(w->traveller[0], 0);
    EXPECT_LT(p->entity->scale.x, 1.0f);
    PlayerWorks[0]->powerUpFlags |= 0x4000;
    TakeCommand(0);
    Frame();
    EXPECT_EQ(w->traveller[0], -1);
    EXPECT_FLOAT_EQ(p->entity->scale.x, 1.0f);
    EXPECT_EQ(TakeCommand(0), 15);
}

TEST_F(HuntGroupTest, WarpHoleDeletedMidJourneyRestoresTheScale) {
    Task* hole = Put(ObjectKdWarpHole, {0, 0, 0}, {500, 0, 0});
    hole->setEntry->user = 1;
    Task* p = AddPlayer(0, 0, {5, 0, 0});
    Frame(3);
    ASSERT_LT(p->entity->scale.x, 1.0f);
    TaskDelete(hole);
    EXPECT_FLOAT_EQ(p->entity->scale.x, 1.0f);
    Frame(2);  // the effects go with it
}

TEST_F(HuntGroupTest, RingCountClampsToOneToEight) {
    struct Case {
        float parameter;
        int count;
    } cases[] = {{0.0f, 1}, {1.0f, 1}, {8.0f, 8}, {8.9f, 8}, {12.0f, 8}};
    for (const Case& c : cases) {
        Task* g = Put(ObjectKdRingLine, {0, 0, 0}, {0, 0, c.parameter});
        Frame();
        EXPECT_EQ(g->entity->index, c.count) << c.parameter;
        TaskDeleteAll();
        Unplace();
    }
}

TEST_F(HuntGroupTest, StandRowFarFromOriginComesOutAllAtOnceAfter160) {
    // Rings 100 units apart from 1000 units out: every delay reaches the cap.
    Task* g = Put(ObjectKdRingLine, {0, 0, 1000}, {90, 0, 4}, {0, 0, 1});
    Frame(3);
    EXPECT_EQ(RingsOut(g), 0);
    GwkDaiPlayedFlags = 1u << 1;
    Frame(159);
    EXPECT_EQ(g->entity->counter, 159);
    EXPECT_EQ(RingsOut(g), 0);
    Frame();
    EXPECT_EQ(RingsOut(g), 4);
    EXPECT_EQ(g->entity->action, kHiddenRingOut);
}

TEST_F(HuntGroupTest, SwitchRowComesOutNearestThePlayerFirst) {
    // Rings at z = 0, -20, -40; the player at z = -40: delays 8, 4 and 0.
    Task* g = Put(ObjectSwRingLine, {0, 0, 0}, {10, 0, 3}, {0, 0, 9});
    AddPlayer(0, 0, {0, 0, -40});
    Frame(2);
    SwitchStates[9] = 1;
    Frame();
    const auto* w = static_cast<HiddenRingWork*>(g->work2);
    EXPECT_EQ(g->entity->counter, 1);
    EXPECT_NE(w->group.slots[2].ring, nullptr);
    EXPECT_EQ(w->group.slots[1].ring, nullptr);
    Frame(2);  // counter 3
    EXPECT_EQ(w->group.slots[1].ring, nullptr);
    Frame();  // counter 4
    EXPECT_NE(w->group.slots[1].ring, nullptr);
    EXPECT_EQ(w->group.slots[0].ring, nullptr);
    Frame(3);  // counter 7
    EXPECT_EQ(w->group.slots[0].ring, nullptr);
    Frame();
    EXPECT_NE(w->group.slots[0].ring, nullptr);
    EXPECT_EQ(g->entity->action, kHiddenRingOut);
}

// Rings made in the frame the group is deleted have not run yet: deleting
// them first must unlink their slots, or the group deletes them again.
TEST_F(HuntGroupTest, FreshRingsDeleteBeforeTheirGroup) {
    Task* g = Put(ObjectSwRingLine, {0, 0, 0}, {0, 0, 3}, {0, 0, 2});
    AddPlayer(0, 0, {0, 0, 0});
    SwitchStates[2] = 1;
    Frame(2);
    auto* w = static_cast<HiddenRingWork*>(g->work2);
    Task* ring = w->group.slots[0].ring;
    ASSERT_NE(ring, nullptr);
    TaskDelete(ring);
    EXPECT_EQ(w->group.slots[0].ring, nullptr);
    TaskDelete(g);
}

TEST_F(HuntGroupTest, CollectedGroupRetires) {
    Task* g = Put(ObjectSwRingCircle, {0, 0, 0}, {0, 0, 2});
    g->setEntry->user = 0xC0;  // slots 0 and 1 collected
    PlacementEntry* entry = g->setEntry;
    Frame(2);  // entry, then the exec finds nothing left
    EXPECT_TRUE(Alive(g));
    Frame();
    EXPECT_FALSE(Alive(g));
    EXPECT_EQ(entry->flags & (kPlacementPresent | kPlacementLoaded), 0);
}

TEST_F(HuntGroupTest, GroupsDeleteCleanly) {
    GwkDaiPlayedFlags = 0xFF;
    SwitchStates[0] = 1;
    AddPlayer(0, 0, {0, 0, 0});
    for (TaskFunc entry : {ObjectGwkDai, ObjectKdDoor, ObjectKdDoorT, ObjectKdWarpHole, ObjectKdRingLine,
                           ObjectKdRingCircle, ObjectSwRingLine, ObjectSwRingCircle, ObjectKdAsiba})
        Put(entry, {0, 0, 0}, {0, 0, 3}, {});
    Frame(5);
    TaskDeleteAll();
    for (Task* t : GwkDaiTable) EXPECT_EQ(t, nullptr);
}

TEST_F(HuntGroupTest, FootholdWaitsByDistanceThenFadesIn) {
    struct Case {
        qzVector at;
        int wait; // frames from the group's play to fading
    } cases[] = {{{1000, 0, 0}, 161}, {{50, 0, 0}, 41}, {{0, 0, 0}, 1}};
    for (const Case& c : cases) {
        Task* f = Put(ObjectKdAsiba, c.at, {}, {4, 0, 0});
        Frame(2);
        EXPECT_EQ(f->entity->command, kAsibaHidden);
        GwkDaiPlayedFlags = 1u << 4;
        Frame(c.wait - 1);
        EXPECT_NE(f->entity->command, kAsibaFading) << c.at.x;
        Frame();
        EXPECT_EQ(f->entity->command, kAsibaFading) << c.at.x;
        EXPECT_NE(f->displaySorted, nullptr);
        Frame(78);
        EXPECT_EQ(f->entity->command, kAsibaFading);
        Frame(3);
        EXPECT_EQ(f->entity->command, kAsibaPresent);
        EXPECT_NE(f->display, nullptr);
        EXPECT_EQ(f->displaySorted, nullptr);
        GwkDaiPlayedFlags = 0;
        TaskDeleteAll();
        Unplace();
    }
}

TEST_F(HuntGroupTest, FootholdLoadedAfterItsGroupIsThereAtOnce) {
    GwkDaiPlayedFlags = 1u << 4;
    Task* f = Put(ObjectKdAsiba, {500, 0, 0}, {}, {4, 0, 0});
    Frame();
    EXPECT_EQ(f->entity->command, kAsibaFading);
    EXPECT_FLOAT_EQ(static_cast<KdAsibaWork*>(f->work2)->fade, 1.0f);
    Frame();
    EXPECT_EQ(f->entity->command, kAsibaPresent);
}

TEST_F(HuntGroupTest, FootholdIsSolidOnlyOnceItAppears) {
    static qzObject node{};
    KdAsibaModels.foothold = &node;
    KdAsibaModels.radius = 20.0f;
    AddPlayer(0, 0, {0, 10.0f, 0});  // within the reach of 25 wherever the bob is
    Task* f = Put(ObjectKdAsiba, {0, 0, 0}, {}, {4, 0, 0}, kTaskEntity | kTaskWork3);
    Frame(3);
    EXPECT_EQ(f->entity->flags & 0x100, 0);
    GwkDaiPlayedFlags = 1u << 4;
    Frame();
    EXPECT_NE(f->entity->flags & 0x100, 0);
    PlayerEntities[0]->pos.y = 27.1f;  // beyond the reach even at the top of the bob
    Frame();
    EXPECT_EQ(f->entity->flags & 0x100, 0);
    // The bob moves the land; the height change is left for the moving land.
    Frame(100);
    auto* w = static_cast<KdAsibaWork*>(f->work2);
    EXPECT_FLOAT_EQ(w->land.pos[1], w->bob);
    EXPECT_LE(std::fabs(w->bob), 2.0f);
}

TEST_F(HuntGroupTest, FootholdLandClassByReach) {
    struct Case {
        float reach;
        std::uint32_t flags;
    } cases[] = {{200.1f, 0x8000001}, {200.0f, 0x28000001}, {100.1f, 0x28000001}, {100.0f, 0x48000001},
                 {30.1f, 0x48000001}, {30.0f, 0x68000001}};
    for (const Case& c : cases) EXPECT_EQ(KdAsibaLandClass(c.reach), c.flags) << c.reach;
}

} // namespace
