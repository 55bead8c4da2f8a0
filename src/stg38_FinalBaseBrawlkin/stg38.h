// Stage 38, the treasure hunter's flooded part of the final base: its module
// record and object list, the view zones, the first-frame and per-frame hook
// (poison pools, the two beam fences, the stage messages and the looped
// ambience), the background with its water plane, the beam fences, and the
// water's debris cloud and currents.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct ModuleDescriptor;
struct ObjectList;
struct StageMotionRow;
struct Task;
struct FogRecord;
struct qzTexList;

extern ModuleDescriptor Stage38Descriptor;
extern const ObjectList Stage38ObjectList;
inline constexpr int kStage38ObjectRows = 84;

// The module table's prolog of "stg38": installs the descriptor.
void Stage38Prolog();
void Stage38Load();
void Stage38Free();
// First frame: poison pools, fences, the first message; then the loop.
void Stage38Hook(Task* task);
void Stage38HookLoop(Task* task);
void Stage38RegisterMotions();
void Stage38Release();

// Motions 117 to 122 of 62 nodes, ended by id -1 (rows without a motion in
// the data are left out).
inline constexpr int kStage38MotionRows = 6;
extern StageMotionRow Stage38MotionRows[kStage38MotionRows + 1];

// The fog records: A below the water plane, B above it.
extern FogRecord Stage38FogA;
extern FogRecord Stage38FogB;

// --- View zones ---

// The land view bits of a camera at (y, z): the first rule that holds.
std::uint32_t Stage38ViewZone(float y, float z);
// The view bits before "BgClip"'s last update.
extern std::uint32_t Stage38PreviousZone;
// "BgClip": keeps the bits as the previous zone and sets them from the
// current camera.
void Stage38BgClip(Task* task);

// --- The hook's steps ---

// Set once the second stage message has been opened.
extern std::uint8_t Stage38MessageShown;
// Whether this frame opens the second message: the zone went from one with
// bit 0x2 to one with bit 0x800 and the message has not been shown.
bool Stage38SecondMessageDue(std::uint32_t previous, std::uint32_t current, bool shown);
// The zones where the open-room hum plays instead of the water's swell.
bool Stage38HumZone(std::uint32_t bits);
// The swell's volume at frame f: trunc(sin(f x 136.5333) x 20 + 10).
int Stage38SwellVolume(std::uint32_t frame);
// The message text of entry `index` of the loaded stage messages, or the
// placeholder when the file has no such entry.
const char* Stage38MessageText(int index);
// The poison pools' collision task at (x, y, z); null when it cannot be made.
Task* Stage38PoisonCreate(float x, float y, float z);

// --- Background and water plane ---

inline constexpr float kStage38WaterPlane = 620.0f;
// 0 unset, 1 below the water plane (fog A), 2 above it (fog B).
extern std::int32_t Stage38FogZone;
// Frames the light shafts have run below the plane.
extern std::int32_t Stage38ShaftCounter;
extern Task* Stage38BgTask;
// "BgExec": level 1 with its displays; null when it cannot be made.
Task* Stage38BgStart();
void Stage38BgExec(Task* task);
void Stage38BgDisplay(Task* task);
void Stage38BgWaterPass(Task* task);
// 1 when the bottom picture row of the current camera dips below y = h while
// the camera is no more than 3 above it.
int ViewBottomBelowPlane(float h);
// The zone the water test moves to for a camera at (y, z) whose picture edge
// is (or is not) below the plane; the zone kept when neither rule holds.
std::int32_t Stage38NextFogZone(std::int32_t zone, float y, float z, bool edgeBelow);

// --- Beam fences ---

void BgBeamFence1OpenExec(Task* task);
void BgBeamFence2OpenExec(Task* task);
void BgBeamFence1Disp(Task* task);
void BgBeamFence2Disp(Task* task);
// Creates both fence tasks (level 2); a fence that cannot be made is skipped.
void Stage38BeamFencesCreate();
// The fade of an opening fence at counter n (0 to 59): trunc((1 - n / 60) x
// 255) in all four bytes.
std::uint32_t BeamFenceFadeTint(int counter);
// Draws the fence model's child nodes at the current matrix; tint -1 for
// none.
void BeamFenceDrawTinted(std::int32_t tint);
inline constexpr int kBeamFenceOpenFrames = 120;

// --- Water debris and currents ---

// The debris cloud "MizugomiExec" while it runs.
extern Task* Stage38MizugomiTask;
// Starts the cloud when player 1 exists; null when it cannot be made.
Task* MizugomiStart();
void Stage38MizugomiExec(Task* task);
void MizugomiDraw(Task* task);
// The sum of the three wobble sines at frame f.
float MizugomiWobble(std::uint32_t frame);

// The most particles one current keeps (placement floats are not trusted).
inline constexpr int kCurrentParticlesMax = 4096;
// STREAM's particle count: trunc((r / 10)^2 x (L / 10) x 0.9), at least 1
// and at most the cap.
int StreamParticleCount(float radius, float length);
// UPSTREAM's: trunc((r2 / 10)^2 x (H / 10) x 0.5), at least 1, at most the
// cap.
int UpstreamParticleCount(float topRadius, float height);
// 1 when player 1 is inside the stream's capsule.
int StreamCapsuleTest(const Task* stream);
// The same for a point: within r in height of the origin, projecting strictly
// between the stream's ends and nearer than r to its axis.
bool StreamContains(const qzVector& origin, int yaw, float radius, float length, const qzVector& point);
// The height of an upward cone's apex above its base: H r1 / (r1 - r2).
float UpstreamApexHeight(float baseRadius, float topRadius, float height);
// Whether a point h from the axis at height y is inside the current (base at
// baseY): within 2 of its height span and within the cylinder's radius, or
// within the cone's radius (Y - y) r1 / Y, Y the apex's absolute height
// (none when Y is exactly 0).
bool UpstreamContains(float baseRadius, float topRadius, float height, float baseY, float h, float y);
// The sound volume of a current whose surface is D from the camera.
int CurrentSoundVolume(float distance);

void StreamEntry(Task* task);
void StreamExec(Task* task);
void StreamParticleExec(Task* task);
void UpstreamEntry(Task* task);
void UpstreamExec(Task* task);
void UpstreamBubbleExec(Task* task);
void ParticleBillboardDraw(Task* task);

// The particle work of the currents' particle tasks (second work area).
struct CurrentParticles {
    qzVector* points;
    std::int32_t count;
    void** owner;     // the slot naming this task; cleared when it still does
    float* travelled; // stream particles only: the distance gone, -L to 0
};
