// Colour bands on a square vertex grid: where the bands stand frame by frame,
// the picture cycle, which chunks count as a grid, the rewrite's room, and
// the drawn copy (the source never written, a grid that overruns its own
// chunk refused).
#include "src/effect/ef_colour_bands.h"

#include "graphics/model/qz_chunk_model.h"
#include "tools/testing/low_chunk_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace ef_colour_bands_test {

TEST(ColourBands, ColourPatternMovesOneRowEveryFiftyFrames) {
    struct Case {
        std::uint32_t frame;
        int row;
        float blend;
    };
    const Case cases[] = {
        {0, 0, 0.0f}, {49, 0, 0.98f}, {50, 1, 0.0f}, {549, 10, 0.98f}, {550, 0, 0.0f}, {1099, 10, 0.98f},
    };
    for (const Case& c : cases) {
        const ColourBandScroll at = ColourBandScrollAt(c.frame, 11);
        EXPECT_EQ(at.row, c.row) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(at.blend, c.blend) << "frame " << c.frame;
    }
}

TEST(ColourBands, TextureChangesEverySecondFrame) {
    const std::uint32_t frames[] = {0, 1, 2, 3, 39, 40, 41, 42};
    const int textures[] = {0, 0, 1, 1, 19, 0, 0, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ColourBandTextureAt(frames[i]), textures[i]) << "frame " << frames[i];
}

TEST(ColourBands, OnlyASquareGridWithVerticesIsDrawn) {
    const std::uint32_t counts[] = {0, 1, 2, 8, 9, 10, 120, 121, 122, 144};
    const int sides[] = {0, 1, 0, 0, 3, 0, 0, 11, 0, 12};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(ColourBandSide(counts[i] << 16 | 0x1234u), sides[i]) << counts[i];
}

TEST(ColourBands, RewriteBlendsRowsAndNeverWritesPastItsRoom) {
    // Three rows of three: blue 0x10, 0x30, 0x50 by row.
    ColourBandVertex in[9];
    for (int i = 0; i < 9; ++i)
        in[i] = {static_cast<float>(i % 3) + 1.0f, -2.0f, static_cast<float>(i / 3) + 5.0f,
                 0xFF000000u | (0x10u + 0x20u * static_cast<std::uint32_t>(i / 3))};
    ColourBandVertex out[10];
    const ColourBandVertex guard = {7.0f, 7.0f, 7.0f, 0xDEADBEEFu};
    for (ColourBandVertex& v : out) v = guard;
    // Frame 75: row 1, half way to row 2.
    ASSERT_TRUE(ColourBandRewrite(9u << 16, in, out, 9, 75));
    const std::uint32_t blue[3] = {0x40, 0x30, 0x20};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(out[i].colour, 0xFF000000u | blue[i / 3]) << i;
        EXPECT_EQ(out[i].x, in[i].x) << i;
        EXPECT_EQ(out[i].y, in[i].y) << i;
        EXPECT_EQ(out[i].z, in[i].z) << i;
    }
    EXPECT_EQ(out[9].colour, guard.colour);

    // No vertex, a count that is no square, and a grid larger than the room.
    for (const std::uint32_t n : {0u, 8u, 16u, 144u}) {
        for (ColourBandVertex& v : out) v = guard;
        EXPECT_FALSE(ColourBandRewrite(n << 16, in, out, 9, 75)) << n;
        for (const ColourBandVertex& v : out) EXPECT_EQ(v.colour, guard.colour) << n;
    }
}


// A grid of side x side vertices (type 35; blue 0x10 + 0x20 a row), whose
// chunk claims `sizeWords` words, and a polygon list of a texture chunk
// (picture 5 with both flag bits) and an empty strip.
demodata::ChunkModelWords Grid(int side, std::uint32_t sizeWords) {
    demodata::ChunkModelWords w;
    const std::uint32_t n = static_cast<std::uint32_t>(side * side);
    w.vertices = {35u | sizeWords << 16, n << 16};
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t row = i / static_cast<std::uint32_t>(side);
        w.vertices.insert(w.vertices.end(), {std::bit_cast<std::uint32_t>(static_cast<float>(i)), 0u, 0u,
                                             0xFF000000u | (0x10u + 0x20u * row)});
    }
    w.vertices.push_back(255u);
    w.polygons = {0x0008, 0xC005, 0x0040, 1, 0, 0x00FF};
    return w;
}

TEST(ColourBands, CopyTakesTheBandsAndThePictureAndLeavesTheSourceAlone) {
    const demodata::ChunkModelWords words = Grid(3, 1 + 4 * 9);
    const chunktest::LowChunkModel source(words);
    ColourBandCopy copy{};
    // Frame 75: row 1 half way to row 2; picture 37 mod 20.
    qzChunkModel* drawn = ColourBandCopyMake(&copy, source.get(), 75);
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(drawn, source.get());
    const std::uint32_t* v = drawn->vlist.get();
    EXPECT_EQ(v[0], words.vertices[0]);
    EXPECT_EQ(v[1], words.vertices[1]);
    const std::uint32_t blue[3] = {0x40, 0x30, 0x20};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(v[2 + 4 * i], words.vertices[2 + 4 * i]) << i;
        EXPECT_EQ(v[2 + 4 * i + 3], 0xFF000000u | blue[i / 3]) << i;
    }
    EXPECT_EQ(v[2 + 4 * 9], 255u);
    EXPECT_EQ(drawn->plist.get()[1], 0xC000u | 17u);
    EXPECT_EQ(drawn->radius, source.get()->radius);
    // The source keeps its words.
    for (std::size_t i = 0; i < words.vertices.size(); ++i) EXPECT_EQ(source.get()->vlist.get()[i], words.vertices[i]) << i;
    EXPECT_EQ(source.get()->plist.get()[1], 0xC005u);

    // The next frame reuses the blocks.
    const std::uint32_t* before = drawn->vlist.get();
    EXPECT_EQ(ColourBandCopyMake(&copy, source.get(), 76), drawn);
    EXPECT_EQ(drawn->vlist.get(), before);
    ColourBandCopyFree(&copy);
    EXPECT_EQ(copy.model, nullptr);
    EXPECT_EQ(copy.vertices, nullptr);
    EXPECT_EQ(copy.polygons, nullptr);
}

TEST(ColourBands, AGridThatOverrunsItsOwnChunkOrIsNoGridIsNotDrawn) {
    struct Case {
        int side;
        std::uint32_t size;  // the chunk's own word count after its header word
        std::uint32_t type;
        bool drawn;
    };
    const Case cases[] = {
        {3, 1 + 4 * 9, 35, true},  // exactly its vertices
        {3, 4 * 9, 35, false},     // one word short
        {3, 2 + 4 * 9, 35, true},
        {3, 1 + 4 * 9, 34, false}, // positions only: no colours to move
    };
    for (const Case& c : cases) {
        demodata::ChunkModelWords words = Grid(c.side, c.size);
        words.vertices[0] = c.type | c.size << 16;
        const chunktest::LowChunkModel source(words);
        ColourBandCopy copy{};
        EXPECT_EQ(ColourBandCopyMake(&copy, source.get(), 0) != nullptr, c.drawn) << c.size << " " << c.type;
        ColourBandCopyFree(&copy);
    }
    // A vertex count that is no square.
    demodata::ChunkModelWords words = Grid(3, 1 + 4 * 9);
    words.vertices[1] = 8u << 16;
    const chunktest::LowChunkModel source(words);
    ColourBandCopy copy{};
    EXPECT_EQ(ColourBandCopyMake(&copy, source.get(), 0), nullptr);
    EXPECT_EQ(ColourBandCopyMake(&copy, nullptr, 0), nullptr);
    ColourBandCopyFree(&copy);
}

} // namespace ef_colour_bands_test
