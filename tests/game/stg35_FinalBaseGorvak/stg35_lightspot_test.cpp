// The light spot under player 1: the floor's tilt and height from the four
// probes, a missing floor filled from its neighbours beside a near wall, and
// the cases that leave the spot where it was; its brightness pulse; the
// zones in which stage 35's and stage 36's backgrounds move it.
#include <gtest/gtest.h>

#include "src/core/task.h"
#include "src/stg35_FinalBaseGorvak/stg35.h"
#include "src/stage_kit/final_base/light_spot.h"
#include "src/stg36_FinalBaseKitso/stg36.h"
#include "src/world/land.h"
#include "tests/game/object/object_fixture.h"

namespace stg35_lightspot_test {

// A probe that found a floor: its height and flags, and no wall.
LightSpotProbe Floor(float height, std::uint32_t flags = 0) { return {true, height, flags, false, 0.0f}; }
// A probe that found no floor, with or without a wall nearby. The height of -1000000 would swamp
// any result that used it, so a wrong use shows up at once.
LightSpotProbe Missing(bool wall = false, float wallAt = 0.0f) { return {false, -1000000.0f, 0, wall, wallAt}; }

// Probes 0 and 1 lie along x, 2 and 3 along z. The pair with the larger height difference sets the
// tilt, and its mean is the height; the other tilt stays 0. For 10, 0, 3, 1 the x pair wins: 10
// over 30 units is 18.4 degrees, or 3355 of 65536, at height 5. With probe 0 missing beside a near
// wall, the z pair decides, 1 over 30, so the filled-in height cannot be more than 1 away from
// probe 1's 4.
TEST(LightSpot, FloorTiltAndHeightOrTheSpotStays) {
    const qzVector p = {5.0f, 10.0f, -7.0f};
    const struct {
        const char* what;
        LightSpotProbe probes[4];
        bool moved;
        std::int32_t tiltX, tiltZ;
        float height;
    } rows[] = {
        {"flat", {Floor(2.0f), Floor(2.0f), Floor(2.0f), Floor(2.0f)}, true, 0, 0, 2.0f},
        {"rising along x", {Floor(10.0f), Floor(0.0f), Floor(3.0f), Floor(1.0f)}, true, 0, 3355, 5.0f},
        {"rising along z", {Floor(1.0f), Floor(0.0f), Floor(0.0f), Floor(4.0f)}, true, 1382, 0, 2.0f},
        {"special floor", {Floor(0.0f), Floor(0.0f), Floor(0.0f, 0x800), Floor(0.0f)}, false, 0, 0, 0.0f},
        {"two missing", {Missing(true, 5.0f), Floor(0.0f), Missing(true, 5.0f), Floor(0.0f)}, false, 0, 0, 0.0f},
        {"missing, wall at 30", {Missing(true, -30.0f), Floor(4.0f), Floor(1.0f), Floor(2.0f)}, true, 347, 0, 1.5f},
        {"missing, wall at 30.1", {Missing(true, 30.1f), Floor(4.0f), Floor(1.0f), Floor(2.0f)}, false, 0, 0, 0.0f},
        {"missing, no wall", {Missing(), Floor(4.0f), Floor(1.0f), Floor(2.0f)}, false, 0, 0, 0.0f},
        {"step of 31.5", {Floor(31.5f), Floor(0.0f), Floor(0.0f), Floor(0.0f)}, true, 0, 8446, 15.75f},
        {"step of 31.6", {Floor(31.6f), Floor(0.0f), Floor(0.0f), Floor(0.0f)}, false, 0, 0, 0.0f},
    };
    for (const auto& row : rows) {
        LightSpotRecord r{};
        // A height no row can produce, so a refused solve that still wrote to the record would be
        // noticed.
        r.height = -77.0f;
        EXPECT_EQ(LightSpotSolve(p, row.probes, &r), row.moved) << row.what;
        if (!row.moved) {
            EXPECT_EQ(r.height, -77.0f) << row.what << ": left as it was";
            continue;
        }
        EXPECT_EQ(r.kind, 2) << row.what;
        EXPECT_EQ(r.x, p.x) << row.what;
        EXPECT_EQ(r.z, p.z) << row.what;
        EXPECT_EQ(r.tiltX, row.tiltX) << row.what;
        EXPECT_EQ(r.tiltZ, row.tiltZ) << row.what;
        EXPECT_FLOAT_EQ(r.height, row.height) << row.what;
    }
}

// The rows fit 0.9 plus 0.1 times a sine with a period of about 102 counts: the top is near 25,
// the middle again near 51, the bottom near 77.
TEST(LightSpot, BrightnessPulsesBetweenPointEightAndOne) {
    const struct {
        std::uint32_t count;
        float v;
    } rows[] = {{0u, 0.9f}, {25u, 0.99993f}, {51u, 0.90123f}, {77u, 0.80001f}};
    for (const auto& row : rows) EXPECT_NEAR(LightSpotBrightness(row.count), row.v, 0.0001f) << row.count;
}

// Saves the view mask the tests write, and clears both stages' previous view bits, which the
// background functions share as globals.
class LightSpotZoneTest : public objecttest::ObjectTest {
  protected:
    void SetUp() override {
        ObjectTest::SetUp();
        savedView_ = LandViewMask[0];
    }
    void TearDown() override {
        TaskDeleteAll();
        LandViewMask[0] = savedView_;
        Stage35PreviousViewBits = 0;
        Stage36PreviousViewBits = 0;
        ObjectTest::TearDown();
    }
    std::uint32_t savedView_ = 0;
};

TEST_F(LightSpotZoneTest, ProbedOnlyInItsZones) {
    // The spot follows player 1, so a player must exist before a probe can take place.
    ASSERT_NE(AddPlayer(0, 7, {0.0f, 0.0f, 0.0f}), nullptr);
    const struct {
        void (*exec)(Task*);
        void (*destroy)(Task*);
        std::uint32_t view;
        // The zones differ by stage: view 0x2 moves the spot in stage 35 but not in stage 36.
        bool probed;
    } rows[] = {
        {Stage35BgExec, Stage35BgDestroy, 0x2, true},    {Stage35BgExec, Stage35BgDestroy, 0x100, true},
        {Stage35BgExec, Stage35BgDestroy, 0x400, true},  {Stage35BgExec, Stage35BgDestroy, 0x200, false},
        {Stage35BgExec, Stage35BgDestroy, 0x40000, false}, {Stage36BgExec, Stage36BgDestroy, 0x4, true},
        {Stage36BgExec, Stage36BgDestroy, 0x10, true},   {Stage36BgExec, Stage36BgDestroy, 0x40, true},
        {Stage36BgExec, Stage36BgDestroy, 0x2, false},   {Stage36BgExec, Stage36BgDestroy, 0x200, false},
    };
    for (const auto& row : rows) {
        Task* bg = TaskCreateWithWork(kTaskEntity, 1, row.exec, "BgExec");
        ASSERT_NE(bg, nullptr);
        // The task is made with only its exec, so the stage's own cleanup is attached by hand for
        // the TaskDelete at the end of the row.
        bg->destructor = row.destroy;
        // Any non-zero value would do: it lets the check below tell a probe that cleared the byte
        // from a byte that was 0 all along.
        bg->entity->command = 9;
        LandViewMask[0] = row.view;
        row.exec(bg);
        // A probe clears entity byte 1 and makes the record.
        EXPECT_EQ(bg->entity->command == 0, row.probed) << std::hex << row.view;
        EXPECT_EQ(bg->spare1.p != nullptr, row.probed) << std::hex << row.view;
        TaskDelete(bg);
    }
}

} // namespace stg35_lightspot_test
