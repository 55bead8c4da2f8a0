// The pulley "UDREEL": a reel in the air with a handle on a rope. A player
// who grabs the handle is reeled up to the top or lowered to the bottom, the
// rope springing at both ends, and is thrown off on letting go.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzChunkModel;
struct qzTexList;

// Work area 2 of a pulley.
struct PulleyWork {
    qzObject* land;      // the reel's moving-land record (from the land pool)
    float rope;          // W: rope length below the reel's hook
    float speed;         // v: positive = lowering
    float handleOffset;  // the handle's height below the reel's origin
    float ropeScale;
    float ground;        // below the handle; -1000000 until found
};

// Pulley flags (entity byte 0).
inline constexpr std::uint8_t kPulleyHeld = 0x1;
inline constexpr std::uint8_t kPulleyLetGo = 0x2;
inline constexpr std::uint8_t kPulleyAtTop = 0x4;
inline constexpr std::uint8_t kPulleyAtBottom = 0x8;

// The pulley's models from the stage data; null draws (and registers) nothing.
struct PulleyModelSet {
    const qzObject* reelNode;  // the reel's object node, copied as its land
    float reelRadius;
    qzChunkModel* reel;
    qzChunkModel* rope;
    qzChunkModel* handle;
    qzTexList* texList;
};
extern PulleyModelSet PulleyModels;

float PulleyTop(const Task* task);
float PulleyBottom(const Task* task);
// How far below the handle a holder of a physics kind hangs.
float PulleyHolderDrop(int physicsKind);

void ObjectPulley(Task* task);
void PulleyExec(Task* task);
void PulleyDraw(Task* task);
// The late pass: a round shade on the ground under the handle.
void PulleyShadeDraw(Task* task);
void PulleyFree(Task* task);
