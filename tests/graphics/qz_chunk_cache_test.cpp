// Chunk models drawn from their cached strips against the same models drawn
// the old way (unpacked and written every draw): the same vertex bytes reach
// the device, rewritten model words are followed, a model reading another's
// work-buffer entries still finds them, and on OpenGL the pixels agree.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/RenderCore/RenderDevice.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_cache.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "platform/arena/low_arena.h"
#include "tests/graphics/chunk_gl_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tests/graphics/glue_fixture.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

namespace {

namespace gpu = platform::gpu;

// What one strip draw sent: its primitive count, the stride and bytes of its
// vertices (read from the stream, which holds them until the next frame)
// and material colour 0 it was drawn with: the register's value at the draw,
// or the colour its vertices carry after their own bytes, in which case
// those trailing bytes are taken off.
struct SentDraw {
    std::uint32_t primitives;
    std::uint32_t stride;
    std::vector<std::uint8_t> bytes;
    std::optional<std::array<float, 4>> material;
    bool operator==(const SentDraw&) const = default;
};

using drawtrace::kCarriedBytes;
using drawtrace::kMaterialRegister;

class ChunkCacheTest : public gluetest::GlueTest {
  protected:
    void SetUp() override {
        gluetest::GlueTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        qzControlFlags = 0;
        qzMtxIdentityTop();
        qzChunkCacheDrop();
    }
    void TearDown() override {
        qzChunkCacheEnabled = 1;
        qzChunkCacheDrop();
        qzControlFlags = 0;
        gluetest::GlueTest::TearDown();
    }

    std::vector<SentDraw> Sent() const {
        std::vector<SentDraw> out;
        std::optional<std::array<float, 4>>& material = material_;
        const gpu::VertexDeclaration*& declaration = declaration_;
        for (const gpu::RecordedCall& c : rec()->Calls()) {
            if (c.call == gpu::Call::SetVertexShaderConstantF) {
                if (c.args[0] <= kMaterialRegister && kMaterialRegister < c.args[0] + c.args[1]) {
                    std::array<float, 4> m;
                    std::memcpy(m.data(), &c.data[(kMaterialRegister - c.args[0]) * 4], sizeof m);
                    material = m;
                }
            } else if (c.call == gpu::Call::SetVertexDeclaration) {
                declaration = static_cast<const gpu::VertexDeclaration*>(c.object);
            } else if (c.call == gpu::Call::DrawPrimitiveUP) {
                EXPECT_EQ(c.args[0], static_cast<std::uint32_t>(gpu::PrimitiveType::TriangleStrip));
                const auto* bytes = static_cast<const std::uint8_t*>(c.object);
                const std::uint32_t vertices = c.args[1] + 2;
                const std::uint32_t stride = c.args[2];
                if (!drawtrace::CarriesMaterial(declaration)) {
                    out.push_back({c.args[1], stride, {bytes, bytes + vertices * stride}, material});
                    continue;
                }
                SentDraw d{c.args[1], stride - kCarriedBytes, {}, std::nullopt};
                for (std::uint32_t v = 0; v < vertices; ++v) {
                    const std::uint8_t* at = bytes + v * stride;
                    d.bytes.insert(d.bytes.end(), at, at + d.stride);
                    std::array<float, 4> m;
                    float mark = 0.0f;
                    std::memcpy(m.data(), at + d.stride, sizeof m);
                    std::memcpy(&mark, at + d.stride + sizeof m, sizeof mark);
                    EXPECT_EQ(mark, 1.0f) << "vertex " << v;
                    if (v == 0) d.material = m;
                    EXPECT_EQ(d.material, m) << "vertex " << v << " carries another colour";
                }
                out.push_back(std::move(d));
            }
        }
        return out;
    }
    // The register's value and the declaration as the calls so far left
    // them (a repeated value is not sent again, so they carry over frames).
    mutable std::optional<std::array<float, 4>> material_;
    mutable const gpu::VertexDeclaration* declaration_ = nullptr;

    // Draws each model under its own turned and scaled matrix, the cache on
    // or off, on a fresh frame; what reached the device.
    std::vector<SentDraw> Frame(const std::vector<qzChunkModel*>& models, bool cached) {
        qzChunkCacheEnabled = cached ? 1 : 0;
        QXVImmStreamReset();
        rec()->ClearCalls();
        qzModelDrawSetup();
        for (std::size_t i = 0; i < models.size(); ++i) {
            qzMtxIdentityTop();
            qzMtxTranslate(qzMatrixStack.top, 1.5f * static_cast<float>(i), -0.5f, -6.0f);
            const qzAngle3 a = {0x1000 * static_cast<int>(i + 1), 0x0C00, 0x0300};
            qzMtxRotXYZTop(&a, 0);
            qzMtxScale(1.0f, 0.5f + static_cast<float>(i), 2.0f);
            qzChunkModelDraw(models[i]);
        }
        qzChunkCacheEnabled = 1;
        return Sent();
    }
};

TEST_F(ChunkCacheTest, CachedStripsSendTheBytesTheOldWaySends) {
    const chunktest::LowChunkModel a(demodata::ChunkCube(1.0f, 0, 0xFFFF0000u, 0xFF0000FFu));
    const chunktest::LowChunkModel b(demodata::ChunkCube(0.5f, 40, 0xFF00FF00u, 0xFFFFFFFFu));
    const std::vector<qzChunkModel*> models = {a.get(), b.get(), a.get()};
    const std::vector<SentDraw> old = Frame(models, false);
    ASSERT_EQ(old.size(), 6u);
    EXPECT_EQ(qzChunkCacheSize(), 0);
    // The first cached frame makes the strips, the second draws from them.
    EXPECT_EQ(Frame(models, true), old);
    EXPECT_EQ(qzChunkCacheSize(), 2);
    EXPECT_EQ(Frame(models, true), old);
}

// A quad of four vertices of one vertex chunk type at entries 0-3, drawn as
// one strip of `stripType` (64 plain, 65 with texture coordinates), after a
// material chunk or with none. The vertices have uneven positions and
// normals so that every lane of the turn shows.
demodata::ChunkModelWords QuadModel(int vertexType, int stripType, bool material) {
    const int recordWords = qzVertexRecordWords(vertexType);
    demodata::ChunkModelWords m;
    m.vertices.push_back(static_cast<std::uint32_t>(vertexType) |
                         static_cast<std::uint32_t>(1 + 4 * recordWords) << 16);
    m.vertices.push_back(0u | 4u << 16);
    for (int v = 0; v < 4; ++v) {
        const float f = static_cast<float>(v);
        const float position[3] = {f * 0.75f - 1.0f, 1.0f - f * 0.5f, 0.125f * f * f};
        const float normal[3] = {0.6f - 0.1f * f, 0.64f + 0.05f * f, -0.48f};
        for (float x : position) m.vertices.push_back(std::bit_cast<std::uint32_t>(x));
        if (vertexType != kQzVertexPosColour)
            for (float x : normal) m.vertices.push_back(std::bit_cast<std::uint32_t>(x));
        if (vertexType != kQzVertexPosNormal) m.vertices.push_back(0x80402010u + 0x01010101u * v);
    }
    m.vertices.push_back(255);
    if (material) demodata::PutMaterialChunk(m.polygons, 17, 0, 0xFF336699u);
    if (stripType == 64) {
        demodata::PutStripChunk(m.polygons, 64, 0x01, {{0, 1, 2, 3}});
    } else {
        demodata::PutUVStripChunk(m.polygons, stripType, 0x01, 0,
                                  {{{0, 0, 0}, {1, 0, 255}, {2, 255, 0}, {3, 255, 255}}});
    }
    m.polygons.push_back(255);
    return m;
}

// Every vertex layout a cached strip can have (position with a normal or a
// colour, with or without texture coordinates), with the material colour
// carried after each vertex or not: the bytes the old way sends.
TEST_F(ChunkCacheTest, EveryVertexLayoutSendsTheBytesTheOldWaySends) {
    struct Row {
        int vertexType, stripType;
        bool material;
        std::uint32_t stride;  // the layout's own bytes, before any carried colour
    };
    const Row rows[] = {
        {kQzVertexPosNormal, 64, false, 24},        {kQzVertexPosNormal, 64, true, 24},
        {kQzVertexPosNormal, 65, false, 32},        {kQzVertexPosNormal, 65, true, 32},
        {kQzVertexPosColour, 64, false, 16},        {kQzVertexPosColour, 64, true, 16},
        {kQzVertexPosColour, 65, false, 24},        {kQzVertexPosNormalColour, 64, false, 16},
        {kQzVertexPosNormalColour, 65, true, 24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "vertex type " << row.vertexType << ", strip " << row.stripType
                                        << (row.material ? ", material" : ""));
        qzChunkCacheDrop();
        qzChunkStateReset();
        const chunktest::LowChunkModel quad(QuadModel(row.vertexType, row.stripType, row.material));
        const std::vector<qzChunkModel*> models = {quad.get(), quad.get()};
        const std::vector<SentDraw> old = Frame(models, false);
        ASSERT_EQ(old.size(), 2u);
        EXPECT_EQ(old[0].stride, row.stride);
        EXPECT_EQ(Frame(models, true), old);
        EXPECT_EQ(qzChunkCacheSize(), 1);
        EXPECT_EQ(Frame(models, true), old);
    }
}

TEST_F(ChunkCacheTest, RewrittenModelWordsAreDrawnAsWritten) {
    const chunktest::LowChunkModel cube(demodata::ChunkCube(1.0f, 0, 0xFFFF0000u, 0xFF0000FFu));
    qzChunkModel* model = cube.get();
    Frame({model}, true);
    // As the deformer does: a vertex's position rewritten in the model's own words.
    std::uint32_t* x = model->vlist.get() + 2;
    const float moved = 3.25f;
    std::memcpy(x, &moved, sizeof moved);
    const std::vector<SentDraw> old = Frame({model}, false);
    EXPECT_EQ(Frame({model}, true), old);
    // And a strip's material colour word (as a colour animation would).
    model->plist.get()[2] ^= 0x00FF;
    const std::vector<SentDraw> recoloured = Frame({model}, false);
    EXPECT_EQ(Frame({model}, true), recoloured);
    // A model rewritten frame after frame is drawn the old way meanwhile, and
    // still as written.
    for (int frame = 0; frame < 4; ++frame) {
        const float step = 1.0f + 0.5f * static_cast<float>(frame);
        std::memcpy(x, &step, sizeof step);
        const std::vector<SentDraw> expected = Frame({model}, false);
        EXPECT_EQ(Frame({model}, true), expected) << frame;
    }
}

// A model whose strips read entries only an earlier model wrote: the cached
// earlier model's vertices are written to the work buffer before it unpacks,
// as the old way leaves them.
TEST_F(ChunkCacheTest, ModelReadingAnotherModelsEntriesFindsThem) {
    const chunktest::LowChunkModel writer(demodata::ChunkCube(1.0f, 8, 0xFFFF0000u, 0xFF0000FFu));
    demodata::ChunkModelWords readerWords;
    readerWords.vertices = {255};
    demodata::PutMaterialChunk(readerWords.polygons, 17, 0, 0xFF808080u);
    demodata::PutStripChunk(readerWords.polygons, 64, 0x01, {{8, 9, 10, 11}, {20, 21, 22, 23}});
    readerWords.polygons.push_back(255);
    const chunktest::LowChunkModel reader(readerWords);
    const std::vector<qzChunkModel*> models = {writer.get(), reader.get()};
    std::memset(qzVertexWorkBuffer, 0, sizeof(qzVertexWork) * 64);
    const std::vector<SentDraw> old = Frame(models, false);
    ASSERT_EQ(old.size(), 3u);
    std::memset(qzVertexWorkBuffer, 0, sizeof(qzVertexWork) * 64);
    EXPECT_EQ(Frame(models, true), old);
    std::memset(qzVertexWorkBuffer, 0, sizeof(qzVertexWork) * 64);
    EXPECT_EQ(Frame(models, true), old);
}

// Models the old way must draw: weighted vertices, kept polygon lists.
TEST_F(ChunkCacheTest, ModelsOnlyTheOldWayCanDrawAreLeftToIt) {
    // A weighted chunk (pass 0) of one vertex at entry 0, with a strip over it.
    demodata::ChunkModelWords weighted;
    weighted.vertices = {44u | 8u << 16, 0u | 1u << 16, 0, 0, 0, 0, 0, 0, 0xFFFFu << 16, 255};
    demodata::PutStripChunk(weighted.polygons, 64, 0x01, {{0, 0, 0}});
    weighted.polygons.push_back(255);
    const chunktest::LowChunkModel w(weighted);
    // A cube whose polygon list keeps a list for later models (type 4 first).
    demodata::ChunkModelWords kept = demodata::ChunkCube(1.0f, 0, 0xFFFF0000u, 0xFF0000FFu);
    kept.polygons.insert(kept.polygons.begin(), static_cast<std::uint16_t>(4 | 3 << 8));
    const chunktest::LowChunkModel k(kept);
    for (qzChunkModel* m : {w.get(), k.get()}) {
        const std::vector<SentDraw> old = Frame({m}, false);
        EXPECT_EQ(Frame({m}, true), old);
        qzMatrix top;
        qzMtxGet(&top);
        EXPECT_FALSE(qzChunkCacheDraw(m, top));
    }
    qzPolyListSlot[3] = nullptr;
}

// Models drawn from their strips carry material colour 0 in their vertices
// instead of loading its register; a draw that does not carry it must still
// find the register as the old way leaves it: the last colour a chunk model
// set, unless a later plain load replaced it.
TEST_F(ChunkCacheTest, DrawsWithoutCarriedColourFindItInTheRegister) {
    const chunktest::LowChunkModel a(demodata::ChunkCube(1.0f, 0, 0xFFFF0000u, 0xFF0000FFu));
    const chunktest::LowChunkModel b(demodata::ChunkCube(0.5f, 40, 0xFF00FF00u, 0xFF808080u));
    // No material chunk: only the old way draws it (a weighted vertex).
    demodata::ChunkModelWords plainWords;
    plainWords.vertices = {44u | 8u << 16, 0u | 1u << 16, 0, 0, 0, 0, 0, 0, 0xFFFFu << 16, 255};
    demodata::PutStripChunk(plainWords.polygons, 64, 0x01, {{0, 0, 0}});
    plainWords.polygons.push_back(255);
    const chunktest::LowChunkModel plain(plainWords);
    // The cached frame first, so a register left unloaded would show.
    const std::vector<SentDraw> cached = Frame({a.get(), plain.get(), b.get(), plain.get()}, true);
    const std::vector<SentDraw> old = Frame({a.get(), plain.get(), b.get(), plain.get()}, false);
    ASSERT_EQ(old.size(), 6u);
    EXPECT_EQ(cached, old);
    const std::array<float, 4> grey = {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};
    EXPECT_EQ(old[5].material, grey);

    // A plain load after a carried colour wins over it.
    for (const bool useCache : {true, false}) {
        qzChunkCacheEnabled = useCache ? 1 : 0;
        QXVImmStreamReset();
        rec()->ClearCalls();
        qzModelDrawSetup();
        qzMtxIdentityTop();
        qzMtxTranslate(qzMatrixStack.top, 0.0f, 0.0f, -6.0f);
        qzChunkModelDraw(a.get());
        QXVLightSet(4, 0x10203040u);
        qzChunkModelDraw(plain.get());
        qzChunkCacheEnabled = 1;
        const std::vector<SentDraw> sent = Sent();
        ASSERT_EQ(sent.size(), 3u);
        const std::array<float, 4> set = {0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f};
        EXPECT_EQ(sent[2].material, set) << (useCache ? "cached" : "old way");
    }
}

// --- On OpenGL ---

using ChunkCacheGlTest = chunktest::ChunkGlTest;

// Turned, unevenly scaled cubes of two models, back faces culled, drawn from
// the cached strips and the old way, with held draws on and off: the same
// pixels.
TEST_F(ChunkCacheGlTest, CachedAndOldWayScenesGiveTheSamePixels) {
    chunktest::LookDownZ();
    const chunktest::LowChunkModel cube(demodata::ChunkCube(1.0f, 0, 0xFFFF0000u, 0xFF0000FFu));
    const chunktest::LowChunkModel small(demodata::ChunkCube(0.6f, 30, 0xFF20C020u, 0xFFC0C0C0u));
    auto* nodes = static_cast<qzObject*>(platform::LowCalloc(6, sizeof(qzObject)));
    for (int i = 0; i < 6; ++i) {
        nodes[i].model = i % 2 ? small.get() : cube.get();
        nodes[i].pos[0] = static_cast<float>(i) * 1.2f - 3.0f;
        nodes[i].pos[1] = static_cast<float>(i % 3) * 0.8f - 0.8f;
        nodes[i].pos[2] = -6.0f - static_cast<float>(i % 2);
        nodes[i].ang[0] = 0x0900 * i;
        nodes[i].ang[1] = 0x0C00 * (i + 1);
        nodes[i].scl[0] = 1.0f;
        nodes[i].scl[1] = 0.6f + 0.2f * static_cast<float>(i);
        nodes[i].scl[2] = 1.3f;
    }
    const auto scene = [&](bool cached) {
        qzChunkCacheEnabled = cached ? 1 : 0;
        device()->BeginScene();
        device()->Clear(Magic::RenderCore::kClearTarget | Magic::RenderCore::kClearDepth, 0xFF102030u, 1.0f, 0);
        QXVCullModeSet(2);
        for (int i = 0; i < 6; ++i) {
            qzMtxIdentityTop();
            qzObjectDraw(&nodes[i]);
        }
        QXVCullModeSet(0);
        device()->EndScene();
        qzChunkCacheEnabled = 1;
        return ReadBackBuffer(chunktest::kGlWidth, chunktest::kGlHeight);
    };
    const std::vector<std::uint32_t> old = scene(false);
    const std::vector<std::uint32_t> first = scene(true);
    const std::vector<std::uint32_t> cached = scene(true);
    gpu()->SetDrawBatching(false);
    const std::vector<std::uint32_t> oneByOne = scene(true);
    gpu()->SetDrawBatching(true);
    EXPECT_EQ(first, old);
    EXPECT_EQ(cached, old);
    EXPECT_EQ(oneByOne, old);
    int drawn = 0;
    for (std::uint32_t p : old) drawn += (p & 0x00FFFFFFu) != 0x102030u;
    EXPECT_GT(drawn, static_cast<int>(old.size()) / 10);
    platform::LowFree(nodes);
    qzChunkCacheDrop();
}

} // namespace
