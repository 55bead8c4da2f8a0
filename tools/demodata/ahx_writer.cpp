// The AHX encoder of the demo data: the polyphase analysis with the
// decoder's own window, scalefactors per part of a frame and a fixed
// allocation a band (wide codes low, coarse codes high, silent bands left
// out), packed bit by bit behind each frame header.
#include "tools/demodata/ahx_writer.h"

#include "platform/audio/ahx_format.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace demodata {

namespace {

using namespace platform::audio;

// Appends bits, highest first, to a byte vector it does not own. used_ is the number of bits taken
// in the last byte, and 0 means the next bit opens a new one. Nothing else may append while a byte
// is partly filled, since Put writes into back().
class BitWriter {
public:
    explicit BitWriter(Bytes* out) : out_(out) {}
    void Put(std::uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            if (used_ == 0) out_->push_back(0);
            if ((value >> i) & 1u) out_->back() |= static_cast<std::uint8_t>(0x80u >> used_);
            used_ = (used_ + 1) & 7;
        }
    }
    // The unused bits stay zero because each byte is pushed as 0.
    void Align() { used_ = 0; }

private:
    Bytes* out_;
    int used_ = 0;
};

// Overwrites bytes in place, highest first, so the vector must already reach at + bytes.
void PutBE(Bytes* out, std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) (*out)[at + i] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - i)));
}

// The allocation index a band gets: the finest of its class.
int AllocationFor(int sb) { return sb < 4 ? 9 : sb < 11 ? 6 : 3; }

// The largest scalefactor index whose scale still covers the peak.
int ScaleIndex(float peak) {
    // Relies on the scales shrinking as the index rises. A peak above the first scale still gets
    // index 0, and its codes are clamped later.
    int index = 0;
    while (index < 62 && AhxScale(index + 1) >= peak) ++index;
    return index;
}

} // namespace

Bytes AhxEncode(const Pcm& pcm, int rate) {
    constexpr std::uint32_t kDataOffset = 0x24;
    Bytes out(kDataOffset, 0);
    PutBE(&out, 0, 0x8000, 2);
    // Stores 0x20, four less than where the frames begin.
    PutBE(&out, 2, kDataOffset - 4, 2);
    out[4] = 0x10;
    out[7] = 1;
    PutBE(&out, 8, static_cast<std::uint32_t>(rate), 4);
    // The true sample count, without the zeros that fill up the last frame.
    PutBE(&out, 12, static_cast<std::uint32_t>(pcm.size()), 4);
    out[0x12] = 6;
    const char mark[] = "(c)CRI";
    // Copies six characters without the terminator, so the mark ends right where the first frame
    // starts.
    std::copy(mark, mark + 6, out.begin() + kDataOffset - 6);

    const float* window = AhxAnalysisWindow();
    // Lives outside the frame loop because each block's window also covers the 480 samples before
    // it, across frame borders too.
    std::array<float, 512> x{};
    // Rounds up, so a partial frame is still coded; empty input gives no frames, just header and
    // end mark.
    const std::size_t frames = (pcm.size() + kAhxFrameSamples - 1) / kAhxFrameSamples;
    std::size_t next = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        // 36 blocks of 32 subband samples.
        float s[36][kAhxSubbands];
        for (auto& block : s) {
            // Makes room for 32 new samples. The ranges overlap towards higher indexes, so the
            // copy must run from the back.
            std::copy_backward(x.begin(), x.end() - 32, x.end());
            // Filled downwards to leave the newest sample at x[0]; past the end of the input it
            // feeds silence.
            for (int i = 31; i >= 0; --i, ++next)
                x[i] = next < pcm.size() ? static_cast<float>(pcm[next]) / 32768.0f : 0.0f;
            // Folds the 512 windowed samples into 64 sums, which the cosine step then turns into
            // one sample per subband.
            float y[64] = {};
            for (int i = 0; i < 64; ++i)
                for (int j = 0; j < 8; ++j) y[i] += window[i + 64 * j] * x[i + 64 * j];
            for (int k = 0; k < kAhxSubbands; ++k) {
                float sum = 0.0f;
                for (int i = 0; i < 64; ++i)
                    sum += static_cast<float>(std::cos((2 * k + 1) * (i - 16) * 3.14159265358979323846 / 64.0)) * y[i];
                block[k] = sum;
            }
        }
        int allocation[kAhxCodedSubbands];
        int scale[kAhxCodedSubbands][3];
        for (int sb = 0; sb < kAhxCodedSubbands; ++sb) {
            float whole = 0.0f;
            for (int p = 0; p < 3; ++p) {
                float peak = 0.0f;
                // Part p covers blocks 12p to 12p + 11, the same split that gr / 4 picks when the
                // codes are written.
                for (int b = 12 * p; b < 12 * p + 12; ++b) peak = std::max(peak, std::fabs(s[b][sb]));
                scale[sb][p] = ScaleIndex(peak);
                whole = std::max(whole, peak);
            }
            // Zero drops the band from the frame: each later pass must skip it alike, or the bits
            // go out of step.
            allocation[sb] = whole > 1e-4f ? AllocationFor(sb) : 0;
        }
        BitWriter bits(&out);
        bits.Put(kAhxFrameHeader, 32);
        for (int sb = 0; sb < kAhxCodedSubbands; ++sb) bits.Put(static_cast<std::uint32_t>(allocation[sb]), AhxAllocationBits(sb));
        for (int sb = 0; sb < kAhxCodedSubbands; ++sb)
            if (allocation[sb]) bits.Put(0, 2); // three scalefactors
        for (int sb = 0; sb < kAhxCodedSubbands; ++sb)
            if (allocation[sb])
                for (int p = 0; p < 3; ++p) bits.Put(static_cast<std::uint32_t>(scale[sb][p]), 6);
        for (int gr = 0; gr < 12; ++gr) {
            for (int sb = 0; sb < kAhxCodedSubbands; ++sb) {
                if (!allocation[sb]) continue;
                const int levels = AhxLevels(sb, allocation[sb]);
                bool grouped = false;
                const int codeBits = AhxCodeBits(levels, &grouped);
                const float f = AhxScale(scale[sb][gr / 4]);
                int code[3];
                for (int i = 0; i < 3; ++i) {
                    const float v = f > 0.0f ? s[3 * gr + i][sb] / f : 0.0f;
                    // Maps -1..1 onto 0..levels - 1. With 3 levels, 0 gives 1 and 0.5 gives 1.75,
                    // rounded to 2, while 1 gives 2.5, rounded to 3 and clamped to 2.
                    const long c = std::lround((v * levels + levels - 1) / 2.0f);
                    code[i] = static_cast<int>(std::clamp<long>(c, 0, levels - 1));
                }
                // Three codes become the digits of one number, the first lowest: with 3 levels,
                // codes 2, 1, 0 pack to 2 + 3 * 1 = 5.
                if (grouped) bits.Put(static_cast<std::uint32_t>(code[0] + levels * (code[1] + levels * code[2])), codeBits);
                else
                    for (const int c : code) bits.Put(static_cast<std::uint32_t>(c), codeBits);
            }
        }
        bits.Align();
    }
    const Bytes end = {0x80, 0x01, 0x00, 0x0C, 'A', 'H', 'X', 'E', '(', 'c', ')', 'C', 'R', 'I', 0, 0};
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

} // namespace demodata
