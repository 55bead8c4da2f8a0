// Materials tinted for one draw: only the colours of material chunks change,
// channel by channel, every other word of the list is copied as it stands,
// and a list without an end within the room is refused.
#include "src/effect/ef_tintmaterials.h"

#include "graphics/model/qz_chunk_model.h"
#include "tools/demodata/chunk_model_writer.h"
#include "tools/testing/low_chunk_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ef_tintmaterials_test {

// A material with diffuse and ambient colours (tag 0x23), a texture chunk, a
// material without colours, a strip and the end.
const std::vector<std::uint16_t> kList = {
    0x0023, 4, 0x3412, 0xFF56, 0x2010, 0x4030, // diffuse A FF R 12 G 34 B 56; ambient A 40
    0x0008, 0xC005,                             // texture 5 with its two flag bits
    0x0010, 0,                                  // a material without colours
    0x0040, 2, 0x1111, 0x2222,                  // a strip: never touched
    0x00FF,
};

TEST(TintMaterials, ColoursOfMaterialsAreScaledChannelByChannel) {
    struct Case {
        std::uint32_t tint;
        std::uint16_t diffuse0, diffuse1, ambient0, ambient1;
    };
    const Case cases[] = {
        {0xFFFFFFFFu, 0x3412, 0xFF56, 0x2010, 0x4030}, // white keeps every channel
        {0x80FFFFFFu, 0x3412, 0x8056, 0x2010, 0x2030}, // alpha over white: 255 -> 128, 64 -> 32
        {0x01FFFFFFu, 0x3412, 0x0156, 0x2010, 0x0030}, // 64 x 1 / 255 truncates to 0
        {0xFF00FF00u, 0x3400, 0xFF00, 0x2000, 0x4000}, // green only
        {0x00000000u, 0x0000, 0x0000, 0x0000, 0x0000},
    };
    for (const Case& c : cases) {
        const std::uint16_t* out = ModelTintMaterials(kList.data(), c.tint);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out[2], c.diffuse0) << std::hex << c.tint;
        EXPECT_EQ(out[3], c.diffuse1) << std::hex << c.tint;
        EXPECT_EQ(out[4], c.ambient0) << std::hex << c.tint;
        EXPECT_EQ(out[5], c.ambient1) << std::hex << c.tint;
        for (std::size_t i : {0u, 1u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u})
            EXPECT_EQ(out[i], kList[i]) << "word " << i << " tint " << std::hex << c.tint;
    }
}

TEST(TintMaterials, DiffuseOnlyMaterialLeavesTheNextChunkAlone) {
    // Tag 0x11: one colour; the texture word after it must not be read as one.
    const std::vector<std::uint16_t> list = {0x0011, 2, 0x3412, 0xFF56, 0x0008, 0xFFFF, 0x00FF};
    const std::uint16_t* out = ModelTintMaterials(list.data(), 0x80FFFFFFu);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[3], 0x8056);
    EXPECT_EQ(out[5], 0xFFFF);
    // A chunk claiming more colours than its size holds tints only those inside.
    const std::vector<std::uint16_t> shortChunk = {0x0013, 2, 0x3412, 0xFF56, 0x0008, 0xFFFF, 0x00FF};
    out = ModelTintMaterials(shortChunk.data(), 0x80FFFFFFu);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[3], 0x8056);
    EXPECT_EQ(out[4], 0x0008);
    EXPECT_EQ(out[5], 0xFFFF);
}

TEST(TintMaterials, ListsBeyondTheRoomOrWithoutAnEndAreRefused) {
    EXPECT_EQ(ModelTintMaterials(nullptr, 0x80FFFFFFu), nullptr);
    // Blend chunks of one word each: the room's last word still fits, one more does not.
    std::vector<std::uint16_t> fits(kTintListWordsMax - 1, 0x0001);
    fits.push_back(0x00FF);
    EXPECT_NE(ModelTintMaterials(fits.data(), 0x80FFFFFFu), nullptr);
    std::vector<std::uint16_t> tooLong(kTintListWordsMax, 0x0001);
    tooLong.push_back(0x00FF);
    EXPECT_EQ(ModelTintMaterials(tooLong.data(), 0x80FFFFFFu), nullptr);
}

TEST(TintMaterials, OnlyAColouredMaterialFirstCountsAsLeading) {
    demodata::ChunkModelWords words;
    words.vertices = {0xFF};
    words.polygons = kList;
    chunktest::LowChunkModel leading(words);
    EXPECT_TRUE(ChunkModelLeadsWithMaterial(leading.get()));
    words.polygons = {0x0008, 0x0005, 0x0023, 4, 0, 0, 0, 0, 0x00FF};
    chunktest::LowChunkModel texture(words);
    EXPECT_FALSE(ChunkModelLeadsWithMaterial(texture.get()));
    words.polygons = {0x0021, 2, 0, 0, 0x00FF};
    chunktest::LowChunkModel other(words);
    EXPECT_FALSE(ChunkModelLeadsWithMaterial(other.get()));
    EXPECT_FALSE(ChunkModelLeadsWithMaterial(nullptr));
}

} // namespace ef_tintmaterials_test
