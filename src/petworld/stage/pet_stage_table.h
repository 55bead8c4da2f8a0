// The pet stage table and the moves between pet stages: the kinds and what
// each loads and shows, the table's rows, the switch, stage changes and the
// leave, and where player 1 starts.
#pragma once
#include "src/petworld/world/pet_state.h"

struct qzVector;

// What a kind loads and shows on entry.
struct PetKindInfo {
    const char* row; // the stage table row it loads
    int title;       // the stage title, -1 none
    int titleFrames;
};
// `previous` matters only for the entrance (kinds 5 and 8: its title only
// after the stadium).
PetKindInfo AL_KindInfo(int kind, int previous);

// --- The pet stage table ---
struct PetStageRow {
    const char* name;
    void (*prolog)();
    void (*epilog)();
};
constexpr int kPetStageRows = 19;
extern PetStageRow PetStageTable[kPetStageRows];
extern const PetStageRow* PetStageCurrentRow;
// Loads a row by name (release: the module slot to release first, never
// filled on this platform). A name without a row loads nothing.
void AL_LoadPetStage(const char* name, int release);
void AL_LoadMotionModule();

// --- Stage changes ---
void AL_SwitchStage();
void AL_ChangeStage(int kind);
void AL_LeavePetWorld();
// The first kind from the game-mode layer's pet-world entry byte.
int AL_FirstKind(int entry);

// --- Player 1 ---
// Where player 1 starts for the current and previous kind: false when the
// pair keeps the player where it is.
bool AL_StartPosition(int current, int previous, qzVector* position, int* angle);
void AL_ClampPlayerHeight();
void AL_CreatePlayerControlManager();
void AL_PlayerControlManager(Task* task);
