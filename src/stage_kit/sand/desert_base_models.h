// The desert base's model services that its versus stage shares: the motion
// rows it lends to the player motion table and the debris tint.
#pragma once
#include <cstdint>

struct StageMotionRow;
struct qzChunkModel;
struct qzTexList;

// Lends the stage's model ids to free slots of the player motion table.
void RegisterDiredoVezaModelIds();
// Darkens the vertex colours of the stage's seven shared models (once).
void TintDiredoVezaModels();
// Gives both players their character state back and empties the slots the
// model ids took.
void ReleaseDiredoVezaShared();

// The base's own texture-list stubs in the data library (the objects' lists,
// their debris pieces' lists and the sand falls' lists), null-terminated and
// without the missing ones: a stage binds them by name to its object
// texture table. Gathered afresh at each call.
qzTexList* const* DiredoVezaObjectStubs();

// --- Debris colours ---

inline constexpr std::uint32_t kStage23DebrisTint = 0xFF802838u;
inline constexpr int kStage23DebrisModels = 7;
extern const char* const kStage23DebrisSymbols[kStage23DebrisModels];

// --- Motions ---

inline constexpr int kStage23MotionRows = 2;
extern StageMotionRow Stage23Motions[kStage23MotionRows + 1];
