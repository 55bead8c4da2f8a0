// The highway's shaking lanes: "SCOL", an invisible column that notices a
// player, shakes camera 0 and drives a shared timeline, and "SLANE", a lane
// section of moving land that collapses, tilts or swings once the column it
// names shakes. Columns and lanes meet through the column table (16 slots)
// and the column's entity bytes, count and trigger word.
#pragma once
#include <cstdint>

#include "src/world/land.h"

struct Task;

// value(t) = the sum over the four rows of sin(step x t) x amplitude, with t
// a 16-bit count and the sine of a 16-bit angle.
struct SineTerm4 {
    std::int32_t step;
    float amplitude;
};
float SumSineTerms4(std::int32_t t, const SineTerm4* table);

inline constexpr int kRhColumnSlots = 16;
// The shared column table: allocated when the first column registers, freed
// when the last one leaves. A column registers only into an empty slot.
int RhColumnRegister(Task* column, int slot);
void RhColumnRelease(Task* column);
Task* RhColumnAt(int slot); // null without a table or in an empty slot
bool RhColumnTableExists();

// A lane's work.
struct RhLaneWork {
    LandObjectRecord node;  // the lane's moving land
    float fallVelocity;     // 0 at the start, negative while falling
    std::int32_t tilt;      // 16-bit angle units
    float alpha;            // 1.0 opaque
    float shake;            // offset on y
    float swingVelocity;    // degrees a frame
    float swingAngle;       // degrees
};
static_assert(sizeof(RhLaneWork) == 80);

// Lane modes (entity byte 0).
enum : std::uint8_t {
    kRhLaneWaiting = 0,
    kRhLaneAboutToFall = 1,
    kRhLaneFalling = 2,
    kRhLaneTilted = 3,
    kRhLaneFading = 4,
    kRhLaneDown = 5,
    kRhLaneTilting = 6,
    kRhLaneSeesaw = 7,
};
// The mode a waiting lane of this kind (rotation z mod 6) takes when its
// column notices a player.
std::uint8_t RhLaneTriggeredMode(int kind);

// One frame of a falling lane. depth is the remaining depth (its sign picks
// the end state); the last step lands on start y - |total| exactly, the
// height at which a fallen lane is placed again after a restart.
struct RhLaneFall {
    float velocity;
    float depth;
    float y;
    float startY;
    float totalDepth;
};
struct RhLaneFallStep {
    float dy;      // the lane's move on y this frame (the riders' carry)
    bool landed;
    bool stays;    // landed with a positive depth: stays down, else fades
};
RhLaneFallStep RhLaneFallFrame(RhLaneFall& fall);

inline constexpr int kRhColumnShakeFrames = 60;
inline constexpr int kRhLaneShakeFrames = 30;
inline constexpr int kRhLaneLitAt = 70;
inline constexpr int kRhLaneFallAt = 120;
inline constexpr int kRhLaneTiltEnd = 150;
inline constexpr float kRhLaneFadeStep = 1.0f / 70.0f;

void RhScolExec(Task* task);
void RhScolDestroy(Task* task);
void RhSlaneExec(Task* task);
void RhSlaneDisplay(Task* task);
void RhSlaneDisplaySorted(Task* task);
void RhSlaneDestroy(Task* task);
