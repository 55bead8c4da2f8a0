// The chunk strip emitters' walk: windings to cull codes, double-sided and
// fading chunks, texture coordinates, the count word, and lists or indices
// that run past what they hold.
#include "src/petworld/kit/al_chunk_strip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One call of the emitter's callback. The vertices are copied out of the pointer, so a test can
// compare strips after the walk has returned.
struct Strip {
    int cull;
    std::vector<AL_StripVertex> v;
};

// Runs once for each strip emitted. The context must be the vector that Walk passes as its last
// argument, and strips are kept in call order, which the fading test relies on.
void Collect(void* context, int cull, const AL_StripVertex* v, int n) {
    static_cast<std::vector<Strip>*>(context)->push_back({cull, std::vector<AL_StripVertex>(v, v + n)});
}

class ChunkStripTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each component tells its vertex and axis: vertex 2 lies at (20, 21, 22) with normal (-2,
        // -3, -4), so a wrong index, stride or array shows up as a wrong number.
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 3; ++k) {
                pos_[i][k] = static_cast<float>(10 * i + k);
                nrm_[i][k] = static_cast<float>(-i - k);
            }
            col_[i] = 0x11223300u + static_cast<std::uint32_t>(i); // RGBA
        }
        // The strides are in bytes, and the last 4 is the vertex count that bounds the indices.
        // The pointers lead into this fixture's own members.
        arrays_ = {reinterpret_cast<const std::uint8_t*>(pos_), 12, reinterpret_cast<const std::uint8_t*>(nrm_), 12,
                   reinterpret_cast<const std::uint8_t*>(col_), 4, 4};
    }
    // A words of 0 stands for the whole list. Another value only shortens the length the walk is
    // told, with the data behind it still there.
    std::vector<Strip> Walk(int member, const std::vector<std::int16_t>& list, std::uint16_t count, bool sides,
                            bool fading, std::size_t words = 0) {
        std::vector<Strip> out;
        AL_ChunkStripWalk(member, list.data(), words ? words : list.size(), count, sides, fading, arrays_, Collect,
                          &out);
        return out;
    }
    float pos_[4][3];
    float nrm_[4][3];
    std::uint32_t col_[4];
    AL_StripArrays arrays_{};
};

TEST_F(ChunkStripTest, TheWindingPicksTheCullCodeUnlessTheChunkIsDoubleSided) {
    // Two strips over the same vertices: the count 3 gives cull code 1, and -3, also three
    // vertices, is the opposite winding with code 2.
    const std::vector<std::int16_t> list = {3, 0, 1, 2, -3, 0, 1, 2};
    struct Row {
        bool sides;
        int first, second;
    };
    for (const Row& r : {Row{false, 1, 2}, Row{true, 0, 0}}) {
        const auto strips = Walk(3, list, 2, r.sides, false);
        ASSERT_EQ(strips.size(), 2u);
        EXPECT_EQ(strips[0].cull, r.first);
        EXPECT_EQ(strips[1].cull, r.second);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(strips[1].v[i].p[0], strips[0].v[i].p[0]) << "the same vertices";
            EXPECT_FLOAT_EQ(strips[0].v[i].p[2], 10.0f * i + 2.0f);
            EXPECT_FLOAT_EQ(strips[0].v[i].n[1], -i - 1.0f);
            EXPECT_EQ(strips[0].v[i].argb, 0x00112233u + (static_cast<std::uint32_t>(i) << 24)) << "RGBA to ARGB";
        }
    }
}

TEST_F(ChunkStripTest, AFadingChunkOfMemberFiveIsDrawnTwiceBackFacesFirst) {
    // Each reference is three words, an index and then two texture words, here all 0.
    const std::vector<std::int16_t> list = {3, 0, 0, 0, 1, 0, 0, 2, 0, 0};
    struct Row {
        bool sides, fading;
        std::vector<int> culls;
    };
    // Fading wins over double-sided: the last row gives 2 then 1, not a single 0.
    const Row rows[] = {{false, false, {1}}, {true, false, {0}}, {false, true, {2, 1}}, {true, true, {2, 1}}};
    for (const Row& r : rows) {
        const auto strips = Walk(5, list, 1, r.sides, r.fading);
        ASSERT_EQ(strips.size(), r.culls.size()) << r.sides << r.fading;
        for (std::size_t i = 0; i < strips.size(); ++i)
            EXPECT_EQ(strips[i].cull, r.culls[i]) << r.sides << r.fading << i;
    }
    EXPECT_EQ(Walk(6, list, 1, false, true).size(), 1u) << "only member 5 fades";
}

TEST_F(ChunkStripTest, TextureCoordinatesAreIn255thsAndMemberSevenSkipsThem) {
    // Divided by 255, the words 255, -51 and 510 give 1.0, -0.2 and 2.0, so coordinates may be
    // negative or above 1.
    const std::vector<std::int16_t> list = {3, 0, 255, 0, 1, -51, 510, 2, 0, 0};
    auto strips = Walk(4, list, 1, false, false);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_FLOAT_EQ(strips[0].v[0].u, 1.0f);
    EXPECT_FLOAT_EQ(strips[0].v[1].u, -0.2f);
    EXPECT_FLOAT_EQ(strips[0].v[1].v, 2.0f);
    EXPECT_FLOAT_EQ(strips[0].v[1].p[0], 10.0f);
    strips = Walk(7, list, 1, false, false);
    ASSERT_EQ(strips.size(), 1u);
    EXPECT_FLOAT_EQ(strips[0].v[2].p[0], 20.0f) << "the references still take three words";
    EXPECT_FLOAT_EQ(strips[0].v[0].u, 0.0f);
}

TEST_F(ChunkStripTest, TheCountsTopBitsAreNotStripsAndShortListsOrBadIndicesStop) {
    const std::vector<std::int16_t> list = {3, 0, 1, 2, 3, 1, 2, 3};
    // 0xC002 without its top two bits is 2.
    EXPECT_EQ(Walk(1, list, 0xC002, false, false).size(), 2u);
    EXPECT_EQ(Walk(1, list, 2, false, false).size(), 2u);
    EXPECT_EQ(Walk(1, list, 3, false, false).size(), 2u) << "a third strip past the list";
    // The first strip takes four of the seven words, leaving three for a second that needs four;
    // no partial strip is emitted.
    EXPECT_EQ(Walk(1, list, 2, false, false, 7).size(), 1u) << "the second strip runs past the words";
    // The bad index is in the middle of the second strip, which is dropped whole while the first
    // stays.
    const std::vector<std::int16_t> bad = {3, 0, 1, 2, 3, 1, 4, 3};
    EXPECT_EQ(Walk(1, bad, 2, false, false).size(), 1u) << "vertex 4 lies past the four of the arrays";
    EXPECT_EQ(Walk(8, list, 2, false, false).size(), 0u);
}

} // namespace
