// The golem module's data: its row in the module table under stage 64, its
// descriptor, and its object list (row count, names, work flags, level, row
// flags and ranges).
#include "src/BossGolem/golem_module.h"

#include "src/core/module.h"
#include "src/stage_module/stage_module.h"
#include "src/world/set.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(GolemModule, StageSixtyFourLoadsTheGolemDescriptor) {
    char buffer[16];
    const char* name = StageModuleName(64, buffer, sizeof buffer);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "boss_golem");
    EXPECT_NE(ModuleTableFind("boss_golem"), nullptr);
    // The name is compared as exactly eight characters, so the three spaces that pad GOLEM count
    // as part of it. Taking it by length means the field needs no terminating zero.
    EXPECT_EQ(std::string(GolemDescriptor.name, 8), "GOLEM   ");
    EXPECT_EQ(GolemDescriptor.load, GolemLoad);
    EXPECT_EQ(GolemDescriptor.free, GolemFree);
    EXPECT_EQ(GolemDescriptor.hook.exec, GolemStart);
}

TEST(GolemModule, ObjectListRows) {
    // The count is asserted, not just expected, because the loop below indexes the list up to 45:
    // with fewer than 46 rows it would read past the end.
    ASSERT_EQ(GolemObjectList.count, 46u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float rangeSq;
    };
    // These are picked rows, the first and the last among them, so a row added or dropped in
    // between moves names away from their indices. The ranges are held squared: 1000000 is 1000
    // squared and 100000000 is 10000 squared.
    const Row rows[] = {
        {0, "SAMPLE S", 3, 0, 0.0f},        {3, "SAMPLESW", 3, 0, 0.0f},       {4, "LIGHT SW", 2, 0, 0.0f},
        {13, "SAVEPOINT", 10, 0, 0.0f},     {16, "ITEMBOXAIR", 2, 1, 1000000.0f}, {19, "BIGJUMP", 6, 0, 0.0f},
        {22, "BUNCHIN", 6, 0, 0.0f},        {28, "UDREEL", 2, 1, 100000000.0f}, {32, "LEVUPDAI", 2, 0, 0.0f},
        {33, "RING   ", 2, 0x10, 0.0f},     {40, "RING   ", 2, 0x10, 0.0f},    {41, "SUDS SW", 2, 0, 0.0f},
        {44, "DMYOBJ", 2, 2, 0.0f},         {45, "UGOKIDAI", 14, 1, 1000000.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = GolemObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << "row " << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.name;
        EXPECT_NE(e.exec, nullptr) << r.name;
    }
}

} // namespace
