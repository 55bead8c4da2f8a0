// The game's sound as the rest of the program calls it: the sound system
// (start-up, banks, pause, output mode), the sound-effect manager, music,
// voices and jingles, and the sound object of the shell.
#pragma once
#include "port/sound/se_manager.h"

#include <cstdint>

struct SDL_Window;
namespace Magic::Sound {
class AdxStream;
class EngineSoundManager;
}

// --- Sound system ---
void SoundStartup();
void SoundShutdown();
// Bank loading: each replaces the table slots it names (0 system, 1 common,
// 2 character effects, 3 character voices, 4 and 7 defaults, 5 the stage,
// event or menu table).
void SeLoadStageBank(const char* name, const SeBankTable* table);
void SeLoadStageBankEx(const char* name, const SeBankTable* table, int option);
void SeLoadEventBank(const char* name);
void SeLoadBankWithDefaults(const char* name, const SeBankTable* table);
// Loads the sound-effect banks of the current characters (nothing in the pet
// world, above it and in the kart stages).
void SeLoadCharacterBanks();
void SeLoadMenuBank();
void SeBanksClear();
void SeLoadMpbBank(const char* name, const SeBankTable* table);
void SeLoadMltFolder(const char* name);
void SeLoadMpbFolder(const char* name);
void SoundPauseAll();
void SoundResumeAll();
// The window or the store overlay gives the focus back.
void SoundReactivate();
void SePauseAll();
void SeResumeAll();
void SoundToggleOutputMode();
void SoundApplyOutputMode();
// The sound environment: an echoing room over every sound for environment 0
// (the kart race's tunnels), none with bit 7 set (0x81, the open road), sent
// at `level` (0 to 1). The record keeps the last setting; each setting sets
// bit 0 of its flags and clears bit 1. False when the output has no effects
// (the sound stays dry).
struct SoundEnvironmentRecord {
    std::uint8_t environment;
    std::uint8_t flags;
    float level;
};
extern SoundEnvironmentRecord SoundEnvironment;
bool SoundEnvironmentSet(int environment, float level);
// Once a frame: the sound effects' per-frame step (and the sequence player's
// and the voice layer's).
void SeUpdate();

// --- Music, voices and jingles (port/sound/adx.h has the rest) ---
Magic::Sound::AdxStream* MusicOpen(const char* name, int slot);
void MusicPlay(int slot);
void MusicStop(int slot);
void MusicDestroy(int slot);
void BgmPlay();
void BgmChange(const char* name);
void BgmSetStageMusic(const char* name);
// The channel used, or -1.
int VoicePlay(int priorityClass, int clip);
void VoiceResume();
void VoiceStopAll();

// The game's sound object: the started flag (streams exist only while it is
// set), the music stream tables and the engine sound manager.
struct QXVSound {
    static constexpr int kStreamSlots = 36;
    std::uint8_t reserved = 0;
    std::uint8_t started = 0;
    Magic::Sound::AdxStream* streams[3][kStreamSlots] = {};
    Magic::Sound::EngineSoundManager* manager = nullptr;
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
