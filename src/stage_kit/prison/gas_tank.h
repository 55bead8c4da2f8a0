// The gas tank family of the hall and the prisons: a row a stage (the hall's
// "TANK" counts the attacks itself, the prisons' rows carry two valves), and
// the steps every row shares: the wobble, the pulsing alarm light, the smoke
// points, the burst, the drawing and the release.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct CollisionShape;
struct EntityData;
struct Task;
struct qzTexList;

struct GasTankRow {
    int stage;
    const char* base;   // model symbols
    const char* body;
    const char* pieces; // the break-piece list
    int pieceCount;
    std::int32_t burstScore;
    float burstLift;
    float pointHeight;            // the smoke (valve) points' step up the tank
    const CollisionShape* shape;  // the tank's cylinder
    qzTexList* texList;
};
// The row of stage 8, 9 or 11; null for any other stage.
const GasTankRow* GasTankRowOf(int stage);
struct GasTankWork {
    qzVector velocity;
    qzVector displacement;
};
// The shared steps: wobble, alarm pulse, smoke points and burst.
void GasTankWobble(GasTankWork* w);
// The alarm colour and blend live in the task's first spare word and the
// entity's scale y; the alarm state is entity byte 0.
void GasTankAlarm(EntityData* e, std::uint32_t* colour);
// Point i (0 or 1): the tank's local (15, height x i, 0) turned by its heading
// plus i half turns.
qzVector GasTankSmokePoint(const EntityData* e, float height, int i);
// Smoke from point i for each bit i of `points` (bits 0 and 1).
void GasTankSmoke(const EntityData* e, const GasTankRow& row, unsigned points);
void GasTankBurst(Task* task, const GasTankRow& row);
void GasTankDraw(Task* task, const GasTankRow& row, qzTexList* texList);
// The release of every tank: keeps entity byte 1 (hits or broken valves) in
// the placement's user byte and frees the family's work.
void ShTankDestructor(Task* task);
