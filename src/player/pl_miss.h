// Miss, death and restart: the stage's kill-zone task, the miss tasks that
// end a one-player stage or put a two-player player back at its start, the
// fall and sinking deaths, the breath counter under water and the restart.
#pragma once
#include <cstdint>

struct NumberSprite;
struct Task;
struct qzObject;
struct qzVector;

// One row of a stage's kill-zone table; the table ends at the first row
// whose model is null. The stage data is built with the program, so the
// model is a native pointer.
struct KillZoneEntry {
    std::uint32_t flags; // bits 0-17 the characters it kills, then kKillZone... below
    const qzObject* model;
};
inline constexpr std::uint32_t kKillZoneCharacters = 0x0003FFFF;
inline constexpr std::uint32_t kKillZoneFall = 0x01000000;
inline constexpr std::uint32_t kKillZoneSink = 0x02000000;
inline constexpr std::uint32_t kKillZoneAnyFloor = 0x04000000;
inline constexpr std::uint32_t kKillZoneAbove = 0x08000000;
inline constexpr std::uint32_t kKillZoneDrawn = 0x80000000;

// The kill-zone task while it lives, and its table.
extern Task* KillZoneTask;
extern const KillZoneEntry* KillZoneTable;

// 1, or 0 when the task or its work cannot be made.
int CreateKillPlayerFallingDownStageP(const KillZoneEntry* table);
void KillPlayerFallingDownStageP(Task* task);
// The kill-zone metrics text "x, y, z" (two decimals), always cut to fit
// the 64 bytes however large or odd the numbers.
void KillZoneFormatPosition(const qzVector* position, char (&text)[64]);

void PlayerMissed(int n);
void PlayerMissedByZone(int n);
void PlayerMissedFalling(int n, float killHeight);
void PlayerMissedSinking(int n);
void PlayerMissEffects(int n);
void PlayerMissEffectsFall(int n);
// The miss task: its outcome comes on its 122nd run.
void GamePlayerMissed(Task* task);
// The breath countdown's digit for the counter's value, drawn over a player
// at screen (x, y): 5 to 1 over counts 360 to 659, each popping in over its
// first frames; 0 outside them.
int BreathCountdownSprite(int count, float x, float y, NumberSprite* out);
// PlayerResetForRestart and BreathCounterP are declared in src/player.h.
