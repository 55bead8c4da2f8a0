// Provisional bodies for what the pet world's frame asks of the parts not
// built yet: the activities (garden objects and toys, the lobby, entrance,
// stadium and outing objects and menus, the pet messages, the race and
// karate masters) and the creature's parts not built yet (head icon drawing,
// body parts, the egg, the idle behaviour). Each is the least body that keeps
// its caller correct.
#include "src/petworld/pet_world.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/pet_activities.h"

namespace PetActivityPrologs {
// The activities start no tasks yet and, as always, install no descriptor.
void Race() {}
void Karate() {}
} // namespace PetActivityPrologs

// --- The creature's parts not built yet (issue 97) ---

// The head icon is kept and moved but not drawn; no body part is worn.
void AL_DrawVobiIcon(Task*) {}
void AL_StopPartMotions(Task*) {}
void AL_ApplyBodyParts(Task*) {}
// No egg is hatched yet.
Task* AL_CreateEgg(Task*, VobiRecord*, int, const qzVector*, int) {
    return nullptr;
}
// The idle behaviour stands: it never asks for a decision.
int AL_BehaviorIdle(Task*) {
    return 0;
}

// --- The pet world activities ---

// The activities' saved state at rest.
std::uint8_t AL_RaceWork[kRaceWorkBytes];
std::int32_t AL_RaceItemWords[8];
std::uint8_t AL_TreeTemplates[2][8];

// No garden object, toy, gate or menu exists yet.
Task* ALO_CreateFruit(int, const qzVector*, int, const qzVector*, ItemSaveEntry*) {
    return nullptr;
}
Task* ALO_CreateSeed(int, const qzVector*, const qzVector*, ItemSaveEntry*) {
    return nullptr;
}
Task* ALO_CreateObakeHead(int, const qzVector*, int, const qzVector*, ItemSaveEntry*) {
    return nullptr;
}
Task* AL_CreateMinimal(int, const qzVector*, int, const qzVector*, ItemSaveEntry*) {
    return nullptr;
}
Task* ALO_CreateDrive(int, const qzVector*, const qzVector*, ItemSaveEntry*) {
    return nullptr;
}
Task* ALO_CreateGrowTree(int, int, std::uint8_t*) {
    return nullptr;
}
void ALO_TreePack(Task*) {}
Task* ALO_CreateOdekakeMachine(const qzVector*, int) {
    return nullptr;
}
Task* ALO_CreateBall(const qzVector*, const qzVector*) {
    return nullptr;
}
Task* ALO_CreateTV(const qzVector*) {
    return nullptr;
}
Task* ALO_CreateRadicase(const qzVector*) {
    return nullptr;
}
Task* ALO_CreateBox(const qzVector*) {
    return nullptr;
}
Task* ALO_CreateHorse(const qzVector*) {
    return nullptr;
}
void AL_CreateMinimalCreateManager() {}
// A placed scenery object not built yet: its task stays and does nothing.
void ALO_GardenObjectPending(Task*) {}
void ALO_CreateEntranceElevator(float, float, float) {}
void ALO_CreateEntranceGate(float, float, float) {}
void ALO_CreateEntranceLampManager(float, float, float) {}
void AL_CreateCaveMenuMaster() {}
void AL_CreateCaveTutvobi(float, float, float) {}
void AL_CreateOdekakeMenuMaster(void*) {}

// The message system has no system-message mode yet.
void AL_MsgSetSystemMode() {}
// No yes/no window is shown: it answers at once with the second choice, which
// never takes a player anywhere.
void AL_OdekakeYesNoOpen(float, float, float) {}
int AL_OdekakeYesNoIsOpen() {
    return 0;
}
int AL_OdekakeYesNoCursor() {
    return 1;
}
void AL_OdekakeYesNoClose() {}
// Pad input and the item selection of the menus: nothing kept.
void AL_JoyInputReset() {}
void AL_ForgetItemSelection() {}
