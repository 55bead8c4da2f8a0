// The ending played through the game-mode machine on the OpenGL device, for
// each story: the roll's start, a stretch in its middle and its closing rows
// each left as a picture in the build folder ("ending_<story>_<n>.png"); the
// roll is moved on between the pictures as its own frames would move it.
// Then it runs to its end, and the story script goes on past its last step,
// back to the front end.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "port/app_shell.h"
#include "port/frame_script.h"
#include "src/core/game_state.h"
#include "src/frontend/staff_roll.h"
#include "src/stage/story.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/temp_dir.h"

namespace {

// Moves the roll on to frame `total` of its schedule.
void RollJump(float total) {
    StaffRollPosition = kStaffRollStartPosition - total * StaffRollSpeed;
    StaffRollFrameTotal = total;
}

TEST(EndingRun, BothStoriesRollWithTheirPicturesAndTheStoryGoesOn) {
    const std::string build = testsupport::BuildFolderOf(testsupport::DataDllPath());
    auto rig = std::make_unique<testsupport::StageRunRig>(build, platform::gpu::Backend::OpenGL, 640, 480);
    if (!rig->started()) GTEST_SKIP() << "the program cannot start here";
    struct Story {
        int story, lastStep;
        float middle, close;
    };
    // The first story's ending is step 43 of its script, the second's 41.
    const Story stories[] = {{1, 43, 3500.0f, 9265.0f}, {2, 41, 5200.0f, 9819.0f}};
    const std::uint8_t keptKind = StoryKind, keptStep = StoryStep;
    for (const Story& s : stories) {
        SCOPED_TRACE(testing::Message() << "story " << s.story);
        std::string pictures[3];
        std::string script;
        const int shots[3] = {90, 240, 280};
        for (int i = 0; i < 3; ++i) {
            pictures[i] = build + "/ending_" + std::to_string(s.story) + "_" + std::to_string(i + 1) + ".png";
            std::filesystem::remove(pictures[i]);
            script += std::to_string(shots[i]) + " shot " + pictures[i] + "\n";
        }
        ASSERT_TRUE(FrameScriptParse(script));
        StoryKind = static_cast<std::uint8_t>(s.story);
        StoryStep = static_cast<std::uint8_t>(s.lastStep);
        GameMode = kModeStoryStep;
        bool rolled = false, ended = false;
        for (long frame = 0; frame < 1500 && !ended; ++frame) {
            FrameScriptFrameSet(frame);
            // Past the first picture's fade-in, to the middle (the old picture
            // out and the scheduled one in by the second picture); then to the
            // closing lines, the last story picture fading out.
            if (frame == 100) RollJump(s.middle);
            if (frame == 260) RollJump(s.close);
            AppServicesGet().frame();
            if (GameMode == kModeEndingRun) rolled = true;
            else if (rolled) ended = true;
        }
        FrameScriptClear();
        EXPECT_TRUE(rolled) << "the ending never ran";
        EXPECT_TRUE(ended) << "the ending never ended";
        EXPECT_EQ(StoryStep, s.lastStep + 1);
        EXPECT_EQ(StaffRollRunning, 0);
        for (const std::string& p : pictures) EXPECT_TRUE(std::filesystem::exists(p)) << p;
        // Three different pictures.
        EXPECT_NE(testsupport::ReadFile(pictures[0]), testsupport::ReadFile(pictures[1]));
        EXPECT_NE(testsupport::ReadFile(pictures[1]), testsupport::ReadFile(pictures[2]));
        // Let the program go back to the front end before the next story.
        for (long frame = 0; frame < 30; ++frame) AppServicesGet().frame();
    }
    StoryKind = keptKind;
    StoryStep = keptStep;
}

} // namespace
