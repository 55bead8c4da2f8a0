// The race camera's drivers: the follow through the course cells (one cell a
// frame, the modes, the replay's reduced take, the default view before the
// first cell and the list's end), the Beginner intro's beat, the podium and
// the multiplayer view by timers and cheers.
#include "src/petworld/stg_race/alr_camera.h"

#include "platform/crt/crt_rand.h"
#include "src/core/camera_view.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/alr_camera_data.h"
#include "tests/game/task_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Steps the race camera's drivers by hand and compares slot heads, phases and the shown slot with
// worked-out values. The follow tests fill AL_RaceCamArea with cells built here and pass progress
// and creature position to AL_RaceCamFollowStep. The intro and results tests call their driver
// repeatedly and count the calls spent in each phase. The multiplayer tests run AL_RaceCameraExec,
// whose timers change which slot camera 0 shows. One call is one frame throughout, and since the
// state is global, RaceCameraTest saves, resets and restores it.
RaceCamPathCell CamPathCell(float progress, std::uint8_t targetMode, std::uint8_t eyeMode, qzVector target,
                            qzVector eye, qzVector move = {}, std::uint32_t frames = 0) {
    RaceCamPathCell c{};
    c.valid = 1;
    c.targetMode = targetMode;
    c.eyeMode = eyeMode;
    c.target = target;
    c.eye = eye;
    c.eyeMove = move;
    c.moveFrames = frames;
    c.progress = progress;
    return c;
}

// Prepares the slots directly instead of creating the camera manager, so no task runs a driver
// between the calls of a test.
class RaceCameraTest : public tasktest::TaskTest {
  protected:
    void SetUp() override {
        TaskTest::SetUp();
        // A zeroed area ends at its first cell, so a test only fills in the cells it needs and the
        // next one serves as the end mark.
        std::memset(&AL_RaceCamArea, 0, sizeof AL_RaceCamArea);
        AL_RaceCam = {};
        for (int n = 0; n < kRaceCamSlots; ++n) {
            AL_RaceCam.slot[n].head = AL_RaceCameraDefaultHead(n);
            AL_RaceCam.slot[n].number = n;
            // -1 stands for no cell taken yet, which makes cell 0 the next candidate.
            AL_RaceCam.slot[n].cell = -1;
        }
        savedGlobals_ = AL_RaceGlobals;
        // Saved but not reset, so a test that depends on the race category has to set it itself.
        savedSelection_ = AL_RaceWorkBlock().selection;
        savedRace_ = AL_Race;
        savedCameraCount_ = CameraCount;
        AL_RaceGlobals = {};
        AL_Race = {};
    }
    void TearDown() override {
        // Deleted first, while the race table that refers to the entrants' tasks is still the one
        // the test filled in.
        TaskDeleteAll();
        AL_RaceGlobals = savedGlobals_;
        AL_RaceWorkBlock().selection = savedSelection_;
        AL_Race = savedRace_;
        AL_RaceCam = {};
        CameraCount = savedCameraCount_;
        std::memset(&AL_RaceCamArea, 0, sizeof AL_RaceCamArea);
        TaskTest::TearDown();
    }
    RaceCamSlot& S(int n = 0) { return AL_RaceCam.slot[n]; }
    RaceGlobals savedGlobals_{};
    RaceSelection savedSelection_{};
    RaceStandingsTable savedRace_{};
    int savedCameraCount_ = 0;
};

TEST_F(RaceCameraTest, OneCellIsTakenAFrame) {
    AL_RaceCamArea.path[0] = CamPathCell(3.0f, 0, 0, {1, 2, 3}, {4, 5, 6});
    AL_RaceCamArea.path[1] = CamPathCell(4.0f, 0, 0, {7, 8, 9}, {10, 11, 12});
    const qzVector at = {0, 0, 0};
    AL_RaceCamFollowStep(S(), 2.0f, at, true);
    EXPECT_EQ(S().cell, -1);
    EXPECT_EQ(S().head.position.z, 21.0f) << "the default view stays before the first cell";
    EXPECT_EQ(S().head.target.y, 20.0f);
    // Progress 5 has already passed both cells at 3 and 4, but a call advances by one cell only,
    // so the second is not reached until the next call.
    AL_RaceCamFollowStep(S(), 5.0f, at, true);
    EXPECT_EQ(S().cell, 0);
    EXPECT_EQ(S().head.target.x, 1.0f);
    EXPECT_EQ(S().head.position.x, 4.0f);
    AL_RaceCamFollowStep(S(), 5.0f, at, true);
    EXPECT_EQ(S().cell, 1);
    EXPECT_EQ(S().head.position.z, 12.0f);
    // Cell 2 was never filled in; its zero valid flag holds the camera on cell 1 however large the
    // progress becomes.
    AL_RaceCamFollowStep(S(), 50.0f, at, true);
    EXPECT_EQ(S().cell, 1) << "the list ends at the first invalid cell";
}

TEST_F(RaceCameraTest, ProgressAtTheCellsEdge) {
    AL_RaceCamArea.path[0] = CamPathCell(3.0f, 0, 0, {1, 2, 3}, {4, 5, 6});
    AL_RaceCamFollowStep(S(), 2.999f, {}, true);
    EXPECT_EQ(S().cell, -1);
    // A cell is taken as soon as progress equals its own value; the comparison includes the edge.
    AL_RaceCamFollowStep(S(), 3.0f, {}, true);
    EXPECT_EQ(S().cell, 0);
}

TEST_F(RaceCameraTest, ModesMoveChaseAndParallel) {
    // Eye moving for the low 16 bits of the frame word (3 frames).
    AL_RaceCamArea.path[0] = CamPathCell(0.0f, 2, 1, {0, 0, 0}, {10, 0, 0}, {1.0f, 0.5f, 0.0f}, 0x00050003u);
    AL_RaceCamArea.path[1] = CamPathCell(10.0f, 2, 2, {0, 0, 0}, {0, 0, 0}, {0.0f, 4.0f, -8.0f});
    const qzVector creature = {5.0f, 1.0f, -2.0f};
    // Taking the cell and the first movement happen in the same call: 3 frames become 2 and the
    // eye goes from 10 to 11.
    AL_RaceCamFollowStep(S(), 1.0f, creature, true);
    EXPECT_EQ(S().eyeFrames, 2);
    EXPECT_EQ(S().head.position.x, 11.0f);
    EXPECT_EQ(S().head.target.y, 4.0f) << "the chase looks 3 above the creature";
    EXPECT_EQ(S().head.target.x, 5.0f);
    AL_RaceCamFollowStep(S(), 1.0f, creature, true);
    AL_RaceCamFollowStep(S(), 1.0f, creature, true);
    AL_RaceCamFollowStep(S(), 1.0f, creature, true);
    // Four calls were made, but only three moved the eye: 10 + 3 * 1. The 5 in the upper half of
    // the frame word does not prolong it.
    EXPECT_EQ(S().head.position.x, 13.0f) << "three frames of movement, then it rests";
    EXPECT_EQ(S().head.position.y, 1.5f);
    AL_RaceCamFollowStep(S(), 10.0f, creature, true);
    // The parallel mode adds the offset to the raised look-at point, not to the creature itself: 1
    // + 3 + 4 = 8. In z nothing is raised, so -2 - 8 = -10.
    EXPECT_EQ(S().head.position.y, 8.0f);
    EXPECT_EQ(S().head.position.z, -10.0f);
    EXPECT_EQ(S().head.form, 0);
}

TEST_F(RaceCameraTest, ReplayTakesOnlyModesAndPoints) {
    AL_RaceCamArea.path[0] = CamPathCell(0.0f, 0, 1, {0, 0, 0}, {10, 0, 0}, {1.0f, 0.0f, 0.0f}, 5);
    // Movement left over from before the cell, in a different direction from the cell's own, so
    // that the result shows which of the two was applied.
    S().eyeVelocity = {0.0f, 0.0f, -1.0f};
    S().eyeFrames = 1;
    // The last argument false is the replay's reduced take: the cell's points and modes are used,
    // its velocity and frame count are not.
    AL_RaceCamFollowStep(S(), 1.0f, {}, false);
    EXPECT_EQ(S().head.position.x, 10.0f);
    EXPECT_EQ(S().head.position.z, -1.0f) << "the velocity held before";
    // The one frame held before was used up; had the cell's 5 been taken, 4 would remain.
    EXPECT_EQ(S().eyeFrames, 0);
}

TEST_F(RaceCameraTest, FollowNeverReadsPastTheLastCell) {
    // Every record is valid, the last one too, so there is no end mark and only the cap on the
    // index can stop the follow.
    for (int n = 0; n < kRaceCamCells; ++n) AL_RaceCamArea.path[n] = CamPathCell(static_cast<float>(n), 0, 0, {}, {});
    // One step before the last permitted cell: the first call may still advance, the second may
    // not.
    S().cell = kRaceCamListMax - 2;
    AL_RaceCamFollowStep(S(), 1000.0f, {}, true);
    EXPECT_EQ(S().cell, kRaceCamListMax - 1);
    AL_RaceCamFollowStep(S(), 1000.0f, {}, true);
    EXPECT_EQ(S().cell, kRaceCamListMax - 1);
}

// Counts the calls each intro phase lasts at the Beginner beat of 62 frames. Every loop carries on
// from the phase the previous one ended in, so the order of the blocks matters.
TEST_F(RaceCameraTest, BeginnerIntroKeepsTheBeat) {
    AL_RaceWorkBlock().selection.category = kRaceBeginner;
    AL_RaceGlobals.courseKind = 0; // narrow line at (285, -20, -209), yaw 0x8000
    ASSERT_EQ(AL_RaceCamBeat(kRaceBeginner), 62);
    S().driver = AL_RaceCamIntro;
    // The first call only sets the phase up; the progress begins with the second.
    AL_RaceCamIntro(0);
    EXPECT_EQ(S().phase, 1);
    AL_RaceCamIntro(0);
    EXPECT_FLOAT_EQ(S().progress, 1.0f / 341.0f);
    // Starts at 1 for the call just made. The limit of 400 ends the loop if the phase should never
    // change.
    int zoom = 1;
    while (S().phase == 1 && zoom < 400) {
        AL_RaceCamIntro(0);
        ++zoom;
    }
    // Progress grows by 1/341 a call, and the rounding of that sum decides whether the end is seen
    // a call earlier or later.
    EXPECT_NEAR(zoom, 342, 1);
    EXPECT_NEAR(S().head.position.x, 297.85f, 1e-3f);
    EXPECT_NEAR(S().head.position.z, -224.0f, 1e-3f);
    EXPECT_NEAR(S().head.target.z, -209.0f, 1e-3f);
    int hold = 0;
    while (S().phase == 2) {
        AL_RaceCamIntro(0);
        ++hold;
    }
    EXPECT_EQ(hold, 62) << "the count runs from 2 to 63";
    int pan = 0;
    while (S().phase == 3) {
        AL_RaceCamIntro(0);
        ++pan;
    }
    EXPECT_EQ(pan, 436);
    // The pan moves 3.7 units a beat, so 436 frames cover about 26.02 and x ends near 271.83. The
    // tolerance is wider because the rounding of many small steps adds up.
    EXPECT_NEAR(S().head.position.x, 297.85f - 436.0f * 3.7f / 62.0f, 1e-2f);
    int wait = 0;
    while (S().phase == 4) {
        AL_RaceCamIntro(0);
        ++wait;
    }
    EXPECT_EQ(wait, 26);
    AL_RaceCamIntro(0);
    // All slots are handed to the follow, not just slot 0, which ran the intro.
    for (const RaceCamSlot& s : AL_RaceCam.slot) EXPECT_EQ(s.driver, AL_RaceCamFollow);
}

TEST_F(RaceCameraTest, ResultsPanToThePodium) {
    S().driver = AL_RaceCamResults;
    S().phase = 0;
    // As in the intro, the first call sets up the phase and the pan is counted from the next one.
    AL_RaceCamResults(0);
    EXPECT_EQ(S().phase, 1);
    for (int n = 0; n < 250; ++n) AL_RaceCamResults(0);
    // Half of a 500-frame pan from -170 to -103: 33.5 of the 67 units, so x is -136.5.
    EXPECT_NEAR(S().head.position.x, -170.0f + 0.5f * 67.0f, 1e-2f);
    // Ten calls more than the pan needs. The position then equals the end point exactly, so it
    // neither overshoots nor keeps a rounding error.
    for (int n = 0; n < 260; ++n) AL_RaceCamResults(0);
    EXPECT_EQ(S().phase, 2);
    EXPECT_EQ(S().head.position.x, -103.0f);
    EXPECT_EQ(S().head.position.z, -550.0f);
    EXPECT_EQ(S().head.target.x, -175.0f);
}

TEST_F(RaceCameraTest, MultiplayerViewSwitchesByTimerAndCheer) {
    AL_RaceWorkBlock().selection.category = kRaceMulti;
    AL_RaceWorkBlock().selection.players = 2;
    AL_RaceGlobals.entrantCount = 2;
    // The slot list names the race entries that take part, 2 and 3; these are the views the camera
    // may switch to, and the same entries get a racer below.
    AL_RaceGlobals.slotList[0] = 2;
    AL_RaceGlobals.slotList[1] = 3;
    AL_RaceGlobals.lastCheered = -1;
    Task* a = TaskCreateWithWork(kTaskEntity, 2, nullptr, "entrant");
    Task* b = TaskCreateWithWork(kTaskEntity, 2, nullptr, "entrant");
    AL_Race.entry[2].racer = a;
    AL_Race.entry[3].racer = b;
    // A fixed seed makes the choice of view the same in each run, though the checks accept either
    // entrant.
    platform::crt::Srand(11);
    // 7 belongs to neither entrant, so a switch shows up even when the same view is picked twice
    // running. It is put back after each switch.
    AL_RaceCam.shows[0] = 7;
    int switches = 0;
    for (int frame = 1; frame <= 482 * 3; ++frame) {
        AL_RaceCameraExec(nullptr);
        if (AL_RaceCam.shows[0] != 7) {
            // Over 1446 frames the view changes on frames 482, 964 and 1446 and on no other.
            EXPECT_EQ(frame % 482, 0) << frame;
            EXPECT_TRUE(AL_RaceCam.shows[0] == 2 || AL_RaceCam.shows[0] == 3);
            AL_RaceCam.shows[0] = 7;
            ++switches;
        }
    }
    EXPECT_EQ(switches, 3);
    // A cheer is shown at the cheer timer's next turn and restarts the other.
    AL_RaceCam = {};
    AL_RaceCam.shows[0] = 7;
    // Set before the first frame, yet not acted on at once: the cheer waits for its own timer,
    // which comes round on the 182nd call.
    AL_RaceGlobals.lastCheered = 3;
    for (int frame = 1; frame <= 181; ++frame) AL_RaceCameraExec(nullptr);
    EXPECT_EQ(AL_RaceCam.shows[0], 7);
    AL_RaceCameraExec(nullptr);
    EXPECT_EQ(AL_RaceCam.shows[0], 3);
    EXPECT_EQ(AL_RaceGlobals.lastCheered, -1) << "the cheer is used up";
    // The random view waits its whole period again from the cheer.
    AL_RaceCam.shows[0] = 7;
    // Goes on counting from the cheer's frame; the limit of 2000 below only ends the loop if no
    // switch comes.
    int frame = 182;
    while (AL_RaceCam.shows[0] == 7 && frame < 2000) {
        AL_RaceCameraExec(nullptr);
        ++frame;
    }
    // Frame 182 counts as the first of 482, so the next random view comes on frame 663. Had the
    // cheer not restarted the timer, it would have come on frame 482.
    EXPECT_EQ(frame, 182 + 481) << "the cheer's frame counts as the first of the period";
}

TEST_F(RaceCameraTest, SingleRaceViewStaysOnItsSlot) {
    AL_RaceWorkBlock().selection.category = kRaceJewel;
    AL_RaceCam.shows[0] = 0;
    // Long enough for both multiplayer periods, 182 and 482 frames, to run out, so a timer that
    // also worked in a single race would show.
    for (int frame = 0; frame < 1000; ++frame) AL_RaceCameraExec(nullptr);
    EXPECT_EQ(AL_RaceCam.shows[0], 0);
}

} // namespace
