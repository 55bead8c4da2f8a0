// Stage 28's module: its object list, the land-view bits on both sides of
// each edge, the lamps' pulse, and the stage motions lent and taken back
// around a foreign motion and a player held by an event.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "graphics/motion/qz_motion.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_ring.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_motion.h"
#include "src/player/player.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stage_module/stage_services.h"
#include "src/stg28_TombCave/stg28.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace stg28_module_test {

// The own rows are compared field by field and the common rows by name alone, then a sweep over
// the whole list asks each row for a function and level 2. A row missing from both tables is
// therefore still checked by the sweep.
TEST(Stage28ObjectList, RowsAreThoseOfTheStage) {
    // This is an ASSERT because the lookups below index the rows directly: the highest index used
    // is 94, which is valid only with 95 rows.
    ASSERT_EQ(Stage28ObjectList.count, 95u);
    struct Row {
        int index;
        const char* name;
        int work, flags;
        float rangeSq;
    };
    // The last column is a squared distance: 1000000 is 1000 squared, 2250000 is 1500 squared,
    // 25000000 is 5000 squared. 99980000 is what 9999 squared (99980001) becomes in a float, whose
    // steps are 8 wide at that size. In this table a row has a non-zero range exactly when bit 0
    // of its flags is set, so KEY, with flags 4, has none.
    const Row own[] = {
        {19, "CONTWOOD", 2, 0, 0.0f},           {20, "CONTIRON", 2, 0, 0.0f},
        {27, "SOLIDBOX", 2, 0, 0.0f},           {65, "IRONBAR", 2, 1, 1000000.0f},
        {66, "WALL", 2, 1, 1000000.0f},         {67, "KEY", 3, 4, 0.0f},
        {68, "KEYHOLE", 6, 1, 1000000.0f},      {69, "KEYDOOR", 7, 1, 1000000.0f},
        {70, "SANDGLASS", 7, 1, 99980000.0f},   {71, "DOOR", 7, 1, 99980000.0f},
        {72, "CHIMNEY", 2, 1, 25000000.0f},     {73, "NEON", 2, 1, 1000000.0f},
        {74, "FIREPOT", 2, 1, 1000000.0f},      {75, "TORCHCUP", 2, 1, 1000000.0f},
        {76, "SNEAKHEAD", 2, 1, 1000000.0f},    {77, "SNEAKRAIL", 2, 1, 1000000.0f},
        {78, "BLOCK", 2, 1, 1000000.0f},        {79, "AWNING", 2, 1, 1000000.0f},
        {80, "EYE", 2, 1, 2250000.0f},          {81, "LIGHT", 2, 0, 0.0f},
        {82, "WINDMILL", 2, 1, 1000000.0f},     {83, "WEED", 2, 1, 1000000.0f},
        {84, "SNAKEDISH", 2, 1, 1000000.0f},    {85, "WARP", 2, 0, 0.0f},
        {86, "PYRAMID", 3, 0, 0.0f},            {87, "SNAKESTATUE", 2, 1, 2250000.0f},
        {88, "SHIP", 2, 1, 25000000.0f},        {89, "HANGRING", 2, 1, 1000000.0f},
        {90, "SPIDERWEB", 2, 1, 1000000.0f},    {91, "BOARD", 2, 1, 1000000.0f},
        {92, "SNAKEDISH2", 2, 1, 1000000.0f},   {59, "E PATH", 2, 5, 1000000.0f},
    };
    for (const Row& r : own) {
        const ObjectListEntry& e = Stage28ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        // Exact comparison works because each of these squares can be held in a float without
        // rounding.
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.name;
    }
    // The function pointer is compared as well, since the row's name, "E PATH", gives no hint that
    // it runs the ring's code.
    EXPECT_EQ(Stage28ObjectList.rows[59].exec, ObjectRing) << "a placement of type 59 makes a ring";
    // Several indices share the name RING, so for those the name check cannot tell one row from
    // another.
    const struct {
        int index;
        const char* name;
    } common[] = {
        {0, "RING"},      {15, "RING"},   {18, "RING"},     {23, "RING"},       {24, "RING"},
        {26, "RING"},     {22, "ROCKETMISSSILE"}, {53, "EFLENSF0"}, {55, "IRONBALL2"}, {56, "E GHOST"},
        {57, "E SARU"},   {58, "E 1000"}, {60, "E GOLD"},   {61, "PLOK THE CAT"}, {62, "LIGHT SW"},
        {63, "SWDRNGL"},  {64, "SWDRNGC"}, {93, "G LIGHT SW"}, {94, "LINKLINK"},
    };
    for (const auto& r : common) EXPECT_STREQ(Stage28ObjectList.rows[r.index].name, r.name) << r.index;
    for (unsigned i = 0; i < Stage28ObjectList.count; ++i) {
        EXPECT_NE(Stage28ObjectList.rows[i].exec, nullptr) << i;
        EXPECT_EQ(Stage28ObjectList.rows[i].level, 2) << i;
    }
}

TEST(Stage28View, FirstMatchingRowOnBothSidesOfEachEdge) {
    struct Row {
        float x, z;
        std::uint32_t bits;
    };
    // A limit belongs to the side nearer zero: z = -4000 still gives 0x2 and -4000.1 gives 0x4.
    // Around z = -8650 the x position matters too: at -8650 exactly, x = -2150 gives 0x4 and
    // -2150.1 gives 0x8, while a step past it in z gives 0x10. From -18560 to -20000, x below -850
    // gives 0x200 and x = -850 gives 0x400. Keep both sides of an edge when changing a row, or a
    // swapped < and <= goes unnoticed.
    const Row rows[] = {
        {0.0f, -4000.0f, 0x2u},          {0.0f, -4000.1f, 0x4u},          {-2150.0f, -8650.0f, 0x4u},
        {-2150.1f, -8650.0f, 0x8u},      {-2150.0f, -8650.1f, 0x10u},     {0.0f, -9600.0f, 0x10u},
        {0.0f, -9600.1f, 0x20u},         {0.0f, -11600.0f, 0x20u},        {0.0f, -11600.1f, 0x40u},
        {0.0f, -13600.0f, 0x40u},        {0.0f, -13600.1f, 0x80u},        {0.0f, -15900.0f, 0x80u},
        {0.0f, -15900.1f, 0x100u},       {-900.0f, -18550.0f, 0x100u},    {-850.1f, -18560.0f, 0x200u},
        {-850.0f, -18560.0f, 0x400u},    {-850.1f, -20000.0f, 0x200u},    {-850.1f, -20000.1f, 0x400u},
        {0.0f, -21790.0f, 0x400u},       {0.0f, -21790.1f, 0x800u},       {-3000.0f, -30000.0f, 0x800u},
    };
    for (const Row& r : rows) EXPECT_EQ(Stage28ViewBits(r.x, r.z), r.bits) << r.x << ", " << r.z;
}

// "BgClip" writes screen 1's word from player 1's place; without player 1 it
// leaves the word alone.
TEST(Stage28View, ClipTaskFollowsPlayerOne) {
    // The mask and the player pointer are globals shared with other tests. The pointer in
    // particular has to be put back, because p1 lives only as long as this test.
    const std::uint32_t saved = LandViewMask[0];
    EntityData* const savedPlayer = PlayerEntities[0];
    EntityData p1{};
    p1.pos = {-1000.0f, 0.0f, -19000.0f};
    PlayerEntities[0] = &p1;
    Stage28BgClip(nullptr);
    // x = -1000 is below -850 and z = -19000 lies between -18550 and -20000, which selects 0x200.
    EXPECT_EQ(LandViewMask[0], 0x200u);
    PlayerEntities[0] = nullptr;
    // A value with several bits set, unlike the single-bit words the view rows give, so that a
    // write by the second call would show.
    LandViewMask[0] = 0x1234u;
    Stage28BgClip(nullptr);
    EXPECT_EQ(LandViewMask[0], 0x1234u);
    PlayerEntities[0] = savedPlayer;
    LandViewMask[0] = saved;
}

TEST(Stage28Lamps, FadeInOverFiveFramesOutOverFiftyFive) {
    struct Row {
        std::uint32_t t, colour;
    };
    // Only the top byte changes, over a cycle of 60. With m = t mod 60 it rises as 255 * m / 4,
    // cut to a whole number: m = 1 gives 63.75, so 0x3F. From m = 5 it falls as 255 * (59 - m) /
    // 54: m = 6 gives 250.3, so 0xFA, and m = 59 gives 0. The rows from 6000 on repeat the cycle:
    // 6004 is 100 * 60 + 4 and matches t = 4.
    const Row rows[] = {
        {0, 0x00FFFFFFu},      {1, 0x3FFFFFFFu},      {2, 0x7FFFFFFFu},      {3, 0xBFFFFFFFu},
        {4, 0xFFFFFFFFu},      {5, 0xFFFFFFFFu},      {6, 0xFAFFFFFFu},      {59, 0x00FFFFFFu},
        {6004, 0xFFFFFFFFu},   {6005, 0xFFFFFFFFu},   {6059, 0x00FFFFFFu},   {6000, 0x00FFFFFFu},
    };
    for (const Row& r : rows) EXPECT_EQ(Stage28LampColour(r.t), r.colour) << r.t;
}

// --- The stage's motions ---

qzMotion g_motions[8];

// Answers the module's symbol lookups by rebuilding each expected name from the id table. Row i
// always yields g_motions[i], so a test can tell from the pointer which row filled a slot. An
// unknown name gives null. g_motions has to have at least as many elements as the id table has
// rows.
void* MotionSymbol(const char* name) {
    for (int i = 0; i < kStage28MotionRows; ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "stg28_motion_%d", kStage28MotionIds[i]);
        if (std::strcmp(name, expected) == 0) return &g_motions[i];
    }
    return nullptr;
}

// Registering and releasing work on global tables, so the fixture saves the slots, player pointers
// and event mask, gives each test an empty set, and puts the saved ones back afterwards.
class Stage28Motions : public ::testing::Test {
protected:
    void SetUp() override {
        services_.symbol = MotionSymbol;
        StageServicesCurrent = &services_;
        for (int n = 0; n < 2; ++n) {
            savedTasks_[n] = PlayerTasks[n];
            savedEntities_[n] = PlayerEntities[n];
            savedWorks_[n] = PlayerWorks[n];
            PlayerTasks[n] = nullptr;
            PlayerEntities[n] = nullptr;
            PlayerWorks[n] = nullptr;
        }
        // Saved slots are indexed by motion id, not by row, so each id in the table has to stay
        // below the 300 elements of savedSlots_.
        for (const std::int16_t id : kStage28MotionIds) savedSlots_[id] = PlayerMotionTable[id];
        for (const std::int16_t id : kStage28MotionIds) {
            // The slots start empty because registering leaves an occupied one alone, as the
            // foreign motion test shows.
            PlayerMotionTable[id].motion = nullptr;
            PlayerMotionTable[id].nodes = 0;
        }
        savedMask_ = EventHoldMask;
    }
    void TearDown() override {
        // The release comes first, while the slots still hold the test's motions. After the
        // restore below it would act on the saved slots instead.
        Stage28MotionsRelease();
        for (const std::int16_t id : kStage28MotionIds) PlayerMotionTable[id] = savedSlots_[id];
        for (int n = 0; n < 2; ++n) {
            PlayerTasks[n] = savedTasks_[n];
            PlayerEntities[n] = savedEntities_[n];
            PlayerWorks[n] = savedWorks_[n];
        }
        EventHoldMask = savedMask_;
        // services_ is a member of the fixture, so the global pointer must stop referring to it
        // before the fixture is destroyed.
        StageServicesCurrent = &StageServicesDefault;
    }
    StageServices services_{};
    Task* savedTasks_[2]{};
    EntityData* savedEntities_[2]{};
    PlayerWork* savedWorks_[2]{};
    PlayerMotionSlot savedSlots_[300]{};
    std::uint8_t savedMask_ = 0;
};

TEST_F(Stage28Motions, ForeignSlotIsKeptAndNotClearedAtRelease) {
    qzMotion foreign{};
    PlayerMotionTable[86].motion = &foreign;
    // Nine nodes differ from the 62 that registering writes, so an overwritten count shows up even
    // if the pointer survives.
    PlayerMotionTable[86].nodes = 9;
    Stage28MotionsRegister();
    // Slot 86 is not among the first seven ids, so these must all be filled although one slot was
    // already taken.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(PlayerMotionTable[kStage28MotionIds[i]].motion, &g_motions[i]) << kStage28MotionIds[i];
        EXPECT_EQ(PlayerMotionTable[kStage28MotionIds[i]].nodes, 62) << kStage28MotionIds[i];
    }
    EXPECT_EQ(PlayerMotionTable[86].motion, &foreign);
    EXPECT_EQ(PlayerMotionTable[86].nodes, 9);
    Stage28MotionsRelease();
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(PlayerMotionTable[kStage28MotionIds[i]].motion, nullptr) << kStage28MotionIds[i];
        EXPECT_EQ(PlayerMotionTable[kStage28MotionIds[i]].nodes, 0) << kStage28MotionIds[i];
    }
    EXPECT_EQ(PlayerMotionTable[86].motion, &foreign);
    EXPECT_EQ(PlayerMotionTable[86].nodes, 9);
    // foreign ends with this test body, and TearDown runs after that, so the slot must not keep
    // pointing at it.
    PlayerMotionTable[86].motion = nullptr;
    PlayerMotionTable[86].nodes = 0;
}

// A player in action 54 whose event bit is set keeps its action, but its
// blend is finished and it switches at once.
TEST_F(Stage28Motions, PlayerHeldByAnEventIsNotStoodUpButItsBlendEnds) {
    Task task{};
    EntityData entity{};
    PlayerWork work{};
    PlayerTasks[0] = &task;
    PlayerEntities[0] = &entity;
    PlayerWorks[0] = &work;
    entity.action = 54;
    // Bit 0 holds the player in slot 0.
    EventHoldMask = 1;
    work.motion.mode = kMotionModeBlend;
    work.motion.currentEntry = 7;
    work.motion.requestedEntry = 12;
    work.motion.frame = 5.0f;
    Stage28MotionsRegister();
    Stage28MotionsRelease();
    EXPECT_EQ(entity.action, 54);
    // The pending change to entry 12 is dropped: the request goes back to the current entry, 7,
    // and the frame restarts from 0.
    EXPECT_EQ(work.motion.requestedEntry, 7);
    EXPECT_EQ(work.motion.frame, 0.0f);
    EXPECT_TRUE(work.motion.flags & kMotionFlagNoBlend);
}

// At the release a blending player's motion record takes the current entry's
// own play mode; a player not held by an event also has its action and its
// action counter cleared before it is stood up.
TEST_F(Stage28Motions, TheReleaseEndsTheBlendInTheEntrysModeAndClearsTheActionCounter) {
    // Eight entries make 7, the current entry, the last valid index. The requested entry, 12, lies
    // beyond the array, so the mode has to come from the current one.
    PlayerMotionEntry entries[8]{};
    entries[7].mode = 5;
    const struct {
        const char* what;
        std::uint8_t mask;
        std::int16_t action;
    } rows[] = {{"held by an event", 1, 54}, {"in action 54, not held", 0, 0}, {"running", 1, 0}};
    // The mask and the action count together. The third row has the event bit set but starts in
    // action 1, and is still cleared to 0. Only action 54 with the bit set is kept.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Task task{};
        EntityData entity{};
        PlayerWork work{};
        PlayerTasks[0] = &task;
        PlayerEntities[0] = &entity;
        PlayerWorks[0] = &work;
        // The action column is the expected result, so the starting action is worked out from it:
        // the first two rows start in 54, the third in 1.
        entity.action = static_cast<std::uint8_t>(row.action == 54 || row.mask == 0 ? 54 : 1);
        EventHoldMask = row.mask;
        work.actionCounter = 500;
        work.motion.table = entries;
        work.motion.mode = kMotionModeBlend;
        work.motion.currentEntry = 7;
        work.motion.requestedEntry = 12;
        Stage28MotionsRegister();
        Stage28MotionsRelease();
        EXPECT_EQ(work.motion.mode, 5) << "the entry's own mode, not the blend";
        EXPECT_EQ(entity.action, row.action);
        if (row.action == 54) {
            EXPECT_EQ(work.actionCounter, 500);
        } else {
            EXPECT_LE(work.actionCounter, 1) << "cleared, then counted by the standing motion";
        }
        // The records end with each pass of the loop, while TearDown calls the release once more,
        // so the globals must let go of them here.
        PlayerTasks[0] = nullptr;
        PlayerEntities[0] = nullptr;
        PlayerWorks[0] = nullptr;
    }
}

// The stage loads no value map but marks one loaded, last of its load (after
// its sound bank), so the land's value lookups give their callers' defaults.
class Stage28ModuleLoad : public tasktest::TaskTest {};

TEST_F(Stage28ModuleLoad, TheLoadMarksAValueMapLoadedAfterTheSoundBank) {
    // Static, so that the lambda below can write to it without a capture.
    static int s_mapAtBank;
    StageServices services{};
    services.soundBank = [](const char*, const SeBankTable*) { s_mapAtBank = LandMapLoaded; };
    StageServicesCurrent = &services;
    const int saved = LandMapLoaded;
    LandMapLoaded = 0;
    // -1 means the sound bank was never asked for, 0 that it was asked for before the map was
    // marked, and 1 after. The check for 0 therefore proves both the call and its order.
    s_mapAtBank = -1;
    Stage28Load();
    EXPECT_EQ(s_mapAtBank, 0);
    EXPECT_EQ(LandMapLoaded, 1);
    EXPECT_EQ(LandMapLookup(0x1400u, 150.0f, 0.0f), 0x1400u) << "the caller's default, not all bits";
    // Freeing runs while the test's services are still installed. The default goes back
    // afterwards, before the local object ends, and the saved map mark is restored last because
    // the load changed it.
    Stage28Free();
    StageServicesCurrent = &StageServicesDefault;
    LandMapLoaded = saved;
}

} // namespace stg28_module_test
