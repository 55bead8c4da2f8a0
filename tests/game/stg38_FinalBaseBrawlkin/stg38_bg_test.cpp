// Stage 38's "BgExec" as a task: the camera crossing the water plane swaps
// the fog record and switches the debris; the light shafts' counter runs
// only below the plane, freezes in the pause menu and restarts on each dive.
#include <gtest/gtest.h>

#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_fog.h"
#include "src/stg38_FinalBaseBrawlkin/stg38.h"
#include "tests/game/task_fixture.h"

namespace stg38_bg_test {

// Runs the background task's functions by hand against a camera view owned by the fixture, so a
// test decides exactly which height, z and zone each pass sees. One test moves the camera and
// follows the zone into the fog record and the debris' mode; the other writes the zone itself and
// watches the shaft counter. All of this state is global, so the fixture saves what it replaces
// and zeroes the zone and counter on both sides of each test.
class Stage38BgTest : public tasktest::TaskTest {
protected:
    void SetUp() override {
        TaskTest::SetUp();
        savedView_ = CameraViews[0];
        savedFog_ = FogControl;
        savedState_ = StageState;
        CameraViews[0] = &view_;
        Stage38FogZone = 0;
        Stage38ShaftCounter = 0;
        StageState = kStagePlay;
    }
    void TearDown() override {
        // Slot 0 points at view_, which dies with the fixture, so the saved pointer has to go back
        // here.
        CameraViews[0] = savedView_;
        FogControl = savedFog_;
        StageState = savedState_;
        Stage38FogZone = 0;
        Stage38ShaftCounter = 0;
        Stage38MizugomiTask = nullptr;
        TaskTest::TearDown();
    }
    CameraView view_{};
    CameraView* savedView_ = nullptr;
    FogControlRecord savedFog_{};
    std::int16_t savedState_ = 0;
};

TEST_F(Stage38BgTest, CrossingThePlaneSwapsFogAndDebris) {
    Task* bg = Stage38BgStart();
    ASSERT_NE(bg, nullptr);
    Task* debris = TaskCreateWithWork(kTaskEntity, 1, NullTaskFunc, "Debris");
    ASSERT_NE(debris, nullptr);
    Stage38MizugomiTask = debris;
    struct Row {
        float y, z;
        std::int32_t zone;
        FogRecord* fog;
        std::uint8_t debrisMode;
        bool switched; // the record is made current again, the fade stopped
    } const rows[] = {
        {700.0f, 0.0f, 2, &Stage38FogB, 1, true},
        {500.0f, 400.0f, 2, &Stage38FogB, 1, false}, // below, but z not under 360
        {500.0f, 0.0f, 1, &Stage38FogA, 0, true},
        {620.0f, 0.0f, 1, &Stage38FogA, 0, false},
        {700.0f, 400.0f, 2, &Stage38FogB, 1, true},
    };
    // The rows depend on their order, because each starts in the zone the previous one left: y 500
    // moves zone 2 to 1 and counts as a switch, then y 620 finds zone 1 already set and does not.
    for (const Row& r : rows) {
        view_.position = {0.0f, r.y, r.z};
        // Set again for every row, so a 0 afterwards can only come from this pass.
        FogControl.busy = 1;
        Stage38BgExec(bg);
        EXPECT_EQ(Stage38FogZone, r.zone) << "y " << r.y << " z " << r.z;
        EXPECT_EQ(FogControl.current, r.fog) << "y " << r.y << " z " << r.z;
        EXPECT_EQ(FogControl.busy, r.switched ? 0 : 1) << "y " << r.y;
        EXPECT_EQ(debris->entity->mode, r.debrisMode) << "y " << r.y;
    }
}

TEST_F(Stage38BgTest, ShaftCounterRunsBelowFreezesInPauseRestartsOnEachDive) {
    Task* bg = Stage38BgStart();
    ASSERT_NE(bg, nullptr);
    Stage38FogZone = 1;
    for (int i = 0; i < 5; ++i) Stage38BgWaterPass(bg);
    EXPECT_EQ(Stage38ShaftCounter, 5);
    StageState = kStagePause;
    Stage38BgWaterPass(bg);
    EXPECT_EQ(Stage38ShaftCounter, 5) << "the pause menu freezes the shafts";
    StageState = kStagePlay;
    // Passing through zone 2 drops the count from 5 to 0, so the next pass below gives 1 and not
    // 6.
    Stage38FogZone = 2;
    Stage38BgWaterPass(bg);
    EXPECT_EQ(Stage38ShaftCounter, 0) << "above the plane the counter restarts";
    Stage38FogZone = 1;
    Stage38BgWaterPass(bg);
    EXPECT_EQ(Stage38ShaftCounter, 1);
}

} // namespace stg38_bg_test
