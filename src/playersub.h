// Player sub-effects: small tasks the families and the player layer start
// around a player (a sound after a delay or for as long as an action lasts,
// the petting hand, the idle voice, the flute with its floating notes). Each
// reads the player's slot every frame and ends itself when the player has
// moved on. (The head-look creator is declared in src/player.h.)
#pragma once
#include <cstdint>

struct Task;
struct PlayerWork;
struct qzVector;

// A level-3 task "PSubCallSEWithWait" that plays the sound after `delay` frames.
void CreatePSubCallSEWithWait(int id, int delay);
// A level-3 task "LoopSECallForTheMode": the sound lasts while player n keeps the action.
void CreateLoopSECallForTheMode(int id, int n, int action);
// A level-2 task "VobinadeExec": the petting hand's collision shape while
// player n pets (action 43).
void CreateVobinadeExec(int n);
// May play an idle voice of player 1 (r: the idle choice, bit 0 used).
void PlayerIdleVoice(PlayerWork* work, int r);
// A level-4 task "psExecuteNote": a note floating from `start` along `direction`.
void CreatePsExecuteNote(const qzVector* start, const qzVector* direction);
// A level-4 task "psExecuteFlute": the flute in player n's hands while it plays.
void CreatePsExecuteFlute(int n);
// The note models and the flute models and motions held in the data library;
// null entries draw nothing.
void PlayerSubAssetsLoad();

// The work of the flute task (the note creator reads its tip).
struct FluteWork {
    std::uint8_t playing;
    std::uint8_t playerIndex;
    std::uint16_t countdown;
    float tip[3];
    float axis[3];
    const void* object; // qzObject
    const void* motion; // qzMotion
    float presence;
};
