// The garden save block: the copy choice, the checksum trailer, the garden id
// generator, the file image and the new garden.
#include "platform/crt/crt_rand.h"
#include "port/app_shell.h"
#include "src/frontend/advertise/advertise.h"
#include "src/petworld/garden_save/black_market_stock.h"
#include "src/petworld/garden_save/garden_block.h"
#include "src/petworld/garden_save/garden_file.h"
#include "src/petworld/garden_save/garden_population.h"
#include "tools/demodata/pet_garden_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Copies exactly sizeof block bytes without looking at the length of the input, so the caller must
// pass at least a whole block. Working on a copy also lets a test check it destructively.
GardenSaveBlock BlockFrom(const demodata::Bytes& bytes) {
    GardenSaveBlock block;
    std::memcpy(&block, bytes.data(), sizeof block);
    return block;
}

// A view, not a copy: writing through the pointer changes the block itself. It lasts only as long
// as the block does.
std::uint8_t* Bytes(GardenSaveBlock& b) {
    return reinterpret_cast<std::uint8_t*>(&b);
}

class GardenBlockTest : public ::testing::Test {
  protected:
    // The copy flag and the text language are process-wide, so both are saved and given known
    // values. The fixed random seed makes a new garden come out the same on each run.
    void SetUp() override {
        savedFlag_ = GardenCopyFlag;
        savedLanguage_ = TextLanguage;
        GardenCopyFlag = 0;
        TextLanguage = 1;
        platform::crt::Srand(1);
    }
    void TearDown() override {
        GardenCopyFlag = savedFlag_;
        TextLanguage = savedLanguage_;
        // The save copies are zeroed, not put back, so what a test wrote into them does not reach
        // the next one.
        std::memset(GardenSaveCopies, 0, sizeof GardenSaveCopies);
    }
    std::int32_t savedFlag_ = 0;
    std::uint8_t savedLanguage_ = 1;
};

TEST_F(GardenBlockTest, CopyFlagOneChoosesCopyOneAndEveryOtherValueCopyZero) {
    struct Row {
        std::int32_t flag;
        int current;
    };
    // Only the value 1 selects copy 1; even other odd or negative values such as 5 and -1 fall
    // back to copy 0. The other block is the opposite copy, so the two calls never return the same
    // one.
    for (const Row& row : {Row{0, 0}, Row{1, 1}, Row{2, 0}, Row{5, 0}, Row{-1, 0}, Row{-2, 0}}) {
        GardenCopyFlag = row.flag;
        EXPECT_EQ(AL_GetGardenBlock(), &GardenSaveCopies[row.current]) << row.flag;
        EXPECT_EQ(AL_GetOtherGardenBlock(), &GardenSaveCopies[1 - row.current]) << row.flag;
        EXPECT_EQ(AL_GetGardenId(), GardenSaveCopies[row.current].gardenId) << row.flag;
    }
}

TEST_F(GardenBlockTest, FlagWordsAreTestedByMaskAndSecondWordBitByBit) {
    GardenSaveBlock& b = *AL_GetGardenBlock();
    b.flags = 0x10;
    b.flags2 = 1u << 5;
    // The first word takes a mask and the second a bit number, so the arguments are not
    // interchangeable: 0x10 here tests bit 4, while 5 below tests 1 << 5.
    EXPECT_EQ(AL_IsGardenFlagSet(0x10), 1);
    EXPECT_EQ(AL_IsGardenFlagSet(0x40), 0);
    EXPECT_EQ(AL_IsGardenFlag2Set(5), 1);
    // 37 - 32 = 5, the bit that is set.
    EXPECT_EQ(AL_IsGardenFlag2Set(37), 1); // bit numbers wrap at 32
    EXPECT_EQ(AL_IsGardenFlag2Set(4), 0);
    EXPECT_EQ(AL_IsGardenFlag2Set(6), 0);
}

TEST_F(GardenBlockTest, SealedBlockChecksOnceAndTheTrailerHoldsTheChecksumByteByByte) {
    auto block = std::make_unique<GardenSaveBlock>();
    std::memset(block.get(), 0, sizeof *block);
    // Some content in two different lists, so that the checksum is not taken over an all-zero
    // block.
    block->records[3].bytes[vobi::kType] = 2;
    block->fruit[7].kind = 3;
    AL_WriteGardenCrc(block.get());
    std::uint8_t* b = Bytes(*block);
    // The checksum as the checker reads it: low byte at 51817, then 51812,
    // 51819 and 51814; computed with those and byte 51815 cleared.
    GardenSaveBlock copy = *block;
    // The bytes are cleared in a copy, because the sealed block must keep its trailer for the
    // check that follows.
    std::uint8_t* c = Bytes(copy);
    for (int at : {51812, 51814, 51815, 51817, 51819})
        c[at] = 0;
    const std::uint32_t crc = GardenSaveCrc(&copy);
    EXPECT_EQ(b[51817], crc & 0xFF);
    EXPECT_EQ(b[51812], crc >> 8 & 0xFF);
    EXPECT_EQ(b[51819], crc >> 16 & 0xFF);
    EXPECT_EQ(b[51814], crc >> 24 & 0xFF);
    EXPECT_EQ(AL_CheckGardenCrc(block.get()), 1);
    // The check left the checksum bytes cleared: a second check fails.
    for (int at : {51812, 51814, 51815, 51817, 51819})
        EXPECT_EQ(b[at], 0) << at;
    // The stored checksum now reads as 0 while the contents still give another value. A block
    // therefore has to be sealed again, or read again, before it can be checked once more.
    EXPECT_EQ(AL_CheckGardenCrc(block.get()), 0);
}

TEST_F(GardenBlockTest, EveryCoveredByteFailsTheCheckWhenChangedButTheLateFillerDoesNot) {
    struct Row {
        int at;
        int valid;
    };
    // Filler bytes 51813, 51816, 51818 are summed; 51815 is filled after.
    for (const Row& row : {Row{0, 0}, Row{2660 + 128, 0}, Row{51811, 0}, Row{51813, 0}, Row{51816, 0},
                           Row{51818, 0}, Row{51815, 1}}) {
        // Each row needs a newly sealed block, since a check clears the trailer and would make the
        // next row fail for the wrong reason.
        auto block = std::make_unique<GardenSaveBlock>();
        std::memset(block.get(), 0, sizeof *block);
        AL_WriteGardenCrc(block.get());
        // Flipping one bit changes the byte whatever it holds. Byte 51815 is still accepted
        // because it is cleared before the sum is computed, while its filler neighbours are summed
        // as they stand.
        Bytes(*block)[row.at] ^= 0x01;
        EXPECT_EQ(AL_CheckGardenCrc(block.get()), row.valid) << row.at;
    }
}

TEST_F(GardenBlockTest, ChecksumIsOurOwnAndTheDemoWriterSealsAlike) {
    // Not the common CRC-32 of the bytes: a garden saved by another program
    // does not check here.
    auto zero = std::make_unique<GardenSaveBlock>();
    std::memset(zero.get(), 0, sizeof *zero);
    demodata::Bytes bytes(sizeof *zero, 0);
    EXPECT_EQ(GardenSaveCrc(zero.get()), demodata::GardenChecksum(bytes));
    // The usual CRC-32 in its reflected form, starting from all ones and inverted at the end. Each
    // input byte is zero, so the exclusive or with 0 stands for feeding it in.
    std::uint32_t common = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < sizeof *zero; ++i) {
        common ^= 0;
        for (int k = 0; k < 8; ++k)
            common = (common & 1u) ? (common >> 1) ^ 0xEDB88320u : common >> 1;
    }
    EXPECT_NE(GardenSaveCrc(zero.get()), common ^ 0xFFFFFFFFu);
    GardenSaveBlock demo = BlockFrom(demodata::GardenBlockDemo());
    EXPECT_EQ(AL_CheckGardenCrc(&demo), 1);
}

TEST_F(GardenBlockTest, GardenIdGeneratorGivesZeroFromStateZeroEveryTime) {
    // Zero is a fixed point of the generator: from it, the id and the new state are both 0 again,
    // however often it is called.
    GardenIdState = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(AL_NextGardenId(), 0);
    EXPECT_EQ(GardenIdState, 0u);
    // From another state it moves: the formula is live, only state 0 is fixed.
    GardenIdState = 12345;
    const std::int32_t first = AL_NextGardenId();
    // The id returned is the new state itself, reinterpreted as signed.
    EXPECT_EQ(GardenIdState, static_cast<std::uint32_t>(first));
}

TEST_F(GardenBlockTest, FileImageHoldsTitlesAndTheBlockAtItsOffsets) {
    GardenSaveBlock demo = BlockFrom(demodata::GardenBlockDemo());
    std::vector<std::uint8_t> image(kGardenFileSize, 0xEE);
    // The builder is handed a cleared image, so the zero bytes checked below, the last one of the
    // file among them, must come through the build still zero.
    std::memset(image.data(), 0, image.size());
    AL_BuildGardenFile(image.data(), &demo);
    // Each title fills 32 bytes and is padded with blanks, with no terminator counted in the
    // comparison.
    EXPECT_EQ(std::memcmp(image.data(), "ZENTHARA                        ", 32), 0);
    EXPECT_EQ(std::memcmp(image.data() + 32, "VOBI GARDEN DATA                ", 32), 0);
    EXPECT_EQ(std::memcmp(image.data() + kGardenFileBlockAt, &demo, sizeof demo), 0);
    for (int at : {64172, 65535})
        EXPECT_EQ(image[static_cast<std::size_t>(at)], 0) << at;
    // The game writes what the demo writer writes for the same block.
    const demodata::Bytes written = demodata::GardenFileImage(demodata::GardenBlockDemo());
    EXPECT_EQ(std::memcmp(image.data(), written.data(), image.size()), 0);
}

TEST_F(GardenBlockTest, JapaneseTitlesChangeOnlyTheTitleBytes) {
    GardenSaveBlock demo = BlockFrom(demodata::GardenBlockDemo());
    std::vector<std::uint8_t> english(kGardenFileSize, 0), japanese(kGardenFileSize, 0);
    AL_BuildGardenFile(english.data(), &demo);
    TextLanguage = 0;
    AL_BuildGardenFile(japanese.data(), &demo);
    EXPECT_NE(std::memcmp(english.data(), japanese.data(), 64), 0);
    // 0x81 0x40 is the two-byte blank of Shift-JIS. It has to fall on a whole pair, here the last
    // two bytes of the first title, or the text would be split in the middle of a character.
    EXPECT_EQ(japanese[30], 0x81); // padded with ideographic blanks
    EXPECT_EQ(japanese[31], 0x40);
    EXPECT_EQ(std::memcmp(english.data() + 64, japanese.data() + 64, kGardenFileSize - 64), 0);
}

TEST_F(GardenBlockTest, NewGardenHasFourEggsTreesRaceProgressAndFreeLists) {
    AL_NewGardenSave();
    const GardenSaveBlock& b = *AL_GetGardenBlock();
    EXPECT_EQ(b.gardenId[0], 0u);
    int eggs[4] = {0, 0, 0, 0};
    for (int i = 0; i < kGardenRecords; ++i) {
        const int type = b.records[i].bytes[vobi::kType];
        if (i < 4) {
            EXPECT_EQ(type, 1) << i;
            // Counted by garden number. The eggs lie in gardens 1 to 3, so slot 0 stays unused.
            ++eggs[b.records[i].bytes[vobi::kGarden]];
        } else {
            EXPECT_EQ(type, 0) << i;
        }
    }
    EXPECT_EQ(eggs[1], 2);
    EXPECT_EQ(eggs[2], 1);
    EXPECT_EQ(eggs[3], 1);
    EXPECT_EQ(b.records[2].bytes[vobi::kGenes + 114], 5);
    // The record bytes are unsigned, so -5 is stored as 251 and must be read back through a signed
    // type.
    EXPECT_EQ(static_cast<std::int8_t>(b.records[3].bytes[vobi::kGenes + 115]), -5);
    // Fruit growth of trees 0..2 below its limits, trees 3..6 from the template.
    for (const auto& garden : b.trees) {
        // Only upper limits are checked, since these three growth values vary with the random
        // numbers; each must stay strictly below its limit.
        for (int t = 0; t < 3; ++t) {
            EXPECT_LT(garden[t][4], 80);
            EXPECT_LT(garden[t][5], 100);
            EXPECT_LT(garden[t][6], 50);
        }
    }
    EXPECT_EQ(b.raceProgress[0], 1);
    EXPECT_EQ(b.raceProgress[4], 0);
    EXPECT_EQ(b.raceProgress[5], 1);
    // 6 and 31 are the two ends of the 0xFF run, and 32 is the first byte after it, so a fill that
    // is one too short or too long shows up.
    EXPECT_EQ(b.raceProgress[6], 0xFF);
    EXPECT_EQ(b.raceProgress[31], 0xFF);
    EXPECT_EQ(b.raceProgress[32], 0);
    // A kind and garden of -1 mark an entry as free. Zero would not do, so a cleared block is not
    // yet an empty garden.
    for (const ItemSaveEntry* list : {b.fruit, b.seeds, b.hats, b.minimals}) {
        EXPECT_EQ(list[0].kind, -1);
        EXPECT_EQ(list[0].garden, -1);
    }
}

// The shop's bytes 2572 to 2657 come back byte for byte: renewal time, the
// two counts, the 32 stock and 5 queue entries.
TEST_F(GardenBlockTest, ShopAndBagStateRoundTripThroughTheBlockByteForByte) {
    GardenSaveBlock& b = *AL_GetGardenBlock();
    std::memset(&b, 0, sizeof b);
    auto* bytes = reinterpret_cast<std::uint8_t*>(&b);
    // Neighbouring bytes differ by 7 modulo 256, so data moved by even one byte would not match.
    for (int at = 2572; at < 2658; ++at)
        bytes[at] = static_cast<std::uint8_t>(at * 7);
    // Set after the pattern and before the expected bytes are taken. The pattern's own counts
    // would be cut to the limits on restoring and could not come back unchanged.
    b.shopStockCount = 32;
    b.bagCount = 5;
    std::uint8_t expected[86];
    std::memcpy(expected, bytes + 2572, sizeof expected);
    AL_RestoreShopState();
    // The 12 bytes of time and counts end at 2584, and a stock entry takes 2 bytes, so entry 31
    // starts at 2584 + 62 = 2646. The queue follows at 2648, and the second byte of its entry 4 is
    // 2648 + 8 + 1 = 2657, the last of the 86.
    EXPECT_EQ(AL_BlackMarketStockNow.items[31].category, static_cast<std::int8_t>(bytes[2646]));
    EXPECT_EQ(AL_BlackMarketQueueNow.items[4].index, static_cast<std::int8_t>(bytes[2657]));
    // Clearing the block makes sure the bytes compared next were written by the packing and are
    // not left over.
    std::memset(&b, 0, sizeof b);
    EXPECT_EQ(AL_PackShopState(), reinterpret_cast<std::uint8_t*>(&b.classroom));
    EXPECT_EQ(std::memcmp(bytes + 2572, expected, sizeof expected), 0);
    // The bytes on either side stay 0, so the packing writes nothing outside its range.
    EXPECT_EQ(bytes[2571], 0);
    EXPECT_EQ(bytes[2658], 0);
}

// Counts read from a file are bounded to the lists they count: a damaged
// block never makes the shop read past its 32 offers or 5 queued items.
TEST_F(GardenBlockTest, ShopCountsFromTheFileAreBounded) {
    GardenSaveBlock& b = *AL_GetGardenBlock();
    // Counts above the limit are cut to 32 and 5, and negative ones become 0. The largest values
    // check that the bound is applied to the count itself, before any size is computed from it.
    struct Case {
        std::int32_t stock, queue, stockKept, queueKept;
    } cases[] = {{32, 5, 32, 5}, {33, 6, 32, 5}, {-1, -1, 0, 0}, {0x7FFFFFFF, 0x40000000, 32, 5}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        std::memset(&b, 0, sizeof b);
        b.shopStockCount = c.stock;
        b.bagCount = c.queue;
        AL_RestoreShopState();
        EXPECT_EQ(AL_BlackMarketStockNow.count, c.stockKept) << c.stock;
        EXPECT_EQ(AL_BlackMarketQueueNow.count, c.queueKept) << c.queue;
    }
}

} // namespace
