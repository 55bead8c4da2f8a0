// Shade textures and the round ground shade against the recording device:
// the record a shade texture fills, where its projection puts ground points
// on the texture (hand-worked from the 10000-high camera and the near plane
// at 500), the render target bracket, and the round shade as the shade model
// under the global shade scale.
#include "tests/game/gl_draw_fixture.h"

#include "graphics/screen/qxv_screen.h"
#include "graphics/texture/qxv_texture_load.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_shade.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using drawtest::DrawTest;
using platform::gpu::Call;

// The texture coordinates of a world point under the shade's projection.
void TexCoords(const ShadeTexture& shade, qzVector p, float* u, float* v) {
    qzVector q;
    qzPointTransform(&shade.projection, &p, &q, 0);
    *u = q.x / q.z;
    *v = q.y / q.z;
}

TEST_F(DrawTest, AShadeTextureRecordHoldsItsRenderTextureAsAClampedEntry) {
    ShadeTexture shade;
    ASSERT_EQ(ShadowTexCreate(&shade, 64, 0), 1);
    ASSERT_NE(shade.texture, nullptr);
    EXPECT_EQ(shade.size, 64u);
    EXPECT_EQ(shade.entry.texture, shade.texture);
    EXPECT_EQ(shade.entry.wrapS, 0);
    EXPECT_EQ(shade.entry.wrapT, 0);
    EXPECT_EQ(shade.entry.minFilter, 1);
    EXPECT_EQ(shade.entry.magFilter, 1);
    EXPECT_EQ(shade.entry.palette, -1);
    ShadowTexRelease(&shade);
    EXPECT_EQ(shade.texture, nullptr);
    EXPECT_EQ(shade.entry.texture, nullptr);
}

TEST_F(DrawTest, TheShadeProjectionPutsTheGroundUnderTheObjectOnTheTexture) {
    struct Case {
        float half, scale, offset;
    };
    // The object's own point lands on (0.05 offset + 0.5); a ground point 20
    // half extents to a side (the near-plane box seen 10000 away) lands half
    // the scale from it.
    const Case cases[] = {{7.0f, 1.0f, 0.0f}, {1.8f, 1.0f, 0.0f}, {2.0f, 2.0f, 1.0f}, {10.0f, 0.5f, -1.0f}};
    const qzVector at = {100.0f, 20.0f, -50.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.half << " " << c.scale << " " << c.offset);
        ShadeTexture shade;
        ShadowTexCreate(&shade, 64, 0);
        const qzMatrix* top = qzMatrixStack.top;
        ShadowTexRenderBegin(&shade, c.half, c.scale, c.offset, &at);
        ShadowTexRenderEnd();
        EXPECT_EQ(qzMatrixStack.top, top) << "the bracket pops what it pushed";
        const float centre = 0.05f * c.offset + 0.5f;
        float u, v;
        TexCoords(shade, at, &u, &v);
        EXPECT_NEAR(u, centre, 1e-4f);
        EXPECT_NEAR(v, centre, 1e-4f);
        TexCoords(shade, {at.x + 20.0f * c.half, at.y, at.z}, &u, &v);
        EXPECT_NEAR(std::fabs(u - centre), 0.5f * c.scale, 1e-4f);
        EXPECT_NEAR(v, centre, 1e-4f);
        TexCoords(shade, {at.x, at.y, at.z + 20.0f * c.half}, &u, &v);
        EXPECT_NEAR(u, centre, 1e-4f);
        EXPECT_NEAR(std::fabs(v - centre), 0.5f * c.scale, 1e-4f);
        ShadowTexRelease(&shade);
    }
}

TEST_F(DrawTest, DrawingIntoAShadeTextureGoesToItsSurfaceAndBack) {
    ShadeTexture shade;
    ShadowTexCreate(&shade, 128, 0);
    const qzVector at = {0, 0, 0};
    rec()->ClearCalls();
    ShadowTexRenderBegin(&shade, 2.0f, 1.0f, 0.0f, &at);
    const auto begun = rec()->CallsOf(Call::SetRenderTarget);
    ASSERT_FALSE(begun.empty());
    const void* target = begun.back().object;
    EXPECT_NE(target, nullptr);
    ShadowTexRenderEnd();
    const auto ended = rec()->CallsOf(Call::SetRenderTarget);
    ASSERT_GT(ended.size(), begun.size());
    EXPECT_NE(ended.back().object, target) << "back on the screen's target";
    ShadowTexRelease(&shade);
}

qzTexName g_shadeNames[1] = {{"kyotu32_marukage", 0, nullptr}};
qzTexList g_shadeList = {g_shadeNames, 1};

TEST_F(DrawTest, TheRoundShadeIsItsModelScaledByTheShadeScaleInXAndZ) {
    const qzModel* savedModel = RoundShadeModel;
    qzTexList* savedList = RoundShadeTexList;
    const float savedScale = ShadeScale;

    RoundShadeModel = nullptr;
    rec()->ClearCalls();
    RoundShadeDraw();
    EXPECT_TRUE(Draws().empty()) << "no shade model, no shade";

    qzModel* model = Model(0.0f, true, false);
    // The same model drawn by hand under the scale the shade should use.
    qzMtxPush();
    qzMtxScale(2.5f, 1.0f, 2.5f);
    rec()->ClearCalls();
    qzModelDraw(model);
    const auto byHand = rec()->CallsOf(Call::SetVertexShaderConstantF);
    const auto handDraws = Draws().size();
    qzMtxPop();
    // Something else drawn in between, so that the shade's constants reach the device again.
    qzMtxPush();
    qzMtxScale(7.0f, 7.0f, 7.0f);
    qzModelDraw(model);
    qzMtxPop();

    RoundShadeModel = model;
    RoundShadeTexList = &g_shadeList;
    ShadeScale = 2.5f;
    const qzMatrix before = *qzMatrixStack.top;
    rec()->ClearCalls();
    RoundShadeDraw();
    EXPECT_EQ(Draws().size(), handDraws);
    ASSERT_GT(handDraws, 0u);
    const auto shaded = rec()->CallsOf(Call::SetVertexShaderConstantF);
    ASSERT_EQ(shaded.size(), byHand.size());
    for (std::size_t i = 0; i < shaded.size(); ++i) EXPECT_EQ(shaded[i].data, byHand[i].data) << i;
    EXPECT_EQ(qzCurrentMaterial->texList, &g_shadeList);
    EXPECT_EQ(std::memcmp(&before, qzMatrixStack.top, sizeof before), 0) << "the matrix is put back";

    RoundShadeModel = savedModel;
    RoundShadeTexList = savedList;
    ShadeScale = savedScale;
}


// The round shade drawn for real on OpenGL (SDL's offscreen driver): the
// shade scale widens the model on the screen in x but not in y.
using ShadeGlTest = drawtest::GlDrawTest;

TEST_F(ShadeGlTest, TheRoundShadeIsWidenedByTheShadeScale) {
    const qzModel* savedModel = RoundShadeModel;
    const float savedScale = ShadeScale;
    LookAhead();
    const auto draw = [&](float scale) {
        ClearScreen();
        qzMtxPush();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -5.0f);
        RoundShadeModel = Model(0.0f, true, false); // (0, 0), (1, 0), (0, 1)
        ShadeScale = scale;
        RoundShadeDraw();
        qzMtxPop();
        return DrawnBox(EndAndRead());
    };
    const Box plain = draw(1.0f);
    ASSERT_GT(plain.right - plain.left, 20) << "the model is on the screen";
    EXPECT_EQ(plain.left, 320) << "its corner on the centre";
    for (float scale : {0.5f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        const Box b = draw(scale);
        EXPECT_EQ(b.left, plain.left);
        EXPECT_NEAR(b.right - b.left, scale * (plain.right - plain.left), 2.0);
        // The apex may rasterise a row apart as the slope changes.
        EXPECT_NEAR(b.top, plain.top, 1) << "never taller";
        EXPECT_EQ(b.bottom, plain.bottom);
    }
    RoundShadeModel = savedModel;
    ShadeScale = savedScale;
}

} // namespace

namespace {

// The top-down shadow camera of characters: 8000 above the centre for a 128
// texture, 13000 for any other size, looking straight down with z as up.
TEST_F(DrawTest, TheShadowCameraStandsAboveTheCentreByTheTextureSize) {
    struct Case {
        int size;
        float height;
    };
    const Case cases[] = {{128, 8000.0f}, {256, 13000.0f}, {64, 13000.0f}};
    const qzVector centre = {100.0f, 20.0f, -50.0f};
    const qzMatrix cameraView = qzViewMatrix;  // the look-at makes the view matrix too
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ShadeTexture shade;
        ASSERT_EQ(ShadowTexCreate(&shade, c.size, 0), 1);
        const qzMatrix* top = qzMatrixStack.top;
        qzMatrix projection;
        ShadowTexBegin(c.size, shade.texture, &centre, nullptr, nullptr, &projection);
        qzVector v;
        qzPointTransformTop(&centre, &v);
        EXPECT_NEAR(v.x, 0.0f, 1e-2f);
        EXPECT_NEAR(v.y, 0.0f, 1e-2f);
        EXPECT_NEAR(v.z, -c.height, 1e-1f);
        // World +z is the picture's up, world +x its right.
        const qzVector ahead = {centre.x, centre.y, centre.z + 10.0f};
        qzPointTransformTop(&ahead, &v);
        EXPECT_NEAR(v.y, 10.0f, 1e-2f);
        // The centre lands in the middle of the texture.
        qzPointTransform(&projection, &centre, &v, 0);
        EXPECT_NEAR(v.x / v.z, 0.5f, 1e-4f);
        EXPECT_NEAR(v.y / v.z, 0.5f, 1e-4f);
        QXVRenderTargetEnd();
        qzMtxPop();
        EXPECT_EQ(qzMatrixStack.top, top);
        ShadowTexRelease(&shade);
    }
    qzViewMatrix = cameraView;
}

} // namespace
