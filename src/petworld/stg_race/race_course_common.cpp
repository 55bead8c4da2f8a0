// The course objects' shared checks and textures.
#include "src/petworld/stg_race/race_course_common.h"

#include "graphics/texture/qz_texlist.h"
#include "src/petworld/pet_world.h"
#include "src/petworld/resources/pet_texlist.h"

int AL_RaceStageActive() {
    return AL_CurrentKind() == kRacePetStageKind && AL_NextKind() == kRacePetStageKind ? 1 : 0;
}

void AL_RaceUseCommonTextures() {
    if (qzTexList* list = AL_FindTexList("AL_RACE_OBJ_C_TEX")) qzTexListSetCurrent(list);
}
