// Stage 15's object list: stage 12's rows with the differences of the
// battle stage.
#include <gtest/gtest.h>

#include "src/stage_kit/harbour/stg12_list.h"
#include "src/stg15_YardBattle/stg15.h"
#include "src/world/set.h"

namespace stg15_test {

TEST(Stage15ObjectList, IsStage12sWithTheBattleStagesDifferences) {
    // Both the row indices and the array of 83 marks below rely on this count, so the test stops
    // here if it differs.
    ASSERT_EQ(Stage15ObjectList.count, 83u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float range;
    };
    // The rows checked against values written out here. Ranges are squared, so FIG_AI's 250000 is
    // 500 units and FIG_ENE's 2250000 is 1500.
    const Row changed[] = {
        {0, "RING", 2, 0, 0.0f},         {1, "RING_LINEAR", 2, 0, 0.0f},  {2, "RING_CIRCLE", 2, 0, 0.0f},
        {10, "ITEMBOX", 2, 0, 0.0f},     {11, "ITEMBOXAIR", 2, 0, 0.0f},  {12, "ITEMBOXBALLOON", 2, 0, 0.0f},
        {18, "DYNAMITE", 2, 0, 0.0f},    {41, "KDITEMBOX", 2, 0, 0.0f},   {42, "KDDRNGL", 2, 0, 0.0f},
        {43, "KDDRNGC", 2, 0, 0.0f},     {56, "E KUMI", 2, 0x4, 0.0f},    {57, "E EMI", 2, 0x4, 0.0f},
        {58, "E AI", 2, 0, 0.0f},        {61, "E SW SHOUKOC", 2, 0, 0.0f}, {63, "FIG_AI", 2, 1, 250000.0f},
        {64, "FIG_ENE", 2, 1, 2250000.0f}, {82, "ITEMBOXBAL GEN", 2, 0, 0.0f},
    };
    // Marks the rows listed above, so that the second loop leaves them out. A row that is changed
    // in stage 15 but not listed there fails the comparison with stage 12.
    bool differs[83] = {};
    for (const Row& r : changed) {
        const ObjectListEntry& e = Stage15ObjectList.rows[r.index];
        differs[r.index] = true;
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        EXPECT_EQ(e.rangeSq, r.range) << r.name;
        EXPECT_NE(e.exec, nullptr) << r.name;
    }
    // Every other row is stage 12's, with the same values and entry.
    for (int i = 0; i < 83; ++i) {
        if (differs[i]) continue;
        const ObjectListEntry& a = Stage15ObjectList.rows[i];
        const ObjectListEntry& b = Stage12ObjectList.rows[i];
        // Names are compared by their characters, as the two lists may hold separate strings; the
        // entry functions below are compared by address, so both stages have to run the same code.
        EXPECT_STREQ(a.name, b.name) << i;
        EXPECT_EQ(a.workFlags, b.workFlags) << i;
        EXPECT_EQ(a.level, b.level) << i;
        EXPECT_EQ(a.flags, b.flags) << i;
        EXPECT_EQ(a.rangeSq, b.rangeSq) << i;
        EXPECT_EQ(a.exec, b.exec) << i;
    }
    // The rows whose flags changed and the figures are still the same objects.
    for (const int i : {0, 18, 63, 64}) EXPECT_EQ(Stage15ObjectList.rows[i].exec, Stage12ObjectList.rows[i].exec) << i;
}

} // namespace stg15_test
