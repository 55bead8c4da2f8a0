// The city chase's traffic: car managers that put a line of cars on one of
// the stage's courses, the cars that drive it, push players out of their
// bodies and fly off as wrecks when knocked or rammed by the truck, the
// parked cars, and the wreck itself.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/collision/c_colli.h"
#include "src/effect/ef_shade.h"
#include "src/world/land.h"

#include <cstdint>

struct PathRecord;
struct Task;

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
};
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
void CeCarShapesPlace(Task* task, bool build, const CeCarKind& row);
// What touched the car this frame: the player (or -1) and the knock kind
// (-1 none, 0 touch, 1 attack, 2 strong).
int CeCarHitBy(Task* task, int* kind);

// Counts the car crashes (for the crash sound's owner key).
extern int CeCarCrashCount;

void CeCarManExec(Task* task);
void CeCarManCExec(Task* task);
void CeCarManDestroy(Task* task);
void CeCarInit(Task* task);
void CeCarExec(Task* task);
void CeCarDisplay(Task* task);
void CeCarDestroy(Task* task);

// --- The wreck ---

struct CeCarCrashWork {
    qzVector velocity;
    qzVector ground;   // the ground contact point
    qzAngle3 tilt;     // of the ground
    qzAngle3 spin;     // a frame
    std::int32_t age;
    std::int32_t unseen; // frames in a row not drawn
    LandSixAxisQuery walls; // the surfaces about the wreck at the last probe
    ShadeTexture shade;     // the cast shadow
};
// Creates the wreck ("ObjectCarCrashExec"): life 0 means 500 frames with a
// fade of 55, else the life given with a fade of 15. Null when it cannot be made.
Task* CeCarCrashStart(const CeCarKind& row, const qzVector& position, const qzAngle3& rotation, const qzVector& velocity,
                      int kind, int life);
// The wreck's spin rates so that it comes down on its roof.
void CeCarCrashSpin(Task* task, int kind, std::uint32_t rowFlags);
void ObjectCarCrashExec(Task* task);
void CeCarCrashDisplay(Task* task);
void CeCarCrashDestroy(Task* task);
void CeCarCrashShadowRender(Task* task);

// How a car is drawn at a view depth, R its near body's radius: near (depth
// below the row's near depth, not parked) its near body while the camera is
// outside it (depth R or more), else the see-through body; farther its far
// tree unless the camera is inside an unparked car (see-through). Wheels go
// with the near and see-through bodies.
enum class CeCarLook { kNear, kFar, kSeeThrough };
CeCarLook CeCarLookAt(float depth, float radius, float nearDepth, bool parked);
inline constexpr std::uint32_t kCeCarSeeThroughColour = 0x80FFFFFFu;
// The two axles of a see-through body, each turned about x by the wheel
// angle; with a colour (not 0) drawn in it.
struct qzObject;
void CeCarWheelsDraw(const qzObject* seeThrough, std::uint16_t wheelAngle, std::uint32_t colour);
// A fading wreck's colour at its fade counter: f = 1 - counter / length x
// 0.92 (length 55) or x 0.9 (length 15, 0 once the counter reaches it);
// alpha trunc(f x 255), red alpha / 2 + 128, green and blue alpha; 0 (not
// drawn) while f is 0.05 or less.
std::uint32_t CeCarCrashFadeColour(int counter, int fadeLength);
