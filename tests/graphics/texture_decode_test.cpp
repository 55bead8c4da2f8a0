// Console texture decoding: each decoder against texels worked out by hand
// (twiddle order, VQ code books, 4-bit indices, bump angles, the tiled
// formats), the damaged cases that must stay inside their buffers, and the
// two entries making device textures on the recording device.
#include "graphics/texture/texture_decode.h"

#include "engine/RenderCore/Texture.h"
#include "graphics/texture/qz_texture.h"
#include "tests/engine/render_test_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Magic::RenderCore::PixelFormat;
using Magic::RenderCore::Texture;

constexpr std::uint8_t kGuard = 0xAB;

// A level of width x height texels with `pitch` bytes a row, surrounded by
// guard bytes so writes outside it show.
class Level {
  public:
    Level(int width, int height, int pitch) : width_(width), height_(height), pitch_(pitch) {
        bytes_.assign(static_cast<std::size_t>(pitch) * height + 2 * kPad, kGuard);
        for (int y = 0; y < height; ++y)
            std::memset(Row(y), 0, static_cast<std::size_t>(pitch));
    }
    TexelTarget Target() { return {bytes_.data() + kPad, pitch_, width_, height_}; }
    std::uint8_t* Row(int y) { return bytes_.data() + kPad + static_cast<std::size_t>(y) * pitch_; }
    std::uint16_t U16(int x, int y) {
        std::uint16_t v;
        std::memcpy(&v, Row(y) + 2 * x, 2);
        return v;
    }
    std::uint32_t U32(int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, Row(y) + 4 * x, 4);
        return v;
    }
    std::uint8_t U8(int x, int y) { return Row(y)[x]; }
    // Guards before and after the level and the pad at each row's end untouched.
    bool GuardsIntact(int rowBytes) {
        for (int i = 0; i < kPad; ++i)
            if (bytes_[i] != kGuard || bytes_[bytes_.size() - 1 - i] != kGuard) return false;
        for (int y = 0; y < height_; ++y)
            for (int i = rowBytes; i < pitch_; ++i)
                if (Row(y)[i] != 0) return false;
        return true;
    }

  private:
    static constexpr int kPad = 64;
    int width_, height_, pitch_;
    Bytes bytes_;
};

TexelSource Source(const Bytes& bytes) {
    return {bytes.data(), bytes.size()};
}

// 16-bit texels 0, 1, 2, ... stored low byte first.
Bytes Counting16(int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<std::uint8_t>(i));
        out.push_back(static_cast<std::uint8_t>(i >> 8));
    }
    return out;
}

void PutLE16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

TEST(TwiddleOrder, InterleavesYIntoEvenAndXIntoOddBits) {
    struct Case {
        std::uint32_t x, y, index;
    } cases[] = {{0, 0, 0}, {0, 1, 1},  {1, 0, 2},  {1, 1, 3}, {0, 2, 4},
                 {2, 0, 8}, {3, 3, 15}, {4, 0, 32}, {7, 7, 63}};
    for (const Case& c : cases)
        EXPECT_EQ(TwiddleIndex(c.x, c.y), c.index) << c.x << "," << c.y;
}

TEST(TwiddleOrder, MipLevelsByWidth) {
    EXPECT_EQ(MipLevelCount(1), 1);
    EXPECT_EQ(MipLevelCount(8), 4);
    EXPECT_EQ(MipLevelCount(1024), 11);
    EXPECT_EQ(MipLevelCount(24), 0);
    EXPECT_EQ(MipLevelCount(2048), 0);
}

TEST(PvrDecoders, TwiddledCopyFetchesTexelsInTwiddleOrder) {
    Level level(8, 8, 16);
    TwiddledCopy(level.Target(), Source(Counting16(64)), 2);
    EXPECT_EQ(level.U16(0, 1), 1); // source texel 1
    EXPECT_EQ(level.U16(1, 0), 2); // source texel 2
    EXPECT_EQ(level.U16(2, 0), 8);
    EXPECT_EQ(level.U16(7, 7), 63);
    EXPECT_TRUE(level.GuardsIntact(16));
}

// Damaged headers and data: the decoder writes only inside the level and
// reads only inside the source.
TEST(PvrDecoders, TwiddledTextureLowerThanWideStaysInsideItsRows) {
    Level level(8, 2, 16);
    TwiddledCopy(level.Target(), Source(Counting16(64)), 2);
    EXPECT_EQ(level.U16(0, 1), 1);
    EXPECT_EQ(level.U16(2, 1), 9);
    EXPECT_TRUE(level.GuardsIntact(16));
}

TEST(PvrDecoders, PitchWiderThanTheRowLeavesThePadding) {
    Level level(4, 4, 12);
    TwiddledCopy(level.Target(), Source(Counting16(16)), 2);
    EXPECT_EQ(level.U16(1, 1), 3);
    EXPECT_EQ(level.U16(3, 3), 15);
    EXPECT_TRUE(level.GuardsIntact(8));

    Level linear(4, 2, 24);
    const Bytes rows = Counting16(8);
    LinearCopy(linear.Target(), Source(rows), 2);
    EXPECT_EQ(linear.U16(0, 1), 4);
    EXPECT_EQ(linear.U16(3, 1), 7);
    EXPECT_TRUE(linear.GuardsIntact(8));
}

TEST(PvrDecoders, ShortSourceDecodesWhatIsThereAndZerosTheRest) {
    // Exactly-sized sources, so a read past them is caught by the sanitizer.
    const Bytes ten = Counting16(10);
    Level twiddled(8, 8, 16);
    TwiddledCopy(twiddled.Target(), Source(ten), 2);
    EXPECT_EQ(twiddled.U16(1, 1), 3);
    EXPECT_EQ(twiddled.U16(0, 2), 4);
    EXPECT_EQ(twiddled.U16(7, 7), 0);

    Level vq(8, 8, 16);
    const Bytes partBook(4, 0x11);
    VqDecode(vq.Target(), Source(partBook), 2);
    EXPECT_EQ(vq.U16(0, 0), 0); // entry 0 only half there, no index bytes
    EXPECT_TRUE(vq.GuardsIntact(16));

    Level index4(8, 8, 8);
    const Bytes three = {0x21, 0x43, 0x65};
    Index4Expand(index4.Target(), Source(three), 1);
    EXPECT_EQ(index4.U8(0, 0), 1);
    EXPECT_EQ(index4.U8(0, 2), 5); // block (0, 1): bytes 2 and 3, only one there
    EXPECT_EQ(index4.U8(0, 3), 6);
    EXPECT_EQ(index4.U8(1, 2), 0);
    EXPECT_TRUE(index4.GuardsIntact(8));

    Level tiles(8, 8, 32);
    const Bytes fewTexels = {0xFF, 0xFF, 0x80, 0x00};
    Rgb5a3ToArgb(tiles.Target(), Source(fewTexels));
    EXPECT_EQ(tiles.U32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(tiles.U32(1, 0), 0xFF000000u);
    EXPECT_EQ(tiles.U32(2, 0), 0x00000000u);
}

TEST(PvrDecoders, VqPlacesEachEntryDownTheLeftColumnThenTheRight) {
    Bytes data;
    // Code book: entry e holds texels e*0x100 + 0..3; 256 entries of 8 bytes.
    for (int e = 0; e < 256; ++e)
        for (int t = 0; t < 4; ++t)
            PutLE16(data, static_cast<std::uint16_t>(e * 0x100 + t));
    // 4 x 4 texels: 2 x 2 blocks, index bytes in twiddle order of the blocks.
    data.push_back(7);  // block (0, 0)
    data.push_back(8);  // block (0, 1)
    data.push_back(9);  // block (1, 0)
    data.push_back(10); // block (1, 1)
    Level level(4, 4, 8);
    VqDecode(level.Target(), Source(data), 2);
    EXPECT_EQ(level.U16(0, 0), 0x700);
    EXPECT_EQ(level.U16(0, 1), 0x701);
    EXPECT_EQ(level.U16(1, 0), 0x702);
    EXPECT_EQ(level.U16(1, 1), 0x703);
    EXPECT_EQ(level.U16(0, 2), 0x800);
    EXPECT_EQ(level.U16(2, 0), 0x900);
    EXPECT_EQ(level.U16(3, 3), 0xA03);
    EXPECT_TRUE(level.GuardsIntact(8));

    // Mipmapped: the 1 x 1 level takes texel 3 of its entry; the 2 x 2 level
    // follows with one index byte.
    Bytes mip(data.begin(), data.begin() + 2048);
    mip.push_back(5);
    mip.push_back(6);
    Level one(1, 1, 2);
    VqMipDecode(one.Target(), Source(mip), 2, 0);
    EXPECT_EQ(one.U16(0, 0), 0x503);
    Level two(2, 2, 4);
    VqMipDecode(two.Target(), Source(mip), 2, 1);
    EXPECT_EQ(two.U16(0, 1), 0x601);
    EXPECT_EQ(two.U16(1, 1), 0x603);
}

TEST(PvrDecoders, SmallVqUsesTheCodeBookOfItsWidth) {
    // Width 16: 128-byte book (16 entries), then 64 index bytes.
    Bytes data;
    for (int e = 0; e < 16; ++e)
        for (int t = 0; t < 4; ++t)
            PutLE16(data, static_cast<std::uint16_t>(0x1000 + e * 0x10 + t));
    for (int i = 0; i < 64; ++i)
        data.push_back(static_cast<std::uint8_t>(i == 0 ? 3 : 200));
    Level level(16, 16, 32);
    SmallVqDecode(level.Target(), Source(data), 2);
    EXPECT_EQ(level.U16(1, 1), 0x1033);
    EXPECT_EQ(level.U16(2, 0), 0); // entry 200 lies past the small book
    EXPECT_TRUE(level.GuardsIntact(32));

    // Width 128 has no small book: nothing is written.
    Level wide(128, 2, 256);
    SmallVqDecode(wide.Target(), Source(data), 2);
    EXPECT_EQ(wide.U16(0, 0), 0);
}

TEST(PvrDecoders, Index4ExpandsNibblePairsOfEachBlock) {
    // 4 x 4: block (bx, by) reads the byte pair at 2 * T(bx, by).
    const Bytes data = {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F};
    Level level(4, 4, 4);
    Index4Expand(level.Target(), Source(data), 1);
    EXPECT_EQ(level.U8(0, 0), 1); // first byte, low nibble
    EXPECT_EQ(level.U8(1, 0), 3); // second byte, low nibble
    EXPECT_EQ(level.U8(0, 1), 2); // first byte, high nibble
    EXPECT_EQ(level.U8(1, 1), 4); // second byte, high nibble
    EXPECT_EQ(level.U8(0, 2), 5); // block (0, 1): pair 1
    EXPECT_EQ(level.U8(2, 0), 9); // block (1, 0): pair 2
    EXPECT_EQ(level.U8(3, 3), 0);
}

TEST(PvrDecoders, BumpTexelsBecomeRepeatedNibbles) {
    struct Case {
        std::uint8_t high;
        std::uint16_t texel;
    } cases[] = {{0, 0x7777}, {64, 0x0000}, {192, 0xEEEE}, {128, 0x7777}};
    for (const Case& c : cases) {
        const Bytes data = {0x55, c.high};
        Level level(1, 1, 2);
        BumpConvert(level.Target(), Source(data), 2);
        EXPECT_EQ(level.U16(0, 0), c.texel) << int(c.high);
    }
}

TEST(PvrDecoders, TwiddledMipLevelsFollowEachOtherFromTheSmallest) {
    // Data from +2: 1 x 1 (1 texel), 2 x 2 (4), 4 x 4 (16), 8-bit texels.
    Bytes data = {0xEE, 0xEE, 10, 20, 21, 22, 23};
    for (int i = 0; i < 16; ++i)
        data.push_back(static_cast<std::uint8_t>(100 + i));
    Level one(1, 1, 1), two(2, 2, 2), four(4, 4, 4);
    TwiddledMipCopy(one.Target(), Source(data), 1, 0, 2);
    TwiddledMipCopy(two.Target(), Source(data), 1, 1, 2);
    TwiddledMipCopy(four.Target(), Source(data), 1, 2, 2);
    EXPECT_EQ(one.U8(0, 0), 10);
    EXPECT_EQ(two.U8(1, 0), 22);
    EXPECT_EQ(four.U8(0, 1), 101);
    EXPECT_EQ(four.U8(3, 3), 115);
    // Data format 0x1200 starts 6 bytes in.
    Level six(1, 1, 1);
    TwiddledMipCopy(six.Target(), Source(data), 1, 0, 6);
    EXPECT_EQ(six.U8(0, 0), 23);
}

TEST(GvrDecoders, Rgb5a3Texels) {
    struct Case {
        std::uint16_t v;
        std::uint32_t argb;
    } cases[] = {
        {0xFFFF, 0xFFFFFFFFu}, {0x7000, 0xFF000000u}, {0x0F00, 0x00FF0000u},
        {0x8000, 0xFF000000u}, {0xFC00, 0xFFFF0000u}, {0x3A5F, 0x6DAA55FFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rgb5a3ToArgbTexel(c.v), c.argb) << std::hex << c.v;
}

TEST(GvrDecoders, Rgb5a3TilesGoInRowMajorTileOrder) {
    // 8 x 4: tile 0 covers x 0-3, tile 1 x 4-7; texels high byte first.
    Bytes data;
    for (int i = 0; i < 32; ++i) {
        data.push_back(0x80);
        data.push_back(static_cast<std::uint8_t>(i)); // blue = i
    }
    Level level(8, 4, 32);
    Rgb5a3ToArgb(level.Target(), Source(data));
    EXPECT_EQ(level.U32(1, 0) & 0xFF, 1u * 255 / 31);
    EXPECT_EQ(level.U32(0, 1) & 0xFF, 4u * 255 / 31);
    EXPECT_EQ(level.U32(4, 0) & 0xFF, 16u * 255 / 31);
    EXPECT_EQ(level.U32(7, 3) & 0xFF, 31u * 255 / 31);
}

TEST(GvrDecoders, CmprSubBlocksBecomeDxt1Blocks) {
    const std::uint8_t in[8] = {0x12, 0x34, 0x56, 0x78, 0b00011011, 0xFF, 0x00, 0b11000000};
    std::uint8_t out[8];
    CmprBlockToDxt1(in, out);
    const std::uint8_t expected[8] = {0x34, 0x12, 0x78, 0x56, 0b11100100, 0xFF, 0x00, 0b00000011};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);

    // 16 x 8: two tiles side by side, four sub-blocks each; the first byte of
    // each sub-block names it.
    Bytes data;
    for (int s = 0; s < 8; ++s) {
        const std::uint8_t block[8] = {0, static_cast<std::uint8_t>(s + 1), 0, 0, 0, 0, 0, 0};
        data.insert(data.end(), block, block + 8);
    }
    Level level(16, 8, 32); // DXT1 rows: 4 blocks of 8 bytes
    CmprToDxt1(level.Target(), Source(data));
    const auto blockTag = [&](int bx, int by) { return level.Row(by)[bx * 8]; };
    EXPECT_EQ(blockTag(0, 0), 1);
    EXPECT_EQ(blockTag(1, 0), 2);
    EXPECT_EQ(blockTag(0, 1), 3);
    EXPECT_EQ(blockTag(1, 1), 4);
    EXPECT_EQ(blockTag(2, 0), 5);
    EXPECT_EQ(blockTag(3, 1), 8);

    // A 4 x 4 texture holds one block of its 8 x 8 tile.
    Level small(4, 4, 8);
    CmprToDxt1(small.Target(), Source(data));
    EXPECT_EQ(small.Row(0)[0], 1);
    EXPECT_TRUE(small.GuardsIntact(8));
}

TEST(GvrDecoders, Ci4TilesExpandHighNibbleFirst) {
    Bytes data(64, 0);
    data[0] = 0x1F;  // tile 0, row 0: x 0 = 1, x 1 = 15
    data[4] = 0x20;  // row 1: x 0 = 2
    data[32] = 0x03; // tile 1 (x 8-15), row 0: x 9 = 3
    Level level(16, 8, 16);
    Index4TilesExpand(level.Target(), Source(data));
    EXPECT_EQ(level.U8(0, 0), 17);
    EXPECT_EQ(level.U8(1, 0), 255);
    EXPECT_EQ(level.U8(0, 1), 34);
    EXPECT_EQ(level.U8(9, 0), 51);
    EXPECT_TRUE(level.GuardsIntact(16));
}

TEST(GvrDecoders, LinearRowsKeepTheirOwnPitch) {
    Bytes data;
    for (std::uint32_t i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            data.push_back(static_cast<std::uint8_t>(i * 0x11 + b));
    Level level(2, 2, 12);
    LinearRows(level.Target(), Source(data));
    EXPECT_EQ(level.U32(0, 1), 0x25242322u);
    EXPECT_TRUE(level.GuardsIntact(8));
}

// --- The entries on a device ---

class DecodeEntries : public rendertest::RenderDeviceTest {
  protected:
    void TearDown() override {
        for (qzTextureDesc& d : made_)
            qzTextureDestroy(&d);
        made_.clear();
        rendertest::RenderDeviceTest::TearDown();
    }
    qzTextureDesc& Desc(std::uint32_t format, std::uint32_t kind, std::uint32_t width, std::uint32_t height,
                        std::uint32_t flags = 0) {
        made_.push_back({format, 0, kind, width, height, 0, flags, nullptr});
        return made_.back();
    }
    // The level's texels as read back through a lock.
    static Bytes Read(Texture* texture, int level, int bytes) {
        Magic::RenderCore::TextureLock lock;
        EXPECT_TRUE(texture->Lock(level, Magic::RenderCore::LockMode::ReadOnly, &lock));
        Bytes out(static_cast<const std::uint8_t*>(lock.bits),
                  static_cast<const std::uint8_t*>(lock.bits) + bytes);
        texture->Unlock();
        return out;
    }
    std::deque<qzTextureDesc> made_;
};

TEST_F(DecodeEntries, PvrTwiddledTextureOfTheArgb1555Kind) {
    qzTextureDesc& d = Desc(0x01000000u, 0x00000000u, 8, 8);
    const Bytes data = Counting16(64);
    PvrTextureDecode(&d, data.data(), data.size());
    ASSERT_NE(d.texture, nullptr);
    EXPECT_EQ(d.texture->GetFormat(), PixelFormat::A1R5G5B5);
    EXPECT_EQ(d.texture->GetLevels(), 4); // a full chain, only level 0 filled
    EXPECT_EQ(d.size, 128u);
    const Bytes top = Read(d.texture, 0, 32);
    EXPECT_EQ(top[2], 2);      // (1, 0) is source texel 2
    EXPECT_EQ(top[16 + 0], 1); // (0, 1) is source texel 1
}

TEST_F(DecodeEntries, PvrKindsWithoutADeviceFormatMakeNoTexture) {
    const Bytes data = Counting16(64);
    qzTextureDesc& yuv = Desc(0x01000000u, 0x18000000u, 8, 8);
    PvrTextureDecode(&yuv, data.data(), data.size());
    EXPECT_EQ(yuv.texture, nullptr);
    EXPECT_EQ(yuv.size, 0u);
    qzTextureDesc& unknown = Desc(0x01000000u, 0x38000000u, 8, 8);
    PvrTextureDecode(&unknown, data.data(), data.size());
    EXPECT_EQ(unknown.texture, nullptr);
}

TEST_F(DecodeEntries, PvrSmallVqOfWidth128IsMadeButNotDecoded) {
    qzTextureDesc& d = Desc(0x10000000u, 0x08000000u, 128, 128);
    const Bytes data(4096, 0x5A);
    PvrTextureDecode(&d, data.data(), data.size());
    ASSERT_NE(d.texture, nullptr);
    EXPECT_TRUE(d.texture->IsValid());
    EXPECT_EQ(d.texture->GetFormat(), PixelFormat::R5G6B5);
    const Bytes top = Read(d.texture, 0, 256);
    EXPECT_EQ(top, Bytes(256, 0));
}

TEST_F(DecodeEntries, PvrMipmappedDataFillsTheLargestLevelFromTheLastDataLevel) {
    // 8-bit index, data format 0x800, 4 x 4: levels 1, 2 x 2 and 4 x 4 from +2.
    Bytes data = {0, 0, 7, 1, 2, 3, 4};
    for (int i = 0; i < 16; ++i)
        data.push_back(static_cast<std::uint8_t>(50 + i));
    qzTextureDesc& d = Desc(0x08000000u, 0x30000000u, 4, 4);
    PvrTextureDecode(&d, data.data(), data.size());
    ASSERT_NE(d.texture, nullptr);
    EXPECT_EQ(d.texture->GetFormat(), PixelFormat::A8);
    EXPECT_EQ(Read(d.texture, 0, 1)[0], 50);
    EXPECT_EQ(Read(d.texture, 1, 2)[1], 3); // (1, 0) of the 2 x 2 level: texel 2
    EXPECT_EQ(Read(d.texture, 2, 1)[0], 7);
}

TEST_F(DecodeEntries, GvrKindsAndTheirSizes) {
    struct Case {
        std::uint32_t kind;
        PixelFormat format;
        std::uint32_t size;
    } cases[] = {{0x0E, PixelFormat::DXT1, 32},
                 {5, PixelFormat::A8R8G8B8, 256},
                 {6, PixelFormat::A8R8G8B8, 256},
                 {8, PixelFormat::A8, 64}};
    const Bytes data(256, 0);
    for (const Case& c : cases) {
        qzTextureDesc& d = Desc(0, c.kind, 8, 8);
        GvrTextureDecode(&d, data.data(), data.size());
        ASSERT_NE(d.texture, nullptr) << c.kind;
        EXPECT_EQ(d.texture->GetFormat(), c.format) << c.kind;
        EXPECT_EQ(d.texture->GetLevels(), 1) << c.kind;
        EXPECT_EQ(d.size, c.size) << c.kind;
    }
    for (std::uint32_t kind : {0u, 1u, 2u, 3u, 4u, 9u}) {
        qzTextureDesc& d = Desc(0, kind, 8, 8);
        GvrTextureDecode(&d, data.data(), data.size());
        EXPECT_EQ(d.texture, nullptr) << kind;
    }
}

TEST_F(DecodeEntries, GvrWithFlagBit31GetsAFilteredMipChain) {
    // Every texel RGB5A3 0xFC00: opaque red.
    Bytes data;
    for (int i = 0; i < 16; ++i) {
        data.push_back(0xFC);
        data.push_back(0x00);
    }
    qzTextureDesc& d = Desc(0, 5, 4, 4, kTexDescFlagMipChain);
    GvrTextureDecode(&d, data.data(), data.size());
    ASSERT_NE(d.texture, nullptr);
    EXPECT_EQ(d.texture->GetLevels(), 3);
    const Bytes smallest = Read(d.texture, 2, 4);
    std::uint32_t texel;
    std::memcpy(&texel, smallest.data(), 4);
    EXPECT_EQ(texel, 0xFFFF0000u);
}

// Headers are checked before any size is worked out: a side beyond the
// largest texture (1024), or texel data shorter than the level needs, makes
// an empty texture object and a size word of 0. A 65535 x 65535 header once
// overflowed the size computation.
TEST_F(DecodeEntries, SizesBeyondTheSourceOrTheLargestTextureAreRefused) {
    struct Row {
        bool gvr;
        std::uint32_t format, kind, width, height;
        std::size_t source; // bytes of texel data given
        bool made;
        std::uint32_t size;
    } rows[] = {
        {true, 0, 6, 8, 8, 256, true, 256}, // 32-bit colour: 4 bytes a texel
        {true, 0, 6, 8, 8, 255, false, 0},
        {true, 0, 5, 8, 8, 128, true, 256}, // RGB5A3: 2 bytes a texel in the data
        {true, 0, 5, 8, 8, 127, false, 0},
        {true, 0, 0x0E, 8, 8, 32, true, 32}, // 4 bits a texel in the data and on the device
        {true, 0, 0x0E, 8, 8, 31, false, 0},
        {true, 0, 8, 8, 8, 32, true, 64},
        {true, 0, 8, 8, 8, 31, false, 0},
        {true, 0, 8, 1, 1, 0, true, 1}, // half a byte of data: none needed
        {true, 0, 5, 1024, 4, 8192, true, 16384},
        {true, 0, 5, 1025, 4, 8200, false, 0},
        {true, 0, 5, 4, 1025, 8200, false, 0},
        {true, 0, 6, 65535, 65535, 2, false, 0},
        {true, 0, 0x0E, 65535, 65535, 2, false, 0},
        {false, 0x01000000u, 0x00000000u, 1024, 1024, 64, true, 2097152},
        {false, 0x01000000u, 0x00000000u, 1025, 8, 64, false, 0},
        {false, 0x01000000u, 0x00000000u, 65535, 65535, 2, false, 0},
    };
    const Bytes data(8200, 0);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << (r.gvr ? "GVRT" : "PVRT") << " kind " << r.kind << " " << r.width
                                        << " x " << r.height << " from " << r.source << " bytes");
        qzTextureDesc& d = Desc(r.format, r.kind, r.width, r.height);
        if (r.gvr) {
            GvrTextureDecode(&d, data.data(), r.source);
        } else {
            PvrTextureDecode(&d, data.data(), r.source);
        }
        ASSERT_NE(d.texture, nullptr);
        EXPECT_EQ(d.texture->IsValid(), r.made);
        EXPECT_EQ(d.size, r.size);
    }
}

TEST_F(DecodeEntries, ImpossibleSizesMakeAnEmptyTextureObject) {
    const Bytes data(64, 0);
    qzTextureDesc& d = Desc(0, 5, 40000, 4);
    GvrTextureDecode(&d, data.data(), data.size());
    ASSERT_NE(d.texture, nullptr);
    EXPECT_FALSE(d.texture->IsValid());
    qzTextureDesc& zero = Desc(0x01000000u, 0, 0, 8);
    PvrTextureDecode(&zero, data.data(), data.size());
    ASSERT_NE(zero.texture, nullptr);
    EXPECT_FALSE(zero.texture->IsValid());
}

} // namespace
