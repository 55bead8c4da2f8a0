// The speed characters' drawing, smoke-tested on the recording device with
// the demo character archives: the body and its shadow reach the device, a
// blinking character draws nothing, and the node points are captured.
#include "src/figure/characters.h"
#include "src/figure/vexon/vexon.h"

#include "src/figure/vexon/vexon_move.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_interact.h"
#include "src/hud/score.h"
#include "src/player/pl_points.h"
#include "src/stage/stage_game.h"
#include "tests/game/figure_draw_fixture.h"
#include "tests/graphics/draw_trace.h"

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

// The arms turn about X by the carried object's carry angle (node 18 by
// minus it, node 17 by plus it) while carrying, and the head (node 2) by the
// run's lean while running; the turn carries the node's children with it.
// The demo figure has none of those nodes: the hips, root of the torso that
// records the head point 3 above them, stand in for each in turn. A turn of
// 0x2000 (45 degrees) moves the head point by 2 x 3 x sin(22.5) = 2.296, and
// plus and minus move it to mirrored places.
TEST_F(VexonDrawTest, TheArmsHoldTheCarriedObjectAndTheHeadLeansIntoARun) {
    PlayerWork* w = PlayerWorks[0];
    EntityData* e = task_->entity;
    e->scale = {1.0f, 1.0f, 1.0f};
    qzObject* hips = PlayerModelTable[0].object;
    ASSERT_NE(hips, nullptr);
    Task* box = TaskCreateWithWork(kTaskEntity | kTaskWork2, 2, nullptr, "box");
    ASSERT_NE(box, nullptr);
    static_cast<TaskWork2*>(box->work2)->w[kCarryAngleWord].i = 0x2000;
    const auto head = [&](int slot, bool carrying, int action, std::int32_t lean) {
        if (slot >= 0) PlayerModelTable[slot].object = hips;
        e->action = static_cast<std::uint8_t>(action);
        w->leanAngle = lean;
        w->carriedTask = carrying ? box : nullptr;
        e->flags = static_cast<std::uint16_t>(carrying ? (e->flags | 0x800) : (e->flags & ~0x800));
        w->nodePoints[kNodeHead] = {1e6f, 1e6f, 1e6f};
        VexonDisplay(task_);
        if (slot >= 0) PlayerModelTable[slot].object = nullptr;
        return w->nodePoints[kNodeHead];
    };
    const auto moved = [](const qzVector& a, const qzVector& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    };
    const qzVector rest = head(-1, true, 0, 0x2000);
    ASSERT_NE(rest.x, 1e6f);
    const qzVector minus = head(18, true, 0, 0);
    const qzVector plus = head(17, true, 0, 0);
    const qzVector lean = head(2, false, 1, 0x2000);
    EXPECT_NEAR(moved(minus, rest), 2.296f, 0.03f);
    EXPECT_NEAR(moved(plus, rest), 2.296f, 0.03f);
    // Mirrored: the same drop, opposite sides.
    EXPECT_NEAR(plus.y - rest.y, minus.y - rest.y, 0.01f);
    EXPECT_GT(moved(plus, minus), 4.0f);
    // The lean turns the same way as the plus arm.
    EXPECT_LT(moved(lean, plus), 0.01f);
    // Not carrying, the arms stay; not running, the head stays.
    EXPECT_LT(moved(head(17, false, 0, 0), rest), 0.001f);
    EXPECT_LT(moved(head(18, false, 0, 0), rest), 0.001f);
    EXPECT_LT(moved(head(2, false, 0, 0x2000), rest), 0.001f);
    w->carriedTask = nullptr;
    e->flags = static_cast<std::uint16_t>(e->flags & ~0x800);
    TaskDelete(box);
}

// The iron-breaking ring's band (the ring's first child) glows with the slow
// phase: drawn with the constant colour added (control bit 0x20) and its
// alpha -cos(phase), so the band of an opaque ring has alpha 1 - cos(phase),
// clamped to 0..1. The band is the last thing the display draws; the ring
// itself keeps its alpha. The colour is back as it was afterwards. (One draw
// a test: a model drawn again is drawn from a cache this trace cannot read.)
class IronRingTest : public VexonDrawTest {
protected:
    // The band's and the ring's alpha with upgrade `bits` (ring at `slot`).
    void Draw(std::uint32_t bits, int slot, std::uint32_t phase, float band) {
        PlayerWork* w = PlayerWorks[0];
        qzObject* hips = PlayerModelTable[0].object;
        ASSERT_NE(hips, nullptr);
        PlayerModelTable[slot].object = hips;
        w->upgradeBits = bits;
        reinterpret_cast<VexonWork*>(w)->slowPhase = phase;
        ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
        rec()->ClearCalls();
        VexonDisplay(task_);
        PlayerModelTable[slot].object = nullptr;
        w->upgradeBits = 0;
        const std::vector<drawtrace::Draw> draws = drawtrace::Draws(*rec());
        // Body (5 nodes), ring (5) and band (torso, head and legs: 4), two
        // strips each.
        ASSERT_EQ(draws.size(), 28u);
        EXPECT_NEAR(draws[19].material[3], 1.0f, 0.01f);
        EXPECT_NEAR(draws.back().material[3], band, 0.01f);
        for (const float v : ConstantColor) EXPECT_EQ(v, 0.0f);
    }
};

TEST_F(IronRingTest, TheLeadHerosBandFadesOutAtPhase0) { Draw(1u << 3, 25, 0, 0.0f); }
TEST_F(IronRingTest, TheRivalsBandIsHalfSeenAtPhase60Degrees) { Draw(1u << 18, 100, 0x2AAB, 0.5f); }

// The spinning ball (row 30) shows on the frames whose ball count has bit 0
// or 4, posed by the motion record's current frame like the body: at the
// demo ball motion's middle key (frame 2 of 5) the legs swing a quarter turn,
// so the left foot's axis points elsewhere than at frame 0.
TEST_F(VexonDrawTest, TheBallTurnsWithTheMotionFrame) {
    PlayerWork* w = PlayerWorks[0];
    auto* f = reinterpret_cast<VexonWork*>(w);
    EntityData* e = task_->entity;
    e->flags = static_cast<std::uint16_t>(e->flags | 0x100);
    w->motion.mode = 1;
    const auto head = [&](float frame, std::uint16_t ballFrames) {
        f->ballFrames = ballFrames;
        w->motion.frame = frame;
        w->nodeAxes[kAxisLeftFoot] = {1e6f, 1e6f, 1e6f};
        VexonDisplay(task_);
        return w->nodeAxes[kAxisLeftFoot];
    };
    const auto apart = [](const qzVector& a, const qzVector& b) {
        return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z);
    };
    const qzVector still = head(0.0f, 1);
    ASSERT_NE(still.x, 1e6f);
    EXPECT_GT(apart(head(2.0f, 1), still), 0.5f);
    EXPECT_GT(apart(head(2.0f, 0x10), still), 0.5f);
    e->flags = static_cast<std::uint16_t>(e->flags & ~0x100);
}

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
