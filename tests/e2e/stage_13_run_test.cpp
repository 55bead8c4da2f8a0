// Stage 13, the city chase, played as a player plays it: entered through the
// game-mode machine with its story character, run, jump and attack for 600
// frames on the recording device, left again; then a few frames on the
// OpenGL device for a picture of the stage ("stage_13.png" in the build
// folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "src/core/camera_view.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/object/o_vobikey.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage13Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage13Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage13Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(13, kCharVexon, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_FALSE(run.placed.empty());
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_GT(run.state.steps, 0u);
    EXPECT_GE(testsupport::PlayerTravel(run), testsupport::kStageRunMinTravel);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    EXPECT_EQ(runs[0].started, run.started);
    EXPECT_EQ(runs[0].errors, 0);
}

TEST(Stage13Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage13Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_13.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run =
        rig->Run(13, kCharVexon, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_TRUE(testsupport::FigureInView(picture));
}

// The pet container beside the run, reached as the pet-key run reaches it
// (set down on its line, then right until its side stops the player), and the
// action button held for a number of frames and let go, through the pad:
// the spin counter starts on the press and counts each held frame; let go
// at 3 to 24 it is the ground attack, which breaks the container and lets
// the key out; a tap of 1 or 2 does nothing on open ground; at 25 the spin
// charge starts, and the spin dash it lets go is no attack on the container.
// A jump does not break it either.
struct ContainerHold {
    const char* input;
    bool breaks;
};

bool PetKeyOut() {
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* t = head;
        do {
            if (t->exec == ObjectVobiKeyExec) return true;
            t = t->next;
        } while (t != head);
    }
    return false;
}

TEST(Stage13Run, ThePetContainerBreaksOnAGroundAttackOfThreeToTwentyFourFramesHeld) {
    auto rig = Stage13Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    constexpr ContainerHold kRows[] = {
        {"hold 1 B", false},  {"hold 2 B", false},  {"hold 3 B", true},   {"hold 21 B", true},
        {"hold 24 B", true},  {"hold 25 B", false}, {"hold 42 B", false}, {"hold 60 B", false},
        {"press A", false},
    };
    for (const ContainerHold& row : kRows) {
        SCOPED_TRACE(row.input);
        bool keyOut = false;
        float sideX = 0.0f; // where the player stood when the button went down
        std::set<int> actions;
        rig->Watch([&](int frame) {
            if (!PlayerEntities[0]) return;
            // Set down on the container's line (it stands at x 100, z -35) as
            // the run toward +x begins: 95 frames of the stick that runs
            // there as the camera shows it.
            if (frame >= 200 && frame < 295)
                testsupport::ScriptNextFrame("hold 1 " + testsupport::SteerToward(1.0f, 0.0f, CameraViews[0]));
            if (frame == 201) PlayerEntities[0]->pos = {40.0f, 0.0f, -35.0f};
            if (frame == 310) {
                testsupport::ScriptNextFrame(row.input);
                sideX = PlayerEntities[0]->pos.x;
            }
            if (frame > 310) {
                keyOut = keyOut || PetKeyOut();
                actions.insert(PlayerEntities[0]->action);
            }
        });
        const testsupport::StageRunReport run = rig->Run(13, kCharVexon, "", 440);
        rig->Watch({});
        ASSERT_TRUE(run.entered);
        EXPECT_NEAR(sideX, 86.0f, 2.0f) << "the player stands against the container's side";
        EXPECT_EQ(keyOut, row.breaks);
        EXPECT_EQ(actions.count(61), row.breaks ? 1u : 0u) << "the ground attack";
        EXPECT_EQ(run.errors, 0);
    }
}

} // namespace
