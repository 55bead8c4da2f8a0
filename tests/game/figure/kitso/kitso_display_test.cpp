// The fox on foot with his own demo archives: the plume deformers made by the
// loader, their control over frames (waving, propeller, winding down, the
// swipe), and his drawing on the recording device (body and plumes, the hurt
// blink, the node hook's world points, the shadow pass).
#include "src/figure/kitso/kitso.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "src/core/task.h"
#include "src/effect/model_deformer.h"
#include "src/figure/foot_machine.h"
#include "src/figure/vexon/vexon_move.h"
#include "src/object/comobj_physics.h"
#include "tests/game/figure_draw_fixture.h"

#include <cmath>

namespace {

class KitsoDrawTest : public drawtest::FigureDrawTest {
protected:
    void SetUp() override {
        FigureDrawTest::SetUp();
        const std::string data = dir_.path() + "/resource/gd_PC/";
        ASSERT_TRUE(demodata::WritePlayerArchives(data));
        ASSERT_TRUE(demodata::WriteFoxArchives(data));
        KitsoLoad(0);
        task_ = PlayerTasks[0];
        ASSERT_NE(task_, nullptr);
        e_ = task_->entity;
        e_->pos = {0, 0, -50};
        fox_ = static_cast<KitsoWork*>(task_->work4);
        ASSERT_NE(fox_->plume1, nullptr);
        ASSERT_NE(fox_->plume2, nullptr);
        rec()->ClearCalls();
    }
    // One frame of plume control standing on the ground in `action`.
    void Plumes(int action, float forward = 0.0f) {
        e_->action = static_cast<std::uint8_t>(action);
        e_->flags = kEntityOnGround;
        fox_->head.speed = {forward, 0.0f, 0.0f};
        KitsoPlumeControl(e_, &fox_->head);
    }
    Task* task_ = nullptr;
    EntityData* e_ = nullptr;
    KitsoWork* fox_ = nullptr;
};

TEST_F(KitsoDrawTest, TheLoaderMakesTwoWavingPlumes) {
    for (const ModelDeformer* d : {fox_->plume1, fox_->plume2}) {
        EXPECT_EQ(d->mode, 6);
        EXPECT_FLOAT_EQ(d->amplitude, 0.4f);
        EXPECT_EQ(d->phaseStep, 0x700);
        EXPECT_EQ(d->target, PlayerModelTable[228].object);
        EXPECT_EQ(d->target2, PlayerModelTable[229].object);
        ASSERT_NE(d->copy, nullptr);
        EXPECT_FALSE(d->copy->evalFlags & kQzEvalNoRotate);
    }
    EXPECT_EQ(fox_->plume1->frequency, 0x3000);
    EXPECT_EQ(fox_->plume2->frequency, 0xD000);
}

// The amplitude is the plume root's height above the land behind him, never
// below zero.
TEST_F(KitsoDrawTest, TheAmplitudeIsTheHeightAboveTheLandBehind) {
    struct Case {
        float y, floor, amplitude;
    };
    for (const Case c : {Case{10.0f, 0.0f, 12.5f}, Case{0.0f, 2.5f, 0.0f}, Case{0.0f, 3.0f, 0.0f},
                         Case{0.0f, 2.0f, 0.5f}}) {
        e_->pos.y = c.y;
        fox_->plumeProbe.floorHeight = c.floor;
        Plumes(0);
        EXPECT_FLOAT_EQ(fox_->plume1->amplitude, c.amplitude) << c.y << " " << c.floor;
        EXPECT_FLOAT_EQ(fox_->plume2->amplitude, c.amplitude) << c.y << " " << c.floor;
    }
}

// Standing, the plumes go to the ground mode with the entry kick, then wave
// by themselves on their own phase.
TEST_F(KitsoDrawTest, StandingPlumesWaveByThemselves) {
    Plumes(0);
    for (const ModelDeformer* d : {fox_->plume1, fox_->plume2}) {
        EXPECT_EQ(d->mode, 7);
        EXPECT_EQ(d->drive[0], 10.0f);
        EXPECT_EQ(d->drive[1], 0.0f);
    }
    EXPECT_EQ(fox_->plume1->copy->ang[0], 0xEE00);
    EXPECT_EQ(fox_->plume2->copy->ang[0], 0x1200);
    const std::int32_t before = fox_->plume1->frequency;
    Plumes(0);
    const ModelDeformer* d = fox_->plume1;
    EXPECT_EQ(d->mode, 7);
    EXPECT_GE(d->phaseStep, 448);
    EXPECT_LT(d->phaseStep, 576);
    EXPECT_EQ(d->frequency, before + d->phaseStep);
    EXPECT_FLOAT_EQ(d->drive[1], -0.08f * qzSinAng(d->frequency));
    EXPECT_EQ(d->drive[0], 0.0f);
    // In the air they wave in mode 6.
    e_->action = 10;
    e_->flags = 0;
    KitsoPlumeControl(e_, &fox_->head);
    EXPECT_EQ(fox_->plume1->mode, 6);
    EXPECT_EQ(fox_->plume2->mode, 6);
}

// Faster than field 10 (1.39) the plumes spin up as a propeller by 0x80 a
// frame to 0x1000; slowed down they settle (mode 12), the spin winds down by
// 0x800 a frame, and once it stands at 0 they wave again.
TEST_F(KitsoDrawTest, RunningFastSpinsThePlumesThenTheyWindDown) {
    Plumes(1, 1.39f);
    EXPECT_EQ(fox_->plume1->mode, 7);
    EXPECT_EQ(fox_->plumeSpinSpeed, 0);
    Plumes(1, 1.4f);
    EXPECT_EQ(fox_->plume1->mode, 8);
    EXPECT_EQ(fox_->plume2->mode, 8);
    EXPECT_EQ(fox_->plumeSpinSpeed, 0x80);
    EXPECT_EQ(fox_->plumeSpinAngle, 0x80);
    EXPECT_EQ(fox_->plume1->copy->ang[0], 0xE600); // 0xEE00 toward 0xC000 by 0x800
    for (int i = 0; i < 40; ++i) Plumes(1, 2.0f);
    EXPECT_EQ(fox_->plumeSpinSpeed, 0x1000);
    EXPECT_EQ(fox_->plume1->copy->ang[0], 0xC000);
    EXPECT_EQ(fox_->plume2->copy->ang[0], 0x4000);
    EXPECT_EQ(fox_->plume1->copy->ang[1], 0x4800);
    EXPECT_EQ(fox_->plume2->copy->ang[1], 0xB800);
    EXPECT_EQ(fox_->plumeRollAngle, 0xB000);

    Plumes(0);
    EXPECT_EQ(fox_->plume1->mode, 12);
    EXPECT_EQ(fox_->plume2->mode, 12);
    EXPECT_EQ(fox_->plume1->phase, 0);
    EXPECT_EQ(fox_->plumeSpinSpeed, 0x800);
    EXPECT_EQ(fox_->plume1->copy->ang[0], 0xEE00);
    EXPECT_EQ(fox_->plume2->copy->ang[1], 0);
    int frames = 0;
    while (fox_->plume2->mode == 12 && frames < 64) {
        Plumes(0);
        ++frames;
        if (fox_->plumeSpinSpeed == 0 && fox_->plumeSpinAngle != 0) {
            EXPECT_EQ(fox_->plume2->mode, 12);
        }
    }
    EXPECT_EQ(fox_->plumeSpinAngle, 0);
    EXPECT_EQ(fox_->plume1->mode, 6);
    EXPECT_EQ(fox_->plume1->frequency, 0);
    EXPECT_EQ(fox_->plume1->phaseStep, 0);
    Plumes(0);
    EXPECT_EQ(fox_->plume1->mode, 7);
}

// In the swipe the plumes swing (mode 9) without changing the spin speed.
TEST_F(KitsoDrawTest, TheSwipeSwingsThePlumes) {
    fox_->plumeSpinSpeed = 0x300;
    Plumes(60);
    EXPECT_EQ(fox_->plume1->mode, 9);
    EXPECT_EQ(fox_->plume2->mode, 9);
    EXPECT_EQ(fox_->plumeSpinSpeed, 0x300);
    EXPECT_EQ(fox_->plumeSpinAngle, 0x300);
    EXPECT_EQ(fox_->plumeRollAngle, 0x1000);
    // From the node's 0 the X angles step 0x1000 toward 0xC000 and 0x4000.
    EXPECT_EQ(fox_->plume1->copy->ang[0], 0xF000);
    EXPECT_EQ(fox_->plume2->copy->ang[0], 0x1000);
}

TEST_F(KitsoDrawTest, TheBodyAndPlumesDrawAndTheBlinkHidesThem) {
    for (qzVector& p : fox_->head.nodePoints) p = {1e6f, 1e6f, 1e6f};
    KitsoDisplay(task_);
    const std::size_t all = AllDraws();
    EXPECT_GT(all, 0u);
    // The hands (slots 218 and 219) are recorded near the fox.
    EXPECT_NEAR(fox_->head.nodePoints[0].z, -50.0f, 10.0f);
    EXPECT_NEAR(fox_->head.nodePoints[1].z, -50.0f, 10.0f);
    // Without the plumes fewer models reach the device.
    ModelDeformer* p1 = fox_->plume1;
    ModelDeformer* p2 = fox_->plume2;
    fox_->plume1 = fox_->plume2 = nullptr;
    rec()->ClearCalls();
    KitsoDisplay(task_);
    EXPECT_LT(AllDraws(), all);
    fox_->plume1 = p1;
    fox_->plume2 = p2;
    // The hurt blink: nothing of the body or the plumes.
    e_->counter = 2;
    rec()->ClearCalls();
    KitsoDisplay(task_);
    EXPECT_EQ(AllDraws(), 0u);
    e_->counter = 1;
    rec()->ClearCalls();
    KitsoDisplay(task_);
    EXPECT_EQ(AllDraws(), all);
}

TEST_F(KitsoDrawTest, TheShadowPassDrawsTheShadowBody) {
    KitsoDrawShadow(task_);
    EXPECT_GT(AllDraws(), 0u);
    e_->counter = 2;
    rec()->ClearCalls();
    KitsoDrawShadow(task_);
    EXPECT_EQ(AllDraws(), 0u);
}

} // namespace

namespace {

// Carrying, the arm nodes (220 on the hips, 221 on the torso in the demo
// figure) bend about their Z axis by minus the carried object's carry angle,
// so the torso swings about the hips and the head about the torso by twice
// as much. The fox stands at (0, 0, -50) facing 0: the body is turned half
// a turn, so the hips' local X points to world -X; hips at height 6, the
// torso and the head 3 above their parents.
TEST_F(KitsoDrawTest, CarryingBendsTheArmsByTheCarryAngle) {
    drawtest::CarriedObject object;
    TaskWork2& objectWork = object.work;
    fox_->head.carriedTask = &object.task;
    struct Case {
        std::int32_t angle;
        std::uint16_t flags;
        qzVector torso, head;
    };
    const Case cases[] = {
        {0, 0x800, {0, 9, -50}, {0, 12, -50}},
        {0x4000, 0x800, {-3, 6, -50}, {-3, 3, -50}},
        {-0x4000, 0x800, {3, 6, -50}, {3, 3, -50}},
        {0x8000, 0x800, {0, 3, -50}, {0, 6, -50}},
        // Not carrying: the angle is left alone.
        {0x4000, 0, {0, 9, -50}, {0, 12, -50}},
    };
    for (const Case& c : cases) {
        objectWork.w[kCarryAngleWord].i = c.angle;
        e_->flags = c.flags;
        KitsoDisplay(task_);
        const qzVector& torso = fox_->head.nodePoints[kNodeHead];
        const qzVector& head = fox_->head.nodePoints[kNodeFurther];
        EXPECT_NEAR(torso.x, c.torso.x, 1e-3f) << c.angle << " " << c.flags;
        EXPECT_NEAR(torso.y, c.torso.y, 1e-3f) << c.angle << " " << c.flags;
        EXPECT_NEAR(torso.z, c.torso.z, 1e-3f) << c.angle << " " << c.flags;
        EXPECT_NEAR(head.x, c.head.x, 1e-3f) << c.angle << " " << c.flags;
        EXPECT_NEAR(head.y, c.head.y, 1e-3f) << c.angle << " " << c.flags;
        EXPECT_NEAR(head.z, c.head.z, 1e-3f) << c.angle << " " << c.flags;
    }
    fox_->head.carriedTask = nullptr;
}

// The carry angle is read only while he carries an object that has a work
// area 2.
TEST(FootHeldAngleTest, OnlyACarriedObjectWithAWorkAreaGivesItsAngle) {
    TaskWork2 objectWork{};
    objectWork.w[kCarryAngleWord].i = 0x1300;
    Task withWork{};
    withWork.work2 = &objectWork;
    Task withoutWork{};
    struct Case {
        Task* carried;
        std::uint16_t flags;
        std::int32_t angle;
    };
    for (const Case c : {Case{&withWork, 0x800, 0x1300}, Case{&withWork, 0x8FF, 0x1300}, Case{&withWork, 0x7FF, 0},
                         Case{&withoutWork, 0x800, 0}, Case{nullptr, 0x800, 0}}) {
        EntityData e{};
        e.flags = c.flags;
        PlayerWork w{};
        w.carriedTask = c.carried;
        EXPECT_EQ(FootHeldAngle(&e, &w), c.angle) << c.flags;
    }
}

} // namespace
