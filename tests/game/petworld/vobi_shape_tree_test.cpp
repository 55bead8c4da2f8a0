// The shape tree on a three-node tree made here: walk numbering and vertex
// finding, attachment points captured under the creature's placement, the
// soft motion of a moved body, the morph writing the blended shape into the
// model copy, and the record type's row bounded.
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/creature/vobi_work.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::uint32_t F(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}
float FloatAt(const std::uint32_t* w) {
    float f;
    std::memcpy(&f, w, sizeof f);
    return f;
}

// Two vertices (position, normal) offset by `x`, and a material of `argb`.
struct Model {
    Model(float x, std::uint32_t argb) {
        const std::vector<std::uint32_t> v = {41u | 13u << 16, 0u | 2u << 16, F(x), F(0), F(0), F(0), F(1), F(0),
                                              F(x + 1), F(1), F(0), F(0), F(1), F(0), 255u};
        const std::vector<std::uint16_t> p = {17,
                                              2,
                                              static_cast<std::uint16_t>((argb >> 8 & 0xFF) << 8 | (argb >> 16 & 0xFF)),
                                              static_cast<std::uint16_t>((argb >> 24) << 8 | (argb & 0xFF)),
                                              255};
        vlist = static_cast<std::uint32_t*>(MemAllocTagged(v.size() * 4, "test", __LINE__));
        std::memcpy(vlist, v.data(), v.size() * 4);
        plist = static_cast<std::uint16_t*>(MemAllocTagged(p.size() * 2, "test", __LINE__));
        std::memcpy(plist, p.data(), p.size() * 2);
        model = static_cast<qzChunkModel*>(MemCallocTagged(1, sizeof(qzChunkModel), "test", __LINE__));
        model->vlist = vlist;
        model->plist = plist;
    }
    ~Model() {
        MemFreeTagged(vlist, "test", __LINE__);
        MemFreeTagged(plist, "test", __LINE__);
        MemFreeTagged(model, "test", __LINE__);
    }
    std::uint32_t* vlist;
    std::uint16_t* plist;
    qzChunkModel* model;
};

// Root (model) -> child (model, at (0, 2, 0)) -> its sibling (no model, at (0, 0, 3)).
struct Tree {
    Tree(float x, std::uint32_t argb) : a(x, argb), b(x + 10, argb) {
        for (auto& n : nodes)
            n = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), "test", __LINE__));
        nodes[0]->model = a.model;
        nodes[0]->child = nodes[1];
        nodes[1]->model = b.model;
        nodes[1]->pos[1] = 2.0f;
        nodes[1]->sibling = nodes[2];
        nodes[2]->pos[2] = 3.0f;
    }
    ~Tree() {
        for (auto* n : nodes)
            MemFreeTagged(n, "test", __LINE__);
    }
    Model a, b;
    qzObject* nodes[3];
};

class ShapeTreeTest : public ::testing::Test {
  protected:
    void SetUp() override { std::memset(&shape, 0, sizeof shape); }
    void TearDown() override { AL_FreeShapeTree(&shape); }
    VobiShape shape;
};

TEST_F(ShapeTreeTest, NodesAreNumberedInWalkOrderWithTheirVertices) {
    Tree tree(0.0f, 0xFF102030u);
    ASSERT_EQ(AL_BuildShapeTree(&shape, tree.nodes[0]), 1);
    EXPECT_EQ(shape.nodes, 3);
    for (int w = 0; w < 3; ++w) {
        ASSERT_NE(shape.byWalk[w], nullptr);
        EXPECT_EQ(shape.byWalk[w]->walk, w);
    }
    EXPECT_EQ(shape.byWalk[3], nullptr);
    EXPECT_EQ(shape.byWalk[1]->parent, shape.byWalk[0]);
    EXPECT_EQ(shape.byWalk[2]->parent, shape.byWalk[0]);
    EXPECT_EQ(shape.byWalk[1]->sibling, shape.byWalk[2]);
    EXPECT_EQ(shape.byWalk[2]->vertexCount, 0);
    const AlShapeNode* root = shape.byWalk[0];
    ASSERT_EQ(root->vertexCount, 2);
    EXPECT_FLOAT_EQ(root->base[6], 1.0f);
    EXPECT_FLOAT_EQ(root->base[7], 1.0f);
    EXPECT_FLOAT_EQ(shape.byWalk[1]->base[0], 10.0f);
    // The colour bytes R, G, B, A of the first material.
    EXPECT_EQ(root->colour[0], 0x10);
    EXPECT_EQ(root->colour[1], 0x20);
    EXPECT_EQ(root->colour[2], 0x30);
    EXPECT_EQ(root->colour[3], 0xFF);
    // The live vertices are the copy's, never the shared model's.
    EXPECT_NE(root->liveWords, tree.a.vlist + 2);
    EXPECT_EQ(AL_BuildShapeTree(&shape, nullptr), 0);
    EXPECT_EQ(shape.root, nullptr);
}

TEST_F(ShapeTreeTest, AVertexChunkClaimingMoreVerticesThanItHoldsIsCut) {
    Tree tree(0.0f, 0xFF000000u);
    tree.a.vlist[1] = 0u | 50u << 16; // 50 vertices in a chunk of 13 words
    ASSERT_EQ(AL_BuildShapeTree(&shape, tree.nodes[0]), 1);
    EXPECT_EQ(shape.byWalk[0]->vertexCount, 2);
}

TEST_F(ShapeTreeTest, AttachmentPointsAreCapturedUnderThePlacement) {
    Tree tree(0.0f, 0xFF000000u);
    ASSERT_EQ(AL_BuildShapeTree(&shape, tree.nodes[0]), 1);
    qzMatrix placement;
    qzMtxTranslationMake(&placement, 10.0f, 1.0f, 0.0f);
    AL_ShapeWalk(&shape, &placement, nullptr, nullptr, 1.0f, false, false);
    EXPECT_FLOAT_EQ(shape.body.x, 10.0f);
    EXPECT_FLOAT_EQ(shape.body.y, 3.0f);
    // Something touches the creature: the body point lies on its height.
    shape.modelState |= kShapeTouched;
    AL_ShapeWalk(&shape, &placement, nullptr, nullptr, 1.0f, false, false);
    EXPECT_FLOAT_EQ(shape.body.y, 1.01f);
}

TEST_F(ShapeTreeTest, AMovedBodyLeavesItsSoftVerticesBehindByAtMostPointSixTimesInertia) {
    Tree tree(0.0f, 0xFF000000u);
    ASSERT_EQ(AL_BuildShapeTree(&shape, tree.nodes[0]), 1);
    AlShapeNode* root = shape.byWalk[0];
    qzMatrix at;
    qzMtxTranslationMake(&at, 0.0f, 0.0f, 0.0f);
    AL_EvaluateShapeMatrices(&shape, &at);
    for (int i = 0; i < 2; ++i)
        root->soft[i] = {{0, 0, 0}, 0.5f, 0.1f, 0.9f};
    qzMatrix moved;
    qzMtxTranslationMake(&moved, 1.0f, 0.0f, 0.0f);
    AL_ShapeWalk(&shape, &moved, nullptr, nullptr, 0.0f, true, false);
    EXPECT_FLOAT_EQ(root->live[0], -0.3f);
    EXPECT_FLOAT_EQ(root->live[6], 0.7f);
    EXPECT_FLOAT_EQ(root->live[1], 0.0f);
    // The node's matrix is the new frame's; standing still, the spring pulls back.
    EXPECT_FLOAT_EQ(root->matrix.m[3], 1.0f);
    AL_ShapeWalk(&shape, &moved, nullptr, nullptr, 0.0f, true, false);
    EXPECT_GT(root->live[0], -0.3f);
    // Without soft motion nothing moves.
    const float before = root->live[0];
    qzMtxTranslationMake(&moved, 5.0f, 0.0f, 0.0f);
    AL_ShapeWalk(&shape, &moved, nullptr, nullptr, 0.0f, false, false);
    EXPECT_FLOAT_EQ(root->live[0], before);
}

TEST_F(ShapeTreeTest, TheMorphWritesTheBlendedShapeIntoTheCopy) {
    Tree start(0.0f, 0xFF000000u), s(100.0f, 0xFF0000FFu), k(200.0f, 0xFF0000FFu), aPos(300.0f, 0xFF0000FFu);
    ASSERT_EQ(AL_BuildShapeTree(&shape, start.nodes[0]), 1);
    shape.sets = static_cast<VobiShapeSets*>(MemCallocTagged(1, sizeof(VobiShapeSets), "test", __LINE__));
    const Tree* trees[kShapeSets] = {&s, &k, &aPos, &aPos, &k, &k};
    for (int t = 0; t < kShapeSets; ++t) {
        shape.sets->node[0][t][0] = trees[t]->nodes[0];
        shape.sets->node[0][t][1] = trees[t]->nodes[1];
        shape.sets->count[0][t] = 2;
    }
    VobiRecord record{};
    record.bytes[vobi::kType] = 5;
    VobiWork work;
    std::memset(&work, 0, sizeof work);
    work.record = &record;
    work.shape = shape;
    Task task{};
    task.entity = &work.head;
    work.shape.modelState = kShapeMorphWanted;
    // Growth 0: the start set S.
    AL_MorphUpdate(&task);
    EXPECT_EQ(work.shape.modelState & kShapeMorphWanted, 0);
    // Node 1 blends its vertices and colours (flags 1).
    AlShapeNode* body = work.shape.byWalk[1];
    EXPECT_FLOAT_EQ(body->base[0], 110.0f);
    EXPECT_FLOAT_EQ(FloatAt(body->liveWords), 110.0f);
    EXPECT_EQ(body->colourWords[1] & 0xFF, 0xFF); // blue from S
    // Grown fully along A+: 300.
    vobi::Set<float>(&record, vobi::kGrowth, 1.0f);
    vobi::Set<float>(&record, vobi::kAxisA, 1.0f);
    AL_MorphUpdate(&task);
    EXPECT_NEAR(FloatAt(body->liveWords), 310.0f, 1e-2f);
    // Node 0 blends only its transform (flags 2): its vertices stay its own.
    EXPECT_FLOAT_EQ(work.shape.byWalk[0]->base[0], 0.0f);
    shape = work.shape;
}

TEST(ShapeRowTest, RecordTypesOutsideTheTableGetTheChildsRow) {
    struct Case {
        int type, row;
    };
    for (const Case c : {Case{2, 0}, Case{5, 3}, Case{25, 23}, Case{26, 0}, Case{255, 0}, Case{1, 0}, Case{0, 0}})
        EXPECT_EQ(AL_ShapeRowOfType(c.type), c.row) << c.type;
}

} // namespace
