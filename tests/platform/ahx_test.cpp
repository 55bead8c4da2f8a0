// AHX voice clips: the coding tables at their class edges, a tone through
// our encoder and decoder back to itself, the decoder's handling of damaged
// and cut clips, and a clip through the player.
#include "platform/audio/ahx_format.h"

#include "platform/audio/adx_player.h"
#include "tools/demodata/ahx_writer.h"
#include "tools/testing/loopback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace platform::audio;

namespace {

// Checks the AHX coding tables directly, then sends generated tones through the encoder and
// decoder and measures what comes back. Damaged copies of one good clip show which faults are
// refused and which still yield samples. The last test plays a clip through the player into a
// loopback output and reads back its pitch and status. The tones and clips share this sample rate.
constexpr int kAhxRate = 22050;
// Analysis and synthesis together delay the signal by this many samples.
constexpr int kBankDelay = 481;

TEST(AhxTables, ClassEdges) {
    const struct {
        int sb, bits, topIndex, topLevels;
    } bands[] = {{0, 4, 15, 16383}, {3, 4, 15, 16383}, {4, 3, 7, 127}, {10, 3, 7, 127}, {11, 2, 3, 9}, {29, 2, 3, 9}};
    // The bands sit on both sides of each class edge: 3 and 4, then 10 and 11. Index 0 and the
    // index just above the top both give 0 levels, and index 1 gives 3 levels in each band tried.
    for (const auto& b : bands) {
        EXPECT_EQ(AhxAllocationBits(b.sb), b.bits) << b.sb;
        EXPECT_EQ(AhxLevels(b.sb, b.topIndex), b.topLevels) << b.sb;
        EXPECT_EQ(AhxLevels(b.sb, b.topIndex + 1), 0) << b.sb;
        EXPECT_EQ(AhxLevels(b.sb, 0), 0) << b.sb;
        EXPECT_EQ(AhxLevels(b.sb, 1), 3) << b.sb;
    }
    EXPECT_EQ(AhxLevels(0, 4), 9);
    EXPECT_EQ(AhxLevels(4, 3), 9);
    const struct {
        int levels, bits;
        bool grouped;
    } codes[] = {{3, 5, true}, {5, 7, true}, {7, 3, false}, {9, 10, true}, {15, 4, false}, {16383, 14, false}};
    // Grouped codes pack three samples into one number: 3 levels give 27 combinations in 5 bits, 5
    // give 125 in 7 bits, and 9 give 729 in 10 bits. Ungrouped codes hold one sample, so 15 levels
    // take 4 bits.
    for (const auto& c : codes) {
        // Starts as the opposite of the expected answer, so the check fails if AhxCodeBits leaves
        // the flag unwritten.
        bool grouped = !c.grouped;
        EXPECT_EQ(AhxCodeBits(c.levels, &grouped), c.bits) << c.levels;
        EXPECT_EQ(grouped, c.grouped) << c.levels;
    }
    // The scale halves every three steps, as 2^(1 - index/3): index 0 gives 2 and index 3 gives 1.
    // Index 63 leaves the formula and gives exactly 0.
    EXPECT_FLOAT_EQ(AhxScale(0), 2.0f);
    EXPECT_FLOAT_EQ(AhxScale(3), 1.0f);
    EXPECT_FLOAT_EQ(AhxScale(62), static_cast<float>(std::pow(2.0, 1.0 - 62.0 / 3.0)));
    EXPECT_EQ(AhxScale(63), 0.0f);
}

demodata::Pcm Tone(double hz, int samples, double amplitude = 0.5) {
    demodata::Pcm pcm(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i)
        pcm[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * i / kAhxRate)));
    return pcm;
}

// Signal to error ratio of `out` against `in` delayed by the filter bank.
double SnrDb(const demodata::Pcm& in, const std::vector<std::int16_t>& out, int from, int to) {
    double signal = 0.0, error = 0.0;
    for (int i = from; i < to; ++i) {
        // The caller must pass a from of at least kBankDelay, or this index goes negative. With
        // from at 2000 the first sample compared is in[1519].
        const double want = in[i - kBankDelay];
        signal += want * want;
        error += (out[i] - want) * (out[i] - want);
    }
    // The floor on the error keeps a perfect match from dividing by zero.
    return 10.0 * std::log10(signal / std::max(error, 1e-9));
}

TEST(AhxDecode, ToneComesBackWithinTheCodingError) {
    for (const double hz : {220.0, 440.0, 3000.0}) {
        const demodata::Pcm in = Tone(hz, kAhxRate / 2);
        const demodata::Bytes clip = demodata::AhxEncode(in, kAhxRate);
        AhxHeader header;
        std::vector<std::int16_t> out;
        std::string error;
        ASSERT_TRUE(AhxDecodeAll(clip.data(), clip.size(), &header, &out, &error)) << error;
        EXPECT_EQ(header.rate, kAhxRate);
        EXPECT_EQ(header.samples, in.size());
        // Must stop the test on a mismatch, because SnrDb reads out up to the length of in.
        ASSERT_EQ(out.size(), in.size());
        // More than 30 dB means the error energy is below a thousandth of the signal's. The first
        // 2000 samples are left out of the measurement.
        EXPECT_GT(SnrDb(in, out, 2000, static_cast<int>(in.size())), 30.0) << hz;
    }
}

TEST(AhxDecode, DamagedAndCutClipsAreRefusedOrPlayWhatTheyHold) {
    const demodata::Pcm in = Tone(440.0, 3 * kAhxFrameSamples);
    const demodata::Bytes good = demodata::AhxEncode(in, kAhxRate);
    auto decode = [](const demodata::Bytes& clip, std::vector<std::int16_t>* out) {
        AhxHeader header;
        std::string error;
        const bool ok = AhxDecodeAll(clip.data(), clip.size(), &header, out, &error);
        // Success and an empty error text must go together, so a refusal without a message fails
        // here too.
        EXPECT_EQ(ok, error.empty());
        return ok;
    };
    std::vector<std::int16_t> out;
    const struct {
        const char* what;
        std::size_t at;
        int value; // -1: cut the clip at `at`; -2: zero the word at `at`
    } damaged[] = {
        {"header cut", 0x10, -1},
        {"signature", 0, 0x90},
        {"data offset past the end", 2, 0x7F},
        {"copyright mark", 0x1E, 'x'},
        {"two channels", 7, 2},
        {"rate of 0", 8, -2},
        {"no samples", 12, -2},
        {"no frame", 0x24, -1},
        {"first frame cut", 0x24 + 20, -1},
    };
    for (const auto& d : damaged) {
        // Each case damages its own copy, so one fault can't hide another.
        demodata::Bytes clip = good;
        if (d.value == -1) clip.resize(d.at);
        else if (d.value == -2) std::fill_n(clip.begin() + static_cast<std::ptrdiff_t>(d.at), 4, 0);
        else clip[d.at] = static_cast<std::uint8_t>(d.value);
        EXPECT_FALSE(decode(clip, &out)) << d.what;
    }
    // Cut inside the third frame: the two whole frames play.
    demodata::Bytes cut = good;
    // Dropping 56 bytes from the end reaches back into the last of the three frames, so only two
    // remain whole.
    cut.resize(good.size() - 16 - 40);
    ASSERT_TRUE(decode(cut, &out));
    EXPECT_EQ(out.size(), 2u * kAhxFrameSamples);
    // A header claiming more than the frames hold gives what they hold.
    demodata::Bytes longer = good;
    // Byte 12 is the high byte of the big-endian sample count, so 0x7F claims over two billion
    // samples.
    longer[12] = 0x7F;
    ASSERT_TRUE(decode(longer, &out));
    EXPECT_EQ(out.size(), 3u * kAhxFrameSamples);
    // A header claiming less stops there.
    demodata::Bytes shorter = good;
    // With the three high bytes cleared, the low byte alone makes the count 100, which ends inside
    // the first frame.
    shorter[12] = shorter[13] = shorter[14] = 0;
    shorter[15] = 100;
    ASSERT_TRUE(decode(shorter, &out));
    EXPECT_EQ(out.size(), 100u);
}

TEST(AhxPlayer, AClipPlaysItsToneAndABadOneIsAnError) {
    testsupport::LoopbackOutput output;
    ASSERT_TRUE(output.ok());
    const demodata::Bytes clip = demodata::AhxEncode(Tone(440.0, kAhxRate / 2), kAhxRate);
    AdxPlayer player;
    player.StartMemory(clip.data(), clip.size(), false);
    EXPECT_EQ(player.Rate(), kAhxRate);
    EXPECT_EQ(player.Samples(), static_cast<std::uint32_t>(kAhxRate / 2));
    constexpr int outRate = 48000;
    // Renders 9,600 frames, or 0.2 seconds of a half-second clip, so the player must still be
    // playing afterwards.
    const auto out = output.Render(outRate / 5);
    EXPECT_EQ(player.GetStatus(), AdxPlayer::kPlaying);
    EXPECT_NEAR(testsupport::ChannelFrequency(out, 0, outRate / 20, outRate / 10, outRate), 440.0, 10.0);
    // One more second is longer than the 0.3 seconds left, and the clip was started without
    // looping, so it must reach its end.
    output.Render(outRate);
    EXPECT_EQ(player.GetStatus(), AdxPlayer::kPlayEnd);
    demodata::Bytes bad = clip;
    // Keeps the header and only 12 bytes after the frames' start at 0x24, too few for a whole
    // frame.
    bad.resize(0x30);
    AdxPlayer second;
    second.StartMemory(bad.data(), bad.size(), false);
    EXPECT_EQ(second.GetStatus(), AdxPlayer::kError);
}

} // namespace
