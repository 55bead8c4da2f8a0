// The engine's movie player: open a movie file or block, play, pause, stop,
// volume, and a per-frame step that uploads each decoded frame into one
// texture of the render device, refilled in place. Frames follow the movie's
// own clock, not the game's frame count; its sound plays beside them from the
// same start.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {
class MovieDecoder;
}
namespace Magic::RenderCore {
class Texture;
}

namespace Magic::Movie {

enum MovieStatus : int {
    kMovieError = -1,
    kMovieIdle = 0,
    kMovieReady = 1,
    kMovieStopped = 2,
    kMoviePlaying = 3,
    kMovieEnded = 4,
    kMoviePaused = 5,
};
constexpr int kMovieLoop = 1;
constexpr int kMovieRelease = 2;

// The caller's creation record.
struct MovieParams {
    std::int32_t kind; // 0 to 3
    std::int32_t maxBitRate;
    std::int32_t maxWidth;
    std::int32_t maxHeight;
    std::int32_t frameBuffers;
};

// Milliseconds of the movie clock; tests set their own (null: the steady clock).
void SetMovieClock(double (*clock)());

class MoviePlayer {
public:
    virtual ~MoviePlayer();
    virtual void Reset() = 0;
    virtual void Release() = 0;
    virtual void Update() = 0;
    virtual bool OpenFile(const char* path, const MovieParams* params) = 0;
    virtual bool OpenMemory(const void* data, std::size_t size, const MovieParams* params) = 0;
    virtual void Close() = 0;
    virtual void Play(int options) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual float GetTime() = 0;
    virtual float GetDuration() = 0;
    virtual float GetVolume() = 0;
    virtual void SetVolume(float linear) = 0;
    virtual int GetStatus() = 0;
    virtual int GetPlayOptions() = 0;
    virtual RenderCore::Texture* GetFrameTexture() = 0;
    virtual std::intptr_t Query(int n) = 0;
    // The movie's sound track to play (0 the first); kept for the next play.
    virtual void SetAudioTrack(int track) { (void)track; }
};

class SofdecMoviePlayer final : public MoviePlayer {
public:
    SofdecMoviePlayer();
    ~SofdecMoviePlayer() override;
    void Reset() override;
    void Release() override { Close(); }
    void Update() override;
    bool OpenFile(const char* path, const MovieParams* params) override;
    bool OpenMemory(const void* data, std::size_t size, const MovieParams* params) override;
    void Close() override;
    void Play(int options) override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    float GetTime() override;
    float GetDuration() override { return status_ != kMovieIdle ? duration_ : -1.0f; }
    float GetVolume() override { return volume_; }
    void SetVolume(float linear) override;
    int GetStatus() override;
    int GetPlayOptions() override { return options_; }
    RenderCore::Texture* GetFrameTexture() override;
    std::intptr_t Query(int n) override;
    void SetAudioTrack(int track) override;
    int AudioTrack() const { return audioTrack_; }

    int FramesShown() const { return framesShown_; }
    int Attenuation() const { return attenuation_; }
    int FormatCode() const { return formatCode_; }
    int MaxWidth() const { return maxWidth_; }
    // What the kit says: 1 play end, 2 error, 0 otherwise.
    int KitState() const;

private:
    bool CreateKitPlayer(const MovieParams* params);
    void StartKit();
    double ClockMs() const;
    // Keeps the movie's sound a little ahead of the output.
    void FeedSound();
    void SoundStop();

    int status_ = kMovieIdle;
    float volume_ = 1.0f;
    int attenuation_ = 0;
    float duration_ = -1.0f;
    int options_ = 0;
    std::unique_ptr<RenderCore::Texture> texture_;
    int formatCode_ = 0, maxBitRate_ = 0, maxWidth_ = 0, maxHeight_ = 0, frameBuffers_ = 0;
    std::unique_ptr<platform::audio::MovieDecoder> decoder_;
    std::string name_;
    const void* memory_ = nullptr;
    std::size_t memorySize_ = 0;
    int framesShown_ = 0;
    int audioTrack_ = 0;
    double startMs_ = 0.0;
    double pausedAt_ = 0.0;
    bool framePending_ = false;
    unsigned soundSource_ = 0;   // the output source of the movie's sound
    std::int64_t soundQueued_ = 0; // frames in its queue
    std::vector<std::int16_t> sound_;
};

} // namespace Magic::Movie
