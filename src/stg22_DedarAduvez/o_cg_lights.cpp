// The small decorations: the carryable block "PIC", the flickering panel
// "LIGHT_A" and the light box "LIGHT_BCDE" with its chase of lamps.
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj_physics.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stg22_DedarAduvez/stg22_decor.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/stg22_DedarAduvez/stg22_texlists.h"
#include "src/world/set.h"

namespace {

constexpr int kLampFrames = 30;
constexpr int kLampFade = 8;
constexpr int kLampCounts[4] = {4, 2, 2, 4};

using platform::crt::Rand01;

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
    auto* model = const_cast<qzModel*>(CgModelOf(panel));
    if (!model || !qzMtxPush()) return;
    // The panel is scaled by its parameters: its bounding radius grows by
    // the larger of the two for the draw, so it is not clipped too early.
    const float radius = model->radius;
    model->radius = radius * LightPanelRadiusScale(e->scale.x, e->scale.y);
    qzTexListSetCurrent(&Stage22PanelTexLists[e->index % 3]);
    CgObjectFrame(e);
    qzMtxScale(e->scale.x + 1.0f, e->scale.y + 1.0f, 1.0f);
    // The stage's models take the sorted-draw path, which draws the opaque
    // meshes now and queues the translucent ones by depth.
    ModelDrawSorted(model);
    model->radius = radius;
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
    // Kinds with a panel draw it with the picture of the moment; the lamps
    // of kind 3 alone take the lamp list.
    qzTexListSetCurrent(kind != 3 ? &Stage22LightBoxTexLists[e->index % 3] : &Stage22LampTexList);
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

float LightPanelRadiusScale(float p1, float p2) { return (p1 > p2 ? p1 : p2) + 1.0f; }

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
