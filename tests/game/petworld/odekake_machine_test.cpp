// The outing machine's delivery from fake link queues: the order and spacing
// of what comes out, the end of the trip, a fruit kind that makes no fruit,
// and a full garden that leaves what it has no room for waiting on its port.
#include "graphics/model/qxv_pc_model.h"
#include "graphics/shader/qxv_shader.h"
#include "platform/crt/crt_rand.h"
#include "platform/fs/host_path.h"
#include "platform/gpu/recording_device.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/stg_odekake/alo_odekake.h"
#include "src/petworld/world/alw_entity.h"
#include "src/player/player.h"
#include "src/save/save_record.h"
#include "tests/game/task_fixture.h"
#include "tools/demodata/pc_model_writer.h"
#include "tools/testing/glue_rig.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace odekake_machine_test {

struct Made {
    std::string what;
    int frame;
    int kind; // fruit kind, egg colour byte, or the creature's name byte
};
std::vector<Made> g_made;
int g_frame;

Task* FakeCreature(VobiRecord* record, const qzVector*, int, const qzVector*) {
    g_made.push_back({"creature", g_frame, vobi::Get<std::uint8_t>(record, 0)});
    vobi::Set<std::uint8_t>(record, vobi::kType, 2);
    return reinterpret_cast<Task*>(record);
}
Task* FakeEgg(const std::uint8_t* genes, VobiRecord* record, const qzVector*, const qzVector*) {
    g_made.push_back({"egg", g_frame, genes[1]});
    vobi::Set<std::uint8_t>(record, vobi::kType, 1);
    return reinterpret_cast<Task*>(record);
}
Task* FakeFruit(int kind, const qzVector*, int, const qzVector*, ItemSaveEntry* entry) {
    g_made.push_back({"fruit", g_frame, kind});
    entry->kind = static_cast<std::int16_t>(kind);
    return reinterpret_cast<Task*>(entry);
}

class OdekakeMachineTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        ALW_InitWorld();
        CollisionListsInit();
        savedCopy_ = GardenCopyFlag;
        savedRings_ = TotalRings;
        GardenCopyFlag = 0;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        AL_ClearSavedList(3);
        AL_CurrentKind() = 1;
        AL_NextKind() = 1;
        PlayerEntities[0] = nullptr;
        link_ = std::make_unique<LinkManagerWork>();
        AL_LinkWork = link_.get();
        for (int i = 0; i < kLinkPorts; ++i) AL_LinkResetPort(i);
        ALO_OdekakeMakers = {FakeCreature, FakeEgg, FakeFruit};
        g_made.clear();
        g_frame = 0;
        platform::crt::Srand(5);
    }
    void TearDown() override {
        ALO_OdekakeMakers = ALO_OdekakeGardenMakers;
        TaskDeleteAll();
        AL_LinkWork = nullptr;
        GardenCopyFlag = savedCopy_;
        TotalRings = savedRings_;
        PauseBlock = 0;
        CollisionListsReset();
        AL_CurrentKind() = -1;
        AL_NextKind() = -1;
        TaskTest::TearDown();
    }

    LinkPort& Port(int i) { return AL_LinkWork->ports[i]; }
    void QueueCreature(int port, std::uint8_t name) {
        VobiRecord& r = portRecords_[port];
        std::memset(&r, 0, sizeof r);
        vobi::Set<std::uint8_t>(&r, 0, name);
        vobi::Set<std::uint8_t>(&r, vobi::kType, 2);
        Port(port).record = &r;
        Port(port).events[0] = 1;
    }
    void QueueEgg(int port, int colour) {
        Port(port).valueA = colour;
        Port(port).events[1] = 1;
    }
    void QueueFruit(int port, int slot, int kind) {
        Port(port).items[slot] = static_cast<std::uint8_t>(kind);
        Port(port).events[3 + slot] = 1;
    }
    void QueueRings(int port, int rings) {
        Port(port).valueB = rings;
        Port(port).events[2] = 1;
    }
    void FillRecords(int leaveFree) {
        auto& records = AL_GetGardenBlock()->records;
        int free = 0;
        for (VobiRecord& r : records)
            vobi::Set<std::uint8_t>(&r, vobi::kType, free++ < leaveFree ? 0 : 5);
    }
    void FillFruitList() {
        ItemSaveEntry* list = AL_GetSavedList(3);
        for (int i = 0; i < AL_GetSavedListSize(3); ++i) list[i].kind = 14;
    }

    Task* Machine() {
        const qzVector at = {10.0f, 2.0f, -4.0f};
        return ALO_CreateOdekakeMachine(&at, 0x2000);
    }
    static int State(Task* m) { return m->entity->action; }
    // Runs frames until the machine is back in `state` (or a limit).
    int RunUntil(Task* m, int state, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            ++g_frame;
            TaskRunAll();
            if (State(m) == state) return g_frame;
        }
        return -1;
    }

    VobiRecord portRecords_[kLinkPorts]{};
    std::unique_ptr<LinkManagerWork> link_;
    int savedCopy_ = 0;
    std::uint32_t savedRings_ = 0;
};

TEST_F(OdekakeMachineTest, WithNothingWaitingItWaitsForThePlayer) {
    Task* m = Machine();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(RunUntil(m, kOdeWaiting, 5), 2);
    EXPECT_EQ(ALO_OdekakeCameraHold, 0);
    EXPECT_TRUE(g_made.empty());
}

// Back from the outing the player is set down on the platform on the
// machine's first frame, before a collision pass has seen it there: the
// platform stays pressed for that frame (let up, the landing would count as a
// new step on it and send the player straight back to the outing); with no
// arrival it rises as usual.
TEST_F(OdekakeMachineTest, AnArrivalKeepsThePlatformPressedOnItsFirstFrame) {
    for (const int arrival : {1, 0}) {
        SCOPED_TRACE(arrival);
        ALO_OdekakeArrivalRequest = arrival;
        g_frame = 0;
        Task* m = Machine();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(RunUntil(m, kOdeWaiting, 5), 2);
        const OdekakeMachineWork* w = ALO_OdekakeWork(m);
        EXPECT_EQ(w->platformState, arrival);
        EXPECT_FLOAT_EQ(w->platformHeight, arrival ? -0.49f : -0.41f);
        EXPECT_EQ(ALO_OdekakeArrivalRequest, 0) << "the request is cleared";
        TaskDeleteAll();
    }
}

// A carried creature is put in once the hatch is open: player 1 takes
// action 44 with motion 73 and lets go of it (entity flags 0x100, 0x400 and
// 0x2000 cleared); before, nothing changes.
TEST_F(OdekakeMachineTest, TheCarriedCreatureIsPutInOnceTheHatchIsOpen) {
    Task* m = Machine();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(RunUntil(m, kOdeWaiting, 5), 2);
    EntityData player{};
    PlayerWork work{};
    PlayerEntities[0] = &player;
    PlayerWorks[0] = &work;
    const struct {
        std::int32_t hatchState;
        float hatch;
        int action, motion, state;
        std::uint16_t flags;
    } rows[] = {
        {kHatchOpening, 0.5f, 12, 5, kOdeCarryIn, 0x2508},
        {kHatchOpen, 1.0f, 44, 73, kOdeCarryWait, 0x0008},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.hatchState);
        m->entity->action = kOdeCarryIn;
        m->entity->command = 1;
        ALO_OdekakeWork(m)->hatchState = r.hatchState;
        ALO_OdekakeWork(m)->hatch = r.hatch;
        player.action = 12;
        player.flags = 0x2508;
        work.motion.requestedEntry = 5;
        TaskRunAll();
        EXPECT_EQ(player.action, r.action);
        EXPECT_EQ(work.motion.requestedEntry, r.motion);
        EXPECT_EQ(player.flags, r.flags);
        EXPECT_EQ(State(m), r.state);
    }
    PlayerEntities[0] = nullptr;
    PlayerWorks[0] = nullptr;
}

TEST_F(OdekakeMachineTest, CreaturesThenFruitThirtyOneFramesApartThenBackToTheStart) {
    QueueCreature(1, 0x21);
    QueueCreature(3, 0x22);
    QueueFruit(0, 0, 2);
    QueueFruit(0, 4, 0);
    QueueFruit(2, 1, 6);
    Task* m = Machine();
    ASSERT_NE(RunUntil(m, kOdeEnd), -1);
    const int end = g_frame;
    ASSERT_EQ(g_made.size(), 5u);
    const char* order[5] = {"creature", "creature", "fruit", "fruit", "fruit"};
    const int kinds[5] = {0x21, 0x22, 2 + 13, 0 + 13, 6 + 13};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_made[i].what, order[i]);
        EXPECT_EQ(g_made[i].kind, kinds[i]);
        if (i > 0) {
            EXPECT_EQ(g_made[i].frame - g_made[i - 1].frame, kOdeDropGap);
        }
    }
    // The hatch starts opening on frame 2 and is open on frame 44 (0.024 a
    // frame), the first of the 31 frames counted before the first drop.
    EXPECT_EQ(g_made[0].frame, 44 + kOdeDropGap - 1);
    EXPECT_EQ(end - g_made[4].frame, kOdeDropGap);
    // The creatures went into garden records, the fruit into the saved list.
    EXPECT_EQ(AL_CountSavedObjects(3), 3);
    EXPECT_FALSE(AL_LinkAnyEvent());
    EXPECT_EQ(RunUntil(m, kOdeBack), end + kOdeEndWait);
    EXPECT_EQ(RunUntil(m, kOdeStart), end + kOdeEndWait + 1);
    EXPECT_EQ(RunUntil(m, kOdeWaiting, 3), end + kOdeEndWait + 2);
}

TEST_F(OdekakeMachineTest, HeldCreatureComesFirstThenEggsWithTheirColour) {
    VobiRecord* held = &AL_GetGardenBlock()->records[7];
    vobi::Set<std::uint8_t>(held, 0, 0x30);
    vobi::Set<std::uint8_t>(held, vobi::kType, 2);
    AL_LinkWork->pending = held;
    QueueCreature(0, 0x31);
    QueueEgg(2, 4);
    QueueEgg(3, 0);
    Task* m = Machine();
    ASSERT_NE(RunUntil(m, kOdeEnd), -1);
    ASSERT_EQ(g_made.size(), 4u);
    EXPECT_EQ(g_made[0].what, "creature");
    EXPECT_EQ(g_made[0].kind, 0x30);
    EXPECT_EQ(AL_LinkWork->pending, nullptr);
    EXPECT_EQ(g_made[1].kind, 0x31);
    EXPECT_EQ(g_made[2].what, "egg");
    EXPECT_EQ(g_made[2].kind, 4 + 53); // a positive colour is raised by 53
    EXPECT_EQ(g_made[3].what, "egg");
    EXPECT_NE(g_made[3].kind, 53); // colour 0 keeps the random genes' colour byte
}

TEST_F(OdekakeMachineTest, FruitKindsSevenAndAboveAreConsumedWithoutAFruit) {
    QueueFruit(0, 0, 7);
    QueueFruit(0, 1, 6);
    QueueFruit(1, 0, 200);
    Task* m = Machine();
    ASSERT_NE(RunUntil(m, kOdeEnd), -1);
    ASSERT_EQ(g_made.size(), 1u);
    EXPECT_EQ(g_made[0].kind, 6 + 13);
    EXPECT_FALSE(AL_LinkAnyEvent());
}

TEST_F(OdekakeMachineTest, RingsAreAddedToTheTotal) {
    TotalRings = 120;
    QueueRings(0, 35);
    Task* m = Machine();
    ASSERT_NE(RunUntil(m, kOdeRingShow), -1);
    EXPECT_EQ(TotalRings, 155u);
    ASSERT_NE(RunUntil(m, kOdeEnd), -1);
    EXPECT_EQ(TotalRings, 155u);
}

// What finds no room stays on its port for a later trip; what finds room is
// put out, one per free record or slot.
struct RoomCase {
    const char* name;
    int freeRecords;
    bool fruitListFull;
    int creaturesOut, eggsOut, fruitOut;
    bool creatureLeft, eggLeft, fruitLeft;
};
const RoomCase kRoomCases[] = {
    {"full garden", 0, true, 0, 0, 0, true, true, true},
    {"one record free", 1, true, 1, 0, 0, false, true, true},
    {"two records free", 2, false, 1, 1, 2, false, false, false},
    {"three records free", 3, false, 1, 1, 2, false, false, false},
};

TEST_F(OdekakeMachineTest, WhatFindsNoRoomStaysOnItsPort) {
    for (const RoomCase& c : kRoomCases) {
        SCOPED_TRACE(c.name);
        TaskDeleteAll();
        g_made.clear();
        g_frame = 0;
        AL_ClearSavedList(3);
        for (int i = 0; i < kLinkPorts; ++i) AL_LinkResetPort(i);
        FillRecords(c.freeRecords);
        if (c.fruitListFull) FillFruitList();
        QueueCreature(1, 0x41);
        QueueEgg(2, 3);
        QueueFruit(3, 0, 1);
        QueueFruit(3, 1, 2);
        Task* m = Machine();
        ASSERT_NE(RunUntil(m, kOdeEnd), -1);
        int creatures = 0, eggs = 0, fruit = 0;
        for (const Made& made : g_made) {
            creatures += made.what == "creature";
            eggs += made.what == "egg";
            fruit += made.what == "fruit";
        }
        EXPECT_EQ(creatures, c.creaturesOut);
        EXPECT_EQ(eggs, c.eggsOut);
        EXPECT_EQ(fruit, c.fruitOut);
        EXPECT_EQ(AL_LinkAnyCreature() != 0, c.creatureLeft);
        EXPECT_EQ(AL_LinkAnyEgg() != 0, c.eggLeft);
        EXPECT_EQ(AL_LinkAnyItem() != 0, c.fruitLeft);
        if (c.eggLeft) {
            EXPECT_EQ(Port(2).valueA, 3);
        }
        if (c.creatureLeft) {
            EXPECT_EQ(Port(1).record, &portRecords_[1]);
        }
    }
}

// The decoration model above the machine: loaded with it from
// "qxv\\model\\cube2", drawn as the file's triangles 9.5 times its size, 12
// out along x and z and 20.5 up, turned 8470 about y in gardens 1 and 2; the
// dark garden has it on the other side, turned 41238; freed with the machine.
class OdekakeDecorationTest : public OdekakeMachineTest {
  protected:
    void SetUp() override {
        OdekakeMachineTest::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        ASSERT_TRUE(rig_.Open(64, 48, platform::gpu::Backend::Recording));
    }
    void TearDown() override {
        TaskDeleteAll();
        rig_.Close();
        platform::fs::SetBaseDirectory(savedBase_);
        OdekakeMachineTest::TearDown();
    }
    platform::gpu::RecordingDevice* rec() const { return static_cast<platform::gpu::RecordingDevice*>(rig_.gpu()); }
    void WriteCube() { dir_.Write("resource/gd_PC/qxv/model/cube2", demodata::PcModelCube()); }

    testsupport::TempDir dir_;
    testsupport::GlueRig rig_;
    std::string savedBase_;
};

TEST_F(OdekakeDecorationTest, DrawnAboveTheMachineByGarden) {
    WriteCube();
    struct Case {
        int garden;
        float dx, dz; // from the machine at (10, 2, -4)
        int turn;
    };
    const Case cases[] = {{1, 12.0f, 12.0f, 8470}, {2, 12.0f, 12.0f, 8470}, {3, -12.0f, -12.0f, 41238}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.garden);
        AL_CurrentKind() = AL_NextKind() = c.garden;
        Task* m = Machine();
        ASSERT_NE(m, nullptr);
        ASSERT_NE(ALO_OdekakeDecoration, nullptr);
        TaskRunAll();
        rec()->ClearCalls();
        QXVSetCombineMode(kCombineLit);
        ALO_OdekakeMachineDisp(m);
        // The machine's own pieces draw in the mode in force before.
        EXPECT_EQ(QXVCombineModeGet(), kCombineLit);
        // The cube: 6 faces of 2 triangles, one triangle list.
        const auto draws = rec()->CallsOf(platform::gpu::Call::DrawPrimitiveUP);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].args[0], static_cast<std::uint32_t>(platform::gpu::PrimitiveType::TriangleList));
        EXPECT_EQ(draws[0].args[1], 12u);
        float world[16];
        QXVShaderWorldGet(world);
        EXPECT_NEAR(world[12], 10.0f + c.dx, 1e-4f);
        EXPECT_NEAR(world[13], 2.0f + 20.5f, 1e-4f);
        EXPECT_NEAR(world[14], -4.0f + c.dz, 1e-4f);
        // Scale 9.5 and the turn about y: the x axis's x is 9.5 cos(turn).
        const float cosTurn = std::cos(static_cast<float>(c.turn) * 6.2831853f / 65536.0f);
        EXPECT_NEAR(world[0], 9.5f * cosTurn, 0.02f);
        EXPECT_NEAR(world[5], 9.5f, 1e-4f);
        TaskDeleteAll();
        EXPECT_EQ(ALO_OdekakeDecoration, nullptr);
    }
}

TEST_F(OdekakeDecorationTest, WithoutTheFileTheMachineDrawsNoDecoration) {
    Task* m = Machine();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(ALO_OdekakeDecoration, nullptr);
    TaskRunAll();
    rec()->ClearCalls();
    ALO_OdekakeMachineDisp(m);
    EXPECT_EQ(rec()->Count(platform::gpu::Call::DrawPrimitiveUP), 0u);
}

} // namespace odekake_machine_test
