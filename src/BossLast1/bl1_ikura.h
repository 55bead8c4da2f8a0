// The final boss's orb attack (phase 1): a spawner that lays a field of orbs
// out in rings in front of the boss, launches them at player 1 along curves,
// and ends at half the orbs; the orbs themselves; and the layout's rules.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>
#include <vector>

struct Task;

// Spawner states.
enum : std::uint8_t {
    kBL1OrbsLayOut = 0,
    kBL1OrbsIdle = 1,
    kBL1OrbsLaunch = 2,
    kBL1OrbsDone = 4,
    kBL1OrbsBurstAll = 5,
    kBL1OrbsFadeAll = 6,
    kBL1OrbsFlyAway = 7,
};

inline constexpr int kBL1OrbSlots = 128;
inline constexpr int kBL1OrbsKind6 = 80;
inline constexpr int kBL1OrbsKind7 = 55;

// The layout's random word: advanced before each use, in unsigned 32-bit
// arithmetic (the product leaves a signed word's range at once).
std::uint32_t BL1OrbSeedNext(std::uint32_t seed);

// The orbs of each ring of `total`: 20 %, half the rest twice, 10 %.
void BL1OrbRingCounts(int total, int out[4]);

// The curve's parameter step for a flight of `distance`: 4.5 / d², with d
// kept at 1 or more so a launch at its own target cannot divide by zero.
float BL1OrbCurveStep(float distance);

// The sector (0-7) of an angle about the boss's front.
int BL1OrbSector(std::int32_t angleFromFront);

// One sphere of the boss's body the layout keeps orbs out of.
struct BL1BodySphere {
    qzVector centre;
    float size;
};
struct BL1OrbPlace {
    qzVector position;
    int ring;
    int sector;
};
// The whole layout of a variant (0 kind 6, 1 kind 7) about `frontAngle`,
// drawing radii from the runtime's rand (seeded by the caller). `reverse`
// while the boss walks on side 1 or 3.
std::vector<BL1OrbPlace> BL1OrbLayout(int variant, std::int32_t frontAngle, bool reverse,
                                      const BL1BodySphere* body, int bodyRows);

// --- Tasks ---
// Returns the spawner (state 0) or null.
Task* BL1IkuraCreate(Task* boss, int variant, const BL1BodySphere* body, int bodyRows);
// 1 when the spawner is done (and deleted), or null; 0 while it runs.
int BL1IkuraIsDone(Task* spawner);
// Starts the launch (first throw after 180 frames).
void BL1IkuraStartLaunch(Task* spawner);
// The finish asked by a hurt: burst every orb left.
void BL1IkuraFinish(Task* spawner);
// The spawner's live orb count (for tests and the boss); -1 without one.
int BL1IkuraLiveOrbs(const Task* spawner);
// The variant-1 swirl step of a spawner (it grows by 4 a launch frame on
// which the spawner does not wait, to 64); -1 without one.
std::int32_t BL1IkuraSwirl(const Task* spawner);

// --- The orbs' rules ---
// One frame of the breathing size: a step of 0 becomes 0.04 - 0.01 r; at or
// above 1.1 the step becomes 0.003 r - 0.005 (shrinking); below, a new
// growing step is drawn at or below 0.9 when below 0.5 or on a 20 % draw.
// Returns size + step (r and the chance from `rand01`).
float BL1IkuraOrbSize(float size, float& step, float (*rand01)());
// The wobble after a floating frame: 4096 + 20480 × (outer scale before
// the step - 1), wrapped at 0x10000.
std::int32_t BL1IkuraWobbleStep(std::int32_t wobble, float outerBefore);
// The damage byte at launch: attack 3 and defence 3, the other bits kept.
std::uint8_t BL1IkuraLaunchDamage(std::uint8_t damage);
// The trail's colour (ARGB) of age `age` (entries 0-20; later ages clear).
std::uint32_t BL1IkuraTrailColour(int age);
// Whether a puff with `lifeLeft` frames is drawn: the blink's first half.
bool BL1IkuraPuffShown(int lifeLeft, int blink);
// Pitch asin(-y / length) and yaw atan2(x, z) in angle units, roll 0;
// nothing for a zero vector.
void BL1DirToAngles(const qzVector& direction, qzAngle3* out);
// `v` turned about the Y axis through the origin.
qzVector BL1VecTurnY(const qzVector& v, std::int32_t angle);
