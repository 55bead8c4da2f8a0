// The egg task "EGG": an egg lies, rolls, is carried and shaken by the player,
// counts down, wobbles and opens; the creature steps out and the upper shell
// flies off as a hat, while the lower shell stays.
#pragma once
#include "src/core/task.h"
#include "src/petworld/objects/al_egg.h"

#include <cstdint>

struct VobiRecord;

// The egg's modes.
enum : std::uint8_t {
    kEggResting = 0,
    kEggMoving = 1,
    kEggCarried = 2,
    kEggWobbling = 3,
    kEggOpeningA = 4,
    kEggOpeningB = 6,
    kEggBroken = 8,
    kEggEmpty = 9,
};

// The egg's work (its entity data). The mode is the head's action byte, the
// mode's first-frame mark its command byte, the carry kind its mode byte,
// and the head's counter the mode's timer.
struct AL_EggWork {
    EntityData head;
    std::uint8_t wobbles;
    std::uint32_t recordOwned; // 1: the egg allocated or copied its record
    VobiRecord* record;
    std::uint32_t moveFlags; // bit 2: moves under gravity
    std::int32_t yawSum;     // the egg's yaw plus player 1's, while carried
    float motionFrame;
    qzVector carryVelocity; // the velocity the carrier gave last frame
    AL_EggState state;
};

inline constexpr std::uint32_t kEggMovesUnderGravity = 0x2;
inline constexpr float kEggWallBreakSpeed = 0.8f;
inline constexpr int kEggStillFrames = 30;

AL_EggWork* AL_GetEggWork(Task* task);
// The creature steps out when the egg opens or breaks: its record's type is
// already a child's. Null when no creature was made.
extern Task* (*AL_EggHatchCreature)(VobiRecord* record, int copyRecord, const qzVector* position, int yaw);
// The first behaviour of a creature that steps out of an egg: [0] in the
// first opening mode, [1] in the second, [2] when a knock broke the egg (it
// tumbles out); set by the creature's life-event behaviours when the program
// starts (none: the creature starts idle).
extern int (*AL_EggHatchBehaviors[3])(Task* task);

// The egg from genes (or none), a record (or none: a fresh one) kept or
// copied, a position and its origin (kEggRestored ... kEggDelivered).
Task* AL_CreateEgg(const std::uint8_t* genes, VobiRecord* record, int copyRecord, const qzVector* position,
                   int origin);
void AL_EggExec(Task* task);
void AL_EggDisplay(Task* task);
// The destructor shared by eggs, balls, fruit, seeds and hats: the world
// entry is given up (an egg also gives back a record it owns).
void AL_EntityDestructor(Task* task);
// One frame of the mode steps alone (what the exec runs before growth and
// collision); the tests drive it.
void AL_EggModeStep(Task* task);
