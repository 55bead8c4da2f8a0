// The movie decoder: an MPEG program stream (or any container FFmpeg reads)
// with one video stream, decoded a frame at a time into 32-bit BGRA rows with
// each frame's time on the movie's own clock, and its sound (the first audio
// stream, when there is one) decoded as the packets arrive into 16-bit PCM.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct AVIOContext;
struct SwsContext;
struct SwrContext;

namespace platform::audio {

class MovieDecoder {
public:
    MovieDecoder() = default;
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // False, with the reason, when the data is not a movie FFmpeg can decode.
    bool OpenFile(const std::string& hostPath, std::string* error);
    // Keeps a copy of the bytes.
    bool OpenMemory(const std::uint8_t* data, std::size_t size, std::string* error);
    void Close();
    bool IsOpen() const { return codec_ != nullptr; }
    // Back to the first frame.
    bool Rewind();

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Milliseconds; -1 when the container does not say.
    double DurationMs() const { return durationMs_; }
    // Frames a second.
    double FrameRate() const { return frameRate_; }

    // Decodes the next frame: true with the frame's pixels and time, false at
    // the end of the movie or on an error (Failed then tells).
    bool NextFrame();
    double FrameTimeMs() const { return frameTimeMs_; }
    const std::uint8_t* Pixels() const { return bgra_.data(); }
    int Stride() const { return width_ * 4; }
    bool Ended() const { return ended_; }
    bool Failed() const { return failed_; }
    const std::string& LastError() const { return error_; }

    // The sound: false for a silent movie (or sound no decoder reads, which
    // leaves the picture playing). One or two channels at the stream's rate.
    bool HasAudio() const { return audioCodec_ != nullptr; }
    int AudioRate() const { return audioRate_; }
    int AudioChannels() const { return audioChannels_; }
    // Moves the sound decoded so far (interleaved) to the end of *out.
    void TakeAudio(std::vector<std::int16_t>* out);
    // Reads on until `frames` frames of sound wait to be taken, keeping the
    // picture packets met on the way for NextFrame (at most a few hundred,
    // so sound that stops early cannot make it read the whole movie).
    void ReadAudioAhead(int frames);
    // The audio stream to play: track n is the n-th audio stream of the movie
    // (0 the container's best); a track the movie lacks plays the best one.
    // Reopens the sound when the movie is open.
    void SetAudioTrack(int track);
    int AudioTrack() const { return audioTrack_; }

private:
    bool Open(std::string* error);
    bool Convert();
    void OpenAudio();
    void CloseAudio();
    // Decodes one audio packet (null: the decoder's remainder).
    void DecodeAudio(const AVPacket* packet);
    // The next packet: one kept by ReadAudioAhead, else the next read.
    bool NextPacket();

    std::vector<std::uint8_t> memory_;
    std::size_t memoryAt_ = 0;
    std::string path_;
    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* sws_ = nullptr;
    int stream_ = -1;
    int width_ = 0, height_ = 0;
    double durationMs_ = -1.0;
    double frameRate_ = 0.0;
    double timeBase_ = 0.0;
    double frameTimeMs_ = 0.0;
    std::int64_t firstPts_ = 0;
    bool havePts_ = false;
    bool ended_ = false;
    bool failed_ = false;
    bool draining_ = false;
    std::vector<std::uint8_t> bgra_;
    std::string error_;

    AVCodecContext* audioCodec_ = nullptr;
    AVFrame* audioFrame_ = nullptr;
    SwrContext* swr_ = nullptr;
    int audioStream_ = -1;
    int audioTrack_ = 0;
    int audioRate_ = 0;
    int audioChannels_ = 0;
    // What the converter was made for: channels, native channel mask (0 for
    // other orders), sample format and rate of the frames it takes.
    int swrChannels_ = 0;
    std::uint64_t swrMask_ = 0;
    int swrFormat_ = -1;
    int swrRate_ = 0;
    std::vector<std::int16_t> audio_;
    std::deque<AVPacket*> pending_; // picture packets read ahead
    bool readEnd_ = false;
};

} // namespace platform::audio
