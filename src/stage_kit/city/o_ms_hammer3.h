// The city streets' toppling wall slab "HAMMER3": it stands until its
// dynamite is all gone (or an explosion reaches it), then topples about its
// foot edge, hits what lies under it while falling, shakes the ground and
// stays as moving land that players walk on.
#pragma once
#include <cstdint>

struct Task;
struct qzMatrix;
struct qzObject;

// States (entity byte 0); the request (byte 1) is taken at the next exec.
enum : std::uint8_t { kMsSlabWait = 0, kMsSlabFall = 1, kMsSlabSettle = 2, kMsSlabRest = 3 };
inline constexpr std::uint8_t kMsSlabNoRequest = 0xFF;

// The slab's work (work area 2).
struct MsSlabWork {
    float fallFactor;
    float yOffset;
    std::int32_t fallAngle; // 16-bit units
    std::int32_t angle2;
    float angularSpeed;
    float angularSpeed2;
};
// Its blocks (work area 4): the world matrix and the pooled moving land.
struct MsSlabBlocks {
    qzMatrix* matrix;
    qzObject* land; // null when the pool was empty
};

// The lean is rotation x's bits 4-13; the slab rests at 0x4000 less it.
inline std::int32_t MsSlabLean(std::int32_t rotationX) { return rotationX & 0x3FF0; }
inline std::int32_t MsSlabRestAngle(std::int32_t rotationX) { return 0x4000 - MsSlabLean(rotationX); }
// A slab that falls flat (lean 0, or the least lean of 0x10) hurts; a
// leaning one only stops players.
inline bool MsSlabFallsFlat(std::int32_t rotationX) { return MsSlabLean(rotationX) <= 0x10; }
// The slab's trigger: a dynamite kind (rotation z's low byte) with none of
// it left, or with kind 0 an explosion reaching the slab.
bool MsSlabTriggered(int dynamiteKind, int dynamiteLeft, bool explosionHere);
// One frame of the fall: the angle's speed grows as the slab leans further;
// true when it reaches the rest angle (it stops there, its speed bounced
// back by 0.85).
bool MsSlabFallStep(MsSlabWork& w, std::int32_t restAngle);
// One frame of the settle: back toward the rest angle under gravity,
// bouncing with 0.6667; true once the speed is small at the rest angle.
bool MsSlabSettleStep(MsSlabWork& w, std::int32_t restAngle);
float MsSlabRadius(float parameter1, float parameter2);

void MsSlabExec(Task* task);
void MsSlabDisplay(Task* task);
void MsSlabDestroy(Task* task);
void MsSlabHitExec(Task* task);
