// AHX voice clips: the kit's ADX-style header over frames of MPEG-1 Layer
// II-style subband coding (one channel, the low-sampling-rate allocation
// table, 1,152 samples a frame), which FFmpeg does not read. The decoder is
// ours; the tables it shares with the demo data's encoder live here so the
// two cannot drift apart.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

struct AhxHeader {
    int rate = 0;
    std::uint32_t samples = 0;    // the clip's length
    std::uint32_t dataOffset = 0; // the first frame
};

// True when the bytes begin with an ADX-style header of AHX encoding (0x10
// or 0x11); the other fields are not checked.
bool AhxIsClip(const std::uint8_t* data, std::size_t size);
// Reads and checks the header. False, with the reason, when a field does not
// fit the file.
bool AhxParseHeader(const std::uint8_t* data, std::size_t size, AhxHeader* header, std::string* error);
// Decodes the whole clip into 16-bit mono PCM of header.samples samples at
// most. A clip cut short gives the whole frames it holds; one without a
// single whole frame, or with a damaged first frame, is refused.
bool AhxDecodeAll(const std::uint8_t* data, std::size_t size, AhxHeader* header, std::vector<std::int16_t>* pcm,
                  std::string* error);

// --- The coding the encoder shares ---

inline constexpr std::uint32_t kAhxFrameHeader = 0xFFF5E0C0u; // sync, Layer II, no check word, mono
inline constexpr int kAhxSubbands = 32;
inline constexpr int kAhxCodedSubbands = 30;
inline constexpr int kAhxFrameSamples = 1152;
// Bits of subband sb's allocation index.
int AhxAllocationBits(int sb);
// Quantisation levels of allocation index `index` in subband sb (0 = none).
int AhxLevels(int sb, int index);
// Bits of one code of a level count: three samples share one code for 3, 5
// and 9 levels (*grouped set).
int AhxCodeBits(int levels, bool* grouped);
// The scale of scalefactor index i (0 to 62): 2 ^ (1 - i / 3).
float AhxScale(int index);
// The 512-tap analysis window of the subband filter bank (the encoder's);
// the decoder's synthesis window is the same shape.
const float* AhxAnalysisWindow();

} // namespace platform::audio
