// Display-list models on the recording device: the mesh passes the mesh mask
// selects and the depth state each draw runs under, the replay of mesh
// parameters (only changes reach the device), the clip test, the environment
// matrix and the collected drawing of up to ten models.
#include "graphics/model/qz_model.h"

#include "graphics/model/qz_chunk_model.h"

#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/view/qz_view.h"
#include "tests/graphics/glue_fixture.h"
#include "tests/graphics/motion_test_support.h"
#include "tests/graphics/qz_test_support.h"

#include <cstring>
#include <vector>

namespace {

using platform::gpu::Call;
using platform::gpu::RenderStateType;

constexpr std::uint32_t kZWrite = static_cast<std::uint32_t>(RenderStateType::ZWriteEnable);
constexpr std::uint32_t kAlphaTest = static_cast<std::uint32_t>(RenderStateType::AlphaTestEnable);
constexpr std::uint32_t kSrcBlend = static_cast<std::uint32_t>(RenderStateType::SrcBlend);

// Parameter values: position from 8-bit indices, as three floats.
constexpr std::uint32_t kPosFormat = 9u << 16 | 1u << 12 | 4u << 8;
constexpr std::uint32_t kPosIndexed = 2u << 2;
// Blend mode 1, source code s, destination code d.
constexpr std::uint32_t Blend(std::uint32_t s, std::uint32_t d) { return 1u << 14 | s << 11 | d << 8; }

class DLDrawTest : public gluetest::GlueTest {
  protected:
    void SetUp() override {
        GlueTest::SetUp();
        savedMaterial_ = qzCurrentMaterial;
        savedFlags_ = qzControlFlags;
        qzControlFlags = 0;
        MeshPassSelector = 3;
        qzDepthStateLock = 0;
        material_ = {};
        material_.texDesc = &texture_;
        qzCurrentMaterial = &material_;
        QXVGeometryCacheClear();
    }
    void TearDown() override {
        QXVGeometryCacheClear();
        qzMeshParamsForgetLightWords();
        qzCurrentMaterial = savedMaterial_;
        qzControlFlags = savedFlags_;
        MeshPassSelector = 3;
        GlueTest::TearDown();
    }

    // A mesh drawing one triangle of the model's three positions after its parameters.
    qzMesh Mesh(std::initializer_list<qzMeshParam> params) {
        auto* list = low_.Array<std::uint8_t>({0x90, 0x00, 0x03, 0, 1, 2});
        qzMesh mesh{};
        mesh.params = low_.Array(params);
        mesh.paramCount = static_cast<std::uint32_t>(params.size());
        mesh.displayList = list;
        mesh.displayListSize = 6;
        return mesh;
    }

    qzModel* Model(std::initializer_list<qzMesh> opaque, std::initializer_list<qzMesh> translucent) {
        auto* model = static_cast<qzModel*>(low_.Alloc(sizeof(qzModel)));
        auto* positions = low_.Array<float>({0, 0, 0, 1, 0, 0, 0, 1, 0});
        auto* attrs = static_cast<qzVertexAttr*>(low_.Alloc(2 * sizeof(qzVertexAttr)));
        attrs[0] = {1, 12, 36, 0, positions, 0};
        attrs[1].kind = kQzVertexAttrEnd;
        model->vertexAttrs = attrs;
        if (opaque.size()) model->opaqueMeshes = low_.Array(opaque);
        if (translucent.size()) model->translucentMeshes = low_.Array(translucent);
        model->opaqueCount = static_cast<std::uint16_t>(opaque.size());
        model->translucentCount = static_cast<std::uint16_t>(translucent.size());
        return model;
    }

    static qzMeshParam P(std::uint8_t type, std::uint32_t value) { return {type, {0, 0, 0}, value}; }

    // Per draw call, the depth write and alpha test values the device had at it.
    struct DrawState {
        std::uint32_t zwrite, alphaTest;
    };
    std::vector<DrawState> DrawsSinceClear() {
        std::vector<DrawState> draws;
        DrawState state = start_;
        for (const auto& c : rec()->Calls()) {
            if (c.call == Call::SetRenderState && c.args[0] == kZWrite) state.zwrite = c.args[1];
            if (c.call == Call::SetRenderState && c.args[0] == kAlphaTest) state.alphaTest = c.args[1];
            if (c.call == Call::DrawPrimitive || c.call == Call::DrawPrimitiveUP) draws.push_back(state);
        }
        return draws;
    }
    void StartRecording() {
        rec()->GetRenderState(RenderStateType::ZWriteEnable, &start_.zwrite);
        rec()->GetRenderState(RenderStateType::AlphaTestEnable, &start_.alphaTest);
        rec()->ClearCalls();
    }

    motiontest::LowRecords low_;
    qzMaterialState material_{};
    qzTextureDesc texture_{};
    DrawState start_{};
    qzMaterialState* savedMaterial_ = nullptr;
    std::uint32_t savedFlags_ = 0;
};

TEST_F(DLDrawTest, MeshMaskSelectsPassesEachUnderItsDepthState) {
    qzModel* model = Model({Mesh({P(0, kPosFormat), P(1, kPosIndexed)})},
                           {Mesh({P(0, kPosFormat), P(1, kPosIndexed), P(4, Blend(4, 5))})});
    struct Case {
        int mask;
        std::vector<std::uint32_t> zwrites;  // per draw
    };
    for (const Case& c : {Case{1, {1}}, Case{2, {0}}, Case{3, {1, 0}}, Case{0, {}}}) {
        SCOPED_TRACE(c.mask);
        MeshPassSelector = c.mask;
        StartRecording();
        EXPECT_EQ(qzModelDraw(model), 0);
        const auto draws = DrawsSinceClear();
        ASSERT_EQ(draws.size(), c.zwrites.size());
        for (std::size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(draws[i].zwrite, c.zwrites[i]);
    }
}

TEST_F(DLDrawTest, TranslucentDepthStateFollowsBlendCodesAndTextureFormat) {
    struct Case {
        std::uint32_t blend;
        std::uint32_t format;
        int expected;
    };
    const Case cases[] = {
        {Blend(4, 5), 14, kDepthAlphaTest},
        {Blend(4, 1), 14, kDepthTranslucent},  // additive: blended even with a cut-out texture
        {Blend(1, 5), 14, kDepthTranslucent},
        {Blend(4, 5), 5, kDepthTranslucent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        texture_.format = c.format;
        qzModel* model = Model({}, {Mesh({P(0, kPosFormat), P(1, kPosIndexed), P(4, c.blend)})});
        qzDepthStateOpaque();
        StartRecording();
        qzModelDraw(model);
        EXPECT_EQ(qzDepthStateGet(), c.expected);
        const auto draws = DrawsSinceClear();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].zwrite, c.expected == kDepthAlphaTest ? 1u : 0u);
        EXPECT_EQ(draws[0].alphaTest, c.expected == kDepthAlphaTest ? 1u : 0u);
    }
}

TEST_F(DLDrawTest, DepthLockKeepsEveryDepthStateFromTheDevice) {
    qzModel* model = Model({Mesh({P(0, kPosFormat), P(1, kPosIndexed)})},
                           {Mesh({P(0, kPosFormat), P(1, kPosIndexed), P(4, Blend(4, 5))})});
    qzDepthStateOpaque();
    qzDepthStateLock = 1;
    StartRecording();
    qzModelDraw(model);
    qzDepthStateLock = 0;
    EXPECT_EQ(qzDepthStateGet(), kDepthOpaque);
    for (const auto& c : rec()->CallsOf(Call::SetRenderState)) {
        EXPECT_NE(c.args[0], kZWrite);
        EXPECT_NE(c.args[0], kAlphaTest);
    }
    EXPECT_EQ(DrawsSinceClear().size(), 2u);
}

TEST_F(DLDrawTest, ParametersReplayOnlyWhatChanged) {
    // Two meshes with the same blend and colour: the second sends neither again.
    const qzMesh mesh = Mesh({P(0, kPosFormat), P(1, kPosIndexed), P(4, Blend(4, 5)), P(5, 0x80112233u)});
    qzModel* model = Model({}, {mesh, mesh});
    QXVBlendFuncSet(0, 1, 0);
    StartRecording();
    qzModelDraw(model);
    EXPECT_EQ(DrawsSinceClear().size(), 2u);
    EXPECT_EQ(rec()->Count(Call::SetRenderState) > 0, true);
    int blends = 0;
    for (const auto& c : rec()->CallsOf(Call::SetRenderState)) blends += c.args[0] == kSrcBlend;
    EXPECT_EQ(blends, 1);
    EXPECT_EQ(QXVRenderStateGet(kRenderStateSrcBlend), static_cast<std::uint32_t>(QXVBlendFactorCode(4)));
    EXPECT_EQ(QXVRenderStateGet(kRenderStateDestBlend), static_cast<std::uint32_t>(QXVBlendFactorCode(5)));

    // The material colour arrives as QXVLightSet would send it (ARGB word -> RGBA).
    const std::vector<float> sent = VertexReg(66);
    QXVLightSet(0, 0x11223380u);
    EXPECT_EQ(sent, VertexReg(66));

    // A new model resets the replay: everything is sent again.
    StartRecording();
    qzModelDraw(model);
    blends = 0;
    for (const auto& c : rec()->CallsOf(Call::SetRenderState)) blends += c.args[0] == kSrcBlend;
    EXPECT_LE(blends, 1);  // the device may drop an unchanged state, the replay does not
    EXPECT_EQ(qzMeshParams.last[4], Blend(4, 5));
    EXPECT_EQ(qzMeshParams.changed[4], 0u);
}

TEST_F(DLDrawTest, LightingChannelReachesTheDeviceAgainAfterNeutralLighting) {
    // A mesh's lighting word is kept and not sent twice; neutral lighting (a
    // sprite, a polygon or the shadow pass between two land draws) rewrites
    // the colour and alpha channels behind that cache, so the next model
    // sends its word again.
    struct Case {
        std::uint32_t word;  // channel (bits 8-10), enable (bit 0), material from vertices (bit 1)
        int channel;
        float enable, materialFromRegister;
    };
    const Case cases[] = {
        {0x000u, 0, 0.0f, 1.0f},  // the demo land's word: material colour from the mesh
        {0x001u, 0, 1.0f, 1.0f},
        {0x003u, 0, 1.0f, 0.0f},
        {0x201u, 2, 1.0f, 1.0f},
    };
    constexpr int kChannelMaterialReg = 40;
    constexpr int kChannelEnableReg = 52;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        qzMeshParamsForgetLightWords();
        qzModel* model = Model({Mesh({P(0, kPosFormat), P(1, kPosIndexed), P(2, c.word)})}, {});
        qzModelDraw(model);
        ASSERT_EQ(VertexReg(kChannelMaterialReg + c.channel)[0], c.materialFromRegister);
        ASSERT_EQ(VertexReg(kChannelEnableReg + c.channel)[0], c.enable);
        qzLightsNeutral();
        EXPECT_EQ(VertexReg(kChannelMaterialReg + c.channel)[0], 0.0f);
        EXPECT_EQ(VertexReg(kChannelEnableReg + c.channel)[0], 0.0f);
        qzModelDraw(model);
        EXPECT_EQ(VertexReg(kChannelMaterialReg + c.channel)[0], c.materialFromRegister);
        EXPECT_EQ(VertexReg(kChannelEnableReg + c.channel)[0], c.enable);
    }
}

TEST_F(DLDrawTest, LightingChannelReachesTheDeviceAgainAfterAChunkStrip) {
    // A chunk model's unlit, vertex-coloured strip sets channel 0 itself; a
    // display-list mesh drawn next sends its lighting word again.
    const qzChunkState savedState = qzChunkDrawState;
    const std::uint32_t savedFlags = qzControlFlags;
    qzControlFlags &= ~kQzFlagLightsOn;
    constexpr int kChannelMaterialReg = 40;
    constexpr int kChannelEnableReg = 52;
    qzMeshParamsForgetLightWords();
    qzModel* model = Model({Mesh({P(0, kPosFormat), P(1, kPosIndexed), P(2, 0x001u)})}, {});
    qzModelDraw(model);
    ASSERT_EQ(VertexReg(kChannelMaterialReg)[0], 1.0f);
    ASSERT_EQ(VertexReg(kChannelEnableReg)[0], 1.0f);
    qzChunkDrawState.vertexColours = 1;
    qzChunkDrawState.colourNoNormal = 0;
    qzStripMaterialSet(0x01);
    ASSERT_NE(std::vector<float>({VertexReg(kChannelMaterialReg)[0], VertexReg(kChannelEnableReg)[0]}),
              std::vector<float>({1.0f, 1.0f}))
        << "the strip wrote channel 0";
    qzModelDraw(model);
    EXPECT_EQ(VertexReg(kChannelMaterialReg)[0], 1.0f);
    EXPECT_EQ(VertexReg(kChannelEnableReg)[0], 1.0f);
    qzChunkDrawState = savedState;
    qzControlFlags = savedFlags;
}

// A lit chunk strip lights every light the enable bits name, the fifth
// (light 4, whose mask bits sit apart) as much as the first four; bits past
// the fifth name no light.
TEST_F(DLDrawTest, ChunkStripsTakeEveryEnabledLightIntoTheirChannels) {
    const qzChunkState savedState = qzChunkDrawState;
    const std::uint32_t savedFlags = qzControlFlags;
    const std::uint32_t savedBits = qzLightEnableBits;
    qzControlFlags &= ~kQzFlagLightsOn;
    qzChunkDrawState.vertexColours = 0;
    qzChunkDrawState.colourNoNormal = 0;
    struct Case {
        std::uint32_t bits;
        float light0, light3, light4;
    };
    const Case cases[] = {{0x10, 0, 0, 1}, {0x0F, 1, 1, 0}, {0x19, 1, 1, 1}, {0x20, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        qzLightEnableBits = c.bits;
        qzStripMaterialSet(0);
        for (int channel = 0; channel < 4; ++channel) {
            SCOPED_TRACE(channel);
            EXPECT_EQ(VertexReg(52 + channel)[0], 1.0f);
            EXPECT_EQ(VertexReg(70 + 4 * channel)[0], c.light0);
            EXPECT_EQ(VertexReg(70 + 4 * channel + 3)[0], c.light3);
            EXPECT_EQ(VertexReg(86 + channel)[0], c.light4);
        }
    }
    qzChunkDrawState = savedState;
    qzControlFlags = savedFlags;
    qzLightEnableBits = savedBits;
}

TEST_F(DLDrawTest, EachMeshChoosesItsTextureCombineWhateverDrewBefore) {
    // Pixel register 0 selects how the texel meets the colour: 0 modulate, 3
    // replace, 4 the colour alone. A sprite or a shadow pass leaves any of
    // them; a mesh that binds no texture still draws its colour alone, one
    // that binds one modulates.
    constexpr std::uint32_t kTexture = 0u;  // texture 0 of the list, stage 0
    const qzMesh plain = Mesh({P(0, kPosFormat), P(1, kPosIndexed), P(5, 0xFF5A5A64u)});
    const qzMesh textured = Mesh({P(0, kPosFormat), P(1, kPosIndexed), P(8, kTexture)});
    struct Case {
        const qzMesh* mesh;
        int before;
        float expected;
    };
    const Case cases[] = {
        {&plain, 0, 4.0f}, {&plain, 3, 4.0f}, {&plain, 4, 4.0f},
        {&textured, 0, 0.0f}, {&textured, 3, 0.0f}, {&textured, 4, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.mesh == &plain ? "plain" : "textured") << " after " << c.before);
        QXVPixelConstSet(0, c.before);
        qzModelDraw(Model({*c.mesh}, {}));
        EXPECT_EQ(PixelReg(0)[0], c.expected);
    }

    // In one model the second mesh sends no texture again (the replay keeps
    // it) yet still modulates; the plain mesh after it does not.
    QXVPixelConstSet(0, 3);
    StartRecording();
    qzModelDraw(Model({textured, textured, plain}, {}));
    std::vector<float> atDraws;
    float selector = 3.0f;
    for (const auto& call : rec()->Calls()) {
        if (call.call == Call::SetPixelShaderConstantF && call.args[0] == 0 && !call.data.empty())
            std::memcpy(&selector, call.data.data(), sizeof selector);
        if (call.call == Call::DrawPrimitive || call.call == Call::DrawPrimitiveUP) atDraws.push_back(selector);
    }
    EXPECT_EQ(atDraws, (std::vector<float>{0.0f, 0.0f, 4.0f}));
}

TEST_F(DLDrawTest, ColourOverrideReplacesOrAddsToTheMaterialColour) {
    // The override record holds 0-1 floats, as game code fills it (1.0 is
    // full); a mesh and a chunk material of the same colour come out alike.
    struct Case {
        std::uint32_t flags;
        std::uint32_t expectedRgba;
    };
    const float saved[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
    ConstantColor[0] = 0.5f;  // alpha, red, green, blue
    ConstantColor[1] = 1.0f;
    ConstantColor[2] = 0.75f;
    ConstantColor[3] = 0.25f;
    // Material 0x80112233 (A 0x80, R 0x11, G 0x22, B 0x33).
    // Replace: A 0.5 -> 0x7F, R 1.0 -> 0xFF, G 0.75 -> 191 (0xBF), B 0.25 -> 63 (0x3F).
    // Add: A 128/255 + 0.5 and R 17/255 + 1.0 clamp to 0xFF; G 34/255 + 0.75 -> 225
    // (0xE1); B 51/255 + 0.25 -> 114 (0x72).
    for (const Case& c : {Case{0, 0x11223380u}, Case{kQzFlagColorReplace, 0xFFBF3F7Fu},
                          Case{kQzFlagColorAdd, 0xFFE172FFu}}) {
        SCOPED_TRACE(c.flags);
        qzControlFlags = c.flags;
        qzModel* model = Model({Mesh({P(5, 0x80112233u)})}, {});
        qzModelDraw(model);
        const std::vector<float> sent = VertexReg(66);
        QXVLightSet(0, c.expectedRgba);
        EXPECT_EQ(sent, VertexReg(66));

        // The same colour as a chunk material chunk (d0 = R G, d1 = A B).
        QXVLightSet(0, 0);
        const std::uint16_t data[2] = {0x2211, 0x8033};
        qzMaterialColorSet(0x11, data);
        EXPECT_EQ(sent, VertexReg(66));
    }
    std::memcpy(ConstantColor, saved, sizeof saved);
}

TEST_F(DLDrawTest, ClipTestSkipsOnlyModelsWithARadius) {
    qzMtxIdentityTop();
    qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, 100000.0f);  // behind the camera
    qzModel* model = Model({Mesh({P(0, kPosFormat), P(1, kPosIndexed)})}, {});
    model->center[0] = model->center[1] = model->center[2] = 0.0f;
    qzControlFlags = kQzFlagSphereClip;
    model->radius = 1.0f;
    StartRecording();
    EXPECT_EQ(qzModelDraw(model), 1);
    EXPECT_EQ(DrawsSinceClear().size(), 0u);
    model->radius = 0.0f;  // never culled
    EXPECT_EQ(qzModelDraw(model), 0);
    EXPECT_EQ(DrawsSinceClear().size(), 1u);
}

TEST_F(DLDrawTest, ColourArraysAreScannedOnceForAlpha) {
    qzModel* model = Model({}, {});
    auto* colours = low_.Array<std::uint32_t>({0xFFFFFFFFu, 0x7FFFFFFFu});
    auto* attrs = static_cast<qzVertexAttr*>(low_.Alloc(2 * sizeof(qzVertexAttr)));
    attrs[0] = {kQzVertexAttrColours, 4, 8, 0, colours, 0};
    attrs[1].kind = kQzVertexAttrEnd;
    model->vertexAttrs = attrs;
    qzVertexArraysSet(model);
    EXPECT_EQ(attrs[0].flags, kQzVertexAttrScanned | kQzVertexAttrHasAlpha);
    EXPECT_EQ(qzModelHasAlpha, 1);
    EXPECT_EQ(QXVVtxArray[kAttrColor0 - kAttrPosition].base, colours);
    // The 16-bit field bounds the display lists' indices into the array.
    EXPECT_EQ(QXVVtxArray[kAttrColor0 - kAttrPosition].count, 8);
    // Already scanned: a later change of the colours is not looked at again.
    attrs[0].flags = kQzVertexAttrScanned;
    qzVertexArraysSet(model);
    EXPECT_EQ(qzModelHasAlpha, 0);
}

TEST_F(DLDrawTest, SetupBuildsTheViewsEnvironmentMatrixOnce) {
    qzViewMatrix = qztest::kIdentity;
    qzControlFlags = 0;
    qzModelDrawSetup();
    EXPECT_TRUE(qzControlFlags & kQzFlagEnvMatrixBuilt);
    float env[16];
    qzEnvMatrixGet(env);
    // 4x4 [c][r] of rows s = 0.5 − 0.5·nx, t = 0.5 − 0.5·ny.
    EXPECT_FLOAT_EQ(env[0], -0.5f);
    EXPECT_FLOAT_EQ(env[12], 0.5f);
    EXPECT_FLOAT_EQ(env[5], -0.5f);
    EXPECT_FLOAT_EQ(env[13], 0.5f);
    EXPECT_FLOAT_EQ(env[10], 0.0f);

    // A model draw replaces it with the model's and asks the next set-up to rebuild.
    qzMtxIdentityTop();
    qzMtxRotZOrTop(nullptr, 0x4000);
    qzModelDraw(Model({}, {}));
    EXPECT_FALSE(qzControlFlags & kQzFlagEnvMatrixBuilt);
    qzEnvMatrixGet(env);
    EXPECT_NEAR(env[0], 0.0f, 1e-5f);
}

int g_flushed;
std::vector<float> g_flushWorldX;
int CountingCallback(void*) {
    float world[16];
    QXVShaderWorldGet(world);
    g_flushWorldX.push_back(world[12]);
    return ++g_flushed;
}

TEST_F(DLDrawTest, EleventhCollectedModelFlushesTenAndStartsANewBatch) {
    g_flushed = 0;
    g_flushWorldX.clear();
    qzCollectBegin(CountingCallback);
    qzModel* model = Model({}, {});
    for (int i = 0; i < 11; ++i) {
        qzMtxIdentityTop();
        qzMtxTranslateOrTop(nullptr, static_cast<float>(i), 0.0f, 0.0f);
        qzModelCollect(model);
        EXPECT_EQ(g_flushed, i < 9 ? 0 : 10);
    }
    EXPECT_EQ(qzCollectCount(), 1);
    ASSERT_EQ(g_flushWorldX.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(g_flushWorldX[i], static_cast<float>(i));
    EXPECT_EQ(qzCollectFlush(qzCollectCount()), 1);
    EXPECT_FLOAT_EQ(g_flushWorldX.back(), 10.0f);
}

} // namespace
