// The small animals in the garden: they roam, can be picked up and handed to
// a creature, which takes on their traits and lets them go; then they wander
// off and are gone once out of view for 200 frames in a row. The kind (0 to
// 20) is also the animal's item code.
#pragma once
#include "graphics/motion/motion_ctrl.h"
#include "src/petworld/objects/al_minimal_roam.h"

#include <cstdint>

struct Task;
struct qzVector;
struct ItemSaveEntry;
struct WorldEntity;

inline constexpr int kMinimalAnimalKinds = 21;
inline constexpr int kMinimalLeaveFrames = 200;

enum : int {
    kMinimalFree = 0,
    kMinimalHeld = 1,
    kMinimalWithCreature = 2,
    kMinimalGone = 3,
};

// The animal's own work (in the task's third slot).
struct MinimalAnimalWork {
    MotionCtrl motion;
    MotionTableEntry table[4];
    std::int32_t leaveTimer;
    std::int32_t leaving;
    MinimalRoam roam;
};
MinimalAnimalWork* AL_MinimalWork(Task* task);

// The common small animals' data: "AL_MinimalObjects", 21 object trees by
// kind, and "AL_MinimalMotions", four tables of 21 motions by kind laid one
// after the other (row r of a kind's motion table plays table r's motion).
inline constexpr const char* kMinimalObjectsName = "AL_MinimalObjects";
inline constexpr const char* kMinimalMotionsName = "AL_MinimalMotions";
inline constexpr int kMinimalMotionTables = 4;
inline constexpr float kMinimalMotionSpeed = 0.5f;
// The four rows of a kind's motion table from the template (looping, no
// next row, the default blend, half speed) with the kind's motions; kind 17
// plays its row 1 motion in row 0 too. A row whose motion the library lacks
// keeps none (its end at 1.0).
void AL_MinimalMotionRows(MotionTableEntry* rows, int kind);

// The held yaw's turn toward 0x4000 by 0xC00 a frame, the short way.
std::int32_t AL_MinimalHeldYawStep(std::int32_t yaw);
// The leave count of one drawn frame: in view it starts over, out of view a
// leaving animal counts down and is gone (state 3) at 0.
void AL_MinimalViewStep(Task* task, bool visible);

Task* AL_CreateMinimal(int kind, const qzVector* position, int facing, const qzVector* velocity,
                       ItemSaveEntry* entry);
void AL_MinimalExec(Task* task);
void AL_MinimalDisplay(Task* task);
