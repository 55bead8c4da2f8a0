// The arrow signs "SARROW", the backdrops "TRBACK" and the carriable "PIC".
#include "src/stage_kit/city/o_ce_signs.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Shows an arrow sign with three segments lighting in turn and a stretched backdrop, and hands a
// third model to the shared carryable set-up. Both signs share one exec, which decides afresh each
// frame whether player 1 is near and leaves the answer in the entity's action, 0 for near. The
// arrow's display obeys it, while the backdrop draws regardless. The entity's command is kept in
// the placement entry between one life of the task and the next.
constexpr float kNearX = 60.0f, kNearY = 30.0f, kNearZ = 130.0f;
constexpr std::int32_t kPicValue = 0x300;
constexpr std::uint8_t kPicFlags = 0x34;

void Place(const EntityData* e) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
}

void ArrowDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->action != 0) return;
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol("ce_sarrow"));
    if (!tree || !qzMtxPush()) return;
    // The arrow's row names no list of its own: its model's textures are in
    // the stage's object list, made current here so that the sign never draws
    // with whatever list the object before it left.
    qzTexListSetCurrent(&Stage13ObjTex);
    Place(e);
    if (const auto* root = static_cast<const qzModel*>(tree->model.get())) ModelDrawSorted(root);
    const qzObject* segment = tree->child.get();
    for (int k = 0; k < 3 && segment; ++k, segment = segment->sibling.get()) {
        const float f = CeArrowSegmentFade(FrameCounter, k);
        const auto* model = static_cast<const qzModel*>(segment->model.get());
        // The push comes last in the test, so a skipped segment has nothing to pop.
        if (f <= 0.001f || !model || !qzMtxPush()) continue;
        qzMtxTranslateOrTop(nullptr, segment->pos[0], segment->pos[1], segment->pos[2]);
        ModelDrawSortedFlag(model, ColorLerp(0xFF000000u, 0xFFFFFFFFu, f));
        qzMtxPop();
    }
    qzMtxPop();
}

void BackdropDisplay(Task* task) {
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol("ce_trback"));
    const auto* root = tree ? static_cast<const qzModel*>(tree->model.get()) : nullptr;
    if (!root || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage13ObjTex);
    Place(e);
    // Scale y stretches the width and scale z the height; the depth stays as modelled.
    qzMtxScale(e->scale.y, e->scale.z, 1.0f);
    ModelDrawSorted(root);
    qzMtxPop();
}

void SignSetup(Task* task, TaskFunc display) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = CeSignObjExec;
    task->destructor = CeSignObjDestroy;
    task->display = display;
    e->rot.x = 0; // each catalogue holds one row
    // Takes back what CeSignObjDestroy stored in the placement entry; without an entry it starts
    // at 0.
    e->command = task->setEntry ? task->setEntry->user : 0;
}

} // namespace

float CeArrowSegmentFade(std::uint32_t frame, int k) {
    const int a = static_cast<int>(frame % 90u);
    const int phase = a / 30, s = a % 30;
    // The light runs from segment 2 down to 0 in a cycle of 90 frames. At frame 34 the phase is 1
    // and s is 4, so segment 1 has risen to 0.5 while segment 2 has fallen to 0.5.
    if (k == 2 - phase) return s < 8 ? static_cast<float>(s) * 0.125f : 1.0f;
    // The remainder closes the cycle: in phase 0 it picks segment 0, the last one lit.
    if (k == (3 - phase) % 3 && s < 8) return static_cast<float>(8 - s) * 0.125f;
    return 0.0f;
}

bool CeSignNear(float x, float y, float z) {
    return std::fabs(x) < kNearX && std::fabs(y) < kNearY && std::fabs(z) < kNearZ;
}

void CeSArrowEntry(Task* task) { SignSetup(task, ArrowDisplay); }
void CeTrBackEntry(Task* task) { SignSetup(task, BackdropDisplay); }

void CeSignObjExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->colli) CollisionListAdd(task);
    // Hidden until proven near, so a missing player 1 leaves the arrow hidden.
    e->action = 1;
    const EntityData* p1 = PlayerEntities[0];
    if (!p1) return;
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    qzMtxRotY(&m, -e->rot.y);
    // The inverse of Place: the sign's position is taken off first, then its turn, so the near box
    // turns with the sign.
    qzMtxTranslate(&m, -e->pos.x, -e->pos.y, -e->pos.z);
    qzVector local;
    qzPointTransform(&m, &p1->pos, &local, 0);
    if (CeSignNear(local.x, local.y, local.z)) e->action = 0;
}

void CeSignObjDestroy(Task* task) {
    task->work2 = nullptr;
    task->work3 = nullptr;
    if (task->setEntry) task->setEntry->user = task->entity->command;
}

void CePicEntry(Task* task) {
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol("ce_pic"));
    if (!model) {
        task->exec = ObjectClipOnly; // nothing of it in the data
        return;
    }
    ComObjSetupCarryable(task, &Stage13ObjTex, model, kPicValue, kPicFlags);
}
