// Records what game code asks of the voice channels and which music tracks
// (jingles) it asks for, without any sound output: a bare music work whose
// channels all take clips, and a heard-track table of the test's own.
#pragma once
#include "port/sound/adx.h"
#include "port/sound/sound_links.h"

#include <cstring>
#include <vector>

namespace playertest {

class VoiceRecorder {
public:
    VoiceRecorder() : savedWork_(AdxWork), savedEnabled_(VoicesEnabled), savedHeard_(SoundLinks.heardFlags) {
        AdxWork = &work_;
        VoicesEnabled = 1;
        SoundLinks.heardFlags = heard_;
        Clear();
    }
    ~VoiceRecorder() {
        AdxWork = savedWork_;
        VoicesEnabled = savedEnabled_;
        SoundLinks.heardFlags = savedHeard_;
    }
    VoiceRecorder(const VoiceRecorder&) = delete;
    VoiceRecorder& operator=(const VoiceRecorder&) = delete;

    void Clear() {
        work_ = {};
        for (VoiceChannel& ch : work_.channels) {
            ch.status = 0;
            ch.requestedClip = -1;
        }
        std::memset(heard_, 0, sizeof heard_);
    }
    // The clips asked for since the last Clear (at most two: the channels alternate).
    std::vector<int> Clips() const {
        std::vector<int> clips;
        for (const VoiceChannel& ch : work_.channels)
            if (ch.requestedClip >= 0) clips.push_back(ch.requestedClip);
        return clips;
    }
    // The priority class the clip was asked with, -1 when it was not asked for.
    int ClassOf(int clip) const {
        for (const VoiceChannel& ch : work_.channels)
            if (ch.requestedClip == clip) return ch.priority;
        return -1;
    }
    bool Jingle(const char* name) const { return BgmWasHeard(name) != 0; }

private:
    AdxWorkRecord work_{};
    std::uint8_t heard_[32]{};
    AdxWorkRecord* savedWork_;
    std::uint8_t savedEnabled_;
    std::uint8_t* savedHeard_;
};

} // namespace playertest
