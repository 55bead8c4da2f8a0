// The stepping bars "DITCH": every eleventh frame each bar steps; the outer
// bar fades as the counter runs.
#include "src/stage_kit/final_base/o_cg_ditch.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/world/set.h"

namespace {

// One step's length: bars rest only on multiples of it, from 0 down to -47.0, and turn when a step
// would leave that range.
constexpr float kBarStep = 9.4f;

qzTexName g_ditchNames[3] = {{"miu32_cg001", 0, nullptr}, {"miu64_cg009", 0, nullptr}, {"miu64_cg020", 0, nullptr}};

void DitchExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The counter climbs from 0 to 11 over eleven calls; the next call resets it and steps both
    // bars.
    if (e->counter <= 10) {
        ++e->counter;
        return;
    }
    e->counter = 0;
    // Bits 1 and 2 of the command byte hold each bar's direction (set: moving out), unpacked
    // because DitchBarStep flips a bool.
    bool out1 = e->command & 1, out2 = e->command & 2;
    DitchBarStep(&e->scale.x, &out1);
    DitchBarStep(&e->scale.y, &out2);
    e->command = static_cast<std::uint8_t>((out1 ? 1 : 0) | (out2 ? 2 : 0));
}

void DitchDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* base = CgTemplate("draw_cg_ditch");
    if (!base || !qzMtxPush()) return;
    // The weight is 1 at counter 0, 0.6 at 2 and 0 at 5; later counts go negative, hence the
    // clamp.
    float fade = 1.0f - 2.0f * e->counter / 10.0f;
    if (fade < 0.0f) fade = 0.0f;
    if (fade > 1.0f) fade = 1.0f;
    qzTexListSetCurrent(&DitchTexList);
    CgObjectFrame(e);
    qzMtxTranslateOrTop(nullptr, 0.0f, -0.2f, 0.0f);
    ModelDrawSorted(CgModelOf(base));
    if (const qzObject* bar = base->child.get()) {
        qzMtxPush();
        qzMtxTranslateOrTop(nullptr, bar->pos[0], bar->pos[1], bar->pos[2] + e->scale.y);
        ModelDrawSorted(CgModelOf(bar));
        qzMtxPop();
        qzMtxPush();
        qzMtxTranslateOrTop(nullptr, bar->pos[0], bar->pos[1], bar->pos[2] + e->scale.x);
        ModelDrawSortedFlag(CgModelOf(bar), ColorLerp(0xFF000000u, 0xFFFFFFFFu, fade));
        qzMtxPop();
    }
    qzMtxPop();
}

} // namespace

qzTexList DitchTexList = {g_ditchNames, 3};
qzTexList* const DitchTexLists[] = {&DitchTexList, nullptr};

void DitchBarStep(float* offset, bool* out) {
    if (*out) {
        *offset += kBarStep;
        // The 0.1 margin absorbs float rounding, so a bar stepping from -9.4 to about 0 stays
        // there one step before turning back to -9.4.
        if (*offset > 0.1f) {
            *offset = -kBarStep;
            *out = false;
        }
    } else {
        *offset -= kBarStep;
        // From -47.0 the next step would give -56.4, so the bar turns at once to -37.6.
        if (*offset < -50.0f) {
            *offset = -37.6f;
            *out = true;
        }
    }
}

void ObjectDitch(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = DitchExec;
    task->display = DitchDisplay;
    task->destructor = NullTaskFunc;
    task->entity->scale.x = 0.0f;
    // The second bar starts one step ahead, keeping the two apart.
    task->entity->scale.y = -kBarStep;
    task->entity->command = 0;
}
