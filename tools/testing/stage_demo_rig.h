// The program brought up on a hidden window as start-up does, the demo stage
// entered through the game-mode machine with the lead hero, and its recorded
// demo played to the end, one program frame at a time, sampling player 1
// after every logic step. Header only: the game tests and the benchmarks
// include it (both link the game).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "port/frame_pacer.h"
#include "port/frame_script.h"
#include "src/app/main_gc.h"
#include "src/app/shell_services.h"
#include "src/camera/camera.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/hud/score.h"
#include "src/player/player.h"
#include "src/stage/stage_setup.h"
#include "tools/testing/data_dll.h"
#include "tools/demodata/demo_writer.h"
#include "tools/demodata/stage_data_writer.h"

namespace testsupport {

// Player 1 and camera 1 after one logic step.
struct StageDemoSample {
    std::uint32_t step;
    qzVector position;
    qzVector speed;
    int action;
    qzVector camera;
    bool cleared; // the stage has been cleared (the goal reached)
};

// One program frame of stage play: the logic steps it ran and the frames it drew.
struct StageDemoFrame {
    std::uint32_t steps;
    std::uint32_t drawn;
};

struct StageDemoRun {
    std::vector<StageDemoSample> samples;
    std::vector<StageDemoFrame> frames;
};

class StageDemoRig {
  public:
    // `dataFolder` holds "resource/gd_PC" (the build folder). The screen is
    // `width` by `height`: the software rasteriser's cost grows with its
    // area, and the play itself does not depend on it.
    explicit StageDemoRig(const std::string& dataFolder, int width = 640, int height = 480) {
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dataFolder);
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        ScreenWidth = static_cast<float>(width);
        ScreenHeight = static_cast<float>(height);
        window_ = AppCreateWindow(width, height, true);
        if (!window_) return;
        GameShellServicesInstall();
        started_ = AppStartup(window_);
        // As fast as the frames go.
        if (started_) PresentPacer().SetActive(false);
    }
    ~StageDemoRig() {
        FrameScriptClear();
        if (started_) AppShutdown();
        AppServicesSet(nullptr);
        platform::fs::SetBaseDirectory(savedBase_);
        ScreenWidth = savedWidth_;
        ScreenHeight = savedHeight_;
    }
    StageDemoRig(const StageDemoRig&) = delete;
    StageDemoRig& operator=(const StageDemoRig&) = delete;

    bool started() const { return started_; }

    // Asks for the demo stage as the attract demo does; the next frames enter it.
    static void Enter() {
        StageNumber = static_cast<std::int16_t>(demodata::kDemoLandStage);
        Player1CharacterSet(kCharVexon);
        TwoPlayerMode = 0;
        DemoMode = 1;
        GameMode = kModeStageEntry;
    }

    // Enters the demo stage and plays it to its end.
    StageDemoRun Play() {
        Enter();
        StageDemoRun run;
        for (long frame = 0; frame < 4L * demodata::kDemoStageFrames; ++frame) {
            FrameScriptFrameSet(frame);
            const std::uint32_t steps = StageFrameCounter;
            const std::uint32_t drawn = FrameCounter;
            AppServicesGet().frame();
            if (GameMode != kModeStagePlay) break;
            // The stage's start sets the counter back: that frame is no step.
            if (StageFrameCounter < steps) continue;
            run.frames.push_back({StageFrameCounter - steps, FrameCounter - drawn});
            if (!PlayerEntities[0] || !PlayerWorks[0] || !CameraViews[0] || StageFrameCounter == steps) continue;
            run.samples.push_back({StageFrameCounter, PlayerEntities[0]->pos, PlayerWorks[0]->speed,
                                   PlayerEntities[0]->action, CameraViews[0]->position, StageClearGuard[0] != 0});
        }
        return run;
    }

  private:
    SDL_Window* window_ = nullptr;
    bool started_ = false;
    std::string savedBase_;
    float savedWidth_ = 0.0f;
    float savedHeight_ = 0.0f;
};

} // namespace testsupport
