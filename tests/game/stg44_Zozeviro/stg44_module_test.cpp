// Stage 44's object list: the common rows by name and the stage's own rows
// (with stage 32's containers, bomb and carriable) with their work flags,
// flags, ranges and entries.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stage_kit/space/md_objects.h"
#include "src/stage_kit/space/ms_objects.h"
#include "src/stg44_Zozeviro/stg44.h"
#include "src/world/set.h"

namespace stg44_module_test {

// Pins stage 44's object list in two passes. The first checks the name of all 93 rows in order and
// that each has an exec and sits at task level 2; the order matters because the other checks
// address rows by index. The second checks work flags, flags, squared range and, where one is
// given, the exec for a chosen set of rows. Adding, removing or moving a row therefore means
// changing both tables here.
TEST(Stage44ObjectList, RowsAreThoseOfTheStage) {
    ASSERT_EQ(Stage44ObjectList.count, 93u);
    const char* const names[] = {"RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP",
        "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING",
        "EMERALD", "UDREEL", "ORI", "DYNAMITE", "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX",
        "HINTBOX", "MSGER", "SSS", "SOLIDBOX", "DMYOBJ", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL", "WSMMLS",
        "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL", "KDDRNGC",
        "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0", "EFLENSF0",
        "BUNCHIN", "IRONBALL2", "E KUMI", "E EMI", "E AI", "E KYOKO", "PLOK THE CAT", "LINKLINK", "E PATH",
        "E GOLD", "SG_ITEMBOX", "SG_RING", "SG_SPRA", "SG_SPRB", "SG_SEARCHBOX", "GRAV_SW", "AIRCONT", "IRON3",
        "SOLID3", "SHUT", "FIREBALL", "DMK", "ORE", "SL", "ASHIBA", "STAGE", "PIC", "FB2", "LIGHT SW", "POLE",
        "PLANTER", "LIGHT SW F", "O HAZ BOMB", "LINE", "MDCONTWOOD", "FENCE", "E MURAK", "E NAMIE", "E AKAHIGE",
        "STAGE_F"};
    // The loop below runs to a fixed 93, so a name left out of the table stops the build instead
    // of causing a read past its end.
    static_assert(sizeof names / sizeof names[0] == 93);
    for (int i = 0; i < 93; ++i) {
        EXPECT_STREQ(Stage44ObjectList.rows[i].name, names[i]) << "row " << i;
        EXPECT_NE(Stage44ObjectList.rows[i].exec, nullptr) << "row " << i;
        EXPECT_EQ(Stage44ObjectList.rows[i].level, 2) << "row " << i;
    }
    struct Row {
        int index;
        int work;
        int flags;
        // The squared distance as the list stores it: 640000 stands for 800, 3240000 for 1800 and
        // 9000000 for 3000. These are whole numbers that a float holds exactly, so comparing with
        // EXPECT_EQ is sound.
        float range;
        void (*exec)(Task*);
    };
    // Rows 78 and 92 are two names, STAGE and STAGE_F, for one exec with the same settings. Rows
    // 85, 87 and 88 have both flags and range at 0. Row 81 is absent here, so only the first pass
    // covers it.
    const Row rows[] = {
        {59, 0x2, 0x5, 416260.0f, nullptr},           {61, 0x2, 0x5, 1000000.0f, nullptr},
        {68, 0x2, 0x1, 9000000.0f, ObjectGravSw},     {69, 0x6, 0x1, 4000000.0f, ObjectMdAirCont},
        {70, 0x2, 0x1, 640000.0f, ObjectMdIron3},     {71, 0x2, 0x1, 640000.0f, ObjectMdSolid3},
        {72, 0x6, 0x1, 3240000.0f, ObjectMsShut},     {73, 0x2, 0x1, 160000.0f, ObjectMsFireBall},
        {74, 0x6, 0x1, 640000.0f, ObjectDmk},         {75, 0x2, 0x1, 640000.0f, ObjectOre},
        {76, 0x2, 0x1, 640000.0f, ObjectSl},          {77, 0x6, 0x1, 640000.0f, ObjectAshiba},
        {78, 0x6, 0x1, 3240000.0f, ObjectMsStage},    {79, 0x3, 0x1, 640000.0f, ObjectCarryPic},
        {80, 0x2, 0x1, 640000.0f, ObjectFb2},         {82, 0x2, 0x1, 640000.0f, ObjectMsPole},
        {83, 0x6, 0x1, 3240000.0f, ObjectPlanter},    {84, 0x2, 0x1, 810000.0f, nullptr},
        {85, 0x2, 0x0, 0.0f, ObjectHazBomb},          {86, 0x2, 0x1, 3240000.0f, ObjectLine},
        {87, 0x2, 0x0, 0.0f, ObjectMdContWood},       {88, 0x2, 0x0, 0.0f, ObjectMsFence},
        {92, 0x6, 0x1, 3240000.0f, ObjectMsStage},
    };
    for (const Row& row : rows) {
        const ObjectListEntry& e = Stage44ObjectList.rows[row.index];
        EXPECT_EQ(e.workFlags, row.work) << "row " << row.index;
        EXPECT_EQ(e.flags, row.flags) << "row " << row.index;
        EXPECT_EQ(e.rangeSq, row.range) << "row " << row.index;
        // A null exec in the table means that the function is not compared, which applies to rows
        // 59, 61 and 84; the first pass has already shown that those rows have one.
        if (row.exec) {
            EXPECT_EQ(e.exec, row.exec) << "row " << row.index;
        }
    }
}

} // namespace stg44_module_test
