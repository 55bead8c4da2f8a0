// Small animals: the kinds of the current stage (one file a kind), the placed
// and released animals that players collect into their item stock, and the
// HUD counter that gives an extra life at its goal.
#pragma once
#include <cstdint>

struct Task;
struct qzObject;
struct qzMotion;
struct qzTexList;

struct MinimalKind {
    const char* name;
    float step; // animation frames a game frame
};
inline constexpr int kMinimalKinds = 21;
inline constexpr int kMinimalStages = 46;
inline constexpr int kMinimalSlots = 5;
extern const MinimalKind MinimalKinds[kMinimalKinds];
extern const std::uint8_t MinimalStageKinds[kMinimalStages][kMinimalSlots];

struct MinimalSlot {
    qzTexList* texList;
    qzObject* tree;
    qzMotion* motion;
    float step;
};
extern MinimalSlot MinimalSlots[kMinimalSlots];

enum MinimalBehaviour : std::int32_t {
    kMinimalCircling = 0,
    kMinimalStanding = 1,
    kMinimalCaged = 2,
    kMinimalSwimming = 3,
    kMinimalHopping = 4,
    kMinimalFollowing = 5,
};
struct MinimalWork {
    std::int32_t behaviour;
    std::int32_t slot;
    std::int32_t kind;
    std::int32_t heading;
    float ySpeed;
    std::int32_t timer;
    float frame;
    std::int32_t gravityAxis;
};
// Entity flag of animals that do not count on the HUD counter.
inline constexpr std::uint16_t kMinimalUncounted = 0x100;

// The kind of a stage's slot (stages 46 and above use row 0).
int MinimalKindOfStage(int stage, int slot);
// Loads one kind's file into the slot: 1, or 0 (logged) when the file is
// missing or any size or offset in it does not fit the file.
int MinimalLoadKind(int slot, int kind);
// Loads the small-animal kinds of the current stage and starts their counter.
void MinimalLoadStage();
// Frees the kinds' models, motions and textures.
void MinimalFreeStage();

void ObjectMinimal(Task* task);
void MinimalExec(Task* task);
Task* MinimalCreate(float x, float y, float z, int slot, int behaviour);
// An animal hopping out at the point; the slot by class (1: 2 or 3, 2: 0 or 1,
// else 4). Null when it cannot be made.
Task* MinimalSpawn(int slotClass, float x, float y, float z);
Task* MinimalSpawnUncounted(int slotClass, float x, float y, float z);
Task* MinimalSpawnSwimming(float x, float y, float z);

// The HUD counters of players 0 and 1; the count kept between stages and
// whether the counter writes it back when it ends.
extern Task* MinimalCounters[2];
extern std::uint8_t MinimalSavedCount;
extern std::uint8_t MinimalCounterSaves;
void MinimalCounterStart(int player);
void MinimalCounterExec(Task* task);
// One catch on the player's counter.
void MinimalCount(int player);
