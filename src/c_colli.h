// Object collision: the collision info that an object's entity data points at.
#pragma once

struct EntityData;
struct CollisionInfo;

// Frees the entity's collision info (and the shape copy it owns) and clears the
// entity's collision pointer.
void CollisionFree(EntityData* entity);
