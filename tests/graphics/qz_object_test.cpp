// Object trees against the recording device: the matrix each node's model is
// drawn with, the evaluation flags, the clip test and the device-transform
// switch of chunk-model drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "tests/graphics/draw_trace.h"
#include "tests/graphics/glue_fixture.h"
#include "tests/graphics/qz_test_support.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

namespace {

using qztest::MatrixNear;
namespace gpu = platform::gpu;

// What the callback saw at each call.
struct Visit {
    void* model;
    qzMatrix top;
    qzMatrix* slot;
};
std::vector<Visit> g_visits;
void* g_cullModel;

int Record(void* model) {
    g_visits.push_back({model, *qzMatrixStack.top, qzMatrixStack.top});
    return model == g_cullModel ? -1 : 0;
}

// Nodes in the low arena, as data-library trees are.
class Tree {
  public:
    explicit Tree(int count) : nodes_(static_cast<qzObjectQuat*>(platform::LowCalloc(count, sizeof(qzObjectQuat)))) {
        for (int i = 0; i < count; ++i) {
            qzObject& n = nodes_[i].node;
            n.scl[0] = n.scl[1] = n.scl[2] = 1.0f;
            n.model = Tag(i);
        }
    }
    ~Tree() { platform::LowFree(nodes_); }
    qzObject& operator[](int i) { return nodes_[i].node; }
    qzObjectQuat& quat(int i) { return nodes_[i]; }
    // A distinct model pointer per node (never drawn: the walks use Record).
    void* Tag(int i) { return reinterpret_cast<char*>(nodes_) + 0x100000 + i; }

  private:
    qzObjectQuat* nodes_;
};

qzMatrix Translation(float x, float y, float z) { return {{1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z}}; }

class ObjectWalkTest : public qztest::StackTest {
  protected:
    void SetUp() override {
        qztest::StackTest::SetUp();
        g_visits.clear();
        g_cullModel = nullptr;
    }
};

TEST_F(ObjectWalkTest, EachNodeDrawsWithItsAccumulatedMatrix) {
    // root (translate 1,0,0) -> child (translate 0,2,0, scale 2) -> grandchild (rotate z 90 degrees)
    //                        -> sibling of child (translate 0,0,3)
    Tree t(4);
    t[0].pos[0] = 1;
    t[0].child = &t[1];
    t[1].pos[1] = 2;
    t[1].scl[0] = t[1].scl[1] = t[1].scl[2] = 2;
    t[1].child = &t[2];
    t[1].sibling = &t[3];
    t[2].ang[2] = 0x4000;
    t[3].pos[2] = 3;
    qzMatrix* base = qzMatrixStack.top;
    qzObjectTraverse(&t[0], Record);
    ASSERT_EQ(g_visits.size(), 4u);
    EXPECT_EQ(g_visits[0].model, t.Tag(0));
    EXPECT_TRUE(MatrixNear(g_visits[0].top, Translation(1, 0, 0), 1e-6f));
    EXPECT_TRUE(MatrixNear(g_visits[1].top, {{2, 0, 0, 1, 0, 2, 0, 2, 0, 0, 2, 0}}, 1e-6f));
    EXPECT_TRUE(MatrixNear(g_visits[2].top, {{0, -2, 0, 1, 2, 0, 0, 2, 0, 0, 2, 0}}, 1e-5f));
    EXPECT_EQ(g_visits[3].model, t.Tag(3));
    EXPECT_TRUE(MatrixNear(g_visits[3].top, Translation(1, 0, 3), 1e-6f));
    EXPECT_EQ(qzMatrixStack.top, base);
}

// One node under a translated parent, one child below it: what each flag
// changes in the calls and matrices.
TEST_F(ObjectWalkTest, EvaluationFlags) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        bool nodeDrawn;
        bool childDrawn;
        qzMatrix nodeTop;  // when drawn
        bool pushes;
    };
    const qzMatrix moved = Translation(5, 0, 0);      // parent only
    const qzMatrix full = {{0, -1, 0, 5, 1, 0, 0, 2, 0, 0, 1, 0}}; // parent · T(0,2,0) · Rz(90)
    const Case cases[] = {
        {"all", 0, true, true, full, true},
        {"no translate", kQzEvalNoTranslate, true, true, {{0, -1, 0, 5, 1, 0, 0, 0, 0, 0, 1, 0}}, true},
        {"no rotate", kQzEvalNoRotate, true, true, Translation(5, 2, 0), true},
        {"no transform", kQzEvalNoTranslate | kQzEvalNoRotate | kQzEvalNoScale, true, true, moved, false},
        {"hidden", kQzEvalHide, false, true, full, true},
        {"no children", kQzEvalBreak, true, false, full, true},
        {"cull honoured", kQzEvalUseCull, true, false, full, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_visits.clear();
        Tree t(3);
        t[0].pos[0] = 5;
        t[0].evalFlags = kQzEvalHide;
        t[0].child = &t[1];
        t[1].evalFlags = c.flags;
        t[1].pos[1] = 2;
        t[1].ang[2] = 0x4000;
        t[1].scl[2] = 3;  // only visible in the z column
        t[1].child = &t[2];
        g_cullModel = t.Tag(1);
        qzObjectTraverse(&t[0], Record);
        qzMatrix expected = c.nodeTop;
        if (!(c.flags & kQzEvalNoScale) && c.pushes) expected.m[10] = 3;
        const Visit* node = nullptr;
        const Visit* child = nullptr;
        for (const Visit& v : g_visits) {
            if (v.model == t.Tag(1)) node = &v;
            if (v.model == t.Tag(2)) child = &v;
        }
        ASSERT_EQ(node != nullptr, c.nodeDrawn);
        EXPECT_EQ(child != nullptr, c.childDrawn);
        if (node) {
            EXPECT_TRUE(MatrixNear(node->top, expected, 1e-5f));
            // Flags 0x7 draw on the parent's slot; everything else pushes.
            EXPECT_EQ(node->slot, qzMatrixStack.base + (c.pushes ? 2 : 1));
        }
    }
}

TEST_F(ObjectWalkTest, CulledChildrenStillLeaveTheSiblingsDrawn) {
    Tree t(3);
    t[0].evalFlags = kQzEvalUseCull;
    t[0].child = &t[1];
    t[0].sibling = &t[2];
    g_cullModel = t.Tag(0);
    qzObjectTraverse(&t[0], Record);
    ASSERT_EQ(g_visits.size(), 2u);
    EXPECT_EQ(g_visits[1].model, t.Tag(2));
    // The collected-drawing walker ignores the cull rule.
    g_visits.clear();
    qzObjectTraverseNoCull(&t[0], Record);
    EXPECT_EQ(g_visits.size(), 3u);
}

TEST_F(ObjectWalkTest, SavedMatrixRotationAndQuaternionNodes) {
    // Node 0 rotates z 90 and saves the matrix before it; node 1 below it,
    // with 0x1000, takes the 3x3 saved before node 0 (the parent's identity)
    // and keeps its own translation.
    Tree t(3);
    t[0].evalFlags = kQzEvalSaveMatrix;
    t[0].ang[2] = 0x4000;
    t[0].child = &t[1];
    t[1].evalFlags = kQzEvalSavedRotation;
    t[1].pos[0] = 1;
    t[1].sibling = &t[2];
    // Node 2, beside node 1 under node 0: a quaternion of 90 degrees about x.
    t[2].evalFlags = kQzEvalQuaternion;
    const float s = std::sqrt(0.5f);
    std::memcpy(&t[2].ang[0], &s, sizeof s);
    t.quat(2).w = s;
    qzMtxIdentityTop();
    qzObjectTraverse(&t[0], Record);
    ASSERT_EQ(g_visits.size(), 3u);
    EXPECT_TRUE(MatrixNear(g_visits[1].top, {{1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0}}, 1e-5f));
    const qzMatrix rz = {{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}};
    const qzMatrix rx = {{1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0}};
    qzMatrix expected;
    qzMtxMul(&expected, &rz, &rx);
    EXPECT_TRUE(MatrixNear(g_visits[2].top, expected, 1e-5f));
}

TEST_F(ObjectWalkTest, DeepTreesDrawEveryNodeWithoutLeavingTheStack) {
    constexpr int kDepth = 40;
    Tree t(kDepth);
    for (int i = 0; i < kDepth; ++i) {
        t[i].pos[0] = 1;
        if (i + 1 < kDepth) t[i].child = &t[i + 1];
    }
    qzMatrix* base = qzMatrixStack.top;
    qzObjectTraverse(&t[0], Record);
    ASSERT_EQ(g_visits.size(), static_cast<std::size_t>(kDepth));
    for (const Visit& v : g_visits) {
        EXPECT_GE(v.slot, qzMatrixStack.base);
        EXPECT_LE(v.slot, qzMatrixStack.limit);
    }
    // Nodes past the last slot keep adding their transforms to it.
    EXPECT_FLOAT_EQ(g_visits.back().top.m[3], static_cast<float>(kDepth));
    EXPECT_EQ(qzMatrixStack.top, base);
}

// --- Chunk models on the recording device ---

class ChunkModelDrawTest : public gluetest::GlueTest {
  protected:
    void SetUp() override {
        gluetest::GlueTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        qzControlFlags = 0;
        qzMtxIdentityTop();
    }
    void TearDown() override {
        qzControlFlags = 0;
        gluetest::GlueTest::TearDown();
    }
    std::size_t Draws() const { return rec()->Count(gpu::Call::DrawPrimitiveUP); }

    chunktest::LowChunkModel cube_{demodata::ChunkCube(1.0f, 0, 0xFFFF0000u, 0xFF0000FFu)};
    qzChunkModel* model_ = cube_.get();
};

TEST_F(ChunkModelDrawTest, CubeDrawsOneJoinedStripPerMaterialWithItsColour) {
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -5);
    const std::size_t before = Draws();
    qzModelDrawSetup();
    qzChunkModelDraw(model_);
    const std::vector<gpu::RecordedCall> draws = rec()->CallsOf(gpu::Call::DrawPrimitiveUP);
    ASSERT_EQ(draws.size() - before, 2u);
    // Four faces joined: 4 + 3·(2 joins + 4) = 22 vertices, 20 triangles; two faces: 10 vertices, 8.
    EXPECT_EQ(draws[before].args[1], 20u);
    EXPECT_EQ(draws[before + 1].args[1], 8u);
    // Each strip with its material's colour, in the register or carried in its vertices.
    const std::vector<drawtrace::Draw> traced = drawtrace::Draws(*rec());
    ASSERT_EQ(traced.size(), draws.size());
    EXPECT_EQ(traced[before].stride, 24u);  // position + normal
    EXPECT_EQ(traced[before].material, drawtrace::Rgba(0xFFFF0000u));
    EXPECT_EQ(traced[before + 1].material, drawtrace::Rgba(0xFF0000FFu));
    // The second material's colour is the one left in the material register
    // (by the next draw that does not carry it, at the latest).
    QXVMaterialSettle();
    const std::vector<float> material = VertexReg(66);
    EXPECT_NEAR(material[0], 0.0f, 1e-6f);
    EXPECT_NEAR(material[2], 1.0f, 1e-6f);
    // Unlit strips: vertex 155 = 0, pixel mode 4.
    EXPECT_FLOAT_EQ(QXVVtxConstGet(155), 0.0f);
    EXPECT_FLOAT_EQ(PixelReg(0)[0], 4.0f);
    // CPU transform: the vertices sent are in view space (the first is a
    // corner of the +z face, 1 in front of the cube's centre at -5).
    float z;
    std::memcpy(&z, static_cast<const float*>(draws[before].object) + 2, sizeof z);
    EXPECT_FLOAT_EQ(z, -4.0f);
}

TEST_F(ChunkModelDrawTest, ClipTestSkipsAnOffScreenModel) {
    qzMatrix* base = qzMatrixStack.top;
    qzMtxTranslate(base, 0, 0, 10);  // behind the eye
    qzControlFlags |= kQzFlagSphereClip;
    std::size_t before = Draws();
    EXPECT_EQ(qzChunkModelCallback(model_), -1);
    EXPECT_EQ(qzChunkModelDrawClippedEx(model_), 1);
    EXPECT_EQ(Draws(), before);
    // A radius of 0 switches the test off for this model.
    model_->radius = 0;
    EXPECT_EQ(qzChunkModelCallback(model_), 0);
    EXPECT_EQ(Draws(), before + 2);
    // Without the control bit nothing is clipped.
    model_->radius = 1.8f;
    qzControlFlags &= ~kQzFlagSphereClip;
    before = Draws();
    EXPECT_EQ(qzChunkModelDrawClippedEx(model_), 0);
    EXPECT_EQ(Draws(), before + 2);
}

TEST_F(ChunkModelDrawTest, CachedDrawLetsTheDeviceTransformUnlessTheModelIsAnimated) {
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -5);
    // The world matrix during the draw is the model matrix; afterwards the set-up's again.
    qzChunkModelDrawCached(model_);
    EXPECT_FLOAT_EQ(qzVertexWorkBuffer[0].pos[2], 1.0f);  // untransformed
    float world[16];
    QXVShaderWorldGet(world);
    float view[16];
    qzMtxTo44T(view, &qzViewMatrix);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(world[i], view[i]);
    bool sawModelWorld = false;
    for (const gpu::RecordedCall& c : rec()->CallsOf(gpu::Call::SetVertexShaderConstantF)) {
        if (c.args[0] != 0 || c.data.size() < 16) continue;
        float m[16];
        std::memcpy(m, c.data.data(), sizeof m);
        if (m[14] == -5.0f || m[11] == -5.0f) sawModelWorld = true;
    }
    EXPECT_TRUE(sawModelWorld);
    EXPECT_EQ(qzDeviceTransformRequest, 0);

    QXVCpuTransformSetAdd(model_);
    qzChunkModelDrawCached(model_);
    EXPECT_FLOAT_EQ(qzVertexWorkBuffer[0].pos[2], -4.0f);  // through the top
    QXVGeometryCacheClear();
}

TEST_F(ChunkModelDrawTest, ObjectDrawWalksTheTreeWithTheChunkCallback) {
    Tree t(2);
    t[0].model = model_;
    t[0].pos[2] = -5;
    t[0].child = &t[1];
    t[1].model = model_;
    t[1].evalFlags = kQzEvalHide;
    const std::size_t before = Draws();
    qzObjectDraw(&t[0]);
    EXPECT_EQ(Draws(), before + 2);  // one model, two strip chunks
}

} // namespace
