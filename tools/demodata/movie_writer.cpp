// Encodes the demo movie through libavcodec's MPEG-1 video encoder and the
// MPEG program-stream muxer, converting the generated RGB pictures to the
// encoder's YUV with libswscale.
#include "tools/demodata/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <filesystem>
#include <vector>

namespace demodata {

std::uint32_t MoviePixel(int x, int y, int frame) {
    const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / (kMovieWidth - 1));
    const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / (kMovieHeight - 1));
    const std::uint32_t b = static_cast<std::uint32_t>((frame * 5) & 0xFF);
    return (r << 16) | (g << 8) | b;
}

namespace {

struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    AVStream* stream = nullptr;

    ~Writer() {
        if (sws) sws_freeContext(sws);
        if (packet) av_packet_free(&packet);
        if (frame) av_frame_free(&frame);
        if (codec) avcodec_free_context(&codec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    bool Drain(AVFrame* input) {
        if (avcodec_send_frame(codec, input) < 0) return false;
        while (avcodec_receive_packet(codec, packet) == 0) {
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
        return true;
    }
};

} // namespace

bool WriteMovie(const std::string& path, int frames) {
    std::error_code ec;
    const std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // The muxer's advice on buffer sizes for disc formats is no concern here.
    av_log_set_level(AV_LOG_ERROR);
    Writer w;
    if (avformat_alloc_output_context2(&w.format, nullptr, "mpeg", path.c_str()) < 0 || !w.format) return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    if (!encoder) return false;
    w.stream = avformat_new_stream(w.format, nullptr);
    w.codec = avcodec_alloc_context3(encoder);
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.stream || !w.codec || !w.frame || !w.packet) return false;
    w.codec->width = kMovieWidth;
    w.codec->height = kMovieHeight;
    w.codec->time_base = AVRational{1, kMovieRate};
    w.codec->framerate = AVRational{kMovieRate, 1};
    w.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    w.codec->gop_size = 12;
    w.codec->max_b_frames = 0;
    w.codec->bit_rate = 2000000;
    w.codec->flags |= AV_CODEC_FLAG_QSCALE;
    w.codec->global_quality = FF_QP2LAMBDA * 2;
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.codec, encoder, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(w.stream->codecpar, w.codec) < 0) return false;
    w.stream->time_base = w.codec->time_base;
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(w.format, nullptr) < 0) return false;

    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = kMovieWidth;
    w.frame->height = kMovieHeight;
    if (av_frame_get_buffer(w.frame, 0) < 0) return false;
    w.sws = sws_getContext(kMovieWidth, kMovieHeight, AV_PIX_FMT_RGB24, kMovieWidth, kMovieHeight, AV_PIX_FMT_YUV420P,
                           SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!w.sws) return false;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kMovieWidth) * kMovieHeight * 3);
    for (int n = 0; n < frames; ++n) {
        for (int y = 0; y < kMovieHeight; ++y)
            for (int x = 0; x < kMovieWidth; ++x) {
                const std::uint32_t c = MoviePixel(x, y, n);
                std::uint8_t* px = &rgb[(static_cast<std::size_t>(y) * kMovieWidth + x) * 3];
                px[0] = static_cast<std::uint8_t>(c >> 16);
                px[1] = static_cast<std::uint8_t>(c >> 8);
                px[2] = static_cast<std::uint8_t>(c);
            }
        if (av_frame_make_writable(w.frame) < 0) return false;
        const std::uint8_t* src[1] = {rgb.data()};
        const int srcStride[1] = {kMovieWidth * 3};
        sws_scale(w.sws, src, srcStride, 0, kMovieHeight, w.frame->data, w.frame->linesize);
        w.frame->pts = n;
        if (!w.Drain(w.frame)) return false;
    }
    if (!w.Drain(nullptr)) return false;
    return av_write_trailer(w.format) == 0;
}

} // namespace demodata
