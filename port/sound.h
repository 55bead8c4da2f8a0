// The game's sound effects as the stage flow sees them.
#pragma once
#include <cstdint>

// Loads the sound-effect banks of the current characters (nothing in the pet
// world, above it and in the kart stages).
void SeLoadCharacterBanks();

// Sound effects, voices and music as the stage flow drives them.
void SePlay(int id);
// Plays the effect at a world position (three floats, copied), its volume
// following the distance; the sound slot, or -1.
int SePlayAt(int id, const float* position, int a, int b, int volume);
void SeStopAll();
void SePauseAll();
void SeResumeAll();
void SoundPauseAll();
void SoundResumeAll();
// The channel used, or -1.
int VoicePlay(int priorityClass, int clip);
void VoiceResume();
void VoiceStopAll();
// Stops the voice stream of one channel (as VoicePlay returned it).
void VoiceStop(int channel);
void BgmPlay();
// Music streams by slot: 0 the background music, 1 a PC screen's music.
void MusicOpen(const char* name, int slot);
void MusicPlay(int slot);
void MusicStop(int slot);
void MusicDestroy(int slot);
// The music task "ADX_TaskLoop": 1 when it exists.
int AdxTaskCreate();
void AdxTaskEnd();

// The sound system's start-up and shutdown (effects state, voice layer,
// sequence buffer) and the mono/stereo output mode stored with the options.
void SoundStartup();
void SoundShutdown();
void SoundApplyOutputMode();
// The window or the store overlay gives the focus back.
void SoundReactivate();
// Once a frame: the sound effects' per-frame step.
void SeUpdate();

struct SDL_Window;

// The engine's sound manager: the audio kit and the streams it owns.
class EngineSoundManager {
public:
    virtual ~EngineSoundManager();
    // Starts the kit unless it runs; 0 when it was running already.
    virtual int Init(SDL_Window* window);
    virtual void Finish();
    // Once a frame.
    virtual void Update();
};
EngineSoundManager* EngineSoundManagerCreate();

// The game's sound object: the started flag, the music stream tables and the
// engine sound manager.
struct QXVSound {
    static constexpr int kStreamSlots = 36;
    std::uint8_t reserved = 0;
    std::uint8_t started = 0;
    void* streams[3][kStreamSlots] = {};
    EngineSoundManager* manager = nullptr;
    std::int32_t musicVolume = 0;

    // Clears the tables and makes the engine sound manager.
    QXVSound();
    // At process exit: deletes the engine sound manager.
    ~QXVSound();
    QXVSound(const QXVSound&) = delete;
    QXVSound& operator=(const QXVSound&) = delete;
    // When not started: the manager's Init, the tables cleared, started.
    void Start(SDL_Window* window);
    // When started: the first table cleared, the manager's Finish, not started.
    void Stop();
};
// Made on the first call.
QXVSound* QXVSound_GetInstance();
// The once-a-frame sound step: the engine sound manager's update (once it is
// started), then the sound effects'.
void QXVSoundUpdate();
