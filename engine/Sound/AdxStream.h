// The engine's streamed ADX audio: the abstract stream the game's music code
// holds and its implementation over the kit's ADX player.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::audio {
// Defines the contract the game uses to play one streamed piece of audio and declares the class
// that meets it through a kit player. A stream is reset, opened from a file or from memory,
// played, and then given an Update per frame, after which its status tells how far it has come.
// The implementation stores the volume, pan, options and status as the game sees them beside the
// values in the kit's own units, so the getters defined here answer without asking the player.
class AdxPlayer;
}

namespace Magic::Sound {

// Stream statuses.
enum StreamStatus : int {
    kStreamError = -1,
    kStreamIdle = 0,
    kStreamReady = 1,
    kStreamStopped = 2,
    kStreamStarting = 3,
    kStreamPlaying = 4,
    kStreamEnded = 5,
    kStreamPaused = 6,
};
// Play options.
constexpr int kPlayLoop = 1;
// Option values are separate bits and may be combined: 3 loops and releases.
// EngineSoundManager::Update tests this bit once the status is kStreamEnded and then deletes the
// stream, so a pointer to such a stream must not be kept past its end.
constexpr int kPlayRelease = 2;

class AdxStream {
public:
    // Virtual because the manager deletes its streams through AdxStream pointers.
    virtual ~AdxStream();
    virtual void Reset() = 0;
    // Does not free the object: the manager calls this first and then deletes the stream itself.
    virtual void Release() = 0;
    virtual void Update() = 0;
    virtual bool OpenFile(const char* path, const std::uint8_t* positional, bool skipHeader) = 0;
    virtual bool OpenMemory(const void* data, std::size_t size, const std::uint8_t* positional) = 0;
    virtual void Close() = 0;
    virtual void Play(int options) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
    virtual float GetTime() = 0;
    virtual float GetDuration() = 0;
    virtual float GetVolume() = 0;
    virtual void SetVolume(float linear) = 0;
    virtual void SetPan(float pan) = 0;
    virtual float GetPan() = 0;
    virtual void SetFrequencyRatio(float ratio) = 0;
    virtual bool SetPosition(float x, float y, float z) = 0;
    virtual bool SetMinDistance(float d) = 0;
    virtual bool SetMaxDistance(float d) = 0;
    virtual bool SetDistanceFactor(float f) = 0;
    virtual int GetStatus() = 0;
    virtual int GetPlayOptions() = 0;
};

class AdxStreamImpl final : public AdxStream {
public:
    AdxStreamImpl();
    ~AdxStreamImpl() override;
    void Reset() override;
    void Release() override;
    void Update() override;
    bool OpenFile(const char* path, const std::uint8_t* positional, bool skipHeader) override;
    bool OpenMemory(const void* data, std::size_t size, const std::uint8_t* positional) override;
    void Close() override;
    void Play(int options) override;
    void Pause() override;
    void Resume() override;
    void Stop() override;
    float GetTime() override;
    float GetDuration() override;
    float GetVolume() override { return volume_; }
    void SetVolume(float linear) override;
    void SetPan(float pan) override;
    float GetPan() override { return pan_; }
    void SetFrequencyRatio(float ratio) override;
    bool SetPosition(float x, float y, float z) override;
    bool SetMinDistance(float d) override;
    bool SetMaxDistance(float d) override;
    bool SetDistanceFactor(float f) override;
    int GetStatus() override { return status_; }
    int GetPlayOptions() override { return options_; }

    // What the kit was last told (tests read these).
    int Attenuation() const { return attenuation_; }
    int PositionalAttenuation() const { return positionalAttenuation_; }
    int KitVolume() const;
    int KitPan() const;
    int TransposeSemitones() const { return semitones_; }
    int TransposeCents() const { return cents_; }
    int KitPositionX() const { return kitX_; }
    int KitPositionZ() const { return kitZ_; }
    platform::audio::AdxPlayer* Player() const { return player_.get(); }

private:
    bool EnsurePlayer();
    void ApplyVolume();

    int options_ = 0;
    int status_ = kStreamIdle;
    // Owned here through a type that is only declared in this header, so the destructor has to be
    // defined where AdxPlayer is complete.
    std::unique_ptr<platform::audio::AdxPlayer> player_;
    std::string name_;
    float duration_ = -1.0f;
    const std::uint8_t* memory_ = nullptr;
    std::size_t memorySize_ = 0;
    float pan_ = 0.0f;
    float volume_ = 1.0f;
    // Starts at 0 to agree with volume_ at 1, for which KitAttenuation gives 0.
    int attenuation_ = 0;
    bool positional_ = false;
    int positionalAttenuation_ = 0;
    float minDistance_ = 1.0f, maxDistance_ = 1.0e9f, distanceFactor_ = 1.0f;
    int semitones_ = 0, cents_ = 0;
    int kitX_ = 0, kitZ_ = 0;
};

} // namespace Magic::Sound
