// AHX decoding: the ADX-style header, then frames of subband coding read bit
// by bit (allocations, scalefactor selection, scalefactors, 12 granules of
// three samples a subband), dequantised and put back together by a 32-band
// polyphase synthesis filter bank. Every read is bounded by the clip's bytes.
#include "platform/audio/ahx_format.h"

#include "platform/audio/file_bytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace platform::audio {

namespace {

// Turns a clip held in memory into 16-bit mono PCM. AhxDecodeAll has the header checked, then
// looks for one frame header after another; DecodeFrame unpacks the bits of each frame into sets
// of 32 subband samples, and Synthesis turns each set into 32 PCM samples. One BitReader and one
// Synthesis serve the whole clip, because the read position and the filter's memory carry on from
// frame to frame. Reads past the end set a lasting flag, which DecodeFrame tests between stages.
constexpr int kWindowTaps = 512;
constexpr int kGranules = 12;
constexpr double kPi = 3.14159265358979323846;

// The window: a root-raised-cosine prototype (the bands meet at half power,
// so neighbouring bands add back to a flat response) under a Kaiser taper,
// with the sign of every other 64-tap block turned as the polyphase form
// needs. Made once.
struct Windows {
    std::array<float, kWindowTaps> analysis{};
    std::array<float, kWindowTaps> synthesis{};
    std::array<std::array<float, kAhxSubbands>, 64> matrix{}; // the synthesis cosines
    Windows() {
        constexpr double kSymbol = 64.0; // samples between band centres, twice over
        constexpr double kBeta = 4.0;
        // The modified Bessel function of order zero, summed as a power series. Its argument is at
        // most kBeta here, so 39 terms are far more than a float can show.
        auto bessel0 = [](double x) {
            double sum = 1.0, term = 1.0;
            for (int k = 1; k < 40; ++k) {
                term *= (x / (2.0 * k)) * (x / (2.0 * k));
                sum += term;
            }
            return sum;
        };
        std::array<double, kWindowTaps> h{};
        double total = 0.0;
        for (int n = 0; n < kWindowTaps; ++n) {
            // The centre lies between taps 255 and 256, so t is never 0 and the division by it
            // below holds.
            const double t = (n - (kWindowTaps - 1) / 2.0) / kSymbol;
            double v;
            if (std::fabs(std::fabs(4.0 * t) - 1.0) < 1e-9)
                v = (1.0 / std::sqrt(2.0)) * ((1.0 + 2.0 / kPi) * std::sin(kPi / 4.0) + (1.0 - 2.0 / kPi) * std::cos(kPi / 4.0));
            else
                v = (4.0 * t * std::cos(2.0 * kPi * t)) / (kPi * t * (1.0 - 16.0 * t * t));
            const double r = 2.0 * n / (kWindowTaps - 1) - 1.0;
            v *= bessel0(kBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / bessel0(kBeta);
            h[n] = v;
            total += v;
        }
        for (int n = 0; n < kWindowTaps; ++n) {
            const double sign = (n / 64) % 2 ? -1.0 : 1.0;
            analysis[n] = static_cast<float>(h[n] / total * sign);
            // The bank loses a factor of 4 overall with the analysis scaled to unit sum.
            synthesis[n] = static_cast<float>(128.0 * h[n] / total * sign);
        }
        for (int i = 0; i < 64; ++i)
            for (int k = 0; k < kAhxSubbands; ++k) matrix[i][k] = static_cast<float>(std::cos((16 + i) * (2 * k + 1) * kPi / 64.0));
    }
};

// Built on the first call and shared by every decoder after that.
const Windows& TheWindows() {
    static const Windows windows;
    return windows;
}

class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t bytes) : data_(data), bits_(bytes * 8) {}
    // Takes the highest bit first: 3 bits of 0xA0 give 5. A read past the end gives 0 and moves to
    // the end, and the flag stays set even after SeekByte, so a caller may make many reads and
    // test once.
    std::uint32_t Read(int n) {
        if (pos_ + static_cast<std::size_t>(n) > bits_) {
            failed_ = true;
            pos_ = bits_;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++pos_) v = (v << 1) | ((data_[pos_ >> 3] >> (7 - (pos_ & 7))) & 1u);
        return v;
    }
    void AlignToByte() { pos_ = std::min(bits_, (pos_ + 7) & ~std::size_t{7}); }
    std::size_t BytePos() const { return pos_ >> 3; }
    void SeekByte(std::size_t at) { pos_ = std::min(bits_, at * 8); }
    bool Failed() const { return failed_; }

private:
    const std::uint8_t* data_;
    std::size_t bits_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// Tests only the sync, layer and channel mode bits, so the rate fields may hold anything.
// kAhxFrameHeader passes: its layer bits are 2 and its mode bits 3.
bool IsFrameHeader(std::uint32_t word) {
    const bool sync = (word >> 20) == 0xFFF;
    const bool layer2 = ((word >> 17) & 3u) == 2u;
    const bool mono = ((word >> 6) & 3u) == 3u;
    return sync && layer2 && mono;
}

// The polyphase synthesis: 32 subband samples in, 32 PCM samples out.
class Synthesis {
public:
    void Run(const float subband[kAhxSubbands], std::vector<std::int16_t>* out) {
        const Windows& w = TheWindows();
        // v_ is a ring of sixteen 64-value blocks. Stepping back (0, 960, 896 and so on) puts the
        // newest block over the oldest without moving the rest; adding 1,024 first keeps the index
        // from going negative.
        offset_ = (offset_ + 1024 - 64) % 1024;
        float* v = v_.data();
        for (int i = 0; i < 64; ++i) {
            float sum = 0.0f;
            for (int k = 0; k < kAhxSubbands; ++k) sum += w.matrix[i][k] * subband[k];
            v[(offset_ + i) % 1024] = sum;
        }
        for (int j = 0; j < kAhxSubbands; ++j) {
            float sum = 0.0f;
            // Each output sample sums 16 products: the first half of every even block, counted
            // from the newest, and the second half of every odd one.
            for (int i = 0; i < 8; ++i) {
                sum += v[(offset_ + 128 * i + j) % 1024] * w.synthesis[64 * i + j];
                sum += v[(offset_ + 128 * i + 96 + j) % 1024] * w.synthesis[64 * i + 32 + j];
            }
            // Clamped before the conversion, since a sum of 1.0 would give 32,768, one more than
            // 16 bits hold.
            const float s = std::clamp(sum * 32768.0f, -32768.0f, 32767.0f);
            out->push_back(static_cast<std::int16_t>(std::lrint(s)));
        }
    }

private:
    std::array<float, 1024> v_{};
    int offset_ = 0;
};

// One frame after its header word; false when the frame runs past the data.
bool DecodeFrame(BitReader& bits, Synthesis& synthesis, std::vector<std::int16_t>* out) {
    int allocation[kAhxCodedSubbands];
    int scfsi[kAhxCodedSubbands] = {};
    float scale[kAhxCodedSubbands][3] = {};
    // The sections follow one another with no markers, so the order of these loops is the format.
    // The allocations take 16 + 21 + 38 = 75 bits.
    for (int sb = 0; sb < kAhxCodedSubbands; ++sb) allocation[sb] = static_cast<int>(bits.Read(AhxAllocationBits(sb)));
    for (int sb = 0; sb < kAhxCodedSubbands; ++sb)
        if (allocation[sb]) scfsi[sb] = static_cast<int>(bits.Read(2));
    for (int sb = 0; sb < kAhxCodedSubbands; ++sb) {
        // A subband with allocation 0 has no further bits in the frame; reading any for it would
        // shift everything after.
        if (!allocation[sb]) continue;
        int index[3];
        // The selector says which of the frame's three parts share a scalefactor: 0 costs 18 bits,
        // 1 and 3 cost 12, and 2 costs 6.
        switch (scfsi[sb]) {
        case 0:
            for (int& i : index) i = static_cast<int>(bits.Read(6));
            break;
        case 1:
            index[0] = index[1] = static_cast<int>(bits.Read(6));
            index[2] = static_cast<int>(bits.Read(6));
            break;
        case 2:
            index[0] = index[1] = index[2] = static_cast<int>(bits.Read(6));
            break;
        default:
            index[0] = static_cast<int>(bits.Read(6));
            index[1] = index[2] = static_cast<int>(bits.Read(6));
            break;
        }
        for (int p = 0; p < 3; ++p) scale[sb][p] = AhxScale(index[p]);
    }
    if (bits.Failed()) return false;
    for (int gr = 0; gr < kGranules; ++gr) {
        // Starts at zero so that uncoded subbands, among them 30 and 31, reach the synthesis as
        // silence.
        float samples[3][kAhxSubbands] = {};
        for (int sb = 0; sb < kAhxCodedSubbands; ++sb) {
            if (!allocation[sb]) continue;
            const int levels = AhxLevels(sb, allocation[sb]);
            bool grouped = false;
            const int codeBits = AhxCodeBits(levels, &grouped);
            int code[3];
            if (grouped) {
                std::uint32_t c = bits.Read(codeBits);
                // The three samples are digits in base `levels`, lowest first: with 3 levels, code
                // 14 gives 2, 1, 1.
                for (int& s : code) {
                    s = std::min(static_cast<int>(c % static_cast<std::uint32_t>(levels)), levels - 1);
                    c /= static_cast<std::uint32_t>(levels);
                }
            } else {
                for (int& s : code) s = static_cast<int>(bits.Read(codeBits));
            }
            // Twelve granules over three scalefactors: each one covers four.
            const float f = scale[sb][gr / 4];
            // Centres the codes on zero: with 3 levels, codes 0, 1 and 2 become -2/3, 0 and 2/3 of
            // the scale.
            for (int s = 0; s < 3; ++s)
                samples[s][sb] = f * static_cast<float>(2 * code[s] - levels + 1) / static_cast<float>(levels);
        }
        // Earlier granules may already be in `out`; the caller drops the whole frame on false.
        if (bits.Failed()) return false;
        for (const auto& block : samples) synthesis.Run(block, out);
    }
    return true;
}

} // namespace

int AhxAllocationBits(int sb) { return sb < 4 ? 4 : sb < 11 ? 3 : 2; }

int AhxLevels(int sb, int index) {
    // The table lengths of 16, 8 and 4 match the widths from AhxAllocationBits, so an index read
    // with those bits is always in range.
    static const int kWide[16] = {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383};
    static const int kMiddle[8] = {0, 3, 5, 9, 15, 31, 63, 127};
    static const int kNarrow[4] = {0, 3, 5, 9};
    if (index < 0) return 0;
    if (sb < 4) return index < 16 ? kWide[index] : 0;
    if (sb < 11) return index < 8 ? kMiddle[index] : 0;
    return index < 4 ? kNarrow[index] : 0;
}

// A shared code must hold every combination of three samples: 27 fit in 5 bits, 125 in 7 and 729
// in 10. Otherwise it is the fewest bits whose highest value reaches the level count, so 15 levels
// take 4.
int AhxCodeBits(int levels, bool* grouped) {
    *grouped = levels == 3 || levels == 5 || levels == 9;
    if (levels == 3) return 5;
    if (levels == 5) return 7;
    if (levels == 9) return 10;
    int bits = 0;
    while ((1 << bits) - 1 < levels) ++bits;
    return bits;
}

float AhxScale(int index) {
    if (index < 0 || index > 62) return 0.0f; // 63 names no scale
    // Three steps halve the scale: index 0 gives 2, 3 gives 1 and 6 gives 0.5.
    return static_cast<float>(std::pow(2.0, 1.0 - index / 3.0));
}

const float* AhxAnalysisWindow() { return TheWindows().analysis.data(); }

bool AhxIsClip(const std::uint8_t* data, std::size_t size) {
    return data && size >= 0x14 && ReadBE16(data) == 0x8000 && (data[4] == 0x10 || data[4] == 0x11);
}

bool AhxParseHeader(const std::uint8_t* data, std::size_t size, AhxHeader* header, std::string* error) {
    if (!data || size < 0x14) return RefuseFile(error, "AHX header truncated");
    if (!AhxIsClip(data, size)) return RefuseFile(error, "not an AHX clip");
    // The stored value is 4 less than the offset: 0x10 means frames from 0x14. The lower bound
    // below also keeps the mark, the six bytes before the data, inside the file.
    const std::uint32_t dataOffset = ReadBE16(data + 2) + 4u;
    if (dataOffset < 0x14 || dataOffset > size) return RefuseFile(error, "AHX data offset outside the file");
    if (std::memcmp(data + dataOffset - 6, "(c)CRI", 6) != 0) return RefuseFile(error, "AHX copyright mark missing");
    if (data[7] != 1) return RefuseFile(error, "AHX clips have one channel");
    const std::uint32_t rate = ReadBE32(data + 8);
    if (rate < 1000 || rate > 96000) return RefuseFile(error, "AHX sample rate out of range");
    const std::uint32_t samples = ReadBE32(data + 12);
    if (samples == 0) return RefuseFile(error, "AHX clip is empty");
    // Written only after every check, so a refused clip leaves *header as it was.
    header->rate = static_cast<int>(rate);
    header->samples = samples;
    header->dataOffset = dataOffset;
    return true;
}

bool AhxDecodeAll(const std::uint8_t* data, std::size_t size, AhxHeader* header, std::vector<std::int16_t>* pcm,
                  std::string* error) {
    if (!AhxParseHeader(data, size, header, error)) return false;
    pcm->clear();
    BitReader bits(data + header->dataOffset, size - header->dataOffset);
    Synthesis synthesis;
    const std::size_t frameData = size - header->dataOffset;
    while (pcm->size() < header->samples) {
        bits.AlignToByte();
        // Frames are not padded to a fixed length: the next one starts at the
        // next sync word after the last one's bits.
        std::size_t at = bits.BytePos();
        while (at + 4 <= frameData && !IsFrameHeader(ReadBE32(data + header->dataOffset + at))) ++at;
        if (at + 4 > frameData) break;
        bits.SeekByte(at);
        const std::uint32_t word = bits.Read(32);
        // The check word is stepped over, not verified; left unread, it would be taken for
        // allocations.
        if (!((word >> 16) & 1u)) bits.Read(16); // a check word follows
        // Gathered apart from `pcm`, so a frame that breaks off adds nothing to the result.
        std::vector<std::int16_t> frame;
        frame.reserve(kAhxFrameSamples);
        if (!DecodeFrame(bits, synthesis, &frame)) break;
        pcm->insert(pcm->end(), frame.begin(), frame.end());
    }
    if (pcm->empty()) return RefuseFile(error, "AHX clip holds no whole frame");
    // Frames give 1,152 samples each: a clip of 3,000 takes three, 3,456 in all, and the last 456
    // are cut.
    if (pcm->size() > header->samples) pcm->resize(header->samples);
    return true;
}

} // namespace platform::audio
