// The open kart race with two players (stage 71), entered through the
// game-mode machine on the recording device: the count-down holds the karts,
// the race runs, player 1's kart is put on its last lap's end, the race
// manager finishes it and shows the result screen, whose menu (confirmed at
// once, on "leave") ends the stage through the end sequence; nothing is left
// behind, and the same play twice ends the same. On the OpenGL device both
// players' halves of the screen show the course. The story race (stage 70)
// runs through its time-extension gates to the end of the race.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/Cart/ModeMain/cart_gate.h"
#include "src/Cart/ModeMain/cart_race_end.h"
#include "src/Cart/ModeMain/cart_work.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"

namespace {

struct KartRun {
    testsupport::StageRunReport report;
    int heldFrames = 0;      // frames the karts stood for the count-down
    int resultFrame = -1;    // when the result screen came up
    int menuFrame = -1;      // when its menu came up
    int leftFrame = -1;      // when the end sequence asked to leave the stage
};

Task* FindTask(const char* name) {
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->name && std::string(t->name) == name) return t;
            t = t->next;
        } while (t && t != head);
    }
    return nullptr;
}

KartRun PlayToTheResult(testsupport::StageRunRig& rig) {
    KartRun run;
    rig.Watch([&run](int frame) {
        if (CartHoldStart) ++run.heldFrames;
        // After the count-down, player 1's kart has done its three laps.
        if (frame == 560)
            if (CartCarWork* w = CartWorkOf(CartRacers[0])) w->laps = 3;
        if (run.resultFrame < 0 && CartResultShown) run.resultFrame = frame;
        if (Task* result = FindTask("cartResultExec"); result && result->entity && run.menuFrame < 0 &&
                                                       result->entity->action == kCartResultMenu)
            run.menuFrame = frame;
        if (run.leftFrame < 0 && run.resultFrame > 0 && CartEndCounter >= 300) run.leftFrame = frame;
    });
    // Confirm on the menu: its first choice is to leave.
    run.report = rig.RunTwoPlayer(71, kCharKitso, kCharSorla, "900 press A\n", 1300);
    rig.Watch(nullptr);
    return run;
}

TEST(KartRaceRun, TwoPlayersRaceToTheResultAndLeave) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::uint8_t course = KartCourse;
    KartCourse = 0;
    KartRun runs[2];
    for (KartRun& r : runs) r = PlayToTheResult(*rig);
    KartCourse = course;
    const KartRun& run = runs[1];
    ASSERT_TRUE(run.report.entered);
    EXPECT_EQ(run.report.errors, 0);
    EXPECT_GE(run.heldFrames, 470) << "the count-down holds the karts";
    EXPECT_LE(run.heldFrames, 500);
    EXPECT_GT(run.resultFrame, 560);
    EXPECT_LT(run.resultFrame, 570);
    EXPECT_NEAR(run.menuFrame - run.resultFrame, 300, 1) << "the winner's banner for 300 frames";
    EXPECT_GT(run.leftFrame, 900) << "left after the menu's confirmation";
    EXPECT_LT(run.report.frames, 1300) << "the stage ended by itself";
    EXPECT_EQ(run.report.gameBlocksLeft, 0);
    EXPECT_EQ(run.report.lowBlocksLeft, 0);
    EXPECT_TRUE(runs[0].report.state == run.report.state) << "the same play twice ended apart";
    EXPECT_EQ(runs[0].leftFrame, run.leftFrame);
}

TEST(KartRaceRun, PictureOnTheOpenGlDevice) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::OpenGL, 320, 240);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/kart_71.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->RunTwoPlayer(71, kCharKitso, kCharSorla, "250 shot " + picture + "\n", 255);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    const testsupport::PngPicture shot = testsupport::PngRead(picture);
    ASSERT_TRUE(shot.ok) << picture;
    // Each player's half shows the road under his camera, not only the HUD
    // over black: the second view is drawn after the first view's HUD.
    const int half = shot.height / 2;
    EXPECT_GT(testsupport::PngLitShare(shot, 0, half), 0.4) << "player 1's half";
    EXPECT_GT(testsupport::PngLitShare(shot, half, shot.height), 0.4) << "player 2's half";
}

// The story race (stage 70) driven with the accelerator held: no count-down,
// the kart rolls in and runs down the course's straight; each of the three
// time-extension gates on it adds its 10 seconds to the time left and a lap
// (the next split), and the third ends the race.
TEST(KartRaceRun, StoryRaceThroughItsTimeExtensionGates) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    struct Gate {
        int frame = -1, laps = -1, gained = 0;
    };
    std::vector<Gate> gates;
    int overAt = -1, heldFrames = 0, lastLeft = -1, lastLaps = 0;
    rig->Watch([&](int frame) {
        const CartCarWork* w = CartWorkOf(CartRacers[0]);
        if (!w || CartRaceOver) {
            if (overAt < 0 && CartRaceOver && w) overAt = frame;
            return;
        }
        if (CartHoldStart) ++heldFrames;
        if (lastLeft >= 0 && w->laps != lastLaps) gates.push_back({frame, w->laps, CartTimeLeft - lastLeft});
        lastLeft = CartTimeLeft;
        lastLaps = w->laps;
    });
    const testsupport::StageRunReport run = rig->Run(70, kCharSorla, "10 hold 300 A\n", 300);
    rig->Watch(nullptr);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(heldFrames, 0) << "the story race has no count-down";
    ASSERT_EQ(gates.size(), 2u) << "two gates before the third one ends the race";
    for (std::size_t i = 0; i < gates.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gates[i].laps, static_cast<int>(i) + 1);
        // 10 seconds added, less the frame that passed.
        EXPECT_EQ(gates[i].gained, 10 * 60 - 1);
    }
    EXPECT_GT(gates[1].frame, gates[0].frame);
    EXPECT_GT(overAt, gates[1].frame) << "the third gate ends the race";
    EXPECT_LT(overAt, 300);
}

// The story race's time limit: when the roll-in hands the kart to the player
// (who holds the brake) the test leaves it five frames; when they run out the
// kart is finished, and 180 frames later the stage ends for the restart point
// (a life is left), where the race rolls in again. (The end reason itself is
// taken by the stage machine within the frame that sets it.)
TEST(KartRaceRun, StoryRaceRunsOutOfTime) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          platform::gpu::Backend::Recording);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    int setAt = -1, outAt = -1, finishedAt = -1, restartAt = -1;
    rig->Watch([&](int frame) {
        const CartCarWork* w = CartWorkOf(CartRacers[0]);
        if (!w) return;
        if (setAt < 0 && w->state == kCartDrive) {
            setAt = frame;
            CartTimeLeft = 5;
        }
        if (outAt < 0 && CartTimeLeft <= 0) outAt = frame;
        if (finishedAt < 0 && w->state == kCartFinished) finishedAt = frame;
        if (finishedAt >= 0 && restartAt < 0 && w->state == kCartRollIn) restartAt = frame;
    });
    const testsupport::StageRunReport run = rig->Run(70, kCharSorla, "10 hold 600 B\n", 600);
    rig->Watch(nullptr);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_NEAR(outAt - setAt, 5, 1);
    EXPECT_GE(finishedAt, outAt);
    EXPECT_LE(finishedAt, outAt + 1);
    // Three seconds of time over, then the stage is loaded again.
    EXPECT_GT(restartAt - finishedAt, 181) << "the race starts again from its restart point";
    EXPECT_LT(restartAt - finishedAt, 400);
}

} // namespace
