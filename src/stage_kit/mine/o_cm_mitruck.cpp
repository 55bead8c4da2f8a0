// The mine truck "MITRUCK": moving land that breaks for good when a player
// attacks it.
#include "graphics/model/qz_basic_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

constexpr const char* kSource = "o_cm_mitruck";
constexpr int kCrashSound = 5;
// The break parts are passed as a bare pointer, so this count has to match the number of parts
// stored in the data.
constexpr int kBreakPieces = 7;

const CollisionShape kShape = {0, kShapeBox, 0x70, 0xe0, 0, {0.0f, 4.0f, 0.0f}, 15.0f, 4.0f, 10.0f, 0, 0, 0, 0};

MineTruckWork* WorkOf(Task* task) { return static_cast<MineTruckWork*>(task->work2); }
using platform::crt::Rand01;

// Walks the hit records from last to first and needs PlayerIsAttackingObject to answer exactly 1.
// Without kColliTouched no record is read, and a null record is passed over.
bool Attacked(Task* task) {
    const CollisionInfo* info = task->entity->colli;
    if (!info || !(info->flags & kColliTouched)) return false;
    for (int i = CollisionGetHitCount(task) - 1; i >= 0; --i) {
        const CollisionHitRecord* h = CollisionGetHitRecord(task, i);
        if (h && PlayerIsAttackingObject(task, h->other) == 1) return true;
    }
    return false;
}

} // namespace

// A clipped placement returns before anything is allocated. The work block has to arrive zeroed,
// because the exec and the destructor read land.model even when the land template was not found.
void ObjectMiTruck(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<MineTruckWork*>(MemCallocTagged(1, sizeof(MineTruckWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->exec = MiTruckExec;
    task->display = MiTruckDisplay;
    task->destructor = MiTruckDestructor;
    EntityData* e = task->entity;
    e->command = 0;
    e->index = 0;
    if (const auto* templ = static_cast<const qzObject*>(DataLibGetSymbol("o_cm_mitruck_land"))) {
        MineNodeFromTemplate(&w->land, *templ, e);
        w->centre = MineModelCentre(w->land, e);
        // The 15 added to the radius matches the player test in MiTruckExec. The list gets the
        // address of w->land, so the work block must outlive the entry. A land without a model is
        // not added, and the destructor tests the same field.
        if (w->land.model) LandDynamicAdd(1u | MineLandSizeClass(MineModelRadius(w->land) + 15.0f), &w->land, task);
    }
    CollisionInit(task, &kShape, 1, 4);
}

// The entity's index is the break clock. It is 0 while the truck is whole, and the hit sets it to
// 1. The next call only counts, the second throws the pieces at index 2, two more count on, and
// the fifth finds index 5 and ends the task.
void MiTruckExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    MineTruckWork* w = WorkOf(task);
    if (e->index == 0) {
        if (Attacked(task)) {
            const qzVector at = {e->pos.x, e->pos.y + 10.0f, e->pos.z};
            // Each puff draws its own three values: a Rand01 of 0.5 gives distance 7.5, speed 1.35
            // and scale 5.
            for (int i = 0; i < 17; ++i) {
                const float distance = 6.0f + 3.0f * Rand01();
                const float speed = 1.0f + 0.7f * Rand01();
                const float scale = 3.0f + 4.0f * Rand01();
                EffSpawnDustRandomDir(&at, distance, speed, scale);
            }
            e->index = 1;
            // Player 1 recoils whoever broke the truck.
            PlayerRecoilFromEnemy(0);
            ScoreAdd(20);
            SePlay(kCrashSound);
        } else {
            // Listed only while whole, so a breaking truck offers no new contact during its last
            // calls.
            CollisionListAdd(task);
        }
    } else {
        if (e->index == 2) {
            const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("o_cm_mitruck_break"));
            const qzVector velocity = {0.0f, 0.4f, 0.0f};
            if (parts) EfCrash3DBreakModel(e->rot.y, &e->pos, parts, kBreakPieces, 0.9f, 0.5f, e->pos.y - 10000.0f, &velocity, 0);
        }
        if (e->index > 4) {
            // A placed truck goes through its set entry so that it is retired there; a task
            // without an entry can only be deleted.
            if (task->setEntry) ObjectRetire(task);
            else task->exec = TaskDelete;
            return;
        }
        ++e->index;
    }
    // Flag 0x100 is refreshed on each call that gets this far, also during the break: with a model
    // radius of 20 it is set while a player is within 35 of the centre.
    if (w->land.model) {
        if (PlayerWithinRadius(&w->centre, MineModelRadius(w->land) + 15.0f))
            e->flags |= 0x100;
        else
            e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
}

void MiTruckDisplay(Task* task) {
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol("o_cm_mitruck"));
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage07ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The turns run Z, Y, X as in MinePlace, so the drawn truck lines up with its land.
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    ModelDrawSorted(model);
    qzMtxPop();
}

void MiTruckDestructor(Task* task) {
    MineTruckWork* w = WorkOf(task);
    if (!w) return;
    // The land has to leave the dynamic list before the block that holds it is freed.
    if (w->land.model) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
