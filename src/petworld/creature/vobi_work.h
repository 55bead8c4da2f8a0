// The creature task's work: the entity head, the record it lives from, its
// control flags and the change word that asks for new colours, its motion
// players, the behaviour queue and the memory of what it saw. A typed record
// of native pointers; nothing depends on its size.
#pragma once
#include "graphics/motion/motion_ctrl.h"
#include "src/core/task.h"
#include "src/petworld/creature/course_move.h"
#include "src/petworld/creature/vobi_face.h"
#include "src/petworld/creature/vobi_shape.h"

#include <cstdint>

struct VobiRecord;

// Control flag bits (the creature task's own switches).
inline constexpr std::uint32_t kVobiFlagMove = 0x2;         // the movement integration runs
inline constexpr std::uint32_t kVobiFlagMotion = 0x4;       // the main motion player advances
inline constexpr std::uint32_t kVobiFlagCollide = 0x8;      // joins the collision list
inline constexpr std::uint32_t kVobiFlagBehave = 0x10;      // the behaviour control runs
inline constexpr std::uint32_t kVobiFlagSoft = 0x20;        // soft motion of the shape tree
inline constexpr std::uint32_t kVobiFlagCourseClamp = 0x40; // course movement keeps to the strip
inline constexpr std::uint32_t kVobiFlagCourseCollide = 0x80;
inline constexpr std::uint32_t kVobiFlagDraw = 0x200;
inline constexpr std::uint32_t kVobiFlagHand1 = 0x400;
inline constexpr std::uint32_t kVobiFlagHand2 = 0x800;
inline constexpr std::uint32_t kVobiFlagVisible = 0x1000;
inline constexpr std::uint32_t kVobiFlagReduced = 0x2000; // reduced behaviour control
inline constexpr std::uint32_t kVobiFlagActivity = 0x8000;
inline constexpr std::uint32_t kVobiFlagTimer = 0x20000; // the parameter timer runs
inline constexpr std::uint32_t kVobiFlagBorn = 0x40000;
inline constexpr std::uint32_t kVobiFlagShadow = 0x80000;
inline constexpr std::uint32_t kVobiFlagIcon = 0x100000;
// What a new creature starts with.
inline constexpr std::uint32_t kVobiFlagsAtCreation = kVobiFlagMove | kVobiFlagMotion | kVobiFlagCollide |
                                                      kVobiFlagBehave | kVobiFlagSoft | kVobiFlagCourseClamp |
                                                      kVobiFlagDraw | kVobiFlagTimer | kVobiFlagBorn |
                                                      kVobiFlagShadow | kVobiFlagIcon;
// Bit of the change word: the body and its colours are blended anew at the
// next frame.
inline constexpr std::uint32_t kVobiChangeColour = 0x2;

// Movement modes.
inline constexpr std::uint16_t kVobiMoveFree = 0;
inline constexpr std::uint16_t kVobiMoveCourse = 2;

// A behaviour: called once a frame while current; 0 keep running, 1 done,
// 2 decide anew, 3 give up.
using VobiBehavior = int (*)(Task* task);
inline constexpr int kVobiBehaviorSlots = 16;
inline constexpr int kVobiBehaviorQueueMax = 15; // appends stop here
inline constexpr int kVobiCooldowns = 16;

struct VobiBehaviorBlock {
    std::uint16_t waterFlags;
    std::uint16_t step;    // the current behaviour's state; 0 on every change
    std::uint16_t subStep; // 0 on every change
    // Set by a candidate whose choice is final: the decision calls no later
    // candidate. Cleared when a decision starts.
    std::uint16_t final;
    std::uint32_t scratch; // cleared when the previous behaviour comes back
    std::int32_t timerA;
    std::int32_t timerB;
    std::int32_t budget; // 3,600 on every change; behaviours count it down
    std::uint16_t request;
    std::uint16_t requestCompanion;
    std::uint32_t cooldowns[kVobiCooldowns]; // counted down once a frame while above 0
    std::uint32_t startWords[2];             // cleared with the cooldowns at start
    std::uint32_t setWord;                   // cleared on every set
    float homeRadius;
    qzVector home;
    VobiBehavior previous;
    std::uint32_t count; // queued behaviours
    std::uint32_t index; // current slot
    VobiBehavior slots[kVobiBehaviorSlots];
    std::int32_t limits[kVobiBehaviorSlots]; // frames left; -1 none
    // Tasks a behaviour started (an effect, a carried object) that end with it.
    Task* sideTasks[2];
};

// What the creature saw at its last look around.
inline constexpr int kVobiMemoryLists = 6;
inline constexpr int kVobiMemoryEntries = 32;
inline constexpr float kVobiMemoryFar = 100000.0f;

struct VobiMemoryEntry {
    std::int16_t marks[4]; // -1 when empty
    float distance;        // kVobiMemoryFar when empty
    std::uint32_t flag;    // 1 seen
    Task* task;            // the seen task (a player or a world entity's owner)
    std::uint32_t words[3];
};

struct VobiMemoryList {
    std::int16_t count;
    std::uint32_t seen;
    std::uint32_t words[3];
    float nearestDistance; // kVobiMemoryFar when empty
    std::int16_t nearest;  // -1 none
    VobiMemoryEntry entries[kVobiMemoryEntries];
};

struct VobiSight {
    float range;          // 50.0
    std::int32_t wide;    // 20,024
    std::int32_t halfAngle; // 10,012
    float near[2];        // 40.0, 40.0
};

// What a creature running a race keeps (zero elsewhere).
struct VobiRaceFields {
    std::int32_t stamina;
    std::int32_t staminaFloor;
    float lane;             // 0..1 across the course between its edges
    std::uint16_t waterBits; // 0x1 swim started, 0x4 below the water line
    float motionSpeed;      // playback speed of the current motion
    Task* target;           // the tree or fruit it walks to
};

// An attached object tree (an item shown in a hand): drawn at its hand's
// point, turned with the creature and scaled uniformly; null tree: none.
struct VobiAttached {
    const qzObject* tree;
    qzTexList* texList; // made current before it is drawn; null keeps the current list
    float scale;
};

struct VobiWork {
    EntityData head;
    std::uint32_t frame;
    Task* ownField;
    std::uint32_t recordOwned;
    VobiRecord* record;
    std::uint32_t flags;
    std::uint32_t change;
    // Copies for display of the 8 progress bytes, 8 level bytes and 8 point
    // words (AL_SnapshotAbilities).
    std::uint8_t shownProgress[8];
    std::uint8_t shownLevels[8];
    std::uint16_t shownPoints[8];
    // The 48 computed colours (AL_AllocCreaturePalette), null before.
    std::uint16_t* palette;
    std::uint16_t moveMode; // kVobiMoveFree or kVobiMoveCourse
    MotionCtrl motion;      // the main motion player over "al_motion_table"
    // How many rows the main motion table has: rows outside it are refused.
    std::int32_t motionRows;
    // The special model's player and its own four rows (body kind 3 only).
    MotionCtrl specialMotion;
    MotionTableEntry specialRows[4];
    VobiBehaviorBlock behavior;
    VobiSight sight;
    VobiMemoryList memory[kVobiMemoryLists];
    // The body, face, head icon and course state (vobi_shape.h, vobi_face.h,
    // course_move.h).
    VobiShape shape;
    VobiFace face;
    VobiIcon icon;
    VobiCourse course;
    // The toy kind a racer wants in the borrowing game.
    std::uint32_t wantedKind;
    // An angle added to the drawn facing (a tumble in the air); 0 on every
    // behaviour set.
    std::int32_t tumble;
    VobiRaceFields race;
    // The creature's cocoon task (one at most; its destructor clears this).
    Task* cocoon;
    // 1 while a mating call runs (set every frame of the call).
    std::uint32_t courting;
    // Set by a behaviour every frame it keeps its flower ring; the ring
    // clears it each frame and withers when it finds it clear.
    std::uint32_t flowerRingAlive;
    // The picture (0..15) the drawing behaviour puts on the ground.
    std::uint32_t doodleKind;
    // The two attached object trees, the items shown in the first and the
    // second hand (AL_HoldItem), drawn at their hand points.
    VobiAttached attached[2];
};

// The work of a creature task (its entity data), null for another task.
inline VobiWork* AL_GetVobiWork(Task* task) {
    return task ? reinterpret_cast<VobiWork*>(task->entity) : nullptr;
}
