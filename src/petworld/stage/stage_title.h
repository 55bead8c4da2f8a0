// The pet stage title: the stage's name fades in over the picture, stays and
// fades out ("ALO_StageTitleExec", at most one at a time).
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

struct PetStageTitle {
    Task* task; // null: no title showing
    std::int32_t state;
    std::int32_t alpha;
    std::int32_t index;
    std::int32_t preDelay;
    std::int32_t hold;
    qzTexList* texList;
};
extern PetStageTitle AL_StageTitle;

// The texture list's name of a title (0 lobby, 1 to 3 the gardens, 4 race,
// 5 kindergarten) in a language: false for an index outside them.
bool AL_StageTitleListName(int index, int language, char* out, int size);
void AL_ShowStageTitle(int index, int frames);
void ALO_StageTitleExec(Task* task);
