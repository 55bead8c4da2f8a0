// Provisional bodies of stage 16's shared services, standing in until they
// are built.
#include "src/object/stage_object_services.h"

#include "graphics/math/qz_matrix.h"

// Every point of a column is its base centre until the column's random point
// is built.
void ColumnRandomPoint(qzVector* out, float, float) { *out = {0.0f, 0.0f, 0.0f}; }
