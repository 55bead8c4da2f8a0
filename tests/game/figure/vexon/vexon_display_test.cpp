// The speed characters' drawing, smoke-tested on the recording device with
// the demo character archives: the body and its shadow reach the device, a
// blinking character draws nothing, and the node points are captured.
#include "src/figure/characters.h"
#include "src/figure/vexon/vexon.h"

#include "src/figure/vexon/vexon_move.h"
#include "src/hud/score.h"
#include "src/player/pl_points.h"
#include "src/stage/stage_game.h"
#include "tests/game/figure_draw_fixture.h"

#include <cmath>

namespace {

// The lead hero from the demo character archives alone.
class VexonDrawTest : public drawtest::FigureDrawTest {
protected:
    void SetUp() override {
        FigureDrawTest::SetUp();
        ASSERT_TRUE(demodata::WritePlayerArchives(dir_.path() + "/resource/gd_PC/"));
        VexonLoad(0);
        task_ = PlayerTasks[0];
        ASSERT_NE(task_, nullptr);
        task_->entity->pos = {0, 0, -50};
        rec()->ClearCalls();
    }
    Task* task_ = nullptr;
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

// The demo figure's legs stand for the feet: 4 below its hips' 6, 1.5 to
// either side; drawn, they are where the effects and footsteps look for them.
TEST_F(VexonDrawTest, TheFeetAreRecordedWhereTheFigureStands) {
    PlayerWork* w = PlayerWorks[0];
    w->nodePoints[kNodeLeftFoot] = w->nodePoints[kNodeRightFoot] = {1e6f, 1e6f, 1e6f};
    VexonDisplay(task_);
    const qzVector at = task_->entity->pos;
    for (int foot = 0; foot < 2; ++foot) {
        SCOPED_TRACE(foot);
        const qzVector p = PlayerFootPoint(0, foot);
        EXPECT_NEAR(p.y, at.y + 4.0f, 0.5f);
        EXPECT_NEAR(std::hypot(p.x - at.x, p.z - at.z), 1.5f, 0.1f);
    }
    const qzVector l = PlayerFootPoint(0, 0), r = PlayerFootPoint(0, 1);
    EXPECT_NEAR(std::hypot(l.x - r.x, l.z - r.z), 3.0f, 0.1f);
    // Standing, each foot's sole is along the body's up axis.
    const qzVector up = PlayerBodyUp(0), sole = PlayerFootDirection(0, 0);
    EXPECT_GT(up.x * sole.x + up.y * sole.y + up.z * sole.z, 0.97f);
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

namespace {

TEST_F(VexonDrawTest, TheTwoPlayerBarAndTheSpecialsVeilsDraw) {
    StageState = kStagePlay;
    HudVisible = 1;
    PosBar2PCreate(0);
    ASSERT_NE(PosBar2PTask, nullptr);
    PosBar2PDisplay(PosBar2PTask);
    EXPECT_GT(AllDraws(), 0u);
    // Not over the pause-free result states.
    rec()->ClearCalls();
    StageState = kStagePlay + 2;
    PosBar2PDisplay(PosBar2PTask);
    EXPECT_EQ(AllDraws(), 0u);
    StageState = 0;

    Task* stop = TaskCreate(2, nullptr, "veil");
    ASSERT_NE(stop, nullptr);
    stop->work4 = TaskAllocWork4();
    auto* s = static_cast<Vexon2PSpecialWork*>(stop->work4);
    s->b0 = 1;
    s->b1 = 0;  // the frozen player is the one whose view is drawn
    s->duration = 600;
    rec()->ClearCalls();
    VexonTimeStopOverlay(stop);
    EXPECT_GT(AllDraws(), 0u);
    // Another player's view shows no veil.
    rec()->ClearCalls();
    CameraViewIndex = 1;
    VexonTimeStopOverlay(stop);
    EXPECT_EQ(AllDraws(), 0u);
    // The flash's veil shows in every view.
    YuzFlashOverlay(stop);
    EXPECT_GT(AllDraws(), 0u);
    CameraViewIndex = 0;
}

} // namespace
