// What the land-bearing objects of stage 22 and the bases after it share: a
// model template of the data library copied into a moving-land record at the
// object's place, and the size class of its land flags.
#pragma once
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"

#include <cstdint>

struct EntityData;
struct qzModel;

// A template object of the data library by name; null without the data.
const qzObject* CgTemplate(const char* symbol);
float CgModelRadius(const qzObject* o);
const qzModel* CgModelOf(const qzObject* o);
// The template with its two low evaluation flags cleared, at the entity's
// position and rotation (x, y, z), scale 1.
void CgLandRecordFrom(qzObject* out, const qzObject* source, const EntityData* e);
// The land flags for a reach r: 0x1 above 200, 0x20000001 above 100,
// 0x40000001 above 30, else 0x60000001.
std::uint32_t CgLandFlags(float r);
// The object frame: translate to the position, rotate Z, Y, X (each when
// not 0), on the matrix stack's top.
void CgObjectFrame(const EntityData* e);
// The depth of a world point in front of the camera being drawn (the view
// matrix on the stack's top; the view looks along -z).
float CgViewDepth(const qzVector* point);
