// Object placement: the stage's placement files joined into one buffer, the
// table of placement entries and the "SetObject" task that creates each placed
// object's task when a player comes near; the objects clip themselves by
// distance and retire for good.
#pragma once
#include "src/core/stage_counters.h"

#include <cstdint>

struct Task;

// One row of a placement file (32 bytes, stored high byte first).
struct SetEntry {
    std::uint16_t id; // bits 0-14 index the object list
    std::int16_t rotation[3];
    float position[3];
    float parameters[3]; // copied into the entity's scale
};
static_assert(sizeof(SetEntry) == 32);

// One object type of a stage's object list; its index is the placement id.
struct ObjectListEntry {
    std::uint8_t workFlags; // kTaskWork2, kTaskEntity, ...
    std::uint8_t level;
    std::int16_t flags;     // kObjectList... below
    float rangeSq;          // with flag bit 0
    void (*exec)(Task*);
    const char* name;
};
struct ObjectList {
    std::uint32_t count;
    const ObjectListEntry* rows;
};
inline constexpr std::int16_t kObjectListOwnRange = 0x1;
inline constexpr std::int16_t kObjectListNoRange = 0x2;
inline constexpr std::int16_t kObjectListFirstPass = 0x4;

// Placement flags.
constexpr std::uint16_t kPlacementLoaded = 0x0001;  // a task exists; TaskDelete clears it
constexpr std::uint16_t kPlacementSaved = 0x0002;   // savedState holds the state
constexpr std::uint16_t kPlacementNoClip = 0x0008;
constexpr std::uint16_t kPlacementKeepRestart = 0x0010;
constexpr std::uint16_t kPlacementKeepStage = 0x0020;
constexpr std::uint16_t kPlacementPresent = 0x8000;

struct PlacementEntry {
    std::uint8_t timesPlaced;
    std::uint8_t user;     // free for the object, kept while it is unloaded
    std::uint16_t flags;
    std::uint16_t userWide; // a wider user store (cleared with the byte) for state that needs 16 bits
    Task* task;            // the object's task while it exists
    const SetEntry* entry; // its row of the placement file
    union {
        float unloadRange; // squared placement range + 100
        void* savedState;  // with kPlacementSaved: rotation (3 int32), position and scale
    };
};

inline constexpr int kPlacementMax = 1535;
extern PlacementEntry PlacementTable[kPlacementMax];
extern int PlacementCount;
// The stage's base ring total (set by the stage flow) and the total with the
// placed rings (StageRingTotal, a stage counter: src/core/stage_counters.h).
extern std::int16_t StageRingBase;
// Set: the camera keeps no object alive.
extern std::uint8_t CameraExclusion;

void* SetFilesLoad(const char* stem, int minimumCount);
void* SetFileLoadPair(int minimumCount, const char* sName, const char* uName);
// Frees a buffer of SetFilesLoad.
void SetFilesFree(void* buffer);
int SetObject(const ObjectList* list, void* placement);
// Tables of the placed objects that start afresh with each stage's placement
// (switch states, the dynamite table): each object kind registers its reset
// when the program starts, and SetObject runs them. Up to eight.
using SetObjectReset = void (*)();
void SetObjectResetRegister(SetObjectReset reset);
// 1 once the "SetObject" task has made its first placement pass since the
// last reset (every object near the start has been placed).
int SetObjectFirstPassDone();
void SetObjectDelete();
int ClipObjectByDistance(Task* task, float rangeSq);
int ClipObjectByPlacementRange(Task* task);
void ObjectRetire(Task* task);
int PlacementGetUserByte(Task* task);

void PlacementResetRestart();
void PlacementResetStage();
void PlacementResetAll();
