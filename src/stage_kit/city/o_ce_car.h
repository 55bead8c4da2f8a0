// The city chase's traffic: car managers that put a line of cars on one of
// the stage's courses, the cars that drive it, push players out of their
// bodies and fly off as wrecks (the city family's) when knocked or rammed by
// the truck, and the parked cars.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"
#include "src/stage_kit/city/ce_car_kind.h"
#include "src/stage_kit/city/o_ce_carcrash.h"
#include "src/world/land.h"

#include <cstdint>

struct PathRecord;
struct Task;

inline constexpr int kCeCarKinds = 30;
extern const CeCarKind CeCarKindTable[kCeCarKinds];
const CeCarKind& CeCarKindOf(float parameter); // trunc(p + 0.1) AND 255, modulo 30

// Entity byte 1 of a car.
inline constexpr std::uint8_t kCeCarFlagNoPush = 0x01;
inline constexpr std::uint8_t kCeCarFlagManaged = 0x02;
inline constexpr std::uint8_t kCeCarFlagParked = 0x04;
inline constexpr std::uint8_t kCeCarFlagWaitingLine = 0x08; // child of a CARMANC
inline constexpr std::uint8_t kCeCarFlagRandom = 0x20;
inline constexpr std::uint8_t kCeCarFlagRandomNoPush = 0x40;

// The work of a car (a manager uses the course fields only).
struct CeCarWork {
    qzVector motion; // y: the body's upward speed
    std::int32_t segment;
    float fraction;
    qzVector placePosition;
    std::int32_t placeAngle;
    qzVector pivot;
    const PathRecord* course;
    qzAngle3 wobble;
    float height;
    qzVector previous;
    float rollLift;
    float speed;
    std::uint32_t notDrawn; // bit s: screen s does not draw the car
    float length;           // a manager's course length
    std::int32_t airborne;  // 1 while coasting in the air
};

// Sum of the segment lengths of a course of positions; a segment whose
// squared length is below 0.025 counts 0.
float PathLength(const PathRecord* path);
// 6 + (trunc(r x 100) mod 6) for r uniform in [0, 1).
int CeCarRandomKind();
// Advances the car's course position and gives the body's position and angles.
int CeCarPose(CeCarWork* w, const CeCarKind& row, float distance, qzVector* position, qzAngle3* angles);
void CeCarPlace(Task* task);
void CeCarManExec(Task* task);
void CeCarManCExec(Task* task);
void CeCarManDestroy(Task* task);
void CeCarInit(Task* task);
void CeCarExec(Task* task);
void CeCarDisplay(Task* task);
void CeCarDestroy(Task* task);

// How a car is drawn at a view depth, R its near body's radius: near (depth
// below the row's near depth, not parked) its near body while the camera is
// outside it (depth R or more), else the see-through body; farther its far
// tree unless the camera is inside an unparked car (see-through). Wheels go
// with the near and see-through bodies.
enum class CeCarLook { kNear, kFar, kSeeThrough };
CeCarLook CeCarLookAt(float depth, float radius, float nearDepth, bool parked);
inline constexpr std::uint32_t kCeCarSeeThroughColour = 0x80FFFFFFu;
