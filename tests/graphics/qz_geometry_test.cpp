// Geometry utilities on hand-computed cases, the material draw states, and
// the immediate drawers against the recording device.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_geometry.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texture.h"
#include "tests/graphics/glue_fixture.h"
#include "tests/graphics/qz_test_support.h"

namespace {

using gluetest::GlueTest;
using platform::gpu::Call;
using qztest::VectorNear;

// Each row serves as both a line (point and direction) and a plane (point and normal), so one
// record checks two functions. The third row needs the direction normalised: from (0, -2, 4) the
// plane y = 1 is 3 away, and the result is positive although the point lies behind the normal.
TEST(GeometryDistances, PointToLineAndPlane) {
    struct Case {
        const char* name;
        qzLine shape;
        qzVector p;
        float lineDist;
        qzVector lineFoot;
        float planeDist;
        qzVector planeFoot;
    };
    // In the last row the point is really 0.1 from the line, yet the expected distance is exactly
    // 0 while the foot is still worked out as (0, 5, 0). Small distances are flattened to zero;
    // the foot is not.
    const Case cases[] = {
        {"point on the line", {{1, 2, 3}, {0, 0, 2}}, {1, 2, 7}, 0.0f, {1, 2, 7}, 4.0f, {1, 2, 3}},
        {"off an axis", {{0, 0, 0}, {1, 0, 0}}, {5, 3, 4}, 5.0f, {5, 0, 0}, 5.0f, {0, 3, 4}},
        {"unnormalised direction", {{0, 1, 0}, {0, 3, 0}}, {0, -2, 4}, 4.0f, {0, -2, 0}, 3.0f, {0, 1, 4}},
        {"within the zero band", {{0, 0, 0}, {0, 1, 0}}, {0.1f, 5, 0}, 0.0f, {0, 5, 0}, 5.0f, {0.1f, 0, 0}},
    };
    for (const Case& c : cases) {
        qzVector foot;
        EXPECT_NEAR(qzPointLineDistance(&c.shape, &foot, &c.p), c.lineDist, 1e-5f) << c.name;
        EXPECT_TRUE(VectorNear(foot, c.lineFoot, 1e-5f)) << c.name;
        EXPECT_NEAR(qzPointPlaneDistanceFoot(&c.shape, &foot, &c.p), c.planeDist, 1e-5f) << c.name;
        EXPECT_TRUE(VectorNear(foot, c.planeFoot, 1e-5f)) << c.name;
        // The foot pointer is optional for the line form: passing null must give the same distance
        // as the first call.
        EXPECT_NEAR(qzPointLineDistance(&c.shape, nullptr, &c.p), c.lineDist, 1e-5f) << c.name;
    }
}

TEST(GeometryDistances, LineLineAndLinePlane) {
    // Lines crossing at their points: the crossing and the normal dA × dB.
    const qzLine a = {{1, 2, 0}, {2, 0, 0}};
    const qzLine b = {{1, 2, 0}, {0, 3, 3}};
    qzLine out;
    EXPECT_EQ(qzLineLineDistance(&a, &b, &out), 0.0f);
    EXPECT_TRUE(VectorNear(out.point, {1, 2, 0}, 1e-5f));
    EXPECT_TRUE(VectorNear(out.dir, {0, -6, 6}, 1e-5f));
    // Skew lines: the point where B's normal plane, A's normal plane and the
    // plane through B normal to dA × dB meet.
    const qzLine skewA = {{0, 0, 0}, {1, 0, 0}};
    const qzLine skewB = {{0, 0, 2}, {0, 1, 0}};
    // For lines that are not parallel the expected result is 0, although this pair is 2 apart
    // along z. The three planes are y = 0, x = 0 and z = 2, which gives the point (0, 0, 2).
    EXPECT_EQ(qzLineLineDistance(&skewA, &skewB, &out), 0.0f);
    EXPECT_TRUE(VectorNear(out.point, {0, 0, 2}, 1e-5f));
    EXPECT_TRUE(VectorNear(out.dir, {0, 0, 1}, 1e-5f));

    // Parallel lines: the record is zeroed and the result is B's distance from A as a plane.
    const qzLine c = {{3, 0, 5}, {2, 0, 0.01f}};
    // The nines make sure that the zeros checked below are written by the call and are not left
    // over from the skew case.
    out = {{9, 9, 9}, {9, 9, 9}};
    // The directions differ by 0.01 in z, so their cross product is (0, -0.02, 0) and the parallel
    // test needs a tolerance. The 2 is measured along A's direction only: from x = 1 to x = 3,
    // ignoring the offsets in y and z.
    EXPECT_NEAR(qzLineLineDistance(&a, &c, &out), 2.0f, 1e-5f);
    EXPECT_TRUE(VectorNear(out.point, {0, 0, 0}, 0.0f));
    EXPECT_TRUE(VectorNear(out.dir, {0, 0, 0}, 0.0f));

    struct Case {
        const char* name;
        qzLine line;
        float result;
        qzVector point;
    };
    // The plane is y = 1 with a normal of length 2, so a missing normalisation would show up as a
    // wrong distance. The slanted line reaches y = 1 after two steps of (1, -1, 0) from (0, 3, 0),
    // at (2, 1, 0).
    const qzPlane ground = {{0, 1, 0}, {0, 2, 0}};
    const Case cases[] = {
        {"straight down", {{3, 5, 4}, {0, -1, 0}}, 0.0f, {3, 1, 4}},
        {"slanted", {{0, 3, 0}, {1, -1, 0}}, 0.0f, {2, 1, 0}},
        {"inside the plane", {{2, 1, 2}, {1, 0, 0}}, 0.0f, {2, 1, 2}},
        {"parallel above", {{2, 4, 2}, {0, 0, 1}}, 3.0f, {2, 1, 2}},
    };
    for (const Case& k : cases) {
        qzVector p;
        // A crossing line returns 0 and gives the crossing point. A parallel line returns its
        // distance from the plane and gives the foot of its own point, and a line inside the plane
        // gives that point unchanged.
        EXPECT_NEAR(qzLinePlaneIntersect(&p, &k.line, &ground), k.result, 1e-5f) << k.name;
        EXPECT_TRUE(VectorNear(p, k.point, 1e-5f)) << k.name;
    }
    // Without an output pointer the function returns 0 even for the parallel line, which gave 3 in
    // the loop. The index 3 ties this check to the order of the rows.
    EXPECT_EQ(qzLinePlaneIntersect(nullptr, &cases[3].line, &ground), 0.0f);
}

TEST(GeometryShapes, BezierNormalsBoundsAndRounding) {
    const qzBezier curve = {{{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 1}}};
    qzVector p;
    // Both ends of the curve are compared with no tolerance, so the weights at 0 and 1 must
    // reproduce the end control points exactly.
    qzBezierPoint(&curve, &p, 0.0f);
    EXPECT_TRUE(VectorNear(p, curve.p[0], 0.0f));
    qzBezierPoint(&curve, &p, 1.0f);
    EXPECT_TRUE(VectorNear(p, curve.p[3], 0.0f));
    // The weights at one half are 1/8, 3/8, 3/8 and 1/8, so x = (0 + 3 + 9 + 4) / 8 = 2, y = (6 +
    // 6) / 8 = 1.5 and z = 1/8.
    qzBezierPoint(&curve, &p, 0.5f);
    EXPECT_TRUE(VectorNear(p, {2.0f, 1.5f, 0.125f}, 1e-6f));

    const qzVector tri[3] = {{1, 1, 1}, {3, 1, 1}, {1, 1, 4}};
    // The edges from the first corner are (2, 0, 0) and (0, 0, 3). Their cross product, in that
    // order, is (0, -6, 0), so swapping two corners would flip the sign.
    qzTriangleNormal(tri, &p);
    EXPECT_TRUE(VectorNear(p, {0, -6, 0}, 0.0f));  // not normalised

    // Boxes sharing one face overlap; a gap on one axis does not.
    const qzVector minA = {0, 0, 0}, maxA = {1, 1, 1};
    const qzVector minB = {1, 0, 0}, maxB = {2, 1, 1};
    const qzVector minC = {0, 1.01f, 0}, maxC = {1, 2, 1};
    EXPECT_EQ(qzBoundsOverlap(&minA, &maxA, &minB, &maxB), 1);
    EXPECT_EQ(qzBoundsOverlap(&minA, &maxA, &minC, &maxC), 0);

    struct Rounding {
        float x, ceilAway, trunc, frac;
    };
    const Rounding cases[] = {
        {-2.7f, -3.0f, -2.0f, -0.7f}, {-2.2f, -3.0f, -2.0f, -0.2f}, {2.2f, 3.0f, 2.0f, 0.2f}, {4.0f, 4.0f, 4.0f, 0.0f}};
    for (const Rounding& r : cases) {
        // Rounding goes away from zero on both sides, so -2.2 becomes -3 and 2.2 becomes 3, while
        // a whole number such as 4 stays put. The fraction keeps the sign of its input: -2.7
        // splits into -2 and -0.7.
        EXPECT_EQ(qzFloatCeilAway(r.x), r.ceilAway) << r.x;
        EXPECT_EQ(qzFloatTrunc(r.x), r.trunc) << r.x;
        EXPECT_NEAR(qzFloatFrac(r.x), r.frac, 1e-6f) << r.x;
    }
}

// The box [-1, 1]³ in the corner order whose face normals point outward.
constexpr qzVector kBox[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                              {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

TEST(GeometryContact, CapsuleAgainstBox) {
    struct Case {
        const char* name;
        qzCapsule capsule;
        int contact;
    };
    // Contact depends on the gap to the box compared with the radius. Along the edge the axis is
    // 0.2 out in both x and y, a gap of about 0.283, so a radius of 0.25 misses and 0.3 touches.
    // At 0.25 the bounding boxes still overlap (1.2 - 0.25 = 0.95), so a bounds check alone would
    // get that row wrong. The last row shows that the axis counts as a segment: extended further,
    // it would enter the box.
    const Case cases[] = {
        {"end point inside", {{0, 0, 0}, {0, 0, 0.5f}, 0.1f}, 1},
        {"bounds miss", {{5, 5, 5}, {6, 5, 5}, 0.5f}, 0},
        {"axis through the box", {{0, 0, -3}, {0, 0, 3}, 0.5f}, 1},
        {"beside a face, touching", {{1.1f, 0, -0.5f}, {1.1f, 0, 0.5f}, 0.2f}, 1},
        {"beside a face, apart", {{1.1f, 0, -0.5f}, {1.1f, 0, 0.5f}, 0.05f}, 0},
        {"along an edge, apart", {{1.2f, 1.2f, -0.5f}, {1.2f, 1.2f, 0.5f}, 0.25f}, 0},
        {"along an edge, touching", {{1.2f, 1.2f, -0.5f}, {1.2f, 1.2f, 0.5f}, 0.3f}, 1},
        {"axis ends short of the box", {{0, 0, -3}, {0, 0, -1.5f}, 0.2f}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(qzCapsuleBoxTest(&c.capsule, kBox), c.contact) << c.name;

    qzVector hi, lo;
    // The upper corner comes first in the output, the reverse of the min, max order that
    // qzBoundsOverlap takes. Row 3 has x = 1.1 and z from -0.5 to 0.5, and its radius of 0.2
    // widens every axis on both sides, y included.
    qzCapsuleBounds(&cases[3].capsule, &hi, &lo);
    EXPECT_TRUE(VectorNear(hi, {1.3f, 0.2f, 0.7f}, 1e-6f));
    EXPECT_TRUE(VectorNear(lo, {0.9f, -0.2f, -0.7f}, 1e-6f));
    qzBoundsOf8(kBox, &hi, &lo);
    EXPECT_TRUE(VectorNear(hi, {1, 1, 1}, 0.0f));
    EXPECT_TRUE(VectorNear(lo, {-1, -1, -1}, 0.0f));
}

// qzMtxScaleAlong takes no matrix and works on the top of the global stack, so these cases need
// the stack that StackTest prepares.
class MirrorTest : public qztest::StackTest {};

TEST_F(MirrorTest, MirrorsTheTopThroughAPlane) {
    struct Case {
        const char* name;
        qzLine plane;
        qzVector in, out;
    };
    // The plane's normal need not have unit length. With the plane x = 1, a point at x = 3 lands
    // at 2 · 1 - 3 = -1. For the diagonal, (1, 0, 0) loses twice its part along (1, 0, 1)/√2,
    // which is (1, 0, 1), leaving (0, 0, -1).
    const Case cases[] = {
        {"z through the origin", {{0, 0, 0}, {0, 0, 1}}, {1, 2, 3}, {1, 2, -3}},
        {"x through (1, 0, 0)", {{1, 0, 0}, {2, 0, 0}}, {3, 5, -1}, {-1, 5, -1}},
        {"diagonal in xz", {{0, 0, 0}, {1, 0, 1}}, {1, 0, 0}, {0, 0, -1}},
        {"straight up", {{0, 1, 0}, {0, 1, 0}}, {2, 3, 4}, {2, -1, 4}},
        {"tilted down", {{0, 0, 0}, {0, -1, 1}}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        // Starting from the identity keeps the previous row's mirror out of this one, so the top
        // holds a single reflection.
        qzMtxIdentityTop();
        qzMtxScaleAlong(&c.plane);
        EXPECT_TRUE(VectorNear(qztest::Transformed(*qzMatrixStack.top, c.in), c.out, 2e-3f)) << c.name;
    }
}

TEST(GeometryPaths, ResourcePathIsNormalisedAndFitsTheBuffer) {
    char out[64];
    // Forward slashes turn into backslashes and a doubled separator collapses into one.
    qzResourcePathResolve("a//b/c.txt", out, sizeof out);
    EXPECT_STREQ(out, "a\\b\\c.txt");
    char small[4];
    // Filling the buffer with a non-zero byte means that the string only ends if the call writes
    // the terminator itself. Four bytes hold three characters and that terminator, so "abcdef" is
    // cut to "abc".
    std::memset(small, 'x', sizeof small);
    qzResourcePathResolve("abcdef", small, sizeof small);
    EXPECT_STREQ(small, "abc");
}

// A current material of the test's own, with optional texture tables.
class DrawStateTest : public GlueTest {
  protected:
    // The global pointers are saved before the table initialisers run, because afterwards they may
    // refer to this fixture's vectors. The material is rebuilt for each test, since the drawing
    // calls write to it.
    void SetUp() override {
        GlueTest::SetUp();
        savedMaterial_ = qzCurrentMaterial;
        savedTable_ = qzTextureTable;
        savedList_ = qzTextureMemList;
        material_ = {};
        material_.attr = 0x949004C0u;
        material_.texId = -1;
        material_.palette = -1;
        qzCurrentMaterial = &material_;
        table_.resize(kTextureTableRecords);
        list_.resize(kTextureTableRecords);
        qzTextureTableInit(table_.data());
        qzTextureListInit(list_.data());
        QXVImmStreamReset();
    }
    // The globals must stop pointing at the fixture's members before the fixture is destroyed, so
    // they are put back here, ahead of the base class teardown.
    void TearDown() override {
        qzCurrentMaterial = savedMaterial_;
        qzTextureTable = savedTable_;
        qzTextureMemList = savedList_;
        GlueTest::TearDown();
    }

    // In these records args[0] is the primitive type, args[1] the number of primitives, args[2]
    // the vertex stride in bytes, and object points at the vertex data. Only calls since the last
    // ClearCalls are found.
    std::vector<platform::gpu::RecordedCall> Draws() const { return rec()->CallsOf(Call::DrawPrimitiveUP); }
    // The texture object last set on stage 0.
    const void* Stage0Texture() const {
        // The odd address 1 stands for "stage 0 was not touched". It keeps that apart from a
        // recorded null, so a comparison with nullptr passes only when the texture was explicitly
        // unbound.
        const void* last = reinterpret_cast<const void*>(1);
        for (const auto& c : rec()->CallsOf(Call::SetTexture))
            if (c.args[0] == 0) last = c.object;
        return last;
    }

    qzMaterialState material_;
    std::vector<qzTextureRecord> table_;
    std::vector<qzTextureMemRecord> list_;

  private:
    qzMaterialState* savedMaterial_ = nullptr;
    qzTextureRecord* savedTable_ = nullptr;
    qzTextureMemRecord* savedList_ = nullptr;
};

TEST_F(DrawStateTest, BlendPresetsRewriteTheMaterialCodes) {
    struct Case {
        int preset, which;
        std::uint32_t attr;
    };
    const Case cases[] = {{0, 1, 0xB09004C0u}, {10, 1, 0x849004C0u}, {6, 0, 0xB49004C0u},
                          {8, 1, 0x909004C0u}, {1, 0, 0x949004C0u},  {11, 1, 0x949004C0u}};
    for (const Case& c : cases) {
        // The preset changes the word in place, so each row starts from the same value. Only the
        // top byte differs between the expected results, for example 0x94 to 0xB0; the low 24 bits
        // must survive.
        material_.attr = 0x949004C0u;
        qzSetBlendPreset(c.preset, c.which);
        EXPECT_EQ(material_.attr, c.attr) << c.preset << " " << c.which;
    }
}

TEST_F(DrawStateTest, MaterialApplyPicksTheDepthStateFromTheTexture) {
    qzTextureDesc desc = {};
    material_.texDesc = &desc;
    struct Case {
        std::uint32_t format, attr;
        int depth;
    };
    // The attribute 0xB09004C0 has bit 0x4000000 clear, and setting it gives 0xB49004C0. Format 14
    // gets the alpha test only while that bit is clear; the same attribute with format 1 gives the
    // translucent state.
    const Case cases[] = {{14, 0xB09004C0u, kDepthAlphaTest},
                          {14, 0xB09004C0u | 0x4000000u, kDepthTranslucent},
                          {1, 0xB09004C0u, kDepthTranslucent}};
    for (const Case& c : cases) {
        desc.format = c.format;
        material_.attr = c.attr;
        // Opaque is not the expected state of any row, so a match shows that qzMaterialApply chose
        // the state itself.
        qzDepthStateOpaque();
        qzMaterialApply();
        EXPECT_EQ(qzDepthStateGet(), c.depth) << c.format;
        EXPECT_EQ(QXVRenderStateGet(kRenderStateAlphaTest), c.depth == kDepthAlphaTest ? 1u : 0u);
        EXPECT_EQ(QXVRenderStateGet(kRenderStateAlphaBlend), 1u);
    }
    // The loop ends translucent with blending on, so both checks below show that this call
    // switches back to opaque.
    qzPolyStateMaterial();
    EXPECT_EQ(qzDepthStateGet(), kDepthOpaque);
    EXPECT_EQ(QXVRenderStateGet(kRenderStateAlphaBlend), 0u);
}

TEST_F(DrawStateTest, TexturedListWithoutATextureRecordDrawsUntextured) {
    auto picture = SolidTexture(4, 0xFF00FF00u);
    const int index = qzTextureAlloc(5);
    ASSERT_GE(index, 0);
    qzTextureDescGet(5)->texture = picture.get();

    const qzScreenVertexTex v[3] = {
        {10, 10, -2, 0, 0, 0xFFFFFFFFu}, {20, 10, -2, 1, 0, 0xFFFFFFFFu}, {10, 20, -2, 0, 1, 0xFFFFFFFFu}};
    rec()->ClearCalls();
    qzTexPolyListDraw(3, 5, v, 0);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].args[2], 24u);  // position, colour, texture coordinate
    EXPECT_NE(Stage0Texture(), nullptr);
    // The first component of pixel vector 0 shows which way the draw went: 0 here with a texture,
    // 4 below without one.
    float modulate[4];
    QXVPixelVectorGet(0, modulate);
    EXPECT_FLOAT_EQ(modulate[0], 0.0f);
    const float* first = static_cast<const float*>(Draws()[0].object);
    EXPECT_FLOAT_EQ(first[0], 5.0f);  // x·g with g = −1/z
    EXPECT_FLOAT_EQ(first[2], 0.5f);
    EXPECT_EQ(QXVCombineModeGet(), kCombineInterface);
    EXPECT_EQ(QXVTexBindOverrideMask, 0);

    rec()->ClearCalls();
    // Id 77 was never allocated, so no texture record is found. Because the calls were just
    // cleared, the stage 0 check needs a null bind made by this draw.
    qzTexPolyListDraw(3, 77, v, 1);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(material_.texDesc, nullptr);
    EXPECT_EQ(Draws()[0].args[2], 24u);  // the vertices keep their layout
    EXPECT_EQ(Stage0Texture(), nullptr);   // nothing stale is sampled
    float selector[4];
    QXVPixelVectorGet(0, selector);
    EXPECT_FLOAT_EQ(selector[0], 4.0f);  // the vertex colour alone
    // The descriptor holds a plain pointer to the picture, which goes away at the end of the test,
    // so it is cleared first.
    qzTextureDescGet(5)->texture = nullptr;
}

TEST_F(DrawStateTest, ListDrawersKeepTheCallersCombineMode) {
    QXVSetCombineMode(kCombineLit);
    const qzScreenVertexTex quad[4] = {{0, 0, -1, 0, 0, 0xFFu}, {1, 0, -1, 1, 0, 0xFFu},
                                       {0, 1, -1, 0, 1, 0xFFu}, {1, 1, -1, 1, 1, 0xFFu}};
    qzSpriteDrawRot(quad, 0);
    EXPECT_EQ(QXVCombineModeGet(), kCombineLit);

    // With no primitive open, the coloured list opens its own strip of n vertices.
    const qzScreenVertex strip[5] = {{0, 0, -1, 1}, {1, 0, -1, 2}, {0, 1, -1, 3}, {1, 1, -1, 4}, {2, 2, -1, 5}};
    rec()->ClearCalls();
    qzTexPolyListDrawEx(1, 5, strip);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].args[0], static_cast<std::uint32_t>(platform::gpu::PrimitiveType::TriangleStrip));
    // A strip of n vertices makes n - 2 triangles, so five vertices give three.
    EXPECT_EQ(Draws()[0].args[1], 3u);
    EXPECT_EQ(qzDepthStateGet(), kDepthTranslucent);
    EXPECT_EQ(QXVCombineModeGet(), kCombineLit);
}

// Stage 0 draws with the stored texture matrix 0 again after the textured
// polygon state and the billboard state, whatever stage index was left.
TEST_F(DrawStateTest, TexturedAndBillboardStatesGiveStageZeroItsOwnMatrix) {
    // Each lambda has a type of its own; the unary plus turns them into plain function pointers so
    // that the braced list has a single element type.
    for (void (*state)() : {+[] { qzPolyStateTextured(); }, +[] { qzTexMatrixReset(); },
                            +[] { qzScreenMatrixSet(0); }}) {
        // Stage 0 is first pointed at matrix 3, and the assertion confirms it, so the final 0 must
        // come from the state call.
        QXVTexStageIndexSet(0, 3);
        ASSERT_EQ(QXVTexStageIndexGet(0), 3);
        state();
        EXPECT_EQ(QXVTexStageIndexGet(0), 0);
    }
}

TEST_F(DrawStateTest, LinesPointsAndBillboardsCarryTheirColours) {
    // This struct is laid over the recorded vertex bytes, so its field order and 16-byte size must
    // match what the line and point drawers emit.
    struct Vtx {
        float x, y, z;
        std::uint32_t colour;
    };
    const qzVector points[2] = {{1, 2, 3}, {4, 5, 6}};
    qzLineStateSet(0x11223344u, 0);
    EXPECT_EQ(QXVCombineModeGet(), kCombineLit);
    rec()->ClearCalls();
    qzLineListDraw(2, points);
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].args[0], static_cast<std::uint32_t>(platform::gpu::PrimitiveType::LineList));
    const Vtx* line = static_cast<const Vtx*>(Draws()[0].object);
    EXPECT_EQ(line[1].colour, 0x11223344u);
    EXPECT_FLOAT_EQ(line[1].z, 6.0f);

    qzPointStateSet(0xAABBCCDDu);
    EXPECT_EQ(QXVCombineModeGet(), kCombineSimple);
    rec()->ClearCalls();
    qzPointsDraw(2, points, 1.0f);
    EXPECT_EQ(std::bit_cast<float>(QXVRenderStateGet(kRenderStatePointSize)), 3.0f);  // trunc(12 × 0.3)
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].args[1], 2u);
    EXPECT_EQ(static_cast<const Vtx*>(Draws()[0].object)[0].colour, 0xAABBCCDDu);

    qzScreenMatrixSet(0);
    qzBillboardColor = 0x11223344u;
    float viewport[6];
    QXVViewportGet(viewport);
    const qzBillboardRect rect = {0, 0, 32, 16, 0.0f, 0.0f, 1.0f, 0.5f};
    rec()->ClearCalls();
    qzBillboardDraw(&rect, -1.0f);
    ASSERT_EQ(Draws().size(), 1u);
    struct Vtx2 {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    };
    // Screen y is flipped against viewport[3]: the edge at y = 0 lands at viewport[3] and the edge
    // at 16 lands 16 below it. The depth of -1 comes out as 1, and the corner at y = 0 receives
    // the rectangle's last value, 0.5, as v.
    const Vtx2* quad = static_cast<const Vtx2*>(Draws()[0].object);
    EXPECT_FLOAT_EQ(quad[0].x, 0.0f);
    EXPECT_FLOAT_EQ(quad[0].y, viewport[3]);
    EXPECT_FLOAT_EQ(quad[0].z, 1.0f);
    EXPECT_FLOAT_EQ(quad[0].v, 0.5f);
    EXPECT_FLOAT_EQ(quad[3].x, 32.0f);
    EXPECT_FLOAT_EQ(quad[3].y, viewport[3] - 16.0f);
    // Billboard colours are rotated by one byte: the low byte 0x44 moves to the top and the others
    // shift down. Line and point colours above go through unchanged.
    EXPECT_EQ(quad[2].colour, 0x44112233u);
    EXPECT_EQ(QXVFogModeGet(), 0);
}

} // namespace
