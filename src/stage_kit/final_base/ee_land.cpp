// The engine room's moving-land records.
#include "src/stage_kit/final_base/ee_land.h"

#include "src/stage_kit/final_base/cg_land.h"
#include "src/world/land.h"

// Fills a land record from a template and registers it under its owner task. The record is zeroed
// first, so a null template leaves it without a model, and adding and removing then both do
// nothing. Fill the record before adding it, and pass the same record to the removal.
void EeLandCopy(qzObject* out, const qzObject* source, const qzVector& at, std::int32_t yaw, std::uint32_t addFlags) {
    *out = qzObject{};
    if (!source) return;
    *out = *source;
    out->evalFlags = (out->evalFlags & ~0x3u) | addFlags;
    out->pos[0] = at.x;
    out->pos[1] = at.y;
    out->pos[2] = at.z;
    out->ang[0] = 0;
    out->ang[1] = yaw;
    out->ang[2] = 0;
}

std::uint32_t EeLandFlags(float modelRadius, std::uint32_t family) {
    // The margin can raise the class: a radius of 20 is sized as 35.
    return family | LandDynamicSizeClass(modelRadius + 15.0f);
}

float EeLandRadius(const qzObject* record) { return record && record->model ? CgModelRadius(record) : 0.0f; }

void EeLandAdd(Task* task, qzObject* record, std::uint32_t family) {
    if (!record->model) return;
    LandDynamicAdd(EeLandFlags(EeLandRadius(record), family), record, task);
}

void EeLandRemove(Task* task, qzObject* record) {
    // The same model test as in the add, so the model must not change in between.
    if (record->model) LandDynamicRemove(task, record);
}
