// The crushing weight "BUNCHIN": a large block hanging above its base that
// drops onto it (at once, onto a player below, or as a switch says), shakes
// the ground, bounces, settles and rises back; its top is moving land, and it
// casts a projected shade.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "src/effect/ef_shade.h"

#include <cstdint>

struct Task;
struct qzObject;
struct qzChunkModel;
struct qzTexList;

// Work area 2 of a weight.
struct BunchinWork {
    float h;             // the block's height above the base
    qzObject* land;      // the block's moving-land record (from the land pool)
    float floorOffset;   // where a player under it stands, relative to the base (never above 0)
    ShadeTexture shade;  // the block seen from above, projected on the land below
};

// The weight's models from the stage data; null draws (and registers) nothing.
struct BunchinModelSet {
    const qzObject* blockNode;  // copied as its land
    float modelRadius;
    qzChunkModel* frame;
    qzChunkModel* warning[2];
    qzChunkModel* top;
    qzTexList* texList;
};
extern BunchinModelSet BunchinModels;

// Whether `point` minus `centre`, turned by minus `angle` about y, lies
// strictly inside the half sizes.
int BunchinInBox(const qzVector* centre, std::int32_t angle, const qzVector* point, float hx, float hy, float hz);
float BunchinHangingHeight(const Task* task);

void ObjectBunchin(Task* task);
void BunchinExec(Task* task);
void BunchinDraw(Task* task);
// First display pass: the block rendered top-down into its shade texture,
// and a projected light of kind 2 that carries the shade to the land.
void BunchinShadeRender(Task* task);
void BunchinFree(Task* task);
