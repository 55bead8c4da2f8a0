// The shader set end to end on OpenGL (SDL's offscreen driver under CTest):
// every pair compiles, links and draws, and a lit, an unlit and a 2D draw
// land on the expected pixels with the colours their constants ask for.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/Shader.h"
#include "engine/RenderCore/ShaderProgram.h"
#include "engine/RenderCore/Texture.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/gpu_objects.h"
#include "tests/graphics/qxv_screen_fixture.h"
#include "tools/testing/gl_test_window.h"

namespace {

namespace gpu = platform::gpu;
using Magic::RenderCore::Texture;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;

// Vertices of declarations 11 (lit) and 5 (2D and unlit).
struct LitVertex {
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t argb;
    float u, v;
};
struct ColourVertex {
    float x, y, z;
    std::uint32_t argb;
    float u, v;
};

class ShaderGlTest : public screentest::ScreenFixture {
  protected:
    void SetUp() override {
        if (!window_.Open(kWidth, kHeight)) GTEST_SKIP() << window_.why();
        if (!Open(kWidth, kHeight, gpu::Backend::OpenGL, window_.window()))
            GTEST_SKIP() << "no OpenGL 3.3 core context on this machine";
        // The state a frame starts from: no culling (the quads below are
        // drawn either way round), depth on, lighting off, plain colour.
        QXVCullModeSet(0);
        qzDepthStateOpaque();
        QXVBlendFuncSet(0, 4, 5);
        QXVFogSet(0, 0, 0, 0);
        QXVLightAttnSet(0, 0, 0, 0, 0, 0, 0, 0, 1, 1);
        QXVLightAttnSet(2, 0, 0, 0, 0, 0, 0, 0, 1, 1);
        QXVPixelConstSet(0, 4);
        QXVVtxConstByte(0);
        device()->BeginScene();
        Clear();
    }

    void TearDown() override {
        texture_.reset();
        Close();
    }

    void Clear() {
        device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, kOpaqueBlack, 1.0f, 0);
    }

    std::vector<std::uint32_t> Pixels() {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
        gpu::Ref<gpu::Surface> back;
        EXPECT_EQ(gpu()->GetBackBuffer(0, back.Out()), gpu::kOk);
        EXPECT_EQ(gpu()->ReadSurface(back.Get(), pixels.data(), kWidth * 4), gpu::kOk);
        return pixels;
    }

    // A 2 x 2 texture of the format whose texels all hold `texel` (its low
    // bytes, as many as a texel has).
    void MakeTexture(Magic::RenderCore::PixelFormat format, std::uint32_t texel) {
        texture_ = std::make_unique<Texture>();
        ASSERT_TRUE(texture_->Create(Magic::RenderCore::kTextureKind2D, 2, 2, 1, format, 1,
                                     Magic::RenderCore::ResourcePool::Managed, 0));
        Magic::RenderCore::TextureLock lock;
        ASSERT_TRUE(texture_->Lock(0, Magic::RenderCore::LockMode::None, &lock));
        const auto bytes = static_cast<std::size_t>(Magic::RenderCore::PixelFormatBytes(format));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) std::memcpy(texture_->TexelAddress(lock, x, y), &texel, bytes);
        texture_->Unlock();
    }

    // A 2 x 2 texture of one colour on stage 0, wrapping.
    void BindTexture(std::uint32_t argb) {
        MakeTexture(Magic::RenderCore::PixelFormat::A8R8G8B8, argb);
        QXVTexBindingInit(&binding_, texture_.get(), 1, 1, 0);
        QXVTextureBind(&binding_, 0);
    }

    // Unlit drawing: the texture modulates the vertex colour through an
    // identity texture matrix 0.
    void UnlitTexturing() {
        QXVPixelConstSet(0, 0);
        QXVVtxConstByte(1);
        QXVDiagMatrixSet(1, 1, 1, 1);
        QXVMatrixSlotLoad(4, kQXVIdentityMatrixId, 0);
    }

    // A 90-degree square perspective from 1 to 100 units.
    void LoadPerspective() {
        float projection[16];
        qzProjectionMatrixBuild(projection, 3.14159265f / 2.0f, 1.0f, 1.0f, 100.0f);
        QXVProjMatrixLoad(projection);
    }

    // The lit scene's set-up: the perspective, a world 5 units down the view
    // and light 0 far in front of it, of colour `rgba` (bytes lowest first),
    // unattenuated.
    void LitScene(std::uint32_t rgba) {
        LoadPerspective();
        const qzMatrix world = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5}};
        QXVWorldMatrixLoad(&world, 0);
        QXVLightRecord light = {};
        light.position[2] = 1e8f;
        QXVLightColorSet(&light, rgba);
        light.angular[0] = 1.0f;
        light.distance[0] = 1.0f;
        QXVLightUpload(0, &light);
    }

    // A quad of the given vertices (a strip: top left, bottom left, top right, bottom right).
    template <class V> void Strip(int declaration, const V (&v)[4]) {
        QXVDeclSelect(declaration);
        QXVPrimBegin(kPrimTriangleStrip, 4);
        std::memcpy(QXVImmStream.buffer + QXVImmStream.write, v, sizeof v);
        QXVImmStream.write += static_cast<std::int32_t>(sizeof v);
        QXVPrimEnd();
    }

    // A clip-space quad from (x0, y0) to (x1, y1) at depth 0.5, all in one colour.
    void ClipQuad(float x0, float y0, float x1, float y1, std::uint32_t argb) {
        const ColourVertex v[4] = {{x0, y1, 0.5f, argb, 0, 0},
                                   {x0, y0, 0.5f, argb, 0, 1},
                                   {x1, y1, 0.5f, argb, 1, 0},
                                   {x1, y0, 0.5f, argb, 1, 1}};
        Strip(5, v);
    }

    gputest::GlTestWindow window_;
    std::unique_ptr<Texture> texture_;
    QXVTexBinding binding_ = {};
};

std::uint32_t Rgb(std::uint32_t argb) {
    return argb & 0x00FFFFFFu;
}

// Channel c (0 blue, 1 green, 2 red) of a pixel.
int Channel(std::uint32_t argb, int c) {
    return static_cast<int>(argb >> (8 * c) & 0xFF);
}

testing::AssertionResult ColourNear(std::uint32_t actual, std::uint32_t expected, int tolerance = 3) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(Channel(actual, c) - Channel(expected, c)) > tolerance)
            return testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
    return testing::AssertionSuccess();
}

TEST_F(ShaderGlTest, EveryPairCompilesLinksAndDraws) {
    constexpr std::uint32_t kGreen = 0xFF00FF00u;
    QXVLightSet(0, 0x00FF00FFu); // the shadow casters' colour: material colour 0
    for (int pair = 0; pair < kQXVShaderPairs; ++pair) {
        SCOPED_TRACE(testing::Message() << "pair " << pair << " " << QXVShaderPairNames[pair].pixel);
        Magic::RenderCore::ShaderProgram* program = QXVShaderPair(pair);
        ASSERT_NE(program, nullptr);
        ASSERT_NE(program->GetVertexShader(), nullptr);
        ASSERT_NE(program->GetPixelShader(), nullptr);
        Clear();
        QXVShaderPairSelect(pair);
        if (pair == 0) {
            // Virtual (160, 120)-(480, 360) at depth factor -1.
            const ColourVertex v[4] = {{160 * -1.0f, 120 * -1.0f, -1.0f, kGreen, 0, 0},
                                       {160 * -1.0f, 360 * -1.0f, -1.0f, kGreen, 0, 1},
                                       {480 * -1.0f, 120 * -1.0f, -1.0f, kGreen, 1, 0},
                                       {480 * -1.0f, 360 * -1.0f, -1.0f, kGreen, 1, 1}};
            Strip(5, v);
        } else {
            ClipQuad(-0.5f, -0.5f, 0.5f, 0.5f, kGreen);
        }
        const std::vector<std::uint32_t> pixels = Pixels();
        EXPECT_EQ(Rgb(pixels[24 * kWidth + 32]), Rgb(kGreen));
        EXPECT_EQ(pixels[2 * kWidth + 2], kOpaqueBlack);
    }
}

// A lit model through the real world and projection: a quad 5 units in front
// of the camera, lit by a light in front of it, and one facing away that gets
// the ambient colour only.
TEST_F(ShaderGlTest, LitDrawTakesWorldProjectionAndLights) {
    LitScene(0xFF0000FFu); // red
    QXVAmbientSet(0xFF333333u);
    QXVLightSet(0, 0xFFFFFFFFu);
    // Channels 0 and 2: lit, ambient and material from the registers, light 0, N.L, no attenuation.
    QXVLightChannelSet(4, 1, 0, 0, 0x1, 1, 2);
    QXVSetCombineMode(kCombineLit);
    ASSERT_EQ(QXVCombinePair(kCombineLit), 1);

    // The left quad faces the camera (and the light), the right one away.
    const auto quad = [&](float x0, float nz) {
        const float x1 = x0 + 1.5f;
        const LitVertex v[4] = {{x0, 1, 0, 0, 0, nz, 0xFF000000u, 0, 0},
                                {x0, -1, 0, 0, 0, nz, 0xFF000000u, 0, 1},
                                {x1, 1, 0, 0, 0, nz, 0xFF000000u, 1, 0},
                                {x1, -1, 0, 0, 0, nz, 0xFF000000u, 1, 1}};
        Strip(11, v);
    };
    quad(-1.75f, 1.0f);
    quad(0.25f, -1.0f);
    std::vector<std::uint32_t> pixels = Pixels();
    // x = -1 at z = -5 with a 90 degree field of view lands at ndc -0.2.
    EXPECT_TRUE(ColourNear(pixels[24 * kWidth + 23], 0xFFFF3333u)); // red light + ambient 0.2
    EXPECT_TRUE(ColourNear(pixels[24 * kWidth + 39], 0xFF333333u)); // ambient only
    EXPECT_EQ(pixels[24 * kWidth + 4], kOpaqueBlack);                     // outside the quads
    EXPECT_EQ(pixels[2 * kWidth + 23], kOpaqueBlack);

    // The scene's colour scale darkens everything 3D.
    Clear();
    QXVColorScaleSet(0.5f);
    quad(-1.75f, 1.0f);
    pixels = Pixels();
    EXPECT_TRUE(ColourNear(pixels[24 * kWidth + 23], 0xFF801A1Au));
}

// Each of the five light slots lights a draw by itself, read from its own
// registers: a coloured light in slot n alone, the others black, shows on a
// quad facing it only while channel 0's mask names slot n.
TEST_F(ShaderGlTest, EveryLightSlotLightsTheDrawFromItsOwnRegisters) {
    LitScene(0xFF000000u); // light 0 black
    QXVAmbientSet(0xFF000000u);
    QXVLightSet(0, 0xFFFFFFFFu);
    QXVSetCombineMode(kCombineLit);
    const LitVertex v[4] = {{-1.0f, 1, 0, 0, 0, 1, 0xFF000000u, 0, 0},
                            {-1.0f, -1, 0, 0, 0, 1, 0xFF000000u, 0, 1},
                            {1.0f, 1, 0, 0, 0, 1, 0xFF000000u, 1, 0},
                            {1.0f, -1, 0, 0, 0, 1, 0xFF000000u, 1, 1}};
    struct Case {
        int slot;
        std::uint32_t rgba; // bytes lowest first: red, green, blue, alpha
        std::uint32_t argb;
    };
    const Case cases[] = {{0, 0xFF0000FFu, 0xFFFF0000u},
                          {2, 0xFF00FF00u, 0xFF00FF00u},
                          {3, 0xFFFF0000u, 0xFF0000FFu},
                          {4, 0xFF00FFFFu, 0xFFFFFF00u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        QXVLightRecord dark = {};
        dark.position[2] = 1e8f;
        dark.angular[0] = 1.0f;
        dark.distance[0] = 1.0f;
        for (int n = 0; n < kQXVLightSlots; ++n) QXVLightUpload(n, &dark);
        QXVLightRecord light = dark;
        QXVLightColorSet(&light, c.rgba);
        QXVLightUpload(c.slot, &light);
        const int all = (1 << kQXVLightSlots) - 1;
        QXVLightChannelSet(4, 1, 0, 0, 1 << c.slot, 1, 2);
        Clear();
        Strip(11, v);
        EXPECT_TRUE(ColourNear(Pixels()[24 * kWidth + 32], c.argb));
        QXVLightChannelSet(4, 1, 0, 0, all & ~(1 << c.slot), 1, 2);
        Clear();
        Strip(11, v);
        EXPECT_TRUE(ColourNear(Pixels()[24 * kWidth + 32], kOpaqueBlack));
    }
}

// The lit vertex program without its lights gives the pixels of the whole
// one when no light adds anything: lit quads of vertex colours under the
// ambient colour, drawn with no light on (the light-free program) and with a
// black light on in both channels (the whole program, adding nothing).
TEST_F(ShaderGlTest, TheLightFreeLitProgramDrawsWhatTheWholeOneDraws) {
    LitScene(0); // black, alpha 0 too
    QXVAmbientSet(0xC0A08060u);
    const auto scene = [&](int mask) {
        Clear();
        // Channels 0 and 2: lit, ambient from the register, material from the vertices.
        QXVLightChannelSet(4, 1, 0, 1, mask, 1, 2);
        QXVSetCombineMode(kCombineLit);
        const LitVertex v[4] = {{-1.5f, 1, 0, 0, 0, 1, 0xFFFF8040u, 0, 0},
                                {-1.5f, -1, 0, 0, 0, 1, 0x80204080u, 0, 1},
                                {1.5f, 1, 0, 0, 0, 1, 0xC040C020u, 1, 0},
                                {1.5f, -1, 0, 0, 0, 1, 0x40FFFFFFu, 1, 1}};
        Strip(11, v);
        return Pixels();
    };
    const std::vector<std::uint32_t> lightFree = scene(0);
    EXPECT_EQ(device()->GetVertexShader(), QXVShaderLitNoLights());
    const std::vector<std::uint32_t> whole = scene(0x1);
    EXPECT_EQ(device()->GetVertexShader(), QXVShaderPair(1)->GetVertexShader());
    EXPECT_EQ(lightFree, whole);
    EXPECT_NE(Rgb(lightFree[24 * kWidth + 32]), 0u);
    QXVLightChannelSet(4, 0, 0, 0, 0, 1, 2);
}

// A lit pair's colour-only pixel program gives the pixels of the whole one
// while the selector takes the colour untouched, whatever texture stage 0
// holds: lit quads of vertex colours over a texture that would tint them,
// drawn with the form the selector binds and again with the whole program
// forced, with and without fog; with a selector that takes the texel the
// whole program is bound and the texture shows.
TEST_F(ShaderGlTest, TheColourOnlyLitProgramDrawsWhatTheWholeOneDraws) {
    LitScene(0);
    QXVAmbientSet(0xC0A08060u);
    BindTexture(0xFF3060C0u);
    QXVVtxConstByte(1);
    QXVDiagMatrixSet(1, 1, 1, 1);
    QXVMatrixSlotLoad(4, kQXVIdentityMatrixId, 0);
    const LitVertex v[4] = {{-1.5f, 1, 0, 0, 0, 1, 0xFFFF8040u, 0, 0},
                            {-1.5f, -1, 0, 0, 0, 1, 0x80204080u, 0, 1},
                            {1.5f, 1, 0, 0, 0, 1, 0xC040C020u, 1, 0},
                            {1.5f, -1, 0, 0, 0, 1, 0x40FFFFFFu, 1, 1}};
    QXVLightChannelSet(4, 1, 0, 1, 0, 1, 2);
    for (const int fog : {0, 2}) {
        SCOPED_TRACE(fog);
        QXVFogSet(fog, 4.0f, 6.0f, 0xFF20E020u);
        const auto scene = [&](int selector, bool whole) {
            Clear();
            QXVPixelConstSet(0, selector);
            QXVSetCombineMode(kCombineLit);
            const int pair = QXVCombinePair(kCombineLit);
            EXPECT_EQ(device()->GetPixelShader(), selector == 4 ? QXVShaderLitColourOnly(pair)
                                                                 : QXVShaderPair(pair)->GetPixelShader());
            if (whole) device()->SetShaders(device()->GetVertexShader(), QXVShaderPair(pair)->GetPixelShader());
            Strip(11, v);
            return Pixels();
        };
        const std::vector<std::uint32_t> colourOnly = scene(4, false);
        const std::vector<std::uint32_t> whole = scene(4, true);
        EXPECT_EQ(colourOnly, whole);
        EXPECT_NE(Rgb(colourOnly[24 * kWidth + 32]), 0u);
        const std::vector<std::uint32_t> modulated = scene(0, false);
        EXPECT_NE(modulated[24 * kWidth + 32], colourOnly[24 * kWidth + 32]);
    }
    QXVFogSet(0, 0, 0, 0);
    QXVLightChannelSet(4, 0, 0, 0, 0, 1, 2);
}

// Unlit drawing (points, lines, billboards): vertex colour times the texture
// through texture matrix 0, and linear fog by distance.
TEST_F(ShaderGlTest, UnlitDrawModulatesTheTextureAndFogs) {
    BindTexture(0xFF8080FFu);
    UnlitTexturing();
    QXVSetCombineMode(kCombineSimple);
    ClipQuad(-1.0f, -1.0f, 0.0f, 1.0f, 0xFFFFFF00u); // yellow vertices
    std::vector<std::uint32_t> pixels = Pixels();
    EXPECT_TRUE(ColourNear(pixels[24 * kWidth + 16], 0xFF808000u));
    EXPECT_EQ(pixels[24 * kWidth + 48], kOpaqueBlack);

    // Fog 1 to 3 units out, the quad at distance 5 (view z -5): all fog colour.
    LoadPerspective();
    const qzMatrix world = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -5}};
    QXVWorldMatrixLoad(&world, 0);
    QXVFogSet(2, -1.0f, -3.0f, 0xFF00FF00u); // green, bytes lowest first
    QXVSetCombineMode(kCombineSimple);       // the fog change latched mode 1
    Clear();
    ClipQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0xFFFFFF00u);
    pixels = Pixels();
    EXPECT_TRUE(ColourNear(pixels[24 * kWidth + 32], 0xFF00FF00u));
}

// Fog by distance: with linear fog from 3 to 8 units out, a quad 1.5 units
// out keeps its colour while one 9.5 units out takes the fog colour.
TEST_F(ShaderGlTest, FogChangesAFarPixelButNotANearOne) {
    BindTexture(0xFFFFFFFFu);
    UnlitTexturing();
    LoadPerspective();
    QXVFogSet(2, -3.0f, -8.0f, 0xFF00FF00u);
    QXVSetCombineMode(kCombineSimple);

    const qzMatrix nearWorld = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -2}};
    QXVWorldMatrixLoad(&nearWorld, 0);
    ClipQuad(-1.0f, -1.0f, -0.5f, 1.0f, 0xFFFFFF00u); // window columns 11 to 21
    const qzMatrix farWorld = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -10}};
    QXVWorldMatrixLoad(&farWorld, 0);
    ClipQuad(0.5f, -1.0f, 1.5f, 1.0f, 0xFFFFFF00u); // window columns 34 to 37

    const std::vector<std::uint32_t> pixels = Pixels();
    EXPECT_TRUE(ColourNear(pixels[24 * kWidth + 16], 0xFFFFFF00u));
    EXPECT_TRUE(ColourNear(pixels[24 * kWidth + 35], 0xFF00FF00u));
    EXPECT_EQ(pixels[24 * kWidth + 50], kOpaqueBlack);
}

// 2D drawing: a textured quad at virtual (160, 120)-(480, 360) covers the
// middle of the window; a deeper factor keeps the position.
TEST_F(ShaderGlTest, TwoDimensionalQuadLandsOnItsPixels) {
    BindTexture(0xFF20C040u);
    QXVPixelConstSet(0, 0);
    QXVSetCombineMode(kCombineInterface);
    const float f = -3.0f;
    const ColourVertex v[4] = {{160 * f, 120 * f, f, 0xFFFFFFFFu, 0, 0},
                               {160 * f, 360 * f, f, 0xFFFFFFFFu, 0, 1},
                               {480 * f, 120 * f, f, 0xFFFFFFFFu, 1, 0},
                               {480 * f, 360 * f, f, 0xFFFFFFFFu, 1, 1}};
    Strip(5, v);
    const std::vector<std::uint32_t> pixels = Pixels();
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * kWidth + x]; };
    EXPECT_EQ(at(32, 24), 0xFF20C040u);
    EXPECT_EQ(at(17, 13), 0xFF20C040u);
    EXPECT_EQ(at(46, 34), 0xFF20C040u);
    EXPECT_EQ(at(14, 24), kOpaqueBlack);
    EXPECT_EQ(at(50, 24), kOpaqueBlack);
    EXPECT_EQ(at(32, 10), kOpaqueBlack);
    EXPECT_EQ(at(32, 38), kOpaqueBlack);
}

// Feature variants: a palette texture turns index texels into colours, and
// a nearest point light adds its texture's light to the vertex colour.
TEST_F(ShaderGlTest, PaletteAndPointLightVariantsDoTheirWork) {
    // A 2 x 2 index texture whose texels all name palette entry 2 (green).
    MakeTexture(Magic::RenderCore::PixelFormat::A8, 2);
    const std::uint16_t palette[3] = {QXVRgb565(255, 0, 0), QXVRgb565(0, 0, 255), QXVRgb565(0, 255, 0)};
    QXVPaletteTableCreate();
    QXVPaletteArray = palette;
    QXVPaletteLength = 3;
    QXVPaletteUpload(7);
    QXVPaletteArray = nullptr;
    QXVPaletteLength = 0;
    QXVTexBindingInit(&binding_, texture_.get(), 1, 1, 0);
    binding_.palette = 7;
    QXVPixelConstSet(0, 0);
    QXVVtxConstByte(0);
    QXVSetCombineMode(kCombineLit);
    QXVTextureBind(&binding_, 0);
    ASSERT_EQ(QXVCombinePair(kCombineLit), 5);
    ClipQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
    EXPECT_TRUE(ColourNear(Pixels()[24 * kWidth + 32], 0xFF00FF00u));
    QXVPaletteTableDestroy();

    // Light 0's texture (white) on stage 5, projected to its middle.
    BindTexture(0xFFFFFFFFu);
    QXVTextureBind(&binding_, 5);
    float projection[16] = {};
    projection[12] = 0.5f;
    projection[13] = 0.5f;
    projection[14] = 1.0f;
    QXVTexMatrixLoad(1, projection, 0);
    QXVPixelConstSet(0, 4);
    QXVShaderPairSelect(2);
    Clear();
    ClipQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0xFF202020u);
    EXPECT_TRUE(ColourNear(Pixels()[24 * kWidth + 32], 0xFF202020u)); // light off
    QXVPixelConstSet(1, 1);
    Clear();
    ClipQuad(-1.0f, -1.0f, 1.0f, 1.0f, 0xFF202020u);
    EXPECT_TRUE(ColourNear(Pixels()[24 * kWidth + 32], 0xFFFFFFFFu));
    QXVPixelConstSet(1, 0);
}

} // namespace
