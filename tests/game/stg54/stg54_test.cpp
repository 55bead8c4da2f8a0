// Stage 54: its object list (stage 28's objects, its own ship in row 70), the
// typed copy of the land table seen from 10000.0, the view masks by camera
// place, and the ship's volume, frame and variant.
#include <gtest/gtest.h>

#include <cstring>

#include "src/stage_kit/sand/o_pc_chimney.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/stg54/o_pc2_ship.h"
#include "src/stg54/stg54.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace stg54_test {

// Checks stage 54's object table and a few functions that turn plain numbers into a result: a land
// copy, a view mask, a sound volume, an animation frame. Each test feeds literal inputs straight
// to the code and compares what comes back, with no stage load and no task running. Nothing is
// carried from one test to the next, so their order does not matter. The tables favour values on
// both sides of a border, because that is where a changed comparison shows first.
TEST(Stage54ObjectList, CountAndRowsByOwner) {
    ASSERT_EQ(Stage54ObjectList.count, 73u);
    const struct {
        int index;
        const char* name;
        void (*exec)(Task*);
        std::int16_t flags;
        float rangeSq;
    } rows[] = {
        {65, "WALL", PcWallInit, 1, 1000000.0f},   {66, "CHIMNEY", ChimneyInit, 1, 25000000.0f},
        {67, "NEON", PcNeonInit, 1, 6250000.0f},   {69, "WARP", PcWarpInit, 0, 0.0f},
        {70, "SHIP", ShipStart, 1, 25000000.0f},
    };
    // The range is stored squared: 25000000 is 5000 squared, 6250000 is 2500 squared and 1000000
    // is 1000 squared.
    for (const auto& r : rows) {
        const ObjectListEntry& e = Stage54ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.exec, r.exec) << r.index;
        EXPECT_EQ(e.flags, r.flags) << r.index;
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.index;
    }
    for (const int i : {15, 17, 24, 41, 53, 61}) {
        EXPECT_STREQ(Stage54ObjectList.rows[i].name, "RING") << i;
        // Comparing with row 0 proves that these rows run the same ring code, not merely that they
        // carry its name.
        EXPECT_EQ(Stage54ObjectList.rows[i].exec, Stage54ObjectList.rows[0].exec) << i;
    }
    EXPECT_STREQ(Stage54ObjectList.rows[56].name, "E GHOST");
    EXPECT_STREQ(Stage54ObjectList.rows[72].name, "LINKLINK");
    // "E PATH" is the enemy here (stage 28 puts a ring in that row).
    EXPECT_NE(Stage54ObjectList.rows[59].exec, Stage54ObjectList.rows[0].exec);
}

TEST(Stage54Land, TypedCopySeenFarAndNoneWithoutATable) {
    LandTable table{};
    table.count = 7;
    table.drawDistance = 2500.0f;
    LandTable copy{};
    const LandTable* installed = Stage54LandCopy(&table, &copy);
    ASSERT_EQ(installed, &copy);
    EXPECT_EQ(copy.count, 7);
    EXPECT_EQ(copy.drawDistance, kStage54DrawDistance);
    EXPECT_EQ(table.drawDistance, 2500.0f) << "the library's table is left alone";
    // The fill pattern makes a write visible: had the null call touched the first byte, it would
    // no longer read 0xAB.
    std::memset(&copy, 0xAB, sizeof copy);
    EXPECT_EQ(Stage54LandCopy(nullptr, &copy), nullptr);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&copy)[0], 0xAB) << "nothing is copied from a null table";
}

TEST(Stage54BgClip, ViewMaskByCameraPlace) {
    const struct {
        float x, z;
        std::uint32_t mask;
    } cases[] = {
        {-1300.0f, 99999.0f, 0x200}, {-1250.0f, 0.0f, 0x2},  {-1249.0f, 4899.0f, 0x2}, {0.0f, 4900.0f, 0x4},
        {1559.0f, 9000.0f, 0x4},     {1560.0f, 7499.0f, 0x8}, {1560.0f, 7500.0f, 0x10}, {6699.0f, 9299.0f, 0x10},
        {6699.0f, 9300.0f, 0x20},    {7000.0f, 10000.0f, 0x40}, {7500.0f, 10000.0f, 0x80}, {9839.0f, 8000.0f, 0x80},
        {9840.0f, 8000.0f, 0x100},
    };
    // A border value belongs to the far side: at x 1560 the mask is 0x8 for z 7499 and 0x10 for z
    // 7500.
    for (const auto& c : cases) EXPECT_EQ(Stage54ViewMask(c.x, c.z), c.mask) << c.x << " " << c.z;
}

TEST(Stage54Ship, VolumeFallsFrom85ToMinus25AsASignedByte) {
    const struct {
        float d;
        bool plays;
        int volume;
    } cases[] = {
        {0.0f, true, 85}, {750.0f, true, 85}, {751.0f, true, 84}, {1125.0f, true, 30},
        {1499.0f, true, -24}, {1500.0f, false, 0}, {5000.0f, false, 0},
    };
    // The volumes fit 85 - 110 * (d - 750) / 750, cut toward zero: 1125 gives 85 - 55 = 30, and
    // 1499 gives -24.85, so -24.
    for (const auto& c : cases) {
        const ShipSound s = Stage54ShipVolume(c.d);
        EXPECT_EQ(s.plays, c.plays) << c.d;
        if (c.plays) {
            EXPECT_EQ(s.volume, c.volume) << c.d;
        }
    }
}

TEST(Stage54Ship, FrameStepsAndWraps) {
    // The step is 0.667 * (1 + scale y). From 198.5 it reaches 199.167, past 199, and restarts at
    // 0; from 0.2 with scale -2 it reaches -0.467 and goes to 199.
    EXPECT_FLOAT_EQ(Stage54ShipFrameStep(10.0f, 0.0f), 10.667f);
    EXPECT_FLOAT_EQ(Stage54ShipFrameStep(10.0f, -1.0f), 10.0f) << "scale y of -1 stops it";
    EXPECT_FLOAT_EQ(Stage54ShipFrameStep(199.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Stage54ShipFrameStep(198.3f, 0.0f), 198.967f);
    EXPECT_FLOAT_EQ(Stage54ShipFrameStep(198.5f, 0.0f), 0.0f) << "past the last frame";
    EXPECT_FLOAT_EQ(Stage54ShipFrameStep(0.2f, -2.0f), 199.0f) << "backwards wraps to the last frame";
    // No single threshold explains these: 1 lies between 0 and 2.5, yet only those two are solid.
    EXPECT_TRUE(Stage54ShipSolid(0.0f));
    EXPECT_TRUE(Stage54ShipSolid(2.5f));
    EXPECT_FALSE(Stage54ShipSolid(1.0f));
    EXPECT_FALSE(Stage54ShipSolid(-3.0f));
}

} // namespace stg54_test
