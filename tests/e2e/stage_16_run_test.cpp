// Stage 16, the canyon, played as a player plays it: entered through the
// game-mode machine with its story character, run, jump and attack for 600
// frames on the recording device, left again; then a few frames on the
// OpenGL device for a picture of the stage ("stage_16.png" in the build
// folder), whose lower third must show the land. Then the hunt won on the
// pad alone, steered by what is in view (the player and the piece the radar
// seeks), and a walk off the canyon floor, which costs a life and brings the
// player back to the start.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/stage_counters.h"
#include "src/figure/brawlkin/emerald_hunt.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/o_wc_flyingrock.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/png_picture.h"
#include "tools/testing/stage_run_rig.h"
#include "tools/testing/story_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage16Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

TEST(Stage16Run, EveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage16Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    // The first play makes what the program keeps from then on; the second
    // must leave nothing behind.
    testsupport::StageRunReport runs[2];
    const long rocksBefore = FlyingRocksBorn;
    for (testsupport::StageRunReport& run : runs)
        run = rig->Run(16, kCharBrawlkin, testsupport::kStageRunScript, testsupport::kStageRunFrames);
    // The updraft on the stage's axis blows flying rocks.
    EXPECT_GT(FlyingRocksBorn, rocksBefore);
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

TEST(Stage16Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage16Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_16.png";
    std::filesystem::remove(picture);
    // Past the title card and the fade in: the player stands on the canyon floor,
    // which fills the lower part of the view; without it the land is black
    // but for the blocks and rings that stand on it.
    const testsupport::StageRunReport run =
        rig->Run(16, kCharBrawlkin, std::string(testsupport::kStageRunScript) + "240 shot " + picture + "\n", 245);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    const testsupport::PngPicture shot = testsupport::PngRead(picture);
    ASSERT_TRUE(shot.ok);
    const double land = testsupport::PngLitShare(shot, shot.height * 2 / 3, shot.height);
    EXPECT_GT(land, 0.8) << "the land is not drawn: " << land << " of the lower third drawn into";
    EXPECT_TRUE(testsupport::FigureInView(picture));
}

// The wind column's reach on the canyon floor: its axis at x 200, 80 about it.
constexpr float kColumnNearX = 120.0f;

// A hunter on the pad alone: the story's driver of the hunt (at the piece
// the radar seeks, steered as every driver is), watched for the pieces taken.
struct PieceRunner {
    bool cleared = false;
    int lives = -1;
    bool died = false;
    float farthestX = -1e9f;
    std::vector<int> takenAt;             // the frame each piece was taken
    std::vector<qzVector> takenWhere;     // where the player stood then
    int seeking = -1;
    void operator()(int frame) {
        if (StageClearGuard[0]) cleared = true;
        if (lives < 0) lives = PlayerLives[0];
        died = died || PlayerLives[0] != lives;
        const EntityData* p = PlayerEntities[0];
        if (!p || !EmeraldHunt) return;
        farthestX = std::fmax(farthestX, p->pos.x);
        const int sought = EmeraldHuntSoughtSlot(EmeraldHunt);
        if (sought != seeking) {
            if (seeking >= 0 && EmeraldHunt->pieces[seeking].kind == kEmeraldSlotTaken) {
                takenAt.push_back(frame);
                takenWhere.push_back(p->pos);
            }
            seeking = sought;
        }
        // The story's hunter: at the piece the radar seeks.
        const std::string what = testsupport::PieceHuntDriver{}();
        if (!what.empty()) testsupport::ScriptNextFrame(what);
    }
};

TEST(Stage16Run, TheHunterRunsAtEachPieceTheRadarSeeksAndTheThirdClearsTheStage) {
    auto rig = Stage16Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    PieceRunner player;
    rig->Watch([&](int frame) { player(frame); });
    const testsupport::StageRunReport run = rig->Run(16, kCharBrawlkin, "", 1500);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_FALSE(player.died) << "a life was lost on the run";
    ASSERT_EQ(player.takenAt.size(), 3u) << "pieces taken on the run";
    // The three lie on the run ahead of the start, short of the wind column,
    // a few seconds' run apart.
    for (std::size_t i = 0; i < player.takenWhere.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "piece " << i + 1);
        EXPECT_LT(std::fabs(player.takenWhere[i].z), 15.0f);
        EXPECT_LT(player.takenWhere[i].x, kColumnNearX);
        if (i > 0) {
            EXPECT_LT(player.takenAt[i] - player.takenAt[i - 1], 240);
        }
    }
    EXPECT_LT(player.farthestX, kColumnNearX) << "the run reached the wind column";
    EXPECT_TRUE(player.cleared) << "the third piece did not clear the stage";
    EXPECT_LT(run.frames, 1500) << "the play did not end after the clear";
}

// What a watcher saw of a walk off the canyon floor: the frame the player
// went below it, the frame the life was gone, and where the play began again.
struct FloorLeaver {
    int fell = 0;
    int lifeLost = 0;
    int livesBefore = -1;
    int livesAfter = 0;
    int replayFrames = 0;
    qzVector replayAt = {};
    float lowest = 0.0f;
    void operator()(int frame) {
        const EntityData* p = PlayerEntities[0];
        if (livesBefore < 0) livesBefore = PlayerLives[0];
        if (!p) return;
        lowest = std::fmin(lowest, p->pos.y);
        // (Before play the title card may hold the player below the floor.)
        if (!fell && StageState == kStagePlay && p->pos.y < -80.0f) fell = frame;
        if (fell && !lifeLost && PlayerLives[0] < livesBefore) {
            lifeLost = frame;
            livesAfter = PlayerLives[0];
        }
        if (!lifeLost) {
            // Off the floor's west edge (x -400), away from everything placed.
            if (StageState == kStagePlay && PlayerControlEnabled[0]) testsupport::ScriptNextFrame(
                    "press " + testsupport::SteerToward(-1.0f, 0.0f, CameraViews[0]));
            return;
        }
        if (StageState != kStagePlay) return;
        if (++replayFrames == 60) replayAt = p->pos;
    }
};

TEST(Stage16Run, AWalkOffTheCanyonFloorCostsALifeAndThePlayBeginsAgainAtTheStart) {
    auto rig = Stage16Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    FloorLeaver player;
    rig->Watch([&](int frame) { player(frame); });
    const testsupport::StageRunReport run = rig->Run(16, kCharBrawlkin, "", 1400);
    rig->Watch({});
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    ASSERT_GT(player.fell, 0) << "the player never left the floor";
    ASSERT_GT(player.lifeLost, 0) << "the fall never cost a life (lowest height " << player.lowest << ")";
    // Down to the zone below the floor, the miss's two seconds and the fade.
    EXPECT_LT(player.lifeLost - player.fell, 420);
    EXPECT_EQ(player.livesAfter, player.livesBefore - 1);
    ASSERT_GE(player.replayFrames, 60) << "play never went on after the miss";
    // Back on the floor at the start, not still falling where he went off.
    EXPECT_NEAR(player.replayAt.y, 0.0f, 5.0f);
    EXPECT_LT(std::fabs(player.replayAt.x) + std::fabs(player.replayAt.z), 30.0f);
}

} // namespace
