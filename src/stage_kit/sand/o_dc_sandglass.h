// The sandglass timer switch and the doors of its key, written once for the
// stages that have them: a style row per stage gives what differs (the top
// disc, who may tip the glass by its body, whether only the key's active
// glass ticks, the door's kinds and its opening pace). Stage 25's row is
// built in; stage 28 adds its own.
#pragma once
#include <cstdint>

#include "graphics/math/qz_matrix.h"

struct Task;

// --- Styles ---

struct SandglassStyle {
    int stage;
    float topY, topA, topB; // the top disc's centre height and sizes
    // Who tips the glass by hitting its body, and whether the hitter is
    // stopped by it.
    bool (*bodyTips)(int character, int action, bool* stopped);
    bool topTipsBothPlayers; // else player 1 only
    bool tickActiveOnly;     // only the key's active glass ticks
    bool shadow;
    int doorKinds;           // the door kind is trunc(|rotation x|) mod this
    int doorOpenFrames;      // frames of the opening quarter wave
    std::int32_t doorOpenStep; // angle step a frame of that wave
    const char* models;      // the name prefix of the models and texture lists
    bool stopsPlayerOne;     // the stopped hitter is always player 1
    void (*doorQuake)(Task* door); // the shake a door asks for when it opens or slams
    bool doorSoundsAt;       // the door's sounds come from the door at a fixed volume
    int doorSoundMinFrames;  // the least refresh of the closing sound
    std::int8_t doorLand[5]; // the land template number of each door kind
    bool doorChildBoxed;     // upright doors get a post and a box, the others no child
    bool doorFrameMesh;      // the door frame is a display-list model
};
// The row of the current stage (stage 25's when the stage has none).
const SandglassStyle& SandglassStyleCurrent();

// --- The sandglass ---

enum : std::uint8_t {
    kSandglassIdle = 0,
    kSandglassFalling = 1,
    kSandglassThrown = 2,
    kSandglassRunning = 3,
    kSandglassCarried = 4,
};

// The sandglass work (in the fourth work area).
struct SandglassWork {
    std::int32_t pending;     // -1 none
    std::int32_t elapsed;     // frames counted while running
    std::int32_t carryYaw;    // yaw minus the carrier's angle at attach
    std::int32_t yawOffset;   // extra yaw of the drawn body
    float floorY;             // where a fall ends
    float lift;               // drawn height above the position
    float spring1, spring2;   // offsets of the upper and lower bulbs
    float spring1Speed, spring2Speed;
    float turnLevel;          // 1.0 upright, 0.0 turned
    float turnSpeed;
    qzVector velocity;
    std::int32_t tumbleSpeed;
    qzMatrix matrix;          // the drawn body, rebuilt every exec
    Task* top;                // collision child on the top disc
    Task* body;               // collision child around the body
    std::int32_t created;     // 1 for ObjectSandglassStart's
    std::int32_t tickCountdown;
};

inline constexpr int kSandglassRegistrySize = 32;

void SandglassEntry(Task* task);
void SandglassExec(Task* task);
void SandglassDraw(Task* task);
void SandglassGlassDraw(Task* task);
void SandglassDestroy(Task* task);
// Makes the children and the work; false (nothing left behind) on failure.
bool SandglassInit(Task* task);
Task* ObjectSandglassStart(std::uint8_t key, const qzVector* position, std::int32_t yaw, std::int32_t frames);

// The registry of the current stage's style.
bool SandglassRegister(Task* task);
void SandglassUnregister(Task* task);
int SandglassRegisteredCount();
Task* SandglassFind(std::uint8_t key);
int SandglassIsRunning(std::uint8_t key);
float SandglassTimeLeft(std::uint8_t key);
// Of the key's glasses a running one wins over an idle one, and of two
// running ones the one started last.
Task* SandglassFindActive(std::uint8_t key);
int SandglassAttach(Task* task, const qzVector* position, std::int16_t angle);
void SandglassCarry(Task* task, const qzVector* position, std::int32_t angle);
void SandglassThrow(Task* task, std::int32_t angle);

// The frames to the next tick with `left` frames of sand left.
std::int32_t SandglassTickInterval(float left);
SandglassWork* SandglassWorkOf(Task* task);
// One state step of SandglassExec (without the clip and the matrix).
void SandglassStep(Task* task);

// The frames of the drawn sand (frame counts of the pieces' motions): the
// halves at (1 - turn level) x (count - 1); the falling pieces at
// |tumble| / 32768 x count, the last frame when upright; the stream and pile
// at elapsed / running time x 59 (0 for a time of 0), the pile's last frame
// when idle; the thin stream's width a / 15 over the first 15 frames,
// (count - a) / 15 over the last 15, else 1.
float SandglassHalfFrame(float turnLevel, std::int32_t frameCount);
float SandglassFallingFrame(std::int32_t tumble, std::int32_t frameCount);
float SandglassPileFrame(std::uint8_t state, std::int32_t elapsed, float runningTime, std::int32_t frameCount);
float SandglassStreamScale(float a, std::int32_t frameCount);

// --- The door ---

enum : std::uint8_t { kTimedDoorClosed = 0, kTimedDoorOpening = 1, kTimedDoorRattling = 2, kTimedDoorClosing = 3 };

// The stepped closing of a door with a sandglass of running time T at elapsed
// e: b = T x 0.0667 + the opening frames, n = trunc(T - b) frames in 16 steps
// of c = n / 16 frames. A step length of 0 or less (a run shorter than the
// opening and the rattle) shuts the door at once.
struct DoorClosing {
    float b;
    std::int32_t n;
    float c;
    std::int32_t k, i;
    float w;          // how far the door has come down
    float d;          // its opening
    int soundFrames;  // the closing sound's refresh
    int dustEvery;
    bool dust;        // a puff this frame
    bool shut;        // no step length: shut now
};
DoorClosing DoorClosingAt(float T, std::int32_t e, float s, int openFrames, int minSoundFrames = 15);
// The opening of a door e frames into its opening wave.
float DoorOpeningAt(std::int32_t e, float s, std::int32_t step);

// The door's work (in the fourth work area; the land record is its own).
struct DoorWork {
    float opening;
    qzVector framePos;
    qzVector closedPos;
    qzVector moved; // this frame's displacement
    float rattle;
    struct qzObject* land;
    Task* child;
    std::uint8_t pending; // 0xFF none
};
DoorWork* DoorWorkOf(Task* task);
void DoorEntry(Task* task);
void DoorExec(Task* task);
// One state step of DoorExec (the opening and the state; no clip, no land).
void DoorStep(Task* task);
void DoorDraw(Task* task);
void DoorSeeThroughDraw(Task* task);
int DoorBlocksViewUpright(Task* task);
int DoorBlocksViewFlat(Task* task);
int DoorSoundVolume(Task* task, float range, int* volume);
void DoorPlayTimedSound(const void* owner, Task* task, int frames, float range);
void DoorPlaySound(Task* task, float range);
// The shake a slamming door gives the nearer player's camera: 8 / distance,
// or the most within 1; a running stronger shake is kept.
inline constexpr float kDoorQuakeMax = 8.0f;
void DoorQuake(Task* task);
// DoorQuake in one-player play only.
void DoorQuakeOnePlayer(Task* task);
// The door's collision shapes for its kind and scale; their count (0 for a
// door without a collision child).
int DoorChildShapes(int kind, float s, struct CollisionShape* out);
void DoorLightEntry(Task* task);
void DoorLightDraw(Task* task);

// --- Drawing ---

struct qzChunkModel;
// Drawn see-through (materials tinted 0x65FFFFFF) at scale s.
void DrawModelScaledSeeThrough(qzChunkModel* model, float s);
// Drawn with the renderer's constant colour (alpha first).
void ModelDrawConstColour(qzChunkModel* model, float a, float r, float g, float b);
