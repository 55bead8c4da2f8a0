// Playing on after a lost life or a restart, and the paused stage, as a
// player meets them on the first story stage (the city chase), the bat
// hunter's space stage and a final-base stage: a fall off the course costs
// the life a few seconds later, and the run after it, or after a restart from
// the pause menu, has its clock going and its rings drawn; the paused stage
// stays in sight around the menu.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "src/core/game_state.h"
#include "src/core/stage_counters.h"
#include "src/core/task.h"
#include "src/object/o_ring.h"
#include "src/player/player.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> RestartRig(platform::gpu::Backend backend, int width = 160,
                                                     int height = 120) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()),
                                                          backend, width, height);
    return rig->started() ? std::move(rig) : nullptr;
}

int ClockFrames() { return (StageTime.minutes * 60 + StageTime.seconds) * 60 + StageTime.frames; }

// Placed rings alive, and those of them that the shared draw list draws.
struct RingCount {
    int alive = 0;
    int drawn = 0;
};
RingCount RingsNow() {
    RingCount count;
    for (Task* head : TaskLevelHeads) {
        if (!head) continue;
        Task* task = head;
        do {
            if (task->exec == ObjectRing) {
                ++count.alive;
                for (const RingDrawRecord* r = RingDrawList; r; r = r->next)
                    if (r == task->spare2.p && r->owner == task && !r->released && !r->hidden) ++count.drawn;
            }
            task = task->next;
        } while (task != head);
    }
    return count;
}

// What a watcher saw of one play that runs off the course: the frame the
// player went below the course's land, the frame the life was gone, and the
// run that followed.
struct FallWatch {
    int fell = 0;
    int lifeLost = 0;
    int livesBefore = 0;
    int livesAfter = 0;
    int replayFrames = 0;      // frames of play in the run after the miss
    int clockAtReplay = -1;    // the clock at the run's first play frame
    int clockLater = -1;       // and 120 frames of play later
    RingCount ringsLater;
};

constexpr float kBelowTheCourse = -80.0f; // lower than any land of the demo courses
constexpr int kReplayWatched = 120;

TEST(StageRestartRun, AFallOffTheCourseCostsALifeSoonAndTheNextRunCountsAndDrawsItsRings) {
    struct Case {
        int stage;
        int character;
    };
    // Stage 37 takes its zones as a list of the data's 32-bit rows.
    const Case cases[] = {{13, kCharVexon}, {44, kCharSorla}, {37, kCharSorla}};
    auto rig = RestartRig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage);
        FallWatch w;
        rig->Watch([&w](int frame) {
            const EntityData* player = PlayerEntities[0];
            if (frame == 1) w.livesBefore = PlayerLives[0];
            // (Before play the title card holds a player who may drop through
            // the land not yet in place; only play counts.)
            if (!w.fell && StageState == kStagePlay && player && player->pos.y < kBelowTheCourse) w.fell = frame;
            if (w.fell && !w.lifeLost && PlayerLives[0] < w.livesBefore) {
                w.lifeLost = frame;
                w.livesAfter = PlayerLives[0];
            }
            if (!w.lifeLost || StageState != kStagePlay) return;
            ++w.replayFrames;
            if (w.replayFrames == 1) w.clockAtReplay = ClockFrames();
            if (w.replayFrames == 1 + kReplayWatched) {
                w.clockLater = ClockFrames();
                w.ringsLater = RingsNow();
            }
        });
        // Down the screen off the side of the course, then hands off.
        const testsupport::StageRunReport run = rig->Run(c.stage, c.character, "60 hold 420 DOWN\n", 1100);
        rig->Watch(nullptr);
        ASSERT_TRUE(run.entered);
        EXPECT_EQ(run.errors, 0);
        ASSERT_GT(w.fell, 0) << "the player never left the course";
        ASSERT_GT(w.lifeLost, 0) << "the fall never cost a life";
        // Down to the kill zone, the miss's two seconds and the fade: a few
        // seconds, not the half minute a far fall line takes.
        EXPECT_LT(w.lifeLost - w.fell, 420);
        EXPECT_EQ(w.livesAfter, w.livesBefore - 1);
        ASSERT_GT(w.replayFrames, kReplayWatched) << "play never went on after the miss";
        EXPECT_EQ(w.clockLater - w.clockAtReplay, kReplayWatched) << "the clock stood still after the miss";
        EXPECT_GT(w.ringsLater.alive, 0);
        EXPECT_EQ(w.ringsLater.drawn, w.ringsLater.alive) << "rings that count but are not drawn";
    }
}

// The share of pixels outside the panel's rectangle that the pause left as
// play showed them: the same colour, give or take the dimming of far things
// by the pause's black fog.
double ShareKeptAround(const testsupport::PngPicture& play, const testsupport::PngPicture& paused, int left, int top,
                       int right, int bottom) {
    auto distance = [](std::uint32_t a, std::uint32_t b) {
        int d = 0;
        for (int shift : {16, 8, 0}) d += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
        return d;
    };
    long outside = 0, kept = 0;
    for (int y = 0; y < play.height; ++y)
        for (int x = 0; x < play.width; ++x) {
            if (x >= left && x < right && y >= top && y < bottom) continue;
            ++outside;
            if (distance(play.At(x, y), paused.At(x, y)) <= 100) ++kept;
        }
    return outside ? static_cast<double>(kept) / static_cast<double>(outside) : 0.0;
}

// Pixels of the rings' placeholder gold in the middle of the picture (the
// HUD's ring stays out of it).
int GoldPixels(const testsupport::PngPicture& p) {
    int n = 0;
    for (int y = p.height / 4; y < p.height * 3 / 4; ++y)
        for (int x = p.width / 4; x < p.width * 3 / 4; ++x) {
            const std::uint32_t c = p.At(x, y);
            const int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
            if (r > 200 && g > 150 && g < 230 && b < 90) ++n;
        }
    return n;
}

// The first story stage paused: the menu in the middle, the stage around it
// as it was in play (the pause's black fog may dim far things, not black them
// out); then restarted from the menu: its rings are drawn again.
TEST(StageRestartRun, ThePausedStageStaysInSightAndARestartDrawsItsRings) {
    auto rig = RestartRig(platform::gpu::Backend::OpenGL, 640, 480);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string folder = testsupport::BuildFolderOf(testsupport::DataDllPath());
    const std::string play = folder + "/stage_restart_play.png";
    const std::string paused = folder + "/stage_restart_paused.png";
    const std::string again = folder + "/stage_restart_again.png";
    for (const std::string& f : {play, paused, again}) std::filesystem::remove(f);
    int pausedState = -1, restarted = 0;
    rig->Watch([&](int frame) {
        if (frame == 230) pausedState = StageState;
        if (frame > 300 && StageState == kStagePlay && !restarted) restarted = frame;
    });
    // Pause, down to "restart", confirm, left to "yes", confirm.
    const std::string script = "199 shot " + play + "\n200 press START\n230 shot " + paused +
                               "\n245 press DOWN\n260 press A\n280 press LEFT\n290 press A\n480 shot " + again + "\n";
    const testsupport::StageRunReport run = rig->Run(13, kCharVexon, script, 490);
    rig->Watch(nullptr);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(pausedState, kStagePause);
    EXPECT_GT(restarted, 0) << "the restart never came back to play";
    const testsupport::PngPicture before = testsupport::PngRead(play);
    const testsupport::PngPicture during = testsupport::PngRead(paused);
    const testsupport::PngPicture after = testsupport::PngRead(again);
    ASSERT_TRUE(before.ok && during.ok && after.ok);
    ASSERT_EQ(before.width, during.width);
    // The menu's panel: its labels' column about x 320 on the rows of six
    // items (the 640 x 480 screen is the menu's own).
    const double kept = ShareKeptAround(before, during, 168, 101, 472, 357);
    EXPECT_GT(kept, 0.9) << "the pause hid or blacked out the stage around its menu";
    EXPECT_GT(GoldPixels(before), 20) << "no ring in sight at the start";
    EXPECT_GT(GoldPixels(after), 20) << "the restarted stage shows no ring";
}

} // namespace
