// Stage 25's chests, blocks and wall mouths are stage 26's with stage 25's
// models (their stage rows pick the models, the mouth's single crackle and
// the fires' sound).
#include "src/stage_kit/sand/o_gq_chest.h"
#include "src/stage_kit/sand/trap_chamber_objects.h"

void Treasure25Entry(Task* task) { Treasure26Entry(task); }
void Store25Entry(Task* task) { Store26Entry(task); }
void Mouth25Entry(Task* task) { Mouth26Entry(task); }
