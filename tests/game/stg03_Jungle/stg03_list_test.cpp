// Stage 03's object list: its 89 rows in placement order, the stage's own
// rows with their work, flags and ranges, and the enemy rows on the enemies'
// entries.
#include <gtest/gtest.h>

#include <string>

#include "src/core/task.h"
#include "src/enemy/ai/e_ai.h"
#include "src/enemy/cameo/e_plok.h"
#include "src/enemy/emi/e_emi.h"
#include "src/enemy/gold/e_gold.h"
#include "src/enemy/kumi/e_kumi.h"
#include "src/enemy/path/e_path.h"
#include "src/stage_kit/jungle/flock.h"
#include "src/stage_kit/jungle/land_piece.h"
#include "src/stage_kit/jungle/o_bangietuta.h"
#include "src/stage_kit/jungle/o_rollingtuta.h"
#include "src/stage_kit/jungle/wind_box.h"
#include "src/stg03_Jungle/stg03.h"
#include "src/stage_kit/jungle/o_karami.h"
#include "src/stg03_Jungle/stg03_objects.h"
#include "src/world/set.h"

namespace stg03_list_test {

// Holds the expected contents of the object list in two tables and compares the live list with
// them. A name's position here is its row number, which is also what the second table's index
// field refers to, so inserting or moving a name shifts the meaning of those indices and of the
// failure labels taken from this array. The first test walks the whole list for what its rows have
// in common; the second visits just the rows picked out below and compares their remaining fields.
const char* const kNames[kStage03ObjectRows] = {
    "RING", "SPRA", "SPRB", "KASOKU", "SAVEPOINT", "SWITCH", "ITEMBOX", "ITEMBOXAIR", "IRONBALL2", "ROLTUTA",
    "BIGJUMP", "ROCKET", "E KUMI", "ROLTUTAT", "MODMOD", "SHOUKOU", "GAKE", "KARAMI", "TOBOKU", "BANGIETUTA",
    "JP", "JP_FAR", "JO", "JO_FAR", "TESTWOOD", "LIGHT SW", "TOBOKU_FAR", "SHOUKOUK", "E EMI", "E AI",
    "ITEMBOXBALLOON", "GOALRING", "EMERALD", "BUNCHIN", "RING_LINEAR", "RING_CIRCLE", "3SPRING", "DYNAMITE",
    "UDREEL", "VOBIPIPE", "ORI", "CONTWOOD", "CONTIRON", "LEVUPDAI", "ROCKETMISSSILE", "SKULL", "MINIMAL",
    "WSMMLS", "PSKULL", "SCHBOX", "HINTBOX", "GWKDAI", "KDASIBA", "KDWARPHOLE", "KDDOOR", "KDITEMBOX",
    "SOLIDBOX", "DMYOBJ", "CONTVOBI", "SUDS SW", "STOPLSD", "KDDRNGL", "KDDRNGC", "KDSPRING", "KDSPRINGB",
    "EFFOBJ0", "SPHERE", "CCYL", "CCUBE", "CWALL", "CCIRCLE", "MSGER", "PLOK THE CAT", "LINKLINK", "E PATH",
    "E GOLD", "SAKU", "DFLY", "PIC", "KAZANI", "BOXSHOUKOU", "YAJI", "YAJI2", "WIND", "WIND2", "SWDRNGL",
    "SWDRNGC", "G LIGHT SW", "TEST",
};

struct OwnRow {
    int index;
    int work;
    int flags;
    // Squared distance, so 640000 stands for 800 and 25000000 for 5000. In the table below it is
    // nonzero exactly where flags is 0x1, and 0 for flags 0x0 and 0x2.
    float rangeSq;
    TaskFunc exec;
};
// The order of entries here is free, since each carries its own row number. These 30 rows are
// compared field by field; the other 59 get only the checks of the first test.
const OwnRow kOwnRows[] = {
    {9, 2, 0x2, 0.0f, ObjectRolTuta},           {13, 2, 0x2, 0.0f, ObjectRolTutaTate},
    {15, 6, 0x1, 640000.0f, ObjectShoukou},     {16, 6, 0x1, 25000000.0f, ObjectGake},
    {17, 6, 0x2, 0.0f, ObjectKarami},           {18, 6, 0x0, 0.0f, ObjectToboku},
    {19, 2, 0x2, 0.0f, ObjectBangieTuta},       {20, 2, 0x0, 0.0f, ObjectJp},
    {21, 2, 0x1, 1960000.0f, ObjectJpFar},      {22, 6, 0x0, 0.0f, ObjectJo},
    {23, 6, 0x1, 1960000.0f, ObjectJoFar},      {24, 2, 0x1, 4000000.0f, ObjectTestWood},
    {26, 6, 0x1, 640000.0f, ObjectTobokuFar},   {27, 6, 0x1, 640000.0f, ObjectShoukouK},
    {76, 2, 0x0, 0.0f, ObjectSaku},             {77, 2, 0x1, 640000.0f, ObjectDfly},
    {78, 3, 0x1, 160000.0f, ObjectPic},         {79, 2, 0x1, 2250000.0f, ObjectKazani},
    {80, 6, 0x1, 4000000.0f, ObjectBoxShoukou}, {81, 2, 0x0, 0.0f, ObjectYaji},
    {82, 2, 0x0, 0.0f, ObjectYaji2},            {83, 2, 0x1, 1000000.0f, ObjectWind},
    {84, 2, 0x1, 1000000.0f, ObjectWind2},      {88, 2, 0x1, 1000000.0f, ObjectTest},
    // The enemies and the cameo.
    {12, 2, 0x0, 0.0f, EnemyKumi},              {28, 2, 0x0, 0.0f, EnemyEmiExec},
    {29, 2, 0x0, 0.0f, EnemyAiExec},            {72, 2, 0x0, 0.0f, EnemyPlok},
    {74, 2, 0x0, 0.0f, EnemyPath},              {75, 2, 0x0, 0.0f, EnemyGold},
};

// Drops blanks at the end only, so a name padded to a fixed width equals its plain spelling while
// inner blanks, as in "E KUMI", still count.
std::string Trimmed(const char* name) {
    // A null name becomes an empty string, because building a std::string from a null pointer is
    // undefined; the row then fails the name comparison instead of crashing the test.
    std::string s = name ? name : "";
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(Stage03ObjectList, RowsInPlacementOrderAllAtLevelTwo) {
    // Stops the test on a wrong count, before the loop reads rows by index.
    ASSERT_EQ(Stage03ObjectList.count, 89u);
    for (int i = 0; i < kStage03ObjectRows; ++i) {
        const ObjectListEntry& row = Stage03ObjectList.rows[i];
        EXPECT_EQ(Trimmed(row.name), kNames[i]) << "row " << i;
        EXPECT_EQ(row.level, 2) << kNames[i];
        EXPECT_NE(row.exec, nullptr) << kNames[i];
        // The null check above would let a row on this entry through, so it is ruled out by name.
        EXPECT_NE(row.exec, ObjectRetire) << kNames[i] << ": every row places its object";
    }
}

TEST(Stage03ObjectList, OwnAndEnemyRowsCarryTheirEntriesAndRanges) {
    for (const OwnRow& own : kOwnRows) {
        const ObjectListEntry& row = Stage03ObjectList.rows[own.index];
        EXPECT_EQ(row.workFlags, own.work) << kNames[own.index];
        EXPECT_EQ(row.flags, own.flags) << kNames[own.index];
        // Exact comparison is sound here: each range in the table is a whole number that a float
        // holds without rounding.
        EXPECT_EQ(row.rangeSq, own.rangeSq) << kNames[own.index];
        EXPECT_EQ(row.exec, own.exec) << kNames[own.index];
    }
}

} // namespace stg03_list_test
