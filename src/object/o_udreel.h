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

// The pulley's names in the data library: the reel's land node (its model a
// land model), the reel, rope and handle models and their texture list.
inline constexpr const char* kPulleyReelNodeSymbol = "object_udreel";
inline constexpr const char* kPulleyReelSymbol = "model_udreel_reel";
inline constexpr const char* kPulleyRopeSymbol = "model_udreel_rope";
inline constexpr const char* kPulleyHandleSymbol = "model_udreel_handle";
inline constexpr const char* kPulleyTexListSymbol = "texlist_udreel";

// Fills PulleyModels from the data library (each missing name left null), at
// every stage's object set-up; without the library the pulley draws nothing.
void PulleyModelsLoad();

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
