// The breakable drums and the shed.
#include "src/stage_kit/mine/breakable.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/o_container.h"
#include "src/player/pl_interact.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

// Runs breakable objects from a table of rows, with one set of task functions shared by all of
// them. BreakableCreate hangs a work block on the task, and its row pointer selects shape,
// trigger, sound, score and pieces. BreakableExec keeps the state in the entity's index: 0 is
// whole, Break sets 1, and each later run adds one, throwing the pieces at 2 and ending the task
// at 5. BreakableDestructor gives back the link and the block.
const BreakableRow BreakableRows[kBreakableRows] = {
    {5, "o_pp_drmcn", "o_pp_drmcn", "o_pp_drmcn_break", 6, 0.5f, true, 0, kBreakSoundEveryFrame, 20, true, true, false, false,
     &Stage05DrumTex},
    {6, "o_pm_drmcn", "o_pm_drmcn", "o_pm_drmcn_break", 6, 0.5f, true, 0, kBreakSoundAtBreak, 20, false, true, true, true,
     &Stage06DrumTex},
    {7, "o_cm_drmcn", "o_cm_drmcn", "o_cm_drmcn_break", 6, 0.5f, true, 0, kBreakSoundAtBreak, 20, false, true, true, true,
     &Stage07DrumTex},
    {5, "o_pp_shed", "o_pp_shed", "o_pp_shed_break", 15, 0.3f, false, 6, kBreakSoundWithPieces, 0, false, true, false, false,
     &Stage05ShedTex},
};

namespace {

const CollisionShape kDrumShape = {0, kShapeCylinder, 0x77, 0x20, kShapeDamageable, {0.0f, 9.0f, 0.0f}, 5.0f, 9.0f,
                                   0.0f, 0, 0, 0, 0};
const CollisionShape kShedShape = {0, kShapeSphere, 0x77, 0x20, kShapeDamageable, {0.0f, 10.0f, 0.0f}, 15.0f, 0.0f,
                                   0.0f, 0, 0, 0, 0};

using platform::crt::Rand01;
BreakableWork* WorkOf(Task* task) { return static_cast<BreakableWork*>(task->work2); }

bool AttackedByPlayer(Task* task) {
    const CollisionInfo* info = task->entity->colli;
    if (!info || !(info->flags & kColliTouched)) return false;
    // Only the last hit of the frame is asked whether it attacks.
    const int count = CollisionGetHitCount(task);
    const CollisionHitRecord* h = count > 0 ? CollisionGetHitRecord(task, count - 1) : nullptr;
    return h && PlayerIsAttackingObject(task, h->other) == 1;
}

bool BreaksNow(Task* task, const BreakableWork* w) {
    // The link word, whose address BreakableCreate registers, breaks the object without a hit once
    // it is nonzero, whatever trigger the row names.
    if (w->link) return true;
    if (w->row->breaksOnAttack) return AttackedByPlayer(task);
    return (task->entity->flags & 0x4) != 0;
}

void Break(Task* task, const BreakableRow* row) {
    EntityData* e = task->entity;
    const qzVector at = {e->pos.x, e->pos.y + 10.0f, e->pos.z};
    for (int i = 0; i < 17; ++i) {
        const float distance = 6.0f + 3.0f * Rand01();
        const float speed = 1.0f + 0.7f * Rand01();
        const float scale = 3.0f + 4.0f * Rand01();
        EffSpawnDustRandomDir(&at, distance, speed, scale);
    }
    // Moves BreakableExec to its breaking branch from the next run on, so the one-time recoil,
    // sound and score below cannot repeat.
    e->index = 1;
    // The recoil goes to player index 0 whoever broke the object.
    if (row->recoil) PlayerRecoilFromEnemy(0);
    if (row->soundWhen == kBreakSoundAtBreak) ComObjPlaySe(row->sound, &e->pos);
    if (row->score && !row->scoreEveryFrame) ScoreAdd(row->score);
}

} // namespace

void BreakableCreate(Task* task, const BreakableRow* row) {
    if (ClipObjectByPlacementRange(task)) return;
    // The block comes from a calloc so that link starts at 0; a nonzero link would break the
    // object on its first run.
    auto* w = static_cast<BreakableWork*>(MemCallocTagged(1, sizeof(BreakableWork), row->source, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    w->row = row;
    task->work2 = w;
    task->exec = BreakableExec;
    task->display = BreakableDisplay;
    task->destructor = BreakableDestructor;
    EntityData* e = task->entity;
    e->command = 0;
    e->index = 0;
    // breaksOnAttack also picks the shape: rows broken by a player's attack get the cylinder,
    // while those waiting for entity flag 0x4 get the sphere.
    CollisionInit(task, row->breaksOnAttack ? &kDrumShape : &kShedShape, 1, 4);
    // The low five bits of rot.z serve as a link number from 0 to 31 (0x25 gives 5), not as an
    // angle; BreakableDisplay turns the model by rot.y alone.
    ObjLinkRegister(static_cast<std::int32_t>(e->rot.z & 0x1f), &w->link);
}

void BreakableExec(Task* task) {
    // While this returns true nothing below runs, even halfway through a break.
    if (ClipObjectByPlacementRange(task)) return;
    BreakableWork* w = WorkOf(task);
    const BreakableRow* row = w->row;
    EntityData* e = task->entity;
    if (e->index == 0) {
        if (BreaksNow(task, w)) Break(task, row);
        // A whole object is listed again on each run, including the one in which it breaks; after
        // that the row decides whether it still collides.
        CollisionListAdd(task);
        return;
    }
    if (row->collideWhileBreaking) CollisionListAdd(task);
    if (row->soundWhen == kBreakSoundEveryFrame) ComObjPlaySe(row->sound, &e->pos);
    // Index passes 2 once, two runs after the break, so the pieces are thrown a single time; if
    // their symbol is not found the break goes on without them.
    if (e->index == 2) {
        if (row->soundWhen == kBreakSoundWithPieces) ComObjPlaySe(row->sound, &e->pos);
        if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol(row->pieces))) {
            const qzVector velocity = {0.0f, row->pieceLift, 0.0f};
            EfCrash3DBreakModel(e->rot.y, &e->pos, parts, row->pieceCount, 0.9f, 0.5f, e->pos.y - 10000.0f,
                                &velocity, 0);
        }
    }
    // Reached with index 1 to 5, so a score of 20 is added five times, 100 in all, against once in
    // Break for the other scoring rows.
    if (row->score && row->scoreEveryFrame) ScoreAdd(row->score);
    if (e->index > 4) {
        // Only a task with a set entry is retired through it; one without is simply deleted.
        if (task->setEntry)
            ObjectRetire(task);
        else
            task->exec = TaskDelete;
        return;
    }
    ++e->index;
}

void BreakableDisplay(Task* task) {
    const BreakableWork* w = WorkOf(task);
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol(w->row->model));
    // The model is tested before the push, so an early return leaves no matrix on the stack.
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(w->row->texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (w->row->sortedModel)
        ModelDrawSorted(model);
    else
        qzModelDraw(model);
    qzMtxPop();
}

void BreakableDestructor(Task* task) {
    BreakableWork* w = WorkOf(task);
    if (!w) return;
    if (task->entity && task->entity->colli) ObjLinkUnregister(&w->link);
    // The registered link address points into this block, so unregistering has to come before the
    // free; the row is read for the tag while the block still exists.
    MemFreeTagged(w, w->row->source, __LINE__);
    task->work2 = nullptr;
}

// These entry points pick their rows by position, so reordering BreakableRows changes which object
// each one creates.
void ObjectPpDrmcn(Task* task) { BreakableCreate(task, &BreakableRows[0]); }
void ObjectPmDrmcn(Task* task) { BreakableCreate(task, &BreakableRows[1]); }
void ObjectCmDrmcn(Task* task) { BreakableCreate(task, &BreakableRows[2]); }
void ObjectPpShed(Task* task) { BreakableCreate(task, &BreakableRows[3]); }
