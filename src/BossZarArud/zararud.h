// The ghost boss: the task "BossBogyExec", its work, its per-frame frame of
// work (pauses, state dispatch, motion, movement, collision) and the movement
// primitives its states share. The states are in bogy_attack.cpp (0 to 7)
// and bogy_reveal.cpp (8 to 12).
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/texture/qxv_tex_binding.h"

#include <cstdint>

struct Task;
struct EntityData;
struct BossWork;
struct MotionCtrl;
struct MotionTableEntry;

enum BogyState : std::uint8_t {
    kBogyIntro = 0,
    kBogyRise = 1,
    kBogyDrift = 2,
    kBogySwoop = 3,
    kBogyVolley = 4,
    kBogySpin = 5,
    kBogyBreath = 6,
    kBogyLunge = 7,
    kBogyReveal = 8,
    kBogyRecover = 9,
    kBogyShadow = 10,
    kBogyExposed = 11,
    kBogyDefeat = 12,
    kBogyStateCount = 13,
};

enum BogyMovement : std::uint8_t {
    kBogyMoveFloat = 0,
    kBogyMoveStill = 1,
    kBogyMoveShadow = 2,
    kBogyMoveExposed = 3,
    kBogyMoveRecover = 4,
    kBogyMoveDefeat = 5,
};

// Entity flags of the boss.
inline constexpr std::uint16_t kBogyFlinching = 0x4;
inline constexpr std::uint16_t kBogyClockwise = 0x100;
inline constexpr std::uint16_t kBogySwayRight = 0x200;
inline constexpr std::uint16_t kBogyDissolve = 0x400;
inline constexpr std::uint16_t kBogyWaypointMode = 0x800;
inline constexpr std::uint16_t kBogyScoutTested = 0x2000;

// The boss's own movement record (its hover height is the centre's y).
struct BogyMotionState {
    qzVector velocity;
    float hAccel;      // added to the horizontal speed by the orbit steering
    float vAccel;
    float gravity;     // added to vAccel every frame
    std::int32_t tiltOffset;
    qzVector waypoint;
    float jitterStep[3];
    qzVector centre;   // its y is the hover height
    std::int32_t orbit;
    std::int32_t spin;
    std::int32_t wobble[3];
    float dissolve;    // 0 normal, down to -1 gone
    float speedLimit;
    float startRadius;
    float shadowPulse; // 0 to 15
    float floor;
    std::int32_t facing; // the stored facing that the sways swing about
};

// Six node points recorded by the body draw.
enum BogyNodePoint { kBogyBowlPoint, kBogyBodyPoint, kBogyEyePoint0, kBogyEyePoint1, kBogyBreathPoint, kBogySixthPoint, kBogyNodePoints };

struct BogyWork {
    std::uint8_t landVariant;
    std::uint8_t movementMode;
    std::uint8_t routeKind;
    std::uint8_t savedStep;
    std::uint8_t shots; // fire bowls left in a volley
    Task* scout;
    Task* sandglass;
    Task* glow;
    Task* attack;
    Task* tail[2];
    Task* camera;
    Task* eye[2];
    float roomLight;
    qzVector stations[8];
    BogyMotionState m;
    qzVector nodePoints[kBogyNodePoints];
    struct BogyModel* model; // the boss's own copy of its tree
    QXVTexBinding shadowRecord; // the shadow picture as the light list binds it
    qzMatrix shadowMatrix;
};

// One row of the per-power table.
struct BogyPowerRow {
    int driftSeconds;
    int shots;
    int breathSeconds;
    int routeFlag;
    float shadowSpeed;
    float wallSpeed;
};
// Rows for the integer part of the power, 1 to 4 (values outside clamp).
const BogyPowerRow& BogyPowerRowOf(float power);

inline constexpr int kBogyMotionRows = 23;
inline constexpr float kBogyStartPower = 4.0f;

extern Task* BogyBossTask;

// Creates the boss (nothing when the task or its work cannot be had).
void BossBogyCreate(const qzVector* position, std::int32_t yaw, const qzVector* centre);
void BossBogyExec(Task* task);
void BossBogyDestruct(Task* task);
// The boss's own copy of its tree ("object_bossbogy_body") and the parts
// that write into it: the glow, the two eyes and the two tails.
void BogyPartsCreate(Task* task, BogyWork* work);
void BogySetState(Task* task, int state);
void BogyMove(Task* task);
void BogyCollisionUpdate(Task* task);

BossWork* BogyBoss(Task* task);
BogyWork* BogyWorkOf(Task* task);
MotionCtrl* BogyMotion(Task* task);
// The boss's state, 0xFF when there is none.
int BogyState();
int BogyPowerLevel(Task* task);
bool BogyClockwiseOf(const Task* task);
// The state handlers, by state.
using BogyHandler = void (*)(Task*);
extern const BogyHandler BogyHandlers[kBogyStateCount];

// --- Movement primitives ---
void BogyBob(Task* task, float a, float b);
void BogyWobble(Task* task);
void BogyWobbleDecay(Task* task, std::int32_t step);
void BogyWobbleReset(Task* task);
void BogySetAccel(Task* task, float a);
void BogyTurnTowardPlayer(Task* task, std::int32_t rate, std::int32_t limit);
std::int32_t BogyTurnToOrbit(Task* task, std::int32_t rate);
void BogyLowerHover(Task* task, float step);
void BogyFollowHeight(Task* task);
void BogySteerOrbit(Task* task, float limit);
void BogyCircle(Task* task);
bool BogyPlayerNear(Task* task, float* distance);
std::int32_t BogyTangentAngle(const Task* task);
// The yaw swings about a base (the orbit angle, or with `stored` the stored
// facing that itself follows player 1 by 512 a frame).
void BogySway(Task* task, std::int32_t rollLimit, std::int32_t halfAngle, std::int32_t rate, bool stored);
std::int32_t BogyOutwardAngle(const Task* task, std::int32_t current, std::int32_t rate);
void BogyFlee(Task* task, float a);
std::int32_t BogyRideCircle(Task* task, float speed, float radius);
float BogyScalePulse(float value, float* step);
void BogyMoveTurnToPlayer(Task* task, std::int32_t rate);
// Player 1's horizontal distance and the unsigned difference between the
// boss's facing and the direction to player 1 (false without player 1).
bool BogyPlayerInfo(const Task* task, float* distance, std::int32_t* facingDiff);
float BogyPlayerSpeed();
void BogyMotionSet(Task* task, int row);
void BogyMotionSetNow(Task* task, int row);
void BogyMotionSetBlend(Task* task, int row, int frames);
bool BogyMotionHeld(Task* task);
bool BogyMotionEnded(Task* task);
int BogyMotionRow(Task* task);
float BogyMotionFrame(Task* task);
bool BogyMotionBlending(Task* task);
void BogyHoverSound(Task* task);
void BogyCameraPoint(Task* task);
// The boss's room light: slot 2's diffuse level.
void BogySetRoomLight(Task* task, float value);
// The lit (1) or dark (0) copy of the room in player 1's land view.
void BogyLandVariant(Task* task, int variant);
