// ADX streams: the header (channels, rate, length, loop points) read by us
// with every field checked against the file, and the sample decoding done by
// FFmpeg's ADX decoder.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVPacket;
struct AVFrame;

namespace platform::audio {

struct AdxHeader {
    int channels = 0;
    int rate = 0;
    std::uint32_t samples = 0;     // per channel
    std::uint32_t dataOffset = 0;  // first block
    std::uint32_t headerBytes = 0; // bytes the decoder is given as its set-up
    int cutoff = 0;                // the predictor's high-pass frequency
    bool loop = false;
    std::uint32_t loopStart = 0; // samples
    std::uint32_t loopEnd = 0;
};

constexpr int kAdxBlockBytes = 18;
constexpr int kAdxBlockSamples = 32;

// Reads the header at the start of `data` (`size` bytes). False, with a reason
// in *error, when it is not an ADX header or a field does not fit the file.
bool AdxParseHeader(const std::uint8_t* data, std::size_t size, AdxHeader* header, std::string* error);

// Decodes the frames (one block per channel) of an ADX stream into
// interleaved 16-bit PCM. The predictor history carries over between calls;
// Reset clears it (a jump to a loop start).
class AdxDecoder {
public:
    AdxDecoder() = default;
    ~AdxDecoder();
    AdxDecoder(const AdxDecoder&) = delete;
    AdxDecoder& operator=(const AdxDecoder&) = delete;

    // The header bytes of the stream (header.headerBytes of them).
    bool Open(const AdxHeader& header, const std::uint8_t* headerBytes);
    void Close();
    void Reset();
    // Appends the samples of `frames` whole frames at `blocks`.
    bool Decode(const std::uint8_t* blocks, int frames, std::vector<std::int16_t>* out);
    bool IsOpen() const { return context_ != nullptr; }

private:
    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int channels_ = 0;
};

// Decodes a whole ADX file held in memory (a voice clip); false on a bad file.
bool AdxDecodeAll(const std::uint8_t* data, std::size_t size, AdxHeader* header, std::vector<std::int16_t>* pcm,
                  std::string* error);

} // namespace platform::audio
