// The small decorations: the stepping bars "DITCH", the carryable block
// "PIC", the flickering panel "LIGHT_A" and the light box "LIGHT_BCDE" with
// its chase of lamps.
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj_physics.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stg22_DedarAduvez/stg22_decor.h"
#include "src/stg22_DedarAduvez/stg22_land.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/world/set.h"

namespace {

constexpr float kBarStep = 9.4f;
constexpr int kLampFrames = 30;
constexpr int kLampFade = 8;
constexpr int kLampCounts[4] = {4, 2, 2, 4};

using platform::crt::Rand01;

// --- DITCH ---

void DitchExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->counter <= 10) {
        ++e->counter;
        return;
    }
    e->counter = 0;
    bool out1 = e->command & 1, out2 = e->command & 2;
    DitchBarStep(&e->scale.x, &out1);
    DitchBarStep(&e->scale.y, &out2);
    e->command = static_cast<std::uint8_t>((out1 ? 1 : 0) | (out2 ? 2 : 0));
}

void DitchDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* base = CgTemplate("draw_cg_ditch");
    if (!base || !qzMtxPush()) return;
    float fade = 1.0f - 2.0f * e->counter / 10.0f;
    if (fade < 0.0f) fade = 0.0f;
    if (fade > 1.0f) fade = 1.0f;
    qzTexListSetCurrent(Stage22ObjectTextures);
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

// --- LIGHT_A and LIGHT_BCDE ---

void PictureFlicker(EntityData* e) {
    if (e->counter < 3) {
        ++e->counter;
        return;
    }
    e->counter = 0;
    e->index = static_cast<std::uint8_t>(static_cast<int>(Rand01() * 100.0f) % 3);
}

void LightAExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    PictureFlicker(task->entity);
}

void LightADisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* panel = CgTemplate("draw_cg_light_a");
    if (!panel || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage22ObjectTextures);
    CgObjectFrame(e);
    qzMtxScale(e->scale.x + 1.0f, e->scale.y + 1.0f, 1.0f);
    ModelDrawSorted(CgModelOf(panel));
    qzMtxPop();
}

void LightBoxExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->command = static_cast<std::uint8_t>(LightBoxKind(e->scale.x));
    PictureFlicker(e);
}

void LightBoxDisplay(Task* task) {
    const EntityData* e = task->entity;
    const int kind = e->command & 3;
    static const char* const kTrees[4] = {"draw_cg_light_b", "draw_cg_light_c", "draw_cg_light_d", "draw_cg_light_e"};
    const qzObject* tree = CgTemplate(kTrees[kind]);
    if (!tree || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage22ObjectTextures);
    CgObjectFrame(e);
    if (kind != 3) ModelDrawSorted(CgModelOf(tree));
    const int n = kLampCounts[kind];
    int i = 0;
    for (const qzObject* lamp = tree->child.get(); lamp && i < n; lamp = lamp->sibling.get(), ++i) {
        const float b = LightBoxLamp(n, FrameCounter, i);
        if (b > 0.001f) ModelDrawSortedFlag(CgModelOf(lamp), ColorLerp(0xFF000000u, 0xFFFFFFFFu, b));
    }
    qzMtxPop();
}

} // namespace

void DitchBarStep(float* offset, bool* out) {
    if (*out) {
        *offset += kBarStep;
        if (*offset > 0.1f) {
            *offset = -kBarStep;
            *out = false;
        }
    } else {
        *offset -= kBarStep;
        if (*offset < -50.0f) {
            *offset = -37.6f;
            *out = true;
        }
    }
}

int LightBoxKind(float p1) {
    int kind = static_cast<int>(p1);
    if (kind < 0) kind = 0;
    if (kind > 3) kind = 3;
    return kind;
}

float LightBoxLamp(int n, std::uint32_t frame, int i) {
    const int d = static_cast<int>(frame % static_cast<std::uint32_t>(kLampFrames * n));
    const int s = d / kLampFrames, f = d % kLampFrames;
    const int lit = n - 1 - s;
    if (i == lit) return f < kLampFade ? f * 0.125f : 1.0f;
    if (i == (lit + 1) % n && f < kLampFade) return (kLampFade - f) * 0.125f;
    return 0.0f;
}

void ObjectDitch(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = DitchExec;
    task->display = DitchDisplay;
    task->destructor = NullTaskFunc;
    task->entity->scale.x = 0.0f;
    task->entity->scale.y = -kBarStep;
    task->entity->command = 0;
}

void ObjectCgPic(Task* task) {
    const qzObject* o = CgTemplate("draw_cg_pic");
    ComObjSetupCarryable(task, Stage22ObjectTextures, CgModelOf(o), 512, kCarryClip);
}

void ObjectLightA(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = LightAExec;
    task->displaySorted = LightADisplay;
    task->destructor = NullTaskFunc;
}

void ObjectLightBcde(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = LightBoxExec;
    task->display = LightBoxDisplay;
    task->destructor = NullTaskFunc;
}
