// Stand-ins for the attack library's parts still being written beside this
// boss (missiles, jet flames, energy gun, title card, take-off whine): the
// least that keeps Blazer's machine correct. Removed as the library lands.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

Task* GroboEngineSound = nullptr;

Task* GroboMissileCreate(Task*, const qzVector*, const qzAngle3*, float) { return nullptr; }
void GroboMissileFire(Task*, float, float, float, std::int32_t, float) {}
Task* GroboBurnCreate(Task*, const qzVector*, int, const qzVector*) { return nullptr; }
Task* GroboEGunCreate(Task*, const qzVector*, const qzAngle3*) { return nullptr; }
void GroboEGunReload(Task*) {}
void GroboEGunFire(Task*, std::int32_t*, const qzVector*) {}
Task* GroboTitleCreate(Task*, const qzVector*, int) { return nullptr; }
void GroboEngineSoundStart(Task*) {}
void GroboEngineSoundRise() {}
