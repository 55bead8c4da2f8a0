// The harbour's breakable board: it breaks into pieces at a touch and stays
// broken for the rest of the stage (its placement's user byte keeps it).
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/particlecore.h"
#include "src/player/player.h"
#include "src/stage_kit/harbour/stg10_birds.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg10_objects.h"
#include "src/world/set.h"

namespace {

// Runs a board that shatters when touched and remembers it. The entity's action holds the state:
// it is loaded from the placement's user byte at the start, changed by the exec on a touch, and
// written back by the destructor, so a board placed again comes back as it was left. The state
// also picks the collision box, the larger one belonging to a board already broken.
CollisionShape BoardBox(bool broken) {
    CollisionShape s{};
    s.kind = kShapeBox;
    if (broken) s.a = 55.0f, s.b = 10.0f, s.c = 75.0f;
    else s.a = 25.0f, s.b = 5.0f, s.c = 45.0f;
    return s;
}

} // namespace

void ObjectMhBoab(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = BoabExec;
    task->display = BoabDisplay;
    task->destructor = BoabDestructor;
    EntityData* e = task->entity;
    e->action = static_cast<std::uint8_t>(PlacementGetUserByte(task));
    const CollisionShape shape = BoardBox(e->action == kBoabBroken);
    CollisionInit(task, &shape, 1, 4);
}

void BoabExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->action == kBoabIntact) {
        if (e->colli && (e->colli->flags & kColliTouched)) {
            const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("mh_boab_pieces"));
            // The pieces inherit player 1's vertical speed less 0.1, so a hard landing throws them
            // down faster; without a player they start at -0.1.
            const float vy = PlayerMoveWorks[0] ? PlayerMoveWorks[0]->velocity.y : 0.0f;
            const qzVector base = {0.0f, vy - 0.1f, 0.0f};
            if (parts) EfCrash3DBreakObject(e->rot.y, &e->pos, parts, 7, 1.0f, 1.0f, -1000.0f, &base, 0x8010, 30.0f);
            SePlay(5);
            VibrationStart(0, 6, 25, 1);
            // Set before the deletion, because the destructor stores this value in the placement.
            e->action = kBoabBroken;
            TaskSetDeleted(task);
            return;
        }
        CollisionListAdd(task);
        return;
    }
    // A broken board is listed for collision only while player 1 is below it.
    if (PlayerEntities[0] && PlayerEntities[0]->pos.y < e->pos.y) CollisionListAdd(task);
}

void BoabDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->action != kBoabIntact) return;
    const qzObject* o = MhTemplate("draw_mh_boab");
    if (!o || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage10ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(MhModelOf(o));
    qzMtxPop();
}

void BoabDestructor(Task* task) {
    // Also runs when an intact board goes out of range, which stores the intact state again.
    if (task->setEntry) task->setEntry->user = task->entity->action;
}
