// Placeholder bodies until this unit is written; replaced wholesale.
#include "src/petworld/stg_karate/al_karate.h"

Task* KarateFighterBannerCreate(Task*) { return nullptr; }
Task* KarateNamePlateCreate(Task*, Task*, int) { return nullptr; }
Task* KarateBoutMarksCreate(Task*) { return nullptr; }
Task* KarateHealthBarCreate(Task*, int, const float*) { return nullptr; }
Task* KarateSpiritBarCreate(Task*, int, const float*) { return nullptr; }
Task* KarateFightClockCreate(Task*) { return nullptr; }
Task* KarateClockDisplayCreate(Task*) { return nullptr; }
Task* KarateBoutBannerCreate(Task*, int) { return nullptr; }
Task* KarateFightSignCreate(Task*) { return nullptr; }
Task* KarateEndSignCreate(Task*, int) { return nullptr; }
Task* KarateResultLabelCreate(Task*, int, float, float, float) { return nullptr; }
Task* KarateChampionBannerCreate(Task*) { return nullptr; }
