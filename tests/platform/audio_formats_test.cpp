// The sound file readers: ADX headers and decoding, AFS archives and cue
// sheets, each whole, cut short and damaged.
#include "platform/audio/adx_format.h"
#include "platform/audio/afs_archive.h"
#include "platform/audio/cue_sheet.h"
#include "tools/demodata/sound_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace platform::audio;

namespace {

// Builds small ADX streams, AFS archives and cue sheets in memory, then reads them back through
// the parsers. Each reader first gets a good input whose fields are known, then copies with a
// single fault taken from a table of cases. A refusal must return false, and depending on the
// reader it must also leave an error text or an empty container. The generated sounds share this
// rate.
constexpr int kFormatRate = 48000;

// One second of stereo at 440 Hz, looping from 0.25 to 0.75 seconds. The lengths and loop points
// count samples per channel, so the header says 48,000 and not 96,000.
demodata::Bytes LoopingTone() {
    return demodata::AdxEncode(demodata::SoundTone(440.0, kFormatRate, 2, kFormatRate), 2, kFormatRate, 12000, 36000);
}

TEST(AdxHeaderTest, ReadsChannelsRateLengthAndLoopPoints) {
    const demodata::Bytes adx = LoopingTone();
    AdxHeader h;
    std::string error;
    ASSERT_TRUE(AdxParseHeader(adx.data(), adx.size(), &h, &error)) << error;
    EXPECT_EQ(h.channels, 2);
    EXPECT_EQ(h.rate, kFormatRate);
    EXPECT_EQ(h.samples, 48000u);
    EXPECT_EQ(h.dataOffset, 0x40u);
    EXPECT_TRUE(h.loop);
    EXPECT_EQ(h.loopStart, 12000u);
    EXPECT_EQ(h.loopEnd, 36000u);

    const demodata::Bytes once = demodata::AdxEncode(demodata::SoundTone(440.0, 100, 1, kFormatRate), 1, kFormatRate);
    // Parses into the same header that held a looping stream, so the parser must clear the loop
    // flag itself.
    ASSERT_TRUE(AdxParseHeader(once.data(), once.size(), &h, &error));
    EXPECT_FALSE(h.loop);
}

TEST(AdxHeaderTest, RefusesDamagedAndTruncatedHeaders) {
    const demodata::Bytes good = LoopingTone();
    struct Case {
        const char* what;
        std::size_t at;    // byte changed (or the size kept when `truncate`)
        unsigned char value;
        bool truncate;
    };
    // Offsets count from the start of the file and numbers are big-endian. In the last case 0xFF
    // lands in the second byte of the loop start, turning 12,000 into 16,723,680, far past the
    // loop end of 36,000.
    const Case cases[] = {
        {"no mark", 0, 0x00, false},
        {"data offset past the file", 2, 0xFF, false},
        {"copyright mark damaged", 0x3A, 'x', false},
        {"encoding not 3", 4, 2, false},
        {"no channels", 7, 0, false},
        {"three channels", 7, 3, false},
        {"rate 0", 8 + 3, 0, false},
        {"header cut short", 0x13, 0, true},
        {"no whole frame", 0x40 + 35, 0, true},
        {"loop start past the loop end", 0x18 + 4 + 1, 0xFF, false},
    };
    for (const Case& c : cases) {
        demodata::Bytes bad = good;
        if (c.truncate) bad.resize(c.at);
        else if (c.at == 8 + 3) bad[8] = bad[9] = bad[10] = bad[11] = 0;
        else bad[c.at] = c.value;
        AdxHeader h;
        std::string error;
        EXPECT_FALSE(AdxParseHeader(bad.data(), bad.size(), &h, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // One whole frame is enough.
    demodata::Bytes one = good;
    // A frame is one 18-byte block for each channel, so stereo needs 36 bytes after the 0x40-byte
    // header. The case above with 35 is one byte short.
    one.resize(0x40 + 36);
    AdxHeader h;
    // The error pointer may be null when the caller wants no message.
    EXPECT_TRUE(AdxParseHeader(one.data(), one.size(), &h, nullptr));
}

TEST(AdxDecodeTest, DecodesToTheToneItWasMadeFrom) {
    const demodata::Pcm tone = demodata::SoundTone(440.0, kFormatRate / 2, 1, kFormatRate);
    const demodata::Bytes adx = demodata::AdxEncode(tone, 1, kFormatRate);
    AdxHeader h;
    std::vector<std::int16_t> pcm;
    std::string error;
    ASSERT_TRUE(AdxDecodeAll(adx.data(), adx.size(), &h, &pcm, &error)) << error;
    // Must hold before the loop below, which indexes both buffers by the decoded length.
    ASSERT_EQ(pcm.size(), tone.size());
    // Four bits a sample: within a few per cent of the tone's amplitude (16,384).
    int worst = 0;
    // Samples are compared at the same index, so a decoder that shifted the tone would fail as
    // surely as a noisy one.
    for (std::size_t i = 0; i < pcm.size(); ++i) worst = std::max(worst, std::abs(pcm[i] - tone[i]));
    // 600 is about 3.7 per cent of the amplitude.
    EXPECT_LT(worst, 600);
}

TEST(AdxDecodeTest, RefusesStreamsThatHoldNoSamples) {
    const demodata::Bytes once = demodata::AdxEncode(demodata::SoundTone(440.0, 100, 1, kFormatRate), 1, kFormatRate);
    AdxHeader h;
    std::vector<std::int16_t> pcm;
    std::string error;
    // A header of no samples (played looped it would never give one).
    demodata::Bytes empty = once;
    // Bytes 12 to 15 hold the sample count.
    empty[12] = empty[13] = empty[14] = empty[15] = 0;
    EXPECT_FALSE(AdxParseHeader(empty.data(), empty.size(), &h, &error));
    EXPECT_FALSE(error.empty());
    // Clears the message left by the parse, which would otherwise satisfy the next check even if
    // AdxDecodeAll set none.
    error.clear();
    EXPECT_FALSE(AdxDecodeAll(empty.data(), empty.size(), &h, &pcm, &error));
    EXPECT_FALSE(error.empty());
    // A first block carrying the end marker: the header is sound, the data empty.
    demodata::Bytes ended = once;
    // 0x8001 replaces the scale at the start of the first block, which relies on the data starting
    // at 0x40 in this stream too.
    ended[0x40] = 0x80;
    ended[0x41] = 0x01;
    ASSERT_TRUE(AdxParseHeader(ended.data(), ended.size(), &h, nullptr));
    error.clear();
    EXPECT_FALSE(AdxDecodeAll(ended.data(), ended.size(), &h, &pcm, &error));
    EXPECT_FALSE(error.empty());
    // The same stream untouched still decodes whole.
    EXPECT_TRUE(AdxDecodeAll(once.data(), once.size(), &h, &pcm, nullptr));
    // Blocks hold 32 samples, so 100 samples take four blocks with room for 128. The decoder must
    // drop the 28 samples of padding.
    EXPECT_EQ(pcm.size(), 100u);
}

TEST(AfsArchiveTest, FindsEachFileAndRefusesBadTables) {
    const demodata::Bytes a = {1, 2, 3}, b = {4, 5, 6, 7, 8};
    const demodata::Bytes afs = demodata::AfsArchive({a, b});
    AfsArchive archive;
    std::string error;
    ASSERT_TRUE(archive.Open(afs.data(), afs.size(), &error)) << error;
    ASSERT_EQ(archive.Count(), 2);
    std::size_t size = 0;
    const std::uint8_t* second = archive.Entry(1, &size);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(second[0], 4);
    // Indexes run from 0 to 1 here, so one past the end and a negative index must both give null.
    EXPECT_EQ(archive.Entry(2, &size), nullptr);
    EXPECT_EQ(archive.Entry(-1, &size), nullptr);

    struct Case {
        const char* what;
        std::size_t keep; // 0 = whole
        std::size_t at;
        unsigned char value;
    };
    // The table is little-endian with an offset and a size for each file, starting at byte 8.
    // Setting byte 5 to 0x10 turns the count from 2 into 4,098, and 0x7F in byte 18 moves the
    // second file from 0x1000 to 0x7F1000. The cut at 12 keeps only the first file's offset, and
    // the last cut keeps 2 of the second file's 5 bytes.
    const Case cases[] = {
        {"not AFS", 0, 0, 'X'},
        {"count beyond the table", 0, 5, 0x10},
        {"entry size past the end", 0, 20, 0x7F},
        {"entry offset past the end", 0, 18, 0x7F},
        {"cut in the table", 12, 0, 0},
        {"cut in the last file", 0x800 + 0x800 + 2, 0, 0},
    };
    for (const Case& c : cases) {
        demodata::Bytes bad = afs;
        if (c.keep) bad.resize(c.keep);
        else bad[c.at] = c.value;
        AfsArchive damaged;
        EXPECT_FALSE(damaged.Open(bad.data(), bad.size(), &error)) << c.what;
        // A failed Open must leave no entries behind, even when the fault lies in the last file.
        EXPECT_EQ(damaged.Count(), 0) << c.what;
    }
}

TEST(CueSheetTest, LoadsCuesAndRefusesBadOnes) {
    const demodata::Bytes bank = demodata::CueSheetBank(
        {{demodata::SoundTone(440.0, 100, 1, kFormatRate), 1, kFormatRate, false}, {demodata::SoundClicks(50, 10), 1, kFormatRate, true}});
    CueSheet sheet;
    std::string error;
    ASSERT_TRUE(sheet.Load(bank.data(), bank.size(), &error)) << error;
    // Stops the test on a wrong count, since the lines below use the results of Find(0) and
    // Find(1) without a null check.
    ASSERT_EQ(sheet.Count(), 2);
    EXPECT_EQ(sheet.Find(0)->frames, 100);
    EXPECT_FALSE(sheet.Find(0)->loop);
    EXPECT_TRUE(sheet.Find(1)->loop);
    EXPECT_EQ(sheet.Find(2), nullptr);

    struct Case {
        const char* what;
        std::size_t keep;
        std::size_t at;
        unsigned char value;
    };
    // The table starts at byte 8 with 16 bytes a cue, so the samples begin at 40. Setting byte 13
    // to 0x10 raises the first cue's 100 frames to 4,196. The cut in the last cue skips the first
    // cue's 200 bytes and keeps 99 of the second, ending in the middle of a 16-bit sample.
    const Case cases[] = {
        {"not a cue sheet", 0, 0, 'X'},
        {"count beyond the table", 0, 4, 9},
        {"samples past the end", 0, 8 + 4 + 1, 0x10},
        {"offset past the end", 0, 8 + 2, 0x10},
        {"three channels", 0, 8 + 12, 3},
        {"cut in the last cue", 8 + 32 + 200 + 99, 0, 0},
        {"cut in the table", 20, 0, 0},
    };
    for (const Case& c : cases) {
        demodata::Bytes bad = bank;
        // A keep of 0 means the bank stays whole and one byte is changed instead, so this table
        // can't express an empty input.
        if (c.keep) bad.resize(c.keep);
        else bad[c.at] = c.value;
        CueSheet damaged;
        EXPECT_FALSE(damaged.Load(bad.data(), bad.size(), &error)) << c.what;
        EXPECT_EQ(damaged.Count(), 0) << c.what;
    }
}

} // namespace
