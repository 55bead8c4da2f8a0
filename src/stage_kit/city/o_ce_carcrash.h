// The city car wreck "ObjectCarCrashExec", thrown off a knocked car of the
// city chase or of the city streets: it spins so that it comes down on its
// roof, bounces on the ground where the car stood, settles and fades out
// after its life.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/effect/ef_shade.h"
#include "src/stage_kit/city/ce_car_kind.h"
#include "src/world/land.h"

#include <cstdint>

struct Task;

// Counts the car crashes (for the crash sound's owner key).
extern int CeCarCrashCount;

struct CeCarCrashWork {
    qzVector velocity;
    qzVector ground;   // the ground contact point
    qzAngle3 tilt;     // of the ground
    qzAngle3 spin;     // a frame
    std::int32_t age;
    std::int32_t unseen; // frames in a row not drawn
    std::int32_t landed; // a parked car's wreck has touched the ground once
    LandSixAxisQuery walls; // the surfaces about the wreck at the last probe
    ShadeTexture shade;     // the cast shadow
};
// A knocked parked car's wreck (a streets' row) rests this far above the
// ground; its first landing keeps 0.4 of its speed after a strong knock (kind
// above 1), else 0.15, later contacts 0.6 of the vertical speed; on the ground
// its spin drops to a tenth and its pitch and roll come round to the ground's
// by 1/35 and 1/90 of the difference a frame. A wall it comes off gives its
// spin a random turn of up to 0.75 degrees a frame about x and z, 0.05 about y.
inline constexpr float kCeParkedWreckRest = 0.11f;
inline constexpr int kCeParkedLandingSound = 0x002;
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

// A fading wreck's colour at its fade counter: f = 1 - counter / length x
// 0.92 (length 55) or x 0.9 (length 15, 0 once the counter reaches it);
// alpha trunc(f x 255), red alpha / 2 + 128, green and blue alpha; 0 (not
// drawn) while f is 0.05 or less.
std::uint32_t CeCarCrashFadeColour(int counter, int fadeLength);
