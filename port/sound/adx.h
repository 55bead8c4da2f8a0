// Music, voices and jingles: the music back end over the engine's ADX
// streams, the background-music request machine of the task "ADX_TaskLoop",
// the jingles that interrupt the music, two voice channels playing clips of
// the voice archive, and the record of heard tracks. The game owns the tasks
// (AdxTaskCreate, JinglePlay); their steps are here.
#pragma once
#include <cstdint>

namespace Magic::Sound {
class AdxStream;
}
namespace platform::audio {
class AdxPlayer;
}

struct VoiceChannel {
    std::uint8_t state;         // 1 active, 4 paused
    std::int8_t priority;       // class of the clip playing
    std::int32_t requestedClip; // -1 none
    std::int32_t outVolume;
    std::int32_t status;        // last kit status, -1 at start
    platform::audio::AdxPlayer* player;
};

// AdxWork states and requests.
constexpr std::int8_t kBgmStartPending = 0;
constexpr std::int8_t kBgmPlaying = 1;
constexpr std::int8_t kBgmFadingIn = 2;
constexpr std::int8_t kBgmFadingOut = 3;
constexpr std::int8_t kBgmPaused = 4;

struct AdxWorkRecord {
    std::int8_t state;
    std::int16_t delay;
    std::int32_t request;
    std::int32_t targetVolume;
    std::int32_t streamStatus;
    Magic::Sound::AdxStream* stream;
    char* storedName;
    char* overrideName;
    char* playingOverride;
    VoiceChannel channels[3];
};

// While the music task lives.
extern AdxWorkRecord* AdxWork;
extern std::uint8_t MusicEnabled;
extern std::uint8_t VoicesEnabled;
// The language of the loaded voice archive (255 none) and the last channel used.
extern std::uint8_t VoiceArchiveLanguage;
extern std::int32_t VoiceLastChannel;
constexpr int kStageMusicBufferSize = 64;
extern char StageMusicBuffer[kStageMusicBufferSize];
constexpr int kMusicTracks = 156;
extern const char* const MusicTrackNames[kMusicTracks];

// Music back end (slot 0 the background music, 1 a PC screen's music).
Magic::Sound::AdxStream* MusicOpen(const char* name, int slot);
void MusicStartFile(const char* name);
void MusicPlay(int slot);
void MusicStop(int slot);
void MusicClose(int slot);
void MusicDestroy(int slot);
void MusicSetVolume(int tenthsDb);
int MusicStatus(int engineStatus);
int BgmGetStatus();
Magic::Sound::AdxStream* MusicStream(int slot);

// The music task's parts: its work made and initialised (false when memory
// ran out), its step once a frame and its end.
bool AdxWorkCreate();
void AdxTaskLoopStep();
void AdxTaskDestroy();

void BgmSetName(const char* name);
void BgmPlay();
void BgmChange(const char* name);
void BgmPlayNow(const char* name);
void BgmStop();
void BgmPause();
void BgmResume();
void MusicVoicePause();
void MusicVoiceResume();
void BgmFadeIn(int target);
void BgmFadeOut();
void BgmRestore();
void BgmSetStageMusic(const char* name);
void BgmMarkHeard(const char* name);
int BgmWasHeard(const char* name);

// A jingle task's step (true: the task ends) and its end.
bool JingleStep(const char* name);
void JingleEnd(const char* name);

int VoicePlay(int priorityClass, int clip);
int VoicePlayNormal(int clip);
void VoiceStop(int channel);
void VoiceStopAll();
void VoicePause();
void VoiceResume();
