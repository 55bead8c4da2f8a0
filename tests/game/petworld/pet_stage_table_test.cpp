// The pet stage table and the stage moves: the rows in their order, what each
// kind loads and shows, the first kind of each entry, the start places, the
// always-run list, the creature check after a garden load and the change
// requests.
#include "src/petworld/module/pet_world.h"

#include "graphics/math/qz_matrix.h"
#include "src/core/game_state.h"
#include "src/petworld/creature/palette.h"
#include "src/petworld/creature/param_timer.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/garden_save/card_layer.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file_tasks.h"
#include "src/petworld/garden_save/garden_population.h"
#include "src/petworld/link/link_manager.h"
#include "src/petworld/lobby/lobby_stage.h"
#include "src/petworld/resources/pet_sounds.h"
#include "src/petworld/resources/pet_texlist.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the stage lookups first, then the calls that move the pet world from one stage to
// another. The lookups turn a kind, often together with the kind before it, into a table row, a
// title, a start place or a lobby variant. A change of stage works on shared globals: it records
// the next and previous kinds, drops or keeps what is carried, and asks for a restart through
// EndReason. The current kind stays as it was during that call, so the task tests reset these
// globals around each case.
TEST(PetStageTable, RowsInSearchOrderWithTheirMastersAndLogOnlyRows) {
    const char* const names[kPetStageRows] = {
        "VobiStgNeut",     "VobiStgHero",     "VobiStgDark",     "VobiStgRace",     "VobiStgStadium",
        "VobiStgKarate",   "VobiStgOdekake",  "VobiStgEntrance", "VobiStgKinder",   "VobiStgLobby",
        "VobiStgLobby000", "VobiStgLobby00K", "VobiStgLobby0DK", "VobiStgLobbyH0K", "VobiStgLobbyHDK",
        "VobiStgRaceNeut", "VobiStgRaceHero", "VobiStgRaceDark", "VobiMotionsD.rel"};
    for (int i = 0; i < kPetStageRows; ++i) {
        SCOPED_TRACE(i);
        // The position counts as well as the name: the prolog and epilog checks here go by row
        // number.
        EXPECT_STREQ(PetStageTable[i].name, names[i]);
        // Rows 0 to 9 create a master (the activities' through their own
        // prologs); the lobby variants and race courses only log; the
        // motion row's code is the data library's and never runs here.
        EXPECT_EQ(PetStageTable[i].prolog != nullptr, i <= 9);
    }
    // The entrance, stadium and outing epilogs clear the pause lock.
    for (const int i : {4, 6, 7})
        EXPECT_NE(PetStageTable[i].epilog, nullptr) << i;
}

// The title can depend on the kind before: kind 5 shows title 4 for 30 frames after kind 9, but
// none after kind 4. A title of -1 goes with 0 frames.
TEST(PetStageTable, EachKindLoadsItsRowAndShowsItsTitle) {
    struct Row {
        int kind;
        int previous;
        const char* row;
        int title;
        int frames;
    };
    // A kind is not a row number: kind 1 loads row 0, kinds 5 and 8 share the entrance, and kinds
    // 10 and 11 share one row. Kinds 0, -1 and 13 load the lobby without a title.
    const Row rows[] = {
        {1, -1, "VobiStgNeut", 1, 60},    {2, 7, "VobiStgHero", 2, 60},     {3, 7, "VobiStgDark", 3, 60},
        {4, 8, "VobiStgRace", -1, 0},     {5, 4, "VobiStgEntrance", -1, 0}, {5, 9, "VobiStgEntrance", 4, 30},
        {8, 9, "VobiStgEntrance", 4, 30}, {8, 7, "VobiStgEntrance", -1, 0}, {6, 7, "VobiStgKinder", 5, 60},
        {7, 1, "VobiStgLobby", 0, 60},    {9, 8, "VobiStgStadium", -1, 0},  {10, 9, "VobiStgKarate", -1, 0},
        {11, 9, "VobiStgKarate", -1, 0},  {12, 1, "VobiStgOdekake", -1, 0}, {13, 1, "VobiStgLobby", -1, 0},
        {0, -1, "VobiStgLobby", -1, 0},   {-1, -1, "VobiStgLobby", -1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.kind) + " after " + std::to_string(r.previous));
        const PetKindInfo info = AL_KindInfo(r.kind, r.previous);
        EXPECT_STREQ(info.row, r.row);
        EXPECT_EQ(info.title, r.title);
        EXPECT_EQ(info.titleFrames, r.frames);
    }
}

TEST(PetStageTable, TheEntryByteChoosesTheFirstKind) {
    // Bytes 0, 1 and 2 have their own answers; 3 and 255 stand for values outside them and give
    // the lobby, kind 7.
    const int expected[5][2] = {{0, 7}, {1, 8}, {2, 11}, {3, 7}, {255, 7}};
    for (const auto& row : expected)
        EXPECT_EQ(AL_FirstKind(row[0]), row[1]) << row[0];
}

TEST(PetStageTable, PlayerOneStartsByCurrentAndPreviousKind) {
    struct Row {
        int current;
        int previous;
        bool placed;
        qzVector at;
        int angle;
    };
    // The previous kind says which way the player came in. The lobby has a separate spot for
    // arrivals from kinds 1, 2, 3 and 6, and uses the origin after -1 or 0. Pairs without a place,
    // such as 7 after 4, return false.
    const Row rows[] = {
        {1, 5, true, {-127.7f, 4.0f, -98.0f}, 0x0AEF},
        {1, 11, true, {-127.7f, 4.0f, -98.0f}, 0x0AEF},
        {1, 12, true, {71.6f, 11.4f, 26.8f}, 0x2000},
        {1, 6, true, {59.0f, 0.0f, -143.0f}, 0x5F9F},
        {1, 7, true, {59.0f, 0.0f, -143.0f}, 0x5F9F},
        {2, 12, true, {134.0f, 1.4f, 133.1f}, 0x1E94},
        {2, 7, true, {-100.0f, 0.0f, 100.0f}, 0xE700},
        {3, 12, true, {-116.0f, 4.9f, -113.0f}, 0xA000},
        {3, 7, true, {-105.0f, 0.0f, 70.0f}, 0xF000},
        {7, -1, true, {0.0f, 0.0f, 0.0f}, 0x2000},
        {7, 0, true, {0.0f, 0.0f, 0.0f}, 0x2000},
        {7, 1, true, {80.0f, 0.0f, 80.0f}, 0xA000},
        {7, 2, true, {22.0f, 51.0f, -120.0f}, 0x1000},
        {7, 3, true, {-33.0f, -51.0f, 115.0f}, 0x9780},
        {7, 6, true, {-80.0f, 0.0f, -80.0f}, 0x2000},
        {7, 4, false, {}, 0},
        {7, 8, false, {}, 0},
        {8, 7, false, {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.current) + " after " + std::to_string(r.previous));
        // The odd starting values show whether a refused lookup wrote anything: both outputs must
        // come back untouched.
        qzVector at = {1.0f, 2.0f, 3.0f};
        int angle = -5;
        EXPECT_EQ(AL_StartPosition(r.current, r.previous, &at, &angle), r.placed);
        if (!r.placed) {
            EXPECT_EQ(at.x, 1.0f) << "kept where it was";
            EXPECT_EQ(angle, -5);
            continue;
        }
        EXPECT_FLOAT_EQ(at.x, r.at.x);
        EXPECT_FLOAT_EQ(at.y, r.at.y);
        EXPECT_FLOAT_EQ(at.z, r.at.z);
        EXPECT_EQ(angle, r.angle);
    }
}

TEST(PetStageTable, TheLobbyVariantFollowsTheOpenGardens) {
    struct Row {
        unsigned flags;
        int variant;
        const char* land;
    };
    // Bit 0x10 is the hero garden and 0x40 the dark one. Bit 4 matters only when both are clear: 4
    // alone gives variant 1, but 0x14 gives the same variant 2 as 0x10. Both garden bits together
    // give variant 4.
    const Row rows[] = {{0, 0, "objLandTableLobby000"},    {4, 1, "objLandTableLobby00k"},
                        {0x10, 2, "objLandTableLobbyh0k"}, {0x14, 2, "objLandTableLobbyh0k"},
                        {0x40, 3, "objLandTableLobby0dk"}, {0x44, 3, "objLandTableLobby0dk"},
                        {0x50, 4, "objLandTableLobbyhdk"}, {0x54, 4, "objLandTableLobbyhdk"}};
    for (const Row& r : rows) {
        EXPECT_EQ(AL_LobbyVariant(r.flags), r.variant) << r.flags;
        EXPECT_STREQ(AL_LobbyVariantLand(r.variant), r.land);
    }
    // Variants do not follow the table's order: variant 3 is table row 12, though the first
    // variant's row is 10. The name has to be looked up, not worked out by adding. Variants run
    // from 0 to 4, so 5 gives null.
    EXPECT_STREQ(AL_LobbyVariantRow(3), "VobiStgLobby0DK");
    EXPECT_EQ(AL_LobbyVariantRow(5), nullptr);
}

class PetWorldTaskTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        // The accessors return references, so one chained assignment sets all three kinds; -1
        // means no kind yet.
        AL_CurrentKind() = AL_NextKind() = AL_PreviousKind() = -1;
        AL_AlwaysTaskCount = 0;
        EndReason = kEndNone;
        StoryKind = 0;
        AL_Carried = {nullptr, -1, nullptr, 0};
    }
    void TearDown() override {
        AL_CurrentKind() = AL_NextKind() = AL_PreviousKind() = -1;
        AL_AlwaysTaskCount = 0;
        // This may point at a task made for one test, so it is cleared before the base fixture
        // tears down.
        AL_ExecTask = nullptr;
        EndReason = kEndNone;
        StoryKind = 0;
        TaskTest::TearDown();
    }
};

TEST_F(PetWorldTaskTest, TheAlwaysRunListKeepsItsOrderAndRunsEachExec) {
    Task* a = tasktest::MakeTask(2, 1, tasktest::Record<'a'>);
    Task* b = tasktest::MakeTask(2, 2, tasktest::Record<'b'>);
    // Task b goes in twice, so the removal has to take both entries and close the gaps, leaving a,
    // c and then null.
    Task* c = tasktest::MakeTask(2, 3, tasktest::Record<'c'>);
    for (Task* t : {a, b, c, b})
        AL_AddAlwaysTask(t);
    AL_RemoveAlwaysTask(b);
    ASSERT_EQ(AL_AlwaysTaskCount, 2) << "every occurrence goes";
    EXPECT_EQ(AL_AlwaysTasks[0], a);
    EXPECT_EQ(AL_AlwaysTasks[1], c);
    EXPECT_EQ(AL_AlwaysTasks[2], nullptr);
    // Added again, b goes to the end, so it now runs after c. Each log entry is the task's letter
    // and number.
    AL_AddAlwaysTask(b);
    tasktest::g_log.clear();
    AL_RunAlwaysTasks();
    EXPECT_EQ(tasktest::g_log, (std::vector<std::string>{"a1", "c3", "b2"}));
}

TEST_F(PetWorldTaskTest, ALoadedGardenCountsItsPresentCreaturesAndClearsBadOnes) {
    // The block is static to keep its 2048-byte or larger records off the stack, and so has to be
    // emptied by hand before use.
    static GardenSaveBlock block;
    block = {};
    auto record = [&](int i) { return block.records[i].bytes; };
    struct Row {
        int type;
        int garden;
    };
    // Present: garden 1 always, 2 only with the hero garden open (0x10), 3
    // only with the dark garden open (0x40).
    const Row rows[] = {{2, 1}, {1, 2}, {5, 3}, {0, 1}, {25, 1}, {26, 1}, {200, 2}};
    for (int i = 0; i < 7; ++i) {
        record(i)[vobi::kType] = static_cast<unsigned char>(rows[i].type);
        record(i)[vobi::kGarden] = static_cast<unsigned char>(rows[i].garden);
        // A mark far from the type and garden bytes tells a record that was wholly cleared from
        // one whose type alone was set to 0.
        record(i)[2047] = 0xAB;
    }
    // Type 0 is an empty record. Type 25 is the highest accepted here and 26 the lowest refused,
    // so of garden 1's records only types 2 and 25 count.
    EXPECT_EQ(AL_CheckGardenRecords(&block), 2) << "types 2 and 25 in garden 1";
    block.flags = 0x10;
    // Opening garden 2 adds only the type 1 record; the one of type 200 there is still not
    // counted.
    EXPECT_EQ(AL_CheckGardenRecords(&block), 3);
    block.flags = 0x50;
    EXPECT_EQ(AL_CheckGardenRecords(&block), 4);
    for (const int i : {5, 6}) {
        EXPECT_EQ(record(i)[vobi::kType], 0) << i;
        EXPECT_EQ(record(i)[2047], 0) << "the whole record is cleared";
    }
    EXPECT_EQ(record(4)[2047], 0xAB) << "type 25 stays";
}

TEST_F(PetWorldTaskTest, AChangeAsksForARestartIntoTheNextKind) {
    AL_CurrentKind() = AL_NextKind() = 7;
    AL_PreviousKind() = 1;
    AL_ChangeStage(2);
    EXPECT_EQ(AL_NextKind(), 2);
    // The previous kind is taken from the current one, so the old value 1 is lost.
    EXPECT_EQ(AL_PreviousKind(), 7);
    EXPECT_EQ(AL_CurrentKind(), 7) << "the switch after the restart makes it current";
    EXPECT_EQ(EndReason, kEndRestartPoint);
}

// The previous kind chooses the start place, so a request for the stage already loaded must not
// overwrite it.
TEST_F(PetWorldTaskTest, AChangeToTheCurrentKindRestartsNothing) {
    AL_CurrentKind() = AL_NextKind() = 3;
    AL_PreviousKind() = 7;
    AL_ChangeStage(3);
    EXPECT_EQ(AL_NextKind(), 3);
    EXPECT_EQ(AL_PreviousKind(), 7);
    EXPECT_EQ(EndReason, kEndNone);
}

TEST_F(PetWorldTaskTest, InStoryModeAGardenLeftForTheLobbyLeavesThePetWorld) {
    Task* exec = tasktest::MakeTask(2, 1, NullTaskFunc, kTaskEntity);
    exec->entity->action = 8;
    AL_ExecTask = exec;
    AL_CurrentKind() = AL_NextKind() = 2;
    AL_Carried.record = &AL_Carried; // any record
    StoryKind = 1;
    AL_ChangeStage(7);
    // The exec task's action moves from 8 to 11 and no restart is asked for, so leaving is up to
    // that task. No next kind remains, and the carried record is dropped.
    EXPECT_EQ(exec->entity->action, 11) << "save and leave";
    EXPECT_EQ(AL_NextKind(), -1);
    EXPECT_EQ(AL_PreviousKind(), 2);
    EXPECT_EQ(AL_Carried.record, nullptr);
    EXPECT_EQ(EndReason, kEndNone);
    // Outside story mode the lobby loads.
    exec->entity->action = 8;
    AL_CurrentKind() = AL_NextKind() = 2;
    StoryKind = 0;
    AL_ChangeStage(7);
    EXPECT_EQ(exec->entity->action, 8);
    EXPECT_EQ(AL_NextKind(), 7);
    EXPECT_EQ(EndReason, kEndRestartPoint);
}

TEST_F(PetWorldTaskTest, OnlyKind13KeepsTheCarriedCreatureAndTheRaceKeepsTheObject) {
    struct Row {
        int current;
        int kind;
        bool recordKept;
        bool objectKept;
    };
    // The object survives the whole race trip, from 1 to 4, 4 to 5 and 5 to 1, though the record
    // is dropped at each step. Moving to kind 13 does the reverse: the record stays and the object
    // goes.
    const Row rows[] = {{1, 13, true, false}, {1, 2, false, false}, {1, 4, false, true},
                        {5, 1, false, true},  {4, 5, false, true},  {7, 1, false, false}};
    int entry = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.current) + " to " + std::to_string(r.kind));
        AL_CurrentKind() = AL_NextKind() = r.current;
        // Filled again for each row, because the change before may have emptied it. Only null or
        // not is checked, so any address will do.
        AL_Carried = {&entry, 3, &entry, 0};
        AL_ChangeStage(r.kind);
        EXPECT_EQ(AL_Carried.record != nullptr, r.recordKept);
        EXPECT_EQ(AL_Carried.objectKind == 3, r.objectKept);
    }
}

TEST_F(PetWorldTaskTest, AStageNameWithoutARowLoadsNothing) {
    // A row that only logs still becomes the current row. This load also gives the two failed ones
    // below a known row to leave alone.
    AL_LoadPetStage("VobiStgLobby0DK", 2);
    ASSERT_NE(PetStageCurrentRow, nullptr);
    EXPECT_STREQ(PetStageCurrentRow->name, "VobiStgLobby0DK");
    AL_LoadPetStage("VobiStgNowhere", 1);
    EXPECT_STREQ(PetStageCurrentRow->name, "VobiStgLobby0DK");
    // A null name is treated like an unknown one: the current row stays.
    AL_LoadPetStage(nullptr, 1);
    EXPECT_STREQ(PetStageCurrentRow->name, "VobiStgLobby0DK");
}

} // namespace
