// The walkway pieces about the harbour's rocket (their rows, work and slots).
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

struct CollisionShape;
struct Task;
struct qzTexList;

struct WalkwayRow {
    const CollisionShape* shapes;
    int count;
    const char* model;
};
// MSBRILONG, MSBRISHORT, MSBRIMINI, MSBRISLOPE.
extern const WalkwayRow kWalkways[4];

struct WalkwayWork {
    qzObject land;
    std::uint32_t landSpare;
    qzTexList* texList;
    qzVector centre; // the model's centre in the world
    const qzObject* model;
    const qzObject* draw;
    bool registered;
};

void WalkwayExec(Task* task);
void WalkwayDisplay(Task* task);
void WalkwayDestructor(Task* task);
