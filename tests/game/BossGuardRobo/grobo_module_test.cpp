// The guard-robot modules: their rows in the module table, descriptors and
// object lists, the arena limits on each side of their edges, SkyHound's
// tint, the shared collision-level setters and placement on the result
// screen, and a load and free that leave the allocator as they found it.
#include "src/BossGuardRobo/grobo_module.h"
#include "src/BossGuardRobo/grobo_shared.h"

#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/frontend/advertise/extras_menus.h"
#include "src/stage_kit/city/city_objects.h"
#include "src/stage_module/stage_module.h"
#include "src/stage_module/stage_services.h"
#include "src/world/move.h"
#include "src/world/set.h"
#include "tools/demodata/module_stub_writer.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace grobo_module_test {

// Checks the three modules from their tables up to a full life: names and descriptors, object
// lists, the arena clamps, the shared shape and placement helpers, then load, start, run and free.
// Much of the tested code takes its input from globals such as the player slot, the stage
// services, the result flag and the installed allocator. Tests therefore point these at objects of
// their own and put them back afterwards, so that nothing is left pointing at a dead local.
TEST(GroboModules, StagesSixtyToSixtyTwoLoadTheirDescriptors) {
    const struct {
        int stage;
        const char* row;
        const ModuleDescriptor* descriptor;
        const char* name;
        void (*load)();
        void (*free)();
        void (*start)(Task*);
    } rows[] = {
        {60, "boss_zovozez", &ZovOzezDescriptor, "ZOVOZEZ ", ZovOzezLoad, ZovOzezFree, ZovOzezStart},
        {61, "boss_blazer", &BlazerDescriptor, "BOSS0   ", BlazerLoad, BlazerFree, BlazerStart},
        {62, "boss_shound", &SkyHoundDescriptor, "SKYHOUND", SkyHoundLoad, SkyHoundFree, SkyHoundStart},
    };
    for (const auto& r : rows) {
        char buffer[16];
        const char* name = StageModuleName(r.stage, buffer, sizeof buffer);
        ASSERT_NE(name, nullptr) << r.stage;
        EXPECT_STREQ(name, r.row);
        // The name is compared as exactly eight characters, padding spaces included, so it need
        // not end in a null.
        EXPECT_EQ(std::string(r.descriptor->name, 8), r.name);
        EXPECT_EQ(r.descriptor->kind, kModuleKindPlay);
        EXPECT_EQ(r.descriptor->load, r.load) << r.row;
        EXPECT_EQ(r.descriptor->free, r.free) << r.row;
        // The hook's exec is only the module's first function; the life test below checks that it
        // hands over to another.
        EXPECT_EQ(r.descriptor->hook.exec, r.start) << r.row;
    }
}

TEST(GroboModules, TheBossAttackMenuOffersTheRunsThatBeginWithEachGuardRobot) {
    // Run 0 begins with stage 60 (ZovOzez), run 1 with stage 61 (Blazer); the
    // story reaches SkyHound at stage 62. All three rows are in the table.
    for (const char* name : {"boss_zovozez", "boss_blazer", "boss_shound"})
        EXPECT_NE(ModuleTableFind(name), nullptr) << name;
    EXPECT_EQ(BossRunModuleBuilt(0), 1);
    EXPECT_EQ(BossRunModuleBuilt(1), 1);
    // A stage counts as available with its row and its module stub in the
    // data folder: a folder of the test's own holding the two stubs.
    const std::string savedBase = platform::fs::BaseDirectory();
    testsupport::TempDir dir;
    platform::fs::SetBaseDirectory(dir.path());
    // The row for stage 60 is in the table, but the folder is still empty, so the row alone does
    // not make a stage available.
    EXPECT_FALSE(StageModuleAvailable(60));
    for (const char* name : {"boss_zovozez", "boss_shound"})
        dir.Write("resource/gd_PC/" + demodata::ModuleStubName(name), demodata::ModuleStub(0x40));
    // Stubs were written for stages 60 and 62 only, so nothing is asked about 61.
    EXPECT_TRUE(StageModuleAvailable(60));
    EXPECT_TRUE(StageModuleAvailable(62));
    // The base directory is global. The checks above are EXPECTs, so a failure still reaches this
    // line and later tests find their own folder.
    platform::fs::SetBaseDirectory(savedBase);
}

TEST(GroboModules, ObjectListsShareTheirFirstRowsAndEndWithTheirOwn) {
    const ObjectList* lists[] = {&BlazerObjectList, &ZovOzezObjectList, &SkyHoundObjectList};
    // Each count is the 44 shared rows plus the module's own: 2 for Blazer, 8 for ZovOzez and 1
    // for SkyHound. A row added to the shared part moves all three counts and the index 44 below.
    EXPECT_EQ(BlazerObjectList.count, 46u);
    EXPECT_EQ(ZovOzezObjectList.count, 52u);
    EXPECT_EQ(SkyHoundObjectList.count, 45u);
    for (const ObjectList* list : lists)
        for (unsigned i = 0; i < list->count; ++i) {
            EXPECT_NE(list->rows[i].exec, nullptr) << "row " << i;
            EXPECT_EQ(list->rows[i].level, 2) << "row " << i;
            // Only the names are compared across lists; work flags, flags and range are checked
            // for the rows picked out below.
            if (i < 44) {
                EXPECT_STREQ(list->rows[i].name, BlazerObjectList.rows[i].name) << "row " << i;
            }
        }
    struct Row {
        const ObjectList* list;
        int index;
        const char* name;
        int work;
        int flags;
        // The range is stored squared: 640000 is 800, 1000000 is 1000, 1440000 is 1200 and 4000000
        // is 2000. In the rows below, it is non-zero just where flags is 1.
        float rangeSq;
    };
    // These rows hold indexes fixed by hand. MSGER shows that a name's place can differ: it is row
    // 44 for SkyHound and Blazer but 48 for ZovOzez.
    const Row rows[] = {
        {&BlazerObjectList, 0, "SAMPLE S", 3, 0, 0.0f},     {&BlazerObjectList, 3, "SAMPLESW", 3, 0, 0.0f},
        {&BlazerObjectList, 4, "LIGHT SW", 2, 0, 0.0f},     {&BlazerObjectList, 13, "SAVEPOINT", 10, 0, 0.0f},
        {&BlazerObjectList, 19, "BIGJUMP", 6, 0, 0.0f},     {&BlazerObjectList, 22, "BUNCHIN", 6, 0, 0.0f},
        {&BlazerObjectList, 23, "VOBIPIPE", 2, 0, 0.0f},    {&BlazerObjectList, 33, "E KUMI", 2, 4, 0.0f},
        {&BlazerObjectList, 37, "E NAMIE", 2, 4, 0.0f},     {&BlazerObjectList, 38, "E SHOUKO", 2, 1, 4000000.0f},
        {&BlazerObjectList, 39, "E SW SHOUKO", 2, 0, 0.0f}, {&BlazerObjectList, 40, "E GHOST", 2, 4, 0.0f},
        {&BlazerObjectList, 43, "EFFOBJ0", 2, 0, 0.0f},     {&BlazerObjectList, 44, "MSGER", 3, 2, 0.0f},
        {&BlazerObjectList, 45, "DMYOBJ", 2, 0, 0.0f},      {&SkyHoundObjectList, 44, "MSGER", 3, 2, 0.0f},
        {&ZovOzezObjectList, 44, "SB_S", 2, 1, 640000.0f},  {&ZovOzezObjectList, 45, "CARKAZ", 2, 1, 1000000.0f},
        {&ZovOzezObjectList, 46, "GLIGHT2", 2, 1, 640000.0f}, {&ZovOzezObjectList, 47, "ROBJ", 2, 1, 640000.0f},
        {&ZovOzezObjectList, 48, "MSGER", 3, 2, 0.0f},      {&ZovOzezObjectList, 49, "GLIGHT", 2, 1, 640000.0f},
        {&ZovOzezObjectList, 50, "TREEST", 2, 1, 640000.0f},
        {&ZovOzezObjectList, 51, "SIGNBOARDS", 2, 1, 1440000.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = r.list->rows[r.index];
        EXPECT_STREQ(e.name, r.name) << "row " << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.name;
    }
    EXPECT_EQ(ZovOzezObjectList.rows[45].exec, CarKazEntry);
}

class GroboArena : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = PlayerEntities[0];
        player_ = {};
        // The clamps take no argument and move whatever player slot 0 points at, so the fixture
        // puts its own entity there.
        PlayerEntities[0] = &player_;
    }
    // The player is a member of the fixture, so the slot must let go of it before the fixture is
    // destroyed.
    void TearDown() override { PlayerEntities[0] = saved_; }
    EntityData player_{};
    EntityData* saved_ = nullptr;
};

TEST_F(GroboArena, BoxKeepsXAndZWithinTheirEdgesAndLeavesY) {
    // The edges are 200 on x and 175 on z, each axis cut on its own: (250, 7, -300) becomes (200,
    // 7, -175). A point on an edge or half a unit inside stays as it is.
    const struct {
        qzVector in, out;
    } rows[] = {
        {{250.0f, 7.0f, -300.0f}, {200.0f, 7.0f, -175.0f}},
        {{200.0f, 0.0f, 175.0f}, {200.0f, 0.0f, 175.0f}},
        {{200.5f, 0.0f, 175.5f}, {200.0f, 0.0f, 175.0f}},
        {{-200.5f, -3.0f, -175.5f}, {-200.0f, -3.0f, -175.0f}},
        {{-199.5f, 0.0f, 174.5f}, {-199.5f, 0.0f, 174.5f}},
    };
    for (const auto& r : rows) {
        player_.pos = r.in;
        ArenaBoxClamp();
        EXPECT_EQ(player_.pos.x, r.out.x) << r.in.x;
        EXPECT_EQ(player_.pos.y, r.out.y) << r.in.x;
        EXPECT_EQ(player_.pos.z, r.out.z) << r.in.z;
    }
}

TEST_F(GroboArena, CircleNormalisesWithYIncluded) {
    // Whether the player is outside is judged on x and z alone: (120, 30, 0) stays, though its
    // full length is about 123.7. The pull back uses the full length: (100, 50, 100) is 150 long,
    // so x becomes 100 / 150 * 120 = 80, while y is kept.
    const struct {
        qzVector in, out;
    } rows[] = {
        {{100.0f, 0.0f, 100.0f}, {84.8528f, 0.0f, 84.8528f}},
        // y takes part in the unit vector: the player comes back nearer than 120.
        {{100.0f, 50.0f, 100.0f}, {80.0f, 50.0f, 80.0f}},
        {{120.0f, 30.0f, 0.0f}, {120.0f, 30.0f, 0.0f}},
        {{120.01f, 0.0f, 0.0f}, {120.0f, 0.0f, 0.0f}},
        {{0.0f, 9.0f, -130.0f}, {0.0f, 9.0f, -119.713f}},
    };
    for (const auto& r : rows) {
        player_.pos = r.in;
        ArenaCircleClamp();
        EXPECT_NEAR(player_.pos.x, r.out.x, 0.01f) << r.in.x << " " << r.in.y;
        EXPECT_EQ(player_.pos.y, r.out.y);
        EXPECT_NEAR(player_.pos.z, r.out.z, 0.01f) << r.in.x << " " << r.in.y;
    }
}

TEST_F(GroboArena, NoPlayerNoClamp) {
    // TearDown puts the saved pointer back, so the slot can simply be emptied here.
    PlayerEntities[0] = nullptr;
    ArenaBoxClamp();
    ArenaCircleClamp();
    SUCCEED();
}

TEST(GroboSkyHoundTint, FullRedAtTheSinePeaksAndOrangeAtItsZeros) {
    // The colours repeat after 64 frames, so 96 matches 32. From a zero to a peak the top byte
    // goes from 0x0E to 0x30 and the two lowest bytes fall to 0, while the 0xFF stays.
    const struct {
        std::uint32_t frame;
        std::uint32_t colour;
    } rows[] = {{0, 0x0EFF3010u}, {32, 0x30FF0000u}, {64, 0x0EFF3010u}, {96, 0x30FF0000u}};
    for (const auto& r : rows) EXPECT_EQ(SkyHoundTintColour(r.frame), r.colour) << r.frame;
}

TEST(GroboTexNames, EachKindLoadsItsOwnTitleBetweenTheShared) {
    const char* const blazer[] = {"grobo_tex", "grobo_title_mojitex", "blazer_title_tex", "boss_pwguage_tex",
                                  "grobo_eff2_tex"};
    // The array is indexed by slot up to kGroboTexLists, so it needs a name for each slot, in slot
    // order.
    for (int slot = 0; slot < kGroboTexLists; ++slot) EXPECT_STREQ(GroboTexName(1, slot), blazer[slot]);
    EXPECT_STREQ(GroboTexName(0, kGroboTitleTex), "zovozez_title_tex");
    EXPECT_STREQ(GroboTexName(2, kGroboTitleTex), "shound_title_tex");
    // The kinds run from 0 to 2; one past the end gives null instead of a name.
    EXPECT_EQ(GroboTexName(3, kGroboTitleTex), nullptr);
}

// --- Shapes, dust and the result pose on a task of their own ---

class GroboShared : public ::testing::Test {
protected:
    void SetUp() override {
        // The arena comes first, then the allocator, then the tasks, which are created and deleted
        // through what was set up before them.
        ASSERT_TRUE(platform::LowArenaInit());
        AllocatorInstall();
        TaskDeleteAll();
        task_ = TaskCreateWithWork(kTaskEntity, 2, NullTaskFunc, "t");
        ASSERT_NE(task_, nullptr);
        // In each damage byte bits 0 and 1 are the attack level and bits 2 and 3 the defence
        // level. The shapes start at attack 1, 2, 3 and defence 0, 1, 2, with different high bits,
        // so a lost or mixed-up bit shows.
        CollisionShape shapes[3] = {};
        shapes[0].damage = 0xE1; // bit 0x10 (damaged) is the pass's own
        shapes[1].damage = 0x86;
        shapes[2].damage = 0x2B;
        ASSERT_EQ(CollisionInit(task_, shapes, 3, 3), 1);
        saved_ = StageClearGuard[1];
    }
    void TearDown() override {
        StageClearGuard[1] = saved_;
        TaskDeleteAll();
    }
    std::uint8_t Damage(int i) const { return task_->entity->colli->shapes[i].damage; }
    Task* task_ = nullptr;
    std::uint8_t saved_ = 0;
};

TEST_F(GroboShared, GuardSetsAttackZeroDefenceThreeAndKeepsTheOtherBits) {
    // The low four bits become 0x0C, which is attack 0 and defence 3, and the high four stay: 0xE1
    // gives 0xEC.
    GroboShapesGuard(task_);
    EXPECT_EQ(Damage(0), 0xEC);
    EXPECT_EQ(Damage(1), 0x8C);
    EXPECT_EQ(Damage(2), 0x2C);
}

TEST_F(GroboShared, SetLevelsTakesTheLowTwoBitsOfEachPair) {
    // One entry for each shape, in shape order. The second has bits above the low two: 0xFE counts
    // as 2 and 0x05 as 1, so 0x86 comes out unchanged instead of spilling into its neighbours.
    const GroboShapeLevels levels[3] = {{1, 3}, {0xFE, 0x05}, {3, 0}};
    GroboShapesSetLevels(task_, levels);
    EXPECT_EQ(Damage(0), 0xED);
    EXPECT_EQ(Damage(1), 0x86);
    EXPECT_EQ(Damage(2), 0x23);
}

TEST_F(GroboShared, PlacedForTheResultOnlyWhileThePoseShows) {
    task_->entity->pos = {5.0f, 6.0f, 7.0f};
    const qzVector point = {0.0f, 6.0f, 40.0f};
    // With the flag at 0 the call must return 0 and leave the task where it stands; at 1 it
    // returns 1 and moves it to the point.
    StageClearGuard[1] = 0;
    EXPECT_EQ(GroboPlaceForResult(task_, &point), 0);
    EXPECT_EQ(task_->entity->pos.x, 5.0f);
    StageClearGuard[1] = 1;
    EXPECT_EQ(GroboPlaceForResult(task_, &point), 1);
    EXPECT_EQ(task_->entity->pos.z, 40.0f);
    EXPECT_EQ(task_->entity->pos.x, 0.0f);
}

TEST(GroboDust, RingStepsSplitTheTurnForTheCountsAskedFor) {
    const struct {
        int count;
        std::int32_t step;
    } rows[] = {{4, 0x4000}, {6, 0x2AAA}, {8, 0x2000}, {16, 0x1000}, {5, 0}, {0, 0}};
    // The step is a full turn of 0x10000 over the count, rounded down: 6 gives 0x2AAA. A count of
    // 5 gives 0, not 0x3333, so the step is not worked out for just any count, and 0 gives 0 as
    // well.
    for (const auto& r : rows) EXPECT_EQ(GroboDustRingStep(r.count), r.step) << r.count;
}

// --- Load and free: the allocator's live blocks as they were ---

int g_live = 0;
// Passes the request on to the game's allocator and counts the block only if one came back, so a
// failed request does not upset the balance.
void* CountAlloc(std::size_t size, const char* file, int line) {
    void* p = GameAllocatorTable.alloc(size, file, line);
    if (p) ++g_live;
    return p;
}
void CountFree(void* block, const char* file, int line) {
    // Freeing null releases nothing, so it must not lower the count.
    if (block) --g_live;
    GameAllocatorTable.free(block, file, line);
}
void* CountCalloc(std::size_t count, std::size_t size) {
    void* p = GameAllocatorTable.calloc(count, size);
    if (p) ++g_live;
    return p;
}
// A resized block is still one live block, so the count stays as it is.
void* CountRealloc(void* block, std::size_t size) { return GameAllocatorTable.realloc(block, size); }
const AllocatorTable kCounting = {CountAlloc, CountFree, CountCalloc, CountRealloc};

TEST(GroboModuleLife, LoadStartAndFreeLeaveTheAllocatorAsItWas) {
    ASSERT_TRUE(platform::LowArenaInit());
    const StageServices* savedServices = StageServicesCurrent;
    StageServices services{};
    // The modules run against zeroed services and a zeroed player, both local to this test.
    StageServicesCurrent = &services;
    EntityData player{};
    EntityData* savedPlayer = PlayerEntities[0];
    PlayerEntities[0] = &player;
    const struct {
        void (*load)();
        void (*start)(Task*);
        void (*free)();
    } modules[] = {{BlazerLoad, BlazerStart, BlazerFree},
                   {ZovOzezLoad, ZovOzezStart, ZovOzezFree},
                   {SkyHoundLoad, SkyHoundStart, SkyHoundFree}};
    for (const auto& m : modules) {
        AllocatorInstall(&kCounting);
        TaskDeleteAll();
        // Tasks left from before are deleted first, and the count is set to 0 only after that, so
        // it covers just this module's load, tasks and free.
        g_live = 0;
        m.load();
        Task* hook = TaskCreate(1, m.start, "hook");
        ASSERT_NE(hook, nullptr);
        for (int frame = 0; frame < 3; ++frame) TaskRunAll();
        // Three frames are enough for the start function to run and put another exec in its place.
        EXPECT_NE(hook->exec, m.start);
        // The tasks go before the module's free, while the data it loaded is still there. The hook
        // itself was allocated after the count was cleared, so it too must be gone before the
        // check for 0.
        TaskDeleteAll();
        m.free();
        EXPECT_EQ(g_live, 0);
    }
    // Called without a table, this ends the counting, so later tests do not allocate through the
    // counters.
    AllocatorInstall();
    PlayerEntities[0] = savedPlayer;
    StageServicesCurrent = savedServices;
}

} // namespace grobo_module_test
