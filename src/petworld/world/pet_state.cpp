// The pet world's shared state: the pet stage kinds kept in the game state's
// words, what is carried across a stage change and the module's exec task.
#include "src/petworld/world/pet_state.h"

#include "src/core/game_state.h"

PetCarried AL_Carried = {nullptr, -1, nullptr, 0};
Task* AL_ExecTask;

int& AL_CurrentKind() {
    return PetGardenStateWords[0];
}
int& AL_NextKind() {
    return PetGardenStateWords[1];
}
int& AL_PreviousKind() {
    return PetStagePrevious;
}
int AL_GetStageKind() {
    return AL_CurrentKind();
}
