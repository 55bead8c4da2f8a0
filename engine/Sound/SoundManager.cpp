// The engine sound manager over the shared audio kit.
#include "engine/Sound/SoundManager.h"

#include "engine/Sound/AdxStream.h"
#include "engine/Sound/AudioKit.h"

namespace Magic::Sound {

// Keeps the list of live streams and drives them from one Update per frame, sharing the kit with
// its other users through a usage count. A created stream is reset, opened and put in the list by
// Adopt; it leaves the list in Update, once marked by DestroyStream or ended with the release
// option, or in Finish. Streams are made while the kit runs, so Init has to come first unless
// another user has started the kit.
EngineSoundManager::EngineSoundManager() : lastFrame_(KitFrameCounter()) {}

EngineSoundManager::~EngineSoundManager() { Finish(); }

EngineSoundManager* EngineSoundManagerCreate() { return new EngineSoundManager; }

int EngineSoundManager::Init(SDL_Window*) {
    if (initialised_) return 0;
    initialised_ = true;
    // The count goes up even when this gives 0 because another user started the kit, so Finish
    // owes a KitRelease either way.
    return KitAcquire() ? 1 : 0;
}

void EngineSoundManager::Finish() {
    for (Owned& owned : streams_) {
        owned.stream->Stop();
        owned.stream->Release();
        delete owned.stream;
    }
    streams_.clear();
    if (initialised_) {
        initialised_ = false;
        KitRelease();
    }
}

void EngineSoundManager::Update() {
    if (!KitIsRunning()) return;
    // With the counter at 5, the first manager to pass 5 runs the server step and gets 6; a second
    // one passing 5 just gets 6.
    lastFrame_ = KitServerOnce(lastFrame_);
    for (std::size_t i = 0; i < streams_.size();) {
        Owned& owned = streams_[i];
        bool remove = owned.destroy;
        if (!remove) {
            owned.stream->Update();
            remove = owned.stream->GetStatus() == kStreamEnded && (owned.stream->GetPlayOptions() & kPlayRelease);
        }
        if (remove) {
            owned.stream->Release();
            delete owned.stream;
            // The next stream slides into slot i, so i stays put.
            streams_.erase(streams_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

AdxStream* EngineSoundManager::Adopt(AdxStreamImpl* stream, bool opened) {
    if (!opened) {
        stream->Release();
        delete stream;
        return nullptr;
    }
    streams_.push_back({stream, false});
    return stream;
}

AdxStream* EngineSoundManager::CreateStreamFromFile(const char* path, const std::uint8_t* positional) {
    if (!KitIsRunning()) return nullptr;
    auto* stream = new AdxStreamImpl;
    stream->Reset();
    return Adopt(stream, stream->OpenFile(path, positional, false));
}

AdxStream* EngineSoundManager::CreateStream() {
    if (!KitIsRunning()) return nullptr;
    auto* stream = new AdxStreamImpl;
    stream->Reset();
    return Adopt(stream, true);
}

AdxStream* EngineSoundManager::CreateStreamFromMemory(const void* data, std::size_t size, const std::uint8_t* positional) {
    if (!KitIsRunning()) return nullptr;
    auto* stream = new AdxStreamImpl;
    stream->Reset();
    return Adopt(stream, stream->OpenMemory(data, size, positional));
}

bool EngineSoundManager::DestroyStream(AdxStream* stream) {
    for (Owned& owned : streams_)
        if (owned.stream == stream) {
            // Only marked, so the pointer stays valid until the next Update or Finish.
            owned.destroy = true;
            return true;
        }
    return false;
}

} // namespace Magic::Sound
