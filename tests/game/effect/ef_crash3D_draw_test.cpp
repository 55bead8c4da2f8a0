// Debris pieces on the recording device: a fading piece is drawn with its
// alpha, a piece marked for light slot 3 is lit by it and the stage light is
// put back, and the render state is left as it was found.
#include "src/effect/ef_crash3D.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/world/stage_light.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace crash3d_draw_test {

// The demo cube (no vertex colours) whose list leads with a material of
// diffuse 0xFF20A040: the material carries the alpha into the draw.
demodata::ChunkModelWords Cube() {
    demodata::ChunkModelWords m = demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u);
    const std::vector<std::uint16_t> lead = {0x23, 4, 0xA020, 0xFF40, 0x4040, 0x8040};
    m.polygons.erase(m.polygons.begin(), m.polygons.begin() + 4);
    m.polygons.insert(m.polygons.begin(), lead.begin(), lead.end());
    return m;
}

// Four vertices with their own colour (a type-35 chunk) in one strip.
demodata::ChunkModelWords ColouredQuad(std::uint32_t vertexColour) {
    demodata::ChunkModelWords m;
    m.vertices.push_back(0x23u | (4u * 4u + 1u) << 16);
    m.vertices.push_back(4u << 16);
    const float p[4][3] = {{-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}};
    for (const auto& v : p) {
        for (float f : v) {
            std::uint32_t w;
            std::memcpy(&w, &f, sizeof w);
            m.vertices.push_back(w);
        }
        m.vertices.push_back(vertexColour);
    }
    m.vertices.push_back(255);
    demodata::PutStripChunk(m.polygons, 64, 0x01, {{0, 1, 2, 3}});
    m.polygons.push_back(255);
    return m;
}

class Crash3DDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -50.0f);
    }
    void TearDown() override {
        if (EfCrash3DTask) TaskDelete(EfCrash3DTask);
        LightSlotsReset();
        qzMtxIdentityTop();
        DrawTest::TearDown();
    }
    EfCrash3DPiece* Piece(qzChunkModel* model, std::uint32_t flags) {
        const qzVector at{0, 0, 0}, still{0, 0, 0};
        const qzAngle3 rot{0, 0, 0};
        const float noSpin[3] = {0, 0, 0};
        // The list in use kept, so that the draw's vertex layout stays the plain one.
        qzTexList* list = qzCurrentMaterial ? qzCurrentMaterial->texList : nullptr;
        EfCrash3DBreakModelEx(&at, &rot, kCrashNoFloor, &still, noSpin, model, list, flags);
        return EfCrash3DList;
    }
    // The material alpha (the fourth word of vertex register 66) that stood
    // at each draw.
    std::vector<float> DrawnAlphas() const {
        std::vector<float> out;
        float alpha = -1.0f;
        for (const auto& c : rec()->Calls()) {
            if (c.call == platform::gpu::Call::SetVertexShaderConstantF && c.args[0] == 66 && c.data.size() >= 4)
                std::memcpy(&alpha, &c.data[3], sizeof alpha);
            if (c.call == platform::gpu::Call::DrawPrimitiveUP) out.push_back(alpha);
        }
        return out;
    }
};

TEST_F(Crash3DDrawTest, AFadingPieceIsDrawnWithItsAlphaAndTheStateIsPutBack) {
    chunktest::LowChunkModel cube(Cube());
    EfCrash3DPiece* p = Piece(cube.get(), 0);
    ASSERT_NE(p, nullptr);
    const float alphas[] = {1.0f, 0.75f, 0.3f};
    for (float alpha : alphas) {
        SCOPED_TRACE(alpha);
        QXVGeometryCacheClear();
        p->alpha = alpha;
        qzControlFlags = 0;
        const std::uint32_t words[2] = {RenderStateWords[1], RenderStateWords[2]};
        const float colour[4] = {ConstantColor[0], ConstantColor[1], ConstantColor[2], ConstantColor[3]};
        rec()->ClearCalls();
        EfCrash3DDisplay(EfCrash3DTask);
        const std::vector<float> drawn = DrawnAlphas();
        ASSERT_FALSE(drawn.empty());
        for (float a : drawn) EXPECT_NEAR(a, alpha, 0.005f);
        EXPECT_EQ(qzControlFlags & ~kQzFlagEnvMatrixBuilt, 0u);
        EXPECT_EQ(RenderStateWords[1], words[0]);
        EXPECT_EQ(RenderStateWords[2], words[1]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ConstantColor[i], colour[i]);
    }
}

TEST_F(Crash3DDrawTest, FadeByColourCarriesTheAlphaInTheVertexColours) {
    struct Row {
        std::uint32_t flags;
        float alpha;
        std::uint32_t vertexAlpha; // tint alpha x 0xFF / 256
    } rows[] = {{kCrashFadeByColour, 0.5f, 0x7E},  // tint 0x7F
                {kCrashFadeByColour, 1.0f, 0xFF},  // not fading: drawn as it stands
                {0, 0.5f, 0xFF}};                  // no colour fade: vertices as they stand
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.flags << " " << r.alpha);
        if (EfCrash3DTask) TaskDelete(EfCrash3DTask);
        chunktest::LowChunkModel quad(ColouredQuad(0xFF808080u));
        EfCrash3DPiece* p = Piece(quad.get(), r.flags);
        ASSERT_NE(p, nullptr);
        p->alpha = r.alpha;
        QXVGeometryCacheClear();
        rec()->ClearCalls();
        EfCrash3DDisplay(EfCrash3DTask);
        ASSERT_FALSE(Draws().empty());
        for (const auto& d : Draws()) EXPECT_EQ(Vertices<std::uint32_t>(d)[3] >> 24, r.vertexAlpha);
        // The model's own chunk untouched.
        EXPECT_EQ(quad.get()->vlist.get()[5], 0xFF808080u);
    }
}

TEST_F(Crash3DDrawTest, LightSlotThreeLightsThePieceAndTheStageLightComesBack) {
    // Slot 0 (the stage's) and slot 3 told apart by their ambient.
    LightSlotEx stage{}, three{};
    stage.flags = three.flags = 1;
    stage.direction[1] = three.direction[1] = -1.0f;
    for (int c = 0; c < 3; ++c) stage.ambient[c] = 0.2f;
    three.ambient[0] = 0.4f, three.ambient[1] = 0.6f, three.ambient[2] = 0.8f;
    std::memcpy(StageLightExtended[0], &stage, sizeof stage);
    std::memcpy(StageLightExtended[3], &three, sizeof three);
    CurrentLightSlot = 0;
    ApplyLight(0);
    chunktest::LowChunkModel cube(Cube());
    for (bool marked : {false, true}) {
        SCOPED_TRACE(marked);
        if (EfCrash3DTask) TaskDelete(EfCrash3DTask);
        ASSERT_NE(Piece(cube.get(), marked ? kCrashLightSlot3 : 0u), nullptr);
        QXVGeometryCacheClear();
        rec()->ClearCalls();
        EfCrash3DDisplay(EfCrash3DTask);
        // The ambient register (68) as it stood at each draw and at the end.
        float ambient = 0.2f;
        std::vector<float> atDraws;
        for (const auto& c : rec()->Calls()) {
            if (c.call == platform::gpu::Call::SetVertexShaderConstantF && c.args[0] == 68 && !c.data.empty())
                std::memcpy(&ambient, &c.data[0], sizeof ambient);
            if (c.call == platform::gpu::Call::DrawPrimitiveUP) atDraws.push_back(ambient);
        }
        ASSERT_FALSE(atDraws.empty());
        for (float a : atDraws) EXPECT_NEAR(a, marked ? 0.4f : 0.2f, 0.01f);
        EXPECT_NEAR(ambient, 0.2f, 0.01f);
    }
}

} // namespace crash3d_draw_test
