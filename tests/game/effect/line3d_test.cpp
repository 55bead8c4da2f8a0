// 3D line batches on the recording device: batches shared by kind and colour,
// full batches, all eight in use, drawing once per view and emptying after the
// last, the blend word after kinds 2 and 5; and the vector and matrix helpers.
#include "src/effect/line3d.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/view/qz_view.h"
#include "tests/game/draw_fixture.h"

#include <cmath>

namespace {

class LineBatchTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        for (LineBatch& batch : LineBatches) batch.count = 0;
        for (Task*& task : LineBatchTasks) task = nullptr;
        CameraCount = 1;
    }
    void TearDown() override {
        CameraCount = 1;
        CameraViewIndex = 0;
        DrawTest::TearDown();
        for (Task*& task : LineBatchTasks) task = nullptr;
    }
    static int Live() {
        int n = 0;
        for (Task* task : LineBatchTasks) n += task != nullptr;
        return n;
    }
    static constexpr float kSegment[6] = {0, 0, 0, 1, 2, 3};
};

TEST_F(LineBatchTest, SameKindAndColourShareABatchAndAFullOneOpensAnother) {
    EXPECT_EQ(DrawLine3D(0, 0xFFFF0000u, kSegment), 1);
    EXPECT_EQ(DrawLine3D(0, 0xFFFF0000u, kSegment), 1);
    EXPECT_EQ(Live(), 1);
    EXPECT_EQ(LineBatches[0].count, 4);
    DrawLine3D(0, 0xFF00FF00u, kSegment);  // another colour
    DrawLine3D(1, 0xFFFF0000u, kSegment);  // another kind
    DrawLine3D(3, 0xFFFF0000u, kSegment);  // a point: one point a call
    EXPECT_EQ(Live(), 4);
    EXPECT_EQ(LineBatches[3].count, 1);

    // Segments 3 to 256 fill the first batch; the 257th opens a new one.
    for (int i = 2; i < 256; ++i) DrawLine3D(0, 0xFFFF0000u, kSegment);
    EXPECT_EQ(LineBatches[0].count, 512);
    EXPECT_EQ(Live(), 4);
    DrawLine3D(0, 0xFFFF0000u, kSegment);
    EXPECT_EQ(Live(), 5);
    EXPECT_EQ(LineBatches[4].count, 2);
    EXPECT_EQ(LineBatches[4].kind, 0);
}

TEST_F(LineBatchTest, WithEveryBatchInUseASegmentIsDroppedAndAPointDrawnAtOnce) {
    for (std::uint32_t c = 0; c < 8; ++c) DrawLine3D(0, c, kSegment);
    EXPECT_EQ(Live(), 8);
    rec()->ClearCalls();
    EXPECT_EQ(DrawLine3D(0, 99, kSegment), 0);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(DrawLine3D(4, 99, kSegment), 0);
    EXPECT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Live(), 8);

    // A dropped segment still leaves the blend word as a drawn kind 1 or 2
    // batch would, with fog suppressed or not; kind 0 leaves it alone.
    struct Row {
        int kind;
        int suppressed;
        std::uint32_t attr;
    };
    for (const Row& row : {Row{0, 0, 0x12345678u}, Row{1, 0, 0x96345678u}, Row{2, 0, 0x96345678u},
                           Row{0, 1, 0x12345678u}, Row{1, 1, 0x96345678u}, Row{2, 1, 0x96345678u}}) {
        FogSuppressed = row.suppressed;
        material_.attr = 0x12345678u;
        EXPECT_EQ(DrawLine3D(row.kind, 99, kSegment), 0);
        EXPECT_EQ(material_.attr, row.attr) << row.kind << " " << row.suppressed;
    }
    FogSuppressed = 0;
}

TEST_F(LineBatchTest, SplitScreenDrawsEachBatchInBothViewsAndEmptiesItAfterTheSecond) {
    DrawLine3D(0, 0xFFFFFFFFu, kSegment);
    DrawLine3D(2, 0xFFFFFFFFu, kSegment);
    Task* plain = LineBatchTasks[0];
    Task* blended = LineBatchTasks[1];
    ASSERT_NE(plain->display, nullptr);
    EXPECT_EQ(plain->displayAfterSorted, nullptr);
    ASSERT_NE(blended->displayAfterSorted, nullptr);
    CameraCount = 2;
    rec()->ClearCalls();
    CameraViewIndex = 0;
    plain->display(plain);
    blended->displayAfterSorted(blended);
    EXPECT_EQ(Draws().size(), 2u);
    EXPECT_EQ(LineBatches[0].count, 2);
    CameraViewIndex = 1;
    plain->display(plain);
    blended->displayAfterSorted(blended);
    EXPECT_EQ(Draws().size(), 4u);
    EXPECT_EQ(LineBatches[0].count, 0);
    EXPECT_EQ(LineBatches[1].count, 0);
    // An empty batch ends at the next logic step.
    TaskRunLevel(5);
    TaskRunLevel(5);
    EXPECT_EQ(Live(), 0);
}

TEST_F(LineBatchTest, BlendedLinesAndBrightPointsLeaveTheBlendWordAlpha) {
    for (int kind : {2, 5}) {
        DrawLine3D(kind, 0x80102030u, kSegment);
        material_.attr = 0x12345678u;
        Task* task = LineBatchTasks[0];
        task->displayAfterSorted(task);
        EXPECT_EQ(material_.attr, 0x96345678u) << kind;
        TaskDelete(task);
        EXPECT_EQ(LineBatchTasks[0], nullptr);
    }
    DrawLine3D(1, 0x80102030u, kSegment);
    material_.attr = 0x12345678u;
    LineBatchTasks[0]->displayAfterSorted(LineBatchTasks[0]);
    EXPECT_EQ(material_.attr, 0x12345678u);
}

TEST(VectorHelpersTest, SubtractionDistanceAndIdentityPush) {
    qzVector out{};
    const qzVector a = {5, 7, 9}, b = {1, 2, 3};
    VectorSub(&out, &a, &b);
    EXPECT_FLOAT_EQ(out.x, 4);
    EXPECT_FLOAT_EQ(out.z, 6);
    const qzVector c = {4, 9, 15};
    EXPECT_FLOAT_EQ(PointDistance(&b, &c), std::sqrt(9.0f + 49.0f + 144.0f));
    EXPECT_FLOAT_EQ(PointDistance(&a, &a), 0.0f);

    static qzMatrix stack[kQzMatrixStackSlots];
    qzMatrix* savedBlock = qzMatrixStackBlock;
    const qzMatrixStackState saved = qzMatrixStack;
    qzMatrixStackBlock = stack;
    qzMatrixStackInit();
    qzMtxTranslate(qzMatrixStack.top, 1, 2, 3);
    EXPECT_EQ(MatrixPushIdentity(), 1);
    EXPECT_EQ(qzMatrixStack.top, stack + 1);
    EXPECT_FLOAT_EQ(stack[1].m[3], 0.0f);
    EXPECT_FLOAT_EQ(stack[0].m[3], 1.0f);
    // On a full stack the top itself becomes the identity.
    while (qzMtxPush()) {
    }
    qzMtxTranslate(qzMatrixStack.top, 4, 5, 6);
    EXPECT_EQ(MatrixPushIdentity(), 1);
    EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.limit);
    EXPECT_FLOAT_EQ(qzMatrixStack.top->m[3], 0.0f);
    EXPECT_FLOAT_EQ(qzMatrixStack.top->m[0], 1.0f);
    qzMatrixStack = saved;
    qzMatrixStackBlock = savedBlock;
}

} // namespace
