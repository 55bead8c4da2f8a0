// The golem arena's reel lifts: a winch over the pit whose handle a player
// grabs to be wound up to the platforms (with a springy overshoot) or carried
// down, flung off on letting go. Its work embeds its moving-land record.
#pragma once
#include "src/world/land.h"

#include <cstdint>

struct Task;

// Entity byte 0 of a reel.
inline constexpr std::uint8_t kReelHeld = 0x1;
inline constexpr std::uint8_t kReelRelease = 0x2;
inline constexpr std::uint8_t kReelAtTop = 0x4;
inline constexpr std::uint8_t kReelAtBottom = 0x8;
// Entity byte 1: the mode.
enum GolemReelMode : std::uint8_t {
    kReelRestBottom = 0,
    kReelOvershoot = 1,
    kReelWindUp = 2,
    kReelRestTop = 3,
    kReelGoDown = 4,
};
inline constexpr float kReelNoGround = -1000000.0f;

// Work 2 of a reel.
struct GolemReelWork {
    LandObjectRecord land; // copied from the reel's collision object
    float ropeLength;      // below the top; grows downward
    float ropeSpeed;       // positive: paying out
    float hookOffset;      // y of the hook below the top
    float ropeScale;       // y scale of the rope model
    float groundY;         // under the hook; kReelNoGround until found
    std::int32_t unused;
};

// The land record inside the work as the land code sees it.
qzObject* GolemReelLand(GolemReelWork* work);
// The rope lengths of the upper and lower stops.
float GolemReelTop(const Task* reel);
float GolemReelBottom(const Task* reel);
// How far below the hook a holder of a physics kind hangs.
float GolemReelHandOffset(int physicsKind);
// The reel's handle (a child task with the grab sphere), or null.
Task* GolemReelHandle(const Task* reel);

void GolemReelExec(Task* task);
void GolemReelDisplay(Task* task);
void GolemReelDestroy(Task* task);
