// Stage 38's object list: 84 rows by placement index, the common rows under
// their names, the final base's family and the stage's own currents with
// their columns.
#include <gtest/gtest.h>

#include <string>

#include "src/stage_kit/final_base/o_cc_asiba.h"
#include "src/stage_kit/final_base/o_cc_clearswitch.h"
#include "src/stage_kit/final_base/o_cc_goaldoor.h"
#include "src/stage_kit/final_base/o_cc_lazer.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"
#include "src/world/set.h"

namespace stg38_list_test {

// Pins the stage's object list by position: the names here stand in placement index order, and one
// test walks all the rows against them while the other checks the work flags, flags, range and
// function of chosen rows. The index identifies a row, not its name, since RING stands at 0 and 15
// and DMYOBJ at several places. Adding or removing a row in the middle therefore shifts every
// later index in both tables.
const char* const kNames[kStage38ObjectRows] = {
    "RING", "RING_LINEAR", "RING_CIRCLE", "SPRA", "SPRB", "3SPRING", "BIGJUMP", "KASOKU", "SAVEPOINT", "SWITCH",
    "ITEMBOX", "ITEMBOXAIR", "ITEMBOXBALLOON", "LEVUPDAI", "GOALRING", "RING", "UDREEL", "ORI", "DYNAMITE",
    "CONTWOOD", "CONTIRON", "ROCKET", "ROCKETMISSSILE", "SCHBOX", "HINTBOX", "MSGER", "SSS", "SOLIDBOX", "DMYOBJ",
    "SUDS SW", "SKULL", "PSKULL", "VOBIPIPE", "MINIMAL", "WSMMLS", "CONTVOBI", "STOPLSD", "GWKDAI", "KDASIBA",
    "KDWARPHOLE", "KDDOOR", "KDITEMBOX", "KDDRNGL", "KDDRNGC", "KDSPRING", "KDSPRINGB", "SPHERE", "CCYL", "CCUBE",
    "CWALL", "CCIRCLE", "MODMOD", "EFFOBJ0", "BUNCHIN", "IRONBALL2", "E KYOKO", "E KUMI", "E EMI", "G LIGHT SW",
    "E GOLD", "GOAL DOOR", "DMYOBJ", "STEP", "DMYOBJ", "DMYOBJ", "DMYOBJ", "LAZER", "STEPB", "CC SWITCH", "BLOCK",
    "BLOCK2", "LIGHT SW", "E AI", "E NAMIE", "E MURAK", "E PATHMURAK", "STREAM", "BUBBLE", "BUBBLES", "CLEAR SW",
    "PLOK THE CAT", "UPSTREAM", "SG_ITEMBOX", "SG_RING",
};

TEST(Stage38ObjectList, RowsByPlacementIndex) {
    // Stops the test on a wrong count, before the loop indexes the rows up to kStage38ObjectRows.
    ASSERT_EQ(Stage38ObjectList.count, 84u);
    for (int i = 0; i < kStage38ObjectRows; ++i) {
        const ObjectListEntry& row = Stage38ObjectList.rows[i];
        // Wrapped in a string so that the text is compared and not the two pointers.
        EXPECT_EQ(std::string(row.name), kNames[i]) << "row " << i;
        EXPECT_NE(row.exec, nullptr) << "row " << i;
        EXPECT_EQ(row.level, 2) << "row " << i;
    }
}

// Ranges are stored squared: 1000000 is a distance of 1000 and 360000 one of 600. Among the rows
// listed here, those with flags 0 also have range 0.
TEST(Stage38ObjectList, OwnAndFamilyRowsColumns) {
    struct Row {
        int index;
        std::uint8_t work;
        std::int16_t flags;
        float rangeSq;
        void (*exec)(Task*);
    } const rows[] = {
        {58, 0x2, 0x0001, 1000000.0f, nullptr},
        {60, 0x2, 0x0005, 360000.0f, ObjectGoalDoor},
        {62, 0x6, 0x0001, 1000000.0f, StepInit},
        {66, 0x6, 0x0000, 0.0f, LazerInit},
        {67, 0x6, 0x0001, 1000000.0f, StepBInit},
        {68, 0x2, 0x0000, 0.0f, nullptr},
        {69, 0xE, 0x0001, 360000.0f, nullptr},
        {70, 0xE, 0x0001, 360000.0f, nullptr},
        {76, 0x2, 0x0000, 0.0f, StreamEntry},
        {79, 0x6, 0x0000, 0.0f, ObjectClearSwitch},
        {81, 0x2, 0x0000, 0.0f, UpstreamEntry},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& row = Stage38ObjectList.rows[r.index];
        EXPECT_EQ(row.workFlags, r.work) << "row " << r.index;
        EXPECT_EQ(row.flags, r.flags) << "row " << r.index;
        EXPECT_FLOAT_EQ(row.rangeSq, r.rangeSq) << "row " << r.index;
        // A null function in the table means that it is not compared for that row, as with 58 and
        // 68; the other columns still are.
        if (r.exec) {
            EXPECT_EQ(row.exec, r.exec) << "row " << r.index;
        }
    }
}

} // namespace stg38_list_test
