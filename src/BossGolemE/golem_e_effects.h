// The weak-point golem's effects: the particle tasks (seven flying pieces a
// task) of its body chips, its hit sparks and a weak point's armour burst,
// and its slam shock wave.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzTexList;

// One flying piece. A native record with typed pointers: a block of seven is
// allocated by sizeof, never by the byte count of the 32-bit original.
struct GolemEParticle {
    qzObject* model;
    qzTexList* texlist;
    std::int32_t live;
    qzVector pos;
    std::int16_t ang[3];
    qzVector scale;
    qzVector velocity;
    std::int32_t angSpeed[3];
    std::int32_t frame;
    std::int32_t life;
    std::int32_t dust;
};
inline constexpr int kGolemEParticleCount = 7;
struct GolemEParticleBlock {
    GolemEParticle p[kGolemEParticleCount];
};

// Sparks where a counted shot struck `point`, a child of `parent` (life 90).
Task* GolemEHitSparks(Task* parent, const qzVector* point);
// May start a chips task at body node `node` when it moved since the last frame.
Task* GolemEBodySparks(int node, Task* golem);
// Seven armour cubes off weak point `weak` (a weak-point task).
Task* GolemWeakArmourBurst(Task* weak);

void GolemEParticlesExec(Task* task);
void GolemEParticlesDisplay(Task* task);
void GolemEParticlesDestroy(Task* task);

// The slam shock wave with this module's assets.
Task* GolemEShockWave(Task* golem, int level);
