// The flooded mine's objects: the kiln's door, the truck's break, the raft's
// push, bounds and landings, the weed, the props' sway and rows, the board's
// picture and the pick's chance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "src/world/land.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/player/player.h"
#include "src/core/camera_view.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg07_objects_test {

using objecttest::ObjectLandTest;

// Checks the mine's objects in two ways: plain functions get tables of inputs and results, while
// placed objects get one Frame call to run their entry and are then stepped through their exec by
// hand. Between steps the tests write touches, flags and player state straight into the entities,
// so each step sees a known situation. Much of that state is global (water level, frame counter,
// water pieces, moving land, player works), and the fixture or the test itself puts it back.
// Models built by hand must be unhooked or their task deleted before their memory is freed.
class MineObjectTest : public ObjectLandTest {
protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        WaterLevel = 0;
        savedFrame_ = StageFrameCounter;
    }
    void TearDown() override {
        StageFrameCounter = savedFrame_;
        WaterLevel = 0;
        ObjectLandTest::TearDown();
    }
    std::uint32_t savedFrame_ = 0;
};

TEST(KilnOpener, OnlyTreasureHuntersAttackingOpenIt) {
    struct Case {
        int character;
        int action;
        bool opens;
    };
    // Characters 4 and 5 open it in actions 71 to 76, both ends included; 70 and 77 are the
    // nearest misses. The last three cases use an action inside the range with other characters.
    const Case cases[] = {
        {4, 71, true}, {4, 76, true}, {5, 71, true}, {5, 76, true}, {4, 70, false},
        {5, 77, false}, {0, 72, false}, {3, 72, false}, {6, 72, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KilnOpenedBy(c.character, c.action), c.opens) << c.character << " in action " << c.action;
}

TEST_F(MineObjectTest, TheKilnBreaksOpenOverNineFramesThenSwingsItsDoor) {
    Task* hunter = AddPlayer(0, 4, {0.0f, 0.0f, 30.0f});
    ASSERT_NE(hunter, nullptr);
    Task* kiln = Place(ObjectMiKiln, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(kiln, nullptr);
    // The collision data and the exec that the test calls next are set up in this frame.
    Frame(); // the entry
    EntityData* e = kiln->entity;
    ASSERT_NE(e->colli, nullptr);
    // A touch without the hit bit, and a hit in a plain action, leave it shut.
    hunter->entity->action = 71;
    Touch(kiln, hunter);
    MiKilnExec(kiln);
    EXPECT_EQ(e->command, 0);
    hunter->entity->action = 10;
    Touch(kiln, hunter);
    // Bit 0x4 is the hit bit. It stays set into the next step, where the action changes to 71 and
    // all the conditions are met together.
    e->flags |= 0x4;
    MiKilnExec(kiln);
    EXPECT_EQ(e->command, 0);
    hunter->entity->action = 71;
    Touch(kiln, hunter);
    MiKilnExec(kiln);
    // Cleared so that the frames that follow run without a new hit.
    e->flags &= static_cast<std::uint16_t>(~0x4u);
    ASSERT_EQ(e->command, 1);
    // Counting from 8 down to 0 gives the nine frames: eight that stay in command 1 and a ninth
    // that moves on to command 2.
    EXPECT_EQ(e->counter, 8);
    // Nine frames breaking; the door still takes hits meanwhile.
    for (int frame = 0; frame < 8; ++frame) {
        MiKilnExec(kiln);
        EXPECT_EQ(e->command, 1) << frame;
        EXPECT_EQ(e->colli->shapes[0].flags & kShapeDisabled, 0u) << frame;
    }
    MiKilnExec(kiln);
    EXPECT_EQ(e->command, 2);
    // From here on the door's shape takes no more hits.
    EXPECT_EQ(e->colli->shapes[0].flags & kShapeDisabled, kShapeDisabled);
    // Then the door turns 0x100 a frame up to 0x4200 and stays.
    for (int frame = 0; frame < 66; ++frame) MiKilnExec(kiln);
    // The same counter now holds the door's angle: 66 x 0x100 = 0x4200, a little over a quarter
    // turn. The extra step below shows that it stops there.
    EXPECT_EQ(e->counter, 0x4200);
    MiKilnExec(kiln);
    EXPECT_EQ(e->counter, 0x4200);
}

TEST_F(MineObjectTest, TheTruckBreaksOnlyUnderAttackAndGoesFiveFramesLater) {
    Task* player = AddPlayer(0, 0, {0.0f, 0.0f, 20.0f});
    ASSERT_NE(player, nullptr);
    Task* truck = Place(ObjectMiTruck, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(truck, nullptr);
    Frame();
    ASSERT_NE(truck->entity->colli, nullptr);
    // Walking into it is no attack.
    Touch(truck, player);
    MiTruckExec(truck);
    EXPECT_EQ(truck->entity->index, 0);
    // An attack (the toucher in the attack mode).
    Task* attack = AttackOf(player);
    ASSERT_NE(attack, nullptr);
    attack->entity->mode = 6;
    Touch(truck, attack);
    MiTruckExec(truck);
    EXPECT_EQ(truck->entity->index, 1);
    // The index moves on by one a frame, from 1 at the hit to 5 after the fourth step, with the
    // truck still alive.
    for (int frame = 1; frame <= 4; ++frame) {
        MiTruckExec(truck);
        EXPECT_EQ(truck->entity->index, frame + 1) << frame;
        EXPECT_TRUE(Alive(truck)) << frame;
    }
    MiTruckExec(truck); // the fifth frame after the hit: retired for good
    EXPECT_EQ(truck->exec, TaskDelete);
    // The cleared present bit is what retires the placement along with the task.
    EXPECT_EQ(truck->setEntry->flags & kPlacementPresent, 0);
}

// The truck's moving land takes the size class of its model's radius plus
// 15, as the other land pieces of the mine do: the demo truck's radius of
// 17.04 reaches 32.04, the largest class.
TEST_F(MineObjectTest, TheTrucksLandClassIsItsRadiusPlusFifteen) {
    const std::string savedBase = platform::fs::BaseDirectory();
    testsupport::TempDir dir;
    platform::fs::SetBaseDirectory(dir.path());
    // The data library is looked up below the base directory, so a copy is laid out there under
    // the path the loader expects.
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    ASSERT_NE(AddPlayer(0, 0, {0.0f, 0.0f, 100.0f}), nullptr);
    Task* truck = Place(ObjectMiTruck, {0.0f, 0.0f, 0.0f}, {}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(truck, nullptr);
    Frame();
    // Starts with all bits set, so that the check for clear class bits fails if no land entry
    // belongs to the truck.
    std::uint32_t flags = 0xFFFFFFFFu;
    for (int i = 0; i < DynamicLandCount; ++i)
        if (DynamicLandTable[i].owner == truck) flags = DynamicLandTable[i].flags;
    // The two bits of 0x60000000 hold the size class, and both clear means the largest.
    EXPECT_EQ(flags & 0x60000000u, 0u);
    EXPECT_EQ(flags & 0x1u, 0x1u);
    // The truck goes first because its model comes out of the library that is unloaded next.
    TaskDelete(truck);
    DataLibraryUnload();
    platform::fs::SetBaseDirectory(savedBase);
}

TEST(RaftPush, OnTheUprightAxisOnlyTheHeightIsPushed) {
    struct Case {
        qzVector local;
        float factor;
        qzVector velocity;
    };
    // The height push is -y x factor. The horizontal one is k = (1 - y) x factor / distance,
    // applied to x and z: at y = 0 the share is 1, at y = 1 it is 0, at y = -1 it is 2. On the
    // axis the distance is 0, so the division has to be skipped.
    const Case cases[] = {
        {{0.0f, 2.0f, 0.0f}, 0.05f, {0.0f, -0.1f, 0.0f}},      // on the axis: no horizontal push, no NaN
        {{0.0f, 0.0f, 0.0f}, 0.002f, {0.0f, 0.0f, 0.0f}},
        {{3.0f, 0.0f, 4.0f}, 0.05f, {0.03f, 0.0f, 0.04f}},     // k = 1 x 0.05 / 5
        {{3.0f, 1.0f, 4.0f}, 0.002f, {0.0f, -0.002f, 0.0f}},   // G = 1: no horizontal share
        {{-6.0f, -1.0f, 8.0f}, 0.002f, {-0.0024f, 0.002f, 0.0032f}}, // k = 2 x 0.002 / 10
    };
    for (const Case& c : cases) {
        // The work starts zeroed, so the velocity afterwards is the push alone.
        RaftWork w{};
        RaftPush(&w, c.local, c.factor);
        EXPECT_FALSE(std::isnan(w.velocity.x) || std::isnan(w.velocity.z)) << c.local.x << ", " << c.local.z;
        EXPECT_NEAR(w.velocity.x, c.velocity.x, 1e-6f) << c.local.x << ", " << c.local.z;
        EXPECT_NEAR(w.velocity.y, c.velocity.y, 1e-6f) << c.local.x << ", " << c.local.z;
        EXPECT_NEAR(w.velocity.z, c.velocity.z, 1e-6f) << c.local.x << ", " << c.local.z;
    }
}

TEST(RaftPush, TheLocalPointUndoesTheRaftsTurnAndPlace) {
    // Arguments are the point, the raft's rotation and the raft's position; 0x4000 is a quarter of
    // a full turn of 0x10000.
    const qzVector p = RaftToLocal({10.0f, 5.0f, 0.0f}, {0, 0x4000, 0}, {10.0f, 0.0f, 10.0f});
    // (0, 5, -10) turned back a quarter about y.
    EXPECT_NEAR(p.y, 5.0f, 1e-4f);
    // Only the size of x is checked, so the direction of the quarter turn is left open here.
    EXPECT_NEAR(std::fabs(p.x), 10.0f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
}

TEST_F(MineObjectTest, OverNoWaterTheRaftRestsOnItsBottomBound) {
    Task* raft = PlaceKept(ObjectUkiasiba, {0.0f, 10.0f, 0.0f}, {0.0f, 5.0f, 0.0f}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(raft, nullptr);
    Frame();
    // The height is right from the first call on, so the raft is held at the bound and does not
    // sink towards it over these frames.
    for (int frame = 0; frame < 5; ++frame) {
        UkiasibaExec(raft);
        EXPECT_FLOAT_EQ(raft->entity->pos.y, 5.0f) << frame;
    }
    const auto* w = static_cast<const RaftWork*>(raft->work2);
    // Without water or a player there is nothing to move it sideways or tilt it.
    EXPECT_EQ(w->offsetX, 0.0f);
    EXPECT_EQ(w->offsetZ, 0.0f);
    EXPECT_EQ(raft->entity->rot.x, 0);
    EXPECT_EQ(raft->entity->rot.z, 0);
}

TEST_F(MineObjectTest, ALandingCountsOnlyAfterThirtyFramesOff) {
    Task* player = AddPlayer(0, 0, {0.0f, 12.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* raft = Place(ObjectUkiasiba, {0.0f, 10.0f, 0.0f}, {0.0f, 5.0f, 0.0f}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(raft, nullptr);
    Frame();
    auto stand = [&](bool on) {
        player->entity->flags = on ? kEntityOnGround : 0;
        PlayerWorks[0]->standingLand = on ? raft : nullptr;
        // 4 is a marker: it survives a step without a landing, so finding 0 afterwards means that
        // this very step counted one.
        raft->entity->index = 4; // landing sets it to 0
        UkiasibaExec(raft);
        return raft->entity->index == 0;
    };
    // The first contact counts at once, as no countdown is running yet.
    EXPECT_TRUE(stand(true));
    // The countdown sits in the low byte of the counter, so the test masks the rest away.
    EXPECT_EQ(raft->entity->counter & 0xFF, 30);
    EXPECT_FALSE(stand(true)); // standing on is no new landing
    // Off for 28 frames, back on the 29th: the countdown has not run out.
    for (int frame = 0; frame < 28; ++frame) stand(false);
    // 28 frames off take the countdown from 30 to 2, which is not yet 0, so this contact is not a
    // landing.
    EXPECT_FALSE(stand(true));
    // Thirty frames off run it down completely, and the next contact counts again.
    for (int frame = 0; frame < 30; ++frame) stand(false);
    EXPECT_TRUE(stand(true));
    // The player's work is global and must not keep pointing at the raft.
    PlayerWorks[0]->standingLand = nullptr;
}

TEST_F(MineObjectTest, APlayerStandingStillOnTheAxisPushesItDownByTheSmallFactor) {
    // Water at 120 over x -50..50, z -30..30 (piece 1, level 0).
    ASSERT_TRUE(platform::LowArenaInit());
    auto* vertices = static_cast<qzVector*>(platform::LowCalloc(2, sizeof(qzVector)));
    // Two opposite corners are enough to give the water piece its extent.
    vertices[0] = {-50.0f, 0.0f, -30.0f};
    vertices[1] = {50.0f, 0.0f, 30.0f};
    auto* model = static_cast<qzBasicModel*>(platform::LowCalloc(1, sizeof(qzBasicModel)));
    model->vertices = vertices;
    // This word carries the vertex count and has to match the array above.
    model->words[1] = 2;
    WaterPieceTable[1].node->model = model;
    Task* player = AddPlayer(0, 0, {0.0f, 122.0f, 0.0f});
    ASSERT_NE(player, nullptr);
    Task* still = PlaceKept(ObjectUkiasiba, {0.0f, 120.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, {}, kTaskEntity | kTaskWork3);
    // A second raft in the same place gets the same water but no player. Subtracting its velocity
    // leaves only what the player adds.
    Task* alone = PlaceKept(ObjectUkiasiba, {0.0f, 120.0f, 0.0f}, {0.0f, 10.0f, 0.0f}, {}, kTaskEntity | kTaskWork3);
    ASSERT_NE(still, nullptr);
    ASSERT_NE(alone, nullptr);
    Frame();
    // On the raft since the frame before: its countdown runs from 31 to 30.
    player->entity->flags = kEntityOnGround;
    PlayerWorks[0]->standingLand = still;
    still->entity->counter = 31;
    UkiasibaExec(still);
    // Cleared before the second raft is stepped, so that the player weighs on the first one alone.
    PlayerWorks[0]->standingLand = nullptr;
    UkiasibaExec(alone);
    const auto* a = static_cast<const RaftWork*>(still->work2);
    const auto* b = static_cast<const RaftWork*>(alone->work2);
    // Two units above the raft on its axis: 2 x 0.002 = 0.004 down, damped
    // by 0.95 (-0.0038); the raft then sits 0.004 deep, whose buoyancy is
    // (1 - 0.4996) x 0.025 x 0.004 = 0.00005004: -0.00374996 in all.
    EXPECT_NEAR(a->velocity.y - b->velocity.y, -0.00374996f, 1e-7f);
    // The player stands on the axis, so the rafts must agree exactly in x and z.
    EXPECT_EQ(a->velocity.x, b->velocity.x);
    EXPECT_EQ(a->velocity.z, b->velocity.z);
    EXPECT_FALSE(std::isnan(a->offsetX) || std::isnan(a->offsetZ));
    // Unhooked before the frees below, since the global piece table would otherwise keep a pointer
    // to released memory.
    WaterPieceTable[1].node->model = nullptr;
    platform::LowFree(vertices);
    platform::LowFree(model);
}

TEST_F(MineObjectTest, TheWeedRunsForwardToSevenAndBackToNought) {
    Task* weed = PlaceKept(ObjectMiZukusa, {0.0f, 0.0f, 0.0f});
    ASSERT_NE(weed, nullptr);
    Frame();
    struct Case {
        float frame;
        std::uint8_t direction;
        float next;
        std::uint8_t nextDirection;
    };
    // Forward runs at 0.1 a frame and back at 0.07, and both ends clamp and turn round: 6.95 + 0.1
    // passes 7 and becomes 7.0, and 0.05 - 0.07 falls below 0 and becomes 0.0.
    const Case cases[] = {
        {6.95f, 0, 7.0f, 1}, {6.85f, 0, 6.95f, 0}, {7.0f, 1, 6.93f, 1},
        {0.05f, 1, 0.0f, 0}, {0.0f, 0, 0.1f, 0},
    };
    for (const Case& c : cases) {
        // The animation frame lives in a spare float of the task and the direction in the command
        // byte, 0 for forward and 1 for back. Setting both makes the cases independent of each
        // other.
        weed->spare2.f = c.frame;
        weed->entity->command = c.direction;
        MiZukusaExec(weed);
        EXPECT_NEAR(weed->spare2.f, c.next, 1e-5f) << c.frame;
        EXPECT_EQ(weed->entity->command, c.nextDirection) << c.frame;
    }
}

TEST(MineProps, SwayScalesAsItsKindSays) {
    for (std::uint32_t frame : {0u, 7u, 21u, 64u}) {
        // The arguments are the sway kind, a phase and the frame; kind 0 keeps the full size at
        // any frame.
        const qzVector none = MinePropSway(0, 3, frame);
        EXPECT_EQ(none.x, 1.0f);
        EXPECT_EQ(none.y, 1.0f);
        EXPECT_EQ(none.z, 1.0f);
        const qzVector fast = MinePropSway(2, 3, frame);
        EXPECT_EQ(fast.z, 1.0f) << frame; // kind 2 never scales z
        // What x loses y gains, so the two add up to 2.
        EXPECT_FLOAT_EQ(fast.x + fast.y, 2.0f) << frame;
        const qzVector slow = MinePropSway(1, 3, frame);
        EXPECT_FLOAT_EQ(slow.x, slow.z) << frame;
    }
    // (5 + 11) x 1024 = 0x4000: a quarter turn, sine 1.
    const qzVector peak = MinePropSway(2, 5, 11);
    // The sway reaches 0.05 at a sine of 1, giving 1 - 0.05 and 1 + 0.05.
    EXPECT_NEAR(peak.x, 0.95f, 1e-5f);
    EXPECT_NEAR(peak.y, 1.05f, 1e-5f);
}

TEST_F(MineObjectTest, PropsTurnFullyOnlyWhereTheirRowSaysAndCarryTheirShapes) {
    struct Case {
        const char* name;
        void (*entry)(Task*);
        std::uint8_t fullRotation;
        int shapes;
    };
    const Case cases[] = {
        {"MITRUCKP", ObjectMiTruckP, 0, 2}, {"MIKUSA", ObjectMiKusa, 3, 0}, {"MILATTI", ObjectMiLatti, 0, 1},
        {"MIRAIL", ObjectMiRail, 3, 0},     {"MIRING", ObjectMiRing, 0, 0}, {"MIFENCE", ObjectMiFence, 0, 2},
    };
    for (const Case& c : cases) {
        // All three angles are non-zero and differ, so the placement asks for a full turn whatever
        // the row allows.
        Task* prop = PlaceKept(c.entry, {0.0f, 0.0f, 0.0f}, {}, {0x100, 0x200, 0x300});
        ASSERT_NE(prop, nullptr);
        Frame();
        EXPECT_EQ(prop->entity->command, c.fullRotation) << c.name;
        EXPECT_EQ(prop->entity->action, 0) << c.name << ": no sway of its own";
        // A prop without shapes may have no collision data at all, so a null counts as 0.
        EXPECT_EQ(prop->entity->colli ? prop->entity->colli->shapeCount : 0, c.shapes) << c.name;
        EXPECT_EQ(prop->exec, MinePropExec) << c.name;
        TaskDelete(prop);
    }
}

TEST(MineHiding, TheHidingByteHidesBackgroundsPerScreen) {
    struct Case {
        std::uint8_t byte;
        int view;
        bool hidden;
    };
    // The byte works as a mask with one bit per screen: 1 hides the first, 2 the second and 3
    // both.
    const Case cases[] = {{0, 0, false}, {0, 1, false}, {1, 0, true}, {1, 1, false}, {2, 0, false},
                          {2, 1, true},  {3, 0, true},  {3, 1, true}};
    // Both globals are saved here and put back after the loop, as this test runs without the
    // fixture.
    const std::uint8_t savedByte = PoseDisplayMode;
    const int savedView = CameraViewIndex;
    for (const Case& c : cases) {
        PoseDisplayMode = c.byte;
        CameraViewIndex = c.view;
        EXPECT_EQ(StageBackgroundHidden(), c.hidden) << int(c.byte) << " on screen " << c.view + 1;
    }
    PoseDisplayMode = savedByte;
    CameraViewIndex = savedView;
}

TEST_F(MineObjectTest, ALandModelWithoutADrawnModelStandsButDrawsNothing) {
    ASSERT_TRUE(platform::LowArenaInit());
    auto* vertices = static_cast<qzVector*>(platform::LowCalloc(4, sizeof(qzVector)));
    // Only the two far corners are written; the calloc leaves the vertices between them at zero,
    // inside the box.
    vertices[0] = {-5.0f, 0.0f, -5.0f};
    vertices[3] = {5.0f, 0.0f, 5.0f};
    auto* model = static_cast<qzBasicModel*>(platform::LowCalloc(1, sizeof(qzBasicModel)));
    model->vertices = vertices;
    model->words[1] = 4;
    model->radius = 7.0f;
    qzObject templ{};
    templ.model = model;
    templ.evalFlags = 0x17;
    templ.pos[0] = 10.0f; // the offset, turned a quarter about y by the entity
    Task* piece = PlaceKept(NullTaskFunc, {100.0f, 0.0f, 0.0f}, {}, {0, 0x4000, 0}, kTaskEntity | kTaskWork3);
    ASSERT_NE(piece, nullptr);
    const int before = DynamicLandCount;
    // No drawn model is passed, only the template for the land.
    MomoclCreate(piece, nullptr, nullptr, &templ, 1);
    EXPECT_EQ(DynamicLandCount, before + 1);
    EXPECT_EQ(piece->display, nullptr);
    EXPECT_EQ(piece->exec, MomoclExec);
    const auto* w = static_cast<const MomoclWork*>(piece->work2);
    // The low two bits of 0x17 are cleared for the land's own copy, which leaves 0x14.
    EXPECT_EQ(w->land.evalFlags, 0x14u);
    EXPECT_NEAR(w->land.pos[0], 100.0f, 1e-3f);
    // The turn carries the offset of 10 from x over to z, so x stays at the entity's 100.
    EXPECT_NEAR(std::fabs(w->land.pos[2]), 10.0f, 1e-3f);
    // Radius 7 + 15 = 22: above 20, the largest class.
    EXPECT_EQ(DynamicLandTable[before].flags, 1u);
    // The delete must give the land entry back, and it comes before the frees because that entry
    // was built on the model.
    TaskDelete(piece);
    EXPECT_EQ(DynamicLandCount, before);
    platform::LowFree(vertices);
    platform::LowFree(model);
}

TEST(MineBoard, ThePictureIsTheWholePartOfTheParameterModuloThree) {
    struct Case {
        float parameter;
        int picture;
    };
    // The fraction is cut towards zero and the sign dropped before the modulo: -4.7 gives 4, and 4
    // mod 3 is 1. Rounding down would give 5 and picture 2.
    const Case cases[] = {{-4.7f, 1}, {0.0f, 0}, {2.99f, 2}, {3.0f, 0}, {-5.0f, 2}, {7.5f, 1}};
    for (const Case& c : cases) EXPECT_EQ(MiInfoPicture(c.parameter), c.picture) << c.parameter;
}

TEST(MinePick, TheChanceOfAnAnimalFollowsTheHighNibble) {
    struct Case {
        std::uint8_t byte3;
        float chance;
    };
    // A high nibble n above 0 gives n x 0.1 + 0.05, so 0x2F has n = 2 and 0.25. Nibble 0 gives no
    // chance at all, whatever the low nibble holds, and from 0xA0 on the value exceeds 1.
    const Case cases[] = {{0, 0.0f}, {15, 0.0f}, {16, 0.15f}, {0x2F, 0.25f}, {0xF0, 1.55f}};
    for (const Case& c : cases) EXPECT_NEAR(CmPicAnimalChance(c.byte3), c.chance, 1e-6f) << int(c.byte3);
}

} // namespace stg07_objects_test
