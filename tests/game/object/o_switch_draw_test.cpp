// The switch's lamp and tip glow in their material colours: models whose
// vertices carry no colours still show the glow, a bright glow draws with
// fog off, and the draw puts the flags, the colour, fog and the draw word
// back.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/view/qz_view.h"
#include "src/core/task.h"
#include "src/effect/ef_tintmaterials.h"
#include "src/object/o_switch.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

namespace o_switch_draw_test {

class SwitchDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        std::memcpy(savedWords_, RenderStateWords, sizeof savedWords_);
        savedModels_ = SwitchModels;
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -50.0f);
        std::memset(&entity_, 0, sizeof entity_);
        std::memset(&work_, 0, sizeof work_);
        std::memset(&task_, 0, sizeof task_);
        task_.entity = &entity_;
        task_.work4 = &work_;
        SwitchStatesReset();
    }
    void TearDown() override {
        SwitchModels = savedModels_;
        std::memcpy(RenderStateWords, savedWords_, sizeof savedWords_);
        qzMtxIdentityTop();
        DrawTest::TearDown();
    }
    // The material colour (red, green, blue, alpha) the device holds.
    std::vector<float> Material() const { return VertexReg(66); }

    EntityData entity_{};
    SwitchWork work_{};
    Task task_{};

private:
    std::uint32_t savedWords_[3] = {};
    SwitchModelSet savedModels_{};
};

// Positions and normals only, a dark green material: nothing to tint in the
// vertices, and a material colour far from every glow.
demodata::ChunkModelWords Cube() { return demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u); }

TEST_F(SwitchDrawTest, LampAndTipTakeTheirGlowAsMaterialColour) {
    chunktest::LowChunkModel base(Cube()), lamp(Cube()), tip(Cube());
    struct Row {
        const char* what;
        bool drawLamp; // else the tip alone
        std::uint8_t glow;
        int r, g, b; // hand-worked ColorLerp bytes
        bool bright;
    };
    // Lamp: white to 0xeeeedd by glow / 256; tip: 0xb0b0bf to 0xeeeedd by g.
    const Row rows[] = {
        {"lamp dark", true, 0, 255, 255, 255, false},
        {"lamp half", true, 128, 246, 246, 238, false},      // g = 0.5: not yet bright
        {"lamp just bright", true, 129, 246, 246, 237, true}, // 255 - 17 x 0.50390 = 246.43, 255 - 34 x 0.50390
        {"lamp full", true, 255, 238, 238, 221, true},
        {"tip dark", false, 0, 176, 176, 191, false},
        {"tip 200", false, 200, 224, 224, 214, true}, // 176 + 62 x 0.78125, 191 + 30 x 0.78125
    };
    for (const Row& row : rows) {
        SwitchModels = {base.get(), row.drawLamp ? lamp.get() : nullptr, row.drawLamp ? nullptr : tip.get(), nullptr};
        work_.glow = row.glow;
        qzControlFlags = 0x2400u | kQzFlagColorAdd;
        RenderStateWords[2] = 0x8B55u;
        FogOnFlag = 1;
        rec()->ClearCalls();
        SwitchDraw(&task_);
        ASSERT_GE(Draws().size(), 2u) << row.what; // the base, then the lamp or the tip
        const std::vector<float> m = Material();
        EXPECT_NEAR(m[0], row.r / 255.0f, 0.003f) << row.what;
        EXPECT_NEAR(m[1], row.g / 255.0f, 0.003f) << row.what;
        EXPECT_NEAR(m[2], row.b / 255.0f, 0.003f) << row.what;
        EXPECT_NEAR(m[3], 1.0f, 0.003f) << row.what;
        // The colour flags as they were (drawing itself may build the environment matrix).
        EXPECT_EQ(qzControlFlags & ~kQzFlagEnvMatrixBuilt, 0x2400u | kQzFlagColorAdd) << row.what;
        EXPECT_EQ(RenderStateWords[2], 0x8B55u) << row.what;
        EXPECT_EQ(FogOnFlag, 1) << row.what;
        for (float c : ConstantColor) EXPECT_EQ(c, 0.0f) << row.what;
    }
    // The base keeps its own material.
    SwitchModels = {base.get(), nullptr, nullptr, nullptr};
    rec()->ClearCalls();
    SwitchDraw(&task_);
    ASSERT_FALSE(Draws().empty());
    EXPECT_NEAR(Material()[0], 0x20 / 255.0f, 0.003f);
    EXPECT_NEAR(Material()[1], 0xA0 / 255.0f, 0.003f);
}

TEST_F(SwitchDrawTest, TheMaterialColourReplacesEveryChannelAndAlpha) {
    chunktest::LowChunkModel cube(Cube());
    const struct {
        std::uint32_t argb;
        float r, g, b, a;
    } rows[] = {
        {0xFFEEEEDDu, 0xEE / 255.0f, 0xEE / 255.0f, 0xDD / 255.0f, 1.0f},
        {0x80102030u, 0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 0x80 / 255.0f},
    };
    for (const auto& row : rows) {
        qzControlFlags = 0x2400u;
        rec()->ClearCalls();
        DrawChunkModelMaterialColour(row.argb, cube.get());
        ASSERT_FALSE(Draws().empty()) << std::hex << row.argb;
        const std::vector<float> m = Material();
        EXPECT_NEAR(m[0], row.r, 0.003f) << std::hex << row.argb;
        EXPECT_NEAR(m[1], row.g, 0.003f) << std::hex << row.argb;
        EXPECT_NEAR(m[2], row.b, 0.003f) << std::hex << row.argb;
        EXPECT_NEAR(m[3], row.a, 0.003f) << std::hex << row.argb;
        EXPECT_EQ(qzControlFlags, 0x2400u);
    }
    DrawChunkModelMaterialColour(0xFFFFFFFFu, nullptr); // nothing to draw, nothing changed
    EXPECT_EQ(qzControlFlags, 0x2400u);
}

} // namespace o_switch_draw_test
