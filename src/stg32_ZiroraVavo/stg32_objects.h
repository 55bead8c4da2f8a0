// The entry functions of stage 32's own objects (rows 65 to 82, 88 and 89 of
// its list; the moving-land objects, floating containers, bomb and carriable
// that stage 44 places too are in stage_kit/space/md_objects.h) and the fire
// ball its hook throws.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

void ObjectMeteo(Task* task);       // "METEO"
void ObjectMeteoLarge(Task* task);  // "METEOBIG"
void ObjectMdBar(Task* task);       // "BAR"
void ObjectMdStage(Task* task);     // "STAGE"
void ObjectMdBoring(Task* task);    // "BORING"
void ObjectMdBline(Task* task);     // "BLINE"
void ObjectBigShutter(Task* task);  // "BIGSHUTTER"
void ObjectMdFence(Task* task);     // "FENCE"
void ObjectMdDmark(Task* task);     // "DMARK"
void ObjectMdPole(Task* task);      // "POLE"

// --- The thrown fire ball "ObjectFireBall" ---

// Its work, in the task's second work area.
struct FireBallWork {
    float step[3];      // the last flight step, the bounce's direction
    float bounceOffset; // back along the line of flight
    float bounceSpeed;
    float spinX, spinY; // degrees a frame
};
inline constexpr float kFireBallSpeed = 5.0f;
inline constexpr float kFireBallRumbleRange = 150.0f;
inline constexpr int kFireBallLife = 60;

// First exec of "ObjectFireBall": its position is the start, its scale triple
// the end point, mode byte 1 its impact-now flag.
void ObjectFireBall(Task* task);
void FireBallMove(Task* task);
void FireBallDisplay(Task* task);
void FireBallDestroy(Task* task);
// Whether a player at `distance` from an impact feels its rumble.
inline constexpr bool FireBallRumbles(float distance) { return distance < kFireBallRumbleRange; }

// --- BIGSHUTTER, the circular shutter ---

// Its work: the inner slide A (0 to 65) and the outer slide B (0 to 65.5).
struct ShutterSlides {
    float a;
    float b;
};
// One frame of the slides: off snaps both to 0; on opens A by 0.5 a frame,
// then B by 1 once A holds 65. True once B reaches 65.5 (fully open).
bool IrisShutterStep(ShutterSlides* slides, bool on);
// A panel's offset from the shutter: the outer node's position pushed out
// along its horizontal direction by B; an inner panel adds its child's
// position pulled back along the child's horizontal direction by A.
qzVector IrisShutterPanelOffset(const float outer[3], const float inner[3], bool isInner, float a, float b);
void IrisShutterExec(Task* task);
void IrisShutterDisplay(Task* task);
void IrisShutterDestroy(Task* task);
void IrisShutterPanel(Task* panel);
void IrisShutterPanelExec(Task* panel);
void IrisShutterPanelPlace(Task* panel);
void IrisShutterPanelDestroy(Task* panel);

// --- Decorations ---

// The running light's shift along X at `frame`: steps of s = |p2| + 0.1
// through (frame mod trunc(|p1| / s)); a light shorter than one step stands
// still.
float BLineShift(std::uint32_t frame, float p1, float p2);

// The pile-driver's hammer: height above its lowest point, speed, frames on
// the ground this cycle. Kept in a block of the task's own.
struct BoringState {
    float height;
    float speed;
    std::int32_t contacts;
    std::int32_t spare;
};
inline constexpr int kBoringGroundFrames = 51;
// One frame of the hammer; true on the first ground contact of a cycle.
bool BoringStep(BoringState* state);

// --- METEO, the floating meteor ---

// Parameter 1's whole part's bit 0: 0 the small meteor, 1 the large.
int MeteoSizeOf(float parameter1);
void ObjectMeteoExec(Task* task);
void ObjectMeteoDisplay(Task* task);

// --- METEOBIG, the big meteor ---

// A kick by a player moving at world velocity `v`: none (false) when |v| is
// 0.3 or less or the player falls faster than 0.5; else the meteor's
// velocity gains v x 3 / |v| + (0, 1.3, 0).
bool MeteoLargeKick(const qzVector& v, qzVector* velocity);
void MeteoLargeExec(Task* task);
void MeteoLargeDisplay(Task* task);
void MeteoLargeShadow(Task* task);
void MeteoLargeDestroy(Task* task);

// --- DMARK, STAGE and BAR ---

// DMARK's and STAGE's look: the second from parameter 1 = 1.0 up.
bool MdLookSecond(float parameter1);
