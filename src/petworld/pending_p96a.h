// Calls into the pet world module and its world entity table, declared here
// as the module declares them until the module is merged in; the module's own
// headers (pet_world.h, world/alw_entity.h) replace this file then.
#pragma once
#include <cstdint>

struct Task;

// The current and previous pet stage kind (-1 while none is loaded).
int& AL_CurrentKind();
int& AL_PreviousKind();
int AL_GetStageKind();

// What is carried over a pet stage change.
struct PetCarried {
    void* record;            // the carried creature's record (a VobiRecord), null none
    std::int32_t objectKind; // world entity kind of the carried object, -1 none
    void* entry;             // its save entry in the garden block, null none
    std::int32_t facing;     // facing flag of the carried creature
};
extern PetCarried AL_Carried;

// The always-run task list.
void AL_AddAlwaysTask(Task* task);
void AL_RemoveAlwaysTask(Task* task);

// The world entity table.
constexpr int kAlwKinds = 10;
constexpr int kAlwEntries = 64;
struct WorldEntity {
    std::uint16_t kind;
    std::uint16_t index;
    std::uint16_t value;
    std::uint16_t linkBits;
    void* data; // the saved kinds' entry in the garden save block
    std::int32_t linkId;
    std::uint8_t ownerData[36];
    std::uint16_t notice;
    std::int16_t spareA;
    std::uint16_t spareB;
    Task* owner; // null: the entry is free
    WorldEntity* partner;
    WorldEntity* target;
};
struct WorldEntityTable {
    WorldEntity entries[kAlwKinds][kAlwEntries];
    std::int32_t count[kAlwKinds];
};
extern WorldEntityTable WorldEntities;
// The n-th registered entry of a kind (free entries skipped) and its owner.
WorldEntity* ALW_GetEntity(int kind, int n);
Task* ALW_GetEntityTask(int kind, int n);
