// The weak-point golem's three armoured weak points: armoured until the
// golem's counted hit points reach their threshold (20, 40, 60), then open
// with three small targets the walker's lock-on takes, then broken (1.501 of
// the golem's power) and smoking once all three targets are destroyed.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzTexList;

inline constexpr int kGolemWeakCount = 3;
inline constexpr int kGolemWeakTargets = 3;
enum GolemWeakState : std::int32_t { kWeakArmoured = 0, kWeakOpen = 1, kWeakBroken = 2 };
// What a broken weak point costs the golem.
inline constexpr float kGolemWeakBreakCost = 1.501f;
// Frames of red flash after a counted hit.
inline constexpr int kGolemFlashFrames = 6;

// Work 4 of a weak-point task; a native record with typed pointers.
struct GolemWeakWork {
    std::int32_t state;
    std::int32_t nextState; // -1 none
    std::int32_t stateFrames;
    std::int32_t part;  // the body part whose matrix carries it
    std::int32_t index; // 0, 1, 2
    qzVector offset;    // in the body part's frame
    qzAngle3 angles;
    std::int32_t flash;     // red flash countdown after a counted armour hit
    std::int32_t threshold; // the counted hit points at which it opens
    qzObject* armourModel;
    qzTexList* armourTexlist;
    std::int32_t targetDone[kGolemWeakTargets];
    std::int32_t armoured; // 1 during a frame in which it is armoured
};

// The three weak-point tasks (a destructor clears its slot).
extern Task* GolemWeakTasks[kGolemWeakCount];

GolemWeakWork* GolemWeakWorkOf(const Task* weak);
// The weak point i's work, null when it does not exist.
GolemWeakWork* GolemWeakWorkAt(int i);

void GolemWeakCreate();
void GolemWeakExec(Task* task);
void GolemWeakDisplay(Task* task);
void GolemWeakDestroy(Task* task);
void GolemWeakTargetStart(Task* task);
void GolemWeakTargetExec(Task* task);
// The lamp of weak point `index` on a frame: 1 yellow, 0 blue.
int GolemWeakLampYellow(int index, std::uint32_t frame);
