// Uniformly scaled drawing shared by stage objects.
#include "src/object/model_scaled.h"

#include <algorithm>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"

void DrawMeshModelScaled(qzModel* model, float s) {
    if (!model) {
        qzMtxScale(s, s, s);
        return;
    }
    // The old radius is kept as a copy because dividing by s afterwards would fail at scale 0 and
    // could drift through rounding.
    const float radius = model->radius;
    model->radius = radius * s;
    qzMtxScale(s, s, s);
    qzModelDraw(model);
    model->radius = radius;
}

int DrawMeshModelScaledMax(qzModel* model, float sx, float sy, float sz) {
    qzMtxScale(sx, sy, sz);
    if (!model) return 0;
    const float radius = model->radius;
    // One radius must cover the longest stretch: radius 10 at scales 1, 3 and 2 becomes 30 for the
    // draw.
    model->radius = radius * std::max({sx, sy, sz});
    const int drawn = qzModelDraw(model);
    model->radius = radius;
    return drawn;
}

void ApplyUniformScale(float* record, float s) {
    if (!record) {
        qzMtxScale(s, s, s);
        return;
    }
    // A non-null record must hold at least four writable floats.
    const float kept = record[3];
    record[3] = kept * s;
    qzMtxScale(s, s, s);
    record[3] = kept;
}
