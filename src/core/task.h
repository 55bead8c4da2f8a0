// The task system: every live thing of the game is a Task hanging in one of
// eight level lists (or in its parent's child list). Once per logic step the
// exec slots of levels 0 to 5 run; once per drawn frame the display walkers run
// the drawing slots in a fixed order of passes. Deleted tasks stay readable for
// ten frames through the game allocator's deferred release.
//
// Task, EntityData and the work areas are native records: their pointer fields
// are native pointers, and every 32-bit word that the game may use for a
// pointer (the spare words, the stock work areas' words) is pointer-sized.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct PlacementEntry;
struct CollisionInfo;

using TaskFunc = void (*)(Task*);

// A word that a task kind uses freely: an integer, a float or a pointer.
union TaskWord {
    std::int32_t i;
    std::uint32_t u;
    float f;
    void* p;
};

// Per-object state: position, rotation and scale with a few owner bytes.
struct EntityData {
    std::uint8_t action;   // byte 0: the owner's action or state
    std::uint8_t command;  // byte 1
    std::uint8_t mode;     // byte 2: the object's mode/state byte (entity kind for players)
    std::uint8_t index;    // byte 3
    std::uint16_t flags;   // on-ground, carried-object and other bits set by their owners
    std::uint16_t counter; // two owner bytes, mostly used as one counter
    qzAngle3 rot;          // 16-bit angles in 32-bit fields
    qzVector pos;
    qzVector scale;
    CollisionInfo* colli;  // released with the task
};

// The stock work areas: zeroed blocks whose words belong to the task's kind.
// They keep the game's word counts (64, 56 and 16 bytes of 32-bit words), with
// each word pointer-sized.
struct TaskWork2 {
    TaskWord w[16];
};
struct TaskWork3 {
    TaskWord w[14];
};
struct TaskWork4 {
    TaskWord w[4];
};

struct Task {
    Task* next;       // circular sibling list (a level list or the parent's child list)
    Task* prev;
    Task* parent;     // null in a level list
    Task* firstChild; // null when it has no children
    TaskFunc exec;    // logic, once per step; null = nothing
    TaskFunc display; // display pass 2
    TaskFunc destructor;
    TaskFunc displayAfterSorted; // pass 4
    TaskFunc displaySorted;      // pass 3, depth-sorted
    TaskFunc displayOverFade;    // pass 6, over the screen fade
    TaskFunc displayLast;        // pass 7
    TaskFunc displayShadow;      // pass 1, shadow textures
    PlacementEntry* setEntry;    // set when the task was created by placement
    EntityData* entity;
    void* work2; // the stock TaskWork2 or a record of the kind's own
    void* work3; // the stock TaskWork3 or a record of the kind's own
    void* work4; // the stock TaskWork4 or a record of the kind's own
    const char* name; // names the exec function; null for children
    TaskWord spare1;
    TaskWord spare2;
};

constexpr int kTaskLevels = 8;
// Heads of the level lists 0 to 7 (null = empty). Level 7 is never linked in
// normal play.
extern Task* TaskLevelHeads[kTaskLevels];
// The slot function a walker is running (or the destructor TaskDelete runs);
// null outside the walkers.
extern TaskFunc TaskCurrentFunc;

// Work-area bits of TaskCreateWithWork and TaskCreateChild (also the work-flags
// column of the stage object lists).
constexpr std::uint8_t kTaskWork2 = 0x01;
constexpr std::uint8_t kTaskEntity = 0x02;
constexpr std::uint8_t kTaskWork3 = 0x04;
constexpr std::uint8_t kTaskWork4 = 0x08;

// Creation. Levels 0 to 6 append the task at the tail of that list; level 7
// links it nowhere. A null exec becomes NullTaskFunc. Null when memory runs out
// (the half-built task is deleted again).
Task* TaskCreate(int level, TaskFunc exec, const char* name);
Task* TaskCreateWithWork(std::uint8_t flags, int level, TaskFunc exec, const char* name);
// Appends the child as the parent's last child; copies the parent's position
// and rotation when both have entity data.
Task* TaskCreateChild(std::uint8_t flags, TaskFunc exec, Task* parent);
// Zeroed blocks for the task's slots; null when memory runs out.
EntityData* TaskAllocEntityData();
void* TaskAllocWork2();
void* TaskAllocWork3();
void* TaskAllocWork4();

// Deletion. All code asks with TaskSetDeleted; the task dies at its next exec
// run. TaskDelete deletes at once: only on the running task itself, on
// children, or outside the walkers.
//
// The work-slot rule. TaskDelete runs the destructor first, then frees the
// entity data and every work slot (work2, work3, work4) that is still non-null.
// So a slot must hold, when the destructor returns, either null or a block
// from the game allocator that nobody else frees. A kind that keeps anything
// else in a slot (an integer, a float, a pointer to static data or into
// another record) clears that slot in its destructor, and a destructor that
// frees a slot's block itself clears the slot after freeing it. Kinds that
// attach blocks of their own to a slot need do nothing more: deletion frees
// them.
void TaskSetDeleted(Task* task);
void TaskDelete(Task* task);
// What deletion does for the folders above the task system, registered by
// them when the program starts: the collision code frees an entity's
// collision before the entity goes, the placement code marks the placement
// row a task came from as free again. Null: nothing to do.
extern void (*TaskEntityCollisionFree)(EntityData* entity);
extern void (*TaskPlacementRelease)(PlacementEntry* entry);
// Called with every task that is deleted, before it is freed: the player
// code forgets it as the object in front of or touched by a character.
extern void (*TaskForgetReferences)(Task* task);
// Called directly: deletes every child now. Run as an exec: waits until the
// children are gone, then deletes the task on the following step.
void TaskDeleteChildren(Task* task);
void TaskDeleteAll();
void TaskDeleteStageLevels();
// Forgets every list without deleting anything.
void TaskListsReset();

// Running.
void TaskRunLevel(int level);
void TaskRunChildren(Task* task);
void TaskRunAll();
void NullTaskFunc(Task* task);
// Drawing: the display walkers and passes are in src/task_display.h.
