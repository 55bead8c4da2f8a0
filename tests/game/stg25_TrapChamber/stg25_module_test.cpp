// Stage 25's module: its object list, the room of a camera on both sides of
// each edge, the water levels of its pools, the view-edge test at the pool
// surface, the floor tiles' pulse and colour, the sand-pit hiss and the
// turning corners of the hall.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "src/core/game_state.h"
#include "src/stage_module/stage_services.h"
#include "src/object/view_under_water.h"
#include "src/stg25_TrapChamber/stg25.h"
#include "port/sound/se_manager.h"
#include "src/world/land.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"
#include "tests/game/stage_light_fixture.h"
#include "tests/game/task_fixture.h"

namespace stg25_module_test {

// The stage's own rows are compared field by field, the common ones just by name and flags. Row
// order matters because the tests look objects up by index.
TEST(Stage25ObjectList, RowsAreThoseOfTheStage) {
    ASSERT_EQ(Stage25ObjectList.count, 96u);
    struct Row {
        int index;
        const char* name;
        int work;
        int flags;
        float rangeSq;
    };
    // In this table a row has flag 1 exactly when it has a range. The range is stored squared:
    // 250000 stands for a distance of 500 and 62500 for 250.
    const Row own[] = {
        {57, "SANDGLASS", 7, 1, 1000000.0f}, {58, "DOOR", 7, 1, 1000000.0f},  {62, "FIREPOT", 2, 0, 0.0f},
        {63, "MOUTH", 2, 1, 250000.0f},      {64, "TORCH", 2, 0, 0.0f},       {65, "TORCH2", 2, 0, 0.0f},
        {66, "MIKOSHI", 2, 0, 0.0f},         {67, "TREASURE", 2, 0, 0.0f},    {68, "STORE", 2, 0, 0.0f},
        {69, "PAINTING", 2, 0, 0.0f},        {70, "SHADOW", 2, 0, 0.0f},      {71, "BAT", 2, 1, 62500.0f},
        {72, "TAIMATSU", 2, 0, 0.0f},        {73, "WARP", 2, 1, 360000.0f},   {74, "WARP2", 2, 1, 360000.0f},
        {75, "FAN", 2, 0, 0.0f},             {76, "MECHA", 2, 0, 0.0f},       {77, "SHAFT", 2, 0, 0.0f},
        {78, "SPINNER", 2, 0, 0.0f},         {79, "LIONHEAD", 3, 0, 0.0f},    {80, "BIRIBIRI", 2, 0, 0.0f},
        {81, "DOOR LIGHT", 2, 1, 250000.0f}, {84, "MAP", 10, 0, 0.0f},        {90, "SCORPION", 2, 1, 160000.0f},
        {91, "BUG", 2, 1, 90000.0f},
    };
    for (const Row& r : own) {
        const ObjectListEntry& e = Stage25ObjectList.rows[r.index];
        EXPECT_STREQ(e.name, r.name) << r.index;
        EXPECT_EQ(e.workFlags, r.work) << r.name;
        EXPECT_EQ(e.level, 2) << r.name;
        EXPECT_EQ(e.flags, r.flags) << r.name;
        EXPECT_EQ(e.rangeSq, r.rangeSq) << r.name;
    }
    const Row common[] = {
        {0, "RING", 2, 0x10, 0.0f},      {19, "CONTWOOD", 2, 0, 0.0f}, {20, "CONTIRON", 2, 0, 0.0f},
        {27, "SOLIDBOX", 2, 0, 0.0f},    {55, "E KYOKO", 2, 4, 0.0f},  {56, "E KUMI", 2, 4, 0.0f},
        {59, "E EMI", 2, 4, 0.0f},       {60, "LIGHT SW", 2, 0, 0.0f}, {61, "E GOLD", 2, 4, 0.0f},
        {82, "E 1000", 2, 4, 0.0f},      {83, "E GHOST", 2, 4, 0.0f},  {85, "SG_ITEMBOX", 2, 0, 0.0f},
        {89, "SG_SEARCHBOX", 2, 0, 0.0f}, {92, "E UNI", 2, 4, 0.0f},   {93, "RING", 2, 0x10, 0.0f},
        {94, "PLOK THE CAT", 2, 4, 0.0f}, {95, "DOORT", 2, 0, 0.0f},
    };
    for (const Row& r : common) {
        EXPECT_STREQ(Stage25ObjectList.rows[r.index].name, r.name) << r.index;
        EXPECT_EQ(Stage25ObjectList.rows[r.index].flags, r.flags) << r.name;
    }
    // This covers the rows that neither table names as well: every index in the list needs a
    // routine to run.
    for (unsigned i = 0; i < Stage25ObjectList.count; ++i) EXPECT_NE(Stage25ObjectList.rows[i].exec, nullptr) << i;
}

// Each result is a single room bit. The areas overlap, so the order of the rows decides: at x
// 1100, z 1100 the test on z wins and gives 0x00400000, while z 1099.9 at the same x gives
// 0x80000000.
TEST(Stage25Rooms, FirstMatchingRowOnBothSidesOfEachEdge) {
    struct Row {
        float x, y, z;
        std::uint32_t room;
    };
    // Neighbouring points differ by a small step on one axis to pin which side owns the edge.
    // Height counts too: at z 215, y -30 still gives 0x00000020, but y -30.1 gives 0x00000800.
    const Row rows[] = {
        {0.0f, 0.0f, 1100.0f, 0x00400000u},     {0.0f, 0.0f, 1099.9f, 0x00000020u},
        {1100.0f, 0.0f, 1099.9f, 0x80000000u},  {1099.9f, 0.0f, 1099.9f, 0x00000004u},
        {1100.0f, 0.0f, 1100.0f, 0x00400000u},  {290.0f, 0.0f, -600.1f, 0x00000008u},
        {289.9f, 0.0f, -600.1f, 0x00010000u},   {290.0f, 0.0f, -600.0f, 0x00008000u},
        {290.0f, 0.0f, -290.0f, 0x00001000u},   {290.0f, 0.0f, -291.0f, 0x00008000u},
        {409.9f, 0.0f, 600.0f, 0x00200000u},    {410.0f, 0.0f, 600.0f, 0x00000004u},
        {-410.0f, 0.0f, 869.9f, 0x00200000u},   {-410.1f, 0.0f, 869.9f, 0x00000002u},
        {0.0f, 0.0f, 870.0f, 0x00000020u},      {290.0f, 0.0f, 599.9f, 0x00004000u},
        {290.0f, 0.0f, 289.9f, 0x00000020u},    {-250.1f, 0.0f, 250.0f, 0x00002000u},
        {-250.0f, 0.0f, 250.0f, 0x00000020u},   {-250.1f, 0.0f, 214.9f, 0x00001000u},
        {-400.0f, -30.0f, 215.0f, 0x00000020u}, {-400.0f, -30.0f, 214.9f, 0x00001000u},
        {-400.1f, 0.0f, 0.0f, 0x00000800u},     {0.0f, -30.1f, 215.0f, 0x00000800u},
        {0.0f, -31.0f, 0.0f, 0x00000800u},      {0.0f, 0.0f, -400.0f, 0x00001000u},
        {0.0f, 0.0f, -400.1f, 0x00000800u},     {0.0f, 0.0f, -600.1f, 0x00010000u},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Stage25RoomOfPoint(r.x, r.y, r.z), r.room) << r.x << ", " << r.y << ", " << r.z;
}

// A pool leaves out its lower edge and includes its upper one. At z -720, x -720 is in the pool at
// -45, while x -820 misses it and falls through to the larger one at -95. Points in no pool give
// kStage25NoWater.
TEST(Stage25Water, PoolsExclusiveBelowInclusiveAboveFirstMatchWins) {
    struct Row {
        float x, z, level;
    };
    const Row rows[] = {
        {-720.0f, -720.0f, -45.0f},  {-721.0f, -719.0f, -95.0f},  {-820.0f, -720.0f, -95.0f},
        {-819.9f, -819.9f, -45.0f},  {-690.0f, -570.0f, -95.0f},  {-1010.0f, -600.0f, kStage25NoWater},
        {-689.9f, -570.0f, -10.0f},  {320.0f, 320.0f, -10.0f},    {320.5f, 0.0f, kStage25NoWater},
        {0.0f, 320.1f, kStage25NoWater}, {850.0f, -750.0f, 10.0f}, {850.1f, -750.0f, -40.0f},
        {800.0f, -850.0f, -40.0f},   {920.0f, -920.0f, kStage25NoWater}, {750.0f, -800.0f, kStage25NoWater},
    };
    for (const Row& r : rows) EXPECT_EQ(Stage25WaterLevelAt(r.x, r.z), r.level) << r.x << ", " << r.z;
}

TEST(Stage25Water, ViewEdgeAtThePoolSurface) {
    struct Row {
        float above;
        int pitch;
        int under;
    };
    // A level camera's lower view edge at depth 1 is 0.525 below it.
    const Row rows[] = {{0.5f, 0, 1}, {1.0f, 0, 0}, {3.1f, 0, 0}, {-0.1f, 0, 0}};
    // At 0.5 above the surface the lower edge lies 0.025 under water, so the result is 1; at 1.0
    // it is still 0.475 above. A camera already below the surface gives 0, because the test is for
    // a view that straddles it.
    for (const Row& r : rows) EXPECT_EQ(ViewEdgeUnderWater(-45.0f + r.above, r.pitch, -45.0f), r.under) << r.above;
}

// A phase adds 60 frames to the clock before it wraps at 180. Phase 1 therefore peaks at 124 and
// phase 2 at 64, both landing on local frame 4.
TEST(Stage25Floor, TilesGlowFor120OfEvery180FramesShiftedByPhase) {
    struct Row {
        int phase;
        std::uint32_t t;
        float f;
    };
    // Brightness rises by a quarter a frame up to 1 at frame 4, then falls from frame 5 by 1/114 a
    // frame, never below 0.2. Frame 96 gives 23/114, just above that floor; frame 97 would give
    // 22/114 and is held at 0.2.
    const Row rows[] = {
        {0, 4, 1.0f},    {0, 184, 1.0f}, {1, 124, 1.0f}, {1, 304, 1.0f}, {3, 4, 1.0f}, {3, 184, 1.0f},
        {0, 3, 0.75f},   {0, 5, 1.0f},   {0, 6, 113.0f / 114.0f},       {0, 96, 23.0f / 114.0f},
        {0, 97, 0.2f},   {0, 119, 0.2f}, {0, 120, 0.2f}, {0, 179, 0.2f}, {0, 0, 0.2f}, {2, 64, 1.0f},
    };
    for (const Row& r : rows) EXPECT_FLOAT_EQ(Stage25FloorBrightness(r.phase, r.t), r.f) << r.phase << " at " << r.t;
    // The phases of the first row: tiles 0 and 3 in step, tile 1 a third later.
    EXPECT_EQ(kStage25FloorPhase[0], 0);
    EXPECT_EQ(kStage25FloorPhase[1], 1);
    // Phase 3 shifts the clock by 180 frames, a whole cycle, so it looks the same as phase 0
    // although the stored number differs.
    EXPECT_EQ(kStage25FloorPhase[3], 3);
    EXPECT_EQ(kStage25FloorPhase[8], 1);
    EXPECT_EQ(kStage25FloorPhase[11], 0);
    EXPECT_EQ(kStage25FloorPhase[23], 0);
}

TEST(Stage25Floor, PulseColourTruncatesEachChannel) {
    struct Row {
        float f;
        std::uint32_t colour;
    };
    // Each channel runs from 80, 60 and 50 at f 0 up to 255 at f 1, with alpha fixed at 0xFF. At
    // 0.5 red is 80 + 87.5 = 167.5, cut to 167 (0xA7); rounding would give 0xA8 and fail.
    const Row rows[] = {{1.0f, 0xFFFFFFFFu}, {0.5f, 0xFFA79D98u}, {0.2f, 0xFF73635Bu}, {0.0f, 0xFF503C32u}};
    for (const Row& r : rows) EXPECT_EQ(FloorPulseColour(r.f), r.colour) << r.f;
}

TEST(Stage25Background, PitHissVolumeAndBounds) {
    struct Row {
        float x, y, z;
        bool heard;
        int volume;
    };
    // In these rows the volume follows height alone: -20 at the bottom edge, -52 at y 0 and -99
    // just under the top. The x and z values only decide whether a pit is in reach, and x -590 is
    // already outside while -589.9 is inside.
    const Row rows[] = {
        {-400.0f, -30.1f, 800.0f, true, -20}, {-400.0f, 44.8f, 800.0f, true, -99},
        {-400.0f, 44.9f, 800.0f, false, 0},   {-400.0f, -30.2f, 800.0f, false, 0},
        {-590.0f, 0.0f, 800.0f, false, 0},    {-589.9f, 0.0f, 800.0f, true, -52},
        {400.0f, 0.0f, 1030.0f, false, 0},    {1400.0f, 0.0f, -301.0f, true, -52},
        {1400.0f, 0.0f, 0.0f, false, 0},      {1360.0f, 0.0f, 400.0f, false, 0},
    };
    for (const Row& r : rows) {
        int volume = 0;
        EXPECT_EQ(Stage25PitHiss(r.x, r.y, r.z, &volume), r.heard) << r.x << ", " << r.y << ", " << r.z;
        // When nothing is heard the volume is left unchecked, so callers should use it only after
        // a true result.
        if (r.heard) {
            EXPECT_EQ(volume, r.volume) << r.x << ", " << r.y << ", " << r.z;
        }
    }
}

TEST(Stage25Background, HallPulseAndTurningCorners) {
    // Only alpha pulses; the colour stays white. It reaches full at frame 4, is back to 0 at frame
    // 59 and repeats every 60 frames, so frame 62 acts as frame 2: half of 255, cut to 0x7F.
    EXPECT_EQ(Stage25PulseColour(0), 0x00FFFFFFu);
    EXPECT_EQ(Stage25PulseColour(4), 0xFFFFFFFFu);
    EXPECT_EQ(Stage25PulseColour(5), 0xFFFFFFFFu);
    EXPECT_EQ(Stage25PulseColour(59), 0x00FFFFFFu);
    EXPECT_EQ(Stage25PulseColour(62), 0x7FFFFFFFu);
    const float d = 35.5f;
    // Corners 0 and 1 are diagonal opposites, and so are 2 and 3; the index does not walk round
    // the square. The height argument passes through unchanged.
    const float expected[4][2] = {{d, d}, {-d, -d}, {-d, d}, {d, -d}};
    for (int k = 0; k < 4; ++k) {
        const qzVector c = Stage25HallCorner(0, k, 160.0f);
        EXPECT_NEAR(c.x, expected[k][0], 1e-4f) << k;
        EXPECT_EQ(c.y, 160.0f) << k;
        EXPECT_NEAR(c.z, expected[k][1], 1e-4f) << k;
    }
    // A quarter turn later (t x 64 = 0x4000) the corners have moved on by one.
    const qzVector q = Stage25HallCorner(256, 0, 160.0f);
    // Corner 0 has gone from (d, d) to (d, -d), the place corner 3 held at time 0. The tolerance
    // is wider than for the unturned corners.
    EXPECT_NEAR(q.x, d, 1e-3f);
    EXPECT_NEAR(q.z, -d, 1e-3f);
}

TEST(Stage25Background, HallTreeRunsItsSixtyFramesAndThumpsOnTwentyAndFifty) {
    struct Row {
        std::uint32_t t, frame;
    };
    // The frame is the unsigned remainder by 60. The largest counter value, 4294967295, leaves 15;
    // a signed counter would read it as -1 and give a negative frame.
    const Row rows[] = {{0, 0}, {20, 20}, {59, 59}, {60, 0}, {80, 20}, {119, 59}, {0xFFFFFFFFu, 15}};
    for (const Row& r : rows) EXPECT_EQ(Stage25HallFrame(r.t), r.frame) << r.t;
}

TEST(Stage25Drawing, RotateOffsetXZKeepsY) {
    qzVector v = {7.0f, 3.0f, 9.0f};
    // x and z are overwritten, not added to, so the starting 7 and 9 vanish. A quarter turn takes
    // the offset (2, 5) to (5, -2).
    RotateOffsetXZ(&v, 0x4000, 2.0f, 5.0f);
    EXPECT_NEAR(v.x, 5.0f, 1e-4f);
    EXPECT_EQ(v.y, 3.0f);
    EXPECT_NEAR(v.z, -2.0f, 1e-4f);
    // Calling again on the same vector with angle 0 gives the plain offset, which shows that
    // nothing accumulates between calls.
    RotateOffsetXZ(&v, 0, 2.0f, 5.0f);
    EXPECT_NEAR(v.x, 2.0f, 1e-5f);
    EXPECT_NEAR(v.z, 5.0f, 1e-5f);
}

// The light file's first record is kept in the saved copy right after the
// file is read.
class Stage25Lights : public stagelighttest::StageLightFileTest {
protected:
    void FreeStage() override { Stage25Free(); }
};

TEST_F(Stage25Lights, LoadKeepsTheLoadedLightInTheSavedCopy) {
    for (const int two : {0, 1}) {
        TwoPlayerMode = two;
        // The fill pattern makes sure that the saved copy checked below was written by this load
        // and not left by the previous pass.
        std::memset(StageLightSaved, 0xAB, sizeof StageLightSaved);
        Stage25Load();
        ExpectKept(two);
        // The stage is freed and the tasks are deleted before the next pass, so the load for the
        // other player mode starts afresh.
        Stage25Free();
        TaskDeleteAll();
    }
}

// The stage's own sound ids reach the bank through the table the load hands
// over: the sand pits' hiss (0x000A) is its last row. The land's value map
// is marked loaded although the stage has none.
const SeBankTable* g_stageSounds;

TEST_F(Stage25Lights, LoadHandsOverTheSoundTableAndMarksTheValueMap) {
    // The replacement service must be in place before the load, which is when the table is handed
    // over. The lambda captures nothing, so it passes the pointer out through the namespace
    // variable.
    services_.soundBank = [](const char*, const SeBankTable* table) { g_stageSounds = table; };
    g_stageSounds = nullptr;
    // Clearing the mark first proves that the 1 found later comes from the load.
    LandMapLoaded = 0;
    Stage25Load();
    ASSERT_NE(g_stageSounds, nullptr);
    const int used[] = {0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0008, 0x000A};
    for (const int id : used) {
        // The low byte of a sound id is its row in the table, so 0x000A needs at least 11 rows.
        // The assertion stops the test before a short table could be read past its end.
        ASSERT_LT(id & 0xFF, g_stageSounds->count) << std::hex << id;
        const SeBankEntry& e = g_stageSounds->entries.get()[id & 0xFF];
        EXPECT_EQ(e.bank, 5) << std::hex << id;
        EXPECT_EQ(e.cue, id & 0xFF) << std::hex << id;
    }
    EXPECT_EQ(LandMapLoaded, 1);
    Stage25Free();
    TaskDeleteAll();
    // The mark is global, so it is cleared again to keep later tests from seeing a loaded map.
    LandMapLoaded = 0;
}

} // namespace stg25_module_test
