// Chunk-model lists: vertex unpacking into the work buffer, the polygon-list
// interpreter's state and strips on the recording device, lists that reach
// outside their buffers, and a cube drawn for real on OpenGL.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/RenderCore/Texture.h"
#include "engine/RenderCore/VertexDeclaration.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qxv_tex_binding.h"
#include "graphics/texture/qz_texture.h"
#include "graphics/view/qz_view.h"
#include "platform/arena/low_arena.h"
#include "platform/gpu/gpu_objects.h"
#include "tests/graphics/chunk_gl_fixture.h"
#include "tests/graphics/glue_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/gl_test_window.h"
#include "tools/testing/low_chunk_model.h"

namespace {

namespace gpu = platform::gpu;

std::uint32_t F(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

std::uint32_t VertexHeader(int type, int flags, int size) {
    return static_cast<std::uint32_t>(type | flags << 8 | size << 16);
}

// A work buffer of exactly the entries the game has, on the checked heap, so
// a write past it is caught.
class UnpackTest : public testing::Test {
  protected:
    void SetUp() override {
        qzChunkStateReset();
        top_ = {{1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
        *qzMatrixStack.top = top_;
    }
    std::vector<qzVertexWork> work_ = std::vector<qzVertexWork>(kQzVertexWorkEntries);
    qzMatrix stack_[kQzMatrixStackSlots];
    qzMatrix top_;
};

TEST_F(UnpackTest, VertexTypesFillTheirEntriesAndMarks) {
    const std::vector<std::uint32_t> list = {
        // type 41 at entry 5: position + normal, colour white
        VertexHeader(41, 0, 7), 5u | 1u << 16, F(1), F(2), F(3), F(0), F(1), F(0),
        // an unknown type is skipped by its size
        VertexHeader(7, 0, 2), 0xDEAD, 0xBEEF,
        // type 42 at entries 6, 7
        VertexHeader(42, 0, 15), 6u | 2u << 16, F(0), F(0), F(0), F(0), F(0), F(1), 0x80102030u, F(1), F(1), F(1),
        F(1), F(0), F(0), 0xFF000000u, 255};
    ASSERT_EQ(qzVertexChunksUnpack(list.data(), work_.data(), 1), 0);
    // Positions through the top with its translation, normals through its 3x3.
    EXPECT_FLOAT_EQ(work_[5].pos[0], 11.0f);
    EXPECT_FLOAT_EQ(work_[5].nrm[1], 1.0f);
    EXPECT_EQ(work_[5].colour, 0xFFFFFFFFu);
    EXPECT_EQ(work_[6].colour, 0x80102030u);
    EXPECT_FLOAT_EQ(work_[7].pos[0], 11.0f);
    EXPECT_FLOAT_EQ(work_[7].nrm[0], 1.0f);
    EXPECT_EQ(qzChunkDrawState.vertexColours, 1);
    EXPECT_EQ(qzChunkDrawState.colourNoNormal, 0);

    // Device transform copies as given; type 35 marks colours without normals.
    const std::vector<std::uint32_t> coloured = {VertexHeader(35, 0, 5), 9u | 1u << 16, F(1), F(2), F(3), 0xFF00FF00u,
                                                 255};
    ASSERT_EQ(qzVertexChunksUnpack(coloured.data(), work_.data(), 0), 0);
    EXPECT_FLOAT_EQ(work_[9].pos[0], 1.0f);
    EXPECT_EQ(work_[9].colour, 0xFF00FF00u);
    EXPECT_EQ(qzChunkDrawState.colourNoNormal, 1);
}

// A lamp's positions-only chunk (type 34, three words a vertex): each entry
// takes its position through the top, white, and a zero normal in place of
// whatever the entry held; the walk goes on past it by its size.
TEST_F(UnpackTest, PositionsOnlyChunksFillTheirEntries) {
    const std::vector<std::uint32_t> list = {
        VertexHeader(34, 0, 7), 20u | 2u << 16, F(1), F(2), F(3), F(4), F(5), F(6),
        VertexHeader(41, 0, 7), 22u | 1u << 16, F(7), F(8), F(9), F(0), F(0), F(1), 255};
    for (int i = 20; i < 23; ++i) work_[i] = {{9, 9, 9}, {0.5f, 0.5f, 0.5f}, 0x12345678u, 0u};
    ASSERT_EQ(qzVertexChunksUnpack(list.data(), work_.data(), 1), 0);
    EXPECT_FLOAT_EQ(work_[20].pos[0], 11.0f);
    EXPECT_FLOAT_EQ(work_[20].pos[2], 3.0f);
    EXPECT_FLOAT_EQ(work_[21].pos[0], 14.0f);
    EXPECT_FLOAT_EQ(work_[21].pos[1], 5.0f);
    for (int i = 20; i < 22; ++i) {
        EXPECT_EQ(work_[i].colour, 0xFFFFFFFFu) << i;
        EXPECT_EQ(work_[i].nrm[0], 0.0f) << i;
        EXPECT_EQ(work_[i].nrm[1], 0.0f) << i;
    }
    EXPECT_FLOAT_EQ(work_[22].pos[0], 17.0f) << "the chunk after it";
    EXPECT_EQ(qzVertexRecordWords(34), 3);
    // A count past the chunk's own size stops the list before writing.
    const std::vector<std::uint32_t> overrun = {VertexHeader(34, 0, 4), 30u | 2u << 16, F(1), F(2), F(3), 255};
    work_[30] = {};
    EXPECT_EQ(qzVertexChunksUnpack(overrun.data(), work_.data(), 0), -1);
    EXPECT_EQ(work_[30].colour, 0u);
}

TEST_F(UnpackTest, WeightedPassesSumIntoOneEntry) {
    // Pass 0 stores p1·w1, pass 2 adds p2·w2 and makes the colour white.
    const std::uint32_t w1 = 51, w2 = 204;  // 0.2 and 0.8 of 255
    const std::vector<std::uint32_t> list = {
        VertexHeader(44, 0, 8), 100u | 1u << 16, F(10), F(0), F(0), F(1), F(0), F(0), 3u | w1 << 16,
        VertexHeader(44, 2, 8), 100u | 1u << 16, F(0), F(10), F(0), F(0), F(1), F(0), 3u | w2 << 16, 255};
    work_[103].colour = 0;
    ASSERT_EQ(qzVertexChunksUnpack(list.data(), work_.data(), 0), 0);
    EXPECT_NEAR(work_[103].pos[0], 2.0f, 1e-5f);
    EXPECT_NEAR(work_[103].pos[1], 8.0f, 1e-5f);
    EXPECT_NEAR(work_[103].nrm[1], 0.8f, 1e-5f);
    EXPECT_EQ(work_[103].colour, 0xFFFFFFFFu);
    // The position-only unpacker writes positions and leaves the rest.
    work_[103] = {};
    ASSERT_EQ(qzVertexChunksUnpackPos(0, list.data(), work_.data()), 0);
    EXPECT_NEAR(work_[103].pos[1], 8.0f, 1e-5f);
    EXPECT_EQ(work_[103].nrm[1], 0.0f);
    EXPECT_EQ(work_[103].colour, 0u);
}

// Chunks whose indices or counts reach past the work buffer or past their
// own size stop the list before anything is written outside.
TEST_F(UnpackTest, ChunksReachingOutsideTheBufferEndTheList) {
    struct Case {
        const char* name;
        std::vector<std::uint32_t> words;
    };
    const std::vector<std::uint32_t> rec41 = {F(1), F(1), F(1), F(0), F(0), F(1)};
    auto chunk = [&](std::uint32_t header, std::uint32_t counts, int records) {
        std::vector<std::uint32_t> w = {header, counts};
        for (int i = 0; i < records; ++i) w.insert(w.end(), rec41.begin(), rec41.end());
        w.push_back(255);
        return w;
    };
    std::vector<std::uint32_t> weighted = {VertexHeader(44, 0, 8), 8190u | 1u << 16, F(1), F(1), F(1),
                                           F(0), F(0), F(1), 5u | 255u << 16, 255};
    const Case cases[] = {
        {"offset past the end", chunk(VertexHeader(41, 0, 7), 8192u | 1u << 16, 1)},
        {"count running past the end", chunk(VertexHeader(41, 0, 13), 8191u | 2u << 16, 2)},
        {"count larger than the chunk", chunk(VertexHeader(41, 0, 7), 0u | 500u << 16, 1)},
        {"weighted index past the end", weighted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qzVertexChunksUnpack(c.words.data(), work_.data(), 1), -1);
        EXPECT_EQ(qzVertexChunksUnpackPos(1, c.words.data(), work_.data()), -1);
    }
    // The last entry itself is in reach.
    const std::vector<std::uint32_t> last = chunk(VertexHeader(41, 0, 7), 8191u | 1u << 16, 1);
    EXPECT_EQ(qzVertexChunksUnpack(last.data(), work_.data(), 0), 0);
    EXPECT_FLOAT_EQ(work_[8191].nrm[2], 1.0f);
}

TEST(ChunkColourTest, PackingRoundTripsAndClamps) {
    float abgr[4];
    qzColorToFloats(0x80FF4000u, abgr);  // A 0x80, R 0xFF, G 0x40, B 0
    EXPECT_NEAR(abgr[0], 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(abgr[1], 0.0f, 1e-6f);
    EXPECT_NEAR(abgr[2], 64 / 255.0f, 1e-6f);
    EXPECT_NEAR(abgr[3], 1.0f, 1e-6f);
    EXPECT_EQ(qzColorFromFloats(abgr), 0x80FF4000u);
    const float wild[4] = {2.0f, -1.0f, 0.5f, 1.5f};
    EXPECT_EQ(qzColorFromFloats(wild), 0xFFFF7F00u);
}

// --- The polygon-list interpreter on the recording device ---

class PolyChunkTest : public gluetest::GlueTest {
  protected:
    void SetUp() override {
        gluetest::GlueTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        qzControlFlags = 0;
        qzModelDrawSetup();
        qzChunkDrawState.blend = 0;
        for (int i = 0; i < 16; ++i) {
            qzVertexWork& e = qzVertexWorkBuffer[i];
            e = {{static_cast<float>(i), 0, -5}, {0, 0, 1}, 0xFFFFFFFFu, 0};
        }
    }
    void TearDown() override {
        qzControlFlags = 0;
        for (const std::uint16_t*& slot : qzPolyListSlot) slot = nullptr;
        gluetest::GlueTest::TearDown();
    }
    std::vector<gpu::RecordedCall> Draws() const { return rec()->CallsOf(gpu::Call::DrawPrimitiveUP); }
    // The i-th position's x of draw call d (position first in every layout).
    float DrawnX(std::size_t d, int vertex) const {
        const std::vector<gpu::RecordedCall> draws = Draws();
        const gpu::RecordedCall& c = draws[d];
        float x;
        std::memcpy(&x, static_cast<const std::uint8_t*>(c.object) + vertex * c.args[2], sizeof x);
        return x;
    }
    std::uint32_t RenderState(int state) const { return QXVRenderStateGet(state); }
};

TEST_F(PolyChunkTest, ReversedStripIsJoinedWithItsWindingFlipped) {
    std::vector<std::uint16_t> list;
    demodata::PutStripChunk(list, 64, 0, {{0, 1, 2, 3}, {4, 5, 6}});
    list[list.size() - 4] = static_cast<std::uint16_t>(-3);  // the second strip reversed
    list.push_back(255);
    ASSERT_EQ(qzPolyChunksDraw(list.data(), qzVertexWorkBuffer), 0);
    ASSERT_EQ(Draws().size(), 1u);
    // 4 vertices, then the join: the last vertex twice (the extra copy flips
    // the winding for the reversed strip), the first of the new strip, then its three.
    const std::vector<float> expected = {0, 1, 2, 3, 3, 3, 4, 4, 5, 6};
    EXPECT_EQ(Draws()[0].args[1], expected.size() - 2);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(DrawnX(0, static_cast<int>(i)), expected[i]) << i;
}

TEST_F(PolyChunkTest, CacheListStopsAndDrawListDrawsTheRest) {
    std::vector<std::uint16_t> first = {static_cast<std::uint16_t>(4 | 3 << 8)};  // cache into slot 3
    demodata::PutStripChunk(first, 64, 0, {{0, 1, 2}});
    first.push_back(255);
    ASSERT_EQ(qzPolyChunksDraw(first.data(), qzVertexWorkBuffer), 0);
    EXPECT_EQ(Draws().size(), 0u);
    EXPECT_EQ(qzPolyListSlot[3], first.data() + 1);
    const std::vector<std::uint16_t> second = {static_cast<std::uint16_t>(5 | 3 << 8), 255};
    ASSERT_EQ(qzPolyChunksDraw(second.data(), qzVertexWorkBuffer), 0);
    EXPECT_EQ(Draws().size(), 1u);
}

TEST_F(PolyChunkTest, DrawListsThatLoopAreCutOff) {
    // Slot 1 holds a list that draws slot 1 again.
    const std::vector<std::uint16_t> loop = {static_cast<std::uint16_t>(4 | 1 << 8),
                                             static_cast<std::uint16_t>(5 | 1 << 8), 255};
    ASSERT_EQ(qzPolyChunksDraw(loop.data(), qzVertexWorkBuffer), 0);
    EXPECT_EQ(qzPolyChunksDraw(loop.data() + 1, qzVertexWorkBuffer), -1);
}

TEST_F(PolyChunkTest, BlendAndMaterialChunksSetTheStripState) {
    // Blend chunk: source 4 (bits 11-13), destination 5 (bits 8-10); strip flag 0x08 blends.
    const std::uint16_t blend = 1 | (4 << 11 | 5 << 8);
    std::vector<std::uint16_t> list = {blend};
    demodata::PutStripChunk(list, 64, 0x08, {{0, 1, 2}});
    list.push_back(255);
    ASSERT_EQ(qzPolyChunksDraw(list.data(), qzVertexWorkBuffer), 0);
    EXPECT_EQ(qzChunkDrawState.blend, static_cast<std::uint32_t>(blend & 0x3F00));
    EXPECT_EQ(RenderState(kRenderStateAlphaBlend), 1u);
    EXPECT_EQ(qzDepthStateGet(), kDepthTranslucent);

    // A type-16 material chunk (no diffuse) changes only the blend word.
    float before[4];
    QXVVtxVectorGet(66, before);
    std::vector<std::uint16_t> material;
    demodata::PutMaterialChunk(material, 16, (2 << 3 | 1), 0xFF00FF00u);
    demodata::PutStripChunk(material, 64, 0, {{0, 1, 2}});
    material.push_back(255);
    ASSERT_EQ(qzPolyChunksDraw(material.data(), qzVertexWorkBuffer), 0);
    EXPECT_EQ(qzChunkDrawState.blend, static_cast<std::uint32_t>((2 << 3 | 1) << 8));
    float after[4];
    QXVVtxVectorGet(66, after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    EXPECT_EQ(RenderState(kRenderStateAlphaBlend), 0u);
    EXPECT_EQ(qzDepthStateGet(), kDepthOpaque);

    // With the blend lock the chunks leave the word as it is.
    qzControlFlags |= kQzFlagBlendLocked;
    ASSERT_EQ(qzPolyChunksDraw(list.data(), qzVertexWorkBuffer), 0);
    EXPECT_EQ(qzChunkDrawState.blend, static_cast<std::uint32_t>((2 << 3 | 1) << 8));
}

TEST_F(PolyChunkTest, MaterialColourFollowsTheOverrideSwitches) {
    const std::uint16_t data[2] = {0x4080, 0xFF20};  // R 0x80, G 0x40, A 0xFF, B 0x20
    float reg[4];
    qzMaterialColorSet(17, data);
    QXVVtxVectorGet(66, reg);
    EXPECT_NEAR(reg[0], 0x80 / 255.0f, 1e-6f);
    EXPECT_NEAR(reg[1], 0x40 / 255.0f, 1e-6f);
    EXPECT_NEAR(reg[2], 0x20 / 255.0f, 1e-6f);
    ConstantColor[0] = 1.0f;  // alpha, red, green, blue
    ConstantColor[1] = 1.0f;
    ConstantColor[2] = 0.0f;
    ConstantColor[3] = 0.0f;
    qzControlFlags = kQzFlagColorReplace;
    qzMaterialColorSet(17, data);
    QXVVtxVectorGet(66, reg);
    EXPECT_NEAR(reg[0], 1.0f, 1e-6f);
    EXPECT_NEAR(reg[1], 0.0f, 1e-6f);
    qzControlFlags = kQzFlagColorAdd;
    qzMaterialColorSet(17, data);
    QXVVtxVectorGet(66, reg);
    EXPECT_NEAR(reg[0], 1.0f, 1e-6f);  // clamped
    EXPECT_NEAR(reg[1], 0x40 / 255.0f, 1e-6f);
    qzDrawStateReset();
}

// Strips naming entries outside the work buffer, or running past their
// chunk, end the list there: chunks before are drawn, the bad one and those
// after are not.
TEST_F(PolyChunkTest, BadStripChunksEndTheList) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::uint16_t>> strips;
        int sizeDelta;  // added to the chunk's size word
    };
    const Case cases[] = {
        {"index past the buffer", {{0, 1, 8192}}, 0},
        {"strip past the chunk", {{0, 1, 2}}, -2},
        {"more strips than words", {{0, 1, 2}, {3, 4, 5}}, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = Draws().size();
        std::vector<std::uint16_t> list;
        demodata::PutStripChunk(list, 64, 0, {{0, 1, 2}});
        const std::size_t bad = list.size();
        demodata::PutStripChunk(list, 64, 0, c.strips);
        list[bad + 1] = static_cast<std::uint16_t>(list[bad + 1] + c.sizeDelta);
        list.resize(bad + 2 + list[bad + 1]);
        demodata::PutStripChunk(list, 64, 0, {{3, 4, 5}});
        list.push_back(255);
        EXPECT_EQ(qzPolyChunksDraw(list.data(), qzVertexWorkBuffer), -1);
        EXPECT_EQ(Draws().size(), before + 1);
        EXPECT_EQ(qzPolyChunksDrawPos(list.data(), qzVertexWorkBuffer), -1);
        EXPECT_EQ(Draws().size(), before + 2);
    }
}

TEST_F(PolyChunkTest, ModelWithABadVertexChunkIsNotDrawn) {
    // 24 vertices from entry 8180 would end past the buffer.
    const chunktest::LowChunkModel cube(demodata::ChunkCube(1.0f, 8180, 0xFFFF0000u, 0xFF0000FFu));
    qzChunkModelDraw(cube.get());
    EXPECT_EQ(Draws().size(), 0u);
}

// --- Multi-texture strip groups ---

class StripGroupTest : public PolyChunkTest {
  protected:
    void SetUp() override {
        PolyChunkTest::SetUp();
        if (HasFatalFailure()) return;
        for (int i = 0; i < 16; ++i) qzVertexWorkBuffer[i].colour = 0xFF000000u | static_cast<std::uint32_t>(i);
    }
    void TearDown() override {
        for (int i = 1; i < 4; ++i) {
            *qzStageBinding(i) = {};
            qzStageBinding(i)->palette = -1;
        }
        PolyChunkTest::TearDown();
    }
    float DrawnFloat(std::size_t d, int vertex, int byte) const {
        const gpu::RecordedCall c = Draws()[d];
        float f;
        std::memcpy(&f, static_cast<const std::uint8_t*>(c.object) + vertex * c.args[2] + byte, sizeof f);
        return f;
    }
    std::uint32_t DrawnWord(std::size_t d, int vertex, int byte) const {
        const gpu::RecordedCall c = Draws()[d];
        std::uint32_t w;
        std::memcpy(&w, static_cast<const std::uint8_t*>(c.object) + vertex * c.args[2] + byte, sizeof w);
        return w;
    }
    // Three layers over entries 0-2 (type 65, 66, 65) with a tiny chunk
    // before the last layer; `lastLength` cuts the last layer's strip short.
    static std::vector<std::uint16_t> ThreeLayers(std::size_t lastLength = 3) {
        std::vector<std::uint16_t> list;
        demodata::PutUVStripChunk(list, 65, 0, 2, {{{0, 255, 0}, {1, 0, 255}, {2, 510, -255}}});
        demodata::PutUVStripChunk(list, 66, 0, 0, {{{0, 16 * 255, 0}, {1, 0, 16 * 51}, {2, -16 * 255, 0}}});
        list.push_back(static_cast<std::uint16_t>(8 | 0x20 << 8));  // tiny: clamp U
        list.push_back(7);
        std::vector<demodata::UVStripVertex> last = {{0, 51, 102}, {1, 0, 0}, {2, 255, 255}};
        last.resize(lastLength);
        demodata::PutUVStripChunk(list, 65, 0, 0, {last});
        list.push_back(255);
        return list;
    }
};

TEST_F(StripGroupTest, ColouredGroupCarriesOneCoordinatePairPerLayer) {
    const std::unique_ptr<Magic::RenderCore::Texture> layer1 = SolidTexture(4, 0xFF00FF00u);
    const std::unique_ptr<Magic::RenderCore::Texture> layer2 = SolidTexture(4, 0xFF0000FFu);
    qzStageBinding(1)->texture = layer1.get();
    qzStageBinding(2)->texture = layer2.get();
    const std::int32_t modesBefore[3] = {QXVVtxAttrMode[0], QXVVtxAttrMode[1], QXVVtxAttrMode[2]};
    qzChunkDrawState.vertexColours = 1;
    const std::vector<std::uint16_t> list = ThreeLayers();
    rec()->ClearCalls();
    ASSERT_EQ(qzPolyChunksDraw(list.data(), qzVertexWorkBuffer), 0);

    // One draw of the first layer's strip: position, colour, three pairs.
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].args[1], 1u);
    ASSERT_EQ(Draws()[0].args[2], 12u + 4u + 3u * 8u);
    struct Expected {
        float x;
        float uv[3][2];
    };
    const Expected expected[3] = {
        {0, {{1, 0}, {1, 0}, {0.2f, 0.4f}}},
        {1, {{0, 1}, {0, 0.2f}, {0, 0}}},
        {2, {{2, -1}, {-1, 0}, {1, 1}}},
    };
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_FLOAT_EQ(DrawnFloat(0, v, 0), expected[v].x);
        EXPECT_EQ(DrawnWord(0, v, 12), 0xFF000000u | static_cast<std::uint32_t>(v));
        for (int layer = 0; layer < 3; ++layer) {
            EXPECT_NEAR(DrawnFloat(0, v, 16 + 8 * layer), expected[v].uv[layer][0], 1e-6f) << layer;
            EXPECT_NEAR(DrawnFloat(0, v, 20 + 8 * layer), expected[v].uv[layer][1], 1e-6f) << layer;
        }
    }
    // The declaration: position, colour, texture coordinates 0-2.
    ASSERT_NE(QXVDeclCurrent, nullptr);
    const std::vector<Magic::RenderCore::VertexElement>& elements = QXVDeclCurrent->GetElements();
    ASSERT_GE(elements.size(), 5u);
    EXPECT_EQ(elements[0].usage, Magic::RenderCore::DeclUsage::Position);
    EXPECT_EQ(elements[1].usage, Magic::RenderCore::DeclUsage::Color);
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(elements[2 + layer].usage, Magic::RenderCore::DeclUsage::TexCoord);
        EXPECT_EQ(elements[2 + layer].usageIndex, layer);
        EXPECT_EQ(elements[2 + layer].offset, 16 + 8 * layer);
    }
    // The display-list replay's attribute table is left as it was, to be
    // committed afresh.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(QXVVtxAttrMode[i], modesBefore[i]);
    EXPECT_EQ(QXVVtxAttrChanged, 1);

    // Layer constants and texture stages: the tiny chunk gathered after the
    // second layer binds the third stage; the second keeps its texture.
    EXPECT_FLOAT_EQ(VertexReg(155)[0], 3.0f);
    EXPECT_FLOAT_EQ(PixelReg(0)[0], 0.0f);
    EXPECT_FLOAT_EQ(PixelReg(1)[0], 1.0f);
    EXPECT_FLOAT_EQ(PixelReg(2)[0], 1.0f);
    std::vector<const void*> stageTextures(3, layer1.get());
    for (const gpu::RecordedCall& c : rec()->CallsOf(gpu::Call::SetTexture))
        if (c.args[0] == 1 || c.args[0] == 2) stageTextures[c.args[0]] = c.object;
    EXPECT_EQ(stageTextures[1], layer1->GetGpuTexture());
    EXPECT_EQ(stageTextures[2], nullptr);
    EXPECT_EQ(qzStageBinding(2)->texture, nullptr);
}

TEST_F(StripGroupTest, GroupsThatCannotBePairedDrawTheirFirstLayer) {
    struct Case {
        const char* name;
        int colours;
        std::size_t lastLength;
        bool positionsOnly;
        std::uint32_t stride;  // of the one draw
    };
    const Case cases[] = {
        {"no vertex colours: position, normal, first pair", 0, 3, false, 32},
        {"layers of different lengths: position, colour, first pair", 1, 2, false, 24},
        {"position-only drawing", 1, 3, true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qzChunkDrawState.vertexColours = c.colours;
        const std::vector<std::uint16_t> list = ThreeLayers(c.lastLength);
        rec()->ClearCalls();
        const int status = c.positionsOnly ? qzPolyChunksDrawPos(list.data(), qzVertexWorkBuffer)
                                           : qzPolyChunksDraw(list.data(), qzVertexWorkBuffer);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(Draws().size(), 1u);
        EXPECT_EQ(Draws()[0].args[2], c.stride);
        EXPECT_FLOAT_EQ(DrawnX(0, 2), 2.0f);
        if (!c.positionsOnly) {
            EXPECT_NEAR(DrawnFloat(0, 2, c.stride - 8), 2.0f, 1e-6f);  // the first layer's u
            EXPECT_FLOAT_EQ(VertexReg(155)[0], 3.0f);
        }
    }
}

// --- End to end on OpenGL ---


using ChunkDrawGlTest = chunktest::ChunkGlTest;

TEST_F(ChunkDrawGlTest, CubeAtAKnownCameraCoversTheExpectedPixels) {
    // Camera at the origin looking down -z, 90 degrees across; the cube's
    // front face (half-size 1 at z = -4 + 1 = -3) spans x, y in ±1/3 of the
    // half-screen: pixels 32 ± 10.7 across and 24 ± 10.7 down.
    chunktest::LookDownZ();
    device()->BeginScene();
    device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, 0xFF000000u, 1.0f, 0);

    const chunktest::LowChunkModel cube(demodata::ChunkCube(1.0f, 0, 0xFFFF0000u, 0xFF0000FFu));
    auto* node = static_cast<qzObject*>(platform::LowCalloc(1, sizeof(qzObject)));
    node->evalFlags = kQzEvalNoRotate | kQzEvalNoScale;
    node->model = cube.get();
    node->pos[2] = -4.0f;
    qzControlFlags |= kQzFlagSphereClip;
    qzObjectDraw(node);
    qzControlFlags = 0;

    const std::vector<std::uint32_t> pixels = ReadBackBuffer(chunktest::kGlWidth, chunktest::kGlHeight);
    const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * chunktest::kGlWidth + x] & 0x00FFFFFFu; };
    EXPECT_NE(at(32, 24), 0u) << "centre";
    EXPECT_NE(at(24, 17), 0u) << "inside the front face";
    EXPECT_NE(at(40, 31), 0u) << "inside the front face";
    EXPECT_EQ(at(4, 4), 0u) << "corner";
    EXPECT_EQ(at(32, 4), 0u) << "above";
    EXPECT_EQ(at(60, 24), 0u) << "right of it";
    EXPECT_EQ(at(32, 44), 0u) << "below";
    platform::LowFree(node);
}

// The device holds consecutive draws of one state and sends them as one;
// the pixels must be those of sending each draw as it comes. A scene of
// chunk-model strips (two colours a cube, each cube turned its own way) under
// overlapping translucent 2D quads (fans, blended in order), drawn both ways.
TEST_F(ChunkDrawGlTest, BatchedAndDrawByDrawScenesGiveTheSamePixels) {
    chunktest::LookDownZ();
    const chunktest::LowChunkModel cube(demodata::ChunkCube(1.0f, 0, 0xFFFF0000u, 0xFF0000FFu));
    auto* nodes = static_cast<qzObject*>(platform::LowCalloc(4, sizeof(qzObject)));
    for (int i = 0; i < 4; ++i) {
        nodes[i].model = cube.get();
        nodes[i].pos[0] = static_cast<float>(i) * 1.6f - 2.4f;
        nodes[i].pos[1] = static_cast<float>(i % 2) * 0.8f - 0.4f;
        nodes[i].pos[2] = -6.0f;
        nodes[i].ang[0] = 0x1000 * i;
        nodes[i].ang[1] = 0x0C00 * (i + 1);
        nodes[i].scl[0] = nodes[i].scl[1] = nodes[i].scl[2] = 1.0f;
    }
    const auto scene = [&] {
        const std::unique_ptr<Magic::RenderCore::Texture> picture = SolidTexture(4, 0xFFFFFFFFu);
        QXVTexBinding binding = {};
        QXVTexBindingInit(&binding, picture.get(), 0, 0, 0);
        device()->BeginScene();
        device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, 0xFF102030u, 1.0f, 0);
        qzControlFlags |= kQzFlagSphereClip;
        QXVCullModeSet(2); // a triangle turned the wrong way round shows
        for (int i = 0; i < 4; ++i) {
            qzMtxIdentityTop();
            qzObjectDraw(&nodes[i]);
        }
        qzControlFlags = 0;
        QXVCullModeSet(0);
        for (int i = 0; i < 12; ++i)
            QXVDrawSprite2D(&binding, 40.0f * i, 30.0f * i, 200.0f, 150.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f,
                            0x20FF8040u + 0x10000000u * static_cast<std::uint32_t>(i % 4));
        device()->EndScene();
        return ReadBackBuffer(chunktest::kGlWidth, chunktest::kGlHeight);
    };
    const std::vector<std::uint32_t> batched = scene();
    gpu()->SetDrawBatching(false);
    const std::vector<std::uint32_t> oneByOne = scene();
    gpu()->SetDrawBatching(true);
    ASSERT_EQ(batched.size(), oneByOne.size());
    int differing = 0;
    for (std::size_t i = 0; i < batched.size(); ++i) differing += batched[i] != oneByOne[i];
    EXPECT_EQ(differing, 0);
    // The scene is really there: cubes and quads changed the clear colour.
    int drawn = 0;
    for (std::uint32_t p : batched) drawn += (p & 0x00FFFFFFu) != 0x102030u;
    EXPECT_GT(drawn, static_cast<int>(batched.size()) / 4);

    platform::LowFree(nodes);
}

} // namespace
