// ADX header reading and FFmpeg decoding. Header fields are high byte first;
// versions 3 and 4 keep their loop points at different places.
#include "platform/audio/adx_format.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include "platform/audio/file_bytes.h"

#include <cstring>

namespace platform::audio {


// Builds the result in a local record and copies it out only after the last check, so a refused
// file leaves *header unchanged.
bool AdxParseHeader(const std::uint8_t* data, std::size_t size, AdxHeader* header, std::string* error) {
    if (!data || size < 0x14) return RefuseFile(error, "ADX header truncated");
    if (ReadBE16(data) != 0x8000) return RefuseFile(error, "not an ADX stream");
    // The stored offset counts from byte 4, so a stored 0x20 puts the first block at 0x24. The
    // lower bound of 0x14 also keeps the look back at the mark inside the buffer.
    const std::uint32_t dataOffset = ReadBE16(data + 2) + 4u;
    if (dataOffset < 0x14 || dataOffset > size) return RefuseFile(error, "ADX data offset outside the file");
    if (std::memcmp(data + dataOffset - 6, "(c)CRI", 6) != 0) return RefuseFile(error, "ADX copyright mark missing");
    if (data[4] != 3 || data[5] != kAdxBlockBytes || data[6] != 4) return RefuseFile(error, "unsupported ADX encoding");
    const int channels = data[7];
    if (channels < 1 || channels > 2) return RefuseFile(error, "ADX channel count out of range");
    const std::uint32_t rate = ReadBE32(data + 8);
    if (rate < 1000 || rate > 192000) return RefuseFile(error, "ADX sample rate out of range");
    AdxHeader h;
    h.channels = channels;
    h.rate = static_cast<int>(rate);
    h.samples = ReadBE32(data + 12);
    if (h.samples == 0) return RefuseFile(error, "ADX stream is empty");
    h.cutoff = ReadBE16(data + 16);
    h.dataOffset = dataOffset;
    h.headerBytes = dataOffset;
    const int version = data[18];
    std::uint32_t loopAt = 0;
    if (version == 3) loopAt = 0x18;
    else if (version == 4) loopAt = 0x24;
    // The 20-byte loop area must end before the six-byte mark: version 3 needs a data offset of at
    // least 50, version 4 at least 62. With a shorter header, another version or a zero first
    // word, the stream counts as unlooped and is not refused.
    if (loopAt && loopAt + 20 <= dataOffset - 6 && ReadBE32(data + loopAt) != 0) {
        h.loop = true;
        h.loopStart = ReadBE32(data + loopAt + 4);
        h.loopEnd = ReadBE32(data + loopAt + 12);
        // A loop end equal to the sample count is accepted; an empty or reversed loop is not.
        if (h.loopStart >= h.loopEnd || h.loopEnd > h.samples) return RefuseFile(error, "ADX loop points out of range");
    }
    // A stream cut short plays what it holds; one with no whole frame is refused.
    if (size < dataOffset + static_cast<std::size_t>(kAdxBlockBytes) * channels)
        return RefuseFile(error, "ADX stream holds no sample data");
    *header = h;
    return true;
}

AdxDecoder::~AdxDecoder() { Close(); }

// Closes any earlier stream first, so one decoder can be opened repeatedly. headerBytes must hold
// header.headerBytes bytes; every failure leaves the decoder closed.
bool AdxDecoder::Open(const AdxHeader& header, const std::uint8_t* headerBytes) {
    Close();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_ADX);
    if (!codec) return false;
    context_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!context_ || !packet_ || !frame_) {
        Close();
        return false;
    }
    av_channel_layout_default(&context_->ch_layout, header.channels);
    context_->sample_rate = header.rate;
    // The codec reads its setup from this copy while opening, so it must be filled before
    // avcodec_open2. FFmpeg requires the zeroed padding and its own allocator here, because
    // avcodec_free_context releases the buffer.
    context_->extradata = static_cast<std::uint8_t*>(av_mallocz(header.headerBytes + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!context_->extradata) {
        Close();
        return false;
    }
    std::memcpy(context_->extradata, headerBytes, header.headerBytes);
    context_->extradata_size = static_cast<int>(header.headerBytes);
    if (avcodec_open2(context_, codec, nullptr) < 0) {
        Close();
        return false;
    }
    channels_ = header.channels;
    return true;
}

// The FFmpeg free calls also null the pointers, so this serves a half-finished Open and may be
// repeated.
void AdxDecoder::Close() {
    if (context_) avcodec_free_context(&context_);
    if (packet_) av_packet_free(&packet_);
    if (frame_) av_frame_free(&frame_);
    channels_ = 0;
}

// Drops the sample history carried from block to block, as needed before decoding from another
// position.
void AdxDecoder::Reset() {
    if (context_) avcodec_flush_buffers(context_);
}

// Appends interleaved samples to *out. A frame is one block per channel, so 3 stereo frames read 6
// blocks. History carries over between calls, so consecutive calls must pass consecutive blocks
// unless Reset comes between.
bool AdxDecoder::Decode(const std::uint8_t* blocks, int frames, std::vector<std::int16_t>* out) {
    if (!context_ || frames <= 0) return context_ != nullptr;
    const int bytes = frames * kAdxBlockBytes * channels_;
    if (av_new_packet(packet_, bytes) < 0) return false;
    std::memcpy(packet_->data, blocks, bytes);
    int sent = avcodec_send_packet(context_, packet_);
    // Released before the result is checked, so a failed send leaves no data in the reused packet.
    av_packet_unref(packet_);
    if (sent < 0) return false;
    while (avcodec_receive_frame(context_, frame_) == 0) {
        const int n = frame_->nb_samples;
        const std::size_t at = out->size();
        out->resize(at + static_cast<std::size_t>(n) * channels_);
        // Taken after the resize, which may move the storage.
        std::int16_t* dst = out->data() + at;
        if (frame_->format == AV_SAMPLE_FMT_S16P) {
            for (int c = 0; c < channels_; ++c) {
                const auto* src = reinterpret_cast<const std::int16_t*>(frame_->extended_data[c]);
                // Planar input is interleaved: in stereo, sample 5 of channel 1 lands at index 11.
                for (int i = 0; i < n; ++i) dst[i * channels_ + c] = src[i];
            }
        } else if (frame_->format == AV_SAMPLE_FMT_S16) {
            std::memcpy(dst, frame_->data[0], static_cast<std::size_t>(n) * channels_ * 2);
        }
        av_frame_unref(frame_);
    }
    return true;
}

bool AdxDecodeAll(const std::uint8_t* data, std::size_t size, AdxHeader* header, std::vector<std::int16_t>* pcm,
                  std::string* error) {
    if (!AdxParseHeader(data, size, header, error)) return false;
    AdxDecoder decoder;
    if (!decoder.Open(*header, data)) return RefuseFile(error, "no ADX decoder");
    const std::size_t frameBytes = static_cast<std::size_t>(kAdxBlockBytes) * header->channels;
    // Whole frames only; a cut-off tail is dropped.
    std::size_t frames = (size - header->dataOffset) / frameBytes;
    // Rounded up, so one sample beyond a full block asks for a second frame. Data after the
    // declared samples is not decoded.
    const std::size_t wanted = (header->samples + kAdxBlockSamples - 1) / kAdxBlockSamples;
    if (frames > wanted) frames = wanted;
    pcm->clear();
    if (!decoder.Decode(data + header->dataOffset, static_cast<int>(frames), pcm)) return RefuseFile(error, "ADX decoding failed");
    const std::size_t keep = static_cast<std::size_t>(header->samples) * header->channels;
    // Cuts the surplus of the last block: 1000 stereo samples keep 2000 values. A shortened stream
    // keeps what it has.
    if (pcm->size() > keep) pcm->resize(keep);
    if (pcm->empty()) return RefuseFile(error, "ADX stream decodes to no samples");
    return true;
}

} // namespace platform::audio
