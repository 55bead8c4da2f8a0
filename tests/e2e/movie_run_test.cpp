// Movies played as a player sees them, on the OpenGL device with the demo
// movie and the movie clock following the frames: the bonus video from the
// front end (letterboxed on a 4:3 window, cancelled back to the main menu),
// and the first story from its stage-03 episode: the stage cleared, the
// movie event 409 full screen with its model over it, event 50, then the
// next step. Pictures go to
// the build folder ("movie_bonus_video.png", "movie_story_409.png"); their
// pixels are checked against the demo movie's known colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Movie/MoviePlayer.h"
#include "engine/RenderCore/RenderDevice.h"
#include "platform/gpu/gl_device.h"
#include "port/app_shell.h"
#include "port/frame_script.h"
#include "src/core/game_state.h"
#include "src/event/event_module.h"
#include "src/event/event_movie.h"
#include "src/frontend/advertise/advertise.h"
#include "src/frontend/front_end.h"
#include "src/stage/story.h"
#include "tools/demodata/movie_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"
#include "tools/testing/temp_dir.h"

namespace {

// The movie clock: program frames (and the blocking loop's frames) at 60 a second.
long g_clockFrames = 0;
double FrameClock() { return (g_clockFrames + MovieBlockingFrames) * 1000.0 / 60.0; }

// Screen point (sx, sy) shows movie pixel (mx, my) of some frame: red and
// green follow the place; blue steps with the frame, so it is not compared.
void ExpectMoviePixel(const testsupport::PngPicture& pic, int sx, int sy, int mx, int my) {
    const std::uint32_t want = demodata::MoviePixel(mx, my, 0);
    const std::uint32_t got = pic.At(sx, sy);
    EXPECT_NEAR(static_cast<int>(got >> 16 & 0xFF), static_cast<int>(want >> 16 & 0xFF), 24) << sx << "," << sy;
    EXPECT_NEAR(static_cast<int>(got >> 8 & 0xFF), static_cast<int>(want >> 8 & 0xFF), 24) << sx << "," << sy;
}

class MovieRun : public ::testing::Test {
protected:
    void SetUp() override {
        build_ = testsupport::BuildFolderOf(testsupport::DataDllPath());
        rig_ = std::make_unique<testsupport::StageRunRig>(build_, platform::gpu::Backend::OpenGL, 640, 480);
        if (!rig_->started()) GTEST_SKIP() << "the program cannot start here";
        g_clockFrames = 0;
        Magic::Movie::SetMovieClock(FrameClock);
    }
    void TearDown() override {
        Magic::Movie::SetMovieClock(nullptr);
        MovieBlockingFrameDrawn = nullptr;
        FrameScriptClear();
        rig_.reset();
    }
    // One program frame under the script (frame `frame`).
    static void Frame(long frame) {
        FrameScriptFrameSet(frame);
        // The frame timer as the program's main loop moves it.
        QXVTimer* timer = QXVTimer_GetInstance();
        timer->previousMs = timer->currentMs;
        timer->currentMs += 1000.0 / 60.0;
        AppServicesGet().frame();
        ++g_clockFrames;
    }
    std::string build_;
    std::unique_ptr<testsupport::StageRunRig> rig_;
};

TEST_F(MovieRun, TheBonusVideoPlaysLetterboxedAndCancelReturnsToTheMainMenu) {
    // To the front end's title, then straight to the bonus video's mode.
    long frame = 0;
    while (frame < 1200 && !(GameMode == kModeFrontEndRun && FrontEndMode == 0)) Frame(frame++);
    ASSERT_EQ(GameMode, kModeFrontEndRun) << "the front end never came";
    const std::string picture = build_ + "/movie_bonus_video.png";
    std::filesystem::remove(picture);
    const long start = frame;
    ASSERT_TRUE(FrameScriptParse(std::to_string(start + 60) + " shot " + picture + "\n" + std::to_string(start + 70) +
                                 " press B\n"));
    FrontEndMode = 22;
    FrontEndStep = 0;
    bool back = false;
    for (; frame < start + 200 && !back; ++frame) {
        Frame(frame);
        back = FrontEndMode == 1;
    }
    EXPECT_TRUE(back) << "the main menu did not come back";
    EXPECT_GE(frame, start + 100) << "the menu came back before the fade-out";
    const testsupport::PngPicture pic = testsupport::PngRead(picture);
    ASSERT_TRUE(pic.ok) << picture;
    ASSERT_EQ(pic.width, 640);
    // 160 x 120 shown at (0, 60), 640 x 360: 4 screen pixels across, 3 down.
    for (auto [mx, my] : {std::pair{16, 16}, std::pair{80, 60}, std::pair{140, 100}})
        ExpectMoviePixel(pic, mx * 4 + 2, 60 + my * 3 + 1, mx, my);
}

TEST_F(MovieRun, TheFirstStoryGoesFromStage03ThroughMovie409AndEvent50ToTheNextStep) {
    const std::string picture = build_ + "/movie_story_409.png";
    std::filesystem::remove(picture);
    static std::string s_picture;
    s_picture = picture;
    MovieBlockingFrameDrawn = [] {
        if (MovieBlockingFrames == 40)
            if (Magic::RenderCore::RenderDevice* device = AppRenderDevice())
                device->SaveBackBuffer(s_picture.c_str(), Magic::RenderCore::ImageFileFormat::Png);
        // The run has no script picture, so its frames are filled only for
        // this one: the picture's frame and the one before it.
        platform::gpu::SetPixelsDiscarded(MovieBlockingFrames != 38 && MovieBlockingFrames != 39);
    };
    const std::uint8_t keptKind = StoryKind, keptStep = StoryStep;
    StoryKind = 1;
    StoryStep = 12; // stage 03 with character 0; then events 409 and 50, then stage 05
    GameMode = kModeStoryStep;
    long frame = 0, playFrom = -1;
    bool movie = false, event50 = false, nextStep = false;
    testsupport::RunToGoalDriver toGoal;
    for (; frame < 6000 && !nextStep; ++frame) {
        if (playFrom < 0 && GameMode == kModeStagePlay) playFrom = frame;
        // The run to the goal ring as the story's player runs it, from 300
        // frames into the play.
        if (playFrom >= 0 && GameMode == kModeStagePlay && frame >= playFrom + 300) {
            const std::string what = toGoal(static_cast<int>(frame - playFrom - 299));
            if (!what.empty()) FrameScriptParse(std::to_string(frame) + " " + what + "\n");
        }
        Frame(frame);
        if (EventCurrent == 409 || MovieBlockingFrames > 0) movie = true;
        if (GameMode == kModeEventRun && EventCurrent == 50) event50 = true;
        if (event50 && StoryStep == 14 && GameMode != kModeEventRun && GameMode != kModeEventLoad) nextStep = true;
    }
    StoryKind = keptKind;
    StoryStep = keptStep;
    EXPECT_GE(playFrom, 0) << "stage 03 never played";
    EXPECT_TRUE(movie) << "movie 409 never played";
    EXPECT_TRUE(event50) << "event 50 never played";
    EXPECT_TRUE(nextStep) << "the story did not go on to stage 05";
    const testsupport::PngPicture pic = testsupport::PngRead(picture);
    ASSERT_TRUE(pic.ok) << picture;
    // Full screen: 4 screen pixels a movie pixel both ways.
    for (auto [mx, my] : {std::pair{16, 16}, std::pair{80, 60}, std::pair{140, 100}})
        ExpectMoviePixel(pic, mx * 4 + 2, my * 4 + 2, mx, my);
    // The model over it: the white box, at its 20th frame a third of the way
    // from x -60 to 60 (x -40 at z -150: screen x about 170).
    EXPECT_EQ(pic.At(170, 240), 0xFFFFFFu);
    EXPECT_NE(pic.At(320, 240), 0xFFFFFFu);
}

} // namespace
