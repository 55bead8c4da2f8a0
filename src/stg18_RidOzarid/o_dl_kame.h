// The lagoon turtle "KAME". Bit 0 of the placement's rotation z chooses the
// variant: the swimming turtle follows the stage's turtle path for ever and
// carries player 1 while he rides it (action 87); the ferry waits, trapped,
// while any enemy tagged 255 lives, then swims to pier A and ferries player 1
// between the piers A and B.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct CameraRegionRecord;
struct PathRecord;
struct Task;
struct qzObject;

// The turtle's record (fourth work area).
struct KameWork {
    std::uint32_t subState; // the wait's phase 0 to 3; cleared on every action change
    std::int32_t jumpRise;  // frames to the top of the boarding jump
    std::int32_t jumpFrames;
    std::int32_t jumpCounter;
    qzVector jumpVelocity;  // horizontal x, upward start speed, horizontal z
    qzVector jumpStart;
    std::int32_t riderYaw;
    std::uint32_t arrived;  // set at the end of a crossing
    qzVector startPosition;
    std::int32_t startRotation[3];
    qzVector seat;          // the shell's anchor this frame
    qzVector previousSeat;
    qzVector previousPosition;
    std::int32_t segment;   // on the turtle path
    float fraction;
    std::int32_t bankVelocity;
    qzVector riderOffset;   // player minus seat when the crossing began
    std::uint32_t crossTimer;
    std::uint32_t motionFrame;
    std::uint32_t blinkFrame;
    qzMatrix model;
    qzMatrix node;
    qzObject* land;         // the shell's moving-land object; null without one
    CameraRegionRecord* region;
    std::uint32_t firstFrameDone;
    std::uint32_t motionFrames; // frame count of the current motion
};

// Entity byte 0 actions.
enum KameAction : std::uint8_t {
    kKameSwim = 1,
    kKameTrapped = 3,
    kKameFreed = 4,
    kKameWaitA = 5,
    kKameCrossAB = 6,
    kKameWaitB = 7,
    kKameCrossBA = 8,
};
inline constexpr std::uint8_t kKameBoardable = 25; // entity byte 2 while the ferry can be boarded
inline constexpr int kKameRideAction = 87;
inline constexpr int kKameSeatedAction = 86;
inline constexpr int kKameFerryTag = 255;
inline constexpr int kKameFreedFrames = 440;
inline constexpr int kKameCrossFrames = 180;

// The swimming turtle's step along its path: its speed backwards, doubled
// while player 1 rides it, halved while he is closer than 75.0.
float KameSwimDistance(float speed, bool riding, float playerDistance);
// One banking step toward the yaw change; bit 0 of the rotation z survives.
void KameBankStep(std::int32_t* rotationZ, std::int32_t* bankVelocity, std::int32_t yawBefore, std::int32_t yawAfter);
// Moves along a closed path of points by a signed distance: the point and
// the heading angles (x, y); 1 when the path wrapped. A path whose first
// halfword is not 0 (or of fewer than two points) is not moved on.
int PathFollowLoop(const PathRecord* path, std::int32_t* segment, float* fraction, float distance, qzVector* out,
                   std::int32_t angles[2]);
// The boarding jump's rise and total frames for a player at height `y`
// jumping to a shell whose centre is at `turtleY`, under gravity g.
void KameJumpFrames(float y, float turtleY, float g, std::int32_t* rise, std::int32_t* total);

void KameExec(Task* task);
void KameDisplay(Task* task);
void KameDestroy(Task* task);
void KameHeadCollisionExec(Task* task);
// The action steps (run by KameExec).
void KameSwim(Task* task);
void KameTrappedStep(Task* task);
void KameFreedStep(Task* task);
void KameWait(Task* task);
void KameCross(Task* task);
