// Garden population over both copies of the garden block: the creature lists
// of the menus, the counts, the saved object lists and their packing, the
// overcrowded garden and the carried creature's facing.
#include "platform/crt/crt_rand.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/world/alw_entity.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Zeroes the whole record before writing the three bytes, so nothing from an earlier row of the
// same test survives in it. The values are cut to one byte; a type of 0 would leave the record
// free, as AL_AllocVobiRecord sees it.
void PutRecord(GardenSaveBlock& b, int slot, int type, int garden, int status) {
    std::memset(&b.records[slot], 0, sizeof b.records[slot]);
    b.records[slot].bytes[vobi::kType] = static_cast<std::uint8_t>(type);
    b.records[slot].bytes[vobi::kGarden] = static_cast<std::uint8_t>(garden);
    b.records[slot].bytes[vobi::kStatus] = static_cast<std::uint8_t>(status);
}

class GardenPopulationTest : public ::testing::Test {
  protected:
    // Every test starts in garden 1 with copy 0 current, no creatures and nobody carried. The flag
    // is saved first because it is a global that TearDown must put back.
    void SetUp() override {
        savedFlag_ = GardenCopyFlag;
        GardenCopyFlag = 0;
        // Zeroing makes every creature record free (type 0) but not the item entries, whose free
        // mark is kind -1. That is why the lists are cleared one by one afterwards. Clearing works
        // on the current copy, so the flag has to be 0 by then, and copy 1 keeps its zeroed
        // entries.
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        AL_ClearSavedList(2);
        AL_ClearSavedList(3);
        AL_ClearSavedList(7);
        AL_ClearSavedList(9);
        AL_CurrentKind() = 1;
        AL_Carried = PetCarried{nullptr, -1, nullptr, 0};
        // A fixed seed keeps the random choices, such as the garden a creature moves to, the same
        // from run to run.
        platform::crt::Srand(1);
    }
    // The last test leaves PlayerEntities[0] and AL_Carried pointing at its own local variables,
    // so both are reset here before another test can follow them.
    void TearDown() override {
        GardenCopyFlag = savedFlag_;
        AL_CurrentKind() = -1;
        AL_Carried = PetCarried{nullptr, -1, nullptr, 0};
        PlayerEntities[0] = nullptr;
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
    }
    std::int32_t savedFlag_ = 0;
};

// Lists 0 to 2 are gardens 1 to 3 of the current copy, lists 3 to 5 the same gardens of the other
// one. With flag 0 the child in garden 2 of copy 1 lands in list 3 + 2 - 1 = 4; with flag 1 it
// lands in list 1.
TEST_F(GardenPopulationTest, CreatureListsTakeTheCurrentCopyFirstAndTheOtherSecond) {
    // Copy 0 has a child in garden 1; copy 1 a child in garden 2 and one in 3.
    PutRecord(GardenSaveCopies[0], 0, 2, 1, 255);
    PutRecord(GardenSaveCopies[1], 5, 2, 2, 255);
    PutRecord(GardenSaveCopies[1], 6, 2, 3, 255);
    struct Row {
        std::int32_t flag;
        VobiRecord* list[6];
    };
    VobiRecord* c0 = &GardenSaveCopies[0].records[0];
    VobiRecord* c1a = &GardenSaveCopies[1].records[5];
    VobiRecord* c1b = &GardenSaveCopies[1].records[6];
    const Row rows[] = {
        {0, {c0, nullptr, nullptr, nullptr, c1a, c1b}},
        {1, {nullptr, c1a, c1b, c0, nullptr, nullptr}},
    };
    for (const Row& row : rows) {
        GardenCopyFlag = row.flag;
        AL_ListCreaturesByGarden(0);
        for (int list = 0; list < 6; ++list) {
            EXPECT_EQ(AL_CreatureLists[list][0], row.list[list]) << row.flag << " list " << list;
            // The null after the single entry ends the list. As the second row reuses the lists
            // filled by the first, the null expectations also show that old entries are dropped.
            EXPECT_EQ(AL_CreatureLists[list][1], nullptr) << row.flag << " list " << list;
        }
    }
}

// Mode 3 takes types 1 and 2 whatever their status, while the other modes want status 255 for type
// 2 and refuse type 1. Modes 1 and 2 split the higher types: 6 and 9 go to mode 1, 7, 10 and 25 to
// mode 2. Type 26 is in both of these but in neither 0 nor 3.
TEST_F(GardenPopulationTest, CreatureListModesFilterByTypeAndStatus) {
    struct Row {
        int type, status;
        bool mode0, mode1, mode2, mode3;
    };
    const Row rows[] = {
        {1, 255, false, false, false, true}, {1, 0, false, false, false, true},
        {2, 255, true, true, true, true},    {2, 0, false, false, false, true},
        {6, 255, true, true, false, true},   {7, 255, true, false, true, true},
        {9, 255, true, true, false, true},   {10, 255, true, false, true, true},
        {25, 255, true, false, true, true},  {26, 255, false, true, true, false},
    };
    for (const Row& row : rows) {
        // One record is rewritten for each row, in garden 1 of the current copy, so list 0 alone
        // tells whether the mode let it through.
        PutRecord(*AL_GetGardenBlock(), 0, row.type, 1, row.status);
        const bool expected[4] = {row.mode0, row.mode1, row.mode2, row.mode3};
        for (int mode = 0; mode < 4; ++mode) {
            AL_ListCreaturesByGarden(mode);
            EXPECT_EQ(AL_CreatureLists[0][0] != nullptr, expected[mode])
                << row.type << "/" << row.status << " mode " << mode;
        }
    }
}

// Ten creatures share garden 1, and the list keeps the first eight in record order. The two left
// over must not spill into the list of the next garden, which the loop over lists 1 to 5 checks.
TEST_F(GardenPopulationTest, CreatureListHoldsEightAGardenAndSkipsOtherGardenBytes) {
    for (int i = 0; i < 10; ++i)
        PutRecord(*AL_GetGardenBlock(), i, 2, 1, 255);
    // Garden bytes 0 and 4 lie just outside the valid 1 to 3; such records appear in no list.
    PutRecord(*AL_GetGardenBlock(), 10, 2, 0, 255);
    PutRecord(*AL_GetGardenBlock(), 11, 2, 4, 255);
    AL_ListCreaturesByGarden(0);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(AL_CreatureLists[0][n], &AL_GetGardenBlock()->records[n]);
    for (int list = 1; list < 6; ++list)
        EXPECT_EQ(AL_CreatureLists[list][0], nullptr) << list;
}

// The creature count goes by the garden byte and includes the type 1 record with status 0. The
// object count for a kind adds up more places than its saved list.
TEST_F(GardenPopulationTest, CountsOverRecordsBagTreesAndOpenGardens) {
    GardenSaveBlock& b = *AL_GetGardenBlock();
    PutRecord(b, 0, 1, 1, 0);
    PutRecord(b, 3, 2, 1, 255);
    PutRecord(b, 9, 6, 2, 255);
    b.bag[0].category = 1; // an egg in the bag
    b.bag[1].category = 3; // a fruit in the bag
    // A tree byte of 45 counts as one fruit, while 44 in another tree falls one short.
    b.trees[1][2][5] = 45;
    b.trees[2][6][4] = 44; // not grown
    b.fruit[0].kind = 3;
    EXPECT_EQ(AL_CountGardenCreatures(1), 2);
    EXPECT_EQ(AL_CountGardenCreatures(2), 1);
    EXPECT_EQ(AL_CountGardenCreatures(3), 0);
    // One fruit in the saved list, one in the bag and one on the tree make 3.
    EXPECT_EQ(AL_CountSavedObjects(3), 3);
    EXPECT_EQ(AL_CountSavedObjects(2), 0);
    // Three used records, the egg in the bag and seven for each of two gardens give 18. The fruit
    // in the bag takes no creature space.
    EXPECT_EQ(AL_CountCreatureSpace(), 3 + 1 + 7 + 7);
    // With both bits of 0x50 set the two sevens drop out, leaving 3 + 1 = 4.
    b.flags = 0x50;
    EXPECT_EQ(AL_CountCreatureSpace(), 4);
}

// A size of 0 does not mean that a kind has no slots: kind 2 answers 0 and still gets a free slot
// from the minimals, whereas kind 5 gets null.
TEST_F(GardenPopulationTest, SavedListSlotsAndSizes) {
    struct Row {
        int kind, size;
    };
    for (const Row& row : {Row{2, 0}, Row{3, 40}, Row{5, 0}, Row{7, 12}, Row{9, 24}})
        EXPECT_EQ(AL_GetSavedListSize(row.kind), row.size) << row.kind;
    EXPECT_EQ(AL_FindFreeItemSaveSlot(5), nullptr);
    EXPECT_EQ(AL_FindFreeItemSaveSlot(2), &AL_GetGardenBlock()->minimals[0]);
    // Any kind other than -1 makes a slot taken. With all seeds taken the search answers null;
    // freeing the last one, slot 11, shows that it looks through the list to its end.
    for (ItemSaveEntry& e : AL_GetGardenBlock()->seeds)
        e.kind = 1;
    EXPECT_EQ(AL_FindFreeItemSaveSlot(7), nullptr);
    AL_GetGardenBlock()->seeds[11].kind = -1;
    EXPECT_EQ(AL_FindFreeItemSaveSlot(7), &AL_GetGardenBlock()->seeds[11]);
    // Clearing a list frees all of it in the current copy and answers that
    // copy; the other copy keeps its list.
    GardenCopyFlag = 1;
    // Both copies are filled with the same kind, so the -1 entries afterwards can only come from
    // the clearing and show which copy it touched.
    for (GardenSaveBlock& copy : GardenSaveCopies)
        for (ItemSaveEntry& e : copy.seeds)
            e.kind = 2;
    EXPECT_EQ(AL_ClearSavedList(7), &GardenSaveCopies[1]);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(GardenSaveCopies[1].seeds[i].kind, -1) << i;
        EXPECT_EQ(GardenSaveCopies[0].seeds[i].kind, 2) << i;
    }
    GardenCopyFlag = 0;
}

// A record is free when its type byte is 0, whatever the other bytes hold. The caller gets it
// zeroed, so leftovers such as byte 500 do not leak into a new creature.
TEST_F(GardenPopulationTest, AllocVobiRecordTakesTheFirstFreeRecordClearedAndNoneWhenFull) {
    GardenSaveBlock& b = *AL_GetGardenBlock();
    PutRecord(b, 0, 2, 1, 255);
    b.records[1].bytes[500] = 9; // type 0 with leftovers
    EXPECT_EQ(AL_AllocVobiRecord(), &b.records[1]);
    EXPECT_EQ(b.records[1].bytes[500], 0);
    for (int i = 0; i < kGardenRecords; ++i)
        PutRecord(b, i, 2, 1, 255);
    EXPECT_EQ(AL_AllocVobiRecord(), nullptr);
}

// The entries are written as kind, garden, value, counter and position. Garden 1 is current, so
// only its own entries are judged by their value: 0 is freed and 60 stays. An entry of garden 2
// must survive a visit here untouched.
TEST_F(GardenPopulationTest, RestoreClearsFreeAndHomelessEntriesAndKeepsOtherGardens) {
    GardenSaveBlock& b = *AL_GetGardenBlock();
    b.fruit[0] = ItemSaveEntry{-1, 2, 5, 5, 1.0f, 1.0f, 1.0f}; // free: cleared whole
    b.fruit[1] = ItemSaveEntry{3, 2, 50, 1, 1.0f, 2.0f, 3.0f}; // garden 2: left
    b.fruit[2] = ItemSaveEntry{3, 7, 50, 1, 1.0f, 2.0f, 3.0f}; // no garden: cleared
    b.fruit[3] = ItemSaveEntry{3, 1, 0, 1, 1.0f, 2.0f, 3.0f};  // here, eaten up: cleared
    b.fruit[4] = ItemSaveEntry{3, 1, 60, 1, 1.0f, 2.0f, 3.0f}; // here: kept for its object
    AL_RestoreSavedObjects(3);
    EXPECT_EQ(b.fruit[0].garden, -1);
    EXPECT_EQ(b.fruit[0].x, 0.0f);
    EXPECT_EQ(b.fruit[1].kind, 3);
    EXPECT_EQ(b.fruit[2].kind, -1);
    EXPECT_EQ(b.fruit[3].kind, -1);
    EXPECT_EQ(b.fruit[4].kind, 3);
}

// Packing needs only a task with an entity, so both are plain zeroed members here and no task
// system runs. Each test fills in the position, rotation or flags it cares about.
class GardenPackTest : public GardenPopulationTest {
  protected:
    void SetUp() override {
        GardenPopulationTest::SetUp();
        std::memset(&entity, 0, sizeof entity);
        std::memset(&task, 0, sizeof task);
        task.entity = &entity;
    }
    EntityData entity;
    Task task;
};

// The counter rises by one at each packing. Starting from 7, the first call stores 8 along with
// the position and growth; the second would make it 9, and the entry is freed instead.
TEST_F(GardenPackTest, FruitSurvivesEightSavesAndIsRemovedAtTheNinth) {
    ItemSaveEntry& e = AL_GetGardenBlock()->fruit[0];
    e = ItemSaveEntry{3, 1, 10, 7, 0.0f, 0.0f, 0.0f};
    entity.pos = {5.0f, 1.0f, 6.0f};
    entity.rot.z = 80; // the fruit's growth
    AL_PackSavedEntry(3, &task, &e);
    EXPECT_EQ(e.counter, 8);
    EXPECT_EQ(e.value, 80);
    EXPECT_EQ(e.x, 5.0f);
    EXPECT_EQ(e.garden, 1);
    AL_PackSavedEntry(3, &task, &e);
    EXPECT_EQ(e.kind, -1);
    EXPECT_EQ(e.garden, -1);
}

// A height of exactly -100 is still usable and -100.01 is not; the entity flag 0x8000 also rules a
// position out. The replacement comes from the current garden's table. Stage 7 has no such table,
// so there x becomes 0 instead.
TEST_F(GardenPackTest, UnusablePositionsBecomeASpawnPointOfTheGarden) {
    struct Row {
        int kind;
        float y;
        std::uint16_t flags;
        int stageKind;
        bool spawned;
        bool xCleared;
    };
    const Row rows[] = {
        {7, -100.0f, 0, 2, false, false},  {7, -100.01f, 0, 2, true, false},
        {9, 3.0f, 0x8000, 3, true, false}, {9, 3.0f, 0x8000, 7, false, true},
        {2, -500.0f, 0, 1, true, false},
    };
    for (const Row& row : rows) {
        AL_CurrentKind() = row.stageKind;
        ItemSaveEntry e{1, 1, 0, 0, 0.0f, 0.0f, 0.0f};
        entity.pos = {1234.0f, row.y, 4321.0f};
        entity.flags = row.flags;
        AL_PackSavedEntry(row.kind, &task, &e);
        bool onSpawn = false;
        // The table has rows for gardens 1 to 3 only, so stage 7 must not index it. The point is
        // picked among fifteen, and the test accepts any of them rather than pinning the choice.
        if (row.stageKind >= 1 && row.stageKind <= 3)
            for (int i = 0; i < 15; ++i) {
                const qzVector& p = AL_GardenSpawnPoints[row.stageKind - 1][i];
                onSpawn = onSpawn || (e.x == p.x && e.y == p.y && e.z == p.z);
            }
        EXPECT_EQ(onSpawn, row.spawned) << row.kind << " y " << row.y;
        if (row.xCleared) {
            EXPECT_EQ(e.x, 0.0f);
        }
        if (!row.spawned && !row.xCleared) {
            EXPECT_EQ(e.x, 1234.0f) << row.kind << " y " << row.y;
        }
        // The entry started in garden 1, so a stage of 3 shows that packing writes the current
        // garden into it.
        if (row.stageKind <= 3) {
            EXPECT_EQ(e.garden, row.stageKind);
        }
    }
}

// The two registered entities sit in slots 3 and 5 while the count is 2, so the walk has to look
// at the slots themselves and not just at the first two. Seed b has no entity pointing at it and
// keeps its zero position.
TEST_F(GardenPackTest, PackWalksRegisteredEntitiesWithAnEntryAndAnOwner) {
    ItemSaveEntry& a = AL_GetGardenBlock()->seeds[0];
    ItemSaveEntry& b = AL_GetGardenBlock()->seeds[1];
    a = ItemSaveEntry{1, 1, 0, 0, 0.0f, 0.0f, 0.0f};
    b = ItemSaveEntry{1, 1, 0, 0, 0.0f, 0.0f, 0.0f};
    std::memset(&WorldEntities, 0, sizeof WorldEntities);
    entity.pos = {9.0f, 1.0f, 9.0f};
    WorldEntities.entries[7][3].owner = &task;
    WorldEntities.entries[7][3].data = &a;
    WorldEntities.entries[7][5].owner = &task; // no entry: not packed
    WorldEntities.count[7] = 2;
    AL_PackSavedObjects(7);
    EXPECT_EQ(a.x, 9.0f);
    EXPECT_EQ(b.x, 0.0f);
    // The registry is global and still points at this fixture's task, which is about to go away.
    std::memset(&WorldEntities, 0, sizeof WorldEntities);
}

// Garden 2 holds eight creatures and a ninth arrives in the player's arms, so one resident must
// leave. A garden that already has eight is passed over: 8 and 2 sends it to garden 3, 2 and 8 to
// garden 1. When both have eight it goes to garden 1, and when both have room either will do.
TEST_F(GardenPopulationTest, OvercrowdedGardenSendsOneOfItsCreaturesToAnotherGarden) {
    struct Row {
        int inGarden1, inGarden3;
        int expectedTarget; // 0: either 1 or 3
    };
    const Row rows[] = {{8, 2, 3}, {2, 8, 1}, {8, 8, 1}, {2, 2, 0}};
    for (const Row& row : rows) {
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
        GardenSaveBlock& b = *AL_GetGardenBlock();
        int slot = 0;
        PutRecord(b, slot++, 2, 1, 255); // the carried creature, from garden 1
        AL_Carried.record = &b.records[0];
        for (int i = 0; i < 8; ++i)
            PutRecord(b, slot++, 2, 2, 255);
        // Starts at 1 because the carried creature in slot 0 already counts towards garden 1.
        for (int i = 1; i < row.inGarden1; ++i)
            PutRecord(b, slot++, 2, 1, 255);
        for (int i = 0; i < row.inGarden3; ++i)
            PutRecord(b, slot++, 2, 3, 255);
        AL_CurrentKind() = 2;
        AL_PopulateGarden();
        int left = 0, moved = 0, target = 0;
        // Slots 1 to 8 are the original residents of garden 2. Which of them leaves is not pinned,
        // only that exactly one does.
        for (int i = 1; i <= 8; ++i) {
            const int g = b.records[i].bytes[vobi::kGarden];
            if (g == 2) {
                ++left;
            } else {
                ++moved;
                target = g;
            }
        }
        EXPECT_EQ(left, 7) << row.inGarden1 << "/" << row.inGarden3;
        EXPECT_EQ(moved, 1);
        if (row.expectedTarget) {
            EXPECT_EQ(target, row.expectedTarget) << row.inGarden1 << "/" << row.inGarden3;
        } else {
            EXPECT_TRUE(target == 1 || target == 3);
        }
    }
}

// Nine creatures are one more than in the overcrowded case, yet all stay, because the carried one
// already belongs to garden 2 and brings no extra creature.
TEST_F(GardenPopulationTest, NoCreatureMovesWithoutACarriedStranger) {
    GardenSaveBlock& b = *AL_GetGardenBlock();
    for (int i = 0; i < 9; ++i)
        PutRecord(b, i, 2, 2, 255);
    AL_Carried.record = &b.records[0]; // from this very garden
    AL_CurrentKind() = 2;
    AL_PopulateGarden();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(b.records[i].bytes[vobi::kGarden], 2) << i;
}

// A full turn is 0x10000, so a quarter is 0x4000. The limit itself is excluded: 0x3FFF to either
// side still faces the player, 0x4000 and the half turn 0x8000 do not.
TEST_F(GardenPopulationTest, CarriedCreatureFacesThePlayerWithinAQuarterTurn) {
    EntityData player{};
    player.pos = {0.0f, 0.0f, 10.0f}; // straight ahead along +z: heading 0
    PlayerEntities[0] = &player;
    VobiWork work{};
    VobiRecord record{};
    work.record = &record;
    Task task{};
    // The task carries nothing but this entity pointer, so the record is reached through the head
    // of the work it sits in.
    task.entity = &work.head;
    struct Row {
        int rotation;
        int facing;
    };
    for (const Row& row : {Row{0, 1}, Row{0x3FFF, 1}, Row{0x4000, 0}, Row{-0x3FFF, 1}, Row{0x8000, 0}}) {
        work.head.rot.y = row.rotation;
        AL_CarryCreature(&task);
        EXPECT_EQ(AL_Carried.record, &record);
        EXPECT_EQ(AL_Carried.facing, row.facing) << row.rotation;
    }
}

} // namespace
