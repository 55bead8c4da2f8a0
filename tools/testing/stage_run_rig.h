// A stage played as a player plays it: the program brought up on a hidden
// window (the recording device, or the OpenGL one for a picture), the stage
// entered through the game-mode machine with a character, a frame script on
// the first pad for a number of frames, and the stage then left as the test
// mode leaves it. The report says which placed object types got their task,
// how many errors were logged, whether the game allocator and the low arena
// came back to their counts from before the stage, and the state the play
// ended in; how far the player got from the start, and whether a picture of
// the play shows the character near its centre. Header only: the game tests
// and the benchmarks include it.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <time.h>

#include "engine/Base/Log.h"
#include "graphics/math/qz_matrix.h"
#include "platform/arena/low_arena.h"
#include "platform/crt/crt_rand.h"
#include "platform/fs/host_path.h"
#include "platform/gpu/gpu_device.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "port/frame_pacer.h"
#include "port/frame_script.h"
#include "src/app/game_mode.h"
#include "src/app/main_gc.h"
#include "src/app/shell_services.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/player/player.h"
#include "src/save/save_record.h"
#include "src/stage/stage_setup.h"
#include "src/world/set.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/figure_pixels.h"

namespace testsupport {

// The stage run's common input: run ahead (away from the camera, which
// starts behind the player), jump twice, attack, turn back toward the
// camera, jump again, then press on away from it.
inline constexpr const char* kStageRunScript = "60 hold 240 UP\n"
                                               "120 press A\n"
                                               "200 press A\n"
                                               "260 press B\n"
                                               "320 hold 120 DOWN\n"
                                               "380 press A\n"
                                               "460 hold 100 UP\n";
inline constexpr int kStageRunFrames = 600;

// Where the play ended: compared bit for bit between two runs.
struct StageRunState {
    qzVector position[2] = {};
    std::int16_t rings[2] = {};
    std::uint32_t score = 0;
    std::uint32_t steps = 0;
    bool operator==(const StageRunState& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

struct StageRunReport {
    bool entered = false;  // the stage reached stage play
    int frames = 0;        // program frames played in the stage
    std::set<int> placed;  // object types of the stage's placement
    std::set<int> started; // those whose placement got a task
    int errors = 0;        // error lines logged from the entry to the release
    long gameBlocksLeft = 0; // game allocator blocks more than before the entry (0 if fewer)
    long lowBlocksLeft = 0;  // low arena blocks more than before the entry
    StageRunState state;
    qzVector start[2] = {}; // the players' positions when the stage was loaded
    float travel[2] = {};   // the farthest each player got from there during the play
    std::int16_t stageState = -1; // the stage machine's state at the end of the play
    int players = 0; // players with a task at the end of the play
    int huntPiecesTaken = -1; // by player 1 at the end of the play; -1 without a hunt
    // Each frame of stage play: the main thread's CPU time and the wall time.
    std::vector<double> frameCpuMs;
    std::vector<double> frameWallMs;
};

// How far player `n` ended from where the stage set it down, on the ground plane.
inline float DistanceMoved(const StageRunReport& report, int n = 0) {
    const float dx = report.state.position[n].x - report.start[n].x;
    const float dz = report.state.position[n].z - report.start[n].z;
    return std::sqrt(dx * dx + dz * dz);
}

// The frame the main loop last ran, as the frame script counts it (a watcher
// sees stage-play frames only): the least hold length from frame 0 that
// still holds a button now. It clears the script.
inline long ScriptFrameNow() {
    long lo = 1, hi = 1L << 30;
    while (lo < hi) {
        const long mid = lo + (hi - lo) / 2;
        FrameScriptParse("0 hold " + std::to_string(mid) + " A\n");
        if (FrameScriptButtons())
            hi = mid;
        else
            lo = mid + 1;
    }
    FrameScriptClear();
    return lo - 1;
}

// From a watcher: `what` ("press A", "hold 100 DOWN RIGHT") on the first pad
// from the next frame on, in place of the script.
inline void ScriptNextFrame(const std::string& what) {
    FrameScriptParse(std::to_string(ScriptFrameNow() + 1) + " " + what + "\n");
}

class StageRunRig {
  public:
    // `dataFolder` holds "resource/gd_PC" (the build folder). The build
    // folder's save folder is shared by every test program that runs beside
    // this one, so a run given the build folder plays in a folder of its own:
    // the build folder's data linked in, and a private copy of its save
    // folder (`saveFolder()`), removed with the rig. A run given a folder of
    // its own plays there.
    StageRunRig(const std::string& dataFolder, platform::gpu::Backend backend, int width = 160, int height = 120) {
        dataFolder_ = dataFolder;
        if (dataFolder == BuildFolderOf(DataDllPath())) {
            own_ = std::make_unique<TempDir>();
            dataFolder_ = own_->path();
            LinkDataExceptSaves(dataFolder, dataFolder_);
        }
        savedBackend_ = platform::gpu::DefaultBackend();
        platform::gpu::SetDefaultBackend(backend);
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dataFolder_);
        savedWidth_ = ScreenWidth;
        savedHeight_ = ScreenHeight;
        ScreenWidth = static_cast<float>(width);
        ScreenHeight = static_cast<float>(height);
        // A program starts without a fade over the screen; a run that ended on
        // a stage clear leaves it black, which the next run must not inherit.
        FadeColour = 0;
        // Nor a next stage queued: a final base's clear names the next base of
        // its chain, and a run that stops there would send a later program's
        // next cleared stage into that base.
        NextStage = 0;
        StageChain = 0;
        window_ = AppCreateWindow(width, height, true);
        if (!window_) return;
        GameShellServicesInstall();
        started_ = AppStartup(window_);
        if (started_) PresentPacer().SetActive(false);
    }
    ~StageRunRig() {
        FrameScriptClear();
        // A play left in the middle (a story that went on into its next stage)
        // still has its tasks: their destructors let go of what they hold, as
        // leaving the stage would, before the program goes down.
        if (started_) {
            TaskDeleteAll();
            AppShutdown();
        }
        AppServicesSet(nullptr);
        platform::fs::SetBaseDirectory(savedBase_);
        platform::gpu::SetDefaultBackend(savedBackend_);
        ScreenWidth = savedWidth_;
        ScreenHeight = savedHeight_;
    }
    StageRunRig(const StageRunRig&) = delete;
    StageRunRig& operator=(const StageRunRig&) = delete;

    bool started() const { return started_; }
    // The folder the run plays in, and its save folder.
    const std::string& dataFolder() const { return dataFolder_; }
    std::string saveFolder() const { return dataFolder_ + "/resource/gd_PC/SAVEDATA"; }

    // Called after every frame of stage play with the frame's number (from
    // 1), before the stage is left: a test watches the play as it goes. An
    // empty function watches nothing.
    void Watch(std::function<void(int frame)> watcher) { watcher_ = std::move(watcher); }
    // Called from the watcher: the run ends after this frame (the stage then
    // left as at the run's end).
    void Stop() { stop_ = true; }

    // Plays `stage` with `character` for `frames` program frames of stage
    // play under the frame script `script` (its frame numbers count from the
    // entry), then leaves the stage and counts what it left behind.
    StageRunReport Run(int stage, int character, const std::string& script, int frames) {
        return Play(stage, character, false, script, frames);
    }
    // As Run, in two-player play: the two-player flag set and `second` the
    // second player's character (the script drives the first pad only). The
    // flag and the second character are put back afterwards.
    StageRunReport RunTwoPlayer(int stage, int character, int second, const std::string& script, int frames) {
        const std::uint8_t savedMode = TwoPlayerMode;
        const std::int32_t savedSecond = Player2Character;
        Player2Character = second;
        const StageRunReport report = Play(stage, character, true, script, frames);
        TwoPlayerMode = savedMode;
        Player2Character = savedSecond;
        return report;
    }

  private:
    StageRunReport Play(int stage, int character, bool twoPlayer, const std::string& script, int frames) {
        StageRunReport report;
        if (!FrameScriptParse(script)) return report;
        // Blocks queued for release before the entry are not the stage's.
        for (int i = 0; i < 12; ++i) DeferredReleaseTick(1);
        g_net = 0;
        AllocatorInstall(&kCountingTable);
        const long lowBefore = static_cast<long>(platform::LowArenaGetStats().blocks);
        const int errorsBefore = Magic::Base::LogCount(Magic::Base::kLogError);

        // Each play starts from the same random numbers and the same drawn-frame
        // count (the hunters' emerald draw advances the numbers by it), as a
        // program start does.
        platform::crt::Srand(kSeed);
        FrameCounter = kStartFrame;
        // A stage cleared in an earlier run keeps its clear mark until the
        // next stage's first play frame resets it; a program start has none.
        StageClearGuard[0] = StageClearGuard[1] = 0;
        // Emblems won in an earlier run are the front end's to show (its
        // emblem screen comes when the record's count differs from the
        // game's copy); a program start has shown them all.
        EmblemCount = SaveRecordData[kSaveRecordEmblemCount];
        // What a run earns for good (a level-up stand's upgrade, say) is the
        // save's: each play starts from the story block the first one found,
        // so two plays of one script meet the same stage.
        if (!storyKept_) {
            std::memcpy(storyAtFirstPlay_, StoryBlock, sizeof storyAtFirstPlay_);
            storyKept_ = true;
        } else {
            std::memcpy(StoryBlock, storyAtFirstPlay_, sizeof storyAtFirstPlay_);
        }
        StageNumber = static_cast<std::int16_t>(stage);
        Player1CharacterSet(character);
        TwoPlayerMode = twoPlayer ? 1 : 0;
        DemoMode = 0;
        GameMode = kModeStageEntry;
        bool seen[2] = {};
        stop_ = false;
        for (long frame = 0; report.frames < frames && frame < 4L * frames + 600 && !stop_; ++frame) {
            FrameScriptFrameSet(frame);
            const bool playing = GameMode == kModeStagePlay;
            const double cpu = ThreadCpuMs();
            const auto wall = std::chrono::steady_clock::now();
            AppServicesGet().frame();
            const double cpuMs = ThreadCpuMs() - cpu;
            const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall).count();
            if (GameMode != kModeStagePlay) {
                if (report.entered) break;
                continue;
            }
            report.entered = true;
            if (!playing) { // the frame that loaded the stage
                for (int n = 0; n < 2; ++n)
                    if (PlayerEntities[n]) {
                        report.start[n] = PlayerEntities[n]->pos;
                        seen[n] = true;
                    }
                continue;
            }
            for (int n = 0; n < 2; ++n) {
                if (!PlayerEntities[n]) continue;
                const qzVector& at = PlayerEntities[n]->pos;
                if (!seen[n]) {
                    seen[n] = true;
                    report.start[n] = at;
                }
                const float dx = at.x - report.start[n].x, dy = at.y - report.start[n].y,
                            dz = at.z - report.start[n].z;
                report.travel[n] = std::fmax(report.travel[n], std::sqrt(dx * dx + dy * dy + dz * dz));
            }
            ++report.frames;
            report.frameCpuMs.push_back(cpuMs);
            report.frameWallMs.push_back(wallMs);
            if (watcher_) watcher_(report.frames);
        }
        for (int i = 0; i < PlacementCount; ++i) {
            const int type = PlacementTable[i].entry->id & 0x7FFF;
            report.placed.insert(type);
            if (PlacementTable[i].timesPlaced > 0) report.started.insert(type);
        }
        for (int n = 0; n < 2; ++n) {
            if (PlayerTasks[n]) ++report.players;
            if (PlayerEntities[n]) report.state.position[n] = PlayerEntities[n]->pos;
            report.state.rings[n] = PlayerRings[n];
        }
        report.state.score = Score;
        if (EmeraldHunt) report.huntPiecesTaken = EmeraldHuntTakenBy(EmeraldHunt, 0);
        report.state.steps = StageFrameCounter;
        report.stageState = StageState;

        // Left as the pause menu's quit leaves it: one more frame runs the
        // stage's release and the way back to the front end.
        FrameScriptClear();
        if (report.entered && GameMode == kModeStagePlay) {
            StageState = kStageLeave;
            FrameScriptFrameSet(-1);
            AppServicesGet().frame();
        }
        for (int i = 0; i < 12; ++i) DeferredReleaseTick(1);
        AllocatorInstall();
        // Fewer blocks than before the entry means the run freed what an
        // earlier run left: not this run's to answer for.
        report.gameBlocksLeft = std::max(g_net, 0L);
        report.lowBlocksLeft = static_cast<long>(platform::LowArenaGetStats().blocks) - lowBefore;
        report.errors = Magic::Base::LogCount(Magic::Base::kLogError) - errorsBefore;
        return report;
    }

    static double ThreadCpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
    }
    static constexpr unsigned kSeed = 1;
    static constexpr std::uint32_t kStartFrame = 600;
    // The game allocator's blocks made less those freed since the entry.
    static inline long g_net = 0;
    static void* CountedAlloc(std::size_t size, const char* file, int line) {
        void* p = GameAllocatorTable.alloc(size, file, line);
        if (p) ++g_net;
        return p;
    }
    static void CountedFree(void* block, const char* file, int line) {
        if (block) --g_net;
        GameAllocatorTable.free(block, file, line);
    }
    static void* CountedCalloc(std::size_t count, std::size_t size) {
        void* p = GameAllocatorTable.calloc(count, size);
        if (p) ++g_net;
        return p;
    }
    static void* CountedRealloc(void* block, std::size_t size) {
        void* p = GameAllocatorTable.realloc(block, size);
        if (p && !block) ++g_net;
        return p;
    }
    static constexpr AllocatorTable kCountingTable = {CountedAlloc, CountedFree, CountedCalloc, CountedRealloc};

    // The data of `from` linked into `to`, but for the save folder, which is
    // copied.
    static void LinkDataExceptSaves(const std::string& from, const std::string& to) {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(from) / "resource/gd_PC";
        const fs::path target = fs::path(to) / "resource/gd_PC";
        fs::create_directories(target / "SAVEDATA");
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
            if (entry.path().filename() == "SAVEDATA") {
                for (const fs::directory_entry& save : fs::directory_iterator(entry.path(), ec))
                    if (save.is_regular_file(ec)) fs::copy_file(save.path(), target / "SAVEDATA" / save.path().filename(), ec);
            } else {
                fs::create_symlink(entry.path(), target / entry.path().filename(), ec);
            }
        }
    }

    std::unique_ptr<TempDir> own_;
    std::string dataFolder_;
    SDL_Window* window_ = nullptr;
    bool started_ = false;
    std::uint8_t storyAtFirstPlay_[kStoryBlockSize] = {};
    bool storyKept_ = false;
    std::function<void(int)> watcher_;
    bool stop_ = false;
    std::string savedBase_;
    platform::gpu::Backend savedBackend_ = platform::gpu::Backend::OpenGL;
    float savedWidth_ = 0.0f;
    float savedHeight_ = 0.0f;
};

// The farthest player `n` got from where it started during the play.
inline float PlayerTravel(const StageRunReport& run, int n = 0) { return run.travel[n]; }
// The common input runs, jumps and turns for long stretches: a player who
// never got this far from the start has not been moving.
inline constexpr float kStageRunMinTravel = 20.0f;

// The picture at `path` shows the playable character (the demo data's figure
// colour) near its centre.
inline ::testing::AssertionResult FigureInView(const std::string& path) {
    const int count = FigurePixelsInMiddleThird(PngRead(path));
    if (count < 0) return ::testing::AssertionFailure() << "cannot read " << path;
    if (count < kFigurePixelsInView)
        return ::testing::AssertionFailure() << path << " shows " << count << " pixels of the character in its middle third";
    return ::testing::AssertionSuccess() << count << " pixels of the character";
}

} // namespace testsupport
