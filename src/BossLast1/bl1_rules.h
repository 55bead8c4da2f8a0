// The final boss's first phase, its rules apart from tasks: the attack
// pattern per power, the kind-to-mode map, the walk side choice, the angles
// and distances about the arena centre, the distance ratio the model blends
// by, and the mode-change rules (pause, hurt, defeat) over a plain record,
// so the boss task and its tests share one source of each decision.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

inline constexpr qzVector kBL1Centre = {0.0f, -3.0f, 0.0f};
inline constexpr float kBL1ArenaRadius = 345.0f;
inline constexpr float kBL1StartPower = 6.0f;

// Boss modes.
enum : std::uint8_t {
    kBL1Intro = 1,
    kBL1WalkRequest = 2,   // walk with a new 900-frame timer (a request only)
    kBL1WalkResume = 3,    // walk on without a new timer (a request only)
    kBL1Walk = 4,
    kBL1Turn = 6,
    kBL1Energy = 7,
    kBL1Glide = 8,
    kBL1Orbs = 9,
    kBL1Hurt = 10,
    kBL1Pause = 11,
    kBL1Defeat = 12,
    kBL1NoMode = 0xFF,
};

// Entity flags of the boss.
inline constexpr std::uint16_t kBL1FlagHit = 0x4;
inline constexpr std::uint16_t kBL1FlagTurned = 0x100;
inline constexpr std::uint16_t kBL1FlagAttackWindow = 0x200;
// Side flags.
inline constexpr std::uint8_t kBL1SideTurned = 0x1;
inline constexpr std::uint8_t kBL1SideNegative = 0x4;
inline constexpr std::uint8_t kBL1SideBlending = 0x8;
inline constexpr std::uint8_t kBL1SideReeval = 0x10;

inline constexpr int kBL1PauseFrames = 120;
inline constexpr int kBL1WalkFrames = 900;
// Player 1 takes no damage for this long from the start of the defeat.
inline constexpr int kBL1DefeatInvulnerableFrames = 300;

// The attack pattern: a row per power (power - 1), each ended by -1.
extern const std::int8_t kBL1Pattern[6][4];
// The mode that runs an attack kind, or kBL1NoMode.
int BL1KindMode(int kind);

// What the mode machine keeps between frames.
struct BL1Machine {
    std::uint8_t mode = 0;
    std::uint8_t step = 0;
    std::uint8_t returnMode = 0;
    std::uint8_t kind = 0;
    std::int8_t patternStep = 0;
    std::uint8_t sideFlags = 0;
    std::uint16_t entityFlags = 0;
    std::uint16_t timer = 0;
    std::uint16_t pauseTimer = 0;
    bool pauseRequest = false;
    float power = kBL1StartPower;
    float walkSpeed = 1.0f;
    std::int32_t turnStep = 0;
};

// The pattern row of the machine's power (clamped to 1..6).
int BL1PatternRow(float power);
// The first kind of the power's row; returns its mode.
int BL1FirstAttack(BL1Machine& m);
// The next kind of the row, wrapping at its end; returns its mode.
int BL1NextAttack(BL1Machine& m);
// A direct choice of kind (step -1); returns its mode.
int BL1SetAttack(BL1Machine& m, int kind);
// Walk speed 1.3 for kind 1, else 1.0; the turn step from it. Returns 4.
int BL1WalkSetup(BL1Machine& m);

// What a mode change asks of the task besides the record.
struct BL1ModeEffects {
    bool blendIdle = false;   // leaving the energy attack for a pause: blend to idle over 30
    bool finishOrbs = false;  // tell the orb spawner to finish and forget it
    bool orbCleanup = false;  // the back platform goes, shapes 3 and 4 come back
};
BL1ModeEffects BL1SetMode(BL1Machine& m, int mode);
// The pause's frame: true when it ran out and the return mode was taken.
bool BL1PauseTick(BL1Machine& m);
// The mode the weak point's hit leads to from `mode` at `power`, or kBL1NoMode
// when the hit waits (hurt and defeat are not interrupted).
int BL1HitMode(int mode, float power);
// The knock-back yaw: off a quarter turn by at least 0x800.
std::int32_t BL1KnockBackYaw(std::int32_t yaw, bool playerNegative);

// --- Angles and distances about the arena centre ---
// The point's angle about the centre in 16-bit units (atan2(x, z)).
std::int32_t BL1AngleOf(const qzVector& p);
// The signed 16-bit difference of b's angle from a's.
std::int32_t BL1AngleDiff(const qzVector& a, const qzVector& b);
std::int32_t BL1AngleDiffAbs(const qzVector& a, const qzVector& b);
float BL1CentreDistance(const qzVector& p, qzVector* offset = nullptr);
qzVector BL1PointFromCentre(const qzVector& direction, float length);
// 0x4000 minus the point's angle (or -0x4000 minus it while turned).
std::int32_t BL1AngleFromCentre(const qzVector& p, bool turned);
qzVector BL1RotateAboutCentre(const qzVector& p, std::int32_t yaw);

// 0 within 200 of the centre, 1 beyond 400, linear between.
float BL1DistanceRatio(const qzVector& player);
// `value` moved at most 0.02 toward `ratio`.
float BL1DistanceRatioStep(float value, float ratio);

// The walk side: from the signed angle differences of player 1 against the
// front point, node 1 and node 0.
struct BL1SideAngles {
    std::int32_t front;
    std::int32_t node1;
    std::int32_t node0;
};
// Results: 0 walk on, 1 reverse in place, 2 change walk.
int BL1ChooseSide(const BL1SideAngles& a, std::uint8_t* side, bool first);
