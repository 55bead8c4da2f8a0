// The shader set against the recording device: which pair a combine mode,
// the feature bits, the lights and the combine selector bind, the constants
// that reach the device (matrices transposed as 4 x 4, lights, lighting
// channels, fog, colour scale), the spot attenuation, the inverse, and where
// the pairs' programs come from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/IO/Archive.h"
#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/Shader.h"
#include "engine/RenderCore/ShaderProgram.h"
#include "engine/RenderCore/Texture.h"
#include "graphics/math/qxv_mtx44.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "platform/fs/host_path.h"
#include "tests/graphics/glue_fixture.h"
#include "tools/testing/temp_dir.h"

namespace {

using gluetest::GlueTest;
using Floats = std::vector<float>;
constexpr float kIdentity44[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

class ShaderSetTest : public GlueTest {
  protected:
    void TearDown() override {
        QXVShaderFeatureBits = 0;
        QXVCombineModeLock = 0;
        GlueTest::TearDown();
    }

    // True when the device has pair p's two shaders bound (a lit pair's
    // vertex program without its lights while none is on, its pixel
    // program's colour-only form while the selector takes no texel).
    bool PairBound(int p) const {
        const Magic::RenderCore::ShaderProgram* program = QXVShaderPair(p);
        const bool lit = p >= 1 && p <= 8;
        const bool lightFree = lit && !LightsOn();
        float selector[4];
        QXVPixelVectorGet(0, selector);
        const bool colourOnly = lit && selector[0] >= 3.5f && !(selector[0] > 6.5f && selector[0] < 7.5f);
        return program &&
               device()->GetVertexShader() == (lightFree ? QXVShaderLitNoLights() : program->GetVertexShader()) &&
               device()->GetPixelShader() ==
                   (colourOnly ? QXVShaderLitColourOnly(p) : program->GetPixelShader());
    }
    // Any light in the colour or alpha channel, as the shader set's mirror holds it.
    static bool LightsOn() {
        for (const int channel : {0, 2}) {
            if (QXVVtxConstGet(52 + channel) <= 0.5f) continue;
            for (int n = 0; n < 4; ++n)
                if (QXVVtxConstGet(70 + 4 * channel + n) > 0.5f) return true;
        }
        return false;
    }
};

TEST_F(ShaderSetTest, CombineModeAndFeatureBitsChooseThePair) {
    struct Case {
        int mode;
        std::uint32_t bits;
        int pair;
    };
    const Case cases[] = {
        {kCombineInterface, 7, 0}, {kCombineLit, 0, 1},        {kCombineLit, 1, 2},
        {kCombineLit, 2, 3},       {kCombineLit, 3, 4},        {kCombineLit, 4, 5},
        {kCombineLit, 6, 7},       {kCombineLit, 7, 8},        {kCombineSimple, 7, 9},
        {kCombineSmoke, 0, 10},    {kCombineShadowGen, 0, 11}, {kCombineNormalUV, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " bits " << c.bits);
        QXVShaderFeatureBits = c.bits;
        QXVSetCombineMode(c.mode);
        EXPECT_EQ(QXVCombineModeGet(), c.mode);
        EXPECT_EQ(QXVCombinePair(c.mode), c.pair);
        EXPECT_TRUE(PairBound(c.pair));
    }
    // Fog on and a palette, no point lights: the fog-and-palette lit pair.
    QXVShaderFeatureBits = kShaderFeatureFog | kShaderFeaturePalette;
    EXPECT_STREQ(QXVShaderPairNames[QXVCombinePair(kCombineLit)].pixel, "obj/VexonPS_f_p.wpu");
    // An unknown mode is latched but binds nothing new.
    QXVSetCombineMode(kCombineLit);
    QXVSetCombineMode(9);
    EXPECT_EQ(QXVCombineModeGet(), 9);
    EXPECT_TRUE(PairBound(7));
}

// The lit pairs draw with the vertex program left without its lights while
// no light is on in the colour or the alpha channel, and with the whole one
// as soon as one is; channels 1 and 3 feed nothing and choose nothing. A
// light change while another pair is bound leaves that pair bound.
TEST_F(ShaderSetTest, LightsInTheColourAndAlphaChannelsChooseTheLitVertexProgram) {
    ASSERT_NE(QXVShaderLitNoLights(), nullptr);
    const auto whole = [] { return QXVShaderPair(1)->GetVertexShader(); };
    QXVLightChannelSet(4, 1, 0, 0, 0, 1, 2); // lit, no light in the mask
    QXVLightChannelSet(5, 1, 0, 0, 0xF, 1, 2);
    QXVSetCombineMode(kCombineLit);
    EXPECT_EQ(device()->GetVertexShader(), QXVShaderLitNoLights());
    struct Step {
        const char* name;
        int channel, enable, mask;
        bool whole;
    };
    const Step steps[] = {
        {"light 3 in the colour channel", 0, 1, 0x8, true},
        {"colour channel unlit with its mask kept", 0, 0, 0x8, false},
        {"light 0 in the alpha channel", 2, 1, 0x1, true},
        {"alpha mask emptied", 2, 1, 0x0, false},
        {"lights in channel 1 only", 1, 1, 0xF, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        QXVLightChannelSet(step.channel, step.enable, 0, 0, step.mask, 1, 2);
        EXPECT_EQ(device()->GetVertexShader(), step.whole ? whole() : QXVShaderLitNoLights());
        EXPECT_TRUE(PairBound(1));
    }
    QXVSetCombineMode(kCombineSimple);
    QXVLightChannelSet(0, 1, 0, 0, 0x1, 1, 2);
    EXPECT_TRUE(PairBound(9));
    QXVSetCombineMode(kCombineLit);
    EXPECT_EQ(device()->GetVertexShader(), whole());
    QXVLightChannelSet(4, 0, 0, 0, 0, 1, 2);
}

// The combine selector (pixel register 0) takes the colour untouched at 4, 5
// and 6 and past 7.5; below 3.5 and at 7 it takes the texel. Each edge a
// step each side, and a value that cannot be ordered as Combine answers it.
TEST(ShaderSet, CombineSelectorThatLeavesTheTexelOut) {
    struct Case {
        float selector;
        bool colourOnly;
    };
    const Case cases[] = {{0.0f, false},  {1.0f, false},  {2.0f, false}, {3.0f, false}, {3.49f, false},
                          {3.5f, true},   {4.0f, true},   {5.0f, true},  {6.0f, true},  {6.5f, true},
                          {6.51f, false}, {7.0f, false},  {7.49f, false}, {7.5f, true}, {8.0f, true},
                          {-1.0f, false}, {std::nanf(""), true}};
    for (const Case& c : cases) EXPECT_EQ(QXVCombineColourOnly(c.selector), c.colourOnly) << c.selector;
}

// Each lit pair draws with its pixel program's colour-only form while the
// selector takes the colour untouched, and with the whole program as soon
// as it takes the texel; a selector write while another pair is bound
// leaves that pair bound, and the lit pair picks its form when bound again.
TEST_F(ShaderSetTest, CombineSelectorChoosesTheLitPixelProgram) {
    for (int pair = 1; pair <= 8; ++pair) {
        ASSERT_NE(QXVShaderLitColourOnly(pair), nullptr) << pair;
        EXPECT_NE(QXVShaderLitColourOnly(pair), QXVShaderPair(pair)->GetPixelShader()) << pair;
    }
    EXPECT_EQ(QXVShaderLitColourOnly(0), nullptr);
    EXPECT_EQ(QXVShaderLitColourOnly(9), nullptr);
    struct Step {
        int selector;
        bool colourOnly;
    };
    const Step steps[] = {{4, true}, {0, false}, {5, true}, {7, false}, {6, true}, {3, false}, {8, true}, {1, false}};
    for (const std::uint32_t bits : {0u, 7u, 2u}) {
        QXVShaderFeatureBits = bits;
        QXVSetCombineMode(kCombineLit);
        const int pair = QXVCombinePair(kCombineLit);
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "pair " << pair << " selector " << step.selector);
            QXVPixelConstSet(0, step.selector);
            EXPECT_EQ(device()->GetPixelShader(), step.colourOnly ? QXVShaderLitColourOnly(pair)
                                                                  : QXVShaderPair(pair)->GetPixelShader());
            EXPECT_TRUE(PairBound(pair));
        }
    }
    QXVShaderFeatureBits = 0;
    QXVSetCombineMode(kCombineSimple);
    QXVPixelConstSet(0, 4);
    EXPECT_TRUE(PairBound(9));
    EXPECT_EQ(device()->GetPixelShader(), QXVShaderPair(9)->GetPixelShader());
    QXVSetCombineMode(kCombineLit);
    EXPECT_EQ(device()->GetPixelShader(), QXVShaderLitColourOnly(1));
    // A whole-register write of the selector chooses as a single value does.
    const float modulate[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    QXVPixelVectorSet(0, modulate);
    EXPECT_EQ(device()->GetPixelShader(), QXVShaderPair(1)->GetPixelShader());
    // Pixel register 1 is not the selector.
    QXVPixelConstSet(1, 4);
    EXPECT_EQ(device()->GetPixelShader(), QXVShaderPair(1)->GetPixelShader());
    QXVPixelConstSet(1, 0);
}

TEST_F(ShaderSetTest, LockedModeStaysAndFeatureChangesReselect) {
    QXVSetCombineMode(kCombineInterface);
    // Fog switching on latches mode 1 and binds the fog pair.
    QXVFogSet(2, 10.0f, 100.0f, 0);
    EXPECT_EQ(QXVShaderFeatureBits, kShaderFeatureFog);
    EXPECT_EQ(QXVCombineModeGet(), kCombineLit);
    EXPECT_TRUE(PairBound(3));
    // The same fog again changes no bit and selects nothing.
    QXVSetCombineMode(kCombineSimple);
    QXVFogSet(4, 10.0f, 100.0f, 0);
    EXPECT_EQ(QXVCombineModeGet(), kCombineSimple);

    QXVCombineModeLock = 1;
    QXVSetCombineMode(kCombineShadowGen);
    EXPECT_EQ(QXVCombineModeGet(), kCombineSimple);
    EXPECT_TRUE(PairBound(9));
    QXVFogSet(0, 0, 0, 0); // the bit changes, mode 1 is asked for, the lock holds
    EXPECT_EQ(QXVShaderFeatureBits, 0u);
    EXPECT_EQ(QXVCombineModeGet(), kCombineSimple);
}

TEST_F(ShaderSetTest, PaletteBindReselectsThePreviousMode) {
    QXVPaletteTableCreate();
    const std::uint16_t entries[3] = {QXVRgb565(255, 0, 0), QXVRgb565(0, 255, 0), QXVRgb565(128, 128, 128)};
    QXVPaletteArray = entries;
    QXVPaletteLength = 3;
    QXVPaletteUpload(5);
    QXVPaletteArray = nullptr;
    QXVPaletteLength = 0;
    ASSERT_NE(QXVPaletteTexture(5), nullptr);

    QXVSetCombineMode(kCombineInterface);
    QXVTexBinding binding;
    QXVTexBindingInit(&binding, nullptr, 1, 1, 0);
    binding.palette = 5;
    QXVTextureBind(&binding, 0);
    EXPECT_EQ(QXVShaderFeatureBits, kShaderFeaturePalette);
    EXPECT_EQ(QXVCombineModeGet(), kCombineInterface);
    EXPECT_TRUE(PairBound(0));
    EXPECT_EQ(rec()->BoundTexture(1), QXVPaletteTexture(5)->GetGpuTexture());
    // The lit pair of the new bits is what mode 1 now binds.
    QXVSetCombineMode(kCombineLit);
    EXPECT_TRUE(PairBound(5));

    // No palette, an unmade slot or no table: the bit goes.
    QXVTexBindingFilter(&binding, 1, 1);
    QXVTextureBind(&binding, 0);
    EXPECT_EQ(QXVShaderFeatureBits, 0u);
    binding.palette = 6;
    QXVTextureBind(&binding, 0);
    EXPECT_EQ(QXVShaderFeatureBits, 0u);
    QXVPaletteTableDestroy();
    binding.palette = 5;
    QXVTextureBind(&binding, 0);
    EXPECT_EQ(QXVShaderFeatureBits, 0u);
    EXPECT_EQ(QXVPaletteTexture(5), nullptr);
}

TEST_F(ShaderSetTest, WorldProjectionAndNormalMatricesReachTheDeviceTransposed) {
    // Scale (2, 4, 8) then move to (3, 5, 7).
    const qzMatrix world = {{2, 0, 0, 3, 0, 4, 0, 5, 0, 0, 8, 7}};
    QXVWorldMatrixLoad(&world, 6);
    // Rows of the row-vector matrix: a point is x·r0 + y·r1 + z·r2 + r3.
    EXPECT_EQ(VertexReg(0), (Floats{2, 0, 0, 0}));
    EXPECT_EQ(VertexReg(1), (Floats{0, 4, 0, 0}));
    EXPECT_EQ(VertexReg(3), (Floats{3, 5, 7, 1}));
    EXPECT_EQ(PixelReg(103), (Floats{3, 5, 7, 1}));
    // The transposed inverse: scale halves and the moved-back origin in the last column.
    EXPECT_EQ(VertexReg(12), (Floats{0.5f, 0, 0, -1.5f}));
    EXPECT_EQ(VertexReg(13), (Floats{0, 0.25f, 0, -1.25f}));
    EXPECT_EQ(VertexReg(14), (Floats{0, 0, 0.125f, -0.875f}));
    EXPECT_EQ(VertexReg(15), (Floats{0, 0, 0, 1}));
    // Stored at id / 3 for the texture-coordinate slots.
    ASSERT_NE(QXVMatrixSlotGet(6), nullptr);
    EXPECT_EQ(QXVMatrixSlotGet(6)[12], 3.0f);
    EXPECT_EQ(QXVMatrixSlotGet(63), nullptr);

    // The projection arrives transposed: the column-vector -1 at [14] is row 2's w.
    float projection[16] = {};
    projection[0] = 1.5f;
    projection[5] = 2.0f;
    projection[10] = -1.01f;
    projection[11] = -2.02f;
    projection[14] = -1.0f;
    QXVProjMatrixLoad(projection);
    EXPECT_EQ(VertexReg(8), (Floats{1.5f, 0, 0, 0}));
    EXPECT_EQ(VertexReg(10), (Floats{0, 0, -1.01f, -1.0f}));
    EXPECT_EQ(VertexReg(11), (Floats{0, 0, -2.02f, 0}));
}

TEST_F(ShaderSetTest, TextureMatrixSlotsCarryTheConsoleRowsAndTheSource) {
    const qzMatrix stored = {{1, 0, 0, 0.5f, 0, -1, 0, 0.25f, 0, 0, 1, 0}};
    QXVMatrixSlotStore(&stored, 45);
    QXVMatrixSlotLoad(1, 45, 2); // normal source into slot 2
    EXPECT_EQ(VertexReg(168), (Floats{1, 0, 0, 0.5f}));
    EXPECT_EQ(VertexReg(169), (Floats{0, -1, 0, 0.25f}));
    EXPECT_EQ(PixelReg(169), (Floats{0, -1, 0, 0.25f}));

    QXVDiagMatrixSet(2, 3, 1, 1);
    QXVMatrixSlotLoad(4, kQXVIdentityMatrixId, 0);
    EXPECT_EQ(VertexReg(160), (Floats{2, 0, 0, 0}));
    EXPECT_EQ(VertexReg(161), (Floats{0, 3, 0, 0}));
    EXPECT_EQ(VertexReg(140)[0], 2.5f); // texture coordinate source
    QXVMatrixSlotLoad(0, 45, 0);
    EXPECT_EQ(VertexReg(140)[0], 0.5f); // position source
    EXPECT_EQ(VertexReg(160), (Floats{1, 0, 0, 0.5f}));

    // A point light's slot takes a stored matrix by index.
    QXVTexStageIndexSet(5, 2);
    EXPECT_EQ(QXVTexStageIndexGet(5), 2);
    EXPECT_EQ(VertexReg(180), (Floats{1, 0, 0, 0.5f}));
    QXVTexStageIndexSet(5, 255);
    EXPECT_EQ(QXVTexStageIndexGet(5), 2);

    // Other kinds, slots and ids change nothing.
    rec()->ClearCalls();
    QXVMatrixSlotLoad(2, 45, 0);
    QXVMatrixSlotLoad(0, 300, 0);
    QXVTexMatrixLoad(8, kIdentity44, 0);
    EXPECT_EQ(rec()->Count(platform::gpu::Call::SetVertexShaderConstantF), 0u);
}

TEST_F(ShaderSetTest, LightsAndChannelsReachTheirRegisters) {
    QXVLightRecord light = {{1, 2, 3}, {0, -1, 0}, {0.5f, 0.25f, 1, 1}, {1, 0, 0, 0.5f}, {1, 0.1f, 0.01f}};
    QXVLightUpload(2, &light);
    EXPECT_EQ(VertexReg(22), (Floats{1, 2, 3, 1}));
    EXPECT_EQ(VertexReg(26), (Floats{0, -1, 0, 0}));
    EXPECT_EQ(VertexReg(30), (Floats{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(VertexReg(34), (Floats{1, 0, 0, 0.5f}));
    EXPECT_EQ(VertexReg(38), (Floats{1, 0.1f, 0.01f, 0}));
    rec()->ClearCalls();
    QXVLightUpload(255, &light);
    EXPECT_EQ(rec()->Count(platform::gpu::Call::SetVertexShaderConstantF), 0u);

    // Code 4 writes channels 0 and 2 alike: lit, ambient from the register,
    // material from the vertex, lights 0 and 2, N.L, spot attenuation.
    QXVLightChannelSet(4, 1, 0, 1, 0x5, 1, 1);
    for (int ch : {0, 2}) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(VertexReg(40 + ch)[0], 0.0f);
        EXPECT_EQ(VertexReg(44 + ch)[0], 1.0f);
        EXPECT_EQ(VertexReg(48 + ch)[0], 1.0f);
        EXPECT_EQ(VertexReg(52 + ch)[0], 1.0f);
        EXPECT_EQ(VertexReg(56 + ch)[0], 0.5f);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(VertexReg(70 + 4 * ch + i)[0], i % 2 == 0 ? 1.0f : 0.0f) << i;
    }
    EXPECT_EQ(VertexReg(53)[0], 0.0f); // channel 1 untouched

    // Lighting off: only material source and enable are sent.
    QXVLightChannelSet(1, 1, 0, 0, 0xF, 1, 2);
    rec()->ClearCalls();
    QXVLightChannelSet(1, 0, 1, 1, 0x0, 0, 0);
    EXPECT_EQ(rec()->Count(platform::gpu::Call::SetVertexShaderConstantF), 2u);
    EXPECT_EQ(VertexReg(41)[0], 0.0f);
    EXPECT_EQ(VertexReg(53)[0], 0.0f);
    EXPECT_EQ(VertexReg(45)[0], 1.0f); // as the lit call left them
    EXPECT_EQ(VertexReg(74)[0], 1.0f);
}

// Five lights at once: each slot's five fields reach registers of its own
// (slot 4 past the channel masks), so no slot overwrites another.
TEST_F(ShaderSetTest, EveryLightSlotKeepsItsOwnRegisters) {
    const auto record = [](int n) {
        const float v = static_cast<float>(n + 1);
        return QXVLightRecord{{v, 10 * v, 100 * v}, {-v, 0, 1}, {v / 8, 0, 0, 1}, {v, 1, 0, 0.5f}, {1, v, 0}};
    };
    for (int n = 0; n < kQXVLightSlots; ++n) {
        const QXVLightRecord light = record(n);
        QXVLightUpload(n, &light);
    }
    struct Case {
        int slot;
        int registers[5]; // position, direction, colour, angular, distance
    };
    const Case cases[] = {{0, {20, 24, 28, 32, 36}}, {3, {23, 27, 31, 35, 39}}, {4, {90, 91, 92, 93, 94}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const QXVLightRecord l = record(c.slot);
        for (int f = 0; f < 5; ++f) EXPECT_EQ(QXVLightRegister(c.slot, f), c.registers[f]) << f;
        EXPECT_EQ(VertexReg(c.registers[0]), (Floats{l.position[0], l.position[1], l.position[2], 1}));
        EXPECT_EQ(VertexReg(c.registers[1]), (Floats{l.direction[0], l.direction[1], l.direction[2], 0}));
        EXPECT_EQ(VertexReg(c.registers[2]), (Floats{l.colour[0], l.colour[1], l.colour[2], l.colour[3]}));
        EXPECT_EQ(VertexReg(c.registers[3]), (Floats{l.angular[0], l.angular[1], l.angular[2], l.angular[3]}));
        EXPECT_EQ(VertexReg(c.registers[4]), (Floats{l.distance[0], l.distance[1], l.distance[2], 0}));
        ASSERT_NE(QXVLightSlotGet(c.slot), nullptr);
        EXPECT_EQ(QXVLightSlotGet(c.slot)->position[0], l.position[0]);
    }
    // Past the last slot nothing is kept or sent.
    rec()->ClearCalls();
    const QXVLightRecord extra = record(5);
    QXVLightUpload(kQXVLightSlots, &extra);
    EXPECT_EQ(rec()->Count(platform::gpu::Call::SetVertexShaderConstantF), 0u);
    EXPECT_EQ(QXVLightSlotGet(kQXVLightSlots), nullptr);
    EXPECT_EQ(QXVLightRegister(kQXVLightSlots, 0), -1);
    EXPECT_EQ(QXVLightRegister(0, 5), -1);

    // Light 4's bit of each channel's mask sits at 86 + channel; bits 0-3
    // stay at 70 + 4·channel + n.
    struct MaskCase {
        int mask;
        float light4;
        float light0;
    };
    const MaskCase masks[] = {{0x10, 1, 0}, {0x0F, 0, 1}, {0x1F, 1, 1}, {0x00, 0, 0}};
    for (const MaskCase& m : masks) {
        SCOPED_TRACE(m.mask);
        QXVLightChannelSet(4, 1, 0, 0, m.mask, 1, 2);
        for (int ch : {0, 2}) {
            EXPECT_EQ(QXVChannelMaskRegister(ch, 4), 86 + ch);
            EXPECT_EQ(VertexReg(86 + ch)[0], m.light4) << ch;
            EXPECT_EQ(VertexReg(70 + 4 * ch)[0], m.light0) << ch;
        }
    }
    // A caller that names only lights 0-3 leaves light 4 out of the channel.
    QXVLightChannelSet(1, 1, 0, 0, 0x10, 1, 2);
    EXPECT_EQ(VertexReg(87)[0], 1.0f);
    QXVLightAttnSet(1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(VertexReg(87)[0], 0.0f);
}

TEST_F(ShaderSetTest, ColoursFogAndScaleReachTheirRegisters) {
    QXVLightSet(0, 0x336699CCu); // red on top
    EXPECT_EQ(VertexReg(66), (Floats{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0xCC / 255.0f}));
    QXVLightSet(1, 0x336699CCu); // colour 1 takes red, green and blue only
    EXPECT_EQ(VertexReg(67), (Floats{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0}));
    QXVAmbientSet(0xFF000080u); // red lowest
    EXPECT_EQ(VertexReg(68), (Floats{0x80 / 255.0f, 0, 0, 1}));
    EXPECT_EQ(QXVAmbientGet(), 0xFF000080u);

    QXVFogSet(5, -10.0f, -1000.0f, 0x00FF0000u);
    EXPECT_EQ(PixelReg(50), (Floats{5, -10.0f, -1000.0f, 0}));
    EXPECT_EQ(PixelReg(51), (Floats{0, 0, 1, 0}));
    QXVFogSet(0, -10.0f, -1000.0f, 0); // off, whatever the range
    EXPECT_EQ(PixelReg(50), (Floats{0, 0, 100000.0f, 0}));
    EXPECT_EQ(QXVFogStateGet().start, -10.0f);

    QXVColorScaleSet(0.75f);
    EXPECT_EQ(PixelReg(70), (Floats{0.75f, 0.75f, 0.75f, 1}));
    QXVPixelConstSet(0, 5);
    EXPECT_EQ(PixelReg(0), (Floats{5, 0, 0, 0}));
    QXVVtxConstByte(0x102); // a byte
    EXPECT_EQ(VertexReg(155)[0], 2.0f);
    EXPECT_EQ(QXVVtxConstGet(155), 2.0f);
}

TEST_F(ShaderSetTest, CreationStartsFromIdentityAndTheWholeBackBuffer) {
    ASSERT_TRUE(Open(1280, 720));
    EXPECT_EQ(VertexReg(0), (Floats{1, 0, 0, 0}));
    EXPECT_EQ(VertexReg(11), (Floats{0, 0, 0, 1}));
    EXPECT_EQ(PixelReg(70), (Floats{1, 1, 1, 1}));
    const Floats v = VertexReg(104);
    EXPECT_EQ(v[0], 1280.0f);
    EXPECT_EQ(v[1], 720.0f);
    EXPECT_EQ(v[2], 2.0f);
    EXPECT_EQ(v[3], 0.75f);
    for (int p = 0; p < kQXVShaderPairs; ++p) {
        ASSERT_NE(QXVShaderPair(p), nullptr);
        EXPECT_NE(QXVShaderPair(p)->GetVertexShader(), nullptr) << p;
        EXPECT_NE(QXVShaderPair(p)->GetPixelShader(), nullptr) << p;
    }
}

TEST(ShaderSet, SpotAttenuationByFunction) {
    struct Case {
        float angle;
        int function;
        float a0, a1, a2;
    };
    // cos 60° = 0.5, so d = (1 - c)² = 0.25.
    const Case cases[] = {
        {60, 1, -500, 1000, 0}, {60, 2, -1, 2, 0},  {60, 3, 0, -1, 2}, {60, 4, -3, 8, -4},
        {60, 5, -8, 24, -16},   {60, 6, -1, 8, -8}, {60, 0, 1, 0, 0},  {60, 7, 1, 0, 0},
        {0, 2, 1, 0, 0},        {95, 2, 1, 0, 0},   {-5, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " degrees, function " << c.function);
        QXVLightRecord light = {};
        QXVLightSpotInit(&light, c.angle, c.function);
        EXPECT_NEAR(light.angular[0], c.a0, 1e-3);
        EXPECT_NEAR(light.angular[1], c.a1, 1e-3);
        EXPECT_NEAR(light.angular[2], c.a2, 1e-3);
        EXPECT_NEAR(light.angular[3], std::cos(c.angle * 3.14159265f / 180.0f), 1e-6);
    }
}

TEST(ShaderSet, InverseOfRegularAndSingularMatrices) {
    const float m[16] = {2, 0, 0, 0, 1, 3, 0, 0, 0, 1, 4, 0, 5, 6, 7, 1};
    float inv[16], product[16];
    QXVMtx44Inverse(inv, m);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += m[4 * r + k] * inv[4 * k + c];
            product[4 * r + c] = s;
        }
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-5) << i;

    const float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    QXVMtx44Inverse(inv, singular);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inv[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    // Row vector times matrix.
    const float v[4] = {1, 1, 1, 1};
    float out[4];
    QXVVec4MulMtx44(out, v, m);
    EXPECT_EQ(out[0], 8.0f);
    EXPECT_EQ(out[3], 1.0f);
}

// A shader in the archive is used when it is program text; the original's
// compiled programs and missing members are replaced by the built-in ones.
class ShaderArchiveTest : public GlueTest {
  protected:
    void SetUp() override {
        platform::fs::SetBaseDirectory(dir_.path());
        GlueTest::SetUp();
    }
    void TearDown() override {
        GlueTest::TearDown();
        platform::fs::SetBaseDirectory("");
    }
    testsupport::TempDir dir_;
};

TEST_F(ShaderArchiveTest, ProgramTextMembersReplaceTheBuiltInOnes) {
    const std::string custom = "in vec4 vColour;\nin vec2 vUV;\nvoid main() { oC0 = vColour; }\n";
    dir_.Write("src/obj/VexonUIPS.wpu", custom);
    dir_.Write("src/obj/VexonPS.wpu", std::vector<unsigned char>{0x00, 0x02, 0xFF, 0xFF, 0x51, 0x00});
    dir_.Write("src/obj/VexonPS_Smoke.wpu", std::string());
    dir_.Write("resource/shader/win32/placeholder", "");
    Magic::IO::Archive archive;
    archive.AddDirectory((dir_ / "src/obj").c_str(), Magic::IO::Archive::kRecurse);
    ASSERT_TRUE(archive.Save((dir_ / "resource/shader/win32/obj.pak").c_str()));

    QXVShaderLoad();
    const auto size = [](const char* name) {
        return static_cast<std::int32_t>(std::strlen(QXVShaderBuiltinText(name)));
    };
    EXPECT_EQ(QXVShaderPair(0)->GetPixelShader()->GetCodeSize(), static_cast<std::int32_t>(custom.size()));
    EXPECT_EQ(QXVShaderPair(0)->GetVertexShader()->GetCodeSize(), size("obj/VexonUIVS.wvu"));
    EXPECT_EQ(QXVShaderPair(1)->GetPixelShader()->GetCodeSize(), size("obj/VexonPS.wpu"));
    EXPECT_EQ(QXVShaderPair(10)->GetPixelShader()->GetCodeSize(), size("obj/VexonPS_Smoke.wpu"));
    // The lit pairs keep the built-in vertex program, so its light-free
    // variant stands in for it.
    EXPECT_NE(QXVShaderLitNoLights(), nullptr);
}

// An archive that gives the lit pairs their own vertex program: they always
// draw with it (our light-free variant is not theirs).
TEST_F(ShaderArchiveTest, ALitVertexProgramFromTheArchiveIsAlwaysDrawnWith) {
    dir_.Write("src/obj/VexonVS.wvu", std::string(QXVShaderBuiltinText("obj/VexonVS.wvu")));
    dir_.Write("resource/shader/win32/placeholder", "");
    Magic::IO::Archive archive;
    archive.AddDirectory((dir_ / "src/obj").c_str(), Magic::IO::Archive::kRecurse);
    ASSERT_TRUE(archive.Save((dir_ / "resource/shader/win32/obj.pak").c_str()));

    QXVShaderLoad();
    EXPECT_EQ(QXVShaderLitNoLights(), nullptr);
    QXVLightChannelSet(4, 1, 0, 0, 0, 1, 2);
    QXVSetCombineMode(kCombineLit);
    EXPECT_EQ(device()->GetVertexShader(), QXVShaderPair(1)->GetVertexShader());
}

// An archive that gives a lit pair its own pixel program: that pair always
// draws with it (our colour-only form is not its), the others keep theirs.
TEST_F(ShaderArchiveTest, ALitPixelProgramFromTheArchiveIsAlwaysDrawnWith) {
    dir_.Write("src/obj/VexonPS_f.wpu", std::string(QXVShaderBuiltinText("obj/VexonPS_f.wpu")));
    dir_.Write("resource/shader/win32/placeholder", "");
    Magic::IO::Archive archive;
    archive.AddDirectory((dir_ / "src/obj").c_str(), Magic::IO::Archive::kRecurse);
    ASSERT_TRUE(archive.Save((dir_ / "resource/shader/win32/obj.pak").c_str()));

    QXVShaderLoad();
    EXPECT_EQ(QXVShaderLitColourOnly(3), nullptr);
    EXPECT_NE(QXVShaderLitColourOnly(1), nullptr);
    QXVPixelConstSet(0, 4);
    QXVShaderFeatureBits = kShaderFeatureFog;
    QXVSetCombineMode(kCombineLit);
    EXPECT_EQ(device()->GetPixelShader(), QXVShaderPair(3)->GetPixelShader());
    QXVShaderFeatureBits = 0;
    QXVSetCombineMode(kCombineLit);
    EXPECT_EQ(device()->GetPixelShader(), QXVShaderLitColourOnly(1));
}

TEST(ShaderSet, BuiltInProgramsByArchiveName) {
    for (const QXVShaderPairName& pair : QXVShaderPairNames) {
        EXPECT_NE(QXVShaderBuiltinText(pair.vertex), nullptr) << pair.vertex;
        EXPECT_NE(QXVShaderBuiltinText(pair.pixel), nullptr) << pair.pixel;
    }
    EXPECT_EQ(QXVShaderBuiltinText("obj\\vexonps_s_f.wpu"), QXVShaderBuiltinText("obj/VexonPS_s_f.wpu"));
    EXPECT_EQ(QXVShaderBuiltinText("obj/Unknown.wpu"), nullptr);
    // The variants differ only by their feature switches.
    EXPECT_NE(std::string(QXVShaderBuiltinText("obj/VexonPS_s_f_p.wpu")).find("#define ZX_PALETTE"),
              std::string::npos);
    EXPECT_EQ(std::string(QXVShaderBuiltinText("obj/VexonPS_s_f.wpu")).find("#define ZX_PALETTE"),
              std::string::npos);
    // A lit pixel program's colour-only form is its pair's program with the
    // colour-only switch first.
    for (int pair = 1; pair <= 8; ++pair) {
        const char* form = QXVShaderBuiltinText(kQXVLitColourOnlyNames[pair - 1]);
        ASSERT_NE(form, nullptr) << pair;
        EXPECT_EQ(std::string(form),
                  std::string("#define ZX_COLOUR_ONLY\n") + QXVShaderBuiltinText(QXVShaderPairNames[pair].pixel))
            << pair;
    }
}

} // namespace
