// What the three guard robots' machines share beside the attack library:
// the collision-level setters, the dust bursts, placement on the result
// screen and the reach from a boss task to its guard-robot work.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct MotionTableEntry;

// An (attack, defence) pair of one collision shape; the low two bits count.
struct GroboShapeLevels {
    std::uint8_t attack;
    std::uint8_t defence;
};

// Every shape of the task: attack 0, defence 3 (damage byte bits 0-1 clear,
// bits 2-3 set); the other bits stay.
void GroboShapesGuard(Task* task);
// One pair a shape, in shape order.
void GroboShapesSetLevels(Task* task, const GroboShapeLevels* levels);

// A ring of dust: count 4, 6, 8 or 16 puffs evenly spread from a random start.
struct GroboDustRingDesc {
    std::uint8_t count;
    float radius;
    float scale;
    qzVector velocity;
};
void GroboDustRing(const GroboDustRingDesc* ring, const qzVector* centre);
// The turn between two puffs of a ring of `count`; 0 for a count the
// guard robots never ask for.
std::int32_t GroboDustRingStep(int count);

// A chain of rising dust at offsets about a base point, turned by the angles.
struct GroboDustChainDesc {
    std::uint8_t count;
    qzAngle3 angle;
    qzVector base;
};
void GroboDustChain(const GroboDustChainDesc* chain, const qzVector* offsets);

// While the result pose shows: the boss stands at the point facing the
// camera focus, and 1 is returned (the caller sets its yaw); else 0.
int GroboPlaceForResult(Task* task, const qzVector* point);

// The walkers' change of state: the state byte set, the sub-state and timer
// word cleared, and the blink counter too unless `keepBlink`.
void GroboGo(Task* boss, int state, bool keepBlink);
// A robot's motion table: each of the `count` rows copied into `table` with
// its motion looked up in the data library as `prefix` and the row's motion
// number ("motion_blazer_" and 4 give "motion_blazer_4").
void GroboMotionTableLoad(MotionTableEntry* table, const MotionTableEntry* rows, const int* motions, int count,
                          const char* prefix);
