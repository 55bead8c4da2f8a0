// The demo stage played end to end: the program's own start-up on a hidden
// window, the stage entered through the game-mode machine with the lead hero,
// and the recorded demo played for its whole length on the OpenGL device.
// Pictures of a few frames are left in the test's folder for a reviewer.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/frame_pacer.h"
#include "port/frame_script.h"
#include "src/Camera/camera.h"
#include "src/game_state.h"
#include "src/fade.h"
#include "src/land.h"
#include "src/stage_game.h"
#include "src/main_gc.h"
#include "src/player.h"
#include "src/score.h"
#include "src/shell_services.h"
#include "src/stage_setup.h"
#include "src/task.h"
#include "tools/demodata/demo_writer.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/demodata/stage_data_writer.h"

namespace {

// The build folder: the demo data set lies in its "resource" folder.
std::string BuildFolder() {
    const std::string dll = ZENTHRA_TEST_DLL;
    return dll.substr(0, dll.rfind("/resource/"));
}

// Player 1 and camera 1 after one logic step.
struct Sample {
    std::uint32_t step;
    qzVector position;
    qzVector speed;
    int action;
    qzVector camera;
};

// One program frame of stage play: the logic steps it ran and the frames it drew.
struct FrameCount {
    std::uint32_t steps;
    std::uint32_t drawn;
};

struct DemoRun {
    std::vector<Sample> samples;
    std::vector<FrameCount> frames;
};

// The course's floor under (x, z), from the demo land's layout; -1e6 where
// there is none.
float CourseFloor(float x, float z) {
    if (x >= -100.0f && x <= 100.0f && std::fabs(z) <= 100.0f) return 0.0f;
    if (std::fabs(z) > 50.0f) return -1.0e6f;
    if (x > 100.0f && x <= 200.0f) return (x - 100.0f) * 0.5f;
    if (x > 200.0f && x < 240.0f) return DEMO_STAGE_PIT_Y;
    if (x >= 240.0f && x <= 460.0f) return DEMO_STAGE_LEDGE_Y;
    return -1.0e6f;
}

float Distance(const qzVector& a, const qzVector& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class StageDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(BuildFolder());
        window_ = AppCreateWindow(640, 480, true);
        if (!window_) GTEST_SKIP() << "no window";
        GameShellServicesInstall();
        if (!AppStartup(window_)) GTEST_SKIP() << "no start-up";
        started_ = true;
        // As fast as the frames go: nothing here is timed.
        PresentPacer().SetActive(false);
    }
    void TearDown() override {
        FrameScriptClear();
        if (started_) AppShutdown();
        AppServicesSet(nullptr);
        platform::fs::SetBaseDirectory(savedBase_);
    }

    // Enters the demo stage as the attract demo does and plays it to its
    // end, sampling player 1 after every logic step.
    DemoRun Play() {
        StageNumber = demodata::kDemoLandStage;
        Player1CharacterSet(kCharVexon);
        TwoPlayerMode = 0;
        DemoMode = 1;
        GameMode = kModeStageEntry;
        DemoRun run;
        for (long frame = 0; frame < 4 * demodata::kDemoStageFrames; ++frame) {
            FrameScriptFrameSet(frame);
            const std::uint32_t steps = StageFrameCounter;
            const std::uint32_t drawn = FrameCounter;
            AppServicesGet().frame();
            if (GameMode != kModeStagePlay) break;
            // The stage's start sets the counter back: that frame is no step.
            if (StageFrameCounter < steps) continue;
            run.frames.push_back({StageFrameCounter - steps, FrameCounter - drawn});
            if (frame % 100 == 0) std::printf("DBG frame %ld land %d en %d hide %d list %p task %p disp %p\n", frame, LandDrawCount, LandDrawEnabled, LandHideScreens, (void*)LandDrawList, (void*)LandManagerTask, LandManagerTask ? (void*)LandManagerTask->display : nullptr);
            if (!PlayerEntities[0] || !PlayerWorks[0] || !CameraViews[0] || StageFrameCounter == steps) continue;
            run.samples.push_back({StageFrameCounter, PlayerEntities[0]->pos, PlayerWorks[0]->speed,
                                   PlayerEntities[0]->action, CameraViews[0]->position});
        }
        return run;
    }

    SDL_Window* window_ = nullptr;
    bool started_ = false;
    std::string savedBase_;
};

// Recorded once from this demo; a change here must be explained by the
// change that makes it.
struct Expected {
    std::uint32_t step;
    qzVector position;
    qzVector speed;
    int action;
};
const Expected kRecorded[] = {
    {150, {42.6663895f, 0.0f, 0.0f}, {1.38340068f, 0.0f, 0.0f}, 1},             // running
    {240, {206.914047f, 72.7597351f, 0.0f}, {1.32554388f, 2.01438761f, 0.0f}, 6},  // over the gap
    {330, {353.043884f, 30.0f, 0.0f}, {2.33201122f, 0.0f, 0.0f}, 1},             // on the ledge
    {500, {455.0f, 30.0f, -3.22904634f}, {0.0f, 0.0f, 0.0f}, 0},                 // stopped at the end wall
};

TEST_F(StageDemoTest, TheLeadHeroRunsTheCourseWithTheCameraBehind) {
    FrameScriptParse("300 shot stage_demo_run.png\n380 shot stage_demo_jump.png\n480 shot stage_demo_ledge.png\n");
    const DemoRun run = Play();
    ASSERT_GE(run.samples.size(), static_cast<std::size_t>(demodata::kDemoStageFrames));

    for (const Expected& e : kRecorded) {
        SCOPED_TRACE(e.step);
        const Sample* s = nullptr;
        for (const Sample& candidate : run.samples)
            if (candidate.step == e.step) s = &candidate;
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(s->position.x, e.position.x, 1e-3f);
        EXPECT_NEAR(s->position.y, e.position.y, 1e-3f);
        EXPECT_NEAR(s->position.z, e.position.z, 1e-3f);
        EXPECT_NEAR(s->speed.x, e.speed.x, 1e-3f);
        EXPECT_NEAR(s->speed.y, e.speed.y, 1e-3f);
        EXPECT_NEAR(s->speed.z, e.speed.z, 1e-3f);
        EXPECT_EQ(s->action, e.action);
    }

    float farthest = 0.0f;
    for (const Sample& s : run.samples) {
        SCOPED_TRACE(s.step);
        farthest = std::fmax(farthest, Distance(s.camera, s.position));
        EXPECT_GT(s.camera.y, CourseFloor(s.camera.x, s.camera.z));
        EXPECT_LT(s.camera.x, 460.0f);  // never through the end wall
        EXPECT_GT(s.camera.z, -100.0f); // nor through the back wall
    }
    EXPECT_LT(farthest, 120.0f);

    // Every logic step is drawn: a frame that steps steps once and draws once.
    for (const FrameCount& f : run.frames) {
        EXPECT_LE(f.steps, 1u);
        EXPECT_EQ(f.drawn, 1u);
    }
}

TEST_F(StageDemoTest, TwoPlaysAreTheSameBitForBit) {
    const DemoRun first = Play();
    const DemoRun second = Play();
    ASSERT_FALSE(first.samples.empty());
    for (std::size_t i = 0; i < std::min(first.samples.size(), second.samples.size()); ++i) {
        const Sample& a = first.samples[i];
        const Sample& b = second.samples[i];
        ASSERT_EQ(a.step, b.step);
        ASSERT_EQ(std::memcmp(&a.position, &b.position, sizeof a.position), 0) << a.step;
        ASSERT_EQ(std::memcmp(&a.speed, &b.speed, sizeof a.speed), 0) << a.step;
        ASSERT_EQ(a.action, b.action) << a.step;
        ASSERT_EQ(std::memcmp(&a.camera, &b.camera, sizeof a.camera), 0) << a.step;
    }
    ASSERT_EQ(first.samples.size(), second.samples.size());
}

} // namespace
