// The world entity table: every pet-world object that others must find
// (creatures, eggs, small animals, fruit, trees, toys, seeds, hats) registers
// here by kind, links to a partner and is found by kind and position in it.
// Objects are identified by their owner task throughout.
#pragma once
#include <cstdint>

struct Task;

constexpr int kAlwKinds = 10;
constexpr int kAlwEntries = 64;

enum AlwKind : int {
    kAlwCreature = 0,
    kAlwEgg = 1,
    kAlwMinimal = 2, // small animals and drives
    kAlwFruit = 3,
    kAlwUnused4 = 4,
    kAlwTree = 5,
    kAlwToy = 6,
    kAlwSeed = 7,
    kAlwUnused8 = 8,
    kAlwHat = 9,
};

// Link bit: the linked creature holds this object this frame (its hold point
// is valid); also what makes an object busy for other creatures.
constexpr std::uint16_t kAlwHeldThisFrame = 0x2;

struct WorldEntity {
    std::uint16_t kind;  // fixed at initialisation
    std::uint16_t index; // within the kind, fixed at initialisation
    std::uint16_t value;
    std::uint16_t linkBits;
    // For the saved kinds (2, 3, 7, 9) the object's 20-byte entry in the
    // garden save block; the owners decide for the others.
    void* data;
    std::int32_t linkId; // -1 unlinked
    // Where the creature that holds this object wants it; valid while link
    // bit 0x2 is set (the holder sets both anew each frame).
    float hold[3];
    // The object's size and how much it interests creatures, set by the
    // object; its distance to the camera, written when it is drawn.
    float size;
    float interest;
    float cameraDistance;
    std::uint8_t ownerData[12];
    // The command word between an object and its linked creature and the
    // value that goes with it (-1 when none).
    std::uint16_t notice;
    std::int16_t spareA;
    std::uint16_t spareB;
    Task* owner; // null: the entry is free
    WorldEntity* partner;
    WorldEntity* target; // survives a reset of the entry
};

struct WorldEntityTable {
    WorldEntity entries[kAlwKinds][kAlwEntries];
    std::int32_t count[kAlwKinds];
};
extern WorldEntityTable WorldEntities;
// The link id counter shared by all links (0 to 255, then 0 again).
extern std::uint16_t AlwLinkCounter;

// How many entries of each kind registration may use.
int ALW_KindLimit(int kind);

// The entry a task owns (kept in the task's second spare word, which task
// deletion leaves alone); null when it has none.
WorldEntity* ALW_EntryOf(const Task* task);

void ALW_InitWorld();
int ALW_RegisterEntity(int kind, Task* task, int value, void* data);
int ALW_UnregisterEntity(Task* task);
int ALW_ClearLink(Task* task);
int ALW_LinkTo(Task* task, Task* other);
int ALW_LinkMutual(Task* task, Task* other);
int ALW_IsLinkedElsewhere(Task* task, Task* other);
WorldEntity* ALW_GetMutualPartner(Task* task);
WorldEntity* ALW_GetMutualPartnerOfKind(Task* task, int kind);
int ALW_IsLinkFlagSet(Task* task);
int ALW_SendNotice(Task* task, int value);
int ALW_TakeNotice(Task* task);
int ALW_SetTarget(Task* task, Task* other);
float ALW_TargetDistance(Task* task);
int ALW_TurnToTarget(Task* task, int step);
Task* ALW_GetEntityTask(int kind, int n);
WorldEntity* ALW_GetEntity(int kind, int n);
