// Stage 09's module pieces: its object list and its background placeholder.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/motion/qz_motion.h"
#include "src/core/task.h"
#include "src/player/pl_archive.h"
#include "src/stage_module/stage_frame_tables.h"
#include "src/stage_module/stage_module_frame.h"
#include "src/stg09_kitsoprison/stg09.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace stg09_module_test {

// Pins the contents of stage 09's object list, runs its background task once, and loads and
// releases motions around a slot that is already taken. The list is checked in two passes: every
// row for name, level and a non-null exec, then chosen rows by index for flags and range. The
// background test compares the task's entity before and after its two callbacks. The motion test
// works on the global PlayerMotionTable and puts slot 86 back after each stage.
TEST(Stage09ObjectList, RowsAreThoseOfTheStage) {
    // An ASSERT, because the loop below indexes kNames by this count and would read past its 99
    // names if the list were longer.
    ASSERT_EQ(Stage09ObjectList.count, 99u);
    // Order matters: the index column of the rows table and the exec comparisons at the end count
    // into this list, so a name inserted here shifts every index after it.
    static const char* const kNames[99] = {
        "RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP", "KASOKU", "SAVEPOINT",
        "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING", "EMERALD", "UDREEL", "ORI",
        "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX", "HINTBOX", "MSGER", "SSS",
        "SOLIDBOX", "DMYOBJ", "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL", "WSMMLS", "CONTVOBI", "STOPLSD",
        "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL", "KDDRNGC", "KDSPRING", "KDSPRINGB",
        "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0", "EFLENSF0", "BUNCHIN", "IRONBALL2",
        "E KUMI", "E EMI", "E AI", "E KYOKO", "ELV", "FENCEL", "FENCES", "BRIDGE", "SIREN", "FLUO", "CAM", "MLIFT",
        "TANK", "MECHA", "SIGNA", "PANEL", "SEARCHLIGHT", "BOMBE", "CAGED", "CAGE", "CAGEB", "CAGEC", "WALL",
        "MSGER_F", "E NAMIE", "E NAMIE_F", "E KUMI_F", "E EMI_F", "E AI_F", "E KYOKO_F", "E NAMIE_N", "E KUMI_N",
        "E EMI_N", "E AI_N", "E KYOKO_N", "STOPLOCKON", "ROLL", "LIGHT SW", "PLOK THE CAT", "E PATH", "LINKLINK",
        "E GOLD", "SE"};
    for (std::uint32_t i = 0; i < Stage09ObjectList.count; ++i) {
        const ObjectListEntry& e = Stage09ObjectList.rows[i];
        EXPECT_STREQ(e.name, kNames[i]) << i;
        EXPECT_EQ(e.level, 2) << i;
        EXPECT_NE(e.exec, nullptr) << i;
    }
    struct Row {
        int index;
        int work;
        int flags;
        float range;
    };
    // The range column is a squared distance, so 810000 stands for 900 units, 360000 for 600 and
    // 40000 for 200.
    const Row rows[] = {
        {17, 2, 0x1, 810000.0f},  {37, 6, 0x1, 810000.0f},  {56, 2, 0x5, 90000.0f},   {57, 2, 0x4, 0.0f},
        {58, 2, 0x4, 0.0f},       {59, 2, 0x4, 0.0f},       {60, 6, 0x1, 810000.0f},  {61, 2, 0, 0.0f},
        {62, 2, 0, 0.0f},         {63, 6, 0x1, 360000.0f},  {64, 2, 0, 0.0f},         {65, 2, 0, 0.0f},
        {66, 2, 0, 0.0f},         {67, 6, 0, 0.0f},         {68, 2, 0, 0.0f},         {69, 2, 0, 0.0f},
        {70, 2, 0, 0.0f},         {71, 6, 0, 0.0f},         {72, 2, 0, 0.0f},         {73, 2, 0, 0.0f},
        {74, 2, 0, 0.0f},         {75, 2, 0, 0.0f},         {76, 2, 0, 0.0f},         {77, 2, 0, 0.0f},
        {78, 2, 0, 0.0f},         {80, 2, 0x4, 0.0f},       {81, 2, 0x5, 360000.0f},  {85, 2, 0x5, 360000.0f},
        {86, 2, 0x5, 40000.0f},   {90, 2, 0x5, 40000.0f},   {91, 2, 0x1, 640000.0f},  {92, 2, 0, 0.0f},
        {94, 2, 0x4, 640000.0f},  {95, 2, 0x5, 1000000.0f}, {97, 2, 0x4, 0.0f},       {98, 2, 0, 0.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage09ObjectList.rows[r.index];
        EXPECT_EQ(e.workFlags, r.work) << e.name;
        EXPECT_EQ(e.flags, r.flags) << e.name;
        EXPECT_FLOAT_EQ(e.rangeSq, r.range) << e.name;
    }
    // The far and near rows of an enemy share its entry.
    EXPECT_EQ(Stage09ObjectList.rows[81].exec, Stage09ObjectList.rows[80].exec);
    // Row 87 is "E KUMI_N" and row 56 "E KUMI": the names differ, the exec is the same.
    EXPECT_EQ(Stage09ObjectList.rows[87].exec, Stage09ObjectList.rows[56].exec);
}

class Stage09BackgroundTest : public tasktest::TaskTest {};

TEST_F(Stage09BackgroundTest, TheBackgroundIsALevelOneTaskThatDoesNothing) {
    Task* bg = Stage09BgStart();
    ASSERT_NE(bg, nullptr);
    EXPECT_STREQ(bg->name, "BgExec");
    EXPECT_EQ(TaskLevelHeads[1], bg);
    ASSERT_NE(bg->entity, nullptr);
    // A copy by value, so a change that exec or display makes to the entity shows up in the byte
    // comparison.
    const EntityData before = *bg->entity;
    bg->exec(bg);
    bg->display(bg);
    EXPECT_EQ(std::memcmp(&before, bg->entity, sizeof before), 0);
}

// Stage 09 and stage 11 lend motion slot 86; another stage's motion there
// is neither replaced at the load nor taken away at the release.
TEST(PrisonMotionRowsTest, AnOccupiedSlot86IsLeftAlone) {
    for (const int stage : {9, 11}) {
        const StageMotionRow* rows = kStageMotionRows[StageFrameIndex(stage)];
        ASSERT_NE(rows, nullptr) << stage;
        EXPECT_EQ(rows[0].id, 86) << stage;
        EXPECT_EQ(rows[0].nodes, 33) << stage;
        // An id of -1 ends the row list, so slot 86 is the one motion each of these stages brings.
        EXPECT_EQ(rows[1].id, -1) << stage;
        const PlayerMotionSlot saved = PlayerMotionTable[86];
        alignas(16) unsigned char other[64] = {};
        PlayerMotionTable[86].motion = reinterpret_cast<qzMotion*>(other);
        // 12 differs from the 33 nodes of the stage's own row, so an install that overwrote only
        // the node count would be noticed too.
        PlayerMotionTable[86].nodes = 12;
        StageMotionsInstall(rows);
        EXPECT_EQ(PlayerMotionTable[86].motion, reinterpret_cast<qzMotion*>(other)) << stage;
        EXPECT_EQ(PlayerMotionTable[86].nodes, 12) << stage;
        // The release is given the same rows that name slot 86, yet it must not clear the slot,
        // because the motion in it did not come from the install.
        StageMotionsRemove(rows);
        EXPECT_EQ(PlayerMotionTable[86].motion, reinterpret_cast<qzMotion*>(other)) << stage;
        EXPECT_EQ(PlayerMotionTable[86].nodes, 12) << stage;
        PlayerMotionTable[86] = saved;
    }
}

} // namespace stg09_module_test
