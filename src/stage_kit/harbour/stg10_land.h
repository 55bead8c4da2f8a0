// What the harbour's land-bearing objects share: their land record copied
// from a model template of the data library, the model's radius and centre,
// and the object's local-to-world turn (translation, then the yaw).
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct EntityData;
struct qzModel;
struct qzTexList;

// The stage's object texture list ("objtex_stg10").
extern qzTexList* Stage10ObjectTextures;

// A template object of the data library by name; null without the data.
const qzObject* MhTemplate(const char* symbol);
// The drawing tree that goes with a land template ("object_mh_x" is drawn
// by "draw_mh_x"); null without the data.
const qzObject* MhDrawTree(const char* landSymbol);
// The radius and centre of a node's model (0 without a model).
float MhModelRadius(const qzObject* o);
qzVector MhModelCentre(const qzObject* o);
const qzModel* MhModelOf(const qzObject* o);
// The template copied for the moving-land list: its two low flag bits
// cleared, at the entity's position, rotation (0, yaw, 0).
void MhLandRecordFrom(qzObject* out, const qzObject* source, const EntityData* e);
// A point in the object's frame to the world: turned by the yaw (when not
// 0), then moved to the entity's position.
qzVector MhLocalToWorld(const EntityData* e, const qzVector& local);
// The size class for a reach r against the harbour's thresholds: `base`
// above 200, base | 0x20000000 above 100, base | 0x40000000 above 30, else
// base | 0x60000000.
std::uint32_t MhLandClass(float r, std::uint32_t base);
