// Scaled model drawing with the clip sphere kept right, the permanent tint of
// a model's vertex colours, and one dust puff thrown in a random tilt.
#pragma once
#include "graphics/math/qz_matrix.h"

struct qzChunkModel;
struct qzModel;

// Each leaves the caller's matrix scaled and the model's radius as it was.
void DrawModelScaled(qzChunkModel* model, float s);
void DrawModelScaledMax(const qzVector* scale, qzChunkModel* model);
void DrawModelScaledByMaxAxis(const qzVector* scale, qzChunkModel* model);
// A display-list model under the scale, lit by the lights near `position`.
void DrawModelScaledMaxEx(const qzVector* scale, const qzVector* position, const qzAngle3* rotation, qzModel* model,
                          float lightRadius);

// Multiplies every vertex colour of the model's single position-and-colour
// chunk by 0xFF802838, in place. A model whose colours this call left tinted
// is not tinted again (stages tint at every set-up); fresh data read into the
// same place is. 1 when it tinted now, else 0 (tinted already, or not a
// single chunk of that type).
int ChunkModelTintVertices(qzChunkModel* model);
// Forgets every tinted model (tests; a new game data set).
void ChunkModelTintForget();

void EffSpawnDustRandomTilt(const qzVector* position, const qzVector* velocity, float distance, float scale);
