// A pet race played from the lobby: the race asked for as the entrance's
// race select asks for it (a Beginner course, two creatures), then run until
// the start: the placement's figures stand, the camera's intro ends on the
// music's beat and hands the race to the start sign, every camera slot
// follows its entrant, and the pet world ends the play when asked.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "src/core/game_state.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/pet_world.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/alo_race_tutvobi.h"
#include "src/petworld/stg_race/alr_camera.h"
#include "src/core/task.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

constexpr int kRacePetWorld = 90;
constexpr int kRaceAskAt = 30;
constexpr int kRaceLeaveAt = 1400;
constexpr int kRaceFrames = 1500;

int Figures() {
    int n = 0;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->exec == AL_RaceFigureExec) ++n;
            t = t->next;
        } while (t != head);
    }
    return n;
}

TEST(RaceRun, TheIntroEndsOnTheBeatAndTheCamerasFollowTheEntrants) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    static VobiRecord entrants[2];
    std::memset(entrants, 0, sizeof entrants);
    bool asked = false;
    int stateTwoAt = -1, stateThreeAt = -1, raceAt = -1;
    bool following = false;
    int figures = 0;
    rig->Watch([&](int frame) {
        if (!asked && frame >= kRaceAskAt && AL_GetStageKind() == 7) {
            AL_RaceWorkBlock().selection = {kRaceBeginner, 0, 0, 0, 0};
            AL_RaceEntrants[0] = &entrants[0];
            AL_RaceEntrants[1] = &entrants[1];
            AL_ChangeStage(4);
            asked = true;
        }
        if (raceAt < 0 && AL_RaceGlobals.master) raceAt = frame;
        const int state = AL_RaceGetState();
        if (stateTwoAt < 0 && state >= 2) stateTwoAt = frame;
        if (stateThreeAt < 0 && state >= 3) stateThreeAt = frame;
        // The pause menu's quit: the pet world saves and ends the play.
        if (frame == kRaceLeaveAt) StageState = kStagePetGarden;
        if (frame == kRaceLeaveAt - 1) {
            figures = Figures();
            following = AL_RaceCam.task && AL_RaceCam.slot[0].driver == AL_RaceCamFollow &&
                        AL_RaceCam.slot[1].driver == AL_RaceCamFollow;
        }
    });
    const testsupport::StageRunReport report = rig->Run(kRacePetWorld, 0, "", kRaceFrames);
    rig->Watch({});
    for (VobiRecord*& r : AL_RaceEntrants) r = nullptr;
    ASSERT_TRUE(report.entered);
    ASSERT_GE(raceAt, 0) << "the race was set up";
    ASSERT_GE(stateTwoAt, 0) << "the camera's intro ended";
    // Zoom, hold, pan and the wait: 342 + 62 + 436 + 26 frames of a 62-frame beat.
    EXPECT_NEAR(stateTwoAt - raceAt, 866, 4);
    EXPECT_GT(stateThreeAt, stateTwoAt) << "the start sign starts the race after the intro";
    EXPECT_TRUE(following);
    EXPECT_LT(report.frames, kRaceFrames) << "the pet world ended the play itself";
    EXPECT_EQ(figures, 2) << "the course's starter and flag figures";
    EXPECT_EQ(report.errors, 0);
}

} // namespace
