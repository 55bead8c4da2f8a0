// The final base's glow draws on the recording device: the colour and tint
// that reach the device, the models left as they were, the render state put
// back, and what the block launchers' flashes and the thin electric column
// draw when.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "src/core/game_state.h"
#include "src/stage_kit/final_base/cc_block_cycle.h"
#include "src/stage_kit/final_base/cc_draw.h"
#include "src/stage_kit/final_base/o_cc_block.h"
#include "src/stg34_FinalBaseVexon/o_cc_elepil.h"
#include "tests/game/draw_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

namespace cc_glow_draw_test {

// Four vertices with their own colour (a position-and-colour chunk) in one
// unlit strip.
demodata::ChunkModelWords ColouredQuad(std::uint32_t colour) {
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
        m.vertices.push_back(colour);
    }
    m.vertices.push_back(255);
    demodata::PutStripChunk(m.polygons, 64, 0x01, {{0, 1, 2, 3}});
    m.polygons.push_back(255);
    return m;
}

// A cube's vertices under a stream of the column's kind: a material chunk, a
// texture chunk and one textured strip (the 11-word head), first vertex at
// texture coordinates (30, 62).
demodata::ChunkModelWords TexturedCube() {
    demodata::ChunkModelWords m = demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u);
    m.polygons = {0x23, 4, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 8, 0x0000};
    demodata::PutUVStripChunk(m.polygons, 65, 0x01, 0, {{{0, 30, 62}, {1, 14, 13}, {2, 45, 46}, {3, 0, 0}}});
    m.polygons.push_back(255);
    return m;
}

// The demo cube whose list leads with a material of diffuse 0xFF20A040 and
// ambient 0x80404040 (the tag the tinted draws look for) in place of its
// diffuse-only one.
demodata::ChunkModelWords MaterialCube() {
    demodata::ChunkModelWords m = demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u);
    const std::vector<std::uint16_t> lead = {0x23, 4, 0xA020, 0xFF40, 0x4040, 0x8040};
    m.polygons.erase(m.polygons.begin(), m.polygons.begin() + 4);
    m.polygons.insert(m.polygons.begin(), lead.begin(), lead.end());
    return m;
}

class CcGlowDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        std::memcpy(savedWords_, RenderStateWords, sizeof savedWords_);
        std::memcpy(savedColour_, ConstantColor, sizeof savedColour_);
        savedFrame_ = FrameCounter;
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -50.0f);
        rec()->ClearCalls();
    }
    void TearDown() override {
        std::memcpy(RenderStateWords, savedWords_, sizeof savedWords_);
        std::memcpy(ConstantColor, savedColour_, sizeof savedColour_);
        FrameCounter = savedFrame_;
        qzMtxIdentityTop();
        DrawTest::TearDown();
    }
    // The packed colour of the first vertex of each draw of coloured vertices.
    std::vector<std::uint32_t> VertexColours() const {
        std::vector<std::uint32_t> out;
        for (const auto& d : Draws()) out.push_back(Vertices<std::uint32_t>(d)[3]);
        return out;
    }
    // The material colour (red, green, blue, alpha) the device holds.
    std::vector<float> Material() const { return VertexReg(66); }
    // The state every additive draw leaves: flags and the last two words as
    // they were, the first word 0x2500, no constant colour, alpha blending.
    void ExpectStateBack(std::uint32_t flags, const char* what) const {
        EXPECT_EQ(qzControlFlags, flags) << what;
        EXPECT_EQ(RenderStateWords[0], 0x2500u) << what;
        EXPECT_EQ(RenderStateWords[1], 0x44u) << what;
        EXPECT_EQ(RenderStateWords[2], 0x55u) << what;
        for (float c : ConstantColor) EXPECT_EQ(c, 0.0f) << what;
        EXPECT_EQ(material_.attr & kMaterialBlendMask, kMaterialBlendAlpha) << what;
    }
    void PresetState(std::uint32_t flags) {
        qzControlFlags = flags;
        RenderStateWords[0] = 0x33u;
        RenderStateWords[1] = 0x44u;
        RenderStateWords[2] = 0x55u;
        material_.attr = 0x08000000u;
    }

private:
    std::uint32_t savedWords_[3] = {};
    float savedColour_[4] = {};
    std::uint32_t savedFrame_ = 0;
};

TEST_F(CcGlowDrawTest, AColourDrawReplacesTheMaterialsWithItsColourChannelByChannel) {
    chunktest::LowChunkModel cube(demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u));
    struct Row {
        float r, g, b, a;
    } const rows[] = {{0.25f, 0.5f, 0.75f, 1.0f}, {1.0f, 0.0f, 0.0f, 0.5f}, {0.0f, 0.2f, 1.0f, 0.8f}};
    for (const Row& row : rows) {
        PresetState(0x2400u);
        rec()->ClearCalls();
        DrawChunkModelAddColor(cube.get(), row.r, row.g, row.b, row.a);
        EXPECT_FALSE(Draws().empty()) << row.r;
        const std::vector<float> m = Material();
        EXPECT_NEAR(m[0], row.r, 0.005f) << row.r << " " << row.g << " " << row.b << " " << row.a;
        EXPECT_NEAR(m[1], row.g, 0.005f) << row.r << " " << row.g << " " << row.b << " " << row.a;
        EXPECT_NEAR(m[2], row.b, 0.005f) << row.r << " " << row.g << " " << row.b << " " << row.a;
        EXPECT_NEAR(m[3], row.a, 0.005f) << row.r << " " << row.g << " " << row.b << " " << row.a;
        ExpectStateBack(0x2400u, "colour draw");
    }
    // Without the mode the cube's own green comes back.
    rec()->ClearCalls();
    qzChunkModelDrawCached(cube.get());
    EXPECT_NEAR(Material()[1], 0xA0 / 255.0f, 0.005f);
}

// The tinted additive draw, with or without a tint, draws the model from a
// copy: the model keeps its own list and colours, and the state comes back.
TEST_F(CcGlowDrawTest, AdditiveTintedDrawKeepsTheModelAndPutsTheStateBack) {
    chunktest::LowChunkModel cube(MaterialCube());
    chunktest::LowChunkModel quad(ColouredQuad(0xFF8040C0u));
    const std::uint16_t* cubeOwn = cube.get()->plist.get();
    const std::vector<std::uint16_t> cubeWords(cubeOwn, cubeOwn + 8);
    for (const std::uint32_t tint : {0x80FF8000u, 0xFFFFFFFEu, 0xFFFFFFFFu, 0x00000000u}) {
        PresetState(0x80000u);
        rec()->ClearCalls();
        DrawChunkModelAddTinted(tint, cube.get());
        EXPECT_FALSE(Draws().empty()) << std::hex << tint;
        EXPECT_EQ(cube.get()->plist.get(), cubeOwn);
        EXPECT_EQ(std::vector<std::uint16_t>(cubeOwn, cubeOwn + 8), cubeWords) << "the model's materials are not written";
        ExpectStateBack(0x80000u, "tinted draw");
    }
    // The tint is for materials: coloured vertices are drawn as they stand.
    rec()->ClearCalls();
    DrawChunkModelAddTinted(0x80FF8000u, quad.get());
    const std::vector<std::uint32_t> colours = VertexColours();
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0], 0xFF8040C0u);
    PresetState(0x80000u);
    DrawChunkModelAddTinted(0x80FF8000u, nullptr);
    ExpectStateBack(0x80000u, "no model");
}

TEST_F(CcGlowDrawTest, TheTreeFirstModelFoundDepthFirst) {
    qzObject* n = Low<qzObject>(5);
    qzChunkModel* m = Low<qzChunkModel>(3);
    // n0 (no model) -> child n1 (no model) -> child n2 (m0); n1's sibling n3 (m1).
    n[0].child = &n[1];
    n[1].child = &n[2];
    n[1].sibling = &n[3];
    n[2].model = &m[0];
    n[3].model = &m[1];
    EXPECT_EQ(ObjectFirstModel(&n[0]), &m[0]);
    EXPECT_EQ(ObjectFirstModel(&n[3]), &m[1]);
    n[0].model = &m[2];
    EXPECT_EQ(ObjectFirstModel(&n[0]), &m[2]) << "the root's own first";
    n[0].model = nullptr;
    n[2].model = nullptr;
    EXPECT_EQ(ObjectFirstModel(&n[0]), &m[1]) << "an empty branch passed over";
    n[3].model = nullptr;
    EXPECT_EQ(ObjectFirstModel(&n[0]), nullptr);
    EXPECT_EQ(ObjectFirstModel(nullptr), nullptr);
    EXPECT_EQ(ObjectFirstModel(&n[4]), nullptr);
}

TEST_F(CcGlowDrawTest, APosedTreeDrawsEveryModelAndKeepsItsLists) {
    chunktest::LowChunkModel first(MaterialCube());
    chunktest::LowChunkModel second(MaterialCube());
    qzObject* n = Low<qzObject>(3);
    for (int i = 0; i < 3; ++i) n[i].scl[0] = n[i].scl[1] = n[i].scl[2] = 1.0f;
    n[0].child = &n[1];
    n[1].sibling = &n[2];
    n[1].model = first.get();
    n[2].model = second.get();
    const std::uint16_t* own = first.get()->plist.get();
    const std::uint16_t* secondOwn = second.get()->plist.get();
    struct Row {
        std::uint32_t tint;
    } const rows[] = {{0x80FF8000u}, {0xFFFFFFFFu}};
    for (const Row& row : rows) {
        // The first model alone, then with the second drawn after it.
        n[1].sibling = nullptr;
        PresetState(0x2400u);
        rec()->ClearCalls();
        DrawObjectMotionTinted(row.tint, &n[0], nullptr, 0.0f);
        const std::size_t one = Draws().size();
        EXPECT_GT(one, 0u) << std::hex << row.tint;
        n[1].sibling = &n[2];
        rec()->ClearCalls();
        DrawObjectMotionTinted(row.tint, &n[0], nullptr, 0.0f);
        EXPECT_EQ(Draws().size(), 2 * one) << std::hex << row.tint;
        EXPECT_EQ(first.get()->plist.get(), own);
        EXPECT_EQ(second.get()->plist.get(), secondOwn);
        ExpectStateBack(0x2400u, "posed tree");
    }
    rec()->ClearCalls();
    DrawObjectMotionTinted(0x80FF8000u, nullptr, nullptr, 0.0f);
    EXPECT_TRUE(Draws().empty());
}

// A launcher with a 40-frame run and a gap of 40 at size 1: a flash unit of
// 30 frames, rise and fall 3 frames, hold 9; the second flash starts at 12.
TEST_F(CcGlowDrawTest, BlockFlashesDrawInTheirGreyOnlyInsideTheFlash) {
    chunktest::LowChunkModel cube(demodata::ChunkCube(1.0f, 0, 0xFF20A040u, 0xFF20A040u));
    const CcBlockCycle c = CcBlockCycleOf(0x0A00, 0, 0.0f, 0.0f, 40.0f);
    ASSERT_EQ(BlockFlashUnit(c), 30);
    ASSERT_EQ(BlockSecondFlashStart(c), 12);
    struct Row {
        int start;
        std::uint32_t frame;
        float level; // negative: nothing drawn
    } const rows[] = {
        {0, 0, 0.0f},   {0, 1, 0.3f},   {0, 2, 0.6f},   {0, 3, 1.0f},  {0, 11, 1.0f}, {0, 12, 0.9f},
        {0, 14, 0.3f},  {0, 15, -1.0f}, {0, 29, -1.0f}, {0, 30, 0.0f}, {0, 31, 0.3f},
        {12, 11, -1.0f}, {12, 12, 0.0f}, {12, 15, 1.0f}, {12, 24, 0.9f}, {12, 26, 0.3f}, {12, 27, -1.0f},
    };
    for (const Row& row : rows) {
        PresetState(0u);
        rec()->ClearCalls();
        BlockDrawFlash(c, row.start, row.frame, cube.get());
        if (row.level < 0.0f) {
            EXPECT_TRUE(Draws().empty()) << row.start << " @ " << row.frame;
            EXPECT_EQ(RenderStateWords[0], 0x33u) << "nothing touched outside the flash";
            continue;
        }
        EXPECT_FALSE(Draws().empty()) << row.start << " @ " << row.frame;
        for (float v : Material()) EXPECT_NEAR(v, row.level, 0.005f) << row.start << " @ " << row.frame;
        ExpectStateBack(0u, "flash");
    }
    rec()->ClearCalls();
    BlockDrawFlash(c, 0, 5, nullptr);
    EXPECT_TRUE(Draws().empty());
}

TEST_F(CcGlowDrawTest, SecondFlashStartAndGroundDecorationOfAPlacement) {
    struct FlashRow {
        std::int32_t rotX;
        float gap;
        int start;
    } const flashes[] = {
        {0x0A00, 40.0f, 12}, // unit 30
        {0x0A00, 0.0f, 0},   // no gap: unit 1
        {0x0100, 24.0f, 2},  // unit 5: 2.0
        {0x0100, 40.0f, 1},  // unit 3: 1.2
        {0x0100, 60.0f, 0},  // unit 2: 0.8
    };
    for (const FlashRow& row : flashes)
        EXPECT_EQ(BlockSecondFlashStart(CcBlockCycleOf(row.rotX, 0, 0.0f, 0.0f, row.gap)), row.start)
            << std::hex << row.rotX << " " << row.gap;
    struct DecorRow {
        std::int32_t rotZ;
        int decoration;
    } const decor[] = {{0x0, 0}, {0x1, 1}, {0x2, 2}, {0x3, 0}, {0x4, 1}, {0xD, 1},
                       {0xF, 0}, {0x10, 0}, {0x111, 1}, {0x1002, 2}};
    for (const DecorRow& row : decor) EXPECT_EQ(BlockGroundDecoration(row.rotZ), row.decoration) << std::hex << row.rotZ;
}

TEST_F(CcGlowDrawTest, ThinColumnTakesTheFrameCellAndItsGlowLeavesTheFlags) {
    const demodata::ChunkModelWords words = TexturedCube();
    chunktest::LowChunkModel column(words);
    chunktest::LowChunkModel glow(ColouredQuad(0xFF8040C0u));
    const std::uint16_t* own = column.get()->plist.get();
    EntityData e{};
    e.pos = {0.0f, 0.0f, 0.0f};
    struct Row {
        std::uint32_t frame;
        int u, v; // the first vertex's texture coordinates drawn
    } const rows[] = {{0, 32, 64}, {1, 96, 64}, {3, 224, 64}, {4, 32, 128}, {15, 224, 256}, {16, 32, 64}};
    for (const Row& row : rows) {
        PresetState(0x2400u);
        rec()->ClearCalls();
        ElepilDraw(&e, column.get(), glow.get(), row.frame, 0x4000);
        const auto draws = Draws();
        ASSERT_EQ(draws.size(), 2u) << row.frame;
        const float* v = Vertices<float>(draws[0]);
        EXPECT_NEAR(v[6], static_cast<float>(row.u) / 255.0f, 1e-5f) << row.frame;
        EXPECT_NEAR(v[7], static_cast<float>(row.v) / 255.0f, 1e-5f) << row.frame;
        EXPECT_EQ(Vertices<std::uint32_t>(draws[1])[3], 0xFF8040C0u) << "the glow second";
        EXPECT_EQ(column.get()->plist.get(), own);
        EXPECT_EQ(std::memcmp(own, words.polygons.data(), words.polygons.size() * 2), 0);
        // The column's draw marks its environment matrix built (0x100000).
        EXPECT_EQ(qzControlFlags & ~0x100000u, 0x2400u) << row.frame;
        EXPECT_EQ(RenderStateWords[0], 0x2500u) << row.frame;
    }
    struct MissingRow {
        qzChunkModel* column;
        qzChunkModel* glow;
        std::size_t draws;
    } const missing[] = {{nullptr, glow.get(), 1}, {column.get(), nullptr, 1}, {nullptr, nullptr, 0}};
    for (const MissingRow& row : missing) {
        rec()->ClearCalls();
        ElepilDraw(&e, row.column, row.glow, 7, 0);
        EXPECT_EQ(Draws().size(), row.draws);
    }
    rec()->ClearCalls();
    ElepilDraw(nullptr, column.get(), glow.get(), 7, 0);
    EXPECT_TRUE(Draws().empty());
}

} // namespace cc_glow_draw_test
