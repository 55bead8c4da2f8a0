// The villain on foot's drawing on the recording device with a figure
// archive of his own: the body and its shadow reach the device, a blinking
// frame draws nothing, the node callback records the hands and arms in world
// space whatever the camera, the arms bend by a carried object's angle, and a
// carried object hangs where the row says.
#include "src/figure/gorvak/gorvak.h"

#include "graphics/motion/qz_motion.h"
#include "src/core/task.h"
#include "src/figure/foot_machine.h"
#include "src/object/comobj_physics.h"
#include "src/player/pl_motion.h"
#include "tests/game/figure_draw_fixture.h"

#include <cmath>

namespace {

class GorvakDrawTest : public drawtest::FigureDrawTest {
protected:
    void SetUp() override {
        FigureDrawTest::SetUp();
        using namespace demodata;
        // Skeleton 230; its hands, arms and head on the figure's other nodes.
        task_ = LoadFigure("GRVMDL.PRS", "GRVMTN.PRS",
                           {{230, kFigureHips},
                            {231, kFigureTorso},
                            {232, kFigureHead},
                            {233, kFigureLeftLeg},
                            {234, kFigureRightLeg},
                            {235, kFigureHead}},
                           GorvakLoad);
        ASSERT_NE(task_, nullptr);
        w_ = PlayerWorks[0];
        ASSERT_NE(PlayerModelTable[230].object, nullptr);
    }
    void ClearNodes() {
        for (qzVector& p : w_->nodePoints) p = {1e6f, 1e6f, 1e6f};
    }
    Task* task_ = nullptr;
    PlayerWork* w_ = nullptr;
};

TEST_F(GorvakDrawTest, TheBodyDrawsAndItsHandsAndArmsAreRecordedInWorldSpace) {
    ClearNodes();
    GorvakDisplay(task_);
    EXPECT_GT(AllDraws(), 0u);
    // The shot starts at node points 0 and 2; the arms' 2 and 3, the head's 4.
    for (int i : {0, 1, 2, 3, 4}) EXPECT_NE(w_->nodePoints[i].x, 1e6f) << i;
    EXPECT_EQ(w_->nodePoints[5].x, 1e6f);
    // The figure stands within a few units of the villain's position.
    EXPECT_NEAR(w_->nodePoints[0].z, -50.0f, 10.0f);
    const qzVector first = w_->nodePoints[0];
    const qzVector axis = w_->nodeAxes[0];

    // Under a camera moved away the same world points come out.
    ClearNodes();
    ASSERT_TRUE(qzMtxPush());
    qzMtxTranslate(qzMatrixStack.top, 7.0f, -3.0f, -20.0f);
    qzMtxRotY(qzMatrixStack.top, 0x2000);
    GorvakDisplay(task_);
    qzMtxPop();
    EXPECT_NEAR(w_->nodePoints[0].x, first.x, 1e-3f);
    EXPECT_NEAR(w_->nodePoints[0].y, first.y, 1e-3f);
    EXPECT_NEAR(w_->nodePoints[0].z, first.z, 1e-3f);
    EXPECT_NEAR(w_->nodeAxes[0].x, axis.x, 1e-3f);
    EXPECT_NEAR(w_->nodeAxes[0].y, axis.y, 1e-3f);
    EXPECT_NEAR(w_->nodeAxes[0].z, axis.z, 1e-3f);
}

TEST_F(GorvakDrawTest, TheBlinkAndAnotherPlayersPoseDrawNothing) {
    task_->entity->counter = 2;
    GorvakDisplay(task_);
    GorvakDrawShadowTexture(task_);
    // The shadow pass still renders into its texture, but no model.
    const std::size_t blink = AllDraws();
    rec()->ClearCalls();
    task_->entity->counter = 1;  // bit 1 clear: drawn
    GorvakDisplay(task_);
    EXPECT_GT(AllDraws(), blink);
    rec()->ClearCalls();
    task_->entity->counter = 0;
    EventHoldMask = 2;
    GorvakDisplay(task_);
    GorvakDrawShadowTexture(task_);
    EXPECT_EQ(AllDraws(), 0u);
    EventHoldMask = 1;  // his own pose
    GorvakDisplay(task_);
    EXPECT_GT(AllDraws(), 0u);
    EventHoldMask = 0;
}

TEST_F(GorvakDrawTest, TheShadowPassDrawsTheBody) {
    GorvakDrawShadowTexture(task_);
    EXPECT_GT(AllDraws(), 0u);
}

// Node points 0 and 1 and axes 0, 2 and 3 set by hand.
TEST_F(GorvakDrawTest, TheCarriedObjectHangsByRow) {
    Task* object = TaskCreate(2, nullptr, "box");
    ASSERT_NE(object, nullptr);
    object->entity = TaskAllocEntityData();
    ASSERT_NE(object->entity, nullptr);
    object->entity->mode = 10;  // a lifted object (interaction 0x200)
    object->entity->pos = {-7, -7, -7};
    w_->carriedTask = object;
    w_->nodePoints[0] = {1, 2, 3};
    w_->nodePoints[1] = {3, 4, 7};
    w_->nodeAxes[0] = {0, 1, 0};
    w_->nodeAxes[2] = {1, 0, 0};
    w_->nodeAxes[3] = {0, 0, 1};
    struct Row {
        int row;
        qzVector at;
    };
    // Throw rows: p0 + 2.5 a0 + 1.2 a2 = (2.2, 4.5, 3). Others: the middle
    // (2, 3, 5) + 1.2 x (a2 + a3) / sqrt 2.
    const float k = 1.2f / std::sqrt(2.0f);
    const Row rows[] = {{48, {2 + k, 3, 5 + k}}, {49, {2.2f, 4.5f, 3}}, {52, {2.2f, 4.5f, 3}},
                        {53, {2 + k, 3, 5 + k}}, {72, {2 + k, 3, 5 + k}}, {73, {2.2f, 4.5f, 3}},
                        {74, {2 + k, 3, 5 + k}}};
    for (const Row& r : rows) {
        w_->motion.currentEntry = static_cast<std::int16_t>(r.row);
        GorvakHoldObjectPosition(w_);
        EXPECT_NEAR(object->entity->pos.x, r.at.x, 1e-5f) << r.row;
        EXPECT_NEAR(object->entity->pos.y, r.at.y, 1e-5f) << r.row;
        EXPECT_NEAR(object->entity->pos.z, r.at.z, 1e-5f) << r.row;
    }
    // Arms pointing against each other: the middle of the hands alone.
    w_->motion.currentEntry = 0;
    w_->nodeAxes[3] = {-1, 0, 0};
    GorvakHoldObjectPosition(w_);
    EXPECT_NEAR(object->entity->pos.x, 2.0f, 1e-6f);
    EXPECT_NEAR(object->entity->pos.y, 3.0f, 1e-6f);
    EXPECT_NEAR(object->entity->pos.z, 5.0f, 1e-6f);
    // An object not of the lifted kinds is left where it is.
    object->entity->mode = 13;
    object->entity->pos = {-7, -7, -7};
    GorvakHoldObjectPosition(w_);
    EXPECT_EQ(object->entity->pos.x, -7.0f);
    w_->carriedTask = nullptr;
}

// Carrying, the first arm (slot 233) bends about its x axis by plus the
// carried object's angle and the second (slot 234) by minus it; what hangs
// below the arm moves, the arm's own point does not. Each row puts one arm
// slot on the hips so that the torso (node point 0) shows the bend. The
// villain stands at (0, 0, -50) facing 0: the body is turned half a turn, so
// the hips' local z points to world -z; the hips stand at height 6 and the
// torso 3 above them. About x, +0x4000 turns the hips' local y onto local z.
TEST_F(GorvakDrawTest, CarryingBendsTheArmsByPlusAndMinusTheCarryAngle) {
    drawtest::CarriedObject object;
    TaskWork2& objectWork = object.work;
    w_->carriedTask = &object.task;
    qzObject* const hips = PlayerModelTable[230].object;
    qzObject* const firstArm = PlayerModelTable[233].object;
    qzObject* const secondArm = PlayerModelTable[234].object;
    struct Case {
        int arm;  // the slot put on the hips
        std::int32_t angle;
        std::uint16_t flags;
        qzVector torso;
    };
    const Case cases[] = {
        {233, 0, 0x800, {0, 9, -50}},
        {233, 0x4000, 0x800, {0, 6, -53}},
        {233, -0x4000, 0x800, {0, 6, -47}},
        {233, 0x8000, 0x800, {0, 3, -50}},
        {234, 0x4000, 0x800, {0, 6, -47}},
        {234, -0x4000, 0x800, {0, 6, -53}},
        // Not carrying (flag 0x800 clear): the angle is left alone.
        {233, 0x4000, 0, {0, 9, -50}},
        {234, 0x4000, 0, {0, 9, -50}},
    };
    for (const Case& c : cases) {
        PlayerModelTable[233].object = c.arm == 233 ? hips : firstArm;
        PlayerModelTable[234].object = c.arm == 234 ? hips : secondArm;
        objectWork.w[kCarryAngleWord].i = c.angle;
        task_->entity->flags = c.flags;
        ClearNodes();
        GorvakDisplay(task_);
        const int arm = c.arm == 233 ? 2 : 3;
        const qzVector& torso = w_->nodePoints[0];
        const std::string label = std::to_string(c.arm) + " " + std::to_string(c.angle) + " " +
                                  std::to_string(c.flags);
        EXPECT_NEAR(torso.x, c.torso.x, 1e-3f) << label;
        EXPECT_NEAR(torso.y, c.torso.y, 1e-3f) << label;
        EXPECT_NEAR(torso.z, c.torso.z, 1e-3f) << label;
        // The arm's own point is recorded before its bend.
        EXPECT_NEAR(w_->nodePoints[arm].y, 6.0f, 1e-3f) << label;
        EXPECT_NEAR(w_->nodePoints[arm].z, -50.0f, 1e-3f) << label;
    }
    PlayerModelTable[233].object = firstArm;
    PlayerModelTable[234].object = secondArm;
    task_->entity->flags = 0;
    w_->carriedTask = nullptr;
}

} // namespace

namespace {

// While two rows blend the body is posed by the blend block: a block that
// lifts the figure's root 40 units moves the hands with it, where the row's
// own motion would not.
TEST_F(GorvakDrawTest, WhileRowsBlendTheBlendBlockPosesTheBody) {
    ClearNodes();
    GorvakDisplay(task_);
    const qzVector byRow = w_->nodePoints[0];

    struct PosKey {
        std::uint32_t frame;
        float v[3];
    };
    auto* key = Low<PosKey>();
    *key = {0, {0.0f, 40.0f, 0.0f}};
    // The root's channel table: position keys, no angle keys, their counts;
    // every other node's (of far more than the figure has) without keys.
    auto* table = Low<std::uint32_t>(4 * 128);
    table[0] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key));
    table[2] = 1;
    auto* lifted = Low<qzMotion>();
    lifted->keyData = table;
    lifted->frameCount = 1;
    lifted->channelFlags = kQzMotionPos | kQzMotionAng;
    lifted->elementInfo = 2;

    qzMotion* const saved = w_->motion.blendPose;
    const std::int16_t savedMode = w_->motion.mode;
    w_->motion.blendPose = lifted;
    w_->motion.mode = kMotionModeBlend;
    w_->motion.frame = 0.0f;
    ClearNodes();
    GorvakDisplay(task_);
    const qzVector byBlend = w_->nodePoints[0];
    w_->motion.blendPose = saved;
    w_->motion.mode = savedMode;

    ASSERT_NE(byBlend.x, 1e6f);
    const float moved = std::fabs(byBlend.x - byRow.x) + std::fabs(byBlend.y - byRow.y) + std::fabs(byBlend.z - byRow.z);
    EXPECT_GT(moved, 1.0f);
}

} // namespace
