// The demo stage played end to end: the program's own start-up on a hidden
// window, the stage entered through the game-mode machine with the lead hero,
// and the recorded demo played for its whole length on the OpenGL device.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/frame_pacer.h"
#include "port/frame_script.h"
#include "src/Camera/camera.h"
#include "src/game_state.h"
#include "src/main_gc.h"
#include "src/player.h"
#include "src/score.h"
#include "src/shell_services.h"
#include "src/stage_setup.h"
#include "src/task.h"
#include "tools/demodata/demo_writer.h"
#include "tools/demodata/stage_data_writer.h"

namespace {

// The build folder: the demo data set lies in its "resource" folder.
std::string BuildFolder() {
    const std::string dll = ZENTHRA_TEST_DLL;
    return dll.substr(0, dll.rfind("/resource/"));
}

struct Sample {
    std::uint32_t step;
    qzVector position;
    qzVector speed;
    int action;
    qzVector camera;
};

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
    std::vector<Sample> Play() {
        StageNumber = demodata::kDemoLandStage;
        Player1CharacterSet(kCharVexon);
        TwoPlayerMode = 0;
        DemoMode = 1;
        GameMode = kModeStageEntry;
        std::vector<Sample> samples;
        for (long frame = 0; frame < 2000; ++frame) {
            FrameScriptFrameSet(frame);
            AppServicesGet().frame();
            if (GameMode != kModeStagePlay) break;
            if (!PlayerEntities[0] || !PlayerWorks[0]) continue;
            const CameraView* camera = CameraViews[0];
            samples.push_back({StageFrameCounter, PlayerEntities[0]->pos, PlayerWorks[0]->speed,
                               PlayerEntities[0]->action,
                               camera ? camera->position : qzVector{0.0f, 0.0f, 0.0f}});
        }
        return samples;
    }

    SDL_Window* window_ = nullptr;
    bool started_ = false;
    std::string savedBase_;
};

TEST_F(StageDemoTest, TheLeadHeroRunsTheCourse) {
    const std::vector<Sample> run = Play();
    ASSERT_FALSE(run.empty());
    for (std::size_t i = 0; i < run.size(); i += 20) {
        const Sample& s = run[i];
        std::printf("%u pos %.3f %.3f %.3f speed %.3f %.3f %.3f action %d cam %.1f %.1f %.1f\n", s.step, s.position.x,
                    s.position.y, s.position.z, s.speed.x, s.speed.y, s.speed.z, s.action, s.camera.x, s.camera.y,
                    s.camera.z);
    }
}

} // namespace
