// Dynamite "DYNAMITE": a bundle with a lit fuse that blows up when a player
// attacks it or an object of kind byte 7 touches it, and the table of placed
// dynamites by kind that stage objects count to know when all are gone.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct Task;
struct SetEntry;
struct qzChunkModel;
struct qzTexList;

struct DynamiteEntry {
    const SetEntry* entry;  // the placement row's identity; null = free
    std::int32_t kind;
    qzVector position;
};
inline constexpr int kDynamiteSlots = 80;
extern DynamiteEntry DynamiteTable[kDynamiteSlots];
// Explosions counted for the stage scripts (read and reset by them).
extern std::int32_t DynamiteBlastCount;

// Empties the table. Run at every stage's object set-up, so registrations of
// an earlier stage (pointing at its freed placement rows) never carry over.
void DynamiteTableReset();
void DynamiteRegister(Task* task);
void DynamiteUnregister(Task* task);
int DynamiteCountByKind(int kind);

// The dynamite's models from the stage's common data; null draws nothing.
struct DynamiteModelSet {
    qzChunkModel* body;
    qzChunkModel* fuse;
    qzTexList* texList;
};
extern DynamiteModelSet DynamiteModels;

void ObjectDynamite(Task* task);
void DynamiteExec(Task* task);
void DynamiteDraw(Task* task);
void DynamiteFlashDraw(Task* task);
void DynamiteFree(Task* task);
