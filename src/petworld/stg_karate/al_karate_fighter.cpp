// Placeholder bodies until this unit is written; replaced wholesale.
#include "src/petworld/stg_karate/al_karate.h"

KarateFighterWork* KarateFighterOf(Task*) { return nullptr; }
Task* KarateVobiCreate(const void*, const qzVector*, int, int, int) { return nullptr; }
void KarateVobiSetAction(Task*, int) {}
void KarateVobiResultPose(Task*, const qzVector*) {}
void KarateVobiIntroVoice(int) {}
