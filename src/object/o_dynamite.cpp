// Dynamite: registration by placement row, the fuse that waits for a player's
// attack or a kind-7 object, the explosion (score, blast radius, sound, count,
// vibration) and retirement 21 frames later.
#include "src/object/o_dynamite.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/o_item.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/set.h"

#include <cstring>

// The life of a placed dynamite turns on entity->index: 0 while it waits, then a frame counter
// that Explode starts at 1, and the exec, the two draw routines and the destructor pick their
// branch by it. Set-up registers the object before its range check, so one that is out of range
// still counts. Table slots are matched by the address of the placement row, so a placement that
// is set up again is not counted twice. Waiting objects offer themselves for collision each frame,
// while exploding ones no longer do.
DynamiteEntry DynamiteTable[kDynamiteSlots];
std::int32_t DynamiteBlastCount;
DynamiteModelSet DynamiteModels;

namespace {

constexpr std::uint8_t kKindTouchBlows = 7;
// A mask for two bits: Explode clears both, and DynamiteFree looks for a placement with neither
// set.
constexpr std::uint16_t kPlacementGone = kPlacementPresent | kPlacementLoaded;

CollisionShape MakeSphere() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x77;
    s.a = 7.0f;
    return s;
}
const CollisionShape g_sphere = MakeSphere();

// An object without a placement has no row, so registering and unregistering do nothing for it.
const SetEntry* RowOf(const Task* task) { return task->setEntry ? task->setEntry->entry : nullptr; }

bool TouchedByKind7(Task* task) {
    const CollisionInfo* c = task->entity->colli;
    if (!c || !(c->flags & kColliTouched)) return false;
    for (const CollisionHitRecord& h : c->hits) {
        // 0xFF ends the list early; records past it are not read.
        if (h.otherShape == 0xFF) break;
        if (h.other && h.other->entity && h.other->entity->mode == kKindTouchBlows) return true;
    }
    return false;
}

void Explode(Task* task, int attacker) {
    EntityData* e = task->entity;
    e->action = 1;
    e->index = 1;
    ScoreAdd(100);
    ExpManAdd(&e->pos, 100.0f);
    if (EnemyExplosionHook) EnemyExplosionHook(&e->pos, 6);
    SePlayAt(0x100c, &e->pos.x, nullptr, 0, 127);
    // Done at the explosion and not when the flash ends, so DynamiteCountByKind drops at once.
    DynamiteUnregister(task);
    ++DynamiteBlastCount;
    // A touch of a kind-7 object leaves no attacker (0xFF): nobody to shake.
    if (attacker == 0 || attacker == 1) VibrationStart(attacker, 2, 20, 1);
    if (PlacementEntry* p = task->setEntry) p->flags &= static_cast<std::uint16_t>(~kPlacementGone);
}

} // namespace

void DynamiteTableReset() { std::memset(static_cast<void*>(DynamiteTable), 0, sizeof DynamiteTable); }

void DynamiteRegister(Task* task) {
    const SetEntry* row = RowOf(task);
    if (!row) return;
    // The whole table is searched before a free slot is taken: unregistering leaves holes, so an
    // existing entry may lie behind a free one. With all 80 slots taken the row is not added.
    for (const DynamiteEntry& d : DynamiteTable)
        if (d.entry == row) return;
    for (DynamiteEntry& d : DynamiteTable) {
        if (d.entry) continue;
        d.entry = row;
        // rot.x holds two values: 0x4003 is kind 3 with a turn of 0x4000. The draw routines mask
        // with 0xFF00 so that the kind does not tilt the model.
        d.kind = task->entity->rot.x & 0xFF;
        d.position = task->entity->pos;
        return;
    }
}

void DynamiteUnregister(Task* task) {
    const SetEntry* row = RowOf(task);
    if (!row) return;
    for (DynamiteEntry& d : DynamiteTable)
        if (d.entry == row) d = {};
}

int DynamiteCountByKind(int kind) {
    int n = 0;
    for (const DynamiteEntry& d : DynamiteTable)
        if (d.entry && d.kind == kind) ++n;
    return n;
}

void ObjectDynamite(Task* task) {
    DynamiteRegister(task);
    if (ClipObjectByPlacementRange(task)) return;
    // A block that is already there is kept. The handlers are set last, so a failed step leaves
    // none of them installed.
    if (!task->work3 && !(task->work3 = TaskAllocWork3())) return;
    if (!CollisionInit(task, &g_sphere, 1, 2) || !EnemyInit(task)) return;
    task->display = DynamiteDraw;
    task->displaySorted = DynamiteFlashDraw;
    task->exec = DynamiteExec;
    task->destructor = DynamiteFree;
}

void DynamiteExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->index > 0) {
        // Explode leaves 1, so the twentieth call after it reaches 21 and removes the object.
        if (++e->index > 20) {
            if (task->setEntry) ObjectRetire(task);
            else task->exec = TaskDelete;
        }
        return;
    }
    const auto* w = static_cast<const EnemyWork*>(task->work2);
    const int attacker = w ? w->catcher : 0xFF;
    const bool hurt = (e->flags & kEntityHurt) && (attacker == 0 || attacker == 1);
    if (hurt || TouchedByKind7(task)) {
        Explode(task, attacker);
        return;
    }
    CollisionListAdd(task);
}

void DynamiteFree(Task* task) {
    EnemyDestructor(task);
    const PlacementEntry* p = task->setEntry;
    // Covers a dynamite that goes without having exploded while both placement bits are clear. If
    // either bit is set, the row stays in the table and is still counted.
    if (p && task->entity->index == 0 && !(p->flags & kPlacementGone)) {
        ScoreAdd(100);
        DynamiteUnregister(task);
    }
    // The small work in slot 3 and the enemy work go with the deletion.
}

void DynamiteDraw(Task* task) {
    const EntityData* e = task->entity;
    if (e->index > 0 || !DynamiteModels.body || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x & 0xFF00);
    qzTexListSetCurrent(DynamiteModels.texList);
    qzChunkModelDrawCached(DynamiteModels.body);
    if (DynamiteModels.fuse) {
        qzFogSwitch(0);
        DrawModelTinted(ColorLerp(0xff202020u, 0xffffffffu, BlinkFactor(6, 18, 5)), DynamiteModels.fuse);
        qzFogSwitch(1);
    }
    qzMtxPop();
}

void DynamiteFlashDraw(Task* task) {
    const EntityData* e = task->entity;
    if (e->index == 0 || !DynamiteModels.body || !qzMtxPush()) return;
    // Fades from 0.95 at index 1 through 0.5 at 10 to 0 at 20; index 21 would give -0.05, hence
    // the clamp below.
    const float strength = 1.0f - static_cast<float>(e->index) / 20.0f;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x & 0xFF00);
    qzTexListSetCurrent(DynamiteModels.texList);
    qzFogSwitch(0);
    DrawModelTinted(ColorLerp(0x00ffffffu, 0xffffffffu, strength > 0.0f ? strength : 0.0f), DynamiteModels.body);
    qzFogSwitch(1);
    qzMtxPop();
}

namespace {
// Every stage's placement starts with this table afresh.
const bool g_resetRegistered = [] {
    SetObjectResetRegister(DynamiteTableReset);
    return true;
}();
} // namespace
