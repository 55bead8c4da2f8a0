// The two launchers a player runs or stands on: the dash panel "KASOKU" that
// sends a grounded player off at a set speed without control for a while, and
// the jump launcher "BIGJUMP", moving land that keeps pushing a player who
// stands on it forward and up for 21 frames.
#include "src/object/o_dashpanel.h"

#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdint>
#include <cstring>

LauncherModelSet LauncherModels;

namespace {

CollisionShape MakePanelShape() {
    CollisionShape s{};
    s.kind = kShapeCapsule;
    s.contact = 0x70;
    s.damage = 0xE0;
    s.a = 10.0f;
    s.b = 4.44f;
    return s;
}
CollisionShape g_panelShape = MakePanelShape();

// The panel keeps two plain numbers in its slots: the arrow animation counter
// (work 2) and the cooldown (work 4).
std::intptr_t Slot(void* const& slot) { return reinterpret_cast<std::intptr_t>(slot); }
void SetSlot(void*& slot, std::intptr_t v) { slot = reinterpret_cast<void*>(v); }

void PanelRelease(Task* task) {
    task->work2 = nullptr;
    task->work3 = nullptr;
    task->work4 = nullptr;
    task->exec = TaskDelete;
}

void PanelDisplay(Task* task) {
    const EntityData* e = task->entity;
    SetSlot(task->work2, (Slot(task->work2) + 0xE38) & 0xFFFF);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The arrow mesh's texture runs on the panel's own 16-bit counter.
    if (LauncherModels.panel[1] && LauncherModels.panelAnim)
        MeshFrameAnimApply(static_cast<qzChunkModel*>(LauncherModels.panel[1]), static_cast<int>(Slot(task->work2)),
                           LauncherModels.panelAnim);
    qzTexListSetCurrent(LauncherModels.panelTexList);
    for (void* m : LauncherModels.panel)
        if (m) qzChunkModelDrawCached(m);
    qzMtxPop();
}

} // namespace

void ObjectDashPanel(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    switch (e->action) {
    case 0:
        SetSlot(task->work2, 0);
        e->action = 1;
        e->command = 13;
        task->display = PanelDisplay;
        task->destructor = PanelRelease;
        CollisionInitShared(task, &g_panelShape, 1, 4);
        if (e->scale.x <= 0.0f) e->scale.x = 14.0f;
        if (e->scale.y <= 0.0f) e->scale.y = 60.0f;
        break;
    case 1: {
        std::intptr_t cooldown = Slot(task->work4);
        if (cooldown > 0) SetSlot(task->work4, --cooldown);
        if (Task* toucher = CollisionHitByPlayerTask(task)) {
            const int n = toucher == PlayerTasks[1] ? 1 : 0;
            const EntityData* p = PlayerEntities[n];
            if (p && (p->flags & kEntityOnGround) && (cooldown == 0 || n != e->command)) {
                const qzVector speed{e->scale.x, 0.0f, 0.0f};
                const int frames = static_cast<int>(std::ceil(e->scale.y));
                PlayerLaunchWithSpeed(n, &speed, e->rot.x, e->rot.y, e->rot.z, frames);
                SetSlot(task->work4, frames);
                SePlayAt(0x1003, &e->pos.x, nullptr, 0, 127);
                VibrationStart(n, 4, 15, 1);
                e->command = static_cast<std::uint8_t>(n);
            }
        }
        CollisionListAdd(task);
        break;
    }
    default: e->action = 0; break;
    }
}

// --- Jump launcher ---

namespace {

qzObject* RecordOf(Task* t) { return static_cast<qzObject*>(t->work2); }
std::int32_t* Countdowns(Task* t) { return &static_cast<TaskWork3*>(t->work3)->w[0].i; }

// The record came from the land pool, not the allocator: its slot is cleared.
// The countdowns live in the stock work-3 block, which deletion frees.
void LauncherRelease(Task* task) {
    if (qzObject* r = RecordOf(task)) {
        LandDynamicRemove(task, r);
        LandDynamicFree(r);
    }
    task->work2 = nullptr;
}

void LauncherDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!LauncherModels.launcher || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    // The launcher keeps no counter of its own: its texture runs on the
    // stage's frame counter.
    if (LauncherModels.launcherAnim)
        MeshFrameAnimApply(static_cast<qzChunkModel*>(LauncherModels.launcher), static_cast<int>(StageFrameCounter),
                           LauncherModels.launcherAnim);
    qzTexListSetCurrent(LauncherModels.launcherTexList);
    qzChunkModelDrawCached(LauncherModels.launcher);
    qzMtxPop();
}

// The land record stands where the launcher stands, at scale 1.
void PlaceRecord(qzObject* r, const EntityData* e) {
    r->pos[0] = e->pos.x, r->pos[1] = e->pos.y, r->pos[2] = e->pos.z;
    r->ang[0] = e->rot.x, r->ang[1] = e->rot.y, r->ang[2] = e->rot.z;
    r->scl[0] = r->scl[1] = r->scl[2] = 1.0f;
}

void Launch(Task* task, int n, std::int32_t countdown) {
    const EntityData* e = task->entity;
    const qzVector speed{e->scale.x, e->scale.z + 3.2f, 0.0f};
    const int angleY = e->rot.y + 0x8000;
    const int t = static_cast<int>(std::ceil(e->scale.y));
    if (t < 0) {
        PlayerLaunchWithSpeed(n, &speed, 0, angleY, 0, -t);
    } else if (!PlayerRestartPending(n)) {
        PlayerLaunchWithSpeed(n, &speed, 0, angleY, 0, t);
        if (PlayerEntities[n]) PlayerEntities[n]->command = 5;
    }
    SePlayOwnedIfIdleAt(0x1003, &e->pos.x, task, 127, 60);
    if (countdown == 20) VibrationStart(n, 4, 15, 1);
}

} // namespace

float JumpLauncherReach() { return LauncherModels.landRadius + 32.0f; }

void ObjectJumpLauncher(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (!task->work3) return;  // the row gives work 3
    std::int32_t* count = Countdowns(task);
    switch (e->action) {
    case 0:
        task->display = LauncherDisplay;
        task->destructor = LauncherRelease;
        e->action = 1;
        if (LauncherModels.landTemplate) {
            if (qzObject* r = LandDynamicAlloc()) {
                std::memcpy(r, LauncherModels.landTemplate, sizeof(qzObject));
                PlaceRecord(r, e);
                task->work2 = r;
                LandDynamicAdd(0x101 | LandDynamicSizeClass(JumpLauncherReach()), r, task);
            }
        }
        count[0] = count[1] = 0;
        break;
    case 1:
        if (qzObject* r = RecordOf(task)) PlaceRecord(r, e);
        if (PlayerWithinRadius(&e->pos, JumpLauncherReach())) {
            e->flags |= 0x100;
            for (int n = 0; n < 2; ++n) {
                if (count[n] > 0) {
                    Launch(task, n, count[n]);
                    --count[n];
                } else if (PlayerEntities[n] && (PlayerEntities[n]->flags & 0x3) && PlayerWorks[n] &&
                           PlayerWorks[n]->standingLand == task) {
                    count[n] = 20;
                    Launch(task, n, count[n]);
                }
            }
        } else {
            e->flags &= static_cast<std::uint16_t>(~0x100);
            count[0] = count[1] = 0;
        }
        break;
    default: e->action = 0; break;
    }
}
