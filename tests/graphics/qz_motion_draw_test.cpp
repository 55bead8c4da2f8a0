// Object trees posed by motions: node matrices at two frames, hidden nodes
// still consuming their motion node, motions as the file loader converts
// them, blends at 0, 0.5 and 1, shape motions morphing vertex chunks into the
// shape buffer (and refusing lists that would not fit), the collected path and a
// node's matrix found without drawing.
#include "graphics/motion/qz_motion_draw.h"

#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/motion/qz_motion.h"
#include "tests/graphics/motion_test_support.h"
#include "tests/graphics/qz_test_support.h"

#include <bit>
#include <cstring>
#include <vector>

namespace {

using motiontest::LowRecords;
using qztest::DrawnNodes;
using qztest::MatrixNear;
using qztest::RecordDrawnNode;

std::vector<void*> g_models;
std::vector<std::vector<std::uint32_t>> g_lists;  // a chunk model's vertex list as its callback saw it
std::vector<const std::uint32_t*> g_listPointers;
int RecordModel(void* model) {
    g_models.push_back(model);
    return 0;
}
int RecordChunkList(void* model) {
    const std::uint32_t* list = static_cast<qzChunkModel*>(model)->vlist.get();
    g_listPointers.push_back(list);
    std::vector<std::uint32_t> words;
    for (const std::uint32_t* w = list;; ++w) {
        words.push_back(*w);
        if ((*w & 0xFF) == 0xFF) break;
    }
    g_lists.push_back(words);
    return 0;
}

class MotionDrawTest : public qztest::StackTest {
  protected:
    void SetUp() override {
        StackTest::SetUp();
        DrawnNodes().clear();
        g_models.clear();
        g_lists.clear();
        g_listPointers.clear();
        qzNodeCallbackSet(RecordDrawnNode);
    }
    void TearDown() override {
        qzNodeCallbackSet(nullptr);
        StackTest::TearDown();
    }

    static qzMatrix Translation(float x, float y, float z) {
        qzMatrix m = qztest::kIdentity;
        qzMtxTranslate(&m, x, y, z);
        return m;
    }

    // Root with one child; the motion keys both positions: root (0,0,0) ->
    // (10,0,0), child (0,1,0) -> (0,5,0) over frames 0 to 10.
    qzMotion* TwoNodeMotion() {
        qzMotion* motion = low_.Motion(kQzMotionPos, 2);
        low_.Keys<qzMotionKeyVec>(motion, 0, 0, {{0, {0, 0, 0}}, {10, {10, 0, 0}}});
        low_.Keys<qzMotionKeyVec>(motion, 1, 0, {{0, {0, 1, 0}}, {10, {0, 5, 0}}});
        return motion;
    }
    qzObject* TwoNodeTree() {
        qzObject* root = low_.Node(0, {100, 100, 100}, {}, {1, 1, 1});
        root->child = low_.Node(0, {100, 100, 100}, {}, {1, 1, 1});
        return root;
    }

    LowRecords low_;
};

TEST_F(MotionDrawTest, NodeMatricesFollowTheMotionFrame) {
    qzObject* tree = TwoNodeTree();
    const qzMotion* motion = TwoNodeMotion();
    struct Case {
        float frame;
        qzMatrix root, child;
    };
    const Case cases[] = {
        {0.0f, Translation(0, 0, 0), Translation(0, 1, 0)},
        {5.0f, Translation(5, 0, 0), Translation(5, 3, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        DrawnNodes().clear();
        qzObjectDrawMotion(tree, motion, c.frame);
        ASSERT_EQ(DrawnNodes().size(), 2u);
        EXPECT_EQ(DrawnNodes()[0].first, tree);
        EXPECT_TRUE(MatrixNear(DrawnNodes()[0].second, c.root, 1e-5f));
        EXPECT_TRUE(MatrixNear(DrawnNodes()[1].second, c.child, 1e-5f));
        EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);  // every push popped
    }
}

TEST_F(MotionDrawTest, HiddenNodeConsumesItsMotionNodeButIsNotDrawn) {
    qzObject* tree = TwoNodeTree();
    tree->evalFlags = 0x8;
    auto* models = static_cast<int*>(low_.Alloc(2 * sizeof(int)));
    tree->model = &models[0];
    tree->child->model = &models[1];
    qzObjectDrawShapeMotion(TwoNodeMotion(), nullptr, tree, 0.0f, RecordModel, 0);
    ASSERT_EQ(g_models.size(), 1u);
    EXPECT_EQ(g_models[0], &models[1]);
    ASSERT_EQ(DrawnNodes().size(), 2u);
    EXPECT_TRUE(MatrixNear(DrawnNodes()[1].second, Translation(0, 1, 0), 1e-5f));
}

TEST_F(MotionDrawTest, ConvertedMotionsDrawLikeDataLibraryMotions) {
    qzObject* tree = TwoNodeTree();
    qzMotion* motion = TwoNodeMotion();
    // The file loader keeps the node count in bits 4-15 (two nodes, one channel).
    motion->elementInfo = static_cast<std::uint16_t>(2 << 4 | 1);
    qzObjectDrawMotion(tree, motion, 5.0f);
    ASSERT_EQ(DrawnNodes().size(), 2u);
    EXPECT_TRUE(MatrixNear(DrawnNodes()[0].second, Translation(5, 0, 0), 1e-5f));
    EXPECT_TRUE(MatrixNear(DrawnNodes()[1].second, Translation(5, 3, 0), 1e-5f));

    // Its node count bounds the table: a tree with more nodes than the motion
    // gives the extra nodes their own transforms instead of reading past it.
    motion->elementInfo = static_cast<std::uint16_t>(1 << 4 | 1);
    DrawnNodes().clear();
    qzObjectDrawMotion(tree, motion, 5.0f);
    ASSERT_EQ(DrawnNodes().size(), 2u);
    EXPECT_TRUE(MatrixNear(DrawnNodes()[1].second, Translation(105, 100, 100), 1e-4f));

    // A data-library motion keeps its channel count and interpolation kind.
    qzMotion* spline = low_.Motion(kQzMotionPos, 2, kQzInterpSpline);
    qzObjectDrawMotion(tree, spline, 0.0f);
    EXPECT_EQ(qzMotionMain.channels, 1u);
    EXPECT_EQ(qzMotionMain.posInterp, &qzInterpSpline);
}

TEST_F(MotionDrawTest, BlendFactorWeighsMotionB) {
    qzObject* node = low_.Node(0, {}, {}, {1, 1, 1});
    qzMotion* a = low_.Motion(kQzMotionPos | kQzMotionAng | kQzMotionScl, 1);
    low_.Keys<qzMotionKeyVec>(a, 0, 0, {{0, {0, 0, 0}}});
    low_.Keys<qzMotionKeyAng>(a, 0, 1, {{0, {0, 0, 0}}});
    low_.Keys<qzMotionKeyVec>(a, 0, 2, {{0, {1, 1, 1}}});
    qzMotion* b = low_.Motion(kQzMotionPos | kQzMotionAng | kQzMotionScl, 1);
    low_.Keys<qzMotionKeyVec>(b, 0, 0, {{0, {10, 20, 0}}});
    low_.Keys<qzMotionKeyAng>(b, 0, 1, {{0, {0, 0, 0x4000}}});
    low_.Keys<qzMotionKeyVec>(b, 0, 2, {{0, {3, 3, 3}}});
    const qzMotionBlend blend = {a, b, 0.0f, 0.0f};
    struct Case {
        float factor;
        qzVector position;
        std::int32_t angle;
        float scale;
    };
    for (const Case& c : {Case{0.0f, {0, 0, 0}, 0, 1.0f}, Case{0.5f, {5, 10, 0}, 0x2000, 2.0f},
                          Case{1.0f, {10, 20, 0}, 0x4000, 3.0f}}) {
        SCOPED_TRACE(c.factor);
        DrawnNodes().clear();
        qzObjectDrawMotionBlend(&blend, node, c.factor, RecordModel);
        qzMatrix expected = qztest::kIdentity;
        qzMtxTranslate(&expected, c.position.x, c.position.y, c.position.z);
        qzMtxRotZ(&expected, c.angle);
        qzMtxScaleV(&expected, c.scale, c.scale, c.scale);
        ASSERT_EQ(DrawnNodes().size(), 1u);
        EXPECT_TRUE(MatrixNear(DrawnNodes()[0].second, expected, 1e-4f));
    }
}

TEST_F(MotionDrawTest, NodeMatrixOfAPosedTreeDrawsNothing) {
    // Root, its child and the child's sibling (depth-first order 0, 1, 2); the
    // sibling has no keys in the motion and keeps its own transform.
    qzObject* tree = TwoNodeTree();
    tree->child->sibling = low_.Node(0, {0, 0, 7}, {}, {1, 1, 1});
    tree->model = low_.Alloc(4);
    qzMotion* motion = low_.Motion(kQzMotionPos, 3);
    low_.Keys<qzMotionKeyVec>(motion, 0, 0, {{0, {0, 0, 0}}, {10, {10, 0, 0}}});
    low_.Keys<qzMotionKeyVec>(motion, 1, 0, {{0, {0, 1, 0}}, {10, {0, 5, 0}}});
    qzMtxTranslateOrTop(nullptr, 1000, 0, 0);  // the stack top the nodes hang under
    const struct {
        int index;
        int found;
        qzMatrix expected;
    } rows[] = {
        {-1, 0, {}},
        {0, 1, Translation(1005, 0, 0)},
        {1, 1, Translation(1005, 3, 0)},
        {2, 1, Translation(1005, 0, 7)},
        {3, 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "node " << row.index);
        qzMatrix out = Translation(-1, -1, -1);
        EXPECT_EQ(qzObjectNodeMatrixMotion(tree, motion, 5.0f, row.index, &out), row.found);
        EXPECT_TRUE(MatrixNear(out, row.found ? row.expected : Translation(-1, -1, -1), 1e-4f));
        EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base) << "the stack as it was";
    }
    EXPECT_TRUE(DrawnNodes().empty()) << "no node callback, no model drawn";
    qzMatrix out{};
    EXPECT_EQ(qzObjectNodeMatrixMotion(nullptr, motion, 5.0f, 0, &out), 0);

    // A blend halfway between frame 0 of the motion and frame 10 of it.
    const qzMotionBlend blend = {motion, motion, 0.0f, 10.0f};
    EXPECT_EQ(qzObjectNodeMatrixBlend(tree, &blend, 0.5f, 1, &out), 1);
    EXPECT_TRUE(MatrixNear(out, Translation(1005, 3, 0), 1e-4f));
    EXPECT_EQ(qzObjectNodeMatrixBlend(tree, nullptr, 0.5f, 1, &out), 0);
    EXPECT_TRUE(DrawnNodes().empty());
}

// --- Shape motions ---

std::uint32_t Bits(float f) { return std::bit_cast<std::uint32_t>(f); }

class ShapeMotionTest : public MotionDrawTest {
  protected:
    // One type-41 chunk (position, normal) of two vertices at entries 0-1.
    qzChunkModel* Model() {
        const std::uint32_t words[] = {41u | 13u << 16, 0u | 2u << 16,
                                       Bits(1), Bits(2), Bits(3), Bits(0), Bits(1), Bits(0),
                                       Bits(4), Bits(5), Bits(6), Bits(0), Bits(0), Bits(1),
                                       0xFF};
        auto* list = static_cast<std::uint32_t*>(low_.Alloc(sizeof words));
        std::memcpy(list, words, sizeof words);
        auto* model = static_cast<qzChunkModel*>(low_.Alloc(sizeof(qzChunkModel)));
        model->vlist = list;
        return model;
    }
    // Vertex positions keyed at frames 0 and 10; `swap` stores the floats high byte first.
    qzMotion* Shape(std::initializer_list<float> at0, std::initializer_list<float> at10, bool swap = false) {
        auto store = [&](std::initializer_list<float> values) {
            auto* out = static_cast<float*>(low_.Alloc(values.size() * sizeof(float)));
            std::size_t i = 0;
            for (float v : values) {
                const std::uint32_t w = swap ? __builtin_bswap32(Bits(v)) : Bits(v);
                std::memcpy(&out[i++], &w, sizeof w);
            }
            return out;
        };
        qzMotion* shape = low_.Motion(kQzMotionVertex, 1);
        qzMotionKeyShape k0{0, store(at0)}, k1{10, store(at10)};
        low_.Keys<qzMotionKeyShape>(shape, 0, 0, {k0, k1});
        return shape;
    }
    static float F(std::uint32_t w) { return std::bit_cast<float>(w); }
};

TEST_F(ShapeMotionTest, MorphWritesInterpolatedPositionsIntoTheBuffer) {
    for (int swap : {0, 1}) {
        SCOPED_TRACE(swap);
        g_lists.clear();
        g_listPointers.clear();
        qzChunkModel* model = Model();
        const std::uint32_t* own = model->vlist.get();
        qzObject* node = low_.Node(0, {}, {}, {1, 1, 1});
        node->model = model;
        qzMotion* shape = Shape({0, 0, 0, 10, 10, 10}, {10, 20, 30, 20, 20, 20}, swap != 0);
        qzObjectDrawShapeMotion(nullptr, shape, node, 5.0f, RecordChunkList, swap);
        ASSERT_EQ(g_lists.size(), 1u);
        const std::vector<std::uint32_t>& w = g_lists[0];
        ASSERT_EQ(w.size(), 15u);
        EXPECT_GE(g_listPointers[0], qzShapeBuffer());
        EXPECT_LT(g_listPointers[0] + w.size(), qzShapeBuffer() + kQzShapeBufferWords + 1);
        EXPECT_EQ(w[0], own[0]);
        EXPECT_EQ(w[1], own[1]);
        EXPECT_FLOAT_EQ(F(w[2]), 5.0f);
        EXPECT_FLOAT_EQ(F(w[3]), 10.0f);
        EXPECT_FLOAT_EQ(F(w[4]), 15.0f);
        EXPECT_EQ(w[6], Bits(1));  // normals without keys stay the model's
        EXPECT_FLOAT_EQ(F(w[8]), 15.0f);
        EXPECT_EQ(w[14], 0xFFu);
        EXPECT_EQ(model->vlist.get(), own);  // restored after the callback
        EXPECT_FLOAT_EQ(F(own[2]), 1.0f);   // the model's own vertices untouched
    }
}

TEST_F(ShapeMotionTest, ShapelessAndHiddenNodesAndBlendedMorphs) {
    // Node 0 is shapeless (0x80: drawn as it is, no shape node used), node 1
    // hidden (consumes shape node 0), node 2 morphed by shape node 1.
    qzObject* n0 = low_.Node(0x80, {}, {}, {1, 1, 1});
    qzObject* n1 = low_.Node(0x8, {}, {}, {1, 1, 1});
    qzObject* n2 = low_.Node(0, {}, {}, {1, 1, 1});
    n0->sibling = n1;
    n1->sibling = n2;
    n0->model = Model();
    n1->model = Model();
    n2->model = Model();
    qzMotion* shape = low_.Motion(kQzMotionVertex, 2);
    auto* far = low_.Array<float>({100, 100, 100, 100, 100, 100});
    auto* near = low_.Array<float>({7, 8, 9, 7, 8, 9});
    low_.Keys<qzMotionKeyShape>(shape, 0, 0, {{0, far}});
    low_.Keys<qzMotionKeyShape>(shape, 1, 0, {{0, near}});
    qzObjectDrawShapeMotion(nullptr, shape, n0, 0.0f, RecordChunkList, 0);
    ASSERT_EQ(g_lists.size(), 2u);
    EXPECT_EQ(g_listPointers[0], static_cast<qzChunkModel*>(n0->model.get())->vlist.get());
    EXPECT_FLOAT_EQ(F(g_lists[1][2]), 7.0f);

    // Blended: A morphs to `near`, B has no keys (the model's own 1, 2, 3).
    g_lists.clear();
    qzMotion* shapeA = low_.Motion(kQzMotionVertex, 1);
    low_.Keys<qzMotionKeyShape>(shapeA, 0, 0, {{0, near}});
    const qzMotionBlend blend = {nullptr, nullptr, 0.0f, 0.0f};
    const qzShapeBlend shapes = {shapeA, nullptr, 0.0f, 0.0f};
    qzObjectDrawMotionBlendShape(n2, &blend, &shapes, 0.5f, RecordChunkList, 0);
    ASSERT_EQ(g_lists.size(), 1u);
    EXPECT_FLOAT_EQ(F(g_lists[0][2]), 4.0f);  // (7 + 1) / 2
    EXPECT_FLOAT_EQ(F(g_lists[0][4]), 6.0f);  // (9 + 3) / 2
}

TEST_F(ShapeMotionTest, ListsThatWouldOverrunTheBufferAreRefused) {
    // Two chunks of 10,000 type-41 vertices: 120,004 words, past the buffer.
    constexpr std::uint32_t kVertices = 10000;
    constexpr std::uint32_t kChunkWords = 2 + 6 * kVertices;
    auto* list = static_cast<std::uint32_t*>(low_.Alloc((2 * kChunkWords + 1) * 4));
    for (int c = 0; c < 2; ++c) {
        list[c * kChunkWords] = 41u | (kChunkWords - 1) << 16;
        list[c * kChunkWords + 1] = kVertices << 16;
    }
    list[2 * kChunkWords] = 0xFF;
    auto* model = static_cast<qzChunkModel*>(low_.Alloc(sizeof(qzChunkModel)));
    model->vlist = list;
    auto* keys = static_cast<float*>(low_.Alloc(2 * kVertices * 3 * sizeof(float)));
    qzMotion* shape = low_.Motion(kQzMotionVertex, 1);
    low_.Keys<qzMotionKeyShape>(shape, 0, 0, {{0, keys}});

    qzShapeCurrent = &qzShapeMain;
    qzShapeContextSet(shape, 0.0f);
    EXPECT_EQ(qzShapeMorph(model, 0), nullptr);

    // The walker draws the model with its own vertices instead.
    qzObject* node = low_.Node(0, {}, {}, {1, 1, 1});
    node->model = model;
    qzObjectDrawShapeMotion(nullptr, shape, node, 0.0f, RecordModel, 0);
    ASSERT_EQ(g_models.size(), 1u);
    EXPECT_EQ(model->vlist.get(), list);

    // A chunk whose vertices run past its own size is refused too.
    qzChunkModel* small = Model();
    small->vlist.get()[0] = 41u | 5u << 16;
    qzShapeContextSet(shape, 0.0f);
    EXPECT_EQ(qzShapeMorph(small, 0), nullptr);
}

TEST_F(MotionDrawTest, CollectedPathFlushesEveryModel) {
    qzObject* tree = TwoNodeTree();
    EXPECT_EQ(qzObjectDrawMotionVtx(TwoNodeMotion(), tree, 0.0f), 0);  // no models
    auto* model = static_cast<qzModel*>(low_.Alloc(sizeof(qzModel)));
    tree->model = model;
    tree->child->model = model;
    EXPECT_EQ(qzObjectDrawMotionVtx(TwoNodeMotion(), tree, 0.0f), 2);
    const qzMotionBlend blend = {TwoNodeMotion(), TwoNodeMotion(), 0.0f, 10.0f};
    EXPECT_EQ(qzObjectDrawMotionBlendVtx(&blend, tree, 0.5f), 2);
    ASSERT_EQ(DrawnNodes().size(), 0u);  // the collected walkers use their own node callback
}

} // namespace
