// The swap-once registry and the console data converters, on small trees,
// models and motions built high byte first in code, and the bounds of the
// buffers they walk.
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/console_conv.h"
#include "src/core/event_block.h"
#include "src/core/swap_once.h"
#include "tests/game/console_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every test starts and ends with no scope open and nothing recorded.
class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRegistry(); }
    void TearDown() override { ResetRegistry(); }
    // Opening a scope forgets every address; closing only lowers the depth.
    static void ResetRegistry() {
        QXVSwapMarksClear();
        while (SwapScopeDepth > 0) QXVSwapMarksClose();
    }
};

// The console address of byte `offset` of the event scene buffer.
std::uint32_t EventAddress(std::size_t offset) { return kEventLoadAddress + static_cast<std::uint32_t>(offset); }

std::vector<unsigned char> Snapshot(const ConsoleImage& image) {
    return std::vector<unsigned char>(image.at(0), image.at(0) + image.size());
}

} // namespace

using SwapOnceRegistry = ConversionTest;

TEST_F(SwapOnceRegistry, RecordsOnlyInsideAScope) {
    std::uint32_t words[4] = {};
    EXPECT_FALSE(QXVSwapMarkOnce(&words[0]));
    EXPECT_FALSE(QXVSwapMarkOnce(&words[0])); // no scope: never recorded
    EXPECT_EQ(QXVSwapMarkCount(), 0u);

    QXVSwapMarksClear();
    EXPECT_FALSE(QXVSwapMarkOnce(&words[0]));
    EXPECT_TRUE(QXVSwapMarkOnce(&words[0]));
    EXPECT_TRUE(QXVSwapMarkRecorded(&words[0]));
    EXPECT_FALSE(QXVSwapMarkRecorded(&words[1]));

    QXVSwapMarksClear(); // a nested scope starts empty
    EXPECT_EQ(SwapScopeDepth, 2);
    EXPECT_FALSE(QXVSwapMarkOnce(&words[0]));
    QXVSwapMarksClose();
    EXPECT_EQ(SwapScopeDepth, 1);
    EXPECT_TRUE(QXVSwapMarkRecorded(&words[0])); // closing only lowers the depth
    QXVSwapMarksClose();
    QXVSwapMarksClose(); // an extra close does not go below 0
    EXPECT_EQ(SwapScopeDepth, 0);
    EXPECT_FALSE(QXVSwapMarkRecorded(&words[0])); // no scope: nothing counts
}

// An outer loader that carries on after a nested one meets the data the
// nested one converted (a model both reach) and must leave it as it is.
TEST_F(SwapOnceRegistry, AnOuterLoaderAfterANestedOneConvertsSharedDataOnce) {
    std::uint32_t shared = 0x11223344u;
    std::uint32_t own = 0xAABBCCDDu;
    QXVSwapMarksClear(); // the outer loader
    QXVSwapMarksClear(); // a nested loader
    EXPECT_TRUE(SwapOnce32(&shared));
    QXVSwapMarksClose();
    EXPECT_FALSE(SwapOnce32(&shared)); // the outer loader reaches it too
    EXPECT_TRUE(SwapOnce32(&own));
    QXVSwapMarksClose();
    EXPECT_EQ(shared, 0x44332211u);
    EXPECT_EQ(own, 0xDDCCBBAAu);
}

TEST_F(SwapOnceRegistry, ForgetsExactlyTheRangeGiven) {
    std::uint32_t words[6] = {};
    QXVSwapMarksClear();
    for (auto& w : words) QXVSwapMarkOnce(&w);
    QXVSwapMarksForget(&words[1], 3 * sizeof(std::uint32_t));
    const bool expected[6] = {true, false, false, false, true, true};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(QXVSwapMarkRecorded(&words[i]), expected[i]) << i;
}

TEST_F(SwapOnceRegistry, GuardedSwapsConvertOnceInAScopeAndAgainWithout) {
    std::uint32_t word = 0x11223344;
    std::uint16_t half = 0xAABB;
    QXVSwapMarksClear();
    EXPECT_TRUE(SwapOnce32(&word));
    EXPECT_FALSE(SwapOnce32(&word));
    EXPECT_TRUE(SwapOnce16(&half));
    EXPECT_FALSE(SwapOnce16(&half));
    EXPECT_EQ(word, 0x44332211u);
    EXPECT_EQ(half, 0xBBAA);
    QXVSwapMarksClose();
    EXPECT_TRUE(SwapOnce32(&word));
    EXPECT_TRUE(SwapOnce32(&word));
    EXPECT_EQ(word, 0x44332211u);
}

using ChunkTreeConversion = ConversionTest;

namespace {

// An event tree in the scene buffer: a root node (flags, model, transform,
// child) with a chunk model, a vertex list and a polygon list, and a child
// node without model.
void BuildEventTree(ConsoleImage& img) {
    img.be32(0, 0x12);
    img.be32(4, EventAddress(100));
    img.beF(8, 1.0f);
    img.beF(12, 2.0f);
    img.beF(16, 3.0f);
    img.be32(20, 0x4000);
    img.be32(24, 0x8000);
    img.be32(28, 0xC000);
    for (int i = 0; i < 3; ++i) img.beF(32 + 4 * i, 0.5f);
    img.be32(44, EventAddress(200));
    img.be32(48, 0);
    // Chunk model.
    img.be32(100, EventAddress(140));
    img.be32(104, EventAddress(170));
    img.beF(108, 4.0f);
    img.beF(112, 5.0f);
    img.beF(116, 6.0f);
    img.beF(120, 7.0f);
    // Vertex list: a chunk of type 41 with two words, then the end chunk.
    img.be32(140, (2u << 16) | 41u);
    img.be32(144, 0x00010000);
    img.be32(148, 0x3F800000);
    img.be32(152, 0xFF);
    // Polygon list: texture (2 words), strip (header, size 2, 2 words), bits (1 word), end.
    const std::uint16_t poly[] = {0x0008, 0x1234, 0x0040, 0x0002, 0xAAAA, 0xBBBB, 0x0001, 0x00FF};
    for (std::size_t i = 0; i < 8; ++i) img.be16(170 + 2 * i, poly[i]);
    img.be16(186, 0x7788); // past the end word: not part of the list
    // Child node.
    img.be32(200, 0x8);
}

} // namespace

TEST_F(ChunkTreeConversion, EventTreeConvertsOnceInAScope) {
    ConsoleImage img(EventBlockB(), 256);
    BuildEventTree(img);
    QXVSwapMarksClear();
    ConvChunkObjectTree(img.as<qzObject>(0), nullptr, kEventBlockSize);

    const qzObject* root = img.as<qzObject>(0);
    EXPECT_EQ(root->evalFlags, 0x12u);
    EXPECT_EQ(root->model.get(), img.at(100)); // 0x8125FE60 + 100: byte 100 of the scene buffer
    EXPECT_EQ(root->pos[1], 2.0f);
    EXPECT_EQ(root->ang[2], 0xC000);
    EXPECT_EQ(root->scl[0], 0.5f);
    EXPECT_EQ(root->child.get(), img.as<qzObject>(200));
    EXPECT_EQ(root->sibling.get(), nullptr);
    EXPECT_EQ(img.as<qzObject>(200)->evalFlags, 0x8u);

    const qzChunkModel* model = img.as<qzChunkModel>(100);
    EXPECT_EQ(model->radius, 7.0f);
    EXPECT_EQ(model->vlist.get(), img.as<std::uint32_t>(140));
    EXPECT_EQ(img.u32(140), (2u << 16) | 41u);
    EXPECT_EQ(img.u32(148), 0x3F800000u);
    EXPECT_EQ(img.u32(152), 0xFFu);
    EXPECT_EQ(img.u16(170), 0x0008);
    EXPECT_EQ(img.u16(176), 0x0002);
    EXPECT_EQ(img.u16(184), 0x00FF);
    EXPECT_EQ(img.u16(186), 0x8877); // left as stored

    // The same tree (and its shared model) again in the same scope: no change.
    const auto once = Snapshot(img);
    ConvChunkObjectTree(img.as<qzObject>(0), nullptr, kEventBlockSize);
    ConvChunkModel(img.as<qzChunkModel>(100), nullptr, kEventBlockSize);
    EXPECT_EQ(Snapshot(img), once);
}

TEST_F(ChunkTreeConversion, NullLinksStayNullWithABase) {
    ConsoleImage img(128);
    img.be32(4, 52); // the model right after the node
    img.beF(52 + 8, 1.0f);
    ConvChunkObjectTree(img.as<qzObject>(0), img.at(0), img.size());
    const qzObject* node = img.as<qzObject>(0);
    EXPECT_EQ(node->model.get(), img.at(52));
    EXPECT_EQ(node->child.get(), nullptr);
    EXPECT_EQ(node->sibling.get(), nullptr);
    EXPECT_EQ(img.as<qzChunkModel>(52)->vlist.get(), nullptr);
    EXPECT_EQ(img.as<qzChunkModel>(52)->center[0], 1.0f);
}

TEST_F(ChunkTreeConversion, ACycleInATreeEndsTheWalkInAScope) {
    ConsoleImage img(128);
    img.be32(48, 52);      // node 0's sibling is node 1
    img.be32(52 + 44, 52); // whose child is itself
    QXVSwapMarksClear();
    ConvChunkObjectTree(img.as<qzObject>(0), img.at(0), img.size());
    EXPECT_EQ(img.as<qzObject>(0)->sibling.get(), img.as<qzObject>(52));
    EXPECT_EQ(img.as<qzObject>(52)->child.get(), img.as<qzObject>(52));
}

// Chunk lists are walked to their end chunk, and never past the room they are
// given: a list whose end chunk (or a chunk's size word) lies beyond it is
// refused and left as stored, with nothing recorded.
TEST_F(ChunkTreeConversion, ChunkListsStopAtTheEndOfTheirBuffer) {
    const std::vector<std::uint32_t> vertices = {(2u << 16) | 41u, 0x00010000, 0x3F800000, 0xFF};
    const std::vector<std::uint16_t> polygons = {0x0008, 0x1234, 0x0040, 0x0002, 0xAAAA, 0xBBBB, 0x0001, 0x00FF};
    const struct Case {
        const char* name;
        bool vertex; // a vertex list, else a polygon list
        std::vector<std::uint32_t> words;
        std::size_t room;
        bool converted;
    } cases[] = {
        {"vertex list ending in its last word", true, vertices, 16, true},
        {"vertex end chunk one byte past the room", true, vertices, 15, false},
        {"vertex end chunk one word past the room", true, vertices, 12, false},
        {"vertex list with no end chunk", true, {(1u << 16) | 41u, 7}, 8, false},
        {"vertex chunk size running past the room", true, {(1000u << 16) | 41u, 0xFF, 0xFF, 0xFF}, 16, false},
        {"vertex list with no room", true, vertices, 0, false},
        {"polygon list ending in its last word", false, {polygons.begin(), polygons.end()}, 16, true},
        {"polygon end word one word past the room", false, {polygons.begin(), polygons.end()}, 14, false},
        {"polygon list with no end word", false, {0x0001, 0x0001}, 4, false},
        {"polygon strip whose size word is past the room", false, {0x0040}, 2, false},
        {"polygon strip size running past the room", false, {0x0040, 0x0100, 0x00FF}, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleImage img(64);
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            if (c.vertex) img.be32(4 * i, c.words[i]);
            else img.be16(2 * i, static_cast<std::uint16_t>(c.words[i]));
        }
        const auto stored = Snapshot(img);
        QXVSwapMarksClear();
        const bool ok = c.vertex ? ConvChunkVertexList(img.at(0), c.room) : ConvChunkPolyList(img.at(0), c.room);
        EXPECT_EQ(ok, c.converted);
        if (c.converted) {
            if (c.vertex) EXPECT_EQ(img.u32(12), 0xFFu);
            else EXPECT_EQ(img.u16(14), 0x00FF);
        } else {
            EXPECT_EQ(Snapshot(img), stored);
            EXPECT_EQ(QXVSwapMarkCount(), 0u);
        }
        QXVSwapMarksClose();
    }
}

// In a tree, a list that runs off the end of the tree's buffer is dropped from
// its model (nothing walks it later); the rest of the model and the tree are
// converted, and nothing past the buffer is touched.
TEST_F(ChunkTreeConversion, AModelsListRunningOffTheBufferIsDropped) {
    ConsoleImage img(256);
    img.be32(4, 60);   // model
    img.be32(44, 120); // child
    img.be32(60, 96);  // vertex list: a chunk claiming 40 words, past the buffer
    img.be32(64, 112); // polygon list: one bits word, then the end
    img.beF(80, 3.0f);
    img.be32(96, (40u << 16) | 41u);
    img.be16(112, 0x0001);
    img.be16(114, 0x00FF);
    img.be32(120, 0x4);
    img.be32(176, 0xFF); // an end chunk past the buffer's 176 bytes
    const std::uint32_t guard = img.u32(176);
    QXVSwapMarksClear();
    ConvChunkObject(img.as<qzObject>(0), img.at(0), 176);
    const qzChunkModel* model = img.as<qzChunkModel>(60);
    EXPECT_EQ(model->vlist.get(), nullptr);
    EXPECT_EQ(img.u32(96), ByteSwap32((40u << 16) | 41u)); // left as stored
    EXPECT_EQ(model->plist.get(), img.as<std::uint16_t>(112));
    EXPECT_EQ(img.u16(114), 0x00FF);
    EXPECT_EQ(model->radius, 3.0f);
    EXPECT_EQ(img.as<qzObject>(120)->evalFlags, 0x4u);
    EXPECT_EQ(img.u32(176), guard);
}

// A node link that leads outside the tree's buffer, or to a record off a
// 32-bit word, is not walked: it is cleared (so drawing cannot follow it) and
// the tree answers damaged. Rows on each side of the buffer's end.
TEST_F(ChunkTreeConversion, ALinkOutsideTheBufferIsClearedAndFailsTheTree) {
    constexpr std::size_t kModel = 4, kChild = 44, kSibling = 48;
    const struct {
        const char* name;
        std::size_t field;
        std::uint32_t target; // offset of the node or model it leads to
        bool walked;
    } cases[] = {
        {"child ending at the buffer's end", kChild, 128 - 52, true},
        {"child one byte past it", kChild, 128 - 51, false},
        {"child a word past it", kChild, 128 - 48, false},
        {"child wholly past it", kChild, 200, false},
        {"child off a word", kChild, 62, false},
        {"sibling ending at the buffer's end", kSibling, 128 - 52, true},
        {"sibling a word past it", kSibling, 128 - 48, false},
        {"sibling off a word", kSibling, 54, false},
        {"model ending at the buffer's end", kModel, 128 - 24, true},
        {"model a word past it", kModel, 128 - 20, false},
        {"model off a word", kModel, 58, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleImage img(256);
        img.be32(c.field, c.target);
        // The target's first word: a node's flags, a model's vertex list (0x4
        // either way; a model's list word is relocated, so it is read at +8).
        const std::size_t probe = c.field == kModel ? c.target + 8 : c.target;
        img.be32(probe, 0x4);
        QXVSwapMarksClear();
        const bool whole = ConvChunkObjectTree(img.as<qzObject>(0), img.at(0), 128);
        QXVSwapMarksClose();
        EXPECT_EQ(whole, c.walked);
        EXPECT_EQ(img.u32(probe), c.walked ? 0x4u : ByteSwap32(0x4u));
        EXPECT_EQ(img.u32(c.field), c.walked ? img.addr(c.target) : 0u);
    }
}

// A damaged link deep in the tree fails it too, and the rest of the tree is
// still converted; a tree with nothing wrong answers whole.
TEST_F(ChunkTreeConversion, ADamagedGrandchildFailsTheWholeTree) {
    ConsoleImage img(256);
    img.be32(44, 52);      // root -> child at 52
    img.be32(52 + 48, 104); // child -> sibling at 104
    img.be32(104 + 44, 1000); // whose child lies past the buffer
    img.be32(104, 0x7);
    QXVSwapMarksClear();
    EXPECT_FALSE(ConvChunkObjectTree(img.as<qzObject>(0), img.at(0), 256));
    QXVSwapMarksClose();
    EXPECT_EQ(img.u32(104), 0x7u);
    EXPECT_EQ(img.u32(104 + 44), 0u);
    ConsoleImage good(256);
    good.be32(44, 52);
    QXVSwapMarksClear();
    EXPECT_TRUE(ConvChunkObjectTree(good.as<qzObject>(0), good.at(0), 256));
    QXVSwapMarksClose();
}

using ModelConversion = ConversionTest;

TEST_F(ModelConversion, BasicModelWithAttributesMaterialAndMeshes) {
    ConsoleImage img(EventBlockB(), 512);
    // qzModel at 0.
    img.be32(0, EventAddress(64));  // attributes
    img.be32(4, EventAddress(112)); // material
    img.be32(8, EventAddress(128)); // opaque meshes
    img.be32(12, 0);                // translucent meshes
    img.be16(16, 1);
    img.be16(18, 0);
    img.beF(32, 9.0f);
    // Attributes: kind 1 (32-bit data), 4-byte elements, 2 of them; kind 6
    // (16-bit data), 2-byte elements, 2 of them; then the end entry.
    img.at(64)[0] = 1;
    img.at(64)[1] = 4;
    img.be16(66, 2);
    img.be32(72, EventAddress(200));
    img.at(80)[0] = 6;
    img.at(80)[1] = 2;
    img.be16(82, 2);
    img.be32(88, EventAddress(216));
    img.at(96)[0] = 0xFF;
    img.be32(200, 0x11223344);
    img.be32(204, 0x55667788);
    img.be16(216, 0xA1B2);
    img.be16(218, 0xC3D4);
    // Material: four halves, two pointers.
    img.be16(112, 0x0102);
    img.be16(118, 0x0708);
    img.be32(120, EventAddress(300));
    // One mesh with two primitives at 240.
    img.be32(128, EventAddress(240));
    img.be32(132, 2);
    img.be32(136, EventAddress(320));
    img.be32(140, 96);
    img.be16(240, 0x0A0B);
    img.be16(242, 0x0C0D);
    img.be32(244, 0x01020304);
    img.be32(252, 0x05060708);

    QXVSwapMarksClear();
    ConvModel(img.as<qzModel>(0));
    const qzModel* model = img.as<qzModel>(0);
    EXPECT_EQ(model->vertexAttrs.get(), img.as<qzVertexAttr>(64));
    EXPECT_EQ(model->opaqueCount, 1);
    EXPECT_EQ(model->translucentMeshes.get(), nullptr);
    EXPECT_EQ(model->radius, 9.0f);
    EXPECT_EQ(img.u32(200), 0x11223344u);
    EXPECT_EQ(img.u32(204), 0x55667788u);
    EXPECT_EQ(img.u16(216), 0xA1B2);
    EXPECT_EQ(img.u16(218), 0xC3D4);
    EXPECT_EQ(img.u16(112), 0x0102);
    EXPECT_EQ(img.u32(120), img.addr(300));
    const qzMesh* mesh = img.as<qzMesh>(128);
    EXPECT_EQ(mesh->params.get(), img.at(240));
    EXPECT_EQ(mesh->paramCount, 2u);
    EXPECT_EQ(mesh->displayList.get(), img.at(320));
    EXPECT_EQ(mesh->displayListSize, 96u);
    EXPECT_EQ(img.u16(240), 0x0B0A); // the primitive's first half stays as stored
    EXPECT_EQ(img.u16(242), 0x0C0D);
    EXPECT_EQ(img.u32(252), 0x05060708u);

    const auto once = Snapshot(img);
    ConvModel(img.as<qzModel>(0));
    EXPECT_EQ(Snapshot(img), once);
}

TEST_F(ModelConversion, BasicModelTreeOf56ByteNodes) {
    ConsoleImage img(EventBlockB(), 256);
    img.be32(0, 0x1);
    img.be32(4, EventAddress(112));  // model
    img.be32(48, EventAddress(56));  // sibling: the next 56-byte node
    img.be32(56 + 4, EventAddress(112)); // sharing the model
    img.beF(112 + 32, 2.5f);         // the model's radius
    QXVSwapMarksClear();
    ConvModelObjectTree(img.as<qzObject>(0));
    EXPECT_EQ(img.as<qzObject>(0)->sibling.get(), img.as<qzObject>(56));
    EXPECT_EQ(img.as<qzObject>(56)->model.get(), img.at(112));
    EXPECT_EQ(img.as<qzModel>(112)->radius, 2.5f); // converted once for both nodes
}

// A texture list is checked as it will read before anything is converted:
// entries that would run past the buffer (or start off a word) leave the list
// and everything it leads to as stored. Rows on each side of the end.
TEST_F(ModelConversion, ATextureListOutsideItsBufferConvertsNothing) {
    const struct {
        const char* name;
        std::uint32_t entries; // offset of the entry array
        std::uint32_t count;
        bool converted;
    } cases[] = {
        {"two entries ending at the end", 40, 2, true},
        {"two entries a word past it", 44, 2, false},
        {"three entries, the last past it", 40, 3, false},
        {"a count of 0x7FFFFFFF", 8, 0x7FFFFFFF, false},
        {"entries off a word", 42, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleImage img(EventBlockB(), 128);
        img.be32(0, EventAddress(c.entries));
        img.be32(4, c.count);
        img.be32(c.entries + 4, 0x40000000); // first entry's attribute word
        const auto stored = Snapshot(img);
        QXVSwapMarksClear();
        EXPECT_EQ(ConvTexListIn(img.as<qzTexList>(0), img.at(0), 64), c.converted);
        QXVSwapMarksClose();
        if (c.converted) {
            EXPECT_EQ(img.as<qzTexList>(0)->count, c.count);
            EXPECT_EQ(img.u32(c.entries + 4), 0x40000000u);
        } else {
            EXPECT_EQ(Snapshot(img), stored);
        }
    }
}

TEST_F(ModelConversion, TextureListAndWordPair) {
    ConsoleImage img(EventBlockB(), 64);
    img.be32(0, EventAddress(8));
    img.be32(4, 2);
    img.be32(8, EventAddress(40));
    img.be32(12, 0x40000000);
    img.be32(20, EventAddress(48));
    ConvTexList(img.as<qzTexList>(0));
    const qzTexList* list = img.as<qzTexList>(0);
    ASSERT_EQ(list->count, 2u);
    EXPECT_EQ(list->textures[0].name.get(), reinterpret_cast<const char*>(img.at(40)));
    EXPECT_EQ(list->textures[0].attr, 0x40000000u);
    EXPECT_EQ(list->textures[1].name.get(), reinterpret_cast<const char*>(img.at(48)));

    std::uint32_t pair[2] = {0x01000000, 0x02000000};
    ConvWordPair(pair);
    EXPECT_EQ(pair[0], 1u);
    EXPECT_EQ(pair[1], 2u);
}

using MotionConversion = ConversionTest;

namespace {

// A relocated motion (native header) with `nodes` node records of two
// channels of 16-byte keys, counts and keys still high byte first.
void BuildTwoChannelMotion(ConsoleImage& img, unsigned nodes) {
    auto* motion = img.as<qzMotion>(0);
    motion->keyData = img.at(16);
    motion->frameCount = 30;
    motion->channelFlags = 0x3;
    motion->elementInfo = static_cast<std::uint16_t>((nodes << 4) | 2);
    for (unsigned n = 0; n < nodes; ++n) {
        const std::size_t rec = 16 + 16 * n;
        const std::size_t keys = 256 + 64 * n;
        img.be32(rec + 0, 0); // position keys: none
        const std::uint32_t keysAt = img.addr(keys);
        std::memcpy(img.at(rec + 4), &keysAt, 4); // rotation keys (a native pointer)
        img.be32(rec + 12, 2);
        img.be32(keys, 0);
        img.be32(keys + 4, 0x100 * (n + 1));
        img.be32(keys + 16, 20);
        img.be32(keys + 20, 0x200 * (n + 1));
    }
}

} // namespace

TEST_F(MotionConversion, KeysConvertOnceAndTheChannelWordKeepsOnlyTheChannelCount) {
    ConsoleImage img(1024);
    BuildTwoChannelMotion(img, 5);
    auto* motion = img.as<qzMotion>(0);
    ASSERT_EQ(motion->elementInfo, 0x0052);
    ConvMotionKeys(motion, img.at(0), img.size());
    EXPECT_EQ(motion->elementInfo, 0x0002);
    for (unsigned n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(img.u32(16 + 16 * n + 12), 2u);
        EXPECT_EQ(img.u32(256 + 64 * n + 4), 0x100u * (n + 1));
        EXPECT_EQ(img.u32(256 + 64 * n + 16), 20u);
    }
    // No scope is open, yet a second call finds no nodes and changes nothing.
    const auto once = Snapshot(img);
    ConvMotionKeys(motion, img.at(0), img.size());
    EXPECT_EQ(Snapshot(img), once);
}

TEST_F(MotionConversion, KeysStayInsideTheBufferTheyAreGiven) {
    // Five node records at 16..96 and their keys at 256 + 64 n: a buffer cut
    // short leaves every byte past its end as it was.
    struct Case {
        const char* what;
        std::size_t size;
        std::uint32_t firstCount; // the first record's rotation count after
    } cases[] = {
        {"node records past the end", 48, 2},
        {"the second node's keys past the end", 320, 2},
        {"the first node's keys half past the end", 272, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleImage img(1024);
        BuildTwoChannelMotion(img, 5);
        const std::vector<unsigned char> before(img.at(c.size), img.at(img.size()));
        ConvMotionKeys(img.as<qzMotion>(0), img.at(0), c.size);
        EXPECT_EQ(std::vector<unsigned char>(img.at(c.size), img.at(img.size())), before);
        EXPECT_EQ(img.u32(16 + 12), c.firstCount);
    }
    // The whole node inside: its keys are converted.
    ConsoleImage img(1024);
    BuildTwoChannelMotion(img, 5);
    ConvMotionKeys(img.as<qzMotion>(0), img.at(0), 320);
    EXPECT_EQ(img.u32(256 + 4), 0x100u);
    EXPECT_EQ(img.u32(256 + 16), 20u);
}

TEST_F(MotionConversion, FramesAndCountsAlreadySmallAreLeftAlone) {
    std::uint32_t key[4] = {7, 0x01000000, 0x02000000, 0x03000000};
    ConvMotionKey16(key);
    EXPECT_EQ(key[0], 7u);
    EXPECT_EQ(key[1], 1u);
    std::uint32_t big[2] = {0x07000000, 0x09000000};
    ConvMotionKey8(big);
    EXPECT_EQ(big[0], 7u);
    EXPECT_EQ(big[1], 9u);
}

TEST_F(MotionConversion, FourChannelLayoutConvertsEachChannelByItsRule) {
    ConsoleImage img(512);
    auto* motion = img.as<qzMotion>(0);
    motion->keyData = img.at(16);
    motion->channelFlags = 0x1C1;
    motion->elementInfo = (1 << 4) | 4;
    // Node record at 16: four pointers, four counts.
    const std::size_t keys[4] = {100, 200, 300, 400};
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t a = img.addr(keys[c]);
        std::memcpy(img.at(16 + 4 * c), &a, 4);
        img.be32(32 + 4 * c, 1);
        img.be32(keys[c], static_cast<std::uint32_t>(c) + 1);
        img.be32(keys[c] + 4, 0xABCD);
    }
    ConvMotionKeys(motion, img.at(0), img.size());
    for (int c = 0; c < 4; ++c) EXPECT_EQ(img.u32(32 + 4 * c), 1u) << c;
    EXPECT_EQ(img.u32(100), 1u);          // 16-byte keys
    EXPECT_EQ(img.u32(204), 0xABCDu);
    EXPECT_EQ(img.u32(300), 3u);          // 8-byte key: frame and value
    EXPECT_EQ(img.u32(304), 0xABCDu);
    EXPECT_EQ(img.u32(400), 0x04000000u); // channel 3: only its count
}

TEST_F(MotionConversion, UnstoredNodeCountWalksToTheMarkerRecord) {
    ConsoleImage img(EventBlockB(), 512);
    // Header: node data at 16, 24 frames, layout 0x30 (8-byte shape keys), 2 channels.
    img.be32(0, EventAddress(16));
    img.be32(4, 24);
    img.be16(8, 0x30);
    img.be16(10, 2);
    // Two node records, then the marker record.
    for (int n = 0; n < 2; ++n) {
        const std::size_t rec = 16 + 16 * n;
        const std::size_t keys = 128 + 32 * n;
        img.be32(rec, EventAddress(keys));
        img.be32(rec + 8, 1);
        img.be32(keys, 0x10 + n);
        img.be32(keys + 4, EventAddress(400));
    }
    img.be32(48, EventAddress(16));
    img.be32(48 + 8, 0x5555); // the marker's other words are not converted

    QXVSwapMarksClear();
    auto* motion = img.as<qzMotion>(0);
    ConvMotionHeader(motion);
    ConvMotionData(motion);
    EXPECT_EQ(motion->keyData.get(), img.at(16));
    EXPECT_EQ(motion->frameCount, 24);
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(img.u32(16 + 16 * n), img.addr(128 + 32 * n));
        EXPECT_EQ(img.u32(16 + 16 * n + 8), 1u);
        EXPECT_EQ(img.u32(128 + 32 * n), static_cast<std::uint32_t>(0x10 + n));
        EXPECT_EQ(img.u32(128 + 32 * n + 4), img.addr(400));
    }
    EXPECT_EQ(img.u32(48), ByteSwap32(EventAddress(16)));
    EXPECT_EQ(img.u32(56), ByteSwap32(0x5555u));
}

// --- The generic converters of loaded files (offsets from the load address) ---

using LoadedTreeConversion = ConversionTest;

namespace {

// A chunk file's tree at offset 0 of its block: a root node with a model and a
// child, the model's vertex list, and the child node.
void BuildLoadedTree(ConsoleImage& img) {
    img.be32(0, 0x20);
    img.be32(4, 60);   // model
    img.beF(8, 10.0f);
    img.be32(44, 120); // child
    img.be32(60, 96);  // model's vertex list
    img.be32(64, 0);   // no polygon list
    img.beF(68, 1.5f);
    img.beF(80, 3.0f); // radius
    img.be32(96, (1u << 16) | 35u);
    img.be32(100, 0xDEADBEEF);
    img.be32(104, 0xFF);
    img.be32(120, 0x4);
}

} // namespace

TEST_F(LoadedTreeConversion, ConvertsAndRelocatesOncePerScope) {
    ConsoleImage img(256);
    BuildLoadedTree(img);
    QXVSwapMarksClear();
    ConvChunkObject(img.as<qzObject>(0), img.at(0), img.size());
    const qzObject* root = img.as<qzObject>(0);
    EXPECT_EQ(root->evalFlags, 0x20u);
    EXPECT_EQ(root->pos[0], 10.0f);
    EXPECT_EQ(root->model.get(), img.at(60));
    EXPECT_EQ(root->child.get(), img.as<qzObject>(120));
    EXPECT_EQ(img.as<qzObject>(120)->evalFlags, 0x4u);
    const qzChunkModel* model = img.as<qzChunkModel>(60);
    EXPECT_EQ(model->vlist.get(), img.as<std::uint32_t>(96));
    EXPECT_EQ(model->plist.get(), nullptr);
    EXPECT_EQ(model->center[0], 1.5f);
    EXPECT_EQ(model->radius, 3.0f);
    EXPECT_EQ(img.u32(100), 0xDEADBEEFu);

    const auto once = Snapshot(img);
    ConvChunkObject(img.as<qzObject>(0), img.at(0), img.size());
    EXPECT_EQ(Snapshot(img), once);
}

TEST_F(LoadedTreeConversion, WithoutAScopeASecondConversionReversesAgain) {
    ConsoleImage img(256);
    BuildLoadedTree(img);
    ConvChunkObject(img.as<qzObject>(0), img.at(0), img.size());
    ConvChunkObject(img.as<qzObject>(0), img.at(0), img.size());
    EXPECT_EQ(img.u32(0), ByteSwap32(0x20u));
}

TEST_F(LoadedTreeConversion, AChildWordAlreadyAPointerIsNotRelocatedAgain) {
    ConsoleImage img(256);
    BuildLoadedTree(img);
    img.be32(44, img.addr(120)); // above the load address: a pointer already
    ConvChunkObject(img.as<qzObject>(0), img.at(0), img.size());
    EXPECT_EQ(img.as<qzObject>(0)->child.get(), img.as<qzObject>(120));
    EXPECT_EQ(img.u32(120), ByteSwap32(0x4u)); // and not walked into
}

// A link word above the load address is taken as converted already; it is
// kept only when it leads to a whole node or model inside the block. Words
// past the block's end, or far above it, are cleared and fail the tree (the
// kart backdrop's and the player model's loaders draw what this leaves).
TEST_F(LoadedTreeConversion, ALinkAboveTheLoadAddressMustLeadInsideTheBlock) {
    struct Case {
        const char* what;
        std::size_t field;
        std::uint32_t offset; // the word is the block's address + offset
        bool kept;
    } const cases[] = {
        {"child at node 120", 44, 120, true},
        {"child whose node ends at the block's end", 44, 256 - 52, true},
        {"child one word short of a node", 44, 256 - 48, false},
        {"child past the block", 44, 4096, false},
        {"child far above", 44, 0x40000000, false},
        {"sibling past the block", 48, 300, false},
        {"model past the block", 4, 0x1000, false},
        {"child off a word", 44, 121, false},
    };
    for (const Case& c : cases) {
        ConsoleImage img(256);
        BuildLoadedTree(img);
        const std::uint32_t word = img.addr(0) + c.offset;
        img.be32(c.field, word);
        QXVSwapMarksClear();
        const bool whole = ConvChunkObject(img.as<qzObject>(0), img.at(0), img.size());
        QXVSwapMarksClose();
        EXPECT_EQ(whole, c.kept) << c.what;
        EXPECT_EQ(img.u32(c.field), c.kept ? word : 0u) << c.what;
    }
}

// A word is an offset while it is not above the load address: the word equal
// to the address is relocated (to twice the address), the next one up is a
// pointer already. The base is chosen so that twice it lands on node 120.
TEST_F(LoadedTreeConversion, AWordEqualToTheLoadAddressIsStillAnOffset) {
    struct Case {
        std::uint32_t above; // child word = base + above
        bool relocated;
    } const cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.above);
        ConsoleImage img(256);
        const std::uint32_t base = (img.addr(0) + 120) / 2;
        img.be32(44, base + c.above);
        img.be32(120, 0x4); // the child's flags
        QXVSwapMarksClear();
        ConvChunkObject(img.as<qzObject>(0), reinterpret_cast<void*>(static_cast<std::uintptr_t>(base)),
                        img.addr(0) + 256 - base);
        if (c.relocated) {
            EXPECT_EQ(img.as<qzObject>(0)->child.get(), img.as<qzObject>(120));
            EXPECT_EQ(img.u32(120), 0x4u); // walked into
        } else {
            // Not relocated (to twice the address) and not walked: taken as a
            // pointer already, and cleared, since it leads to no node on a
            // word of the buffer.
            EXPECT_NE(img.as<qzObject>(0)->child.get(), img.as<qzObject>(120));
            EXPECT_EQ(img.u32(44), 0u);
            EXPECT_EQ(img.u32(120), ByteSwap32(0x4u));
        }
    }
}

TEST_F(LoadedTreeConversion, MotionKeyArraysByKind) {
    // Two elements of two arrays each; kind 0x30 puts the vertex keys first
    // and the normal keys second (both carry data pointers); kind 0x41 puts
    // position keys first (left for their users) and the 0x40 array second
    // (two plain words a key).
    struct Case {
        std::uint16_t kind;
        bool firstConverted, secondRelocated;
    } cases[] = {{0x30, true, true}, {0x41, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ConsoleImage img(512);
        img.be32(0, 16);
        img.be32(4, 10);
        img.be16(8, c.kind);
        img.be16(10, 2);
        for (int e = 0; e < 2; ++e) {
            const std::size_t el = 16 + 16 * e;
            const std::size_t keys = 128 + 64 * e;
            img.be32(el + 0, static_cast<std::uint32_t>(keys));
            img.be32(el + 4, static_cast<std::uint32_t>(keys + 32));
            img.be32(el + 8, 1);
            img.be32(el + 12, 1);
            img.be32(keys, 5);
            img.be32(keys + 4, 400);
            img.be32(keys + 32, 6);
            img.be32(keys + 36, 400);
        }
        auto* motion = img.as<qzMotion>(0);
        ConvMotion(motion, img.at(0), 2, img.size());
        EXPECT_EQ(motion->keyData.get(), img.at(16));
        EXPECT_EQ(motion->frameCount, 10);
        EXPECT_EQ(motion->channelFlags, c.kind);
        EXPECT_EQ(motion->elementInfo, (2 << 4) | 2);
        for (int e = 0; e < 2; ++e) {
            SCOPED_TRACE(e);
            const std::size_t el = 16 + 16 * e;
            const std::size_t keys = 128 + 64 * e;
            EXPECT_EQ(img.u32(el), img.addr(keys));
            EXPECT_EQ(img.u32(el + 4), img.addr(keys + 32));
            EXPECT_EQ(img.u32(el + 8), c.firstConverted ? 1u : ByteSwap32(1u));
            EXPECT_EQ(img.u32(keys), c.firstConverted ? 5u : ByteSwap32(5u));
            EXPECT_EQ(img.u32(keys + 4), c.firstConverted ? img.addr(400) : ByteSwap32(400u));
            EXPECT_EQ(img.u32(el + 12), 1u);
            EXPECT_EQ(img.u32(keys + 32), 6u);
            EXPECT_EQ(img.u32(keys + 36), c.secondRelocated ? img.addr(400) : 400u);
        }
    }
}

TEST_F(LoadedTreeConversion, MotionOf4096ElementsKeepsItsShapeWord) {
    ConsoleImage img(12 + 4096 * 8);
    img.be32(0, 12);
    img.be16(10, 1);
    auto* motion = img.as<qzMotion>(0);
    ConvMotion(motion, img.at(0), 4096, img.size());
    EXPECT_EQ(motion->elementInfo, 1);
    ConsoleImage small(12 + 4095 * 8);
    small.be32(0, 12);
    small.be16(10, 1);
    ConvMotion(small.as<qzMotion>(0), small.at(0), 4095, small.size());
    EXPECT_EQ(small.as<qzMotion>(0)->elementInfo, (4095 << 4) | 1);
}

// Element records and shape keys are converted only inside the motion's block.
TEST_F(LoadedTreeConversion, MotionElementsAndKeysStayInsideTheBlock) {
    // One array an element (8 bytes: the key-array word and its count), elements
    // from byte 12; every element's array word is the offset 4.
    const struct {
        const char* name;
        int elements;
        std::size_t size;
        int converted;
    } cases[] = {
        {"three elements ending at the block's end", 3, 36, 3},
        {"the third one byte past it", 3, 35, 2},
        {"a fourth element past it", 4, 36, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleImage img(64);
        img.be32(0, 12);
        img.be16(10, 1);
        for (int e = 0; e < 4; ++e) img.be32(12 + 8 * e, 4);
        ConvMotion(img.as<qzMotion>(0), img.at(0), c.elements, c.size);
        for (int e = 0; e < 4; ++e) EXPECT_EQ(img.u32(12 + 8 * e), e < c.converted ? img.addr(4) : ByteSwap32(4u)) << e;
    }

    // Vertex shape keys (kind 0x10): two keys at 40 fit a 56-byte block, not a 55-byte one.
    for (const std::size_t size : {std::size_t{56}, std::size_t{55}}) {
        SCOPED_TRACE(size);
        ConsoleImage img(64);
        img.be32(0, 12);
        img.be16(8, 0x10);
        img.be16(10, 1);
        img.be32(12, 40); // the element's vertex keys
        img.be32(16, 2);  // two of them
        img.be32(40, 7);
        img.be32(48, 9);
        ConvMotion(img.as<qzMotion>(0), img.at(0), 1, size);
        EXPECT_EQ(img.u32(16), 2u);
        EXPECT_EQ(img.u32(40), size == 56 ? 7u : ByteSwap32(7u));
        EXPECT_EQ(img.u32(48), size == 56 ? 9u : ByteSwap32(9u));
    }
}

// The event converters' walks to an end mark stop at the end of the scene
// buffer when the mark is missing.
TEST_F(MotionConversion, NodeRecordsWithoutAMarkerStopAtTheEventBuffersEnd) {
    ConsoleImage img(EventBlockB(), kEventBlockSize);
    const std::size_t last = kEventBlockSize - 16; // the last whole record of two channels
    img.be32(0, EventAddress(last - 16));
    img.be16(10, 2); // two channels of a layout without key rules: only channel 0's count converts
    for (const std::size_t rec : {last - 16, last}) img.be32(rec + 8, 5);
    QXVSwapMarksClear();
    auto* motion = img.as<qzMotion>(0);
    ConvMotionHeader(motion);
    ConvMotionData(motion);
    EXPECT_EQ(img.u32(last - 16 + 8), 5u);
    EXPECT_EQ(img.u32(last + 8), 5u);
}

// Every count of a basic model is checked against the scene buffer: a mesh
// list, a mesh's primitives or an attribute's data that ends at the buffer's
// last byte is converted, one that reaches a byte past it is refused.
TEST_F(ModelConversion, CountsReachingPastTheEventBufferAreRefused) {
    constexpr std::size_t kEnd = kEventBlockSize;
    const struct Case {
        const char* name;
        int part;          // 0 mesh list, 1 primitives, 2 attribute data
        unsigned count;
        bool converted;
    } cases[] = {
        {"one mesh ending at the buffer's end", 0, 1, true},
        {"a second mesh past it", 0, 2, false},
        {"one primitive ending at the end", 1, 1, true},
        {"a second primitive past it", 1, 2, false},
        {"attribute data of two words ending at the end", 2, 2, true},
        {"a third word past it", 2, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleImage img(EventBlockB(), kEventBlockSize);
        std::size_t watch = 0; // a word the conversion swaps when it goes ahead
        img.at(64)[0] = 0xFF; // an empty attribute list
        img.be32(0, EventAddress(64));
        if (c.part == 0) {
            img.be32(8, EventAddress(kEnd - 16)); // opaque meshes
            img.be16(16, static_cast<std::uint16_t>(c.count));
            img.be32(kEnd - 16 + 12, 7);
            watch = kEnd - 16 + 12;
        } else if (c.part == 1) {
            img.be32(8, EventAddress(128));
            img.be16(16, 1);
            img.be32(128, EventAddress(kEnd - 8)); // primitives
            img.be32(128 + 4, c.count);
            img.be32(kEnd - 8 + 4, 7);
            watch = kEnd - 8 + 4;
        } else {
            img.at(64)[0] = 1; // 32-bit data, 4-byte elements
            img.at(65)[0] = 4;
            img.be16(66, static_cast<std::uint16_t>(c.count));
            img.be32(72, EventAddress(kEnd - 8));
            img.at(80)[0] = 0xFF;
            img.be32(kEnd - 8, 7);
            watch = kEnd - 8;
        }
        ConvModel(img.as<qzModel>(0));
        EXPECT_EQ(img.u32(watch), c.converted ? 7u : ByteSwap32(7u));
    }
}

// Key arrays of the event motions must lie in the scene buffer too.
TEST_F(MotionConversion, KeysReachingPastTheEventBufferAreRefused) {
    constexpr std::size_t kEnd = kEventBlockSize;
    for (const std::uint32_t keys : {1u, 2u}) {
        SCOPED_TRACE(keys);
        ConsoleImage img(EventBlockB(), kEventBlockSize);
        img.be32(0, EventAddress(16));
        img.be16(8, 0x7); // three channels of 16-byte keys
        img.be16(10, 3);
        img.be32(16, EventAddress(kEnd - 16)); // channel 0's keys: one ends at the buffer's end
        img.be32(16 + 12, keys);
        img.be32(40, EventAddress(16));        // the marker record
        img.be32(kEnd - 16 + 4, 7);
        QXVSwapMarksClear();
        auto* motion = img.as<qzMotion>(0);
        ConvMotionHeader(motion);
        ConvMotionData(motion);
        EXPECT_EQ(img.u32(kEnd - 16 + 4), keys == 1 ? 7u : ByteSwap32(7u));
    }
}

TEST_F(ModelConversion, AttributesWithoutAnEndStopAtTheEventBuffersEnd) {
    ConsoleImage img(EventBlockB(), kEventBlockSize);
    const std::size_t attrs = kEventBlockSize - 16; // one whole entry, no end entry after it
    img.be32(0, EventAddress(attrs));
    img.at(attrs)[0] = 1;
    img.be32(attrs + 4, 0x12345678);
    ConvModel(img.as<qzModel>(0));
    EXPECT_EQ(img.u32(attrs + 4), 0x12345678u);
}
