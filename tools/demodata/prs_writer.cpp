// The PRS compressor: greedy LZ77 over an 8 KiB window with hash chains, one
// step of lazy matching, choosing per match the cheapest of the three token
// forms (short copy 12 bits, long copy 18 bits, counted long copy 26 bits).
#include "tools/demodata/prs_writer.h"

#include <algorithm>
#include <vector>

namespace demodata {

// The control byte is reserved at the current end of the stream when the first of its eight bits
// is due, so data bytes written later land behind it. Bits fill from the lowest up. bitsUsed_
// starts at 8, so the very first bit reserves a byte.
void PrsWriter::Bit(int bit) {
    if (bitsUsed_ == 8) {
        controlAt_ = out_.size();
        out_.push_back(0);
        bitsUsed_ = 0;
    }
    if (bit) out_[controlAt_] = static_cast<unsigned char>(out_[controlAt_] | (1u << bitsUsed_));
    ++bitsUsed_;
}

void PrsWriter::Byte(unsigned char byte) { out_.push_back(byte); }

void PrsWriter::Literal(unsigned char byte) {
    Bit(1);
    Byte(byte);
}

// Length 2 to 5 goes into two bits, high bit first, and the distance into one byte as 256 -
// distance: 1 back gives 255, 256 back gives 0.
void PrsWriter::ShortCopy(int distance, int length) {
    const int c = length - 2;
    Bit(0);
    Bit(0);
    Bit((c >> 1) & 1);
    Bit(c & 1);
    Byte(static_cast<unsigned char>(256 - distance));
}

void PrsWriter::LongCopy(int distance, int length) {
    // The low three bits hold length - 2, and must not be 0, which marks the counted form.
    // Distance 300, length 4: 7892 * 8 + 2 = 0xF6A2, written as A2 F6.
    const unsigned word = (static_cast<unsigned>(8192 - distance) << 3) | static_cast<unsigned>(length - 2);
    Bit(0);
    Bit(1);
    Byte(static_cast<unsigned char>(word));
    Byte(static_cast<unsigned char>(word >> 8));
}

void PrsWriter::LongCopyCounted(int distance, int length) {
    // At distance 8192 this word would be 0, the same as the end code.
    const unsigned word = static_cast<unsigned>(8192 - distance) << 3;
    Bit(0);
    Bit(1);
    Byte(static_cast<unsigned char>(word));
    Byte(static_cast<unsigned char>(word >> 8));
    Byte(static_cast<unsigned char>(length - 1));
}

void PrsWriter::End() {
    Bit(0);
    Bit(1);
    Byte(0);
    Byte(0);
}

namespace {

constexpr int kWindow = 8191; // the counted form cannot reach 8192 back
constexpr int kMaxLength = 256;
constexpr int kShortWindow = 256;
constexpr int kHashBits = 15;
// Caps the candidates tried per search; a longer match further down the chain may be missed, but
// the output stays valid.
constexpr int kChainDepth = 96;

struct Match {
    int distance = 0;
    int length = 0;
};

// head_ holds the newest position for each hash and prev_ links it to the next older one, with -1
// ending a chain.
class Matcher {
public:
    Matcher(const unsigned char* data, std::size_t size)
        : data_(data), size_(size), head_(1u << kHashBits, -1), prev_(size, -1) {}

    // Positions must go in once each and in rising order: Find relies on chains running from near
    // to far, and a repeated position would link to itself.
    void Insert(std::size_t pos) {
        if (pos + 3 > size_) return;
        const unsigned h = Hash(pos);
        prev_[pos] = head_[h];
        head_[h] = static_cast<int>(pos);
    }

    Match Find(std::size_t pos) const {
        Match best;
        const int limit = static_cast<int>(std::min<std::size_t>(kMaxLength, size_ - pos));
        if (limit < 2) return best;
        // Two-byte matches only pay as short copies, so look for them nearby.
        for (int d = 1; d <= kShortWindow && static_cast<std::size_t>(d) <= pos; ++d) {
            if (data_[pos - d] == data_[pos] && data_[pos - d + 1] == data_[pos + 1]) {
                best = {d, 2};
                break;
            }
        }
        if (limit < 3) return best;
        int candidate = head_[Hash(pos)];
        for (int depth = 0; candidate >= 0 && depth < kChainDepth; ++depth, candidate = prev_[candidate]) {
            const int distance = static_cast<int>(pos) - candidate;
            if (distance > kWindow) break;
            int length = 0;
            while (length < limit && data_[candidate + length] == data_[pos + length]) ++length;
            if (length > best.length || (length == best.length && distance < best.distance)) {
                best = {distance, length};
                if (length == limit) break;
            }
        }
        return best;
    }

private:
    unsigned Hash(std::size_t pos) const {
        const unsigned v = data_[pos] | (data_[pos + 1] << 8) | (data_[pos + 2] << 16);
        return (v * 2654435761u) >> (32 - kHashBits);
    }

    const unsigned char* data_;
    std::size_t size_;
    std::vector<int> head_;
    std::vector<int> prev_;
};

// A hash collision can leave Find with a distant match of one or two bytes; it is refused here
// because Emit has no valid token for it.
bool Usable(const Match& m) { return m.length >= 3 || (m.length == 2 && m.distance <= kShortWindow); }

void Emit(PrsWriter& w, const Match& m) {
    if (m.length <= 5 && m.distance <= kShortWindow) {
        w.ShortCopy(m.distance, m.length);
    } else if (m.length <= 9) {
        w.LongCopy(m.distance, m.length);
    } else {
        w.LongCopyCounted(m.distance, m.length);
    }
}

} // namespace

// Empty input yields just the end code. Four equal bytes become a literal, ShortCopy(1, 3) and the
// end code.
Bytes PrsCompress(const unsigned char* data, std::size_t size) {
    PrsWriter w;
    Matcher matcher(data, size);
    std::size_t pos = 0;
    while (pos < size) {
        Match m = matcher.Find(pos);
        matcher.Insert(pos);
        if (!Usable(m)) {
            w.Literal(data[pos]);
            ++pos;
            continue;
        }
        if (pos + 1 < size) {
            // One step of lazy matching: a literal now may buy a longer copy.
            const Match next = matcher.Find(pos + 1);
            // The later match must gain at least two bytes: after a match of 3, one of 4 is
            // ignored and one of 5 is taken.
            if (Usable(next) && next.length > m.length + 1) {
                w.Literal(data[pos]);
                ++pos;
                matcher.Insert(pos);
                m = next;
            }
        }
        // Covered positions are indexed too, so later matches can start inside this copy; the
        // first one is already in.
        for (int i = 1; i < m.length; ++i) matcher.Insert(pos + i);
        Emit(w, m);
        pos += m.length;
    }
    w.End();
    return w.bytes();
}

Bytes PrsCompress(const Bytes& data) { return PrsCompress(data.data(), data.size()); }

} // namespace demodata
