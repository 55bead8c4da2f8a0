// Movie decoding over libavformat, libavcodec and libswscale. Movies held in
// memory are read through a custom I/O context over our copy of the bytes.
#include "platform/audio/movie_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace platform::audio {

namespace {

// Decodes a movie from a path or from memory into BGRA pictures and interleaved 16-bit sound.
// NextFrame drives the work: it takes packets from NextPacket, feeds the video decoder and
// converts each finished picture, while sound packets met on the way are decoded into audio_ until
// TakeAudio collects them. ReadAudioAhead may run further into the file for sound, parking video
// packets in pending_, which NextPacket hands out before reading on. Both readers share readEnd_,
// and Rewind starts over by closing and reopening.
constexpr int kIoBufferSize = 32768;

// Read callback for libavformat; opaque pairs the movie bytes with the read position. With 40000
// bytes and a 32768-byte request, the calls return 32768, then 7232, then AVERROR_EOF.
int ReadMemory(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<std::pair<std::vector<std::uint8_t>*, std::size_t*>*>(opaque);
    std::vector<std::uint8_t>& data = *self->first;
    std::size_t& at = *self->second;
    if (at >= data.size()) return AVERROR_EOF;
    const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(size), data.size() - at));
    std::memcpy(buffer, data.data() + at, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
    return n;
}

std::int64_t SeekMemory(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<std::pair<std::vector<std::uint8_t>*, std::size_t*>*>(opaque);
    const std::int64_t size = static_cast<std::int64_t>(self->first->size());
    // AVSEEK_SIZE asks for the length only, so the position must stay where it is.
    if (whence == AVSEEK_SIZE) return size;
    std::int64_t target = offset;
    // The mask strips libavformat's extra flag bits from whence. SEEK_END with offset -100 in 1000
    // bytes lands on 900.
    if ((whence & 3) == SEEK_CUR) target += static_cast<std::int64_t>(*self->second);
    else if ((whence & 3) == SEEK_END) target += size;
    // Landing exactly on size is allowed; the next read then reports the end.
    if (target < 0 || target > size) return -1;
    *self->second = static_cast<std::size_t>(target);
    return target;
}

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}


} // namespace

MovieDecoder::~MovieDecoder() { Close(); }

// Leaves memory_, path_ and audioTrack_ alone, because Rewind reopens from them. Also serves as
// cleanup for a half-finished Open, hence the check on each pointer.
void MovieDecoder::Close() {
    CloseAudio();
    if (sws_) sws_freeContext(sws_);
    sws_ = nullptr;
    if (packet_) av_packet_free(&packet_);
    if (frame_) av_frame_free(&frame_);
    if (codec_) avcodec_free_context(&codec_);
    if (format_) avformat_close_input(&format_);
    // avformat_close_input leaves a caller-supplied I/O context alone, so it is freed here, after
    // the format context that used it. The buffer is taken from io_ because libavformat may have
    // replaced the one Open allocated.
    if (io_) {
        delete static_cast<std::pair<std::vector<std::uint8_t>*, std::size_t*>*>(io_->opaque);
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    stream_ = -1;
    width_ = height_ = 0;
    durationMs_ = -1.0;
    frameRate_ = 0.0;
    ended_ = failed_ = draining_ = havePts_ = false;
    bgra_.clear();
}

bool MovieDecoder::OpenFile(const std::string& hostPath, std::string* error) {
    Close();
    memory_.clear();
    path_ = hostPath;
    return Open(error);
}

// The bytes are copied, so the caller may free its data on return. An empty path_ is what tells
// Open and Rewind to use memory_.
bool MovieDecoder::OpenMemory(const std::uint8_t* data, std::size_t size, std::string* error) {
    Close();
    path_.clear();
    if (!data || size == 0) return Fail(error, "no movie data");
    memory_.assign(data, data + size);
    return Open(error);
}

bool MovieDecoder::Open(std::string* error) {
    // A damaged movie is reported through our own status, not FFmpeg's console log.
    av_log_set_level(AV_LOG_FATAL);
    format_ = avformat_alloc_context();
    if (!format_) return Fail(error, "out of memory");
    if (path_.empty()) {
        memoryAt_ = 0;
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
        auto* opaque = new std::pair<std::vector<std::uint8_t>*, std::size_t*>(&memory_, &memoryAt_);
        io_ = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, opaque, ReadMemory, nullptr, SeekMemory) : nullptr;
        // Until io_ exists nothing else owns the buffer and the pair, so Close could not release
        // them.
        if (!io_) {
            delete opaque;
            av_free(buffer);
            avformat_free_context(format_);
            format_ = nullptr;
            return Fail(error, "out of memory");
        }
        // Setting pb before the open makes libavformat read through the callbacks instead of
        // opening a path.
        format_->pb = io_;
    }
    if (avformat_open_input(&format_, path_.empty() ? nullptr : path_.c_str(), nullptr, nullptr) < 0) {
        format_ = nullptr; // freed by the failed open
        Close();
        return Fail(error, "not a movie");
    }
    if (avformat_find_stream_info(format_, nullptr) < 0) {
        Close();
        return Fail(error, "movie streams unreadable");
    }
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream_ < 0) {
        Close();
        return Fail(error, "movie has no video");
    }
    AVStream* st = format_->streams[stream_];
    const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
    codec_ = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!codec_ || !frame_ || !packet_ || avcodec_parameters_to_context(codec_, st->codecpar) < 0 ||
        avcodec_open2(codec_, decoder, nullptr) < 0 || codec_->width <= 0 || codec_->height <= 0) {
        Close();
        return Fail(error, "no decoder for the movie");
    }
    width_ = codec_->width;
    height_ = codec_->height;
    timeBase_ = av_q2d(st->time_base);
    // The average rate is preferred, with the stream's base rate as fallback; a zero denominator
    // leaves the rate at 0, meaning unknown.
    const AVRational rate = st->avg_frame_rate.num ? st->avg_frame_rate : st->r_frame_rate;
    frameRate_ = rate.den ? av_q2d(rate) : 0.0;
    // The container counts in units of 1 / AV_TIME_BASE second, so 2500000 becomes 2500 ms. An
    // unknown duration keeps the -1 set by Close.
    if (format_->duration > 0) durationMs_ = static_cast<double>(format_->duration) * 1000.0 / AV_TIME_BASE;
    bgra_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    // Sound is optional: if it can't be opened, audioCodec_ stays null and the picture plays
    // alone.
    OpenAudio();
    return true;
}

// The choice is kept even with no movie open, and the next Open applies it. On an open movie the
// sound decoder is rebuilt at once and sound not yet taken is dropped.
void MovieDecoder::SetAudioTrack(int track) {
    audioTrack_ = track;
    if (!format_) return;
    CloseAudio();
    OpenAudio();
}

void MovieDecoder::OpenAudio() {
    int index = -1;
    // Tracks count audio streams only, from 0. With streams video, audio, audio, track 1 selects
    // stream 2. Track 0, or a number past the last track, falls through to libavformat's best
    // match for the video stream.
    if (audioTrack_ > 0) {
        int n = 0;
        for (unsigned i = 0; i < format_->nb_streams && index < 0; ++i)
            if (format_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && n++ == audioTrack_)
                index = static_cast<int>(i);
    }
    if (index < 0) index = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, stream_, nullptr, 0);
    if (index < 0) return;
    const AVCodecParameters* par = format_->streams[index]->codecpar;
    const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
    audioCodec_ = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    audioFrame_ = av_frame_alloc();
    if (!audioCodec_ || !audioFrame_ || avcodec_parameters_to_context(audioCodec_, par) < 0 ||
        avcodec_open2(audioCodec_, decoder, nullptr) < 0 || audioCodec_->sample_rate <= 0 ||
        audioCodec_->ch_layout.nb_channels <= 0) {
        CloseAudio();
        return;
    }
    audioStream_ = index;
    audioRate_ = audioCodec_->sample_rate;
    // Anything above stereo is mixed down to two channels by the converter; mono stays mono.
    audioChannels_ = audioCodec_->ch_layout.nb_channels >= 2 ? 2 : 1;
}

// Reads on until audio_ holds the wanted number of frames, the file ends or 256 video packets are
// parked, which bounds the memory used. A stereo audio_ of 9600 values counts as 4800 frames.
void MovieDecoder::ReadAudioAhead(int frames) {
    constexpr std::size_t kMaxPending = 256;
    if (!audioCodec_ || readEnd_ || !packet_) return;
    while (static_cast<int>(audio_.size() / audioChannels_) < frames && pending_.size() < kMaxPending) {
        if (av_read_frame(format_, packet_) < 0) {
            readEnd_ = true;
            // A null packet flushes out the sound the decoder still holds.
            DecodeAudio(nullptr);
            return;
        }
        if (packet_->stream_index == stream_) {
            // The clone keeps its own reference to the data, so it outlives the unref of packet_
            // below.
            if (AVPacket* kept = av_packet_clone(packet_)) pending_.push_back(kept);
        } else if (packet_->stream_index == audioStream_) {
            DecodeAudio(packet_);
        }
        av_packet_unref(packet_);
    }
}

bool MovieDecoder::NextPacket() {
    // Parked packets come first because they precede the current file position; the video decoder
    // thus gets its packets in file order. Their sound was already decoded while reading ahead, so
    // none is decoded twice.
    if (!pending_.empty()) {
        av_packet_move_ref(packet_, pending_.front());
        av_packet_free(&pending_.front());
        pending_.pop_front();
        return true;
    }
    if (readEnd_) return false;
    if (av_read_frame(format_, packet_) >= 0) return true;
    readEnd_ = true;
    return false;
}

void MovieDecoder::CloseAudio() {
    for (AVPacket*& kept : pending_) av_packet_free(&kept);
    pending_.clear();
    readEnd_ = false;
    if (swr_) swr_free(&swr_);
    if (audioFrame_) av_frame_free(&audioFrame_);
    if (audioCodec_) avcodec_free_context(&audioCodec_);
    audioStream_ = -1;
    audioRate_ = audioChannels_ = 0;
    audio_.clear();
}

void MovieDecoder::TakeAudio(std::vector<std::int16_t>* out) {
    out->insert(out->end(), audio_.begin(), audio_.end());
    audio_.clear();
}

// Appends the packet's sound to audio_, converted to 16-bit at audioRate_ and audioChannels_. A
// null packet flushes the decoder.
void MovieDecoder::DecodeAudio(const AVPacket* packet) {
    // Damaged sound is dropped; the picture goes on.
    if (avcodec_send_packet(audioCodec_, packet) < 0) return;
    // One packet may give several frames, and taking them all leaves the decoder ready for the
    // next packet.
    while (avcodec_receive_frame(audioCodec_, audioFrame_) == 0) {
        // A stream may change its layout, format or rate from one frame to the
        // next: the converter is made again for a frame unlike the one it was
        // made for (a two-channel converter reads a one-channel frame's
        // missing second plane).
        const AVChannelLayout& in = audioFrame_->ch_layout;
        const std::uint64_t mask = in.order == AV_CHANNEL_ORDER_NATIVE ? in.u.mask : 0;
        if (swr_ && (in.nb_channels != swrChannels_ || mask != swrMask_ || audioFrame_->format != swrFormat_ ||
                     audioFrame_->sample_rate != swrRate_))
            swr_free(&swr_);
        if (!swr_) {
            swrChannels_ = in.nb_channels;
            swrMask_ = mask;
            swrFormat_ = audioFrame_->format;
            swrRate_ = audioFrame_->sample_rate;
            AVChannelLayout layout;
            av_channel_layout_default(&layout, audioChannels_);
            const int made = swr_alloc_set_opts2(&swr_, &layout, AV_SAMPLE_FMT_S16, audioRate_, &audioFrame_->ch_layout,
                                                 static_cast<AVSampleFormat>(audioFrame_->format),
                                                 audioFrame_->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&layout);
            if (made < 0 || swr_init(swr_) < 0) {
                // With swr_ null again this frame is dropped and the next one tries to build a
                // converter afresh.
                if (swr_) swr_free(&swr_);
                av_frame_unref(audioFrame_);
                continue;
            }
        }
        // This is an upper bound, so audio_ is grown first and then cut to what was written. For
        // stereo, room 1056 and got 1024 add 2112 values and keep 2048; a failed conversion keeps
        // none.
        const int room = swr_get_out_samples(swr_, audioFrame_->nb_samples);
        if (room > 0) {
            const std::size_t at = audio_.size();
            audio_.resize(at + static_cast<std::size_t>(room) * audioChannels_);
            std::uint8_t* dst[1] = {reinterpret_cast<std::uint8_t*>(audio_.data() + at)};
            const int got = swr_convert(swr_, dst, room, const_cast<const std::uint8_t**>(audioFrame_->extended_data),
                                        audioFrame_->nb_samples);
            audio_.resize(at + static_cast<std::size_t>(std::max(got, 0)) * audioChannels_);
        }
        av_frame_unref(audioFrame_);
    }
}

bool MovieDecoder::Rewind() {
    if (!IsOpen()) return false;
    if (path_.empty()) {
        const std::vector<std::uint8_t> copy = memory_;
        Close();
        memory_ = copy;
    } else {
        Close();
    }
    return Open(nullptr);
}

bool MovieDecoder::Convert() {
    // The context is reused while the frame's size and format stay the same and rebuilt when they
    // change. Output is scaled to the size found at opening, so it fits bgra_ even if the stream
    // changes size.
    sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format), width_,
                                height_, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_) return false;
    std::uint8_t* dst[1] = {bgra_.data()};
    const int dstStride[1] = {Stride()};
    sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride);
    const std::int64_t pts = frame_->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) {
        // Times count from the first picture shown. With a time base of 1/90000, a first stamp of
        // 9000 and a current one of 12000 give 33.3 ms.
        if (!havePts_) {
            firstPts_ = pts;
            havePts_ = true;
        }
        frameTimeMs_ = static_cast<double>(pts - firstPts_) * timeBase_ * 1000.0;
    } else if (frameRate_ > 0.0) {
        // A picture without a timestamp follows the previous one by a nominal frame, 40 ms at 25
        // frames per second.
        frameTimeMs_ += 1000.0 / frameRate_;
    }
    return true;
}

bool MovieDecoder::NextFrame() {
    if (!IsOpen() || ended_ || failed_) return false;
    for (;;) {
        // Finished pictures are taken before more input is given, since one packet may yield no
        // picture or several. EAGAIN means the decoder needs another packet.
        const int got = avcodec_receive_frame(codec_, frame_);
        if (got == 0) {
            const bool ok = Convert();
            av_frame_unref(frame_);
            if (!ok) {
                failed_ = true;
                error_ = "movie frame conversion failed";
            }
            return ok;
        }
        if (got == AVERROR_EOF) {
            ended_ = true;
            return false;
        }
        if (got != AVERROR(EAGAIN)) {
            failed_ = true;
            error_ = "movie decoding failed";
            return false;
        }
        // No input is left to give, so asking again would loop forever.
        if (draining_) {
            ended_ = true;
            return false;
        }
        if (!NextPacket()) {
            // Decoders hold pictures back for reordering; the null packet releases them, and the
            // loop goes on until AVERROR_EOF.
            draining_ = true;
            avcodec_send_packet(codec_, nullptr);
            // If ReadAudioAhead already flushed the sound decoder, this second flush is refused
            // and DecodeAudio returns at once.
            if (audioCodec_) DecodeAudio(nullptr);
            continue;
        }
        if (packet_->stream_index == stream_ && avcodec_send_packet(codec_, packet_) < 0) {
            // A damaged packet is skipped, as the decoder would conceal it.
        }
        if (audioCodec_ && packet_->stream_index == audioStream_) DecodeAudio(packet_);
        // packet_ is reused for each read, so its data must be released before the next round.
        av_packet_unref(packet_);
    }
}

} // namespace platform::audio
