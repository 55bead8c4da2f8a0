// The enemy explosion: the fireball that enemies, their bombs, bosses and many
// objects start with one call at a point with a kind byte. A short-lived task
// draws three growing, fading layer models from the archive "E_EXPTEX" and
// throws rings of rising dust at set moments; it neither collides nor hurts.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct EnemyTexSlot;

// The fourth work area of the explosion task.
struct EnemyExplosion {
    std::uint8_t done; // the kind's life is over; the next run deletes the task
    std::uint8_t kind; // 0 to 9 (see EnemyExplosionKinds)
    std::int16_t age;  // frames since creation
    qzVector position;
    float scale[3];
    float speed[3];
    float alpha[3];
};

// One layer of a kind: where it starts, how its growth speed settles and
// when it fades.
struct ExplosionLayerRow {
    float startScale, startSpeed, endSpeed, rate, startAlpha;
    std::int16_t fadeAfter; // alpha drops once the age is past this
    float fadeStep;
};
// A ring of rising dust thrown at one age.
struct ExplosionDustRow {
    std::int16_t age;
    float radius, size;
    int count;
    float rise; // upward speed of the puffs
};
struct ExplosionKindRow {
    std::int16_t life; // done once the age is past it
    ExplosionLayerRow layers[3];
    const ExplosionDustRow* dust;
    int dustCount;
    float height; // layers 0 and 1 are raised by this
};
inline constexpr int kExplosionKinds = 10;
extern const ExplosionKindRow EnemyExplosionKinds[kExplosionKinds];

// The archive's slot; its "ManTex" owner clears it with the stage's tasks.
extern EnemyTexSlot ExplosionTexSlot;

// The explosion task at `position` (copied); null when it cannot be had.
// Makes sure the archive is loaded.
Task* EnemyExplosionCreate(const qzVector* position, int kind);
// Loads "E_EXPTEX" when its slot is empty.
void ExplosionTexLoad();
void EnemyExplosionExec(Task* task);
void EnemyExplosionDisplay(Task* task);

// Names of the program-data models the explosion draws: the three layers,
// and the chunk model with its texture animation advanced to the age.
inline constexpr const char* kExplosionLayerSymbols[3] = {"object_e_explosion_fire", "object_e_explosion_ring",
                                                          "object_e_explosion_smoke"};
inline constexpr const char* kExplosionMeshSymbol = "model_e_explosion_mesh";
inline constexpr const char* kExplosionMeshAnimSymbol = "anim_e_explosion_mesh";
// The layer models, looked up by those names when first drawn (null: not
// in the program data, nothing drawn).
struct qzObject;
extern const qzObject* ExplosionLayerModels[3];
