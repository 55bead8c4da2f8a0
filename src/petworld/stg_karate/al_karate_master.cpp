// Placeholder bodies until this unit is written; replaced wholesale.
#include "src/petworld/stg_karate/al_karate.h"

Task* KarateMainTask = nullptr;
KarateMainWork* KarateMain = nullptr;
int KarateMainState() { return -1; }
const KarateOpponentRow KarateOpponents[kKarateOpponentRows] = {};
void AL_KarateMasterProlog() {}
Task* KarateMainCreate() { return nullptr; }
void VecScaleToLength(const qzVector* v, qzVector* out, float) { *out = *v; }
float KarateVectorBetween(const qzVector*, const qzVector*, qzVector*) { return 0.0f; }
float KarateFighterDistance() { return 0.0f; }
float KarateFighterOffset(qzVector*) { return 0.0f; }
void KarateFighterMidpoint(qzVector*) {}
int KarateCompareHealth() { return -1; }
int KarateWinner() { return 2; }
bool KarateNameFileLoad(const char*) { return false; }
void KarateNameFileFree() {}
const char* KarateNameGet(int, int*) { return nullptr; }
void KarateSoundTwice(Task*, int, int) {}
