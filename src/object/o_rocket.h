// The ride-on rocket "ROCKET": a launcher raises a rocket body; a player who
// grabs its handle is carried: the rocket turns toward its destination, flies
// there at 9 a frame and explodes, letting the player go.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzChunkModel;
struct qzTexList;

// Work area 2 of a launcher.
struct RocketWork {
    qzObject* land;       // the launcher's moving-land record (from the land pool)
    float hatch;          // the body's hatch frame 0..7
    float rise;           // rise progress 0..1
    Task* body;           // the current body; null when none
    std::int32_t rides;   // while nonzero the launcher is not distance-clipped
};

// Launcher modes (entity byte 0) and body modes.
enum : std::uint8_t { kRocketWaiting = 1, kRocketReady = 2, kRocketAiming = 3 };
enum : std::uint8_t { kBodyIdle = 0, kBodyAboard = 1, kBodyFlying = 2 };
inline constexpr std::uint8_t kRocketSteep = 4;

// The rocket's models from the stage data; null draws (and registers) nothing.
struct RocketModelSet {
    const qzObject* launcherNode;  // copied as its land
    float launcherRadius;
    qzChunkModel* launcher;
    qzChunkModel* body;
    qzTexList* texList;
};
extern RocketModelSet RocketModels;

// The rider's seat in the body's frame by physics kind while flying.
qzVector RocketSeat(int physicsKind, bool flying);

void ObjectRocket(Task* task);
void RocketExec(Task* task);
void RocketDraw(Task* task);
void RocketFree(Task* task);
void RocketBodyStart(Task* task);
void RocketBodyExec(Task* task);
void RocketBodyDraw(Task* task);
void RocketBodyFree(Task* task);
