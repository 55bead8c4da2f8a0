// The demo stage's land from the data library: ground heights, walls, the
// step and the water, with exact heights and normals.
#include <gtest/gtest.h>

#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "tests/game/land_fixture.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace {

class DemoLandTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        table_ = static_cast<const LandTable*>(DataLibGetSymbol("objLandTable0003"));
        ASSERT_NE(table_, nullptr);
        LandCurrentTable = table_;
        LandCollisionEnabled = 1;
    }
    void TearDown() override {
        LandCurrentTable = nullptr;
        LandPolygonCacheInit();
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        LandFixture::TearDown();
    }
    float Ground(float x, float y, float z, std::int32_t* angleZ = nullptr) {
        Refresh({x, y, z});
        std::int32_t angles[3];
        const float h = GroundHeightAt(x, y, z, angles);
        if (angleZ) *angleZ = angles[2];
        return h;
    }

    testsupport::TempDir dir_;
    std::string savedBase_;
    const LandTable* table_ = nullptr;
};

TEST_F(DemoLandTest, TheTableAsTheLibraryHoldsIt) {
    EXPECT_EQ(table_->count, DEMO_STAGE_LAND_ENTRIES);
    EXPECT_EQ(table_->drawnCount, DEMO_STAGE_DRAWN_ENTRIES);
    EXPECT_EQ(table_->motionCount, 1);
    EXPECT_STREQ(table_->texListName.get(), "landtx00");
    EXPECT_EQ(table_->entries.get()[DEMO_STAGE_DRAWN_ENTRIES + 4].flags, DEMO_STAGE_WATER_FLAGS);
}

TEST_F(DemoLandTest, GroundHeights) {
    std::int32_t angleZ = -1;
    EXPECT_FLOAT_EQ(Ground(0, 20, 0, &angleZ), 0.0f);
    EXPECT_EQ(angleZ, 0);
    EXPECT_FLOAT_EQ(Ground(150, 60, 0, &angleZ), 25.0f);  // the ramp
    EXPECT_EQ(angleZ, 4836);
    EXPECT_FLOAT_EQ(Ground(-35, 30, 35), DEMO_STAGE_STEP_Y);  // the step
    EXPECT_FLOAT_EQ(Ground(-35, 9, 35), 0.0f);                // under the step: the floor
    EXPECT_FLOAT_EQ(Ground(-80, 20, 80), 0.0f);               // water is not ground
    EXPECT_FLOAT_EQ(Ground(220, -40, 0), DEMO_STAGE_PIT_Y);   // the gap's pit
    EXPECT_FLOAT_EQ(Ground(300, 40, 0), DEMO_STAGE_LEDGE_Y);  // the ledge beyond it
    EXPECT_FLOAT_EQ(Ground(600, 20, 0), -1000000.0f);         // off the land
}

TEST_F(DemoLandTest, SixWaysFindTheWallAndTheWater) {
    Refresh({0, 50, -90});
    LandSixAxisQuery q{};
    q.point = {0, 50, -90};
    EXPECT_EQ(LandProbeSixWays(&q), 1);
    ASSERT_TRUE(q.hits[kLandAxisNegZ].found);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisNegZ].coordinate, -100.0f);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisNegZ].normal.z, 1.0f);
    EXPECT_EQ(q.hits[kLandAxisNegZ].angleX, 0x4000);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisFloor].coordinate, 0.0f);
    EXPECT_FALSE(q.hits[kLandAxisPosZ].found);

    Refresh({-80, 20, 80});
    q = {};
    q.point = {-80, 20, 80};
    EXPECT_EQ(LandProbeSixWaysWater(&q), 1);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisFloor].coordinate, DEMO_STAGE_WATER_Y);
    EXPECT_EQ(q.hits[kLandAxisFloor].flags, DEMO_STAGE_WATER_FLAGS);
}

TEST_F(DemoLandTest, MovingLandCarriesItsHeightShift) {
    Task* lift = TaskCreateWithWork(kTaskEntity | kTaskWork3, 1, nullptr, "lift");
    ASSERT_NE(lift, nullptr);
    static_cast<TaskWork3*>(lift->work3)->w[5].f = 2.5f;
    LandDynamicAdd(0x1, Object({landtest::Floor(0, -10, 10, -10, 10)}, {50, 30, 50}), lift);
    EXPECT_FLOAT_EQ(Ground(50, 40, 50), 32.5f);
}

} // namespace
