// Placeholder bodies until this unit is written; replaced wholesale.
#include "src/petworld/stg_karate/al_karate.h"

Task* KarateCameraCreate() { return nullptr; }
void KarateCameraRelease() {}
void KarateCameraResultView(Task*) {}
Task* KarateJudgeCreate(Task*) { return nullptr; }
Task* KarateDrummerMgrCreate() { return nullptr; }
