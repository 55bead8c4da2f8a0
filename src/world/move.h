// The move work of enemies and objects: per-frame integration with gravity, a
// six-axis land probe, bouncing ground response, wall push-out with velocity
// reflection, a rest state, and yaw turning toward a point or a player.
#pragma once
#include <cstdint>

#include "src/core/task.h"
#include "src/world/land.h"

// Hung on the task's work2. Unused words keep the game's field order for the
// task kinds that use them; they are pointer-sized, as the kinds may keep
// pointers there.
struct MoveWork {
    qzVector velocity;
    qzVector acceleration;   // of this frame, cleared by MoveIntegrate
    TaskWord spare6;
    std::int32_t targetYaw;  // last computed target yaw
    TaskWord spare8[2];
    std::int32_t turnRate;   // per frame
    TaskWord spare11[5];
    std::uint16_t flags;
    std::uint16_t stepWord;  // cleared before each collision step
    TaskWord spare17;
    float gravity;           // added to the y acceleration each frame
    TaskWord spare19[2];
    qzVector targetPoint;
    TaskWord spare24[12];
    qzVector wallPoint;      // last wall faced
    qzVector wallNormal;
    TaskWord spare42;
    float probeHeight;       // added to the position's y for the probe origin
    TaskWord spare44;
    float ownerValue1;
    float radius;            // wall push-out radius
    float footOffset;        // bottom = position y + probe height + foot offset
    float ownerValue2;
    float wallRestitution;
    float groundRestitution;
    float ownerValue3;
    float friction;          // ground friction factor
    TaskWord spare53[2];
    float waterHeight;       // from the last probe, kMoveNoWater when none
    qzVector probeOrigin;
    // A probe result's found flag is held as an integer word, not a float:
    // only its being non-zero is ever tested, and every writer stores 0 or 1.
    LandSurfaceHit probes[6];   // indexed by LandAxis
    LandSurfaceHit saved[6];    // the probes are reset from these each step
};

// Flags of MoveWork::flags.
constexpr std::uint16_t kMoveSlopedGround = 0x04;
constexpr std::uint16_t kMoveRestAllowed = 0x08;
constexpr std::uint16_t kMoveAtRest = 0x10;
constexpr std::uint16_t kMoveTouchedGround = 0x400;
constexpr std::uint16_t kMoveTouchedWall = 0x800;
constexpr std::uint16_t kMoveWater = 0x2000;
constexpr std::uint16_t kMoveFacingWall = 0x4000;
constexpr float kMoveNoWater = -2000000.0f;
constexpr float kMoveProbeFar = 1000000.0f;

// Allocates the work with its defaults into task->work2; null when memory runs out.
MoveWork* MoveWorkCreate(Task* task);
void MoveGravitySet(Task* task, float value);
void MoveIntegrate(Task* task);
float MoveDistToTarget(Task* task);
// Turn the task's yaw toward the target by at most `rate`; the remaining
// difference (16-bit magnitude).
int MoveTurnToTarget(Task* task, int rate);
int MoveTurnToPlayer(Task* task, int player, int rate);
int MoveTurnToFocus(Task* task);
int MoveAngleToPlayer(Task* task, int player);
void MoveCollideStep(Task* task);
void MoveGroundProbe(Task* task);
void MoveCollisionSetup(Task* task);
void MoveCollide(Task* task);
void MoveLerpToward(const qzVector* from, const qzVector* to, float t, qzVector* out);
// 1 when the point lies outside the drawn camera's cone (about 50 degrees)
// and not too near it; else 0.
int PointInViewCone(const qzVector* point, float radius);
