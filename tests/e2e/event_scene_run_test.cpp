// A story event's scene as a player sees it: the first story's step after
// stage 03 (movie 409, then event 50) played through the game-mode machine
// on the OpenGL device, two pictures of event 50 left in the build folder
// ("event_scene_50_<n>.png"). The pictures must show the scene (its ground
// fills much of the screen), not a black screen, and differ as the camera
// sweeps; the story then goes on to its next step.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "port/app_shell.h"
#include "port/frame_script.h"
#include "src/core/game_state.h"
#include "src/event/event_module.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/stage/story.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/temp_dir.h"

namespace {

// The share of pixels that are clearly green (the event's ground).
double GroundShare(const testsupport::PngPicture& p) {
    long ground = 0;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4) {
        const int r = p.rgba[i], g = p.rgba[i + 1], b = p.rgba[i + 2];
        if (g > r + 20 && g > b + 20) ++ground;
    }
    return static_cast<double>(ground) / (static_cast<double>(p.width) * p.height);
}

TEST(EventSceneRun, StoryEventFiftyShowsItsSceneAndTheStoryGoesOn) {
    const std::string build = testsupport::BuildFolderOf(testsupport::DataDllPath());
    auto rig = std::make_unique<testsupport::StageRunRig>(build, platform::gpu::Backend::OpenGL, 640, 480);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    const std::uint8_t keptKind = StoryKind, keptStep = StoryStep;
    // Step 13 of the first story: movie 409 and event 50.
    constexpr int kStep = 13;
    const std::string pictures[2] = {build + "/event_scene_50_1.png", build + "/event_scene_50_2.png"};
    for (const std::string& p : pictures) std::filesystem::remove(p);
    StoryKind = 1;
    StoryStep = kStep;
    GameMode = kModeStoryStep;
    long playFrom = -1;
    bool played = false;
    // The rig runs frames without the main loop's clock: the event's closing
    // wait reads the timer, moved on here a 60th of a second a frame.
    const double keptMs = QXVTimer_GetInstance()->currentMs;
    for (long frame = 0; frame < 1500 && StoryStep == kStep; ++frame) {
        FrameScriptFrameSet(frame);
        QXVTimer_GetInstance()->currentMs += 1000.0 / 60.0;
        if (playFrom < 0 && EventCurrent == 50 && EventHookState == 3) {
            playFrom = frame;
            played = true;
            ASSERT_TRUE(FrameScriptParse(std::to_string(frame + 60) + " shot " + pictures[0] + "\n" +
                                         std::to_string(frame + 200) + " shot " + pictures[1] + "\n"));
        }
        AppServicesGet().frame();
    }
    FrameScriptClear();
    QXVTimer_GetInstance()->currentMs = keptMs;
    EXPECT_TRUE(played) << "event 50 never played";
    EXPECT_EQ(StoryStep, kStep + 1) << "the story did not go on";
    testsupport::PngPicture shots[2];
    for (int i = 0; i < 2; ++i) {
        shots[i] = testsupport::PngRead(pictures[i]);
        ASSERT_TRUE(shots[i].ok) << pictures[i];
        EXPECT_EQ(shots[i].width, 640) << pictures[i];
        EXPECT_GT(GroundShare(shots[i]), 0.10) << pictures[i] << ": the scene's ground is not seen";
    }
    EXPECT_NE(shots[0].rgba, shots[1].rgba);
    for (long frame = 0; frame < 30; ++frame) AppServicesGet().frame();
    StoryKind = keptKind;
    StoryStep = keptStep;
    // The story went on into stage 05 with the hunter; closing the program in
    // the middle of it lets go of its hunt too.
    rig.reset();
    EXPECT_EQ(EmeraldHunt, nullptr) << "the hunt of the stage the story went on to is still standing";
}

} // namespace
