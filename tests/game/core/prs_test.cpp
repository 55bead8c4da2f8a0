// PRS decoding: the token forms and their edge cases, round trips through the
// demo-data compressor, and damaged or hostile streams decoded into a guarded
// buffer (nothing may be written outside the destination).
#include "src/core/prs.h"
#include "src/core/swap_once.h"
#include "tools/demodata/prs_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

using demodata::Bytes;
using demodata::PrsCompress;
using demodata::PrsWriter;

namespace {

// A destination with guard bytes on both sides of its usable part.
class GuardedBuffer {
public:
    // The storage is laid out as guard, usable part, guard, all filled with kFill. A size of 0
    // still gives a valid data() pointer, with the two guards touching.
    explicit GuardedBuffer(std::size_t size) : bytes_(size + 2 * kGuard, kFill), size_(size) {}
    unsigned char* data() { return bytes_.data() + kGuard; }
    std::size_t size() const { return size_; }
    bool GuardsIntact() const {
        for (std::size_t i = 0; i < kGuard; ++i)
            if (bytes_[i] != kFill || bytes_[kGuard + size_ + i] != kFill) return false;
        return true;
    }
    // n must not exceed size_, or guard bytes would be returned as if they were output.
    Bytes Contents(std::size_t n) const { return Bytes(bytes_.begin() + kGuard, bytes_.begin() + kGuard + n); }

private:
    static constexpr std::size_t kGuard = 64;
    static constexpr unsigned char kFill = 0xCD;
    Bytes bytes_;
    std::size_t size_;
};

struct Decoded {
    PrsStatus status;
    Bytes out;
    bool guardsIntact;
};

// Runs the bounded decoder in a fresh guarded buffer and copies out just the bytes it reports as
// written, because the buffer dies on return. The guard result is handed back rather than checked
// here, so each test has to assert it under its own trace.
Decoded Decode(const Bytes& stream, std::size_t capacity) {
    GuardedBuffer buf(capacity);
    std::size_t written = 0;
    const PrsStatus status = PrsDecode(stream.data(), stream.size(), buf.data(), capacity, &written);
    EXPECT_LE(written, capacity);
    return {status, buf.Contents(written), buf.GuardsIntact()};
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

} // namespace

// Each stream is decoded into a buffer of exactly the expected size. The decoder must therefore
// still read the end code when the destination is already full, and return kPrsOk instead of
// kPrsOutputFull.
TEST(PrsDecode, TokenEdgeCases) {
    struct Case {
        const char* name;
        Bytes stream;
        Bytes expected;
    };
    std::vector<Case> cases;
    {
        // Control bits 0, 1 and the word 0: the end code at once.
        cases.push_back({"empty stream", {0x02, 0x00, 0x00}, {}});
    }
    {
        PrsWriter w;
        w.Literal('x');
        // The count byte holds the length minus one, so 0 is the shortest counted copy and 255 the
        // longest, 256 bytes.
        w.LongCopyCounted(1, 1); // count byte 0
        w.End();
        cases.push_back({"counted copy of one byte", w.bytes(), Text("xx")});
    }
    {
        PrsWriter w;
        w.Literal('y');
        w.LongCopyCounted(1, 256); // count byte 255
        w.End();
        cases.push_back({"counted copy of 256 bytes", w.bytes(), Bytes(257, 'y')});
    }
    {
        PrsWriter w;
        for (char c : std::string("abc")) w.Literal(static_cast<unsigned char>(c));
        // Only three bytes exist when this copy starts, so its last two bytes come from its own
        // output: "abc" gains "abcab".
        w.ShortCopy(3, 5); // c = 3
        w.End();
        cases.push_back({"short copy of five bytes", w.bytes(), Text("abcabcab")});
    }
    {
        PrsWriter w;
        for (char c : std::string("0123456789")) w.Literal(static_cast<unsigned char>(c));
        w.LongCopy(10, 9);
        // At this point 19 bytes are out. Going back 4 lands on index 15, the '5' written by the
        // copy before, so "567" is appended.
        w.LongCopy(4, 3);
        w.End();
        cases.push_back({"long copies with the length in the word", w.bytes(), Text("0123456789012345678567")});
    }
    {
        // Five literals, then a short copy whose second length bit comes from
        // a new control byte read between the copy's bits: 0x9F holds the
        // literal bits, 0, 0 and the length's high bit; 0x05 the low bit and
        // the end code's 0, 1; 0xFF is distance -1.
        const Bytes stream = {0x9F, 'a', 'b', 'c', 'd', 'e', 0x05, 0xFF, 0x00, 0x00};
        // Control bits are taken from the lowest upwards. The two length bits are 1 and 1, which
        // is 3, and adding 2 gives five more 'e's. The distance byte 0xFF comes after 0x05 because
        // the new control byte is fetched before the distance is read.
        cases.push_back({"control byte inside a short copy", stream, Text("abcdeeeeee")});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(c.stream, c.expected.size());
        EXPECT_EQ(d.status, kPrsOk);
        EXPECT_EQ(d.out, c.expected);
        EXPECT_TRUE(d.guardsIntact);
    }
}

// Copies whose source overlaps what they write repeat the last `period`
// bytes; the decoder takes eight bytes at a time only from eight or more back.
// Periods 1 to 9 against lengths on both sides of one and two eight-byte steps.
TEST(PrsDecode, OverlappingCopiesRepeatTheirPeriod) {
    for (int period = 1; period <= 9; ++period) {
        for (int length : {1, 2, 7, 8, 9, 15, 16, 17, 24, 25}) {
            SCOPED_TRACE(testing::Message() << "period " << period << " length " << length);
            PrsWriter w;
            Bytes expected;
            for (int k = 0; k < period; ++k) {
                w.Literal(static_cast<unsigned char>('a' + k));
                expected.push_back(static_cast<unsigned char>('a' + k));
            }
            // The counted form is used throughout because it can hold every length here, from 1 to
            // 25. With period 3 and length 7, "abc" is followed by "abcabca".
            w.LongCopyCounted(period, length);
            w.End();
            for (int i = 0; i < length; ++i)
                expected.push_back(static_cast<unsigned char>('a' + i % period));
            const Decoded d = Decode(w.bytes(), expected.size());
            EXPECT_EQ(d.status, kPrsOk);
            EXPECT_EQ(d.out, expected);
            EXPECT_TRUE(d.guardsIntact);
        }
    }
}

TEST(PrsDecode, LongCopyReachesTheWholeWindow) {
    Bytes data(9000);
    // The i / 251 term breaks the 256-byte cycle of i * 7, so a copy taken from 256 bytes too near
    // or too far gives different values.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>(i * 7 + i / 251);
    PrsWriter w;
    for (unsigned char b : data) w.Literal(b);
    w.LongCopy(8192, 9);
    w.End();
    Bytes expected = data;
    // The vector grows with each push, so the index moves along with it: 9000 - 8192 = 808 for the
    // first byte, 816 for the ninth.
    for (int i = 0; i < 9; ++i) expected.push_back(expected[expected.size() - 8192]);
    const Decoded d = Decode(w.bytes(), expected.size());
    EXPECT_EQ(d.status, kPrsOk);
    EXPECT_EQ(d.out, expected);
}

TEST(PrsDecode, RoundTripsThroughTheCompressor) {
    // A fixed seed keeps the data the same on each run, so a failure can be repeated. The
    // generator is shared, so adding or moving a draw changes all the data made after it.
    std::mt19937 rng(1234);
    auto randomBytes = [&](std::size_t n, int alphabet) {
        Bytes b(n);
        for (auto& x : b) x = static_cast<unsigned char>(rng() % alphabet);
        return b;
    };
    Bytes mixed;
    for (int block = 0; block < 40; ++block) {
        // Pieces are 200 to 799 bytes long. An alphabet of 256 leaves little to match, while one
        // of 6 gives many short matches.
        const Bytes piece = randomBytes(200 + rng() % 600, block % 3 == 0 ? 256 : 6);
        mixed.insert(mixed.end(), piece.begin(), piece.end());
        if (block % 4 == 1) mixed.insert(mixed.end(), 700, static_cast<unsigned char>(block));
        if (block > 2 && block % 5 == 0) { // an echo from several KiB back
            // The minimum keeps the start inside the vector while it is still shorter than 5000
            // bytes. The echo is copied out first because inserting into mixed can reallocate it
            // and invalidate the iterator.
            const auto from = mixed.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(mixed.size(), 5000));
            const Bytes echo(from, from + 300);
            mixed.insert(mixed.end(), echo.begin(), echo.end());
        }
    }
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"two bytes repeated", Text("ababababababababab")},
        {"incompressible", randomBytes(5000, 256)},
        {"one long run", Bytes(3000, 0x11)},
        {"text", Text("the camera follows the player; the player follows the path; the path follows the land")},
        {"mixed", mixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = PrsCompress(c.data);
        const Decoded d = Decode(stream, c.data.size());
        EXPECT_EQ(d.status, kPrsOk);
        EXPECT_EQ(d.out, c.data);
        EXPECT_TRUE(d.guardsIntact);
    }
    // Repetitive data shrinks; the unbounded entry point agrees.
    EXPECT_LT(PrsCompress(Bytes(3000, 0x11)).size(), 64u);
    const Bytes stream = PrsCompress(mixed);
    EXPECT_LT(stream.size(), mixed.size());
    // PrsDecompress is given neither a stream length nor a capacity, so the buffer must already
    // have room for the whole result. It returns the number of bytes written.
    Bytes out(mixed.size());
    EXPECT_EQ(PrsDecompress(stream.data(), out.data()), static_cast<int>(mixed.size()));
    EXPECT_EQ(out, mixed);
}

TEST(PrsDecode, TruncatedStreamsStopInsideTheirDestination) {
    Bytes data = Text("truncation is the commonest damage: every prefix must stop cleanly, ");
    for (int i = 0; i < 4; ++i) data.insert(data.end(), data.begin(), data.end());
    const Bytes stream = PrsCompress(data);
    // The loop stops before the full stream, so each prefix lacks at least the last byte of the
    // end code. Even a prefix that yields all the data must report kPrsTruncated. A cut of 0 tests
    // an empty input.
    for (std::size_t cut = 0; cut < stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        const Bytes prefix(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
        const Decoded d = Decode(prefix, data.size());
        EXPECT_EQ(d.status, kPrsTruncated);
        EXPECT_TRUE(d.guardsIntact);
        // Whatever came out before the stop must be a correct beginning of the data, however
        // short.
        EXPECT_EQ(d.out, Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(d.out.size())));
    }
}

TEST(PrsDecode, OutputNeverPassesTheDestinationSize) {
    const Bytes data = Text("abcabcabcabcXYZXYZXYZ-abcabcabcabcXYZXYZXYZ-0000000000000000000000");
    const Bytes stream = PrsCompress(data);
    // The full size is left out because decoding succeeds there. Smaller capacities, including 0,
    // end at different points in the stream, so the limit is met by different tokens.
    for (std::size_t capacity = 0; capacity < data.size(); ++capacity) {
        SCOPED_TRACE(capacity);
        const Decoded d = Decode(stream, capacity);
        EXPECT_EQ(d.status, kPrsOutputFull);
        EXPECT_TRUE(d.guardsIntact);
    }
}

// A copy may not reach back past the first output byte. The decoder must refuse such a copy before
// writing any of it, so writtenBefore counts just the literals ahead of it.
TEST(PrsDecode, CopiesBeforeTheOutputStartAreRejected) {
    struct Case {
        const char* name;
        Bytes stream;
        std::size_t writtenBefore;
    };
    std::vector<Case> cases;
    {
        PrsWriter w;
        w.ShortCopy(1, 2);
        w.End();
        cases.push_back({"short copy at the start", w.bytes(), 0});
    }
    {
        PrsWriter w;
        w.Literal('a');
        w.Literal('b');
        // With two bytes written, a distance of 2 would be the furthest valid one; 3 points one
        // byte before the output.
        w.LongCopy(3, 3);
        w.End();
        cases.push_back({"long copy one byte too far", w.bytes(), 2});
    }
    {
        PrsWriter w;
        w.Literal('a');
        // A distance of 8191 fits the window, but what counts is how much has been written, here
        // one byte.
        w.LongCopyCounted(8191, 200);
        w.End();
        cases.push_back({"counted copy from the far window", w.bytes(), 1});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capacity is far above what any of these streams could produce, so kPrsOutputFull
        // cannot hide the distance error.
        const Decoded d = Decode(c.stream, 4096);
        EXPECT_EQ(d.status, kPrsBadDistance);
        EXPECT_EQ(d.out.size(), c.writtenBefore);
        EXPECT_TRUE(d.guardsIntact);
    }
    // The unbounded entry point stops there too.
    Bytes out(16, 0);
    // This uses the second case by position, so the order of the pushes above matters. The result
    // is the two literals' byte count, not an error code.
    EXPECT_EQ(PrsDecompress(cases[1].stream.data(), out.data()), 2);
}

TEST(PrsDecode, RandomGarbageStaysInBounds) {
    std::mt19937 rng(99);
    for (int round = 0; round < 3000; ++round) {
        // Streams are 1 to 64 bytes and capacities 0 to 299. Random bytes may end in any status,
        // so only the bounds are checked. The assertion ends the test at the first bad round and
        // prints its number.
        Bytes stream(1 + rng() % 64);
        for (auto& b : stream) b = static_cast<unsigned char>(rng());
        const std::size_t capacity = rng() % 300;
        const Decoded d = Decode(stream, capacity);
        ASSERT_TRUE(d.guardsIntact) << round;
    }
}

TEST(PrsDecompress, NewOutputForgetsConversionMarks) {
    std::vector<std::uint32_t> out(4, 0);
    // The marks outlive a single call, so they are cleared first to keep earlier ones from
    // affecting this test.
    QXVSwapMarksClear();
    // The first call for an address returns false and leaves a mark there, which the last two
    // checks look up.
    EXPECT_FALSE(QXVSwapMarkOnce(&out[1]));
    EXPECT_FALSE(QXVSwapMarkOnce(&out[3]));
    // Eight bytes of output cover out[0] and out[1]. out[3] starts at byte 12, beyond what is
    // written, so its mark must survive.
    const Bytes stream = PrsCompress(Bytes(8, 0x5A));
    EXPECT_EQ(PrsDecompress(stream.data(), out.data()), 8);
    EXPECT_FALSE(QXVSwapMarkRecorded(&out[1])); // rewritten: converted afresh
    EXPECT_TRUE(QXVSwapMarkRecorded(&out[3]));  // untouched
    QXVSwapMarksClose();
}
