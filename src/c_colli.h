// Object collision: the collision info that an object's entity data points at.
#pragma once
#include <cstdint>

struct EntityData;
struct CollisionInfo;

// Frees the entity's collision info (and the shape copy it owns) and clears the
// entity's collision pointer.
void CollisionFree(EntityData* entity);

// Runs the collision pairs of the per-frame lists after a logic step and
// empties the lists.
void CollisionPass();

// Empties the ten per-frame lists of tasks by collision type.
void CollisionLists();
// Clears the collision state (and the chain flag outside stages 34 to 38).
void CollisionStateReset();

// The collision info's flag word (0 without collision info); flag 0x10 wakes a
// resting moved object.
unsigned CollisionInfoFlags(const CollisionInfo* info);

struct Task;

// One collision shape, in its owner's frame (48 bytes).
struct CollisionShape {
    std::uint8_t attribute;  // a free tag that hit queries match
    std::uint8_t kind;       // 0 to 9
    std::uint8_t contact;    // bits 0-3 accept, 4-7 refuse contact by list-type group
    std::uint8_t damage;     // bits 0-1 attack, 2-3 defence, 4 damaged, 5-7 hurt groups
    std::uint32_t flags;
    float centre[3];
    float a, b, c;           // sizes by kind
    std::uint32_t word;
    std::int32_t angles[3];
};
static_assert(sizeof(CollisionShape) == 48);

// Creates the task's collision info with a private copy of the shapes in the
// list of `listType`: 1, or 0 when the task has no entity data.
int CollisionInit(Task* task, const CollisionShape* shapes, int count, int listType);
// Puts the task into this frame's list of its type: 1, or 0 when it cannot.
int CollisionListAdd(Task* task);
// The bounding radius of the task's collision info.
void CollisionSetRadius(Task* task, float radius);
