// Billboards, particles and the depth-sorted queue against the recording
// device: the corners, texture coordinates and colours that reach it, the
// particles each descriptor's display draws, and queued models drawn back to
// front.
#include "tests/game/draw_fixture.h"

#include "graphics/model/qz_model.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

using drawtest::DrawTest;

struct TexVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
struct ColourVertex {
    float x, y, z;
    std::uint32_t colour;
};

TEST_F(DrawTest, BillboardCornersFollowTheFlipAndAnchorFlags) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        // Corner 0 (top left) and corner 3 (bottom right): x, y, u, v.
        float c0[4], c3[4];
    };
    // Centre (1, 2, -10), half width 3, half height 4.
    const Case cases[] = {
        {"plain", 0, {-2, 6, 0, 0}, {4, -2, 1, 1}},
        {"flip U", kBillboardFlipU, {-2, 6, 1, 0}, {4, -2, 0, 1}},
        {"flip V", kBillboardFlipV, {-2, 6, 0, 1}, {4, -2, 1, 0}},
        {"bottom-anchored", kBillboardBottom, {-2, 10, 0, 0}, {4, 2, 1, 1}},
    };
    const qzVector centre = {1, 2, -10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillboardStateSet(1);
        rec()->ClearCalls();
        BillboardDraw3D(&centre, 0.5f, 3.0f, 4.0f, 0, 0x80FF2010u, c.flags);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].args[0], static_cast<std::uint32_t>(platform::gpu::PrimitiveType::TriangleStrip));
        EXPECT_EQ(draws[0].args[1], 2u);
        EXPECT_EQ(draws[0].args[2], sizeof(TexVertex));
        const TexVertex* q = Vertices<TexVertex>(draws[0]);
        const TexVertex* corner[2] = {&q[0], &q[3]};
        const float* want[2] = {c.c0, c.c3};
        for (int k = 0; k < 2; ++k) {
            EXPECT_FLOAT_EQ(corner[k]->x, want[k][0]);
            EXPECT_FLOAT_EQ(corner[k]->y, want[k][1]);
            EXPECT_FLOAT_EQ(corner[k]->z, -9.5f);
            EXPECT_FLOAT_EQ(corner[k]->u, want[k][2]);
            EXPECT_FLOAT_EQ(corner[k]->v, want[k][3]);
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i].colour, 0x80FF2010u);
    }
}

TEST_F(DrawTest, BillboardTurnsAboutItsCentreAndSkipsPointsBehindTheCamera) {
    const qzVector centre = {1, 2, -10};
    BillboardStateSet(0);
    rec()->ClearCalls();
    BillboardDraw3D(&centre, 0.0f, 3.0f, 4.0f, 0x4000, 0xFF00FF00u, 0); // a quarter turn
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[2], sizeof(ColourVertex)); // untextured: no texture coordinates
    const ColourVertex* q = Vertices<ColourVertex>(draws[0]);
    for (int i = 0; i < 4; ++i) {
        // The 3 x 4 half extents swap axes: each corner lies 4 off in x and 3 off in y.
        EXPECT_NEAR(std::fabs(q[i].x - 1.0f), 4.0f, 1e-4f) << i;
        EXPECT_NEAR(std::fabs(q[i].y - 2.0f), 3.0f, 1e-4f) << i;
        EXPECT_FLOAT_EQ(q[i].z, -10.0f);
        EXPECT_EQ(q[i].colour, 0xFF00FF00u);
    }

    // A turned billboard ignores the bottom anchor: a half turn of the 3 x 4
    // quad keeps its corners 3 and 4 off the centre, none of them 8 up.
    rec()->ClearCalls();
    BillboardDraw3D(&centre, 0.0f, 3.0f, 4.0f, 0x8000, 0xFF00FF00u, kBillboardBottom);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    q = Vertices<ColourVertex>(draws[0]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(std::fabs(q[i].x - 1.0f), 3.0f, 1e-4f) << i;
        EXPECT_NEAR(std::fabs(q[i].y - 2.0f), 4.0f, 1e-4f) << i;
    }

    // Only the low 16 bits of the angle count: a full turn draws unturned.
    rec()->ClearCalls();
    BillboardDraw3D(&centre, 0.0f, 3.0f, 4.0f, 0x10000, 0xFF00FF00u, 0);
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_FLOAT_EQ(Vertices<ColourVertex>(draws[0])[0].x, -2.0f);

    rec()->ClearCalls();
    const qzVector behind = {0, 0, 0.5f};
    BillboardDraw3D(&behind, 0.0f, 3.0f, 4.0f, 0, 0xFFFFFFFFu, 0);
    const qzVector points[3] = {{0, 0, -5}, {0, 0, 5}, {2, 0, -5}};
    BillboardListDraw(points, 3, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
    EXPECT_EQ(Draws().size(), 2u); // the two points in front
}

TEST_F(DrawTest, BillboardStateChoosesTheSmokeShadersWhileTheSwitchIsOn) {
    BillboardSmokeMode = 1;
    BillboardStateSet(1);
    EXPECT_EQ(QXVCombineModeGet(), kCombineSmoke);
    BillboardSmokeMode = 0;
    BillboardStateSet(1);
    EXPECT_EQ(QXVCombineModeGet(), kCombineSimple);
}

qzTexList g_particleTextures = {nullptr, 1};

TEST_F(DrawTest, ParticleDisplayDrawsEachLiveParticleWithItsDescriptorsState) {
    Task owner{};
    ParticleTask = &owner;
    ParticleCoreSetup(&owner);

    ParticleDesc additive{};
    additive.flags = 1 | kBillboardFlipU;
    additive.texList = &g_particleTextures;
    additive.drawValue = 1.0f;
    ParticleDesc blended{};
    blended.flags = 2 | kParticleUntextured | kParticleDepthOffset | kParticleColorModulate;
    blended.texList = &g_particleTextures;
    blended.drawValue = 1.0f;

    ParticleRecord* spark = ParticleEmit(&additive);
    ASSERT_NE(spark, nullptr);
    spark->pos = {0, 0, -20};
    spark->size = 2.0f;
    spark->colour = 0xFF112233u;
    ParticleRecord* dead = ParticleEmit(&additive);
    dead->pos = {0, 0, -20};
    dead->frame = -1.0f; // dead particles wait for the exec and are not drawn
    ParticleRecord* smoke = ParticleEmit(&blended);
    smoke->pos = {5, 0, -30};
    smoke->size = 6.0f;
    smoke->colour = 0x80FFFFFFu;
    smoke->depthOffset = 2.0f;

    rec()->ClearCalls();
    ParticleDisplay(&owner);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    // The blended descriptor was emitted into last, so it heads the active list.
    EXPECT_EQ(draws[0].args[2], sizeof(ColourVertex));
    const ColourVertex* s = Vertices<ColourVertex>(draws[0]);
    EXPECT_FLOAT_EQ(s[0].x, 2.0f);   // 5 - 6/2
    EXPECT_FLOAT_EQ(s[0].z, -28.0f); // the particle's depth offset
    EXPECT_EQ(s[0].colour, ColorModulate(0x80FFFFFFu, 0xFFFFFFFFu));

    EXPECT_EQ(draws[1].args[2], sizeof(TexVertex));
    const TexVertex* p = Vertices<TexVertex>(draws[1]);
    EXPECT_FLOAT_EQ(p[0].x, -1.0f);
    EXPECT_FLOAT_EQ(p[0].y, 1.0f);
    EXPECT_FLOAT_EQ(p[0].z, -20.0f);
    EXPECT_FLOAT_EQ(p[0].u, 1.0f); // the descriptor's flip reaches the billboard
    EXPECT_EQ(p[0].colour, 0xFF112233u);

    // The additive descriptor changed the blend; the display puts it back.
    EXPECT_EQ(material_.attr & kMaterialBlendMask, kMaterialBlendAlpha);
    EXPECT_EQ(FogOnFlag, 1);

    ParticleCoreDestroy(&owner);
    EXPECT_EQ(ParticleTask, nullptr);
}

// Particles of one kind showing one picture reach the device as an unbroken
// run of draws (which the device merges into one); the kind's state is sent
// before the first of them, and again for the next kind.
TEST_F(DrawTest, ParticlesOfOnePictureAreDrawnWithNoStateBetweenThem) {
    Task owner{};
    ParticleTask = &owner;
    ParticleCoreSetup(&owner);
    ParticleDesc additive{};
    additive.flags = 1;
    additive.texList = &g_particleTextures;
    additive.drawValue = 1.0f;
    ParticleDesc blended{};
    blended.flags = 2;
    blended.texList = &g_particleTextures;
    blended.drawValue = 1.0f;
    const struct {
        ParticleDesc* kind;
        float x;
    } spawns[] = {{&additive, 0}, {&additive, 1}, {&additive, 2}, {&blended, 3}, {&blended, 4}};
    for (const auto& s : spawns) {
        ParticleRecord* p = ParticleEmit(s.kind);
        ASSERT_NE(p, nullptr);
        p->pos = {s.x, 0, -20};
        p->size = 1.0f;
        p->colour = 0xFFFFFFFFu;
    }

    rec()->ClearCalls();
    ParticleDisplay(&owner);
    // Draws and the state calls between them, in order: 'D' a draw, 'S' anything else.
    std::string order;
    for (const auto& c : rec()->Calls()) {
        const bool draw = c.call == platform::gpu::Call::DrawPrimitiveUP;
        if (draw || (!order.empty() && order.back() != 'S')) order += draw ? 'D' : 'S';
    }
    while (!order.empty() && order.back() == 'S') order.pop_back();
    // The blended kind was emitted into last and heads the active list; the
    // additive one changes the blend before its run.
    EXPECT_EQ(order, "DDSDDD");

    ParticleCoreDestroy(&owner);
}

class SortedDrawTest : public DrawTest {
  protected:
    void DrawAt(const qzModel* model, float z) {
        qzMtxPush();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, z);
        ModelDrawSorted(model);
        qzMtxPop();
    }
};

TEST_F(SortedDrawTest, QueuedModelsReachTheDeviceFarthestFirst) {
    SortedQueueCreate(8);
    qzModel* near = Model(10, false, true);
    qzModel* far = Model(20, false, true);
    qzModel* middle = Model(30, true, true);
    DrawAt(near, -10.0f);
    DrawAt(far, -50.0f);
    DrawAt(middle, -30.0f);
    // Only the opaque part of the middle model is drawn at once.
    EXPECT_EQ(DrawnIds(), (std::vector<float>{30}));
    EXPECT_EQ(SortedQueue.count, 3);

    rec()->ClearCalls();
    MeshPassSelector = 2; // the display passes flush with translucent meshes only
    SortedQueueFlush();
    EXPECT_EQ(DrawnIds(), (std::vector<float>{20, 30, 10}));
    EXPECT_EQ(SortedQueue.count, 0);
    // Each item was drawn with the matrix it was queued with: the last one
    // (the nearest) left its translation in the world registers.
    const auto world = VertexReg(3);
    EXPECT_FLOAT_EQ(world[2], -10.0f);
}

TEST_F(SortedDrawTest, WithoutAQueueModelsDrawWholeAndCulledOnesNotAtAll) {
    qzModel* both = Model(1, true, true);
    DrawAt(both, -10.0f);
    EXPECT_EQ(DrawnIds(), (std::vector<float>{1, 1})); // both passes at once
    EXPECT_EQ(SortedQueue.count, 0);

    SortedQueueCreate(4);
    rec()->ClearCalls();
    DrawAt(both, 10.0f); // behind the camera: neither queued nor drawn
    EXPECT_EQ(SortedQueue.count, 0);
    EXPECT_TRUE(Draws().empty());
}

} // namespace
