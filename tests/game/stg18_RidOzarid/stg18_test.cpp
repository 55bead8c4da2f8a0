// Stage 18's module: its object list, the regions and water levels of the
// cameras, the view-mask update of "BgClip" and the boxes of the ambience
// and the debris; the load's value-map switch.
#include <gtest/gtest.h>

#include <cstring>

#include "src/core/camera_view.h"
#include "src/core/task.h"
#include "src/stage_module/stage_services.h"
#include "src/stg18_RidOzarid/stg18.h"
#include "src/stg18_RidOzarid/stg18_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "tests/game/task_fixture.h"

namespace stg18_test {

// --- The object list ---

TEST(Stage18ObjectList, RowsAreThoseOfTheStage) {
    // The check is fatal because the table below reads rows up to index 97; on a shorter list the
    // loop would run past its end.
    ASSERT_EQ(Stage18ObjectList.count, 98u);
    // One expected row, with the list index it belongs to. The table samples the early rows (0,
    // 19, 35, 37) and covers 52 to 97 without a gap.
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        // Compared with rangeSq, so it is a squared distance: 640000 stands for 800 units, 360000
        // for 600 and 90000 for 300.
        float range;
    };
    const Row rows[] = {
        {0, "RING", 2, 0x10, 0.0f},           {19, "CONTWOOD", 2, 1, 640000.0f},
        {35, "CONTVOBI", 2, 1, 360000.0f},    {37, "GWKDAI", 6, 1, 640000.0f},
        {52, "EFFOBJ0", 2, 0, 0.0f},          {53, "EFLENSF0", 2, 2, 0.0f},
        {54, "BUNCHIN", 6, 1, 360000.0f},     {55, "IRONBALL2", 2, 0, 0.0f},
        {56, "E GOLD", 2, 4, 0.0f},           {57, "E EMI", 2, 5, 640000.0f},
        {58, "E AI", 2, 5, 6250000.0f},       {59, "E KYOKO", 2, 5, 6250000.0f},
        {60, "PLOK THE CAT", 2, 4, 0.0f},     {61, "KAME", 6, 1, 4000000.0f},
        {62, "WIND", 10, 0, 0.0f},            {63, "SIDEWIND", 2, 0, 0.0f},
        {64, "RING", 2, 0x10, 0.0f},          {65, "RING", 2, 0x10, 0.0f},
        {66, "PLANT2", 2, 0, 0.0f},           {67, "PLANT3", 2, 0, 0.0f},
        {68, "POOL", 2, 1, 640000.0f},        {69, "WARP", 2, 1, 1000000.0f},
        {70, "CANOE", 2, 0, 0.0f},            {71, "PALM", 2, 1, 640000.0f},
        {72, "SASA", 2, 1, 640000.0f},        {73, "LEAF", 2, 1, 360000.0f},
        {74, "FLOWER", 2, 1, 360000.0f},      {75, "CHIN", 2, 0, 0.0f},
        {76, "CHIN2", 2, 0, 0.0f},            {77, "CHIN3", 2, 0, 0.0f},
        {78, "TSUBO", 2, 1, 360000.0f},       {79, "RING", 2, 0x10, 0.0f},
        {80, "MINITSUBO", 3, 0, 0.0f},        {81, "FISH", 10, 0, 0.0f},
        {82, "BUTTERFLY", 2, 1, 90000.0f},    {83, "LIGHT SW", 2, 0, 0.0f},
        {84, "RING", 2, 0x10, 0.0f},          {85, "STAKE", 2, 0, 0.0f},
        {86, "SHELF", 2, 0, 0.0f},            {87, "DLCONT", 2, 0, 0.0f},
        {88, "E KUMI", 2, 5, 640000.0f},      {89, "SG_ITEMBOX", 2, 49, 90000.0f},
        {90, "SG_RING", 2, 17, 90000.0f},     {91, "SG_SPRA", 2, 1, 90000.0f},
        {92, "SG_SPRB", 2, 1, 90000.0f},      {93, "SG_SEARCHBOX", 2, 1, 90000.0f},
        {94, "EMERALD_F", 2, 133, 16000000.0f}, {95, "ITEMBOX2_B", 2, 0, 0.0f},
        {96, "G LIGHT SW", 2, 1, 1000000.0f}, {97, "WARP_N", 2, 1, 640000.0f},
    };
    for (const Row& r : rows) {
        const ObjectListEntry& e = Stage18ObjectList.rows[r.index];
        // Compares the text, since the two name pointers need not be equal. The index is printed
        // on failure because "RING" occurs in several rows and the name alone would not tell which
        // one is wrong.
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.index << " " << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.index << " " << r.name;
        EXPECT_EQ(e.rangeSq, r.range) << r.index << " " << r.name;
    }
    // Goes over the whole list, so rows that the table above leaves out are at least known to have
    // level 2, a name and an exec.
    for (std::uint32_t i = 0; i < Stage18ObjectList.count; ++i) {
        EXPECT_EQ(Stage18ObjectList.rows[i].level, 2) << i;
        EXPECT_NE(Stage18ObjectList.rows[i].name, nullptr) << i;
        EXPECT_NE(Stage18ObjectList.rows[i].exec, nullptr) << i;
    }
    // The two warps share their entry.
    EXPECT_EQ(Stage18ObjectList.rows[69].exec, &Warp);
    EXPECT_EQ(Stage18ObjectList.rows[97].exec, &Warp);
    EXPECT_EQ(Stage18ObjectList.rows[61].exec, &Kame);
}

// --- Regions ---

TEST(Stage18Region, FirstRuleThatHoldsGivesTheCode) {
    // A view position, the region code expected for it and the water level expected for that code.
    // The level is looked up from the code, not from the position.
    struct Case {
        float x, y, z;
        std::uint32_t code;
        float water;
    };
    // Most limits are tried from both sides, which fixes whether the limit itself belongs to the
    // region. The order of the rules matters too: x -250.1 at z 900 also lies west of 137 and
    // below z 1100, so it would be the lagoon if the west rule did not come first. Cases about x
    // and z mostly use y 300 to stay clear of the height limits at 120 and 190.
    const Case cases[] = {
        // The beach strip: z below 460 splits at x 610.
        {611.0f, 50.0f, 459.9f, kStage18RegionShore, 0.0f},
        {610.0f, 50.0f, 459.9f, kStage18RegionBeach, 0.0f},
        // At z 460 the later rules apply.
        {611.0f, 300.0f, 460.0f, kStage18RegionPier, 180.0f},
        {-250.1f, 300.0f, 900.0f, kStage18RegionWest, 245.0f},
        {-250.0f, 300.0f, 900.0f, kStage18RegionLagoon, 180.0f},
        {750.1f, 300.0f, 900.0f, kStage18RegionEast, 245.0f},
        {750.0f, 300.0f, 1500.0f, kStage18RegionPier, 180.0f},
        // West of 137 below z 1100: the lagoon.
        {136.9f, 300.0f, 1099.9f, kStage18RegionLagoon, 180.0f},
        {136.9f, 300.0f, 1100.0f, kStage18RegionPier, 180.0f},
        // Low anywhere past the first rules: the lagoon.
        {500.0f, 119.9f, 1500.0f, kStage18RegionLagoon, 180.0f},
        {500.0f, 120.0f, 1500.0f, kStage18RegionPier, 180.0f},
        // The pool needs x strictly inside 137..263.
        {137.0f, 150.0f, 1150.0f, kStage18RegionPier, 180.0f},
        {137.1f, 150.0f, 1150.0f, kStage18RegionPool, 180.0f},
        {262.9f, 150.0f, 1150.0f, kStage18RegionPool, 180.0f},
        {263.0f, 150.0f, 1150.0f, kStage18RegionPier, 180.0f},
        // Past z 1200 only low views stay in the pool; z 1453 ends it.
        {200.0f, 189.9f, 1300.0f, kStage18RegionPool, 180.0f},
        {200.0f, 190.0f, 1300.0f, kStage18RegionPier, 180.0f},
        {200.0f, 300.0f, 1199.9f, kStage18RegionPool, 180.0f},
        {200.0f, 150.0f, 1453.0f, kStage18RegionPier, 180.0f},
        {200.0f, 150.0f, 1452.9f, kStage18RegionPool, 180.0f},
    };
    for (const Case& c : cases) {
        const std::uint32_t code = Stage18RegionAt(c.x, c.y, c.z);
        EXPECT_EQ(code, c.code) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(Stage18RegionWaterLevel(code), c.water) << c.x << " " << c.y << " " << c.z;
    }
    // An unknown code falls back to level 0, the same level that the shore and the beach have, so
    // 0 does not prove that a code is known.
    EXPECT_EQ(Stage18RegionWaterLevel(0x1234u), 0.0f);
}

// Puts two cameras of its own into the global camera table and restores the globals afterwards, so
// that tests can place a view by its position alone.
class Stage18CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(savedCameras_, CameraViews, sizeof savedCameras_);
        std::memcpy(savedMask_, LandViewMask, sizeof savedMask_);
        savedIndex_ = CameraViewIndex;
        std::memset(cameras_, 0, sizeof cameras_);
        CameraViews[0] = &cameras_[0];
        CameraViews[1] = &cameras_[1];
        // Slots 2 and 3 stay empty, which gives the tests an index without a camera.
        CameraViews[2] = CameraViews[3] = nullptr;
        CameraViewIndex = 0;
        // A marker that differs from the region codes expected here, so a mask that was not
        // written can be told from one that was.
        LandViewMask[0] = LandViewMask[1] = 0x5A5A5A5Au;
    }
    void TearDown() override {
        // The table still points into cameras_, which dies with the fixture; without this, later
        // code would follow dangling pointers.
        std::memcpy(CameraViews, savedCameras_, sizeof savedCameras_);
        std::memcpy(LandViewMask, savedMask_, sizeof savedMask_);
        CameraViewIndex = savedIndex_;
    }
    // Sets the position only; the rest of the camera stays zero from SetUp.
    void Put(int n, float x, float y, float z) { cameras_[n].position = {x, y, z}; }

    CameraView cameras_[2];

private:
    CameraView* savedCameras_[kCameraMax];
    std::uint32_t savedMask_[2];
    int savedIndex_;
};

TEST_F(Stage18CameraTest, ViewMaskGoesToTheCameraOrTheGivenWord) {
    Put(0, 611.0f, 50.0f, 459.9f);
    Put(1, -300.0f, 300.0f, 900.0f);
    // The 7 is a marker: it must survive the calls for cameras 0 and 1, whose codes go to
    // LandViewMask instead.
    std::uint32_t word = 7;
    Stage18ViewMaskUpdate(0, &word);
    EXPECT_EQ(LandViewMask[0], kStage18RegionShore);
    EXPECT_EQ(word, 7u);
    Stage18ViewMaskUpdate(1, &word);
    EXPECT_EQ(LandViewMask[1], kStage18RegionWest);
    // A camera that does not exist has no region: nothing is written.
    Stage18ViewMaskUpdate(2, &word);
    EXPECT_EQ(word, 7u);
    // The argument is a camera index here, not a region code: camera 1 at x -300 is in the west
    // region with level 245, camera 0 is on the shore with level 0.
    EXPECT_EQ(Stage18WaterLevel(1), 245.0f);
    EXPECT_EQ(Stage18WaterLevel(0), 0.0f);
}

// "BgClip" runs with its task: the task is not a camera index, and camera 0's
// mask follows its region.
TEST_F(Stage18CameraTest, BgClipExecUpdatesCameraZero) {
    Put(0, 200.0f, 150.0f, 1150.0f);
    // Camera 1 is given a region of its own, so an update that reached it would replace the marker
    // in its mask.
    Put(1, -300.0f, 300.0f, 900.0f);
    Task task{};
    Stage18ViewMaskExec(&task);
    EXPECT_EQ(LandViewMask[0], kStage18RegionPool);
    EXPECT_EQ(LandViewMask[1], 0x5A5A5A5Au);
}

// --- Boxes ---

TEST(Stage18Boxes, PoolBoxIsOpenAndSurfBoxClosed) {
    // Shared by the pool rows only; the surf box has no height and uses its own struct below.
    struct Case {
        float x, y, z;
        bool pool;
    };
    // Every limit tried here is outside the box: x runs between 100 and 270, z between 900 and
    // 1220, and y must be below 100. No row tries a lower limit for y.
    const Case pool[] = {
        {100.0f, 50.0f, 1000.0f, false}, {100.1f, 50.0f, 1000.0f, true}, {269.9f, 50.0f, 1000.0f, true},
        {270.0f, 50.0f, 1000.0f, false}, {200.0f, 50.0f, 900.0f, false}, {200.0f, 50.0f, 900.1f, true},
        {200.0f, 50.0f, 1220.0f, false}, {200.0f, 99.9f, 1000.0f, true}, {200.0f, 100.0f, 1000.0f, false},
    };
    for (const Case& c : pool) EXPECT_EQ(Stage18InPoolBox(c.x, c.y, c.z), c.pool) << c.x << " " << c.y << " " << c.z;
    struct Surf {
        float x, z;
        bool in;
    };
    // Here the limits belong to the box: x from -90 to 320 and z from 860 to 1215, each tried on
    // the limit and 0.1 beyond it.
    const Surf surf[] = {
        {-90.0f, 900.0f, true},  {-90.1f, 900.0f, false}, {320.0f, 900.0f, true},  {320.1f, 900.0f, false},
        {0.0f, 860.0f, true},    {0.0f, 859.9f, false},   {0.0f, 1215.0f, true},   {0.0f, 1215.1f, false},
    };
    for (const Surf& s : surf) EXPECT_EQ(Stage18InSurfBox(s.x, s.z), s.in) << s.x << " " << s.z;
}

// --- The load ---

class Stage18Module : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        // Installed after the base set-up and before any test body, so the load runs against this
        // fixture's services.
        StageServicesCurrent = &services_;
        savedMap_ = LandMapLoaded;
    }
    void TearDown() override {
        // Comes first, while the fixture's services are still installed; the pointer must then go
        // back to the default because services_ ends with the fixture.
        Stage18Free();
        LandMapLoaded = savedMap_;
        StageServicesCurrent = &StageServicesDefault;
        TaskTest::TearDown();
    }
    StageServices services_{};
    int savedMap_ = 0;
};

// The stage loads no value map, yet switches the map on: the land's lookups
// then give their callers' values, not all bits.
TEST_F(Stage18Module, LoadSwitchesTheValueMapOnWithoutAPicture) {
    // Cleared so that the 1 expected below can only come from the load.
    LandMapLoaded = 0;
    Stage18Load();
    EXPECT_EQ(LandMapLoaded, 1);
    EXPECT_EQ(LandMapLookup(0x400u, 200.0f, 1300.0f), 0x400u);
}

} // namespace stg18_test
