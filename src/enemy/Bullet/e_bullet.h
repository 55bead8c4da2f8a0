// The enemy gun shot ("EnemyBulletExecutor"): a spinning bullet that flies
// straight from the muzzle leaving fading after-images, hurts players and
// objects it touches, and pops with a spray of sparks when it meets the land
// (kind 0 flies through the land). The pop is an invisible, harmless
// countdown before the task goes.
#pragma once
#include "graphics/math/qz_matrix.h"

struct Task;
struct EnemyTexSlot;
struct qzObject;

// States (the entity's action byte). While popping, the entity's scale x is
// the glow size and scale y the countdown.
enum EnemyBulletState : unsigned char {
    kBulletFlying = 0,
    kBulletPopping = 1,
    kBulletGone = 2,
};

// The entity's command byte holds the kind: 0 ignores the land.
inline constexpr unsigned char kBulletThroughLand = 0;
// Touches count only once the bullet is older than this many frames.
inline constexpr int kBulletTouchDelay = 20;

extern EnemyTexSlot EnemyBulletTexSlot;

// A bullet at `muzzle` flying by `shot` each frame: a child of `parent`
// (level 2) or a free level-3 task. Throws the muzzle dust, sparks and
// sound. Null when it cannot be had.
Task* EnemyBulletCreate(Task* parent, const qzVector* shot, int kind, const qzVector* muzzle);
// Loads "E_BULTEX" once per stage.
void EnemyBulletTexLoad();
void EnemyBulletExec(Task* task);
void EnemyBulletDisplay(Task* task);

// The after-images: children of the bullet whose entity scale x holds the
// alpha term and whose counter holds the frames lived.
void EnemyBulletImageExec(Task* task);
void EnemyBulletImageDisplay(Task* task);

// Names of the program-data models of the bullet and its after-image.
inline constexpr const char* kBulletSymbol = "object_e_bullet";
inline constexpr const char* kBulletImageSymbol = "object_e_bullet_image";
// The two models (bullet, after-image), looked up by those names when first drawn.
extern const qzObject* EnemyBulletModels[2];
