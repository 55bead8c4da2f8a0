// 3D line batches: coloured segments and points collected per kind and colour
// in at most eight batches, each a level-5 task that draws all its points in
// one call per camera view; and four small vector and matrix routines.
#pragma once
#include <cstdint>

struct Task;
struct qzVector;

inline constexpr int kLineBatches = 8;
inline constexpr int kLineBatchPoints = 512;

// Kinds 0 to 2 are line lists (a call adds a segment), 3 to 5 point lists;
// kind 2 lines blend with preset 8 and kind 5 points are brightened; kinds 0
// and 3 draw in the display pass, the others after the sorted pass.
struct LineBatch {
    std::int32_t count;
    std::int32_t kind;
    std::uint32_t colour;
    qzVector* points;  // kLineBatchPoints
};
extern LineBatch LineBatches[kLineBatches];
// The batch tasks; null for a free batch.
extern Task* LineBatchTasks[kLineBatches];

// Adds two points (kinds 0 to 2) or one (kinds 3 to 5). With every batch in
// use a point is drawn at once and a segment is dropped; 1 when the points
// went into a batch, 0 otherwise.
int DrawLine3D(int kind, std::uint32_t colour, const float* points);
void LineBatchExec(Task* task);
void LineBatchEnd(Task* task);

// out = a - b. Kept beside the others as a service; no game code of ours needs it yet.
void VectorSub(qzVector* out, const qzVector* a, const qzVector* b);
// 0 when the sum of squares is not positive.
float PointDistance(const qzVector* a, const qzVector* b);
// Pushes a copy of the top and makes the new top the identity; on a full
// stack the top becomes the identity. Always 1.
int MatrixPushIdentity();
void ConstantColorSet(float r, float g, float b, float a);
