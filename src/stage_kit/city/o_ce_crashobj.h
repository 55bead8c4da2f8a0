// The crash pieces ("ObjectCrashObjExec") that the truck throws when it
// rams a car: road objects and signs of the street catalogue that tumble,
// bounce, settle and fade.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/stage_kit/city/ce_wall_bounce.h"
#include "src/world/land.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzTexList;

struct CeCrashObjWork {
    qzVector velocity;
    qzVector ground; // contact point; starts 10000 below the piece
    qzAngle3 tilt;
    qzAngle3 spin;
    std::int32_t age;
    std::int32_t unseen;
    qzTexList* textures;
    const qzObject* object;
    qzVector size;
    bool probed; // the ground was probed once
    LandSixAxisQuery walls; // the surfaces about the piece at the last probe
};

// Creates a crash piece; null when it cannot be made.
Task* ObjectCrashObjStart(qzTexList* textures, const qzObject* object, const qzVector& size, const qzVector& position,
                          const qzAngle3& rotation, const qzVector& velocity, int life);
// The debris piece a draw picks from the catalogue's debris group: the draw
// r = trunc(100 u) mod 34 is compared with the debris group's count only, so
// only draws below 9 throw a piece (-1: none).
int CeDebrisPick(float u);
void CeCrashObjProbe(Task* task);
void ObjectCrashObjExec(Task* task);
void CeCrashObjDisplay(Task* task);
void CeCrashObjDestroy(Task* task);
