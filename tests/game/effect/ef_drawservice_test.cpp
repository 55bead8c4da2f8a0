// Trails, the drawing services and the scaled drawing against the recording
// device: what reaches it, the ribbon's recorded points, the recolouring's
// bounded scratch chunk, and a tint that does not compound over stage loads.
#include "tests/game/draw_fixture.h"
#include "tests/game/effect/effect_fixture.h"

#include "graphics/math/qz_matrix.h"
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/effect/ef_drawscaled.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/ef_trail.h"
#include "src/hud/score.h"
#include "src/stage/stage_game.h"
#include "tools/testing/low_chunk_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using drawtest::DrawTest;

class Effects : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        StageFrameCounter = 100;
        StageState = 0;
        TimeStopMask = 0;
        qzMtxIdentityTop();
        ChunkModelTintForget();
    }
    void TearDown() override {
        ChunkModelTintForget();
        DrawTest::TearDown();
    }
    // A position-and-colour chunk of n vertices (colour `colour`) in the low arena.
    std::uint32_t* ColourChunk(int n, std::uint32_t colour) {
        auto* w = Low<std::uint32_t>(static_cast<std::size_t>(n) * 4 + 3);
        w[0] = 0x23u | static_cast<std::uint32_t>(n * 4 + 1) << 16;
        w[1] = static_cast<std::uint32_t>(n) << 16;
        for (int i = 0; i < n; ++i) {
            const float p[3] = {static_cast<float>(i), 0.0f, 0.0f};
            std::memcpy(&w[2 + i * 4], p, sizeof p);
            w[2 + i * 4 + 3] = colour;
        }
        w[2 + n * 4] = 0xFF;
        return w;
    }
};

// ---------------------------------------------------------------- trails

TEST_F(Effects, TrailKeepsItsLastPointsAndCatchesUpAtMostFourFrames) {
    Trail* trail = TrailCreate(8);
    ASSERT_NE(trail, nullptr);
    const TrailDesc desc{0, 4.0f, 1.0f, 0xFFFFFFFFu, 0x00FFFFFFu, 0, 0};
    for (int f = 0; f < 20; ++f) {
        ++StageFrameCounter;
        const qzVector at = {static_cast<float>(f) * 10.0f, 0, -50};
        TrailUpdate(&desc, trail, &at);
    }
    EXPECT_EQ(trail->count, 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(trail->points[(trail->start + i) % 8].x, (12 + i) * 10.0f);
    // Ten frames later: the current point four times.
    StageFrameCounter += 10;
    const qzVector at = {1000, 0, -50};
    TrailUpdate(&desc, trail, &at);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(trail->points[(trail->start + i) % 8].x, 1000.0f);
    EXPECT_EQ(trail->points[(trail->start + 3) % 8].x, 190.0f);
    // The same frame again records nothing; a paused stage records nothing.
    TrailUpdate(&desc, trail, &at);
    EXPECT_EQ(trail->points[(trail->start + 3) % 8].x, 190.0f);
    StageState = kStagePause;
    ++StageFrameCounter;
    const qzVector later = {2000, 0, -50};
    TrailUpdate(&desc, trail, &later);
    EXPECT_NE(trail->points[(trail->start + 7) % 8].x, 2000.0f);
    StageState = 0;
    EXPECT_EQ(TrailDropOldest(trail), 1);
    EXPECT_EQ(trail->count, 7);
    TrailUpdate(nullptr, trail, &at);
    EXPECT_EQ(trail->count, 0);
    EXPECT_EQ(TrailDropOldest(trail), 0);
    TrailFree(trail);
}

TEST_F(Effects, OddFrameTrailsRecordOnlyOnOddFrames) {
    Trail* trail = TrailCreate(16);
    const TrailDesc desc{kTrailOddFrames, 4.0f, 1.0f, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0};
    StageFrameCounter = 100;
    trail->lastFrame = 100;
    StageFrameCounter = 104; // frames 101 to 104: 101 and 103 record
    const qzVector at = {0, 0, 0};
    TrailUpdate(&desc, trail, &at);
    EXPECT_EQ(trail->count, 2);
    TrailFree(trail);
}

// Points 10 apart along x: side (0, 10) scaled to the half width; the head
// pair at the head in the head colour, then one pair a segment.
TEST_F(Effects, RibbonPairsFollowTheSegmentsAndSkipShortOnes) {
    Trail* trail = TrailCreate(8);
    for (float x : {0.0f, 10.0f, 20.0f}) trail->points[trail->count++] = {x, 0, -50};
    trail->lastFrame = static_cast<std::int32_t>(StageFrameCounter);
    const TrailDesc desc{0, 4.0f, 2.0f, 0xFFFF0000u, 0xFF0000FFu, 0, 0};
    const qzVector head = {30, 0, -50};
    rec()->ClearCalls();
    EXPECT_EQ(TrailDrawRibbon(&head, &desc, trail), 6);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    struct V {
        float x, y, z;
        std::uint32_t colour;
    };
    const V* v = Vertices<V>(draws[0]);
    EXPECT_EQ(v[0].x, 30.0f);
    EXPECT_FLOAT_EQ(v[0].y, -4.0f); // head width 4 at g = 1
    EXPECT_FLOAT_EQ(v[1].y, 4.0f);
    EXPECT_EQ(v[0].colour, 0xFFFF0000u);
    EXPECT_EQ(v[2].x, 15.0f); // the newest segment's midpoint, g = 1
    EXPECT_EQ(v[4].x, 5.0f);  // the oldest, t = 1/2: half width 3
    EXPECT_FLOAT_EQ(v[5].y, 3.0f);
    // Points closer than 1 make no segment and nothing is drawn.
    Trail* close = TrailCreate(8);
    for (float x : {0.0f, 0.5f, 0.9f}) close->points[close->count++] = {x, 0, -50};
    rec()->ClearCalls();
    EXPECT_EQ(TrailDrawRibbon(&head, &desc, close), 0);
    EXPECT_TRUE(Draws().empty());
    TrailFree(trail);
    TrailFree(close);
}

// ---------------------------------------------------------------- services

TEST_F(Effects, ScreenFillDrawsOnlyWithSomeAlpha) {
    rec()->ClearCalls();
    ScreenFillColour(0x00FFFFFFu);
    EXPECT_TRUE(Draws().empty());
    ScreenFillColour(0xFF102030u);
    EXPECT_EQ(Draws().size(), 1u);
}

// The frame is one strip round the ring: outer and inner corner in turn,
// closed on the corner it started from, one unit wide, at the depth factor.
TEST_F(Effects, ARectangleFrameIsOneClosedStripOneUnitWide) {
    rec()->ClearCalls();
    ScreenRectFrameDraw(100.0f, 50.0f, 30.0f, 20.0f, 0.5f, 0xFFFF0000u);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[1], 8u) << "ten vertices";
    const std::uint32_t stride = draws[0].args[2] / 4;
    ASSERT_GE(stride, 3u);
    const float* v = Vertices<float>(draws[0]);
    const float corners[10][2] = {{85, 40}, {86, 41}, {115, 40}, {114, 41}, {115, 60},
                                  {114, 59}, {85, 60}, {86, 59}, {85, 40}, {86, 41}};
    for (int i = 0; i < 10; ++i) {
        const float* p = v + i * stride;
        EXPECT_FLOAT_EQ(p[2], -2.0f) << i; // -1 / the depth factor
        EXPECT_NEAR(p[0] / p[2], corners[i][0], 1e-4f) << i;
        EXPECT_NEAR(p[1] / p[2], corners[i][1], 1e-4f) << i;
    }
}

// Under an identity top the view looks along -z: view z -5 is 5 ahead of the
// camera, view z +10 is 10 behind it.
TEST_F(Effects, ViewDepthTestsCountAheadOfTheCamera) {
    struct Case {
        float z, a, b;
        int in;
    };
    const Case cases[] = {
        {10.0f, 10.0f, 300.0f, 1},    // 10 behind, margin 10: the near edge itself
        {10.01f, 10.0f, 300.0f, 0},   // just beyond it
        {-300.0f, 10.0f, 300.0f, 1},  // 300 ahead: the far edge itself
        {-300.01f, 10.0f, 300.0f, 0}, // just beyond it
        {-150.0f, 10.0f, 300.0f, 1},  // well inside
        {150.0f, 10.0f, 300.0f, 0},   // 150 behind: far side of the eye
        {-5.0f, -20.0f, 300.0f, 0},   // a negative margin starts the range ahead: 5 < 20
        {-20.0f, -20.0f, 300.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z << " a " << c.a << " b " << c.b);
        const qzVector p = {7.0f, -3.0f, c.z};
        EXPECT_EQ(ViewDepthInRange(&p, c.a, c.b), c.in);
    }
    const struct {
        float z;
        int front;
        float depth;
    } points[] = {
        {3.0f, 1, -3.0f},   // 3 behind, radius 3: still reaches the camera plane
        {3.01f, 0, -3.01f}, // just more than the radius behind
        {-250.0f, 1, 250.0f},
        {0.0f, 1, 0.0f},
    };
    for (const auto& r : points) {
        SCOPED_TRACE(r.z);
        float depth = 12345.0f;
        const qzVector p = {1.0f, 2.0f, r.z};
        EXPECT_EQ(ViewPointInFront(&p, 3.0f, &depth), r.front);
        EXPECT_FLOAT_EQ(depth, r.depth) << "written in any case";
    }
}

// With a look-at camera (the one every view is set with) the point it looks
// at is ahead: inside a range ahead, outside a range behind.
TEST_F(Effects, ViewDepthOfTheLookAtTargetIsAhead) {
    const qzMatrix savedView = qzViewMatrix;
    const qzVector eye = {100.0f, 50.0f, 0.0f}, target = {100.0f, 50.0f, 200.0f}, up = {0.0f, 1.0f, 0.0f};
    qzMtxLookAtTop(&target, &eye, &up);
    float depth = 0.0f;
    EXPECT_EQ(ViewPointInFront(&target, 1.0f, &depth), 1);
    EXPECT_NEAR(depth, 200.0f, 1e-3f);
    EXPECT_EQ(ViewDepthInRange(&target, 0.0f, 200.5f), 1);
    EXPECT_EQ(ViewDepthInRange(&target, 0.0f, 199.5f), 0);
    const qzVector behind = {100.0f, 50.0f, -40.0f};
    EXPECT_EQ(ViewPointInFront(&behind, 39.5f, &depth), 0);
    EXPECT_NEAR(depth, -40.0f, 1e-3f);
    EXPECT_EQ(ViewPointInFront(&behind, 40.5f, &depth), 1);
    EXPECT_EQ(ViewDepthInRange(&behind, 40.5f, 1000.0f), 1);
    EXPECT_EQ(ViewDepthInRange(&behind, 39.5f, 1000.0f), 0);
    qzViewMatrix = savedView;
}

TEST_F(Effects, ProjectionToTheScreenDividesByDepth) {
    qzVector out;
    const qzVector behind = {0, 0, 0};
    EXPECT_EQ(ProjectToScreen(&behind, &out), 0);
    const qzVector p = {2, 1, -4};
    ASSERT_EQ(ProjectToScreen(&p, &out), 1);
    EXPECT_FLOAT_EQ(out.z, 0.25f);
    EXPECT_FLOAT_EQ(out.x, 0.5f * qzCurrentScreen.sx + qzCurrentScreen.cx);
    EXPECT_FLOAT_EQ(out.y, 0.25f * qzCurrentScreen.sy + qzCurrentScreen.cy);
}

TEST_F(Effects, MatrixAnglesComeBackFromATurnedMatrix) {
    qzMtxIdentityTop();
    qzMtxRotZOrTop(nullptr, 0x1000);
    qzAngle3 a;
    MatrixGetAngles(&a);
    EXPECT_NEAR(a.z, 0x1000, 2);
    EXPECT_NEAR(a.x, 0, 2);
    qzMtxIdentityTop();
    qzMtxRotXOrTop(nullptr, 0x0800);
    MatrixGetAngles(&a);
    EXPECT_NEAR(std::abs(a.x), 0x0800, 2);
    EXPECT_NEAR(a.z, 0, 2);
}

// ---------------------------------------------------------------- recolouring

TEST_F(Effects, TintMultipliesEachChannelByTheTintOver256) {
    const std::uint32_t* chunk = ColourChunk(2, 0xFFFFFFFFu);
    const std::uint32_t* out = VertexChunkTint(0xFFFFFFFFu, chunk);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], chunk[0]);
    EXPECT_EQ(out[5], 0xFEFEFEFEu); // 255 x 255 / 256 = 254
    EXPECT_EQ(out[10], 0x000000FFu); // the end marker
    out = VertexChunkTint(0x80402010u, chunk);
    EXPECT_EQ(out[9], 0x7F3F1F0Fu);
    EXPECT_EQ(out[6], chunk[6]); // positions copied
}

// The scratch chunk holds 8192 vertices: a chunk of more, or one whose size
// word is too small for its count, is refused, never written past.
TEST_F(Effects, RecolouringRefusesChunksTheScratchCannotHold) {
    EXPECT_NE(VertexChunkTint(0xFF808080u, ColourChunk(kRecolourVerticesMax, 0xFFFFFFFFu)), nullptr);
    EXPECT_EQ(VertexChunkTint(0xFF808080u, ColourChunk(kRecolourVerticesMax + 1, 0xFFFFFFFFu)), nullptr);
    std::uint32_t* lying = ColourChunk(2, 0xFFFFFFFFu);
    lying[1] = 50000u << 16; // claims 50000 vertices in a chunk of 2
    EXPECT_EQ(VertexChunkTint(0xFF808080u, lying), nullptr);
    // Drawn plainly instead.
    chunktest::LowChunkModel model(demodata::ChunkCube(4.0f, 0, 0xFFFFFFFFu, 0xFFFFFFFFu));
    std::uint32_t* own = model.get()->vlist.get();
    DrawModelTinted(0xFF808080u, model.get());
    EXPECT_EQ(model.get()->vlist.get(), own);
}

TEST_F(Effects, OneVertexColourReplacesTheNormals) {
    chunktest::LowChunkModel cube(demodata::ChunkCube(4.0f, 0, 0xFFFFFFFFu, 0xFFFFFFFFu));
    const std::uint32_t* chunk = cube.get()->vlist.get();
    ASSERT_EQ(chunk[0] & 0xFF, 0x29u);
    const std::uint32_t* out = ChunkModelSetVertexColour(chunk, 0xFF00FF00u);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0], 0x23u | (24u * 4 + 1) << 16);
    EXPECT_EQ(out[1], chunk[1]);
    EXPECT_EQ(out[2 + 5 * 4 + 1], chunk[2 + 5 * 6 + 1]); // vertex 5's y
    EXPECT_EQ(out[2 + 5 * 4 + 3], 0xFF00FF00u);
    EXPECT_EQ(out[2 + 24 * 4], 0xFFu);
    ASSERT_TRUE(qzVertexWorkInit());
    qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -50.0f);
    rec()->ClearCalls();
    DrawChunkModelVertexColour(0xFF00FF00u, cube.get());
    EXPECT_FALSE(Draws().empty());
    EXPECT_EQ(cube.get()->vlist.get(), chunk);
}

// Stage set-ups tint their models at every load: the second load must find
// the colours as the first left them, and fresh data is tinted again.
TEST_F(Effects, ModelTintDoesNotCompoundOverTwoStageLoads) {
    std::uint32_t* chunk = ColourChunk(3, 0xFFFFFFFFu);
    const std::vector<std::uint32_t> fresh(chunk, chunk + 3 * 4 + 3);
    qzChunkModel* model = Low<qzChunkModel>();
    model->vlist = chunk;
    EXPECT_EQ(ChunkModelTintVertices(model), 1);
    EXPECT_EQ(chunk[5], 0xFF802838u);
    EXPECT_EQ(ChunkModelTintVertices(model), 0); // second stage load
    EXPECT_EQ(chunk[5], 0xFF802838u);
    EXPECT_EQ(chunk[13], 0xFF802838u);
    std::memcpy(chunk, fresh.data(), fresh.size() * 4); // the data read again
    EXPECT_EQ(ChunkModelTintVertices(model), 1);
    EXPECT_EQ(chunk[9], 0xFF802838u);
    // A chunk not followed by the end marker is left alone.
    chunk[2 + 3 * 4] = 0x29;
    std::memcpy(chunk, fresh.data(), 2 * 4);
    EXPECT_EQ(ChunkModelTintVertices(model), 0);
}

TEST_F(Effects, ScaledDrawsLeaveTheMatrixScaledAndTheRadiusAsItWas) {
    chunktest::LowChunkModel cube(demodata::ChunkCube(4.0f, 0, 0xFFFFFFFFu, 0xFFFFFFFFu), 7.0f);
    ASSERT_TRUE(qzVertexWorkInit());
    qzMtxIdentityTop();
    qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -20.0f);
    rec()->ClearCalls();
    DrawModelScaled(cube.get(), 0.5f);
    EXPECT_EQ(cube.get()->radius, 7.0f);
    EXPECT_FLOAT_EQ(qzMatrixStack.top->m[0], 0.5f); // the caller's matrix stays scaled
    qzMtxIdentityTop();
    const qzVector scale = {1.0f, 3.0f, 2.0f};
    DrawModelScaledMax(&scale, cube.get());
    EXPECT_EQ(cube.get()->radius, 7.0f);
    EXPECT_FLOAT_EQ(qzMatrixStack.top->m[5], 3.0f);
    EXPECT_FLOAT_EQ(qzMatrixStack.top->m[10], 2.0f);
}

TEST_F(Effects, BoundsOfACubeChunk) {
    chunktest::LowChunkModel cube(demodata::ChunkCube(4.0f, 0, 0xFFFFFFFFu, 0xFFFFFFFFu), 0.0f);
    ChunkModelCalcBounds(cube.get());
    EXPECT_NEAR(cube.get()->center[0], 0.0f, 1e-5f);
    EXPECT_NEAR(cube.get()->radius, std::sqrt(48.0f) + 0.5f, 1e-4f);
}

TEST_F(Effects, ExplosionSphereIsScaledToItsSizeWithItsRadiusRestored) {
    ExplosionSphereModel = nullptr;
    rec()->ClearCalls();
    ExplosionSphereDraw(5.0f, 0.0f);
    EXPECT_TRUE(Draws().empty());
    qzModel* sphere = Model(0.0f, true, false);
    sphere->radius = kExplosionSphereRadius;
    ExplosionSphereModel = sphere;
    qzMtxIdentityTop();
    qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -50.0f);
    ExplosionSphereDraw(5.0f, 0.5f);
    EXPECT_FALSE(Draws().empty());
    EXPECT_EQ(sphere->radius, kExplosionSphereRadius);
    EXPECT_FLOAT_EQ(qzMatrixStack.top->m[0], 5.0f / kExplosionSphereRadius);
    ExplosionSphereModel = nullptr;
}

// ---------------------------------------------------------------- particles drawn

// A dust puff of scale 4 at (2, 1, -20) becomes a quad 4 wide about that
// point; an explosion sprite's depth offset moves its quad 3 toward the camera.
TEST_F(Effects, ParticleKindsDrawTheirQuadsWhereTheyAre) {
    Task owner{};
    ASSERT_NE(efftest::StillDustPuff(&owner, {2, 1, -20}, 4.0f), nullptr);
    const qzVector far = {0, 0, -40}, still = {0, 0, 0};
    ParticleRecord* flash = EffSpawnExplosionSprite(&far, &still, 2.0f, 3.0f);
    flash->angle = 0;
    rec()->ClearCalls();
    ParticleDisplay(&owner);
    struct V {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    };
    bool sawDust = false, sawFlash = false;
    for (const auto& d : Draws()) {
        const V* q = Vertices<V>(d);
        for (std::uint32_t i = 0; i + 3 < d.args[1] + 2; i += 4) {
            if (q[i].z == -20.0f) {
                sawDust = true;
                EXPECT_EQ(q[i].x, 0.0f);
                EXPECT_EQ(q[i].y, 3.0f);
                EXPECT_EQ(q[i + 3].x, 4.0f);
                EXPECT_EQ(q[i + 3].y, -1.0f);
            }
            if (q[i].z == -37.0f) {
                sawFlash = true;
                EXPECT_EQ(q[i].x, -1.0f);
            }
        }
    }
    EXPECT_TRUE(sawDust);
    EXPECT_TRUE(sawFlash);
    ParticleCoreDestroy(&owner);
}

// ---------------------------------------------------------------- small services

TEST_F(Effects, QuadSetVertexColourColoursAllFourVerticesAndNothingElse) {
    for (int i = 0; i < 4; ++i) SharedColourQuad[i] = {static_cast<float>(i), 2.0f, 3.0f, 0u};
    QuadSetVertexColour(0x80FF4020u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SharedColourQuad[i].colour, 0x80FF4020u);
        EXPECT_EQ(SharedColourQuad[i].x, static_cast<float>(i));
        EXPECT_EQ(SharedColourQuad[i].z, 3.0f);
    }
}

// A model is drawn tinted only when it has a colour array; the array is its
// own again after the draw (the tinted copy lives in the sorted queue's ring).
TEST_F(Effects, SortedTintedDrawsNeedAColourArrayAndGiveItBack) {
    SortedQueueCreate(4);
    qzModel* plain = Model(1.0f, true, false);
    rec()->ClearCalls();
    qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -20.0f);
    ModelDrawSortedTinted(0xFF808080u, plain);
    EXPECT_TRUE(Draws().empty());

    qzModel* coloured = Model(2.0f, true, false);
    auto* attrs = Low<qzVertexAttr>(3);
    attrs[0] = coloured->vertexAttrs.get()[0];
    auto* colours = Low<std::uint32_t>(3);
    for (int i = 0; i < 3; ++i) colours[i] = 0xFFFFFFFFu;
    attrs[1] = {3, 4, 3, 0xA6, colours, 12};
    attrs[2].kind = kQzVertexAttrEnd;
    coloured->vertexAttrs = attrs;
    ModelDrawSortedTinted(0xFF808080u, coloured);
    EXPECT_EQ(DrawnIds(), (std::vector<float>{2.0f}));
    EXPECT_EQ(attrs[1].data.get(), colours);
    EXPECT_EQ(colours[0], 0xFFFFFFFFu);
    SortedQueueFree();
}

// Seed 1: turn 120 + 41/32768 x 120 = 120.15 degrees about y and
// 18467/32768 x 60 = 33.81 degrees about x; the puff lies `distance` from
// the position, 33.81 degrees off the level (y = -10 sin 33.81 = -5.564) and
// 120.15 degrees round from +z. On a current matrix turned 90 degrees about y
// the heading is 210.15 degrees; the caller's matrix is left as it was.
TEST_F(Effects, TiltedDustPuffLiesItsDistanceAwayAtTheDrawnAngles) {
    Task owner{};
    ParticleTask = &owner;
    ParticleCoreSetup(&owner);
    struct Case {
        std::int32_t turn;
        float heading;
    };
    for (const Case c : {Case{0, 120.15f}, Case{0x4000, 210.15f}}) {
        SCOPED_TRACE(c.turn);
        platform::crt::Srand(1);
        qzMtxIdentityTop();
        qzMtxRotY(qzMatrixStack.top, c.turn);
        const qzMatrix before = *qzMatrixStack.top;
        const qzVector at = {1, 2, 3}, still = {0, 0, 0};
        std::vector<const ParticleRecord*> earlier;
        for (const ParticleRecord* q = EffKindDescs[kEffDust].first; q; q = q->next) earlier.push_back(q);
        EffSpawnDustRandomTilt(&at, &still, 10.0f, 2.0f);
        EXPECT_EQ(std::memcmp(&before, qzMatrixStack.top, sizeof before), 0);
        const ParticleRecord* p = EffKindDescs[kEffDust].first;
        while (p && std::find(earlier.begin(), earlier.end(), p) != earlier.end()) p = p->next;
        ASSERT_NE(p, nullptr);
        const float dx = p->pos.x - 1, dy = p->pos.y - 2, dz = p->pos.z - 3;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 10.0f, 1e-3f);
        EXPECT_NEAR(dy, -5.564f, 2e-3f);
        float heading = std::atan2(dx, dz) * 57.29578f;
        if (heading < 0.0f) heading += 360.0f;
        EXPECT_NEAR(heading, c.heading, 0.05f);
        EXPECT_EQ(p->size, 2.0f);
    }
    ParticleCoreDestroy(&owner);
}

} // namespace
