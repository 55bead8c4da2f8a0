// The speed family's effect picture lists (one per character kind, each
// loaded once at the character's load and kept by a "ManTex" task until the
// stage's tasks are deleted) and the time-stop rings drawn with them.
#pragma once
#include <cstdint>

struct Task;
struct qzTexList;

enum SpeedEffectListRow : int {
    kSpeedListLead = 0,  // "V_EFFTEX"
    kSpeedListRival = 1, // "UM_EFFTEX"
    kSpeedListPink = 2,  // "YUZ_EFFTEX"
    kSpeedListRobot = 3, // "V_EFFTEX", a copy of its own
    kSpeedLists = 4,
};
// The loaded lists and their keeper tasks (null while not loaded).
extern qzTexList* SpeedEffectTexLists[kSpeedLists];
extern Task* SpeedEffectTexManagers[kSpeedLists];
// Loads the row's archive unless it is loaded already; 1 when the list is
// there afterwards, 0 when the archive or the keeper could not be had.
int SpeedEffectTexLoad(int row);

// --- Time-stop rings ---

struct qzObject;
// The rings of the time-stop special: the player's and the rival's in the
// stage-42 battle (placed at a point or following player 2).
struct TimeStopRingsWork {
    std::uint8_t player;
    std::int16_t timer;
    const qzObject* ring;
    qzTexList* pictures;
    float size;
    bool fixed; // the rival's rings stay at `at`
    float at[3];
};
inline constexpr int kTimeStopRingsTimer = 60;
Task* TimeStopRingsCreate(int player);
void TimeStopRingsExec(Task* task);
void TimeStopRingsDisplay(Task* task);
// Before the rings, on the frames whose time t has a fraction under 0.1, the
// whole screen is multiplied by grey: this colour, at this depth, with this
// material blend word (source code 2, the destination colour; destination
// code 0, zero).
bool TimeStopFlashShown(float t);
inline constexpr std::uint32_t kTimeStopFlashColour = 0xFF808080u;
inline constexpr float kTimeStopFlashDepth = 0.4999f;
inline constexpr std::uint32_t kTimeStopFlashBlend = 0x40000000u;
// The rival's rings belong to player 2 (player index 1).
inline constexpr int kRivalRingsPlayer = 1;
inline constexpr int kRivalRingsBurstPicture = 35;
Task* RivalRingsCreate(const float* point);
// The burst flash shows on the frames whose time t has a fraction under 0.1
// (the whole frames of the 60), rolled by the rings' size.
bool RivalRingsBurstShown(float t);
std::int32_t RivalRingsBurstRoll(float size);
void RivalRingsExec(Task* task);
void RivalRingsDisplay(Task* task);
// One ring of a rings table at time t: its flat scale, or a negative value
// outside the ring's window. `rival` selects the rival's seven-ring table.
float RingScale(bool rival, int ring, float t);
inline constexpr int kTimeStopRings = 4;
inline constexpr int kRivalRings = 7;

// --- Sparks and sparkles ---

// The shared work of the family's small effects (native; sized by sizeof).
struct SpeedEffectWork {
    std::uint8_t state;
    std::int8_t player;
    std::int16_t age;
    float offset[3]; // or the velocity
    float position[3];
    const qzObject* object; // null for a sprite
    qzTexList* pictures;    // entry 0 or 1 of the family list onward
    std::uint32_t flag;
    float size;
};
Task* SpeedEffectTaskCreate(void (*exec)(Task*));
struct qzVector;
// The stored centre of the first collision shape of player n's entity; 0 when
// the player or its collision info is missing.
void PlayerShapeCentre(int n, qzVector* out);
Task* SpeedSparkleTaskCreate();
// The family effect model slot and list of a player (the streak uses the next slot).
int SpeedEffectModel(int player, qzTexList** list);
// Spark kinds 1 to 5: 1 on the body (action 3), 2 on the body in the last
// frame's rotation (actions 4 and 5), 3 for three frames (action 6), 4 slow
// (action 69), 5 large (a second family routine).
Task* SpeedSparkCreate(int player, int kind);
void SparkFade01(Task* task);
void SparkFade02(Task* task);
void SparkFade03(Task* task);
void SparkThreeFrames(Task* task);
void SparkBodyDisplay(Task* task);
void SparkHistoryDisplay(Task* task);
void SparkPlainDisplay(Task* task);
inline constexpr int kSparkleLastAge = 14;
Task* SpeedSparkleCreate(int player);
void SpeedSparkleExec(Task* task);
void SpeedSparkleDisplay(Task* task);
// The light-speed charge's sparkles: a common sparkle particle between these
// distances from the character's middle, drifting inward by this fraction of
// its distance a frame (with the kind's damping it travels three quarters of
// the way in).
inline constexpr float kChargeSparkleNear = 3.0f;
inline constexpr float kChargeSparkleFar = 4.5f;
inline constexpr float kChargeSparkleDrift = 0.015f;
inline constexpr float kChargeSparkleScale = 0.6f;

// --- The robot double's jet flames ---

// Kind 0 and 1 while running (light or full stick), 3 from the jet counter
// with `size` its strength; the flame's task, null when it cannot be made.
Task* RobotJetCreate(int player, int kind, float size);
void RobotJetExec(Task* task);
void RobotJetDisplay(Task* task);

// --- The glowing spiral of a charging character ---

// A level-3 task "exec" with entity data and the spiral's points; null when
// either cannot be had.
Task* SpeedSpiralTaskCreate(void (*exec)(Task*));
inline constexpr int kSpiralPoints = 32;
// The spiral's ribbon: two points a frame, each {x, y, z, u, v, ARGB}.
struct SpiralPoint {
    float x, y, z, u, v;
    std::uint32_t colour;
};
static_assert(sizeof(SpiralPoint) == 24);
struct SpiralWork {
    SpiralPoint points[kSpiralPoints];
};
// Player in the command byte, points made in the index byte, tilt, azimuth
// and azimuth step in the rotation, the head in the position, the radius in
// scale x. Null when the task cannot be made.
Task* SpiralCreate(int player);
void SpiralGatherExec(Task* task);
void SpiralFadeExec(Task* task);
void SpiralDisplay(Task* task);

// --- The dash streak ---

struct qzAngle3;
// For a non-zero vector: y = atan2(-v.z, v.x) and z = asin(v.y / |v|) in
// angle units (truncated), x = 0.
void VectorToAngles(const qzVector* v, qzAngle3* out);
inline constexpr int kStreakLife = 20;         // updates of an ordinary streak
inline constexpr int kStreakShort = 2;         // state of a streak whose dash did not last
inline constexpr float kStreakLongest = 5.0f;  // a longer step leaves the streak unbuilt
inline constexpr int kStreakShortFirst = 20;   // the short streak's first picture
// A streak at player n's shape centre with its own copy of the family's
// streak model (work object: node, model header and vertex chunk, each a
// block of its own); null when the task or a copy cannot be had.
Task* StreakCreate(int player);
// Makes the three copies; 0, with nothing left allocated, when one fails or
// the model has no usable vertex chunk.
int StreakSetup(Task* task);
void StreakFree(Task* task);
void StreakExec(Task* task);
void StreakDisplay(Task* task);
// The family picture the streak is drawn from at an age.
int StreakPicture(int state, int age);

// --- The spin aura ---

struct qzChunkModel;
inline constexpr int kAuraSegments = 12;
inline constexpr std::uint32_t kAuraScrollStep = 8; // v units a play frame
// The band kept with the program (built at first use).
qzChunkModel* SpinAuraModel();
void SpinAuraDisplay(int player);

// --- The robot double's jet flames, hidden ---

// The runtime's flag that hides these flames: while set no robot jet flame is
// drawn (the flames still live and fade).
extern std::uint8_t JetFlameHideFlag;
