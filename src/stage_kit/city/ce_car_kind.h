// The city cars: the kind row a car runs with, the collision shapes placed
// about its body, the knock that hit it, and the axles of a see-through
// body. The city chase's traffic and the streets' parked cars share them.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"

#include <cstdint>

struct Task;
struct qzObject;

// Kind flags.
inline constexpr std::uint32_t kCeCarRev = 0x1;      // reverses at the course end
inline constexpr std::uint32_t kCeCarNoPush = 0x2;   // never pushes players
inline constexpr std::uint32_t kCeCarHalfTurn = 0x4; // the wreck turns exactly half a turn about z
inline constexpr std::uint32_t kCeCarWreckList4 = 0x8;

struct CeCarKind {
    const char* name;
    float nearDepth;
    const char* nearBody; // object trees in the data library
    const char* farBody;
    std::int32_t wheelFactor; // degrees of wheel turn per unit travelled
    const CollisionShape* shapes; // n for the car, then n for its wreck
    int shapeCount;               // n
    float half[3];                // push box half width, height, length
    float front, rear;            // axle offsets along the course
    std::uint32_t flags;
    const char* seeThrough; // the body drawn see-through; its first child and that child's sibling the axles
    // The bodies' own texture lists, made current while the streets' load
    // has them bound (null, or not bound: the streets' crash body draws with
    // the streets' object list, any other body with the list that is
    // current).
    const char* nearTexList = nullptr;
    const char* farTexList = nullptr;
    // The wreck is drawn with the far body (the streets' crash body) rather
    // than the near one.
    bool wreckIsFar = false;
};

// Places the car's shapes about its body (position, rotation y, x, z) and
// sets the collision radius from them.
void CeCarShapesPlace(Task* task, bool build, const CeCarKind& row);
// What touched the car this frame: the player (or -1) and the knock kind
// (-1 none, 0 touch, 1 attack, 2 strong).
int CeCarHitBy(Task* task, int* kind);

// The two axles of a see-through body, each turned about x by the wheel
// angle; with a colour (not 0) drawn in it.
void CeCarWheelsDraw(const qzObject* seeThrough, std::uint16_t wheelAngle, std::uint32_t colour);
