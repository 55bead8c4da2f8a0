// The golden bonus robot "E GOLD": invisible until a player sees it, then it
// warps in (the hover robot's warp, src/enemy/kumi/e_kumi.h), hovers facing
// the player for its time on show and warps out for good unless it is
// destroyed first, for a large score.
#pragma once
#include "src/enemy/enemy_tex.h"
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzMotion;

// States on the entity's action byte.
enum GoldState : std::uint8_t {
    kGoldCreate = 0,
    kGoldShow = 1,
    kGoldWait = 2,
    kGoldWarpIn = 3,
    kGoldWarpOut = 4,
    kGoldGone = 5,
    kGoldRetire = 6,
};
// Entity flag: a player is in sight.
inline constexpr std::uint16_t kGoldPlayerInSight = 0x1000;
inline constexpr int kGoldScore = 1000;

// Its one motion (a loop), filled in from the data library at creation.
extern EnemyMotionEntry GoldMotionTable[1];
// Its model and motion as the data library holds them (null when it has none).
extern const qzObject* GoldModel;
extern const qzMotion* GoldMotion;
inline constexpr const char* kGoldModelSymbol = "object_e_gold";
inline constexpr const char* kGoldMotionSymbol = "motion_e_gold";
void GoldModelsLoad();

extern EnemyTexSlot GoldTexSlot;
inline constexpr const char* kGoldTexArchive = "E_GOLDTEX";

// The entry function of the row "E GOLD", also the robot's exec.
void EnemyGold(Task* task);
void GoldDisplay(Task* task);
