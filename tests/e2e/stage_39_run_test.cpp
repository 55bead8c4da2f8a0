// Stage 39, the two-player streets, played by two players: entered through
// the game-mode machine in two-player mode with both walkers, run, jump and
// attack for 600 frames on the recording device, left again; the street
// music is silent until player 1's start pose reaches its frame and then
// fades in once. Then a few frames on the OpenGL device for a picture of the
// stage ("stage_39.png" in the build folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "src/core/game_state.h"
#include "src/player/playersub.h"
#include "src/stage_module/stage_services.h"
#include "tools/demodata/dll/data_dll.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/stage_run_rig.h"

namespace {

std::unique_ptr<testsupport::StageRunRig> Stage39Rig(platform::gpu::Backend backend) {
    auto rig = std::make_unique<testsupport::StageRunRig>(testsupport::BuildFolderOf(testsupport::DataDllPath()), backend);
    return rig->started() ? std::move(rig) : nullptr;
}

// The music calls of the play with the start pose's phase and frame at each.
struct Stage39MusicCall {
    std::string what;
    int phase, frame;
};
std::vector<Stage39MusicCall> g_stage39Music;

void Stage39MusicRecord(const std::string& what) {
    g_stage39Music.push_back({what, StartPoseState, StartPoseCounter});
}

// The program's own services with the music calls recorded on the way.
StageServices Stage39MusicRecorder() {
    StageServices s = StageServicesDefault;
    s.musicFadeIn = [](int target) {
        Stage39MusicRecord("fade in " + std::to_string(target));
        if (StageServicesDefault.musicFadeIn) StageServicesDefault.musicFadeIn(target);
    };
    s.musicSetStage = [](const char* track) {
        Stage39MusicRecord(std::string("music ") + track);
        if (StageServicesDefault.musicSetStage) StageServicesDefault.musicSetStage(track);
    };
    s.musicStop = [] {
        Stage39MusicRecord("stop");
        if (StageServicesDefault.musicStop) StageServicesDefault.musicStop();
    };
    return s;
}

TEST(Stage39Run, TwoPlayersEveryPlacedTypeStartsNothingIsLeftAndTwoRunsAgree) {
    auto rig = Stage39Rig(platform::gpu::Backend::Recording);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::uint8_t modeBefore = TwoPlayerMode;
    const std::int32_t secondBefore = Player2Character;
    const StageServices recorder = Stage39MusicRecorder();
    testsupport::StageRunReport runs[2];
    for (testsupport::StageRunReport& run : runs) {
        g_stage39Music.clear();
        StageServicesCurrent = &recorder;
        run = rig->RunTwoPlayer(39, kCharKitsoWalker, kCharGorvakWalker, testsupport::kStageRunScript,
                                testsupport::kStageRunFrames);
        StageServicesCurrent = &StageServicesDefault;
    }
    const testsupport::StageRunReport& run = runs[1];
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.frames, testsupport::kStageRunFrames);
    EXPECT_EQ(run.players, 2);
    EXPECT_EQ(runs[0].errors, 0);
    EXPECT_EQ(run.errors, 0);
    EXPECT_EQ(run.gameBlocksLeft, 0);
    EXPECT_EQ(run.lowBlocksLeft, 0);
    EXPECT_FALSE(run.placed.empty());
    for (const int type : run.placed) EXPECT_TRUE(run.started.count(type)) << "object type " << type << " never started";
    EXPECT_GT(run.state.steps, 0u);
    EXPECT_GE(testsupport::PlayerTravel(run), testsupport::kStageRunMinTravel);
    EXPECT_TRUE(runs[0].state == run.state) << "the same script played twice ended apart";
    EXPECT_EQ(runs[0].started, run.started);
    EXPECT_EQ(TwoPlayerMode, modeBefore);
    EXPECT_EQ(Player2Character, secondBefore);

    // The music of the second play: only stops until the fade-in on phase 0,
    // frame 74, then the street track once.
    std::size_t fade = g_stage39Music.size();
    for (std::size_t i = 0; i < g_stage39Music.size(); ++i)
        if (g_stage39Music[i].what.rfind("fade in", 0) == 0) {
            fade = i;
            break;
        }
    ASSERT_LT(fade + 1, g_stage39Music.size()) << "the street music never started";
    for (std::size_t i = 0; i < fade; ++i) EXPECT_EQ(g_stage39Music[i].what, "stop") << i;
    EXPECT_GT(fade, 0u) << "the music is held before the pose reaches its frame";
    EXPECT_EQ(g_stage39Music[fade].what, "fade in 0");
    EXPECT_EQ(g_stage39Music[fade].phase, 0);
    EXPECT_EQ(g_stage39Music[fade].frame, 74);
    EXPECT_EQ(g_stage39Music[fade + 1].what, "music m_street.adx");
    int starts = 0;
    for (const Stage39MusicCall& c : g_stage39Music) starts += c.what.rfind("music ", 0) == 0;
    EXPECT_EQ(starts, 1);
}

TEST(Stage39Run, PictureOnTheOpenGlDevice) {
    auto rig = Stage39Rig(platform::gpu::Backend::OpenGL);
    if (!rig) GTEST_SKIP() << "the program cannot start here";
    const std::string picture = testsupport::BuildFolderOf(testsupport::DataDllPath()) + "/stage_39.png";
    std::filesystem::remove(picture);
    const testsupport::StageRunReport run = rig->RunTwoPlayer(
        39, kCharKitsoWalker, kCharGorvakWalker, std::string(testsupport::kStageRunScript) + "120 shot " + picture + "\n", 125);
    ASSERT_TRUE(run.entered);
    EXPECT_EQ(run.errors, 0);
    EXPECT_TRUE(std::filesystem::exists(picture));
    // The character is not looked for in this picture: in two-player play a panel covers the middle of the
    // screen at this frame.
}

} // namespace
