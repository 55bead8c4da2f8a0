// A pet race played from the lobby: the race asked for as the entrance's
// race select asks for it (a Beginner course, two creatures), then run until
// the start: the placement's figures stand, the camera's intro ends on the
// music's beat and hands the race to the start sign, every camera slot
// follows its entrant, and the pet world ends the play when asked; a whole
// race to its result, whose record the garden save keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/creature/course_move.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/module/pet_world.h"
#include "src/petworld/stg_race/al_race.h"
#include "src/petworld/stg_race/alo_race_tutvobi.h"
#include "src/petworld/stg_race/alr_camera.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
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

// Left in the middle of the run: through the pause menu's quit, which takes
// the pet world to the entrance (ended from there as its own pause menu
// would), and as the stage flow's leave. The first play makes what the
// program keeps from then on (the text and camera areas, the module area,
// the lives icon's list); the second must give back every block it took.
TEST(RaceRun, LeftInTheMiddleOfTheRunItGivesBackEveryBlock) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    struct Case {
        const char* how;
        std::string script; // frames from the program's entry into the pet world
        bool toEntrance;
    };
    const Case cases[] = {
        {"the pause menu's quit", "1320 press START\n1350 press UP\n1380 press A\n1410 press LEFT\n1440 press A\n", true},
        {"the stage flow's leave", "", false},
    };
    constexpr int kEndAt = 1700;
    static VobiRecord entrants[2];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        testsupport::StageRunReport reports[2];
        int stateBeforePause = -1, kindAfterPause = -1;
        for (testsupport::StageRunReport& report : reports) {
            std::memset(entrants, 0, sizeof entrants);
            bool asked = false;
            rig->Watch([&](int frame) {
                if (!asked && frame >= kRaceAskAt && AL_GetStageKind() == 7) {
                    AL_RaceWorkBlock().selection = {kRaceBeginner, 0, 0, 0, 0};
                    AL_RaceEntrants[0] = &entrants[0];
                    AL_RaceEntrants[1] = &entrants[1];
                    AL_ChangeStage(4);
                    asked = true;
                }
                if (frame == 1260) stateBeforePause = AL_RaceGetState();
                if (frame == kEndAt - 10) kindAfterPause = AL_GetStageKind();
                if (c.toEntrance && frame == kEndAt) StageState = kStagePetGarden;
            });
            report = rig->Run(kRacePetWorld, 0, c.script, kEndAt + 100);
            rig->Watch({});
            for (VobiRecord*& r : AL_RaceEntrants) r = nullptr;
            ASSERT_TRUE(report.entered);
        }
        EXPECT_EQ(stateBeforePause, 3) << "the creatures were running";
        EXPECT_EQ(kindAfterPause, c.toEntrance ? 5 : 4);
        const testsupport::StageRunReport& second = reports[1];
        if (c.toEntrance) {
            EXPECT_LT(second.frames, kEndAt + 100) << "the pet world ended the play itself";
        }
        EXPECT_EQ(second.gameBlocksLeft, 0);
        EXPECT_EQ(second.lowBlocksLeft, 0);
        EXPECT_EQ(second.errors, 0);
    }
}

} // namespace

namespace {

std::vector<char> RaceFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A whole Beginner race on the OpenGL device: the creatures run on their
// course's floor behind the camera that chases them, cross the goal, and
// stand on the podium at the result; a picture of the run and one of the
// result ("race_run.png", "race_result.png" in the build folder). The result
// is left with the A button for the entrance, which is left through the pet
// world's save: the garden file keeps the course's record (the winner's
// time) and the progress the win made, and the next visit reads them back.
TEST(RaceRun, TheCreaturesRunTheCourseToTheGoalAndStandOnThePodium) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::OpenGL, 640, 480);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string run = folder + "/race_run.png", result = folder + "/race_result.png";
    std::filesystem::remove(run);
    std::filesystem::remove(result);
    // A new garden (no file), so no course has a record yet. What the plays
    // add to the save folder is removed afterwards.
    const std::filesystem::path saveFolder = rig->saveFolder();
    const std::filesystem::path gardenFile = saveFolder / "ZENTHRA__ALF";
    std::filesystem::remove(gardenFile);
    std::set<std::filesystem::path> before;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        before.insert(entry.path());
    const std::int32_t savedSlot = GardenCopyFlag;
    GardenCopyFlag = 0;
    QXVTimer* timer = QXVTimer_GetInstance();
    const double savedMs[2] = {timer->currentMs, timer->previousMs};
    static VobiRecord entrants[2];
    std::memset(entrants, 0, sizeof entrants);
    bool asked = false;
    float lowest = 0.0f, startZ = 0.0f, farthest = 0.0f;
    int results = -1;
    qzVector podium[2] = {};
    float cameraToRunner = -1.0f;
    // The course's edge lines (x 255..315 on the Beginner swim course): how
    // far off them a runner strayed and the course progress reached.
    float strayed = 0.0f, progress = 0.0f;
    bool hadCourse = false;
    // The result: the player's creature won, the two times, the record and
    // progress the race work held before the race; the entrance reached.
    bool won = false;
    std::int32_t winnerTime = 0, playerTime = 0;
    RaceCourseRecord recordBefore{};
    int progressBefore = 0, entranceAt = -1, presses = 0;
    rig->Watch([&](int frame) {
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        if (!asked && frame >= kRaceAskAt && AL_GetStageKind() == 7) {
            AL_RaceWorkBlock().selection = {kRaceBeginner, 0, 0, 0, 0};
            AL_RaceEntrants[0] = &entrants[0];
            AL_RaceEntrants[1] = &entrants[1];
            recordBefore = AL_RaceWorkBlock().save.records[0];
            progressBefore = AL_RaceWorkBlock().save.progress[0];
            AL_ChangeStage(4);
            asked = true;
        }
        if (entranceAt < 0 && AL_GetStageKind() == 5 && AL_ExecTask) entranceAt = frame;
        // A while in the entrance, then the pause menu's quit: the pet world
        // saves and ends the play.
        if (entranceAt >= 0 && frame == entranceAt + 60) StageState = kStagePetGarden;
        if (!AL_RaceGlobals.master) return;
        const int state = AL_RaceGetState();
        for (int i = 0; i < 2; ++i) {
            const Task* t = AL_Race.entry[i].racer;
            if (!t || state >= 7) continue; // from 7 on they are set on the podium
            lowest = std::min(lowest, t->entity->pos.y);
            hadCourse = hadCourse || AL_CurrentCourse != nullptr;
            strayed = std::max({strayed, 255.0f - t->entity->pos.x, t->entity->pos.x - 315.0f});
            if (const VobiWork* w = AL_GetVobiWork(const_cast<Task*>(t)))
                progress = std::max(progress, w->course.progress);
            if (state < 3) startZ = t->entity->pos.z;
            else farthest = std::max(farthest, startZ - t->entity->pos.z);
        }
        if (state == 3 && cameraToRunner < 0.0f && frame > 1500 && AL_Race.entry[0].racer) {
            const qzVector& c = AL_RaceCam.slot[0].head.position;
            const qzVector& r = AL_Race.entry[0].racer->entity->pos;
            cameraToRunner = std::sqrt((c.x - r.x) * (c.x - r.x) + (c.z - r.z) * (c.z - r.z));
        }
        if (state >= 9 && results < 0) {
            results = frame;
            won = AL_Race.entry[0].racer && AL_RaceGlobals.places[0] == AL_Race.entry[0].racer;
            winnerTime = AL_Race.winnerTime;
            playerTime = AL_Race.playerTime;
        }
        if (state == 9)
            for (int i = 0; i < 2; ++i)
                if (const Task* t = AL_Race.entry[i].racer) podium[i] = t->entity->pos;
        // The result takes the A button from its 700th frame on.
        if (state == 9 && results >= 0 && frame >= results + 690 && (frame - results) % 20 == 0) {
            testsupport::ScriptNextFrame("press A");
            ++presses;
        }
    });
    constexpr int kRaceLimit = 3400;
    const testsupport::StageRunReport report =
        rig->Run(kRacePetWorld, 0, "1600 shot " + run + "\n2300 shot " + result + "\n", kRaceLimit);
    rig->Watch({});
    for (VobiRecord*& r : AL_RaceEntrants) r = nullptr;
    const std::vector<char> file = RaceFileBytes(gardenFile);

    // The next visit: the race work forgotten first, read back from the file.
    std::memset(&AL_RaceWorkBlock().save, 0, sizeof AL_RaceWorkBlock().save);
    RaceCourseRecord readBack{};
    int progressBack = -1;
    rig->Watch([&](int) {
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        if (AL_GetStageKind() == 7 && AL_ExecTask) {
            readBack = AL_RaceWorkBlock().save.records[0];
            progressBack = AL_RaceWorkBlock().save.progress[0];
        }
    });
    const testsupport::StageRunReport again = rig->Run(kRacePetWorld, 0, "", 200);
    rig->Watch({});

    timer->currentMs = savedMs[0];
    timer->previousMs = savedMs[1];
    GardenCopyFlag = savedSlot;
    for (const auto& entry : std::filesystem::directory_iterator(saveFolder))
        if (!before.count(entry.path())) std::filesystem::remove(entry.path());

    ASSERT_TRUE(report.entered);
    EXPECT_GE(lowest, -20.5f) << "the creatures stay on the course's floor (-20)";
    EXPECT_GT(farthest, 240.0f) << "they ran to the goal 250 ahead";
    EXPECT_TRUE(hadCourse) << "the race read its course lines";
    EXPECT_LE(strayed, 0.01f) << "the runners kept between the course's edges";
    // The goal is 280 into a strip of 8 segments of 42.5.
    EXPECT_GT(progress, 6.5f) << "their course progress passed the goal's segment";
    EXPECT_GT(cameraToRunner, 10.0f);
    EXPECT_LT(cameraToRunner, 40.0f) << "the camera chases the runner from close behind";
    ASSERT_GE(results, 0) << "the race reached its result";
    EXPECT_LT(results, 2300);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(podium[i].y, -22.0f, 0.5f) << "standing on the podium's floor";
    }
    EXPECT_EQ(report.errors, 0);
    const testsupport::PngPicture a = testsupport::PngRead(run), b = testsupport::PngRead(result);
    ASSERT_TRUE(a.ok && b.ok);
    // The creatures' body colour of the demo set (a light blue), and the
    // picture's columns that show it.
    auto body = [](std::uint32_t v) {
        const int red = v >> 16 & 0xFF, green = v >> 8 & 0xFF, blue = v & 0xFF;
        return red < 140 && green > 160 && green < 215 && blue > 230;
    };
    auto bodies = [&](const testsupport::PngPicture& p, int* figures) {
        int n = 0, run = 0;
        *figures = 0;
        for (int x = 0; x <= p.width; ++x) {
            int column = 0;
            for (int y = 0; x < p.width && y < p.height; ++y) column += body(p.At(x, y));
            n += column;
            if (column > 0) ++run;
            else {
                if (run >= 10) ++*figures;
                run = 0;
            }
        }
        return n;
    };
    int running = 0, standing = 0;
    EXPECT_GT(bodies(a, &running), 1000) << "the runner close before the chasing camera";
    EXPECT_GE(running, 1);
    EXPECT_GT(bodies(b, &standing), 1000);
    EXPECT_EQ(standing, 2) << "both creatures side by side on the podium";

    // Left by the A button for the entrance, left in turn through the save.
    ASSERT_GE(entranceAt, 0) << "the result's A button took the race to the entrance";
    EXPECT_GE(presses, 1);
    EXPECT_LE(presses, 2) << "the first press after the 700th frame ended the result";
    EXPECT_LT(report.frames, kRaceLimit) << "the pet world saved and ended the play itself";
    // A new garden's course has no record; the race's winner set it.
    EXPECT_EQ(recordBefore.valid, 0);
    ASSERT_GT(winnerTime, 0);
    const RaceTime time = AL_RaceTimeFromWord(winnerTime);
    // The run took some 700 frames of the clock (from the start sign to the goal).
    EXPECT_GT(AL_RaceTimeFrames(time), 300);
    EXPECT_LT(AL_RaceTimeFrames(time), 1200);
    if (won) {
        EXPECT_EQ(winnerTime, playerTime) << "the player's creature won";
    }
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kGardenFileSize)) << "the leave wrote the garden file";
    GardenSaveBlock block;
    std::memcpy(&block, file.data() + kGardenFileBlockAt, sizeof block);
    EXPECT_EQ(AL_CheckGardenCrc(&block), 1) << "the file's block checks";
    RaceSaveState saved;
    std::memcpy(&saved, block.raceProgress, sizeof saved);
    const RaceCourseRecord& r = saved.records[0];
    EXPECT_EQ(r.valid, 1) << "the Beginner group's record was saved";
    EXPECT_EQ(r.time.minutes, time.minutes);
    EXPECT_EQ(r.time.seconds, time.seconds);
    EXPECT_EQ(r.time.frames, time.frames);
    // A win raises the group's progress to the course (0); a loss keeps it.
    EXPECT_EQ(saved.progress[0], won ? std::max(progressBefore, 0) : progressBefore);

    ASSERT_TRUE(again.entered);
    EXPECT_EQ(readBack.valid, 1) << "the next visit read the record back";
    EXPECT_EQ(std::memcmp(&readBack, &r, sizeof r), 0);
    EXPECT_EQ(progressBack, saved.progress[0]);
    EXPECT_EQ(again.errors, 0);
}

} // namespace
