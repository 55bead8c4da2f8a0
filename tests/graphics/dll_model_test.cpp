// Models from the demo data library: the cube's chunk lists match the writer
// word for word, its tree resolves and draws through the glue with one strip
// per material, the display-list triangle draws, and the library's motion
// poses the tree's two nodes.
#include <gtest/gtest.h>

#include <cstring>

#include <vector>

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/view/qz_view.h"
#include "tests/graphics/dll_draw_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tests/graphics/qz_test_support.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/demodata/dll/data_dll.h"

namespace {

using qztest::DrawnNodes;
using qztest::MatrixNear;
using qztest::RecordDrawnNode;

// Draws the demo library's models and motion on the recording device and checks what came out,
// with each test looking its exports up by name in the image the base fixture mapped. The node
// callback is global state, so teardown clears it before the base fixture closes; otherwise a
// later draw would still call into this test's recorder.
class DllModelTest : public dlltest::DllDrawTest {
  protected:
    void TearDown() override {
        qzNodeCallbackSet(nullptr);
        DllDrawTest::TearDown();
    }
};

TEST_F(DllModelTest, CubeTreeResolvesToTheWritersCube) {
    auto* tree = Find<qzObject>("object_democube");
    auto* model = Find<qzChunkModel>("model_democube");
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(model, nullptr);
    // Root and child are compared by address: both point at the one exported model, so drawing the
    // tree draws the same cube twice, at two heights.
    EXPECT_EQ(tree->model.get(), model);
    ASSERT_NE(tree->child.get(), nullptr);
    EXPECT_EQ(tree->child->model.get(), model);
    EXPECT_FLOAT_EQ(tree->child->pos[1], DEMO_CUBE_CHILD_Y);
    EXPECT_EQ(tree->sibling.get(), nullptr);
    EXPECT_FLOAT_EQ(model->radius, DEMO_CUBE_RADIUS);

    // The model's lists are bare pointers without a length, so the writer's own word counts decide
    // how much is copied out for the comparison.
    const demodata::ChunkModelWords cube = demodata::ChunkCube(DEMO_CUBE_HALF, 0, DEMO_CUBE_SIDES, DEMO_CUBE_CAPS);
    const std::vector<std::uint32_t> vlist(model->vlist.get(), model->vlist.get() + cube.vertices.size());
    const std::vector<std::uint16_t> plist(model->plist.get(), model->plist.get() + cube.polygons.size());
    EXPECT_EQ(vlist, cube.vertices);
    EXPECT_EQ(plist, cube.polygons);

    auto* texlist = Find<qzTexList>("texlist_democube");
    ASSERT_NE(texlist, nullptr);
    ASSERT_EQ(texlist->count, 2u);
    EXPECT_STREQ(texlist->textures.get()[0].name.get(), DEMO_CUBE_TEXTURE_0);
    EXPECT_STREQ(texlist->textures.get()[1].name.get(), DEMO_CUBE_TEXTURE_1);
    const auto* motion = Find<qzMotion>("motion_democube");
    ASSERT_NE(motion, nullptr);
    // The node table is also exported under its own name, so the motion's key pointer can be
    // checked by address without reading any keys.
    EXPECT_EQ(motion->keyData.get(), Find<void>("motion_democube_nodes"));
}

TEST_F(DllModelTest, CubeTreeDrawsOneStripPerMaterialPerNode) {
    const qzObject* tree = Find<qzObject>("object_democube");
    // The eye looks down -z, so -100 puts the tree in front of it, where the sphere test switched
    // on below must let both nodes through.
    qzMtxTranslate(qzMatrixStack.top, 0, 0, -100);
    qzControlFlags |= kQzFlagSphereClip;
    rec()->ClearCalls();
    qzObjectDraw(tree);
    // Four side faces joined into one strip of 20 triangles, two caps into 8;
    // each strip under its own material colour.
    const drawtrace::Draw sides = {20, 24, drawtrace::Rgba(DEMO_CUBE_SIDES)};
    // A strip of n vertices makes n - 2 triangles: two faces of 4 vertices plus 2 joining ones are
    // 10, hence 8. The sides follow the same sum: 16 + 3 * 2 = 22, hence 20.
    const drawtrace::Draw caps = {8, 24, drawtrace::Rgba(DEMO_CUBE_CAPS)};
    const std::vector<drawtrace::Draw> draws = drawtrace::Draws(*rec());
    ASSERT_EQ(draws.size(), 4u);
    for (std::size_t i = 0; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        // The root draws its sides and then its caps, and the child repeats the pair, so even
        // draws are sides and odd ones caps.
        const drawtrace::Draw& expected = i % 2 ? caps : sides;
        EXPECT_EQ(draws[i].primitives, expected.primitives);
        EXPECT_EQ(draws[i].stride, expected.stride);
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(draws[i].material[c], expected.material[c], 1e-6f);
    }
    // The last node drawn is the child: its cube's top face (the first
    // vertex of its caps strip) at y = 30 + 10 in view space.
    const std::vector<platform::gpu::RecordedCall> sent = rec()->CallsOf(platform::gpu::Call::DrawPrimitiveUP);
    ASSERT_FALSE(sent.empty());
    float y;
    // The recorded vertices start with their position, so the second float is y.
    std::memcpy(&y, static_cast<const float*>(sent.back().object) + 1, sizeof y);
    EXPECT_FLOAT_EQ(y, DEMO_CUBE_CHILD_Y + DEMO_CUBE_HALF);

    // Behind the eye the clip test drops both nodes.
    qzMtxIdentityTop();
    // The identity just loaded matters: added to the earlier -100, this translation would cancel
    // to 0 instead of putting the tree behind the eye.
    qzMtxTranslate(qzMatrixStack.top, 0, 0, 100);
    rec()->ClearCalls();
    qzObjectDraw(tree);
    EXPECT_TRUE(drawtrace::Draws(*rec()).empty());
}

TEST_F(DllModelTest, DisplayListTriangleDraws) {
    const qzObject* node = Find<qzObject>("object_demotri");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->model.get(), Find<void>("model_demotri"));
    // The current material is a global pointer, and the one set below is a local, so the old
    // pointer must be back before the test returns.
    qzMaterialState* savedMaterial = qzCurrentMaterial;
    qzTextureDesc texture{};
    qzMaterialState material{};
    material.texDesc = &texture;
    qzCurrentMaterial = &material;
    MeshPassSelector = 3;
    qzModelDrawSetup();
    rec()->ClearCalls();
    EXPECT_EQ(qzModelDraw(static_cast<const qzModel*>(node->model.get())), 0);
    // Either draw call will do, so the two counts are added: the triangle must reach the device
    // exactly once, whichever way it is sent.
    EXPECT_EQ(rec()->Count(platform::gpu::Call::DrawPrimitive) + rec()->Count(platform::gpu::Call::DrawPrimitiveUP),
              1u);
    QXVGeometryCacheClear();
    qzCurrentMaterial = savedMaterial;
}

TEST_F(DllModelTest, MotionPosesBothNodes) {
    const qzObject* tree = Find<qzObject>("object_democube");
    const auto* motion = Find<qzMotion>("motion_democube");
    ASSERT_NE(motion, nullptr);
    qzNodeCallbackSet(RecordDrawnNode);
    const auto translation = [](float x, float y, float z) {
        qzMatrix m = qztest::kIdentity;
        qzMtxTranslate(&m, x, y, z);
        return m;
    };
    struct Case {
        float frame;
        qzMatrix root, child;
    };
    // Halfway through the motion each moved coordinate is the mean of its two end values. The
    // child's matrix also carries the root's x, because it is posed in the root's space.
    const float half = DEMO_MOTION_FRAMES / 2.0f;
    const Case cases[] = {
        {0.0f, translation(0, 0, 0), translation(0, DEMO_CUBE_CHILD_Y, 0)},
        {half, translation(DEMO_MOTION_ROOT_X / 2, 0, 0),
         translation(DEMO_MOTION_ROOT_X / 2, (DEMO_CUBE_CHILD_Y + DEMO_MOTION_CHILD_Y) / 2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        // The recorder's list is shared between cases, so it is emptied before each draw.
        DrawnNodes().clear();
        rec()->ClearCalls();
        qzObjectDrawMotion(tree, motion, c.frame);
        ASSERT_EQ(DrawnNodes().size(), 2u);
        EXPECT_EQ(DrawnNodes()[0].first, tree);
        EXPECT_TRUE(MatrixNear(DrawnNodes()[0].second, c.root, 1e-4f));
        EXPECT_TRUE(MatrixNear(DrawnNodes()[1].second, c.child, 1e-4f));
        EXPECT_EQ(drawtrace::Draws(*rec()).size(), 4u);
        // The walk must pop each matrix it pushes, or the next case would start from a moved stack
        // top.
        EXPECT_EQ(qzMatrixStack.top, qzMatrixStack.base);
    }
}

} // namespace
