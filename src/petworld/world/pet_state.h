// The pet world's shared state, read from every floor of the folder: the
// current, next and previous pet stage kind, what is carried across a pet
// stage change, and the module's exec task.
#pragma once
#include <cstdint>

struct Task;

// --- Pet stage kinds ---
// The current, next and previous kind: -1 while no pet stage is loaded. The
// current and next are the game state's garden words (a change is pending
// while they differ), the previous the stage flow's.
int& AL_CurrentKind();
int& AL_NextKind();
int& AL_PreviousKind();
int AL_GetStageKind();
inline bool AL_IsGardenKind(int kind) {
    return kind >= 1 && kind <= 3;
}

// --- Carried across a stage change ---
struct PetCarried {
    void* record;            // the carried creature's record (a VobiRecord), null none
    std::int32_t objectKind; // world entity kind of the carried object, -1 none
    void* entry;             // its save entry in the garden block, null none
    std::int32_t facing;     // facing flag of the carried creature
};
extern PetCarried AL_Carried;

// The exec task while the module runs (null otherwise).
extern Task* AL_ExecTask;
