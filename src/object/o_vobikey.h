// The objects through which a stage hands things to the pet world: the pet
// container "CONTVOBI" that releases the pet key (and later small animals),
// the pet key that flies to the corner of the screen when taken
// ("VobiKeyTask"), and the pet pipe "VOBIPIPE" that lets one animal out.
#pragma once

struct Task;
struct qzVector;
struct qzTexList;

// The key, container and pipe models, the container's nine pieces; null
// models are not drawn.
struct VobiModelSet {
    void* key;
    void* container;
    void* pipe;
    qzTexList* texList;
    void* pieces[9];
};
extern VobiModelSet VobiModels;

// The live "VobiKeyTask", or null.
extern Task* VobiKeyFlying;

// The pet key at the position (null on failure).
Task* ObjectVobiKeyCreate(const qzVector* position, float ground, float upwardSpeed);
void ObjectVobiKeyExec(Task* task);
// Unless the key is taken or one is flying: the flying key, from the world
// position (view space on its first frame) or, without one, at its target.
void VobiKeyTaskCreate(const qzVector* worldPosition);
void VobiKeyTask(Task* task);
// 1 once the key has been taken in the stage or while one is flying.
int VobiKeyTaken();

void ObjectContVobi(Task* task);
void ObjectVobiPipe(Task* task);
