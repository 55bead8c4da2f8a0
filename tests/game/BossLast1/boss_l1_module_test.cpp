// The first phase's module data: its row in the module table under stage 65,
// its descriptor, and its object list's work flags, row flags and ranges on
// each side of their edges.
#include "src/BossLast1/boss_l1.h"

#include "src/core/module.h"
#include "src/stage_module/stage_module.h"
#include "src/world/set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Follows stage number 65 to a module name and that name to its table row, then checks the
// descriptor and samples the object list. Nothing is loaded or run: the functions are compared as
// pointers and the list rows as data.
TEST(LastBoss1Module, StageSixtyFiveLoadsTheFirstPhase) {
    char buffer[16];
    const char* name = StageModuleName(65, buffer, sizeof buffer);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "boss_last1");
    EXPECT_NE(ModuleTableFind("boss_last1"), nullptr);
    // The name is compared as exactly eight characters, trailing space included, without relying
    // on a terminator.
    EXPECT_EQ(std::string(LastBoss1Descriptor.name, 8), "LASTBS1 ");
    EXPECT_EQ(LastBoss1Descriptor.load, LastBoss1Load);
    EXPECT_EQ(LastBoss1Descriptor.free, LastBoss1Free);
    EXPECT_EQ(LastBoss1Descriptor.hook.exec, LastBoss1Start);
}

TEST(LastBoss1Module, ObjectListWorkFlagsRowFlagsAndRanges) {
    // The count is checked first and stops the test on failure, because the rows below are read by
    // index up to 47.
    ASSERT_EQ(LastBoss1ObjectList.count, 48u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float rangeSq;
    };
    // The rows are picked around places where a value changes, such as 3 and 4 for the work flags.
    // The range is a square: 4000000 is 2000 × 2000.
    const Row rows[] = {
        {0, "SAMPLE S", 3, 0, 0.0f},     {3, "SAMPLESW", 3, 0, 0.0f},      {4, "LIGHT SW", 2, 0, 0.0f},
        {12, "KASOKU", 2, 0, 0.0f},      {13, "SAVEPOINT", 10, 0, 0.0f},   {14, "SWITCH", 2, 0, 0.0f},
        {18, "IRONBALL2", 2, 0, 0.0f},   {19, "BIGJUMP", 6, 0, 0.0f},      {22, "BUNCHIN", 6, 0, 0.0f},
        {23, "VOBIPIPE", 2, 0, 0.0f},    {32, "LEVUPDAI", 2, 0, 0.0f},     {33, "E KUMI", 2, 4, 0.0f},
        {37, "E NAMIE", 2, 4, 0.0f},     {38, "E SHOUKO", 2, 1, 4000000.0f}, {39, "E SW SHOUKO", 2, 0, 0.0f},
        {40, "E GHOST", 2, 4, 0.0f},     {43, "EFFOBJ0", 2, 0, 0.0f},      {44, "EFLENSF0", 2, 2, 0.0f},
        {45, "PLOK THE CAT", 2, 4, 4000000.0f}, {46, "ENESPARK", 2, 2, 0.0f}, {47, "MSGER", 3, 0, 0.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = LastBoss1ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << "row " << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.name;
        EXPECT_NE(e.exec, nullptr) << r.name;
    }
}

} // namespace
