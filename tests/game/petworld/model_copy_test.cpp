// Model copies, material scrolling and the water rows: a copy is deep and
// independent of the shared tree, lists without their end are left out
// rather than read past, offsets wrap within (-256, 256), texture rows cycle.
#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "src/petworld/creature/model_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

template <typename T> T* Low(const std::vector<T>& words) {
    auto* p = static_cast<T*>(MemAllocTagged(words.size() * sizeof(T), "test", __LINE__));
    std::memcpy(p, words.data(), words.size() * sizeof(T));
    return p;
}

// One vertex (position and colour) and one textured strip of two vertices.
const std::vector<std::uint32_t> kVlist = {35u | 5u << 16, 0u | 1u << 16, 0, 0, 0, 0xFF00FF00u, 255u};
const std::vector<std::uint16_t> kPlist = {8, 3, 65, 8, 1, 2, 0, 100, 200, 0, 110, 210, 255};

// A root with a model, a child without one and a sibling with a model.
struct SharedTree {
    SharedTree() {
        for (auto& m : models) {
            m = static_cast<qzChunkModel*>(MemCallocTagged(1, sizeof(qzChunkModel), "test", __LINE__));
            m->vlist = Low(kVlist);
            m->plist = Low(kPlist);
            m->radius = 5.0f;
        }
        for (auto& n : nodes)
            n = static_cast<qzObject*>(MemCallocTagged(1, sizeof(qzObject), "test", __LINE__));
        nodes[0]->model = models[0];
        nodes[0]->pos[1] = 2.0f;
        nodes[0]->child = nodes[1];
        nodes[1]->sibling = nodes[2];
        nodes[2]->model = models[1];
        nodes[2]->ang[1] = 0x4000;
    }
    ~SharedTree() {
        for (auto* m : models) {
            MemFreeTagged(m->vlist.get(), "test", __LINE__);
            MemFreeTagged(m->plist.get(), "test", __LINE__);
            MemFreeTagged(m, "test", __LINE__);
        }
        for (auto* n : nodes)
            MemFreeTagged(n, "test", __LINE__);
    }
    qzChunkModel* models[2];
    qzObject* nodes[3];
};

TEST(ModelCopyTest, ACopyIsDeepAndItsWordsAreItsOwn) {
    SharedTree shared;
    qzObject* copy = AL_CopyObjectTree(shared.nodes[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shared.nodes[0]);
    EXPECT_FLOAT_EQ(copy->pos[1], 2.0f);
    qzObject* child = copy->child.get();
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child, shared.nodes[1]);
    EXPECT_EQ(child->model.get(), nullptr);
    qzObject* sibling = child->sibling.get();
    ASSERT_NE(sibling, nullptr);
    EXPECT_NE(sibling, shared.nodes[2]);
    EXPECT_EQ(sibling->ang[1], 0x4000);
    for (qzObject* n : {copy, sibling}) {
        auto* m = static_cast<AlChunkCopy*>(n->model.get());
        ASSERT_NE(m, nullptr);
        EXPECT_FLOAT_EQ(m->model.radius, 5.0f);
        for (auto id : m->savedIds)
            EXPECT_EQ(id, -1);
        EXPECT_EQ(std::vector<std::uint16_t>(m->model.plist.get(), m->model.plist.get() + kPlist.size()), kPlist);
        EXPECT_EQ(std::vector<std::uint32_t>(m->model.vlist.get(), m->model.vlist.get() + kVlist.size()), kVlist);
    }
    // Writing the copy leaves the shared data as it was.
    static_cast<AlChunkCopy*>(copy->model.get())->model.plist.get()[1] = 9;
    EXPECT_EQ(shared.models[0]->plist.get()[1], 3);
    AL_FreeObjectTree(copy);
    EXPECT_EQ(MemBlockMark(copy), kBlockMarkFreed);
    AL_FreeObjectTree(nullptr);
}

TEST(ModelCopyTest, VertexListsAreMeasuredWithinTheirLimit) {
    EXPECT_EQ(AL_VertexListWords(kVlist.data(), kVlist.size()), kVlist.size());
    // A chunk whose size runs past the limit, and a list with no end chunk.
    const std::vector<std::uint32_t> runs = {35u | 40u << 16, 0, 0, 255u};
    EXPECT_EQ(AL_VertexListWords(runs.data(), runs.size()), 0u);
    const std::vector<std::uint32_t> endless = {35u | 1u << 16, 0, 35u | 1u << 16, 0};
    EXPECT_EQ(AL_VertexListWords(endless.data(), endless.size()), 0u);
    EXPECT_EQ(AL_VertexListWords(nullptr, 10), 0u);
}

TEST(MaterialScrollTest, OffsetsWrapByWholeTurnsOf256) {
    struct Case {
        float in, out;
    };
    for (const Case c : {Case{300.0f, 44.0f}, Case{255.5f, 255.5f}, Case{256.0f, 0.0f}, Case{-256.0f, 0.0f},
                         Case{-255.0f, -255.0f}, Case{-600.0f, -88.0f}, Case{1000.0f, 232.0f}})
        EXPECT_FLOAT_EQ(AL_WrapScrollOffset(c.in), c.out) << c.in;
}

TEST(MaterialScrollTest, AStepMovesEveryStripCoordinateOfTheCopyFromItsBase) {
    SharedTree shared;
    AlMaterialScroll* s = AL_CreateMaterialScroll(shared.nodes[0], 300.0f, -1.5f);
    ASSERT_NE(s, nullptr);
    AL_MaterialScrollStep(s);
    EXPECT_FLOAT_EQ(s->u, 44.0f);
    EXPECT_FLOAT_EQ(s->v, -1.5f);
    const std::uint16_t* p = static_cast<AlChunkCopy*>(s->tree->model.get())->model.plist.get();
    EXPECT_EQ(p[7], 144);
    EXPECT_EQ(p[8], 199);
    EXPECT_EQ(p[10], 154);
    EXPECT_EQ(p[11], 209);
    EXPECT_EQ(p[1], 3); // the texture chunk is not a coordinate
    AL_MaterialScrollStep(s);
    EXPECT_EQ(p[7], 188); // from the base, not from the last step
    EXPECT_EQ(p[8], 197);
    // The shared tree is untouched.
    EXPECT_EQ(shared.models[0]->plist.get()[7], 100);
    AL_FreeMaterialScroll(s);
    EXPECT_EQ(AL_CreateMaterialScroll(nullptr, 1.0f, 1.0f), nullptr);
}

TEST(WaterRowTest, TextureFramesCycleThroughTheirRange) {
    AlWaterRow row{nullptr, nullptr, 10.0f, 4.0f, 0.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f};
    float current = AL_WaterTextureStart(row);
    std::vector<int> ids;
    for (int f = 0; f < 10; ++f) {
        current = AL_WaterTextureStep(row, current);
        ids.push_back(static_cast<int>(current));
    }
    EXPECT_EQ(ids, (std::vector<int>{10, 11, 11, 12, 12, 13, 13, 10, 10, 11}));
    // Backwards from first + count - start.
    row.speed = -1.0f;
    row.start = 1.0f;
    current = AL_WaterTextureStart(row);
    EXPECT_FLOAT_EQ(current, 13.0f);
    ids.clear();
    for (int f = 0; f < 5; ++f) {
        current = AL_WaterTextureStep(row, current);
        ids.push_back(static_cast<int>(current));
    }
    EXPECT_EQ(ids, (std::vector<int>{12, 11, 10, 13, 12}));
}

} // namespace
