// The final boss's second phase, its rules apart from tasks: the attack
// pattern per hit point, the weak point's slot pick, the orb shell's layout
// and curve speed, the cannon's aim and its clamp, the star field's step and
// its points in the sphere, the players manager's ring pool, ring drain and
// hint schedule, the voice channels' check and the sky's factor, so that the
// tasks and their tests share one source of each decision.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct VoiceChannel;

inline constexpr float kBL2StartPower = 6.0f;

// Boss modes.
enum : std::uint8_t {
    kBL2Intro = 0,
    kBL2Idle = 1,
    kBL2Pick = 2,
    kBL2Knock = 3,
    kBL2OrbsFirst = 5, // 5-7: orb groups of kind 0-2
    kBL2OrbsLast = 7,
    kBL2CannonFirst = 8, // 8: one fixed beam, 9: one sweeping beam, 10: two
    kBL2CannonLast = 10,
    kBL2ComboOnce = 11,
    kBL2ComboKeep = 12,
    kBL2Defeat = 13,
};

// The attack pattern: a row per hit point (1-6), a negative byte ends a row.
extern const std::int8_t kBL2Pattern[6][4];
// The next mode of the row of `hitPoints` (truncated, 1-6), advancing
// `*index` (255 restarts at the row's first byte; a negative byte wraps).
int BL2NextAttack(float hitPoints, std::uint8_t* index);

// The weak point's slot: k = trunc(r / 32768 x n), n = 8 without a previous
// slot (255) and 7 with one, whose slot is skipped. `r` is a draw 0..32767.
int BL2WeakSlotPick(int previous, int r);

// The orb shell: the homes of an orb group of `total` orbs (9, 40 or 80) on
// rows and columns of a sphere of radius 250 about the origin, the columns
// swept from the active hero's side. Writes at most `capacity` homes and
// returns how many.
struct BL2ShellShape {
    int rows, columns;
};
BL2ShellShape BL2OrbShellShape(int total);
int BL2OrbShell(int total, bool rivalActive, qzVector* homes, int capacity);
inline constexpr int kBL2OrbTotals[3] = {9, 40, 80};
// The curve speed of a thrown orb: 2.5 per unit of the distance to its
// target; a target at (or within a unit of) the start counts as a unit away.
float BL2OrbCurveSpeed(const qzVector& start, const qzVector& target);

// The cannon: the point a beam aims at between the active hero and the weak
// point, the clamp of that point under the boss's edge, and its yaw and pitch
// seen from the cannon.
qzVector BL2CannonAimPoint(const qzVector& hero, const qzVector& weak, bool rivalActive);
qzVector BL2CannonAimClamp(const qzVector& aim, const qzVector& cannon);
struct BL2Angles {
    std::int32_t yaw, pitch;
};
BL2Angles BL2CannonAimAngles(const qzVector& aim, const qzVector& cannon);
// 0: the node-5 cannon, 1: the node-6 cannon, for the weak point's side and
// slot (out of range: the node-6 cannon).
int BL2CannonChoice(int side, int slot);

// The star field: one star's step by the frame's displacement d (a star
// that would leave the sphere of 500 is mirrored: 2d - s).
inline constexpr float kBL2StarRadius = 500.0f;
qzVector BL2StarStep(const qzVector& star, const qzVector& d);
// A point uniform in the sphere of `radius`: drawn in the cube of that
// half-size and drawn again until inside. `draw` gives values 0..32767.
qzVector BL2RandomPointInSphere(float radius, int (*draw)());

// The players manager.
inline constexpr int kBL2DrainFrames = 60;
inline constexpr std::uint32_t kBL2RingsGoneFrame = 18000;
// Rings given to the incoming hero at the n-th swap by a hit (n from 1).
int BL2RingPool(int hitSwaps);
// The hand-over's camera motion (an entry of the new hero's motion archive):
// `part` 0 when the screen has gone black (lead 108, rival 115), 1 as it
// comes back (lead 106, rival 111).
int BL2HandOverCameraMotion(int hero, int part);
// The orb trail's colour (ARGB) at age `age`: 0xFF330011, then the alpha
// from 0xE0 falling 0x10 an entry to 0x20 (entry 13); later ages clear.
std::uint32_t BL2OrbTrailColour(int age);
// The pitch that turns an orb at `orb` toward a camera at `camera`:
// atan2(horizontal distance, camera height above the orb) - 0x4000.
std::int32_t BL2AngleToCamera(const qzVector& orb, const qzVector& camera);
// One drain tick: the active hero loses a ring, the other shows the pool
// less the active hero's rings; from the five-minute mark all are gone.
struct BL2Rings {
    int active, other, pool;
};
BL2Rings BL2RingDrain(BL2Rings rings, std::uint32_t playFrame);
// The hint schedule: the frame stage `stage` (0-9) is due at, and its
// message for the active hero; -1 past the table.
inline constexpr int kBL2Hints = 10;
int BL2HintFrame(int stage);
int BL2HintMessage(int stage, bool rivalActive);

// The voices' check over the voice channels there are: a busy channel of
// class 3 is marked for a stop (bit c of *stopMask), a busy one of another
// class makes the result -1; 0 otherwise.
inline constexpr int kBL2VoiceChannels = 2;
int BL2VoicesCheck(const VoiceChannel* channels, int count, std::uint32_t* stopMask);

// The sky's factor by the play frame: 0 up to 7200, 1 from 18000.
float BL2SkyFactor(std::uint32_t frame);

// The camera's boss point for the weak point's position and the active hero.
qzVector BL2BossPoint(const qzVector& weak, bool rivalActive);
