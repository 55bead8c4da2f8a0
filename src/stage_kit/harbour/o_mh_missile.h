// The launch rocket "MHMISSILE" at the end of the harbour: a 900-frame
// countdown once a player comes near; a player who grabs one of its two
// holds rides it up through the clouds and is thrown toward the goal, and if
// nobody does it leaves alone and the nearest player misses. It drives the
// music change, the ride's cameras, the screen effects, the sea's ripples
// and the cloud layer.
#pragma once
#include "src/collision/c_colli.h"

#include <cstdint>

struct Task;

// States (entity byte 0).
enum : std::uint8_t {
    kMissileWait = 0,
    kMissileCountdown = 1,
    kMissileHeld = 2,
    kMissileRiding = 3,
    kMissileAlone = 4,
    kMissileThrown = 5,
    kMissileFinished = 6,
};

struct MhMissileWork {
    float riseSpeed;
    float startY;
    Task* cloudTask;
    std::int32_t cameraLevel; // -1: none
    std::int32_t grabCount;   // the counter when the rider grabbed
    std::int32_t voiceHandle; // -1: none
    std::int32_t heldFrames;  // frames spent in the held and riding states
    std::int32_t lastYaw;     // the camera's turn, kept when the rocket is gone
};

inline constexpr int kMissileCountdownFrames = 900;
inline constexpr float kMissileReleaseY = 3330.0f;     // 2230 + 1100
inline constexpr float kMissileJumpReleaseY = 2800.0f; // with the jump button held
inline constexpr float kMissileEndY = 4230.0f;         // 2230 + 2000
extern const CollisionShape kMissileShapes[3];

void MhMissileExec(Task* task);
void MhMissileDisplay(Task* task);
void MhMissileDisplay2D(Task* task);
void MhMissileDestructor(Task* task);
MhMissileWork* MhMissileWorkOf(const Task* task);
// The technique score of a grab: 1500 for the upper hold; the lower hold 800
// below counter 540, 400 below 660, 200 below 780, else none.
int MhMissileGrabScore(int hold, int counter);
// Whether the walkways about the rocket are gone (the stage's rocket riding
// or leaving with a counter above 44).
bool MhMissileGantryGone();
// The white fade's alpha while the rocket leaves alone: 255 at counter 240.
int MhMissileWhiteAlpha(int counter);
// The countdown's seconds and hundredths for the remaining frames.
void MhMissileCountdownDigits(int remaining, int* seconds, int* hundredths);
