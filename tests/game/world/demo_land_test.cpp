// The demo stage's land from the data library: ground heights, walls, the
// step and the water, with exact heights and normals; the pet lobby's land
// under its gates.
#include <gtest/gtest.h>

#include "platform/fs/host_path.h"
#include "src/core/data_library.h"
#include "tests/game/land_fixture.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

namespace {

// Runs the land queries on the tables of the built data library, loaded from a temporary folder
// that stands in for the game's base directory. SetUp copies the library there, loads it, looks up
// the demo stage's table by symbol and makes it the current land. Each ground or wall query is
// then preceded by a Refresh at the same point, which Ground does for its callers. The tables live
// in the library's own memory, so TearDown lets go of them before unloading it.
class DemoLandTest : public landtest::LandFixture {
protected:
    void SetUp() override {
        LandFixture::SetUp();
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        // The copy must lie at this path under the new base directory before DataLibraryLoad is
        // called.
        dir_.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        table_ = static_cast<const LandTable*>(DataLibGetSymbol("objLandTable0003"));
        ASSERT_NE(table_, nullptr);
        LandCurrentTable = table_;
        LandCollisionEnabled = 1;
    }
    void TearDown() override {
        // The current table and the polygon cache are cleared while the library is still loaded;
        // afterwards a pointer into it would dangle.
        LandCurrentTable = nullptr;
        LandPolygonCacheInit();
        DataLibraryUnload();
        platform::fs::SetBaseDirectory(savedBase_);
        LandFixture::TearDown();
    }
    // Returns the height of the ground below the starting y, so the same x and z can give
    // different answers: at (-35, 35) a start at 30 finds the step and a start at 9 the floor
    // beneath it. The angle is written only when the caller passes a place for it.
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
    // The water is the fifth entry past the drawn ones, index drawnCount + 4.
    EXPECT_EQ(table_->entries.get()[DEMO_STAGE_DRAWN_ENTRIES + 4].flags, DEMO_STAGE_WATER_FLAGS);
}

TEST_F(DemoLandTest, GroundHeights) {
    // Starts at -1 so that the 0 expected on flat ground must have been written by the query.
    std::int32_t angleZ = -1;
    EXPECT_FLOAT_EQ(Ground(0, 20, 0, &angleZ), 0.0f);
    EXPECT_EQ(angleZ, 0);
    EXPECT_FLOAT_EQ(Ground(150, 60, 0, &angleZ), 25.0f);  // the ramp
    // A full turn is 65536 units, so 4836 is about 26.57 degrees, a slope that rises 1 for every 2
    // along x.
    EXPECT_EQ(angleZ, 4836);
    EXPECT_FLOAT_EQ(Ground(-35, 30, 35), DEMO_STAGE_STEP_Y);  // the step
    EXPECT_FLOAT_EQ(Ground(-35, 9, 35), 0.0f);                // under the step: the floor
    EXPECT_FLOAT_EQ(Ground(-80, 20, 80), 0.0f);               // water is not ground
    EXPECT_FLOAT_EQ(Ground(220, -40, 0), DEMO_STAGE_PIT_Y);   // the gap's pit
    EXPECT_FLOAT_EQ(Ground(300, 40, 0), DEMO_STAGE_LEDGE_Y);  // the ledge beyond it
    // The value -1000000 is the answer for no ground at all.
    EXPECT_FLOAT_EQ(Ground(600, 20, 0), -1000000.0f);         // off the land
}

TEST_F(DemoLandTest, SixWaysFindTheWallAndTheWater) {
    Refresh({0, 50, -90});
    LandSixAxisQuery q{};
    q.point = {0, 50, -90};
    EXPECT_EQ(LandProbeSixWays(&q), 1);
    ASSERT_TRUE(q.hits[kLandAxisNegZ].found);
    // The wall stands 10 beyond the point, which is at z -90, and its normal faces back toward the
    // point.
    EXPECT_FLOAT_EQ(q.hits[kLandAxisNegZ].coordinate, -100.0f);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisNegZ].normal.z, 1.0f);
    // A quarter turn, as the wall is upright.
    EXPECT_EQ(q.hits[kLandAxisNegZ].angleX, 0x4000);
    EXPECT_FLOAT_EQ(q.hits[kLandAxisFloor].coordinate, 0.0f);
    EXPECT_FALSE(q.hits[kLandAxisPosZ].found);

    Refresh({-80, 20, 80});
    // Cleared so that no hit of the first probe can pass for one of the second.
    q = {};
    q.point = {-80, 20, 80};
    EXPECT_EQ(LandProbeSixWaysWater(&q), 1);
    // At this same spot Ground answers 0: only the water variant of the probe takes the water
    // surface for a floor.
    EXPECT_FLOAT_EQ(q.hits[kLandAxisFloor].coordinate, DEMO_STAGE_WATER_Y);
    EXPECT_EQ(q.hits[kLandAxisFloor].flags, DEMO_STAGE_WATER_FLAGS);
}

TEST_F(DemoLandTest, MovingLandCarriesItsHeightShift) {
    Task* lift = TaskCreateWithWork(kTaskEntity | kTaskWork3, 1, nullptr, "lift");
    ASSERT_NE(lift, nullptr);
    // Slot 5 of the task's third work is the height shift: the floor stands at 30 from the
    // object's position, and 2.5 more gives 32.5.
    static_cast<TaskWork3*>(lift->work3)->w[5].f = 2.5f;
    LandDynamicAdd(0x1, Object({landtest::Floor(0, -10, 10, -10, 10)}, {50, 30, 50}), lift);
    EXPECT_FLOAT_EQ(Ground(50, 40, 50), 32.5f);
}

// The lobby sets its hero gate at height 51 and its dark gate at -51 (and
// players back from those gardens beside them): its land holds a terrace and
// a pit there, each reached by a ramp, with walls that keep a player on the
// floor out from under the terrace and a player in the pit inside it.
TEST_F(DemoLandTest, TheLobbyGatesStandOnGroundThatRampsReach) {
    table_ = static_cast<const LandTable*>(DataLibGetSymbol("objLandTableLobbyhdk"));
    ASSERT_NE(table_, nullptr);
    // The variants must share the entries of the table above, by pointer. A symbol that is not
    // found yields null and fails the comparison under its own name.
    for (const char* variant : {"objLandTableLobby000", "objLandTableLobby00k", "objLandTableLobbyh0k",
                                "objLandTableLobby0dk"})
        EXPECT_EQ(DataLibGetSymbol(variant) ? static_cast<const LandTable*>(DataLibGetSymbol(variant))->entries.get()
                                            : nullptr,
                  table_->entries.get())
            << variant;
    LandCurrentTable = table_;
    // The table has changed since SetUp, so the cache is started afresh with it.
    LandPolygonCacheInit();
    struct Row {
        float x, y, z; // y: where the query starts
        float ground;
        const char* what;
    };
    const Row rows[] = {
        {0.0f, 20.0f, 0.0f, 0.0f, "the exit"},
        {99.0f, 20.0f, 99.0f, 0.0f, "the neutral gate"},
        {-104.0f, 20.0f, -104.0f, 0.0f, "the kindergarten gate"},
        {0.9f, 70.0f, -121.0f, 51.0f, "the hero gate"},
        {22.0f, 70.0f, -120.0f, 51.0f, "back from the hero garden"},
        {0.0f, 70.0f, -96.0f, 51.0f, "the terrace's edge"},
        {0.0f, 70.0f, -94.0f, 0.0f, "the floor beside it"},
        {90.0f, 70.0f, -122.0f, 25.5f, "halfway up the ramp"},
        {139.0f, 70.0f, -122.0f, 0.51f, "the ramp's foot"},
        {160.0f, 70.0f, -122.0f, 0.0f, "the floor before it"},
        {1.1f, -30.0f, 122.0f, -51.0f, "the dark gate"},
        {-33.0f, -30.0f, 115.0f, -51.0f, "back from the dark garden"},
        {0.0f, 20.0f, 94.0f, 0.0f, "the floor beside the pit"},
        {0.0f, 20.0f, 96.0f, -51.0f, "the pit's edge"},
        {-100.0f, 20.0f, 122.0f, -25.5f, "halfway down the ramp"},
        {-160.0f, 20.0f, 122.0f, 0.0f, "the floor above it"},
    };
    // The terrace ramp falls from 51 at x 40 to 0 at x 140, 0.51 for each unit: x 90 gives 25.5
    // and x 139 gives 0.51.
    for (const Row& r : rows) EXPECT_NEAR(Ground(r.x, r.y, r.z), r.ground, 1e-3f) << r.what;

    // The walls face the side they keep a player on.
    struct Wall {
        // Where the probe starts: above the floor for the terrace's walls, below it for those of
        // the pit.
        qzVector at;
        int axis;
        float coordinate;
        qzVector normal;
        const char* what;
    };
    const Wall walls[] = {
        {{0.0f, 20.0f, -90.0f}, kLandAxisNegZ, -95.0f, {0.0f, 0.0f, 1.0f}, "the terrace's side"},
        {{100.0f, 20.0f, -90.0f}, kLandAxisNegZ, -95.0f, {0.0f, 0.0f, 1.0f}, "the ramp's side"},
        {{-45.0f, 20.0f, -120.0f}, kLandAxisPosX, -40.0f, {-1.0f, 0.0f, 0.0f}, "the terrace's end"},
        {{0.0f, -30.0f, 100.0f}, kLandAxisNegZ, 95.0f, {0.0f, 0.0f, 1.0f}, "the pit's side"},
        {{35.0f, -30.0f, 120.0f}, kLandAxisPosX, 40.0f, {-1.0f, 0.0f, 0.0f}, "the pit's end"},
    };
    for (const Wall& w : walls) {
        Refresh(w.at);
        LandSixAxisQuery q{};
        q.point = w.at;
        LandProbeSixWays(&q);
        const LandSurfaceHit& hit = q.hits[w.axis];
        // Stops at a wall that is not found, since the checks below would compare a hit that was
        // never filled.
        ASSERT_TRUE(hit.found) << w.what;
        EXPECT_FLOAT_EQ(hit.coordinate, w.coordinate) << w.what;
        EXPECT_NEAR(hit.normal.x, w.normal.x, 1e-5f) << w.what;
        EXPECT_NEAR(hit.normal.z, w.normal.z, 1e-5f) << w.what;
    }
}

} // namespace
