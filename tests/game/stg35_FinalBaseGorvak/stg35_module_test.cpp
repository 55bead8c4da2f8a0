// Stage 35's module: its object list and record, the zone word at the
// borders of its zones, the wall frames of the first hook frame, the start
// message, the hum held by a time stop, and message 22 once on its step.
#include <gtest/gtest.h>

#include <cstring>

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/task.h"
#include "src/stage_kit/final_base/cc_goal_pieces.h"
#include "src/stage_kit/final_base/o_cc_asiba.h"
#include "src/stage_kit/final_base/o_cc_block.h"
#include "src/stage_kit/final_base/o_cc_lazer.h"
#include "src/stage_kit/final_base/o_cc_shutter.h"
#include "src/stage_kit/final_base/o_cc_switch.h"
#include "src/stg35_FinalBaseGorvak/stg35.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "platform/memory/game_alloc.h"
#include "tests/game/object/object_fixture.h"
#include "tests/game/player_fixture.h"

namespace stg35_module_test {

// The rows are compared by position, not by name, because names are not unique: RING stands at 0
// and 15, DMYOBJ at 28 and 67. A row inserted in the middle shifts those after it and shows up
// here as a run of mismatches.
TEST(Stage35ObjectList, RowsAreThoseOfTheStage) {
    // Fatal on purpose: the loop below reads rows 0 to 81, so a shorter list must stop the test
    // before it reads past the end.
    ASSERT_EQ(Stage35ObjectList.count, 82u);
    const char* const names[] = {"RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP",
        "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING", "RING",
        "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX", "HINTBOX",
        "MSGER", "SSS", "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL", "WSMMLS",
        "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL", "KDDRNGC",
        "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0", "EFLENSF0",
        "BUNCHIN", "IRONBALL2", "E KUMI", "E EMI", "E GOLD", "E KYOKO", "E SHOUKO", "E SW SHOUKO", "G LIGHT SW",
        "E PATH", "STOPLOCKON", "SHUTTER", "STEP", "DMYOBJ", "LASTSTEP", "CAPSULEBOMB", "LAZER", "STEPB",
        "CC SWITCH", "BLOCK", "BLOCK2", "LIGHT SW", "E AI", "E NAMIE", "E MURAK", "E PATHMURAK", "GOALDOOR",
        "PLOK THE CAT"};
    // Ties the loop bound to the table, so adding or dropping a name without changing 82 fails to
    // compile.
    static_assert(sizeof names / sizeof names[0] == 82);
    for (int i = 0; i < 82; ++i) {
        EXPECT_STREQ(Stage35ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage35ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage35ObjectList.rows[i].level, 2) << "row " << i;
    }
    // The final base's own pieces are checked in full. The range is held squared: 1000000 is 1000
    // units, 1440000 is 1200 and 360000 is 600. The rows with flags 0 carry a range of 0.
    const struct {
        int index;
        int work;
        int flags;
        float range;
        void (*exec)(Task*);
    } rows[] = {
        {65, 0x2, 0x1, 1000000.0f, ShutterInit},   {66, 0x6, 0x1, 1000000.0f, StepInit},
        {68, 0x6, 0x1, 1000000.0f, CcLastStep},    {69, 0x2, 0x1, 1440000.0f, CcCapsuleBomb},
        {70, 0x6, 0x0, 0.0f, LazerInit},           {71, 0x6, 0x1, 1000000.0f, StepBInit},
        {72, 0x2, 0x0, 0.0f, CcSwitchExec},        {73, 0xE, 0x1, 360000.0f, BlockInit},
        {74, 0xE, 0x1, 360000.0f, Block2Init},     {80, 0x2, 0x0, 0.0f, CcGoalDoor},
    };
    for (const auto& row : rows) {
        const ObjectListEntry& e = Stage35ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << "row " << row.index;
        EXPECT_EQ(e.flags, row.flags) << "row " << row.index;
        EXPECT_EQ(e.rangeSq, row.range) << "row " << row.index;
        EXPECT_EQ(e.exec, row.exec) << "row " << row.index;
    }
}

TEST(Stage35Descriptor, NamesTheStage) {
    // Eight bytes are compared, the trailing spaces included, so the name is checked at its padded
    // width and no terminator is needed.
    EXPECT_EQ(std::memcmp(Stage35Descriptor.name, "STG35   ", 8), 0);
    EXPECT_EQ(Stage35Descriptor.kind, 0);
    EXPECT_EQ(Stage35Descriptor.load, Stage35Load);
    EXPECT_EQ(Stage35Descriptor.free, Stage35Free);
    EXPECT_EQ(Stage35Descriptor.hook.exec, Stage35Hook);
}

// Pairs of points just before and exactly on a border pin which zone owns the border. Z runs
// downwards through the stage: -599.9 is still 0x2, -600 is already 0x4. The sides differ from
// border to border: at z -700 a y of 120 belongs to the upper zone 0x10, but at z -900 it belongs
// to the lower one, 0x80, and 120.1 is needed for 0x40.
TEST(Stage35Zones, EachBorderFallsOnItsSide) {
    const struct {
        float x, y, z;
        std::uint32_t bits;
    } rows[] = {
        {0.0f, 0.0f, -599.9f, 0x2},      {0.0f, 0.0f, -600.0f, 0x4},      {-149.9f, 0.0f, -700.0f, 0x4},
        {-150.0f, 119.9f, -700.0f, 0x8}, {-150.0f, 120.0f, -700.0f, 0x10}, {-349.9f, 0.0f, -700.0f, 0x8},
        {-350.0f, 0.0f, -700.0f, 0x20},  {0.0f, 0.0f, -800.0f, 0x80},      {0.0f, 120.1f, -900.0f, 0x40},
        {0.0f, 120.0f, -900.0f, 0x80},   {0.0f, 0.0f, -1099.9f, 0x80},     {-230.1f, 0.0f, -1100.0f, 0x100},
        {-230.1f, 0.0f, -1300.0f, 0x200}, {-230.0f, 0.0f, -1100.0f, 0x400}, {19.9f, 0.0f, -1500.0f, 0x400},
        {20.0f, 0.0f, -1500.0f, 0x800},  {400.0f, 0.0f, -1500.0f, 0x1000}, {670.0f, 0.0f, -1839.9f, 0x2000},
        {670.0f, 0.0f, -1840.0f, 0x8000}, {670.1f, 0.0f, -2000.0f, 0x4000}, {0.0f, 40.1f, -2260.0f, 0x10000},
        {0.0f, 40.0f, -2260.0f, 0x20000}, {0.0f, 40.0f, -2650.0f, 0x40000}, {0.0f, 40.0f, -3044.9f, 0x40000},
        {0.0f, 40.0f, -3045.0f, 0x80000},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Stage35ZoneBits(row.x, row.y, row.z), row.bits)
            << "(" << row.x << ", " << row.y << ", " << row.z << ")";
}

// The rows follow 10 + 20 * sin(360 degrees * frame / 480), so the volume swings between -10 and
// 30. Frame 40 is 30 degrees in, where exact arithmetic gives 20; the table pins 19, so
// rearranging the sum can change the result.
TEST(Stage35Hum, SwellsOnceEvery480Frames) {
    const struct {
        std::uint32_t frame;
        int volume;
    } rows[] = {{0u, 10}, {120u, 30}, {240u, 10}, {360u, -10}, {480u, 10}, {40u, 19}};
    for (const auto& row : rows) EXPECT_EQ(Stage35HumVolume(row.frame), row.volume) << "frame " << row.frame;
}

// Keeps the globals that the stage's tasks write from leaking between tests: the view word and
// time stop mask are saved and put back, while the stage's own flags and task pointers are cleared
// on both sides of a test.
class Stage35Test : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedView_ = LandViewMask[0];
        savedTimeStop_ = TimeStopMask;
        Reset();
    }
    void TearDown() override {
        // Tasks go before Reset, which only nulls the wall frame pointers and would otherwise lose
        // track of tasks still alive.
        TaskDeleteAll();
        Reset();
        LandViewMask[0] = savedView_;
        TimeStopMask = savedTimeStop_;
        ObjectTest::TearDown();
    }
    // Clears pointers without deleting what they point to, so call it only when no wall frame task
    // is alive.
    static void Reset() {
        Stage35MessageShown[0] = Stage35MessageShown[1] = 0;
        Stage35PreviousViewBits = 0;
        for (Task*& t : Stage35WallFrameTasks) t = nullptr;
    }
    // Counts the tasks of one level by name, skipping those without one; an empty level gives 0.
    // The tests use it to see what a hook really left in the task list.
    static int CountNamed(int level, const char* name) {
        int n = 0;
        // The level's list is a ring, so the walk ends when next leads back to the head; testing
        // for null alone would go round for ever.
        for (Task* t = TaskLevelHeads[level]; t; t = t->next == TaskLevelHeads[level] ? nullptr : t->next)
            if (t->name && std::strcmp(t->name, name) == 0) ++n;
        return n;
    }
    std::uint32_t savedView_ = 0;
    std::uint8_t savedTimeStop_ = 0;
};

// The old word has to be copied before the new one is written. The other way round both would hold
// 0x80000, and the step from 0x40000 that message 22 waits for could not be seen.
TEST_F(Stage35Test, ZoneTaskKeepsLastFramesBits) {
    ASSERT_NE(AddPlayer(0, kCharGorvakWalker, {0.0f, 40.0f, -3045.0f}), nullptr);
    LandViewMask[0] = 0x40000;
    Stage35ZoneExec(nullptr);
    EXPECT_EQ(Stage35PreviousViewBits, 0x40000u);
    EXPECT_EQ(LandViewMask[0], 0x80000u);
}

TEST_F(Stage35Test, FirstHookFramePutsUpTheWallFramesAndHandsOver) {
    ASSERT_NE(AddPlayer(0, kCharGorvakWalker, {0.0f, 0.0f, 0.0f}), nullptr);
    // Set beforehand so that the zeros expected below can only come from the hook's own clearing.
    Stage35MessageShown[0] = Stage35MessageShown[1] = 1;
    Task* hook = TaskCreateWithWork(kTaskEntity, 1, Stage35Hook, "hook");
    ASSERT_NE(hook, nullptr);
    hook->exec(hook);
    // The hook replaces its own exec, so the setup belongs to the first frame and later frames run
    // Stage35Ambience.
    EXPECT_EQ(hook->exec, Stage35Ambience);
    EXPECT_EQ(Stage35MessageShown[0], 0);
    EXPECT_EQ(Stage35MessageShown[1], 0);
    EXPECT_EQ(CountNamed(2, "BgColi"), kStage35WallFrames);
    // Yaw counts 0x10000 to the full circle: 0x4000 is a quarter turn, 0x8000 a half and 0xC000
    // three quarters.
    const struct {
        int index;
        qzVector pos;
        std::int32_t yaw;
    } rows[] = {{0, {-179.0f, -29.0f, -700.0f}, 0x4000}, {2, {570.0f, -2709.0f, -2770.0f}, 0x8000},
                {6, {-321.0f, 579.0f, -700.0f}, 0xC000}};
    for (const auto& row : rows) {
        const Task* t = Stage35WallFrameTasks[row.index];
        ASSERT_NE(t, nullptr) << row.index;
        EXPECT_EQ(t->entity->pos.x, row.pos.x) << row.index;
        EXPECT_EQ(t->entity->pos.y, row.pos.y) << row.index;
        EXPECT_EQ(t->entity->pos.z, row.pos.z) << row.index;
        EXPECT_EQ(t->entity->rot.y, row.yaw) << row.index;
        ASSERT_NE(t->entity->colli, nullptr) << row.index;
        // Fatal because shapes 0 and 3 of the first frame are read further down.
        ASSERT_EQ(t->entity->colli->shapeCount, 4) << row.index;
    }
    const CollisionShape& front = Stage35WallFrameTasks[0]->entity->colli->shapes[0];
    EXPECT_EQ(front.kind, kShapeBox);
    EXPECT_EQ(front.contact, 0x77);
    EXPECT_EQ(front.damage, 0x0C);
    EXPECT_EQ(front.flags, 0x2000u);
    EXPECT_EQ(front.centre.x, 48.0f);
    EXPECT_EQ(front.a, 27.5f);
    const CollisionShape& side = Stage35WallFrameTasks[0]->entity->colli->shapes[3];
    EXPECT_EQ(side.centre.x, -73.5f);
    EXPECT_EQ(side.c, 25.0f);
}

// Both words must match exactly. Staying in 0x80000 gives no message, and neither does arriving
// there straight from 0x20000.
TEST_F(Stage35Test, MessageTwentyTwoOnlyOnTheStepIntoTheLastZone) {
    const struct {
        std::uint32_t previous, current;
        bool shown;
    } rows[] = {{0x40000, 0x80000, true}, {0x80000, 0x80000, false}, {0x20000, 0x80000, false},
                {0x40000, 0x40000, false}, {0x40000, 0x20000, false}};
    for (const auto& row : rows) {
        // The flag latches once the message is shown, so each row has to start with it cleared.
        Stage35MessageShown[1] = 0;
        Stage35PreviousViewBits = row.previous;
        LandViewMask[0] = row.current;
        Stage35BgExec(nullptr);
        EXPECT_EQ(Stage35MessageShown[1] != 0, row.shown) << std::hex << row.previous << " to " << row.current;
        TaskDeleteAll();
    }
}

// A z of -600 already lies in the second zone, and -3100 lies in the last one, so neither start
// shows the message. The message is counted as a task in level 2.
TEST_F(Stage35Test, StartMessageOnlyWhenPlayerOneStartsInTheFirstZone) {
    const struct {
        qzVector start;
        int messages;
    } rows[] = {{{0.0f, 0.0f, -599.0f}, 1}, {{0.0f, 0.0f, -600.0f}, 0}, {{0.0f, 0.0f, -3100.0f}, 0}};
    for (const auto& row : rows) {
        ASSERT_NE(AddPlayer(0, kCharGorvakWalker, row.start), nullptr);
        Task* hook = TaskCreateWithWork(kTaskEntity, 1, Stage35Hook, "hook");
        ASSERT_NE(hook, nullptr);
        hook->exec(hook);
        EXPECT_EQ(CountNamed(2, "MsgerDmyTaskExec"), row.messages) << "z " << row.start.z;
        // Empties the task lists so that the next row counts its messages from none.
        TaskDeleteAll();
    }
}

TEST_F(Stage35Test, MessageTwentyTwoIsShownOnce) {
    Stage35PreviousViewBits = 0x40000;
    LandViewMask[0] = 0x80000;
    Stage35BgExec(nullptr);
    EXPECT_EQ(CountNamed(2, "MsgerDmyTaskExec"), 1);
    // The zone words still describe the step, as nothing here moves them between the calls, so the
    // second message has to be held back by what the first call recorded.
    Stage35BgExec(nullptr);
    EXPECT_EQ(CountNamed(2, "MsgerDmyTaskExec"), 1);
}

TEST_F(Stage35Test, WallFramesThatCannotBeMadeWholeAreLeftOut) {
    // This start lies outside the first zone, so no start message is made to use up part of the
    // allowed allocations.
    ASSERT_NE(AddPlayer(0, kCharGorvakWalker, {0.0f, 0.0f, -3100.0f}), nullptr);
    for (const int allowed : {0, 1, 2, 3, 5, 8, 13}) {
        Task* hook = TaskCreateWithWork(kTaskEntity, 1, Stage35Hook, "hook");
        ASSERT_NE(hook, nullptr);
        // The limit is set after the hook task exists, so that only allocations made by the hook's
        // first frame are counted against it.
        playertest::FailAllocationsAfter(allowed);
        hook->exec(hook);
        // The working allocator returns before the checks and the clean-up.
        AllocatorInstall();
        int made = 0;
        for (const Task* t : Stage35WallFrameTasks) {
            // An empty slot is a proper outcome here; a filled one must be complete.
            if (!t) continue;
            ++made;
            ASSERT_NE(t->entity, nullptr) << allowed;
            ASSERT_NE(t->entity->colli, nullptr) << allowed;
            EXPECT_EQ(t->entity->colli->shapeCount, 4) << allowed;
        }
        // Comparing the task list with the slots catches a frame that was dropped from the array
        // but whose task was left running.
        EXPECT_EQ(CountNamed(2, "BgColi"), made) << "no half-made frame left behind, " << allowed;
        if (allowed == 13) {
            EXPECT_GT(made, 0) << "the first frames made whole";
            EXPECT_LT(made, kStage35WallFrames) << "the memory ran out before the last";
        }
        // Deleted one by one, because the player made before the loop has to last through the
        // remaining rounds. Nulling the slots keeps a later round from counting a deleted task.
        for (Task*& t : Stage35WallFrameTasks) {
            if (t) TaskDelete(t);
            t = nullptr;
        }
        TaskDelete(hook);
    }
}

} // namespace stg35_module_test
