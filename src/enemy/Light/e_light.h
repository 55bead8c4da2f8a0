// Enemy light flashes and jet puffs. A light is a short-lived glow at a
// robot's eye, lamp or muzzle ("EnemyLightExecutor") that fades out; all glows
// of a frame are queued and drawn together as camera-facing quads by one
// level-5 task, "EnemyLightPtclDrawExec". A jet puff ("EnemyJetExecutor")
// moves and fades at a thruster but is never drawn.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct EnemyTexSlot;

// The light keeps its record in its entity data: kind in the second byte,
// alpha in scale x, fade step in scale y, size in scale z, frame counter in
// the counter word. A jet puff the same, with its velocity in work slot 4.
struct EnemyLightKindRow {
    float fade;      // alpha lost per frame
    float size;      // sprite size of the direct drawing
    float quadScale; // quad scale of the batched drawing
};
// Kinds 1 to 4; any other kind takes row 0.
extern const EnemyLightKindRow EnemyLightKinds[5];

struct EnemyLightGlow {
    std::uint32_t word; // kind in the low byte, alpha x 255 in the top byte
    qzVector position;
};
inline constexpr int kEnemyLightQueueSize = 512;
struct EnemyLightQueueState {
    EnemyLightGlow glows[kEnemyLightQueueSize];
    int count;
};
extern EnemyLightQueueState EnemyLightGlows;
// The drawing task; null until the first glow of a stage, and after it went.
extern Task* EnemyLightDrawTask;
// The glow picture "st_c20" and the jet picture "jet1", each a list of one.
extern EnemyTexSlot EnemyGlowTexSlot;
extern EnemyTexSlot EnemyJetTexSlot;

// A light as a child of `parent` (level 2), or a free level-3 task without
// one; null when it cannot be had.
Task* EnemyLightCreate(Task* parent, const qzVector* position, int kind);
// Appends a glow; `alphaTop` is alpha x 255 in the top byte. 1, or 0 when
// the queue is full or its drawing task cannot be had.
int EnemyLightQueue(int kind, const qzVector* position, std::uint32_t alphaTop);
void EnemyLightExec(Task* task);
void EnemyLightDisplay(Task* task);
void EnemyLightPtclDrawExec(Task* task);
void EnemyLightPtclDisplay(Task* task);

// A jet puff as a child of `parent` (level 2), or a free level-3 task.
Task* EnemyJetCreate(Task* parent, const qzVector* position, int kind, const qzVector* velocity);
void EnemyJetExec(Task* task);
