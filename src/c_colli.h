// Object collision: the collision info that an object's entity data points at.
#pragma once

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
