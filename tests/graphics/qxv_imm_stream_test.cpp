// The immediate stream against the recording device: console primitive codes
// turned into draws, strips joined with degenerate triangles, declarations,
// texture coordinates from integer arrays, and display lists converted once
// into at most two cached draws.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/RenderCore/RenderDeviceD3D9.h"
#include "engine/RenderCore/VertexDeclaration.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/shader/qxv_shader.h"
#include "platform/gpu/gpu_objects.h"
#include "platform/gpu/recording_device.h"
#include "tests/graphics/glue_fixture.h"

namespace {

using gluetest::GlueTest;
namespace gpu = platform::gpu;

// Predefined declaration 3: position and colour.
struct Vertex {
    float x, y, z;
    std::uint32_t argb;
};
static_assert(sizeof(Vertex) == 16);

class ImmStreamTest : public GlueTest {
  protected:
    void TearDown() override {
        QXVGeometryCacheClear();
        QXVGeometryCacheEnabled = 1;
        for (QXVVtxArrayRecord& a : QXVVtxArray)
            a = {};
        GlueTest::TearDown();
    }

    // Writes vertices whose x is the given id.
    static void Write(std::initializer_list<int> ids) {
        for (int id : ids) {
            const Vertex v = {static_cast<float>(id), 0, 0, 0xFF000000u};
            std::memcpy(QXVImmStream.buffer + QXVImmStream.write, &v, sizeof v);
            QXVImmStream.write += static_cast<std::int32_t>(sizeof v);
        }
    }

    // The ids of n vertices from `data`.
    static std::vector<int> Ids(const void* data, int n) {
        std::vector<int> ids;
        for (int i = 0; i < n; ++i) {
            Vertex v;
            std::memcpy(&v, static_cast<const std::uint8_t*>(data) + i * sizeof v, sizeof v);
            ids.push_back(static_cast<int>(v.x));
        }
        return ids;
    }

    const gpu::RecordedCall* LastDrawUP() const {
        const std::vector<gpu::RecordedCall>& calls = rec()->Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->call == gpu::Call::DrawPrimitiveUP) return &*it;
        return nullptr;
    }
};

TEST_F(ImmStreamTest, ConsolePrimitiveCodesBecomeDeviceDraws) {
    struct Case {
        std::uint32_t code;
        int vertices;
        gpu::PrimitiveType type;
        std::uint32_t primitives;
    };
    const Case cases[] = {
        {0xB8, 5, gpu::PrimitiveType::PointList, 5},     {0xA8, 6, gpu::PrimitiveType::LineList, 3},
        {0xB0, 5, gpu::PrimitiveType::LineStrip, 4},     {0x90, 6, gpu::PrimitiveType::TriangleList, 2},
        {0x98, 5, gpu::PrimitiveType::TriangleStrip, 3}, {0xA0, 5, gpu::PrimitiveType::TriangleFan, 3},
        {0x80, 4, gpu::PrimitiveType::TriangleStrip, 2}, {0x42, 3, gpu::PrimitiveType::PointList, 3},
    };
    QXVDeclSelect(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        rec()->ClearCalls();
        QXVPrimBegin(c.code, c.vertices);
        const std::int32_t start = QXVImmStream.write;
        for (int i = 0; i < c.vertices; ++i)
            Write({i});
        QXVPrimEnd();
        const gpu::RecordedCall* draw = LastDrawUP();
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->args[0], static_cast<std::uint32_t>(c.type));
        EXPECT_EQ(draw->args[1], c.primitives);
        EXPECT_EQ(draw->args[2], 16u);
        EXPECT_EQ(draw->object, QXVImmStream.buffer + start);
        EXPECT_EQ(QXVImmStream.prim, 0u);
        EXPECT_EQ(QXVImmStream.count, 0);
    }
    // An empty primitive draws nothing; a present's reset starts the stream over.
    rec()->ClearCalls();
    QXVPrimBegin(0x90, 0);
    QXVPrimEnd();
    EXPECT_EQ(rec()->Count(gpu::Call::DrawPrimitiveUP), 0u);
    QXVPrimBegin(0x98, 3);
    Write({1});
    QXVImmStreamReset();
    EXPECT_EQ(QXVImmStream.write, 0);
    EXPECT_EQ(QXVImmStream.count, 0);
    EXPECT_EQ(QXVImmStream.prim, 0u);
}

// The writer's side of a join: the strip's vertices, then its first vertex
// again in the slot the join reserved.
void JoinStrip(int n, const std::vector<int>& ids) {
    QXVStripJoin(n);
    const std::int32_t slot = QXVImmStream.joinSlot;
    const std::int32_t first = QXVImmStream.write;
    for (int id : ids) {
        const Vertex v = {static_cast<float>(id), 0, 0, 0};
        std::memcpy(QXVImmStream.buffer + QXVImmStream.write, &v, sizeof v);
        QXVImmStream.write += static_cast<std::int32_t>(sizeof v);
    }
    if (QXVImmStream.count > 2 && slot)
        std::memcpy(QXVImmStream.buffer + slot, QXVImmStream.buffer + first, sizeof(Vertex));
}

// The stream is not a frame's worth of vertices: the device copies each
// primitive when it is drawn, so a primitive that does not fit starts the
// stream over at its front (an open strip moves there with it) and every
// draw is made, whatever the frame's load. Only a primitive larger than the
// whole stream is dropped, and counted.
TEST_F(ImmStreamTest, APrimitiveThatDoesNotFitStartsTheStreamOver) {
    constexpr std::int32_t kQuadBytes = 4 * sizeof(Vertex);
    struct Case {
        std::int32_t write;   // where the stream stands before the primitive
        std::int32_t drawnAt; // offset the draw reads from
    };
    const Case cases[] = {
        {kQXVImmStreamBytes - kQuadBytes, kQXVImmStreamBytes - kQuadBytes}, // fits exactly
        {kQXVImmStreamBytes - kQuadBytes + 1, 0},                           // one byte short
        {kQXVImmStreamBytes, 0},
    };
    QXVDeclSelect(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        rec()->ClearCalls();
        QXVImmStream.write = c.write;
        QXVPrimBegin(kPrimTriangleStrip, 4);
        Write({1, 2, 3, 4});
        QXVPrimEnd();
        const gpu::RecordedCall* draw = LastDrawUP();
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->object, QXVImmStream.buffer + c.drawnAt);
        EXPECT_EQ(Ids(draw->object, 4), (std::vector<int>{1, 2, 3, 4}));
    }

    // A strip open near the end is moved to the front when the next strip
    // joined to it does not fit; the joined strip is drawn whole.
    rec()->ClearCalls();
    QXVImmStream.write = kQXVImmStreamBytes - 5 * static_cast<std::int32_t>(sizeof(Vertex));
    JoinStrip(4, {0, 1, 2, 3});
    JoinStrip(4, {10, 11, 12, 13});
    QXVPrimEnd();
    const gpu::RecordedCall* joined = LastDrawUP();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->object, QXVImmStream.buffer);
    EXPECT_EQ(Ids(joined->object, 10), (std::vector<int>{0, 1, 2, 3, 3, 10, 10, 11, 12, 13}));

    // A frame of more vertices than the stream holds draws every primitive.
    rec()->ClearCalls();
    QXVImmStreamReset();
    const std::uint32_t dropped = QXVImmStreamDropped;
    constexpr int kVertices = 1000;
    const int primitives = kQXVImmStreamBytes / (kVertices * static_cast<int>(sizeof(Vertex))) + 40;
    for (int p = 0; p < primitives; ++p) {
        QXVPrimBegin(kPrimTriangles, kVertices - 1);
        for (int v = 0; v < kVertices - 1; ++v) Write({p});
        QXVPrimEnd();
    }
    EXPECT_EQ(rec()->Count(gpu::Call::DrawPrimitiveUP), static_cast<std::size_t>(primitives));
    EXPECT_EQ(QXVImmStreamDropped, dropped);

    // One primitive larger than the stream is not drawn; the drop is counted.
    rec()->ClearCalls();
    QXVPrimBegin(kPrimPoints, kQXVImmStreamBytes / static_cast<int>(sizeof(Vertex)) + 1);
    QXVPrimEnd();
    EXPECT_EQ(rec()->Count(gpu::Call::DrawPrimitiveUP), 0u);
    EXPECT_EQ(QXVImmStreamDropped, dropped + 1);
    QXVImmStreamReset();
}

TEST_F(ImmStreamTest, StripJoinKeepsEachStripsWindingWithDegenerateTriangles) {
    struct Case {
        int first, second;
        std::vector<int> ids;
    };
    // Ids 0.. for the first strip, 10.. for the second. The first new
    // triangle starts on an even index for a plain strip, odd for a reversed one.
    const Case cases[] = {
        {4, 4, {0, 1, 2, 3, 3, 10, 10, 11, 12, 13}},
        {4, -4, {0, 1, 2, 3, 3, 3, 10, 10, 11, 12, 13}},
        {5, 4, {0, 1, 2, 3, 4, 4, 4, 10, 10, 11, 12, 13}},
        {5, -4, {0, 1, 2, 3, 4, 4, 10, 10, 11, 12, 13}},
    };
    QXVDeclSelect(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        QXVImmStreamReset();
        rec()->ClearCalls();
        std::vector<int> a, b;
        for (int i = 0; i < c.first; ++i)
            a.push_back(i);
        for (int i = 0; i < (c.second < 0 ? -c.second : c.second); ++i)
            b.push_back(10 + i);
        JoinStrip(c.first, a);
        EXPECT_EQ(QXVImmStream.prim, kPrimTriangleStrip);
        JoinStrip(c.second, b);
        EXPECT_EQ(QXVImmStream.count, static_cast<int>(c.ids.size()));
        EXPECT_EQ(QXVImmStream.reversed, c.second < 0 ? 1 : 0);
        EXPECT_EQ(Ids(QXVImmStream.buffer, QXVImmStream.count), c.ids);
        QXVPrimEnd();
        const gpu::RecordedCall* draw = LastDrawUP();
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->args[0], static_cast<std::uint32_t>(gpu::PrimitiveType::TriangleStrip));
        EXPECT_EQ(draw->args[1], c.ids.size() - 2);
    }
}

TEST_F(ImmStreamTest, DeclarationsFollowTheAttributeDescriptors) {
    EXPECT_EQ(QXVDeclCurrent, nullptr);
    const int strides[] = {0, 12, 24, 16, 28, 24, 24, 24, 32, 32, 32, 36};
    for (int n = 1; n <= kQXVDeclPredefined; ++n) {
        ASSERT_NE(QXVDeclPredef[n], nullptr) << n;
        EXPECT_EQ(QXVDeclPredef[n]->GetStride(0), strides[n]) << n;
    }
    // The stream holds float coordinates whatever the source type.
    EXPECT_EQ(QXVDeclPredef[5], QXVDeclPredef[7]);
    QXVDeclSelect(8);
    EXPECT_EQ(QXVDeclCurrent, QXVDeclPredef[8]);
    EXPECT_EQ(QXVDeclStride(), 32);

    // An xy position and a one-component texture coordinate 3.
    for (std::int32_t& mode : QXVVtxAttrMode)
        mode = kAttrAbsent;
    QXVVtxAttr[0] = {kAttrPosition, 0, kCompFloat, 0};
    QXVVtxAttr[7] = {kAttrTexCoord0 + 3, 0, kCompFloat, 0};
    QXVVtxAttrMode[0] = kAttrDirect;
    QXVVtxAttrMode[7] = kAttrIndex16;
    QXVVtxAttrChanged = 1;
    QXVVtxFormatCommit();
    EXPECT_EQ(QXVVtxAttrChanged, 0);
    ASSERT_NE(QXVDeclCurrent, nullptr);
    EXPECT_EQ(QXVDeclStride(), 12);
    const std::vector<Magic::RenderCore::VertexElement>& e = QXVDeclCurrent->GetElements();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].type, Magic::RenderCore::DeclType::Float2);
    EXPECT_EQ(e[1].offset, 8);
    EXPECT_EQ(e[1].usage, Magic::RenderCore::DeclUsage::TexCoord);
    EXPECT_EQ(e[1].usageIndex, 3);
    EXPECT_EQ(QXVVtxAttrListLength, 2);
    EXPECT_EQ(QXVVtxAttrList[1].kind, static_cast<std::uint32_t>(kAttrTexCoord0 + 3));
}

TEST_F(ImmStreamTest, IntegerTextureCoordinatesAreScaledByTheirFractionBits) {
    const std::int16_t uv[4] = {256, -512, 4096, 16};
    QXVVtxArray[4] = {uv, 4, 0};
    QXVImmStreamReset();
    QXVTexCoordPush(0, 1.0f);         // 8 fraction bits
    QXVTexCoordPush(1, 1.0f / 16.0f); // 12 fraction bits
    EXPECT_EQ(QXVImmStream.write, 16);
    float out[4];
    std::memcpy(out, QXVImmStream.buffer, sizeof out);
    EXPECT_EQ(out[0], 256.0f / 255.0f);
    EXPECT_EQ(out[1], -512.0f / 255.0f);
    EXPECT_EQ(out[2], 256.0f / 255.0f);
    EXPECT_EQ(out[3], 1.0f / 255.0f);
}

class DisplayListTest : public ImmStreamTest {
  protected:
    void SetUp() override {
        ImmStreamTest::SetUp();
        for (int i = 0; i < 6; ++i) {
            positions_[i][0] = static_cast<float>(i);
            colours_[i] = 0x11223300u | static_cast<std::uint32_t>(i); // RGBA, alpha lowest
        }
        // Positions by 8-bit index, colours by 16-bit index.
        for (std::int32_t& mode : QXVVtxAttrMode)
            mode = kAttrAbsent;
        QXVVtxAttr[0] = {kAttrPosition, 1, kCompFloat, 0};
        QXVVtxAttr[2] = {kAttrColor0, 1, 5, 0};
        QXVVtxAttrMode[0] = kAttrIndex8;
        QXVVtxAttrMode[2] = kAttrIndex16;
        QXVVtxAttrChanged = 1;
        QXVVtxFormatCommit();
        QXVVtxArray[0] = {positions_, 12, 0};
        QXVVtxArray[2] = {colours_, 4, 0};
        QXVImmStreamReset();
        rec()->ClearCalls();
    }

    void Draw(const std::vector<std::uint8_t>& list) {
        QXVDisplayListDraw(list.data(), static_cast<int>(list.size()));
    }

    // Triangles 0 1 2, a strip 3 4 5 0 and a strip 1 2 3.
    const std::vector<std::uint8_t> list_ = {
        0x00, 0x90, 0x00, 0x03, 0, 0, 0, 1,    0,    1,    2,    0, 2, 0x98, 0x00, 0x04, 3, 0, 3, 4, 0,
        4,    5,    0,    5,    0, 0, 0, 0x00, 0x98, 0x00, 0x03, 1, 0, 1,    2,    0,    2, 3, 0, 3,
    };
    float positions_[6][3] = {};
    std::uint32_t colours_[6] = {};
};

TEST_F(DisplayListTest, ConvertedOnceAndDrawnFromTwoCachedBuffers) {
    Draw(list_);
    const std::vector<gpu::RecordedCall> first = rec()->CallsOf(gpu::Call::DrawPrimitiveUP);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].args[0], static_cast<std::uint32_t>(gpu::PrimitiveType::TriangleList));
    EXPECT_EQ(first[0].args[1], 1u);
    EXPECT_EQ(first[1].args[0], static_cast<std::uint32_t>(gpu::PrimitiveType::TriangleStrip));
    EXPECT_EQ(first[1].args[1], 7u);
    const std::vector<gpu::RecordedCall> buffers = rec()->CallsOf(gpu::Call::CreateVertexBuffer);
    ASSERT_EQ(buffers.size(), 2u);
    // The strips joined by the last and the first vertex (an even join).
    const auto* strip = static_cast<const gpu::VertexBuffer*>(buffers[1].object);
    ASSERT_EQ(strip->Length(), 9u * sizeof(Vertex));
    EXPECT_EQ(Ids(strip->Data(), 9), (std::vector<int>{3, 4, 5, 0, 0, 1, 1, 2, 3}));
    Vertex v;
    std::memcpy(&v, strip->Data(), sizeof v);
    EXPECT_EQ(v.argb, 0x03112233u); // RGBA turned ARGB
    EXPECT_EQ(QXVGeometryCacheSize(), 1);

    rec()->ClearCalls();
    Draw(list_);
    EXPECT_EQ(rec()->Count(gpu::Call::DrawPrimitiveUP), 0u);
    EXPECT_EQ(rec()->Count(gpu::Call::CreateVertexBuffer), 0u);
    const std::vector<gpu::RecordedCall> again = rec()->CallsOf(gpu::Call::DrawPrimitive);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].args[2], 1u);
    EXPECT_EQ(again[1].args[2], 7u);

    // Stage end: the cache and the CPU-transform set are emptied.
    int model = 0;
    QXVCpuTransformSetAdd(&model);
    EXPECT_EQ(QXVCpuTransformSetHas(&model), 1);
    QXVGeometryCacheClear();
    EXPECT_EQ(QXVGeometryCacheSize(), 0);
    EXPECT_EQ(QXVCpuTransformSetHas(&model), 0);
}

TEST_F(DisplayListTest, ListsWhoseBufferCannotBeMadeAreStillDrawn) {
    rec()->FailNext(gpu::Call::CreateVertexBuffer); // the triangles' buffer
    Draw(list_);
    rec()->ClearCalls();
    rec()->FailNext(gpu::Call::CreateVertexBuffer);
    Draw(list_);
    // The triangles kept their vertices and are drawn from memory; the strip has its buffer.
    const std::vector<gpu::RecordedCall> fromMemory = rec()->CallsOf(gpu::Call::DrawPrimitiveUP);
    ASSERT_EQ(fromMemory.size(), 1u);
    EXPECT_EQ(Ids(fromMemory[0].object, 3), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rec()->Count(gpu::Call::DrawPrimitive), 1u);
    // Once a buffer can be made, both draw from buffers.
    Draw(list_);
    rec()->ClearCalls();
    Draw(list_);
    EXPECT_EQ(rec()->Count(gpu::Call::DrawPrimitiveUP), 0u);
    EXPECT_EQ(rec()->Count(gpu::Call::DrawPrimitive), 2u);
}

TEST_F(DisplayListTest, WithoutTheCacheEachCommandIsDrawnAtOnce) {
    QXVGeometryCacheEnabled = 0;
    Draw(list_);
    const std::vector<gpu::RecordedCall> draws = rec()->CallsOf(gpu::Call::DrawPrimitiveUP);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[1].args[1], 2u);
    EXPECT_EQ(Ids(draws[1].object, 4), (std::vector<int>{3, 4, 5, 0}));
    EXPECT_EQ(QXVGeometryCacheSize(), 0);
    EXPECT_EQ(rec()->Count(gpu::Call::CreateVertexBuffer), 0u);
}

TEST_F(DisplayListTest, DamagedListsStopWithoutReadingPastTheirEnd) {
    QXVGeometryCacheEnabled = 0;
    const std::vector<std::vector<std::uint8_t>> lists = {
        {0x98, 0x00, 0x09, 1, 0, 1},                         // nine vertices announced, one given
        {0x98, 0x00},                                        // cut inside the count
        {0x55, 0x90, 0x00, 0x03, 0, 0, 0, 1, 0, 1, 2, 0, 2}, // unknown opcode first
    };
    for (const auto& list : lists) {
        const std::int32_t write = QXVImmStream.write;
        // Exact-size copies, so a read past the end shows under AddressSanitizer.
        std::vector<std::uint8_t> exact(list);
        Draw(exact);
        EXPECT_EQ(QXVImmStream.write, write);
    }
    EXPECT_EQ(rec()->Count(gpu::Call::DrawPrimitiveUP), 0u);
    // A list after the damaged ones still draws.
    Draw({0x90, 0x00, 0x03, 0, 0, 0, 1, 0, 1, 2, 0, 2});
    EXPECT_EQ(rec()->Count(gpu::Call::DrawPrimitiveUP), 1u);
}

// Indices come from the model file: one at or past the array's element count
// reads as a zero element, not the memory after the array; the last element
// itself is still read. An array of unknown count is not held.
TEST_F(DisplayListTest, IndicesPastTheArraysElementCountGiveZeroElements) {
    QXVGeometryCacheEnabled = 0;
    struct Case {
        std::int32_t count;
        std::vector<int> ids;
        std::uint32_t lastArgb;
    };
    // Triangle of positions 3, 4, 5 with colours 3, 4, 5.
    const std::vector<std::uint8_t> list = {0x90, 0x00, 0x03, 3, 0, 3, 4, 0, 4, 5, 0, 5};
    for (const Case& c : {Case{6, {3, 4, 5}, 0x05112233u}, Case{5, {3, 4, 0}, 0u}, Case{-1, {3, 4, 5}, 0x05112233u}}) {
        SCOPED_TRACE(c.count);
        QXVVtxArray[0].count = c.count;
        QXVVtxArray[2].count = c.count;
        rec()->ClearCalls();
        Draw(list);
        const std::vector<gpu::RecordedCall> draws = rec()->CallsOf(gpu::Call::DrawPrimitiveUP);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(Ids(draws[0].object, 3), c.ids);
        Vertex last;
        std::memcpy(&last, static_cast<const std::uint8_t*>(draws[0].object) + 2 * sizeof(Vertex), sizeof last);
        EXPECT_EQ(last.argb, c.lastArgb);
    }
}

// The game releases its device and makes another (at a restart of the
// renderer, at shutdown): nothing the glue kept of the old device, neither its
// declarations nor the cached lists' buffers nor the device itself, is used after.
TEST_F(DisplayListTest, AfterTheDeviceIsReleasedAndMadeAgainOnlyTheNewOneIsUsed) {
    Draw(list_);
    ASSERT_EQ(QXVGeometryCacheSize(), 1);
    ASSERT_NE(QXVDeclCurrent, nullptr);
    Magic::RenderCore::DestroyCurrentRenderDevice();
    Magic::RenderCore::RenderDeviceDesc desc;
    desc.width = 640;
    desc.height = 480;
    std::unique_ptr<Magic::RenderCore::RenderDevice> again(Magic::RenderCore::CreateRenderDevice(desc));
    ASSERT_TRUE(Magic::RenderCore::SetCurrentRenderDevice(again.get()));
    auto* rec2 = static_cast<gpu::RecordingDevice*>(again->GetD3DDevice());
    EXPECT_EQ(QXVShaderDevice(), again.get());
    EXPECT_EQ(QXVDeclCurrent, nullptr);
    for (Magic::RenderCore::VertexDeclaration* predefined : QXVDeclPredef)
        EXPECT_EQ(predefined, nullptr);
    EXPECT_EQ(QXVGeometryCacheSize(), 0);

    // A stream draw before any declaration is chosen (it reads the stride).
    QXVPrimBegin(kPrimTriangles, 3);
    Write({0, 1, 2});
    QXVPrimEnd();
    EXPECT_EQ(rec2->Count(gpu::Call::DrawPrimitiveUP), 1u);
    // The list is converted anew, into buffers of the new device.
    QXVVtxAttrChanged = 1;
    QXVVtxFormatCommit();
    EXPECT_NE(QXVDeclCurrent, nullptr);
    Draw(list_);
    EXPECT_EQ(rec2->Count(gpu::Call::CreateVertexBuffer), 2u);
    EXPECT_EQ(QXVGeometryCacheSize(), 1);
    Magic::RenderCore::DestroyCurrentRenderDevice();
}

} // namespace
