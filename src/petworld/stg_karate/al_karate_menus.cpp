// Placeholder bodies until this unit is written; replaced wholesale.
#include "src/petworld/stg_karate/al_karate.h"

Task* KarateTickerCreate(Task*) { return nullptr; }
void KarateTickerShow(int) {}
void KarateTickerQueue(int) {}
void KarateTickerIdle() {}
bool KarateTickerDone() { return true; }
Task* KarateMenuWindowCreate(Task*, int, int) { return nullptr; }
Task* KarateButtonListCreate(Task*, int) { return nullptr; }
Task* KarateTitleBannerCreate(Task*) { return nullptr; }
Task* KarateScreenShadeCreate(Task*) { return nullptr; }
Task* KarateEntryFadeCreate(Task*) { return nullptr; }
Task* KarateReadyPromptCreate(Task*) { return nullptr; }
void KarateScreenShadeLeave(Task*) {}
