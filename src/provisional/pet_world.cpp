// Provisional bodies for what the pet world's frame asks of the parts not
// built yet: the activities (garden objects and toys, the lobby, entrance,
// stadium and outing objects and menus, the pet messages, the race, karate
// and kindergarten masters) and the creature (its movement, shadows and
// water). Each is the least body that keeps its caller correct.
#include "src/petworld/activities.h"
#include "src/petworld/creature_calls.h"
#include "src/petworld/pet_world.h"

namespace PetActivityPrologs {
// The activities start no tasks yet and, as always, install no descriptor.
void Race() {}
void Karate() {}
void Kinder() {}
} // namespace PetActivityPrologs

// Garden objects and toys: none is made.
Task* ALO_CreateObakeHead(int, const qzVector*, const qzVector*, int, void*) { return nullptr; }
Task* ALO_CreateOdekakeMachine(const qzVector*, int) { return nullptr; }
Task* ALO_CreateBall(const qzVector*, const qzVector*) { return nullptr; }
Task* ALO_CreateTV(const qzVector*) { return nullptr; }
Task* ALO_CreateRadicase(const qzVector*) { return nullptr; }
Task* ALO_CreateBox(const qzVector*) { return nullptr; }
Task* ALO_CreateHorse(const qzVector*) { return nullptr; }
void AL_CreateMinimalCreateManager() {}
// No set file is read: the gardens place nothing.
void* AL_LoadGardenSetFile(const char*) { return nullptr; }

Task* ALO_CreateLobbyExit(const qzVector*) { return nullptr; }
Task* ALO_CreateLobbyGateNeut(const qzVector*) { return nullptr; }
Task* ALO_CreateLobbyGateHero(const qzVector*) { return nullptr; }
Task* ALO_CreateLobbyGateDark(const qzVector*) { return nullptr; }
Task* ALO_CreateLobbyGateKinder(const qzVector*) { return nullptr; }
void ALO_CreateEntranceElevator(float, float, float) {}
void ALO_CreateEntranceGate(float, float, float) {}
void ALO_CreateEntranceLampManager(float, float, float) {}
void AL_CreateCaveMenuMaster() {}
void AL_CreateCaveTutvobi(float, float, float) {}
void AL_CreateOdekakeMenuMaster(void*) {}

void AL_MsgSystemInit() {}
void AL_MsgFontRelease() {}
void AL_MsgWarnInit() {}
void AL_MsgWarnRelease() {}
void AL_JoyInputReset() {}
void AL_ItemIconReset() {}
void AL_ItemIconDisplay(Task*) {}
void AL_ForgetItemSelection() {}

// The creature side: nothing moves, casts a shadow or flows.
void AL_MoveWithCollision(Task*) {}
Task* AL_CreateShadowTex() { return nullptr; }
void AL_CreateWaterManager(const char* const*, int, const char*) {}
