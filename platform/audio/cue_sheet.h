// Cue-sheet banks and the cue players that play them: the part of the audio
// kit the voice layer drives. A bank ("ZCSB": cue count, then per cue its
// PCM offset, frames, rate, channels and loop flag) holds 16-bit PCM; each
// cue becomes one output buffer. A cue player is one output source.
#pragma once
#include "platform/audio/audio_output.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

constexpr int kCueSheetMaxCues = 4096;

class CueSheet {
public:
    CueSheet() = default;
    ~CueSheet();
    CueSheet(const CueSheet&) = delete;
    CueSheet& operator=(const CueSheet&) = delete;

    // False, with the reason, on a bad bank (the sheet is then empty).
    bool Load(const std::uint8_t* data, std::size_t size, std::string* error);
    void Release();
    int Count() const { return static_cast<int>(cues_.size()); }

    struct Cue {
        BufferId buffer = 0;
        int frames = 0;
        int rate = 0;
        bool loop = false;
    };
    const Cue* Find(int index) const;

private:
    std::vector<Cue> cues_;
};

// One kit player. Status codes as the voice layer reads them.
class CuePlayer {
public:
    enum Status { kStop = 0, kPrep = 1, kPlaying = 2, kPlayEnd = 3 };

    CuePlayer();
    ~CuePlayer();
    CuePlayer(const CuePlayer&) = delete;
    CuePlayer& operator=(const CuePlayer&) = delete;

    void SetCue(const CueSheet* sheet, int index);
    void SetVolume(float volume);
    void SetPan(float degrees, float spread);
    void SetPitchCents(float cents);
    // The kit's control value 0 (kept; the banks here have no control curves).
    void SetControl(float value) { control_ = value; }
    float Control() const { return control_; }
    void Start();
    void Stop();
    void Pause(bool on);
    bool IsPaused() const;
    Status GetStatus() const;
    // Applies the settings to the source.
    void Update();

    // What the player was last told (read by tests).
    float Volume() const { return volume_; }
    float PanDegrees() const { return panDegrees_; }
    float PitchCents() const { return pitchCents_; }
    const CueSheet::Cue* CurrentCue() const { return cue_; }

private:
    SourceId source_ = 0;
    const CueSheet::Cue* cue_ = nullptr;
    float volume_ = 1.0f;
    float panDegrees_ = 0.0f;
    float spread_ = 0.0f;
    float pitchCents_ = 0.0f;
    float control_ = 0.0f;
    bool started_ = false;
    bool silentPaused_ = false;
};

} // namespace platform::audio
