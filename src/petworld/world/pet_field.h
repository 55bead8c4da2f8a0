// Pet collision fields: invisible spheres that pet objects find through the
// collision lists by their kind (a creature that calls, a toy that attracts,
// a place that scares), free-standing or owned by a creature.
#pragma once

struct Task;
struct qzVector;

// The field's life, in the entity data: mode byte 1 when it has one, the
// counter the frames left.
Task* AL_CreateField(int kind, const qzVector* position, float radius, int lifetime);
// As AL_CreateField, as a child of the owner (it dies with it); the owner's
// own-field slot (*ownSlot) keeps the latest one until that field ends.
Task* AL_CreateOwnField(int lifetime, const qzVector* position, Task* owner, int kind, float radius,
                        Task** ownSlot);
void AL_FieldExecutor(Task* task);
