// The cameo object "PLOK THE CAT": a decorative character placed in most
// action stages that loops one of 24 poses and does nothing else (no
// collision, no damage, no movement). It runs on the enemy work and the enemy
// motion controller; it never shows in two-player play.
#pragma once
#include "src/world/enemy_work.h"

#include <cstdint>

struct Task;
struct EnemyTexSlot;
struct qzObject;

// Its actions (the entity's action byte).
enum PlokAction : std::uint8_t {
    kPlokCreate = 0,
    kPlokPose = 1,
    kPlokPoseOne = 2, // pose 1 runs in its own action
    kPlokLeave = 3,   // becomes 4 and retires
    kPlokRetire = 4,
};

inline constexpr int kPlokPoses = 24;
// The still pose (on the motion of entry 0); placed, it plays entry 6.
inline constexpr int kPlokStillPose = 23;

// The motion table: 24 loops, each following itself.
extern EnemyMotionEntry PlokMotionTable[kPlokPoses];
extern const qzObject* PlokModel;
inline constexpr const char* kPlokModelSymbol = "object_e_plok";
// Motion n (0 to 22) is "motion_e_plok_<n>"; entry 23 takes motion 0.
void PlokModelsLoad();

extern EnemyTexSlot PlokTexSlot; // "E_PLOKTEX"

// The pose a placement's scale x picks: truncated, 0 outside 0..23.
int PlokPoseOf(float scaleX);

// The row's exec (its only entry) and the display its first run installs.
void EnemyPlok(Task* task);
void EnemyPlokDisplay(Task* task);
