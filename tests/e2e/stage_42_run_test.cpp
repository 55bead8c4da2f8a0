// Stage 42, the second battle of the two heroes: entered through the
// game-mode machine with the lead hero; the generator lays the track ahead,
// the rival control plays player 2 through its opening and into the race;
// left again with nothing left over; the same script twice gives the same
// state. Then the two ends of the battle: player 1 standing still rides its
// platform down and is missed, and a rival brought to no power is beaten
// and the stage is cleared. Last a few frames on the OpenGL device for a
// picture ("stage_42.png").
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_miss.h"
#include "src/figure/vexon/vex_eff.h"
#include "src/player/pl_points.h"
#include "src/player/player.h"
#include "src/stg42_vexonvsumbrix2/control_umbrix2.h"
#include "src/stg42_vexonvsumbrix2/o_vu2_dodai.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage42Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

Task* Find(int level, TaskFunc exec) {
    for (Task* t = TaskLevelHeads[level]; t; t = t->next) {
        if (t->exec == exec) return t;
        if (t->next == TaskLevelHeads[level]) break;
    }
    return nullptr;
}

int Count(int level, TaskFunc exec) {
    int n = 0;
    for (Task* t = TaskLevelHeads[level]; t; t = t->next) {
        if (t->exec == exec) ++n;
        if (t->next == TaskLevelHeads[level]) break;
    }
    return n;
}

const ControlUmbrix2Work* Control() {
    const Task* t = Find(0, ControlUmbrix);
    return t ? static_cast<const ControlUmbrix2Work*>(t->work4) : nullptr;
}

TEST(Stage42Run, TheRivalRacesPlayerOneOnTheTrackAndNothingIsLeft) {
    auto rig = Stage42Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    std::set<int> states;
    int mostPlatforms = 0;
    float rivalPower = -1.0f;
    rig->Watch([&](int) {
        if (const ControlUmbrix2Work* w = Control()) states.insert(w->state);
        mostPlatforms = std::max(mostPlatforms, Count(2, ObjectVU2Dodai));
        if (PlayerWorks[1]) rivalPower = PlayerWorks[1]->walkerHealth;
    });
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(42, kCharVexon, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
    EXPECT_EQ(run.players, 2) << "the rival is player 2";
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_TRUE(states.count(kUmbrix2Opening)) << "the opening ran";
    EXPECT_GE(mostPlatforms, 8) << "the track is laid 2100 ahead";
    EXPECT_GT(rivalPower, 0.0f);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
}

// What the end of a battle left: the stage cleared (player 1 won), player 1
// missed (it lost), and the rival control's last state.
struct Ending {
    bool cleared = false;
    bool player1Missed = false;
    bool rivalMissed = false;
    int lastControlState = -1;
    std::set<int> controlStates;
    int retries = 0; // the stage's restarts seen
};

Ending Play(testsupport::StageRunRig& rig, const std::string& script, int frames, int beatRivalAt,
            testsupport::StageRunReport* report) {
    Ending end;
    rig.Watch([&](int frame) {
        if (frame == beatRivalAt && PlayerWorks[1]) {
            // Player 1's hits would take minutes of scripted input: the rival's
            // power is taken to nothing and the player layer told, as its
            // damage handling does on the last hit.
            PlayerWorks[1]->walkerHealth = 0.0f;
            PlayerMissed(1);
        }
        if (StageClearGuard[0]) end.cleared = true;
        if (PlayerWorks[0] && (PlayerWorks[0]->powerUpFlags & kPowerMissed)) end.player1Missed = true;
        if (PlayerWorks[1] && (PlayerWorks[1]->powerUpFlags & kPowerMissed)) end.rivalMissed = true;
        if (const ControlUmbrix2Work* w = Control()) {
            end.lastControlState = w->state;
            end.controlStates.insert(w->state);
        }
        end.retries = std::max<int>(end.retries, RetryCount);
    });
    *report = rig.Run(42, kCharVexon, script, frames);
    rig.Watch({});
    return end;
}

TEST(Stage42Run, PlayerOneLosesOneBattleAndWinsAnother) {
    auto rig = Stage42Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    testsupport::StageRunReport report;
    // Lost: player 1 stands still; the platform it stands on sinks away 181
    // frames after it landed, and below the track it is missed.
    const Ending lost = Play(*rig, "", 1300, -1, &report);
    ASSERT_TRUE(report.entered);
    EXPECT_EQ(report.errors, 0);
    EXPECT_TRUE(lost.player1Missed);
    EXPECT_FALSE(lost.cleared);
    EXPECT_FALSE(lost.rivalMissed);
    EXPECT_TRUE(lost.controlStates.count(kUmbrix2Done)) << "the control stops at the miss";
    EXPECT_EQ(lost.retries, 1) << "the stage starts again";
    EXPECT_EQ(lost.lastControlState, kUmbrix2Opening) << "with the opening again";
    // (The program's first miss fills the lives icon and voice caches, which
    // live on: the blocks are counted in the won run.)
    // Won: after the opening player 1 runs on, and the rival is beaten.
    const Ending won = Play(*rig, "430 hold 200 RIGHT\n", 700, 520, &report);
    ASSERT_TRUE(report.entered);
    EXPECT_EQ(report.errors, 0);
    EXPECT_TRUE(won.rivalMissed);
    EXPECT_TRUE(won.cleared) << "a beaten rival clears the stage";
    EXPECT_FALSE(won.player1Missed);
    EXPECT_EQ(won.lastControlState, kUmbrix2Done) << "the control stops driving a beaten rival";
    EXPECT_EQ(report.gameBlocksLeft, 0);
}

TEST(Stage42Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage42Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_42.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(42, kCharVexon, "140 shot " + picture + "\n", 145);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));

    // The same run with a control flash made at player 1's chest 45 frames
    // before the picture, while the opening runs both heroes along the track
    // in the camera's view: its rings show round that point.
    const std::string flash = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_42_flash.png";
    std::filesystem::remove(flash);
    bool made = false;
    rig->Watch([&made](int frame) {
        if (frame != 95 || !PlayerEntities[0]) return;
        qzVector chest = PlayerEntities[0]->pos;
        PlayerBodyPoint(0, &chest);
        made = RivalRingsCreate(&chest.x) != nullptr;
    });
    const testsupport::StageRunReport flashRun =
        rig->Run(42, kCharVexon, "140 shot " + flash + "\n", 145);
    rig->Watch({});
    ASSERT_TRUE(flashRun.entered);
    EXPECT_TRUE(made);
    const testsupport::PngPicture plain = testsupport::PngRead(picture), lit = testsupport::PngRead(flash);
    ASSERT_TRUE(plain.ok && lit.ok);
    ASSERT_EQ(plain.rgba.size(), lit.rgba.size());
    int changed = 0;
    for (std::size_t i = 0; i + 3 < plain.rgba.size(); i += 4)
        if (std::abs(plain.rgba[i] - lit.rgba[i]) + std::abs(plain.rgba[i + 1] - lit.rgba[i + 1]) +
                std::abs(plain.rgba[i + 2] - lit.rgba[i + 2]) > 24)
            ++changed;
    EXPECT_GT(changed, 150) << "the flash's burst and rings in view";
}

} // namespace
