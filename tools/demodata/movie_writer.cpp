// Encodes the demo movie through libavcodec's MPEG-1 video and MPEG audio
// Layer II encoders and the MPEG program-stream muxer, converting the
// generated RGB pictures to the encoder's YUV with libswscale; each picture is
// followed by the sound up to its end, so the two stay interleaved.
#include "tools/demodata/movie_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <filesystem>
#include <vector>

namespace demodata {

// Generates every picture from a formula and the sound from a sine, then encodes and muxes both
// into one file. WriteMovie fills a Writer, which owns the FFmpeg objects, opens both encoders and
// writes the file header before the first picture. From then on a picture goes through the RGB
// buffer, the scaler and Drain, and WriteSound brings the tone up to that picture's end. Drain is
// the one path from an encoder to the file, and it also flushes both encoders before the trailer.
std::uint32_t MoviePixel(int x, int y, int frame) {
    // Dividing by the width less one lets the last column reach full red: x = 159 gives 159 * 255
    // / 159 = 255.
    const std::uint32_t r = static_cast<std::uint32_t>(x * 255 / (kMovieWidth - 1));
    const std::uint32_t g = static_cast<std::uint32_t>(y * 255 / (kMovieHeight - 1));
    // Blue wraps within its byte: frame 51 gives 255, frame 52 gives 260 & 0xFF = 4.
    const std::uint32_t b = static_cast<std::uint32_t>((frame * 5) & 0xFF);
    return (r << 16) | (g << 8) | b;
}

namespace {

// One encoded stream of the movie.
struct Track {
    AVCodecContext* codec = nullptr;
    // Belongs to the format context, which frees it; the destructor therefore releases the codec
    // context alone.
    AVStream* stream = nullptr;
    ~Track() {
        if (codec) avcodec_free_context(&codec);
    }
};

struct Writer {
    AVFormatContext* format = nullptr;
    Track video, audio;
    AVFrame* frame = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;

    // Runs on every return from WriteMovie, including those halfway through the setup, so each
    // pointer is tested first. The output file is closed before the format context goes, because
    // avformat_free_context does not close it. The tracks' codec contexts follow after this body,
    // as members.
    ~Writer() {
        if (sws) sws_freeContext(sws);
        if (packet) av_packet_free(&packet);
        if (frame) av_frame_free(&frame);
        if (sound) av_frame_free(&sound);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Hands one frame to the track's encoder and writes whatever packets are ready. An encoder may
    // hold frames back, so one call can write no packet or several. A null input starts the flush,
    // after which the encoder takes no more frames.
    bool Drain(Track& t, AVFrame* input) {
        if (avcodec_send_frame(t.codec, input) < 0) return false;
        while (avcodec_receive_packet(t.codec, packet) == 0) {
            // The encoder counts in its own time base, while the muxer may have chosen another for
            // the stream when the header was written. With a 90 kHz stream clock, picture 1 at
            // 1/25 s becomes 3600.
            av_packet_rescale_ts(packet, t.codec->time_base, t.stream->time_base);
            packet->stream_index = t.stream->index;
            // Takes over the packet's data and leaves the packet blank, so the same one serves the
            // next round.
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
        return true;
    }
};

bool OpenAudio(Writer& w, int channels) {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!encoder) return false;
    w.audio.stream = avformat_new_stream(w.format, nullptr);
    w.audio.codec = avcodec_alloc_context3(encoder);
    w.sound = av_frame_alloc();
    if (!w.audio.stream || !w.audio.codec || !w.sound) return false;
    AVCodecContext* c = w.audio.codec;
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = kMovieAudioRate;
    av_channel_layout_default(&c->ch_layout, channels);
    c->bit_rate = 128000;
    // One tick per sample, so a sound frame's pts is simply the index of its first sample.
    c->time_base = AVRational{1, kMovieAudioRate};
    if (avcodec_open2(c, encoder, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(w.audio.stream->codecpar, c) < 0) return false;
    w.audio.stream->time_base = c->time_base;
    w.sound->format = AV_SAMPLE_FMT_S16;
    w.sound->sample_rate = kMovieAudioRate;
    // The encoder sets frame_size when it is opened, so this must come after avcodec_open2; the
    // sample count, format and layout must in turn be set before the buffer is allocated.
    w.sound->nb_samples = c->frame_size;
    if (av_channel_layout_copy(&w.sound->ch_layout, &c->ch_layout) < 0) return false;
    return av_frame_get_buffer(w.sound, 0) >= 0;
}

// Encodes the tone's frames up to sample `until`.
bool WriteSound(Writer& w, std::int64_t* next, std::int64_t until) {
    const int n = w.audio.codec->frame_size;
    const int channels = w.audio.codec->ch_layout.nb_channels;
    // Only whole encoder frames are sent, so the sound may run past `until`, and the next call
    // starts from there. With 1152-sample frames and `until` = 1764, two frames go out and *next
    // becomes 2304.
    while (*next < until) {
        // The encoder may still hold a reference to the last buffer; writing into it without this
        // could change sound not yet encoded.
        if (av_frame_make_writable(w.sound) < 0) return false;
        auto* pcm = reinterpret_cast<std::int16_t*>(w.sound->data[0]);
        // The phase comes from the absolute sample index *next + i, so the sine runs on without a
        // jump between frames. Samples are interleaved, with the same value in each channel.
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                pcm[i * channels + c] = static_cast<std::int16_t>(std::lround(
                    16383.0 * std::sin(2.0 * 3.14159265358979323846 * kMovieToneHz * static_cast<double>(*next + i) /
                                       kMovieAudioRate)));
        w.sound->pts = *next;
        if (!w.Drain(w.audio, w.sound)) return false;
        *next += n;
    }
    return true;
}

} // namespace

bool WriteMovie(const std::string& path, int frames, int channels) {
    // An error here is not tested; if the folder is missing, avio_open fails later and the
    // function returns false.
    std::error_code ec;
    const std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // The muxer's advice on buffer sizes for disc formats is no concern here.
    av_log_set_level(AV_LOG_ERROR);
    Writer w;
    if (avformat_alloc_output_context2(&w.format, nullptr, "mpeg", path.c_str()) < 0 || !w.format) return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    if (!encoder) return false;
    w.video.stream = avformat_new_stream(w.format, nullptr);
    w.video.codec = avcodec_alloc_context3(encoder);
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.video.stream || !w.video.codec || !w.frame || !w.packet) return false;
    AVCodecContext* const codec = w.video.codec;
    codec->width = kMovieWidth;
    codec->height = kMovieHeight;
    codec->time_base = AVRational{1, kMovieRate};
    codec->framerate = AVRational{kMovieRate, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->gop_size = 12;
    // Without B-frames pictures leave the encoder in the order they went in.
    codec->max_b_frames = 0;
    codec->bit_rate = 2000000;
    // Selects a constant quantiser, given by global_quality as 2 in FFmpeg's lambda units, instead
    // of steering by bit rate.
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = FF_QP2LAMBDA * 2;
    // Must be decided before the encoder is opened, since it tells the encoder to put its headers
    // in extradata rather than in the stream.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec, encoder, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(w.video.stream->codecpar, codec) < 0) return false;
    w.video.stream->time_base = codec->time_base;
    // Both streams have to exist before avformat_write_header, so the sound is opened here even
    // though no sample is ready yet.
    if (!OpenAudio(w, channels)) return false;
    if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    if (avformat_write_header(w.format, nullptr) < 0) return false;

    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = kMovieWidth;
    w.frame->height = kMovieHeight;
    if (av_frame_get_buffer(w.frame, 0) < 0) return false;
    // Source and target have the same size, so the scaler only changes the colour format and
    // subsamples the chroma.
    w.sws = sws_getContext(kMovieWidth, kMovieHeight, AV_PIX_FMT_RGB24, kMovieWidth, kMovieHeight, AV_PIX_FMT_YUV420P,
                           SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!w.sws) return false;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kMovieWidth) * kMovieHeight * 3);
    std::int64_t soundAt = 0;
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
        if (!w.Drain(w.video, w.frame)) return false;
        // Multiplying before dividing, in 64 bits, keeps the sound from drifting: picture 0 asks
        // for 44100 / 25 = 1764 samples, picture 1 for 3528.
        if (!WriteSound(w, &soundAt, static_cast<std::int64_t>(n + 1) * kMovieAudioRate / kMovieRate)) return false;
    }
    // Both encoders are flushed before the trailer; otherwise frames they still hold would be
    // missing from the file.
    if (!w.Drain(w.video, nullptr) || !w.Drain(w.audio, nullptr)) return false;
    return av_write_trailer(w.format) == 0;
}

} // namespace demodata
