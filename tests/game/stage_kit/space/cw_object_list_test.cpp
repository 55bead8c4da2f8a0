// Stage 43's object list: the common rows by name and the stage's own rows
// with their work flags, flags, ranges and entries.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/space/cw_object_list.h"
#include "src/stage_kit/space/cw_objects.h"
#include "src/world/set.h"

namespace cw_object_list_test {

TEST(Stage43ObjectList, RowsAreThoseOfTheStage) {
    // A wrong count has to stop the test here, because the loops below index the rows directly, up
    // to 76, and would read past a shorter list.
    ASSERT_EQ(Stage43ObjectList.count, 77u);
    // The order is part of the check: the position of a name is its row number, so ARROW is row
    // 64. Trailing spaces belong to the names, as the comparison is exact: "RING   " and "RING"
    // would differ. STOPLOCKON stands twice, at rows 61 and 73, so a name alone does not identify
    // a row.
    const char* const names[] = {"RING   ", "RING_LINEAR", "RING_CIRCLE", "SPRA   ", "SPRB", "3SPRING",
        "BIGJUMP   ", "KASOKU ", "SAVEPOINT", "SWITCH   ", "ITEMBOX   ", "ITEMBOXAIR   ", "ITEMBOXBALLOON",
        "LEVUPDAI", "GOALRING", "EMERALD", "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET   ",
        "ROCKETMISSSILE", "SCHBOX", "HINTBOX", "MSGER", "SOLIDBOX", "DMYOBJ", "SKULL", "PSKULL", "VOBIPIPE",
        "MINIMAL", "WSMMLS", "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX",
        "KDDRNGL", "KDDRNGC", "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD ",
        "EFFOBJ0", "EFLENSF0", "BUNCHIN", "IRONBALL2", "E KUMI", "E GOLD", "E MURAK", "E PATH", "E NAMIE",
        "LINKLINK", "LIGHT SW", "STOPLOCKON", "PLOK THE CAT", "E PATHMURAK", "ARROW", "STAGE", "DRILLCOL",
        "SIGNEND", "GATE", "INDCTR", "VULCAN", "LOCKON", "LAZER", "STOPLOCKON", "METEOBULLET", "METEOBULLET2",
        "LOCKON_FAR"};
    static_assert(sizeof names / sizeof names[0] == 77);
    for (int i = 0; i < 77; ++i) {
        EXPECT_STREQ(Stage43ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage43ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage43ObjectList.rows[i].level, 2) << "row " << i;
    }
    struct Row {
        int index;
        int work;
        int flags;
        float range;
        void (*exec)(Task*);
    };
    // The stage's own rows begin at 64; row 73, the second STOPLOCKON, gets only the general
    // checks above. A flag of 1 goes with a squared range of 640000, which is 800 * 800, and a
    // flag of 0 with a range of 0. LockonInit serves rows 71 and 76, which differ just in these
    // two values.
    const Row rows[] = {
        {64, 0x2, 0x0, 0.0f, ArrowCwInit},          {65, 0x6, 0x1, 640000.0f, StagePlatformInit},
        {66, 0x2, 0x0, 0.0f, DrillColEntry},        {67, 0x2, 0x0, 0.0f, SignEndInit},
        {68, 0x6, 0x0, 0.0f, GateInit},             {69, 0x2, 0x0, 0.0f, IndctrInit},
        {70, 0x6, 0x0, 0.0f, VulcanInit},           {71, 0x2, 0x0, 0.0f, LockonInit},
        {72, 0x2, 0x0, 0.0f, LazerCwInit},          {74, 0x2, 0x1, 640000.0f, MeteoBulletInit},
        {75, 0x2, 0x1, 640000.0f, MeteoBullet2Init}, {76, 0x2, 0x1, 640000.0f, LockonInit},
    };
    for (const Row& row : rows) {
        const ObjectListEntry& e = Stage43ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << "row " << row.index;
        EXPECT_EQ(e.flags, row.flags) << "row " << row.index;
        // The range is compared exactly, which is sound because 0 and 640000 are both whole
        // numbers that a float holds without rounding.
        EXPECT_EQ(e.rangeSq, row.range) << "row " << row.index;
        EXPECT_EQ(e.exec, row.exec) << "row " << row.index;
    }
}

} // namespace cw_object_list_test
