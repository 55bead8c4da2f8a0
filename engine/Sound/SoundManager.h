// The engine's sound manager: owns the ADX streams, runs the kit's server
// step once a frame and releases streams marked for destruction or ended
// with the release option.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Window;

namespace Magic::Sound {

class AdxStream;
class AdxStreamImpl;

class EngineSoundManager {
public:
    EngineSoundManager();
    virtual ~EngineSoundManager();
    // Starts the kit unless it runs; 0 when it was running already.
    virtual int Init(SDL_Window* window);
    virtual void Finish();
    // Once a frame.
    virtual void Update();
    // Null while the kit is not running (and for a file stream whose player
    // cannot be made).
    virtual AdxStream* CreateStreamFromFile(const char* path, const std::uint8_t* positional);
    virtual AdxStream* CreateStream();
    virtual AdxStream* CreateStreamFromMemory(const void* data, std::size_t size, const std::uint8_t* positional);
    // Marks the stream for destruction at the next Update; true when owned here.
    virtual bool DestroyStream(AdxStream* stream);

    std::size_t StreamCount() const { return streams_.size(); }

private:
    // Keeps an opened stream; deletes one that failed to open.
    AdxStream* Adopt(AdxStreamImpl* stream, bool opened);
    struct Owned {
        AdxStream* stream;
        bool destroy;
    };
    std::int32_t lastFrame_;
    bool initialised_ = false;
    std::vector<Owned> streams_;
};

EngineSoundManager* EngineSoundManagerCreate();

} // namespace Magic::Sound
