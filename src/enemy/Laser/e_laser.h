// The enemy laser bolt ("EnemyLaserExecutor"): a glow charges at the gun, a
// beam grows out of it to its full length and flies straight until it touches
// a player, an object or the land; an invisible, harmless burst follows. The
// bolt keeps an enemy work for its land contact and hurts what it touches
// through a capsule in the enemy attack list.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;
struct EnemyTexSlot;

// States (the entity's action byte). The entity's scale holds the glow size
// (x), the burst countdown (y) and the beam length (z); the work's auxV1.z
// the full length.
enum EnemyLaserState : unsigned char {
    kLaserCharging = 0,
    kLaserGrowing = 1,
    kLaserFlying = 2,
    kLaserBurst = 3,
    kLaserGone = 4,
};

// The parent's entity flag while its bolt charges.
inline constexpr unsigned kLaserParentCharging = 0x800;

extern EnemyTexSlot EnemyLaserTexSlot;

// A charging bolt at the gun: a child of `parent` (level 2) or a free level-3
// task; null when it cannot be had.
Task* EnemyLaserCreate(Task* parent, const qzVector* gun, float length, const qzVector* flight);
// The same, starting fully charged in the growing state.
Task* EnemyLaserFire(Task* parent, const qzVector* gun, float length, const qzVector* flight);
// Moves the parent's first charging bolt to `gun` and/or turns it to
// `flight` (either may be null); bolts past charging are left alone.
void EnemyLaserAim(Task* parent, const qzVector* gun, const qzVector* flight);
// Loads "E_LASTEX" once per stage.
void EnemyLaserTexLoad();
void EnemyLaserExec(Task* task);
void EnemyLaserDisplay(Task* task);

// Names of the program-data models of the charge glow and the beam.
inline constexpr const char* kLaserChargeSymbol = "object_e_laser_charge";
inline constexpr const char* kLaserBeamSymbol = "object_e_laser_beam";
// The two models (charge, beam), looked up by those names when first drawn.
struct qzObject;
extern const qzObject* EnemyLaserModels[2];
