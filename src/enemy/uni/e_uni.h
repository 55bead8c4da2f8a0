// The rolling spiked enemy "E UNI": a ball-shaped creature that rolls about
// near its home and chases a player who comes into sight, throwing off snow
// puffs, and turns back when it strays too far, hits a wall or runs into a
// ledge. Four balls orbit it (spiked balls on tilted orbits for form 0,
// glowing balls on a level orbit that widens during a chase for form 1); they
// hurt on contact, can be destroyed one by one and burst when it dies.
#pragma once
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EnemyTexSlot;
struct qzObject;
struct qzMotion;

enum UniState : std::uint8_t {
    kUniCreate = 0,
    kUniRoll = 1,
    kUniTurn = 2,
    kUniChase = 3,
    kUniDead = 4,
};

// Ball states.
enum UniBallState : std::uint8_t { kUniBallOrbit = 0, kUniBallBurst = 1 };

// The creature's entity flag that tells its balls it died.
inline constexpr std::uint16_t kUniDied = 0x1000;
inline constexpr int kUniScore = 100;
inline constexpr int kUniBalls = 4;
inline constexpr float kUniSpeedLimit = 3.4f;

// Models "object_e_uni_<form>", the balls "object_e_uni_spike" (with its
// motion "motion_e_uni_spike") and "object_e_uni_glow"; tests may set them.
extern const qzObject* UniModels[2];
extern const qzObject* UniSpikeModel;
extern const qzMotion* UniSpikeMotion;
extern const qzObject* UniGlowModel;
void UniModelsLoad();
extern EnemyTexSlot UniTexSlot;   // "E_UNITEX", form 0
extern EnemyTexSlot GhoraTexSlot; // "E_GHORATEX", form 1
// Destructors of the two archives' "ManTex" owners: each releases its list
// and clears its slot.
void UniTexRelease(Task* task);
void GhoraTexRelease(Task* task);

// The flash over a glowing ball while its flash counter (entity byte 3) is
// below kUniFlashFrames: picture counter / 2 + 4 of "E_GHORATEX" as an
// additive camera-facing sprite of this half size (our choice) at the ball.
inline constexpr int kUniFlashFrames = 16;
// The glow ball's first texture-coordinate pairs that scroll along v by its
// texture counter (timer3).
inline constexpr int kUniGlowUvPairs = 15;
inline constexpr float kUniFlashHalfSize = 6.0f;

void EnemyUni(Task* task);
void UniDraw(Task* task);
void UniSpikeExec(Task* task);
void UniGlowExec(Task* task);
void UniBallDraw(Task* task);
