// Stage 25's floor tiles on the recording device: a tile's colour always has
// full alpha, and its materials still take the colour, so the tiles glow and
// fade instead of standing at their own colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "src/stage_kit/sand/trap_chamber_bg.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

namespace stg25_floor_draw_test {

// The demo cube whose list leads with a material of diffuse 0xFF20A040.
demodata::ChunkModelWords TileCube() {
    demodata::ChunkModelWords m = demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u);
    const std::vector<std::uint16_t> lead = {0x23, 4, 0xA020, 0xFF40, 0x4040, 0x8040};
    m.polygons.erase(m.polygons.begin(), m.polygons.begin() + 4);
    m.polygons.insert(m.polygons.begin(), lead.begin(), lead.end());
    return m;
}

class Stage25FloorDraw : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -50.0f);
        rec()->ClearCalls();
    }
    void TearDown() override {
        qzMtxIdentityTop();
        DrawTest::TearDown();
    }
};

// The resting tile (brightness 0.2) and a half-lit one: the material's
// colour is multiplied channel by channel by the tile's colour.
TEST_F(Stage25FloorDraw, TileMaterialsTakeTheFullAlphaColour) {
    struct Row {
        float f;
        std::uint32_t colour; // FloorPulseColour(f), worked by hand
    };
    const Row rows[] = {{0.2f, 0xFF73635Bu}, {0.5f, 0xFFA79D98u}};
    for (const Row& r : rows) {
        ASSERT_EQ(FloorPulseColour(r.f), r.colour) << r.f;
        QXVGeometryCacheClear();
        chunktest::LowChunkModel tile(TileCube());
        rec()->ClearCalls();
        ASSERT_TRUE(qzMtxPush());
        Stage25FloorTileDraw(r.colour, tile.get());
        qzMtxPop();
        ASSERT_FALSE(Draws().empty()) << r.f;
        const float red = 0x20 / 255.0f * static_cast<float>(r.colour >> 16 & 0xFF) / 255.0f;
        const float green = 0xA0 / 255.0f * static_cast<float>(r.colour >> 8 & 0xFF) / 255.0f;
        const float blue = 0x40 / 255.0f * static_cast<float>(r.colour & 0xFF) / 255.0f;
        for (const auto& d : Draws()) {
            const float* carried = Vertices<float>(d) + 6;
            EXPECT_NEAR(carried[0], red, 0.006f) << r.f;
            EXPECT_NEAR(carried[1], green, 0.006f) << r.f;
            EXPECT_NEAR(carried[2], blue, 0.006f) << r.f;
            EXPECT_NEAR(carried[3], 1.0f, 0.006f) << r.f;
        }
        EXPECT_EQ(tile.get()->plist.get()[3], 0xFF40) << r.f << ": the model's own material unchanged";
    }
}

} // namespace stg25_floor_draw_test
