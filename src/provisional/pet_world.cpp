// Provisional bodies for what the pet world's frame asks of the parts not
// built yet: the activities (garden objects and toys, the lobby, entrance,
// stadium and outing objects and menus, the pet messages, the race and karate
// masters, the ball and the postures) and the creature's
// parts not built yet (head icon drawing, body parts, behaviours of
// families not built yet). Each is the least body that keeps its caller
// correct.
#include "src/petworld/pet_world.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/pet_activities.h"
#include "src/petworld/menu/al_entrance_panel.h"
#include "src/petworld/behavior/al_garden_candidates.h"
#include "src/petworld/behavior/al_rest.h"
#include "src/petworld/behavior/al_walk.h"
#include "src/petworld/stg_entrance/al_entrance.h"
#include "src/petworld/stg_entrance/al_entrance_menu.h"
#include "src/petworld/stg_race/al_race_course_calls.h"

namespace PetActivityPrologs {
// The activity starts no tasks yet and, as always, installs no descriptor.
void Karate() {}
} // namespace PetActivityPrologs

// --- The creature's parts not built yet (issue 97) ---

// The head icon is kept and moved but not drawn; no body part is worn.
void AL_DrawVobiIcon(Task*) {}
void AL_StopPartMotions(Task*) {}
void AL_StartPartMotion(Task*, int, int) {}
// No parameter balloon is shown yet.
void AL_BalloonOpen(Task*) {}
void AL_BalloonRefresh(Task*) {}
void AL_BalloonClose(Task*) {}
void AL_ApplyBodyParts(Task*) {}

// --- Creature behaviours of families not built yet ---

// Lying down beside a partner (the moods and the player): over at once, so the
// sleep queued after it starts where the creature stands.
int AL_BehaviorLieBeside(Task*) {
    return 1;
}
// Watering a plant (seeds and watering), evolving, dying and mating
// (evolution, death and mating): over at once, the creature goes back to idle.
int AL_BehaviorGoWater(Task*) {
    return 1;
}
int AL_BehaviorEvolve(Task*) {
    return 1;
}
int AL_BehaviorDie(Task*) {
    return 1;
}
int AL_BehaviorMatingCall(Task*) {
    return 1;
}
int AL_BehaviorMatingAnswer(Task*) {
    return 1;
}

// --- The pet world activities ---

// The activities' saved state at rest.
std::uint8_t AL_RaceWork[kRaceWorkBytes];
std::int32_t AL_RaceItemWords[8];
std::uint8_t AL_TreeTemplates[2][8];

// No ball is in the garden yet.
Task* ALO_BallTask() {
    return nullptr;
}
int ALO_BallRolling() {
    return 0;
}
int ALO_BallInWater() {
    return 0;
}
// The posture changes are over at once: the behaviour queued after them
// starts from the pose the creature has.
int AL_BehaviorStandUp(Task*) {
    return 1;
}
int AL_BehaviorSitDown(Task*) {
    return 1;
}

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
Task* ALO_CreateBox(const qzVector*) {
    return nullptr;
}
Task* ALO_CreateHorse(const qzVector*) {
    return nullptr;
}
void AL_CreateMinimalCreateManager() {}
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

// --- The race (its racers' behaviours and toys call these) ---

// No borrowing game runs: no toy lies on the course.
RaceBorrowTables AL_RaceBorrow;
// The delivery's celebration stands still for its frame limit.
int AL_RaceBehaviorCelebrate(Task*) {
    return 0;
}
void AL_RaceSearchMotion(Task*) {}
Task* AL_RacePairedObject(Task*) {
    return nullptr;
}
int AL_RacePointIsOthers(Task*) {
    return 0;
}
void AL_RaceMarkDelivered(Task*) {}
void AL_RaceToyHeldMode(Task*) {}
void AL_RaceToyPlacedMode(Task*) {}
int AL_RaceToyKept(Task*) {
    return 0;
}
void AL_RaceToyTaken(int) {}

// --- The entrance and lobby menus ---

// No menu runs: the mode and the colour theme stay at their first values.
std::int32_t AL_EntranceMenuMode;
std::uint8_t AL_EntranceMenuTheme;

// No bubble rises yet.
void ALO_CreateBubble(const qzVector*, const qzVector*) {}
// No fruit-taker record is pending.
void AL_CloseFruitTaker(Task*) {}

// --- The race's camera, course objects and panels (issue 102) ---

// Nothing is placed, no camera directs the race and no tree stands on the
// course; the creatures' tree behaviours are over at once.
const ObjectList* AL_RaceObjectList() {
    return nullptr;
}
void AL_RaceCreateCameraManager(int) {}
void AL_RaceSetResultCamera() {}
void AL_RaceClearTreePairs() {}
Task* AL_RacePickTree() {
    return nullptr;
}
void AL_RaceCreatePitfalls() {}
void AL_RaceCreatePanels() {}
int AL_RaceTreeShake(Task*) {
    return 1;
}
int AL_RaceTakeFruit(Task*) {
    return 1;
}

// --- The entrance (its rivals, menus and entrants' walks) ---

// The entrance screens' parts: no plate, backdrop or course select is shown; the creature select closes at once, cancelled, so the
// manager goes back to the race select, whose exit leaves the entrance.
void AL_EntranceBackdropCreate(Task*) {}
void AL_EntranceTitlePlateCreate(Task*) {}
void AL_EntranceRacePlatesCreate(Task*) {}
void AL_EntranceSubTitleCreate(Task*, int) {}
void AL_VobiSelectFill(int) {}
void AL_VobiSelectOpen(int) {}
int AL_VobiSelectState() {
    return 2;
}
int AL_VobiSelectResult() {
    return 3;
}
void AL_EntranceCourseSelectCreate(Task*, int) {}
int AL_EntranceCoursePlateGroup(int, int) {
    return 0;
}
// No rival is built: the single-player race has only the player's creature.
void AL_RaceBuildRivals() {}
VobiRecord* AL_RaceRivalRecord(int) {
    return nullptr;
}
// The entrants' walk off the platform is over at once: they stay where the
// platform set them down.
int AL_BehaviorTurnToTarget(Task*) {
    return 1;
}
int AL_BehaviorWalkToTarget(Task*) {
    return 1;
}
int AL_BehaviorTurnAround(Task*) {
    return 1;
}
