// "TAIMATU": the burning torch of stage 04. It stands in the players' way,
// lights them with a flickering point light while they are near, crackles
// while it is placed and glows above its flame.
#include "src/stg04_FogJungle/stg04_objects.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/ef_objlight.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/stg04_FogJungle/stg04.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

// Fields not set here stay zero from the empty initialiser.
constexpr CollisionShape Shape(std::uint8_t kind, qzVector centre, float a, float b) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x77;
    s.centre = centre;
    s.a = a;
    s.b = b;
    return s;
}

constexpr float kGlowSize = 14.0f;

// TaimatuGlowDisplay calls this with 0 before its billboard and with the stored mode after it;
// distances and colour come from qzFog both times. While FogSuppressed is set the fog is left
// alone.
void FogBack(int mode) {
    if (!FogSuppressed) QXVFogSet(mode, qzFog.near, qzFog.far, qzFog.colour);
}

} // namespace

// The pole and the flame bowl above it.
const CollisionShape kTorchShapes[2] = {
    Shape(kShapeCylinder, {0.0f, 22.0f, 0.0f}, 3.0f, 22.0f),
    Shape(kShapeSphere, {0.0f, 50.0f, 0.0f}, 7.0f, 0.0f),
};
// A warm light, strongest at its centre.
const LightSlot kTorchLight = {{0.0f, -1.0f, 0.0f}, 1.0f, 0.0f, {1.0f, 0.55f, 0.2f}};

void ObjectTaimatu(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = TaimatuExec;
    task->display = TaimatuDisplay;
    task->displaySorted = TaimatuGlowDisplay;
    task->destructor = TaimatuDestroy;
    // The count of 2 must match the length of kTorchShapes.
    CollisionInit(task, kTorchShapes, 2, 4);
    // The loop is started with the entity as its owner, the same key TaimatuDestroy uses to stop
    // it.
    SePlayLoopAt(kTorchSound, e, &e->pos.x, 0);
}

void TaimatuExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* e = task->entity;
    const qzVector at = {e->pos.x, e->pos.y + kTorchLightHeight, e->pos.z};
    // The light is added again on every frame the torch runs, once to each of the two lists.
    // Adding can give null, and then there is no light to flicker. A torch whose foot is at height
    // 100 is lit from 130.
    for (int list = 0; list < 2; ++list)
        if (LightSlot* light = ObjLightAddPoint(list, &at, &kTorchLight, kTorchLightRange))
            ObjLightFlicker(light);
    // Also repeated each frame, after the range check, so a clipped torch does not enter its
    // shapes.
    CollisionListAdd(task);
}

void TaimatuDisplay(Task* task) {
    if (!Stage04Models.torch) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage04ObjectTexList);
    // A failed push returns before the transforms, so they never change the caller's matrix.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzObjectDraw(Stage04Models.torch);
    qzMtxPop();
}

void TaimatuGlowDisplay(Task* task) {
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&EffCommonTexList);
    FogOnFlag = 0;
    FogBack(0);
    // Only the blend bits are replaced and the rest of the material's attributes survive. The
    // material pointer may be null, hence the test here and again after the draw.
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x84000000u;
    const qzVector at = {e->pos.x, e->pos.y + kTorchGlowHeight, e->pos.z};
    BillboardDrawTex(0, &at, 0, kGlowSize, kGlowSize, 0xFFFFFFFFu, 0, 0.0f);
    // The material is shared drawing state, so the blend bits are set again for whatever is drawn
    // next; fog follows below.
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | 0x94000000u;
    FogOnFlag = 1;
    FogBack(qzFog.mode);
}

void TaimatuDestroy(Task* task) {
    // The crackle loops and would not end by itself, so it is stopped with the task.
    SeStopByOwner(task->entity);
}
