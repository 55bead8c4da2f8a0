// The hunt doors "KDDOOR" and "DOORT": a door that slides open when its stand
// group is played and, once opening, never comes back.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

// The door's own work (work 2).
struct KdDoorWork {
    float opening;
};

// The door model (a chunk model, made with the common objects' models at a
// stage's load) and its texture list (null: the model shows no picture);
// null model: not drawn.
struct KdDoorModelSet {
    void* door;
    qzTexList* texList;
};
extern KdDoorModelSet KdDoorModels;

// Rotation-x flags.
inline constexpr std::int32_t kKdDoorSideways = 0x100;
inline constexpr std::int32_t kKdDoorNegative = 0x200;

void ObjectKdDoor(Task* task);
void ObjectKdDoorT(Task* task);
void KdDoorExec(Task* task);
void KdDoorDisplay(Task* task);
void KdDoorDestructor(Task* task);
// Shake offset of an opening door along one axis (table 0 to 2).
float KdDoorShake(int frames, int table);
