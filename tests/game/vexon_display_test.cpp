// The speed characters' drawing, smoke-tested on the recording device with
// the demo character archives: the body and its shadow reach the device, a
// blinking character draws nothing, and the node points are captured.
#include "src/characters.h"
#include "src/figure/vexon/vexon.h"

#include "graphics/model/qz_chunk_model.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/game_state.h"
#include "src/pl_archive.h"
#include "tests/game/draw_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tools/demodata/player_archive_writer.h"
#include "tools/testing/temp_dir.h"

namespace {

class VexonDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        ExitPlayerSystem();
        StageNumber = 0;
        TwoPlayerMode = 0;
        DemoMode = 0;
        EventHoldMask = 0;
        InitPlayerSystem();
        ASSERT_TRUE(demodata::WritePlayerArchives(dir_.path() + "/resource/gd_PC/"));
        VexonLoad(0);
        task_ = PlayerTasks[0];
        ASSERT_NE(task_, nullptr);
        task_->entity->pos = {0, 0, -50};
        rec()->ClearCalls();
    }
    void TearDown() override {
        TaskDeleteAll();
        ExitPlayerSystem();
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }
    testsupport::TempDir dir_;
    std::string savedBase_;
    Task* task_ = nullptr;
    // Every draw of any kind that reached the device.
    std::size_t AllDraws() const { return drawtrace::Draws(*rec()).size(); }
};

TEST_F(VexonDrawTest, TheBodyIsDrawnAndItsNodesCaptured) {
    PlayerWork* w = PlayerWorks[0];
    for (qzVector& p : w->nodePoints) p = {1e6f, 1e6f, 1e6f};
    VexonDisplay(task_);
    EXPECT_GT(AllDraws(), 0u);
    // Some reference node was met and written in world space.
    bool captured = false;
    for (const qzVector& p : w->nodePoints) captured = captured || p.x != 1e6f;
    EXPECT_TRUE(captured);
}

TEST_F(VexonDrawTest, ABlinkingCharacterIsNotDrawnNorHiddenByAnotherPose) {
    task_->entity->counter = 2;
    VexonDisplay(task_);
    EXPECT_EQ(AllDraws(), 0u);
    task_->entity->counter = 0;
    EventHoldMask = 2;  // the other player's pose holds the game
    VexonDisplay(task_);
    EXPECT_EQ(AllDraws(), 0u);
    EventHoldMask = 0;
}

TEST_F(VexonDrawTest, TheShadowPassDrawsTheCharacterIntoItsTexture) {
    VexonDrawShadowTexture(task_);
    EXPECT_GT(AllDraws(), 0u);
    rec()->ClearCalls();
    VexonDisplayEffects(task_);
    UmbrixDisplayEffects(task_);
}

} // namespace
