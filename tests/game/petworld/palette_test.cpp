// Creature palettes: the GVPL colour formats, files refused for their sizes
// or format, and the palette mix of children and adults.
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/petworld/creature/palette.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_work.h"
#include "src/petworld/resources/pet_texlist.h"
#include "tools/demodata/pet_garden_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>

namespace {

using Row = std::uint8_t[kPaletteColours][4];

// Builds the 48 colours of a 16-bit palette so that only colour 0 carries the value under test.
// Tests that look at row[0] then depend on first alone, while rest fills the other 47 entries.
std::array<std::uint16_t, 48> Filled(std::uint16_t first, std::uint16_t rest) {
    std::array<std::uint16_t, 48> c{};
    // The fill covers index 0 as well, so first has to be stored after it.
    c.fill(rest);
    c[0] = first;
    return c;
}

// Runs a one-colour palette through the reader for each 16-bit layout and compares the four bytes
// it stores. ASSERT on the return value stops the test before a refused file's zeroed row is
// compared.
TEST(PaletteFileTest, SixteenBitFormatsExpandToEightBitChannels) {
    struct Case {
        std::uint16_t format, colour;
        std::uint8_t b, g, r, a;
    };
    // Each entry is format, colour word, then the expected blue, green, red and alpha. In format 0
    // a set top bit means alpha 0, so 0x8000 is transparent and 0x7FFF is opaque white. Format 1
    // has no alpha bits and gives 255. Format 2 has four bits a channel, each times 17: 0x1234 is
    // alpha 1, red 2, green 3, blue 4, hence 17, 34, 51, 68. The value 1 becomes 8 in a five-bit
    // channel and 4 in the six-bit green.
    const Case cases[] = {
        {0, 0x0000, 0, 0, 0, 255},   {0, 0x8000, 0, 0, 0, 0},   {0, 0x7FFF, 255, 255, 255, 255},
        {0, 0x001F, 255, 0, 0, 255}, {0, 0x0001, 8, 0, 0, 255}, {1, 0xF800, 0, 0, 255, 255},
        {1, 0x07E0, 0, 255, 0, 255}, {1, 0x0020, 0, 4, 0, 255}, {1, 0x0001, 8, 0, 0, 255},
        {2, 0x1234, 68, 51, 34, 17}, {2, 0xF000, 0, 0, 0, 255},
    };
    for (const Case& c : cases) {
        Row row{};
        const demodata::Bytes file = demodata::GvplPalette16(c.format, Filled(c.colour, 0));
        ASSERT_EQ(AL_ReadPaletteFile(file.data(), file.size(), row), 1) << c.format << " " << c.colour;
        EXPECT_EQ(row[0][0], c.b) << c.format << " " << std::hex << c.colour;
        EXPECT_EQ(row[0][1], c.g) << c.format << " " << std::hex << c.colour;
        EXPECT_EQ(row[0][2], c.r) << c.format << " " << std::hex << c.colour;
        EXPECT_EQ(row[0][3], c.a) << c.format << " " << std::hex << c.colour;
    }
}

// The input colours are alpha, red, green, blue and the row is stored blue, green, red, alpha, so
// each group of four comes out back to front.
TEST(PaletteFileTest, ReadyColoursFillAllFortyEightInReversedByteOrder) {
    // Alpha runs from 200 to 247 and the other channels stay at 49 or below, so a swap of alpha
    // with a colour channel can't go unnoticed.
    std::array<std::array<std::uint8_t, 4>, 48> colours{};
    for (int i = 0; i < 48; ++i)
        colours[static_cast<std::size_t>(i)] = {
            static_cast<std::uint8_t>(200 + i % 50), static_cast<std::uint8_t>(i),
            static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>(i + 2)};
    const demodata::Bytes file = demodata::GvplPaletteReady(colours);
    std::uint32_t sizeWord;
    std::memcpy(&sizeWord, file.data() + 4, 4);
    // The size word counts the bytes after offset 8: 8 more bytes of header and 48 x 4 = 192 of
    // colours make 200.
    ASSERT_EQ(sizeWord, 200u);
    Row row;
    // 0xEE is 238, which none of the colours checked below expects, so an entry the reader skips
    // shows up.
    std::memset(row, 0xEE, sizeof row);
    ASSERT_EQ(AL_ReadPaletteFile(file.data(), file.size(), row), 1);
    // 48 bytes hold just 12 ready colours. Indices 11 and 12 lie on either side of that point, so
    // a reader that took the colour count for a byte count would fail at 12.
    for (int i : {0, 11, 12, 47}) {
        EXPECT_EQ(row[i][0], i + 2) << i; // blue
        EXPECT_EQ(row[i][1], i + 1) << i; // green
        EXPECT_EQ(row[i][2], i) << i;     // red
        EXPECT_EQ(row[i][3], 200 + i % 50) << i;
    }
}

// Each case breaks one property of a file that otherwise reads. The reader has to reject it before
// writing, since callers may still hold colours in the row.
TEST(PaletteFileTest, BadFilesAreRefusedAndLeaveTheRowAsItWas) {
    // 48 words make 96 bytes of colours behind a 16-byte header, so this file's size word is 8 +
    // 96 = 104.
    const demodata::Bytes good16 = demodata::GvplPalette16(1, Filled(0xFFFF, 0xFFFF));
    std::array<std::array<std::uint8_t, 4>, 48> ready{};
    const demodata::Bytes good6 = demodata::GvplPaletteReady(ready);
    // The helpers take the file by value, so the good files stay intact for the later cases and
    // for the reads at the end. This one replaces only the size word at offset 4; the length of
    // the data stays.
    auto withSize = [](demodata::Bytes f, std::uint32_t size) {
        std::memcpy(f.data() + 4, &size, 4);
        return f;
    };
    // The format code is the byte at offset 9. Changing it alone leaves the colours and sizes of
    // the old format behind it.
    auto withFormat = [](demodata::Bytes f, std::uint8_t format) {
        f[9] = format;
        return f;
    };
    // Shortens the data but keeps the size word, so the file promises more bytes than it holds.
    auto cut = [](demodata::Bytes f, std::size_t n) {
        f.resize(n);
        return f;
    };
    struct Case {
        const char* what;
        demodata::Bytes file;
    };
    // A size of 0xFFFFFFF8 plus the 8 bytes before it is 0 in 32 bits, so a bound check on the
    // plain sum would pass. A size of 4 is less than the 8 header bytes it must cover, and
    // subtracting those would wrap to a huge count. Format 6 needs 192 bytes of colours where
    // good16 holds 96.
    const Case cases[] = {
        {"not GVPL",
         [&] {
             demodata::Bytes f = good16;
             f[0] = 'X';
             return f;
         }()},
        {"unknown format", withFormat(good16, 3)},
        {"16-bit colours stated one byte short", withSize(good16, 8 + 95)},
        {"ready colours stated for 12 colours", withSize(good6, 8 + 48)},
        {"16-bit data promised for the ready format", withFormat(good16, 6)},
        {"size word past the file", withSize(good16, 8 + 96 + 1)},
        {"size word wrapping", withSize(good16, 0xFFFFFFF8u)},
        {"size word below its header", withSize(good16, 4)},
        {"cut in the colours", cut(good16, 16 + 50)},
        {"cut in the header", cut(good16, 12)},
    };
    for (const Case& c : cases) {
        Row row;
        // The marker is checked in the first and the last byte of the row, so a partial write from
        // either end is caught.
        std::memset(row, 0x5A, sizeof row);
        EXPECT_EQ(AL_ReadPaletteFile(c.file.data(), c.file.size(), row), 0) << c.what;
        EXPECT_EQ(row[0][0], 0x5A) << c.what;
        EXPECT_EQ(row[47][3], 0x5A) << c.what;
    }
    // The edge on the good side of each: exact sizes read.
    Row row;
    EXPECT_EQ(AL_ReadPaletteFile(good16.data(), good16.size(), row), 1);
    EXPECT_EQ(AL_ReadPaletteFile(good6.data(), good6.size(), row), 1);
}

// Checks the two name tables index by index as well as the files: a row number has to mean the
// same palette in the game's list and in the demo writer's.
TEST(PaletteFileTest, EveryDemoPaletteReads) {
    for (int i = 0; i < kPaletteRows; ++i) {
        const demodata::Bytes file = demodata::DemoPaletteFile(i);
        Row row;
        EXPECT_EQ(AL_ReadPaletteFile(file.data(), file.size(), row), 1) << i;
        EXPECT_STREQ(AL_PaletteFiles[i], demodata::kPaletteFileNames[i]) << i;
    }
}

// Gives the mix tests a table in which an expected value is 5 x the weighted row number: 40 means
// all of row 8, 20 half of it over row 0. The table is global, so the fixture keeps a copy and
// puts it back.
class PaletteMixTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The copy has to be taken before the rows are overwritten, or TearDown would restore the
        // test pattern.
        std::memcpy(saved_, AL_PaletteTable, sizeof saved_);
        // Every channel of row n holds 5 x n.
        for (int r = 0; r < kPaletteRows; ++r)
            std::memset(AL_PaletteTable[r], 5 * r, sizeof AL_PaletteTable[r]);
        std::memset(&record_, 0, sizeof record_);
    }
    void TearDown() override { std::memcpy(AL_PaletteTable, saved_, sizeof saved_); }
    // Writes all five inputs of the mix each time, so no value of an earlier case carries over
    // into the next.
    void Set(int type, float growth, float a, float b, float h) {
        record_.bytes[vobi::kType] = static_cast<std::uint8_t>(type);
        vobi::Set<float>(&record_, vobi::kGrowth, growth);
        vobi::Set<float>(&record_, vobi::kAxisA, a);
        vobi::Set<float>(&record_, vobi::kAxisB, b);
        vobi::Set<float>(&record_, vobi::kAlignment, h);
    }
    VobiRecord record_;
    std::uint8_t saved_[kPaletteRows][kPaletteColours][4];
};

TEST_F(PaletteMixTest, MixesByTypeGrowthAxesAndAlignment) {
    struct Case {
        const char* what;
        int type;
        float growth, a, b, h;
        int value; // every channel
    };
    // Type 6 starts at row 9, so its rows 10, 12 and 14 hold 50, 60 and 70. With both axes at 0.5
    // the result is 0.5 x 50 + 0.25 x 60 + 0.25 x 70 = 57.5, cut to 57. At -0.5 rows 13 and 11
    // take part: 25 + 16.25 + 13.75 = 55. Growth 1.2 would carry 57.5 on to 60 from the Z row's 45
    // if it weren't held at 1. At growth 0 the axes have no weight.
    const Case cases[] = {
        {"child at birth: row 0", 2, 0.0f, 0.0f, 0.0f, 0.0f, 0},
        {"grown plain child: row 1", 2, 1.0f, 0.0f, 0.0f, 0.0f, 5},
        {"dark child: row 8", 2, 0.0f, 0.0f, 0.0f, -1.0f, 40},
        {"half-dark child", 2, 0.0f, 0.0f, 0.0f, -0.5f, 20},
        {"half-hero newborn: half row 2", 2, 0.0f, 0.5f, 0.5f, 0.5f, 5},
        {"adult, both axes 0: its N row", 6, 1.0f, 0.0f, 0.0f, 0.0f, 50},
        {"adult, axes +0.5: rows e+5, e+3 and N", 6, 1.0f, 0.5f, 0.5f, 0.0f, 57},
        {"adult, axes -0.5: rows e+4, e+2 and N", 6, 1.0f, -0.5f, -0.5f, 0.0f, 55},
        {"growth above 1 counts as 1", 6, 1.2f, 0.5f, 0.5f, 0.0f, 57},
        {"adult of the last group at growth 0: its Z row", 18, 0.0f, 0.3f, -0.7f, 0.0f, 165},
    };
    for (const Case& c : cases) {
        Set(c.type, c.growth, c.a, c.b, c.h);
        Row out;
        // The row is uninitialised, so a refusal must end the test before its bytes are read.
        ASSERT_EQ(AL_MixCreaturePalette(&record_, out), 1) << c.what;
        EXPECT_EQ(out[0][0], c.value) << c.what;
        EXPECT_EQ(out[47][3], c.value) << c.what;
    }
}

// A resealed garden file can hold any float: the channels stay bytes, the
// nearest one to the mix, and a NaN gives 0.
TEST_F(PaletteMixTest, FloatsOutsideTheirRangeGiveTheNearestByte) {
    // Converting a NaN or an out-of-range float to an integer is undefined in C++, so the limits
    // have to be applied while the mix is still a float.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int type;
        float growth, a, b, h;
        int first, last; // colour 0 channel 0, colour 47 channel 3
    };
    // Growth is capped above but not below: a negative one extrapolates past the growth 0 row,
    // which is how the mix leaves the byte range.
    const Case cases[] = {
        {"NaN growth", 6, nan, 0.5f, 0.5f, 0.0f, 0, 0},
        {"NaN alignment of a child", 2, 1.0f, 0.0f, 0.0f, nan, 0, 0},
        {"NaN axis of an adult", 6, 1.0f, nan, 0.5f, 0.0f, 0, 0},
        // Rows 10, 12 and 14 mix to 57.5 over Z row 9 (45): -4 x 57.5 + 5 x 45 = -5.
        {"growth -4 takes the mix below 0", 6, -4.0f, 0.5f, 0.5f, 0.0f, 0, 0},
        // Growth 1e6 (cut to 1) and alignment -1e6 (cut to 1): all row 8.
        {"alignment far below -1 counts as -1", 2, 1e6f, 0.0f, 0.0f, -1e6f, 40, 40},
        // The plain child: -100 x row 1 (5) + 101 x row 0 (0) = -500.
        {"child growth -100", 2, -100.0f, 0.0f, 0.0f, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        Set(c.type, c.growth, c.a, c.b, c.h);
        Row out;
        ASSERT_EQ(AL_MixCreaturePalette(&record_, out), 1) << c.what;
        EXPECT_EQ(out[0][0], c.first) << c.what;
        EXPECT_EQ(out[47][3], c.last) << c.what;
    }
    // Above the byte: rows 0 and 1 holding 250 and 200 mix at growth -2 to
    // 3 x 250 - 2 x 200 = 350.
    std::memset(AL_PaletteTable[0], 250, sizeof AL_PaletteTable[0]);
    std::memset(AL_PaletteTable[1], 200, sizeof AL_PaletteTable[1]);
    // Growth -2 gives row 0 the weight 1 + 2 = 3 and row 1 the weight -2.
    Set(2, -2.0f, 0.0f, 0.0f, 0.0f);
    Row out;
    ASSERT_EQ(AL_MixCreaturePalette(&record_, out), 1);
    // Keeping only the low eight bits of 350 would give 94 instead of 255.
    EXPECT_EQ(out[0][0], 255);
    EXPECT_EQ(out[47][3], 255);
}

// For these types the mix returns 0 and the caller has no palette to use. The row is uninitialised
// here, so only the return value is checked.
TEST_F(PaletteMixTest, TypesWithoutAGroupKeepTheirTexturesColours) {
    for (int type : {0, 1, 3, 5, 7, 8, 19, 20}) {
        Set(type, 1.0f, 0.5f, 0.5f, 0.5f);
        Row out;
        EXPECT_EQ(AL_MixCreaturePalette(&record_, out), 0) << type;
    }
    struct Group {
        int type, row;
    };
    // The child group takes rows 0 to 8 and each adult group six rows after that, so the first row
    // is 9 + 6 x (type - 6) / 3. Type 12 gives 9 + 12 = 21.
    for (const Group& g :
         {Group{2, 0}, Group{6, 9}, Group{9, 15}, Group{12, 21}, Group{15, 27}, Group{18, 33}})
        EXPECT_EQ(AL_PaletteGroupRow(g.type), g.row) << g.type;
}

// The mix packed into the creature's buffer as 5-6-5 words (each channel
// scaled by 31 / 255 or 63 / 255, truncated): red at the top, blue at the
// bottom. Without a buffer, or for a type without a group, the buffer stays.
TEST_F(PaletteMixTest, ComputedColoursArePackedIntoTheCreaturesBuffer) {
    AllocatorInstall();
    // Row 0's first colours: pure red and pure blue, as {b, g, r, a}.
    const std::uint8_t red[4] = {0, 0, 255, 255}, blue[4] = {255, 0, 0, 255};
    // Only colours 0 and 1 of row 0 are replaced. The rest keep 0, which is why the newborn case
    // expects 0x0000 for colour 47.
    std::memcpy(AL_PaletteTable[0][0], red, 4);
    std::memcpy(AL_PaletteTable[0][1], blue, 4);
    VobiWork work{};
    work.record = &record_;
    Task task{};
    // The packing function finds the buffer through the task's entity, so the task must point at
    // the work block before the first call.
    task.entity = &work.head;
    Set(2, 0.0f, 0.0f, 0.0f, 0.0f);
    AL_ComputeCreaturePalette(&record_, &task, 1); // no buffer yet: nothing written, nothing read
    ASSERT_NE(AL_AllocCreaturePalette(&task), nullptr);
    struct Case {
        const char* what;
        int type;
        float growth, a, b, h;
        std::uint16_t first, second, last;
    };
    // A word is red << 11 | green << 5 | blue. The grey level 50 gives 6, 12, 6, so 0x3000 +
    // 0x0180 + 0x0006 = 0x3186.
    const Case cases[] = {
        {"newborn child: row 0 as it stands", 2, 0.0f, 0.0f, 0.0f, 0.0f, 0xF800, 0x001F, 0x0000},
        // 5: 155 / 255 = 0 red and blue, 315 / 255 = 1 green.
        {"grown plain child: row 1", 2, 1.0f, 0.0f, 0.0f, 0.0f, 0x0020, 0x0020, 0x0020},
        // 50: 6, 12, 6.
        {"adult, both axes 0: its N row", 6, 1.0f, 0.0f, 0.0f, 0.0f, 0x3186, 0x3186, 0x3186},
        // 57: 6, 14, 6.
        {"adult, axes +0.5", 6, 1.0f, 0.5f, 0.5f, 0.0f, 0x31C6, 0x31C6, 0x31C6},
        // 165: 20, 40, 20.
        {"adult of the last group at growth 0", 18, 0.0f, 0.3f, -0.7f, 0.0f, 0xA514, 0xA514, 0xA514},
    };
    for (const Case& c : cases) {
        Set(c.type, c.growth, c.a, c.b, c.h);
        AL_ComputeCreaturePalette(&record_, &task, 1);
        EXPECT_EQ(work.palette[0], c.first) << c.what;
        EXPECT_EQ(work.palette[1], c.second) << c.what;
        EXPECT_EQ(work.palette[47], c.last) << c.what;
    }
    // The expected word is the one the last case above left in the buffer, so that case has to
    // stay last.
    Set(5, 1.0f, 0.0f, 0.0f, 0.0f);
    AL_ComputeCreaturePalette(&record_, &task, 1);
    EXPECT_EQ(work.palette[0], 0xA514) << "a type without a group leaves the buffer";
    // The work block is a local and doesn't free its palette, so the test returns the buffer to
    // the allocator itself.
    MemFreeTagged(work.palette, "test", __LINE__);
}

// The 18 textures are six groups of three, and a slot owns three banks in a row. Type 9 in slot 1
// gives textures 6, 7 and 8 the banks 3, 4 and 5; type 18 in slot 2 gives textures 15 to 17 the
// banks 6 to 8.
TEST(PaletteSlotTest, TheGroupsBodyTexturesTakeTheSlotsThreeBanks) {
    AllocatorInstall();
    constexpr int kTextures = 18;
    auto* names = static_cast<qzTexName*>(MemCallocTagged(kTextures, sizeof(qzTexName), "test", __LINE__));
    auto* mems = static_cast<qzTextureMemRecord*>(
        MemCallocTagged(kTextures, sizeof(qzTextureMemRecord), "test", __LINE__));
    auto* body = static_cast<qzTexList*>(MemCallocTagged(1, sizeof(qzTexList), "test", __LINE__));
    ASSERT_TRUE(names && mems && body);
    for (int i = 0; i < kTextures; ++i)
        names[i].texture = &mems[i];
    body->textures = names;
    body->count = kTextures;
    // An empty list stands first in the registry, so the body's list has to be found by its name
    // and not by its position.
    qzTexList other{};
    AL_ClearTexListRegistry();
    AL_TexListRegistry[0][0] = PetTexEntry{"AL_MINI_PARTS_TEX", &other, 0};
    AL_TexListRegistry[0][1] = PetTexEntry{"AL_BODY", body, 0};
    VobiRecord record{};
    VobiWork work{};
    work.record = &record;
    Task task{};
    task.entity = &work.head;
    struct Case {
        int type, slot;
        int first; // the group's first texture, -1 none
    };
    // Types 5 and 7 have no group, so with first at -1 all 18 textures must keep the -1 they start
    // with.
    for (const Case& c : {Case{2, 0, 0}, Case{9, 1, 6}, Case{18, 2, 15}, Case{5, 1, -1}, Case{7, 1, -1}}) {
        for (int i = 0; i < kTextures; ++i)
            mems[i].palette = -1;
        record.bytes[vobi::kType] = static_cast<std::uint8_t>(c.type);
        AL_SetCreaturePaletteSlots(&task, c.slot);
        for (int i = 0; i < kTextures; ++i) {
            const bool inGroup = c.first >= 0 && i >= c.first && i < c.first + 3;
            EXPECT_EQ(mems[i].palette, inGroup ? 3 * c.slot + (i - c.first) : -1)
                << c.type << " texture " << i;
        }
    }
    // A negative slot: the group's textures at no bank, the others untouched.
    for (const Case& c : {Case{6, -1, 3}, Case{2, -1, 0}, Case{7, -1, -1}}) {
        // Distinct starting values show that a texture outside the group was left alone, which a
        // common -1 could not.
        for (int i = 0; i < kTextures; ++i)
            mems[i].palette = 40 + i;
        record.bytes[vobi::kType] = static_cast<std::uint8_t>(c.type);
        AL_SetCreaturePaletteSlots(&task, c.slot);
        for (int i = 0; i < kTextures; ++i) {
            const bool inGroup = c.first >= 0 && i >= c.first && i < c.first + 3;
            // The bank formula with slot -1 would give -3, -2 and -1. A negative slot must store
            // -1 in all three instead.
            EXPECT_EQ(mems[i].palette, inGroup ? -1 : 40 + i) << c.type << " texture " << i;
        }
    }
    // The registry holds pointers to the body list and to a local, so it is emptied before either
    // goes away.
    AL_ClearTexListRegistry();
    MemFreeTagged(body, "test", __LINE__);
    MemFreeTagged(mems, "test", __LINE__);
    MemFreeTagged(names, "test", __LINE__);
    DeferredReleaseTick(1);
}

// The palette mode: children always through their palettes; the second
// adult forms only without a colour and without a second colour; the other
// types (no palette group) in their own colours.
TEST(PaletteModeTest, TheSecondAdultFormsUseThePalettesOnlyWithoutAColour) {
    // Each row is type, colour, second colour and expected mode. Type 2 stays at 1 even with
    // colour 6 or second colour 3, while for type 6 either of the two being nonzero is enough to
    // give 0.
    const struct {
        int type, colour, second;
        int mode;
    } rows[] = {
        {2, 0, 0, 1},  {2, 6, 0, 1},  {2, 0, 3, 1},   {6, 0, 0, 1},  {6, 1, 0, 0},  {6, 0, 1, 0},
        {9, 0, 0, 1},  {9, 15, 11, 0}, {12, 0, 0, 1}, {15, 0, 0, 1}, {18, 0, 0, 1}, {18, 0, 11, 0},
        {5, 0, 0, 0},  {7, 0, 0, 0},  {8, 0, 0, 0},   {19, 0, 0, 0}, {20, 0, 0, 0}, {1, 0, 0, 0},
    };
    for (const auto& r : rows) {
        VobiRecord record{};
        record.bytes[vobi::kType] = static_cast<std::uint8_t>(r.type);
        record.bytes[vobi::kColour] = static_cast<std::uint8_t>(r.colour);
        record.bytes[vobi::kSecondColour] = static_cast<std::uint8_t>(r.second);
        EXPECT_EQ(AL_CreaturePaletteMode(&record), r.mode) << r.type << " " << r.colour << " " << r.second;
    }
    // A null record is accepted and answers 0, the mode of a creature in its own colours.
    EXPECT_EQ(AL_CreaturePaletteMode(nullptr), 0);
}

} // namespace
