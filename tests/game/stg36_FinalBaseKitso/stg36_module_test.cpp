// Stage 36's module: its object list and record, the zone word at the
// borders of its zones, the zone land (solid only in its zone, taken again
// while the pool is empty), the start hum's 150 frames and the two messages
// on their steps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/model/qz_object.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"
#include "src/stage_kit/final_base/cc_goal_pieces.h"
#include "src/stg36_FinalBaseKitso/stg36.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/object/object_fixture.h"

namespace stg36_module_test {

// Checks the stage's tables, its zone function and its frame tasks by setting the globals they
// read and calling them directly. LandViewMask[0] is the state they share: one of its bits makes
// the zone land solid, and its change from Stage36PreviousViewBits starts a message. TimeStopMask
// holds back both the land and the hum counter. The tables and Stage36ZoneBits need no setup,
// while the task tests use Stage36Test, which swaps the services and resets the stage's counters
// on both sides of a test.
TEST(Stage36ObjectList, RowsAreThoseOfTheStage) {
    ASSERT_EQ(Stage36ObjectList.count, 84u);
    const char* const names[] = {"RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP",
        "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING", "RING",
        "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX", "HINTBOX",
        "MSGER", "SSS", "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL", "WSMMLS",
        "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL", "KDDRNGC",
        "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0", "EFLENSF0",
        "BUNCHIN", "IRONBALL2", "E KUMI", "E UNI", "E SARU", "E 1000", "E SHOUKO", "E SW SHOUKO", "G LIGHT SW",
        "E GOLD", "STOPLOCKON", "SHUTTER", "STEP", "MUJINGUN", "LASTSTEP", "CAPSULEBOMB", "LAZER", "STEPB",
        "CC SWITCH", "BLOCK", "BLOCK2", "LIGHT SW", "E AI", "E NAMIE", "E MURAK", "E PATHMURAK", "GOALDOOR",
        "PLOK THE CAT", "SG_ITEMBOX", "SG_RING"};
    // Ties the array to the loop bound below. Together with the asserted row count it keeps index
    // 83 inside both tables.
    static_assert(sizeof names / sizeof names[0] == 84);
    for (int i = 0; i < 84; ++i) {
        // Rows are compared by position because a name does not identify one: "RING" stands at
        // both 0 and 15.
        EXPECT_STREQ(Stage36ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage36ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage36ObjectList.rows[i].level, 2) << "row " << i;
    }
    // Ranges are stored squared, so 360000 is a reach of 600, 1000000 is 1000 and 1440000 is 1200.
    // The row with a null exec checks the numbers only; the loop above has already required a
    // function there.
    const struct {
        int index;
        int work;
        int flags;
        float range;
        void (*exec)(Task*);
    } rows[] = {
        {67, 0x2, 0x1, 360000.0f, CcMujinGun},     {68, 0x6, 0x1, 1000000.0f, CcLastStep},
        {69, 0x2, 0x1, 1440000.0f, CcCapsuleBomb}, {73, 0xE, 0x1, 360000.0f, nullptr},
        {80, 0x2, 0x0, 0.0f, CcGoalDoor},
    };
    for (const auto& row : rows) {
        const ObjectListEntry& e = Stage36ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << "row " << row.index;
        EXPECT_EQ(e.flags, row.flags) << "row " << row.index;
        EXPECT_EQ(e.rangeSq, row.range) << "row " << row.index;
        if (row.exec) {
            EXPECT_EQ(e.exec, row.exec) << "row " << row.index;
        }
    }
}

TEST(Stage36Descriptor, NamesTheStage) {
    // The name is padded with spaces to eight characters and compared as eight bytes, so the check
    // does not depend on a terminator.
    EXPECT_EQ(std::memcmp(Stage36Descriptor.name, "STG36   ", 8), 0);
    EXPECT_EQ(Stage36Descriptor.load, Stage36Load);
    EXPECT_EQ(Stage36Descriptor.free, Stage36Free);
    EXPECT_EQ(Stage36Descriptor.hook.exec, Stage36Hook);
}

// The rows sit on a border or 0.1 beyond it, and a border value belongs to the side with the
// greater coordinate. For example z = -100 gives 0x2 and z = -100.1 gives 0x4; x = -450 gives 0x8,
// while x = -450.1 leaves that zone and the result then depends on z and y. Changing a comparison
// from "less" to "less or equal" moves one of these rows.
TEST(Stage36Zones, EachBorderFallsOnItsSide) {
    const struct {
        float x, y, z;
        std::uint32_t bits;
    } rows[] = {
        {0.0f, 0.0f, -2140.1f, 0x200},      {-1000.0f, 0.0f, -2140.0f, 0x40},  {0.0f, 0.0f, -100.0f, 0x2},
        {0.0f, 0.0f, -100.1f, 0x4},         {0.0f, 0.0f, -400.0f, 0x4},        {-450.0f, 0.0f, -400.1f, 0x8},
        {-450.1f, 0.0f, -770.0f, 0x10},     {-450.1f, -487.0f, -770.1f, 0x20}, {-450.1f, -487.1f, -1020.0f, 0x400},
        {-1090.0f, 0.0f, -1020.1f, 0x40},   {-1890.1f, 0.0f, -1500.0f, 0x100}, {-1890.0f, -1200.0f, -1500.0f, 0x80},
        {-1090.1f, -1200.1f, -1500.0f, 0x800},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Stage36ZoneBits(row.x, row.y, row.z), row.bits)
            << "(" << row.x << ", " << row.y << ", " << row.z << ")";
}

// The values are chosen to differ from the expected result. Bit 0 is set so that the create
// function has to clear it, turning 0x3 into 0x2, and the position 1, 2, 3 has to be replaced by
// the zone's own.
qzObject g_zoneLandTemplate = {0x3u, nullptr, {1.0f, 2.0f, 3.0f}, {0, 0, 0}, {1.0f, 1.0f, 1.0f}, nullptr, nullptr};

// Fixture for the task tests. It finds the zone land's template by name, and it hands back the
// pool records that a test took.
class Stage36Test : public objecttest::ObjectLandTest {
  protected:
    void SetUp() override {
        ObjectLandTest::SetUp();
        savedView_ = LandViewMask[0];
        savedTimeStop_ = TimeStopMask;
        // Starts from a copy of the current services, so that only the symbol look-up differs from
        // what the base fixture runs with.
        services_ = *StageServicesCurrent;
        services_.symbol = [](const char* name) -> void* {
            return std::strcmp(name, "object_stg36_zoneland") == 0 ? &g_zoneLandTemplate : nullptr;
        };
        savedServices_ = StageServicesCurrent;
        StageServicesCurrent = &services_;
        Reset();
    }
    void TearDown() override {
        TaskDeleteAll();
        // The pool outlives the test, so a record kept here would leave fewer for the tests that
        // follow.
        for (qzObject* record : taken_) LandDynamicFree(record);
        Reset();
        StageServicesCurrent = savedServices_;
        LandViewMask[0] = savedView_;
        TimeStopMask = savedTimeStop_;
        ObjectLandTest::TearDown();
    }
    // The counters and message flags are globals of the stage. They are cleared before a test so
    // it starts from zero, and after it so nothing is carried on.
    static void Reset() {
        Stage36MessageShown[0] = Stage36MessageShown[1] = 0;
        Stage36PreviousViewBits = 0;
        Stage36StartHumCounter = 0;
    }
    // Takes every free record of the moving-land pool.
    void DrainPool() {
        while (qzObject* record = LandDynamicAlloc()) taken_.push_back(record);
    }
    // Records owned by the test until TearDown. One that is given back earlier has to be taken out
    // of this list as well.
    std::vector<qzObject*> taken_;
    StageServices services_{};
    const StageServices* savedServices_ = nullptr;
    std::uint32_t savedView_ = 0;
    std::uint8_t savedTimeStop_ = 0;
};

// Bit 0x200 of the view word together with a zero time stop makes the land active. The 0x300 row
// shows that the bit is tested and not the whole word. The same task runs through the rows, so its
// 0x100 flag has to be cleared again as well as set.
TEST_F(Stage36Test, ZoneLandIsSolidOnlyInItsZoneWhileTimeFlows) {
    Task* land = Stage36ZoneLandCreate();
    ASSERT_NE(land, nullptr);
    const auto* node = static_cast<const qzObject*>(land->work2);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->evalFlags, 0x2u) << "bit 0 of the template's flags cleared";
    EXPECT_EQ(node->pos[0], -1991.0f);
    EXPECT_EQ(node->pos[1], -1229.0f);
    EXPECT_EQ(node->pos[2], -2500.0f);
    const struct {
        std::uint32_t view;
        std::uint8_t timeStop;
        bool active;
    } rows[] = {{0x200, 0, true}, {0x100, 0, false}, {0x200, 1, false}, {0x300, 0, true}, {0x2, 0, false}};
    for (const auto& row : rows) {
        LandViewMask[0] = row.view;
        TimeStopMask = row.timeStop;
        Stage36ZoneLandExec(land);
        EXPECT_EQ((land->entity->flags & 0x100) != 0, row.active) << std::hex << row.view << " stop " << +row.timeStop;
    }
}

// An empty pool does not stop the task from being created; it stands with a null work2 and tries
// again when it is run.
TEST_F(Stage36Test, ZoneLandWaitsForAFreeRecord) {
    DrainPool();
    ASSERT_FALSE(taken_.empty());
    Task* land = Stage36ZoneLandCreate();
    ASSERT_NE(land, nullptr);
    EXPECT_EQ(land->work2, nullptr);
    // The view word is already the right one, so the lack of a record is the only thing that keeps
    // the flag down.
    LandViewMask[0] = 0x200;
    Stage36ZoneLandExec(land);
    EXPECT_EQ(land->work2, nullptr);
    EXPECT_EQ(land->entity->flags & 0x100, 0);
    LandDynamicFree(taken_.back());
    // The freed record can now go to the task, so it is dropped from the list; otherwise TearDown
    // would free it a second time.
    taken_.pop_back();
    Stage36ZoneLandExec(land);
    ASSERT_NE(land->work2, nullptr) << "taken on a later frame";
    EXPECT_NE(land->entity->flags & 0x100, 0);
}

TEST_F(Stage36Test, StartHumRunsForTheFirst150UnpausedFrames) {
    Task* hook = TaskCreateWithWork(kTaskEntity, 1, Stage36Hook, "hook");
    ASSERT_NE(hook, nullptr);
    // The counter and both flags are made dirty first, so the zeros below prove that the hook's
    // first call resets them as it hands over to Stage36Ambience.
    Stage36StartHumCounter = 77;
    Stage36MessageShown[0] = Stage36MessageShown[1] = 1;
    hook->exec(hook);
    EXPECT_EQ(hook->exec, Stage36Ambience);
    EXPECT_EQ(Stage36StartHumCounter, 0);
    EXPECT_EQ(Stage36MessageShown[0], 0);
    EXPECT_EQ(Stage36MessageShown[1], 0);
    // Stops one short of the limit so that both rules can be seen: ten calls under a time stop
    // leave 149, the next free call gives 150, and one more still gives 150.
    for (int i = 0; i < 149; ++i) Stage36Ambience(hook);
    TimeStopMask = 1;
    for (int i = 0; i < 10; ++i) Stage36Ambience(hook);
    EXPECT_EQ(Stage36StartHumCounter, 149) << "a time stop holds the count";
    TimeStopMask = 0;
    Stage36Ambience(hook);
    EXPECT_EQ(Stage36StartHumCounter, 150);
    Stage36Ambience(hook);
    EXPECT_EQ(Stage36StartHumCounter, 150);
}

// A message needs one exact step: 0x4 to 0x8 for the first and 0x100 to 0x200 for the second.
// Reaching the same zone from elsewhere, or staying in it, shows nothing.
TEST_F(Stage36Test, MessagesOnlyOnTheirSteps) {
    const struct {
        std::uint32_t previous, current;
        bool first, second;
    } rows[] = {{0x4, 0x8, true, false},      {0x8, 0x8, false, false},    {0x2, 0x8, false, false},
                {0x100, 0x200, false, true},  {0x80, 0x200, false, false}, {0x100, 0x100, false, false}};
    for (const auto& row : rows) {
        Stage36MessageShown[0] = Stage36MessageShown[1] = 0;
        // Both ends of the step are written for each row, so no row depends on what the call
        // before left in the previous word.
        Stage36PreviousViewBits = row.previous;
        LandViewMask[0] = row.current;
        // The task argument is null, so this test holds only as long as the function takes what it
        // needs from globals.
        Stage36BgExec(nullptr);
        EXPECT_EQ(Stage36MessageShown[0] != 0, row.first) << std::hex << row.previous << " to " << row.current;
        EXPECT_EQ(Stage36MessageShown[1] != 0, row.second) << std::hex << row.previous << " to " << row.current;
        TaskDeleteAll();
    }
}

} // namespace stg36_module_test
