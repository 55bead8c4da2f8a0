// Springs: spring A and B ("SPRA", "SPRB" and their spellings), the
// sunglasses springs, the treasure-hunt springs that grow out of the ground
// once a stand group has been played, and the wide spring "3SPRING".
#pragma once

struct Task;
struct qzTexList;

// The springs' models; null models are not drawn.
struct SpringModelSet {
    void* base;
    void* coil;
    void* plate;
    qzTexList* texList;
    void* wideBase;
    void* widePlate;
};
extern SpringModelSet SpringModels;

void ObjectSpringA(Task* task);
void ObjectSpringB(Task* task);
void ObjectSgSpringA(Task* task);
void ObjectSgSpringB(Task* task);
void ObjectKdSpring(Task* task);
void ObjectKdSpringB(Task* task);
void KdSpringExec(Task* task);
void ObjectWideSpring(Task* task);
// Launches the player named in the spring's state byte: along the world
// velocity (flag 0, spring A) or along the spring's up axis (flag 1, spring B).
void SpringLaunch(Task* spring, int alongUp);

// The spring's bounce state as plain numbers (tests and displays read them).
float SpringSquash(const Task* spring);
float SpringBounceAngle(const Task* spring);
