// Uniformly scaled drawing shared by stage objects.
#include "src/object/model_scaled.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"

void DrawMeshModelScaled(qzModel* model, float s) {
    if (!model) {
        qzMtxScale(s, s, s);
        return;
    }
    const float radius = model->radius;
    model->radius = radius * s;
    qzMtxScale(s, s, s);
    qzModelDraw(model);
    model->radius = radius;
}

void ApplyUniformScale(float* record, float s) {
    if (!record) {
        qzMtxScale(s, s, s);
        return;
    }
    const float kept = record[3];
    record[3] = kept * s;
    qzMtxScale(s, s, s);
    record[3] = kept;
}
