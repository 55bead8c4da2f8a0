// The voice layer: 59 cue players of the audio kit (voices 0 to 42 for sound
// effects, 43 to 58 for the sequence player's channels) driven by request
// records that callers fill and the layer turns into kit calls once a frame;
// and the 16 cue-sheet bank slots.
#pragma once
#include <cstdint>

namespace platform::audio {
class CueSheet;
class CuePlayer;
}

constexpr int kVoiceLayerVoices = 59;
constexpr int kVoiceLayerBanks = 16;
constexpr int kSequenceFirstVoice = 43;

// Request bits.
constexpr std::uint8_t kVoiceChangeBank = 0x01;
constexpr std::uint8_t kVoiceChangeCue = 0x02;
constexpr std::uint8_t kVoiceChangeVolume = 0x04;
constexpr std::uint8_t kVoiceChangePan = 0x08;
constexpr std::uint8_t kVoiceChangePitch = 0x10;
constexpr std::uint8_t kVoiceChangePlay = 0x20;
constexpr std::uint8_t kVoiceChangeStop = 0x40;

struct VoiceRequest {
    std::uint8_t bank;
    std::uint8_t cue;
    std::uint8_t unused[2];
    float panDegrees;
    float pitchCents;
    float volume;
    std::uint8_t keyOn;
    std::uint8_t keyOff;
    std::uint8_t changes;
    std::uint8_t unused2;
};
static_assert(sizeof(VoiceRequest) == 20);

struct SoundVoiceLayer {
    platform::audio::CueSheet* sheets[kVoiceLayerBanks];
    std::uint8_t* bankData[kVoiceLayerBanks];
    platform::audio::CuePlayer* players[kVoiceLayerVoices];
    VoiceRequest requests[kVoiceLayerVoices];
    std::uint8_t enabled;
    float level;
    std::uint8_t sequenceActive;
    std::uint8_t mono;
};

// The layer while sound runs (null before start-up and after shutdown).
extern SoundVoiceLayer* VoiceLayer;

// Makes the object with every pointer, slot, request and flag zero.
void VoiceLayerConstruct();
// Makes the 16 cue sheets and the 59 players.
void VoiceLayerInit();
// Stops everything and destroys the players and sheets.
void VoiceLayerShutdown();
void VoiceLayerReleaseBanks();
// Deletes the object.
void VoiceLayerDelete();
// Loads the CSB file `path` (under the data folder) into bank `slot`.
void VoiceLayerLoadCsb(const char* path, int slot);
void VoiceLayerPanNow(int voice, float degrees);
void VoiceLayerStopSequence();
void VoiceLayerUpdate();

void VoiceLayerSetCue(int voice, std::int8_t bank, std::int8_t cue);
void VoiceLayerSetPan(int voice, std::int8_t pan);
void VoiceLayerSetPitch(int voice, std::int16_t pitch);
void VoiceLayerSetPitchClamped(int voice, int pitch);
void VoiceLayerSetVolume(int voice, std::int8_t volume);
void VoiceLayerKeyOn(int voice, std::int8_t bank, std::int8_t cue);
void VoiceLayerKeyOff(int voice);
bool VoiceLayerIsDone(int voice);
