// What the sound code reads of the game above it. The game installs these at
// start-up (the port layer does not see the game's headers); until then every
// entry reads as absent: no camera, no stage over, stage 0, one player.
#pragma once
#include <cstdint>

struct Task;
struct SeBankTable;

struct SoundGameLinks {
    const std::uint8_t* stageOver = nullptr;     // StageOver
    const std::uint8_t* twoPlayerMode = nullptr; // TwoPlayerMode
    const std::int16_t* stageNumber = nullptr;   // the current stage number
    const std::int16_t* playerRings = nullptr;   // PlayerRings[2]
    const std::int32_t* pcMenuActive = nullptr;  // PcMenuActive: a PC option screen runs
    std::uint8_t* heardFlags = nullptr;          // the 32 bytes of heard-track bits
    // Camera n's position and facing; false when that camera does not exist.
    bool (*camera)(int n, float position[3], float facing[3]) = nullptr;
    // 1 when the task may carry a sound (entity data, a live exec), 0 when it
    // lacks them, -1 when it is marked for deletion.
    int (*taskState)(const Task* task) = nullptr;
    // The task's entity position (three floats).
    const float* (*taskPosition)(const Task* task) = nullptr;
    // The stage game state (17 = the pause menu).
    int (*stageGameState)() = nullptr;
    // Player 1's character number, -1 when none.
    int (*playerCharacter)() = nullptr;
    // The character's effect and voice tables (their banks loaded).
    void (*characterSoundBanks)(int character, const SeBankTable** se, const SeBankTable** voice) = nullptr;
    const SeBankTable* (*characterVoiceBanks)(int character, int option) = nullptr;
    // True when a story mini event is due for the current stage.
    bool (*miniEventDue)() = nullptr;
    // Milliseconds of the frame timer (the sequence player's clock).
    std::int64_t (*frameMilliseconds)() = nullptr;
};

extern SoundGameLinks SoundLinks;

// Readers with the defaults above.
int SoundStageOver();
int SoundTwoPlayerMode();
int SoundStageNumber();
