// The guard robots' lock-on cursor: a spinning reticle that chases player 1
// over the ground until the energy gun fires at it, bathing the player in red
// light while they touch.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "graphics/model/qz_object.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/BossGuardRobo/GroboLib/grobo_models.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/world/stage_light.h"

#include <algorithm>
#include <cmath>

// Runs a reticle that pursues a point given by its creator and reacts when the player touches it.
// Grobo3DCursorCreate ties a GroboCursor3D block to a child task; each exec moves the reticle
// while fireFlag is 0, turns it, sets the player's light by contact and lists its shape for
// collision. The display only reads that state. The player's light slot is shared with the rest of
// the game, so the destructor puts it back to 0.
Task* GroboLockCursor = nullptr;

namespace {

constexpr const char* kFile = "b_grobo_3dcur";
// The red default light of hit flashes.
constexpr int kRedLightSlot = 4;

// Packs damage as GroboWalkerShape does: attack in the low two bits, here 0, and defence 3 in the
// two above.
CollisionShape ReticleShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0x10;
    s.damage = kGroboHurtsObjects | kGroboHurtsPlayers | (3 << 2);
    s.a = 12.0f;
    return s;
}
const CollisionShape kReticleShape = ReticleShape();

} // namespace

GroboCursor3D* Grobo3DCursorWork(Task* cursor) {
    return cursor ? static_cast<GroboCursor3D*>(cursor->work2) : nullptr;
}

// Keeps the pointer, not just the value: position is read again on later frames, so it has to
// outlive the cursor. The cursor starts on the target, with previousTarget equal to it, so its
// first step is zero.
Task* Grobo3DCursorCreate(Task* parent, const qzVector* position, float speed) {
    if (!position) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, Grobo3DCursorExec, parent);
    if (!task) return nullptr;
    task->display = Grobo3DCursorDisplay;
    task->destructor = Grobo3DCursorDestroy;
    auto* c = static_cast<GroboCursor3D*>(MemCallocTagged(1, sizeof(GroboCursor3D), kFile, __LINE__));
    if (!c) {
        task->exec = TaskDelete;
        return nullptr;
    }
    task->work2 = c;
    c->followed = position;
    c->speed = speed;
    c->growth = 0.05f;
    c->previousTarget = *position;
    EntityData* e = task->entity;
    e->pos = *position;
    e->scale = {1.0f, 1.0f, 1.0f};
    CollisionInit(task, &kReticleShape, 1, 4);
    if (e->colli) e->colli->flags &= ~kColliProximity;
    return task;
}

// Steps towards where the target stood at the previous call, so the cursor trails by one call.
// With speed 2, a gap of 100 gives a step of 1.94, a gap of 50 a step of 2, and a gap of 1.5 is
// closed exactly. For a speed of zero or more, a zero gap skips the division.
void Grobo3DCursorFollow(GroboCursor3D* cursor, qzVector* position) {
    if (!cursor || !position) return;
    qzVector v = {cursor->previousTarget.x - position->x, cursor->previousTarget.y - position->y,
                  cursor->previousTarget.z - position->z};
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > cursor->speed) {
        const float step = length > 80.0f ? cursor->speed * 0.97f : cursor->speed;
        v = {v.x / length * step, v.y / length * step, v.z / length * step};
    }
    position->x += v.x;
    position->y += v.y;
    position->z += v.z;
    if (cursor->followed) cursor->previousTarget = *cursor->followed;
}

void Grobo3DCursorExec(Task* task) {
    if (ClockStopped) return;
    EntityData* e = task->entity;
    GroboCursor3D* c = Grobo3DCursorWork(task);
    if (c->fireFlag == 0) {
        Grobo3DCursorFollow(c, &e->pos);
        c->size += c->growth;
        // The counter runs from 0 to 60 before it resets, so growth rises by 0.01 once in 61
        // frames of pursuit. Firing puts both back to their starting values.
        if (c->frames == 60) {
            c->growth += 0.01f;
            c->frames = 0;
        } else {
            c->frames += 1;
        }
    } else {
        c->size += 0.6f;
        c->frames = 0;
        c->growth = 0.05f;
    }
    // Keeps the remainder, so the cycle stays even: 2.98 plus 0.05 wraps to 0.03, not to 0.
    if (c->size >= 3.0f) c->size -= 3.0f;

    // Angles count 65536 to a turn: 45 degrees a frame on x, 11.25 on y and about -70 on z.
    c->spin.x += 8192;
    c->spin.y += 2048;
    c->spin.z += -12800;
    // With Rand01 between 0 and 1 the factor lies between 0.5 and 1, so x drifts back by 288 to
    // 576 a frame. The direction on each axis stays fixed; only the pace varies.
    c->wobble.x += static_cast<std::int32_t>((platform::crt::Rand01() * 0.5f + 0.5f) * -576.0f);
    c->wobble.y += static_cast<std::int32_t>((platform::crt::Rand01() * 0.5f + 0.5f) * 32.0f);
    c->wobble.z += static_cast<std::int32_t>((platform::crt::Rand01() * 0.5f + 0.5f) * 1616.0f);

    ApplyPlayerLight(0);
    if (CollisionHitByPlayer(task)) {
        LightSlotForPlayer(0, kRedLightSlot);
        if ((e->flags & kGroboCursorKnockBack) && PlayerEntities[0]) {
            PlayerEntities[0]->flags |= 0x4;
            const qzVector speed = {-1.0f, 1.0f, 0.0f};
            PlayerLaunchWithSpeed(0, &speed, 0, PlayerEntities[0]->rot.y + 0x8000, 0, 60);
        }
    } else {
        // Runs on each frame without contact, so the red light ends as soon as the player leaves
        // the reticle.
        LightSlotForPlayer(0, 0);
    }
    // The knock-back request lasts one exec, whether or not the player was touched, and has to be
    // set anew for the next.
    e->flags &= ~kGroboCursorKnockBack;
    CollisionListAdd(task);
}

void Grobo3DCursorDisplay(Task* task) {
    const EntityData* e = task->entity;
    const GroboCursor3D* c = Grobo3DCursorWork(task);
    if (e->flags & kGroboCursorHidden) return;
    GroboGlowBegin();
    GroboUseTexList(kGroboEffTexList);
    if (qzObject* reticle = GroboModel(kGroboReticleModel); reticle && qzMtxPush()) {
        // The reticle is drawn no lower than 7, while the entity itself may be lower.
        qzMtxTranslateOrTop(nullptr, e->pos.x, std::max(e->pos.y, 7.0f), e->pos.z);
        qzMtxRotYXZTop(2048, 8192, -12800);
        qzMtxRotYXZTop(c->spin.y, c->spin.x, c->spin.z);
        qzMtxRotYXZTop(c->wobble.y, c->wobble.x, c->wobble.z);
        qzMtxScale(e->scale.x, e->scale.y, e->scale.z);
        // Applied after the rotations, so the model swings around a point 13 units from its own
        // origin instead of spinning in place.
        qzMtxTranslateOrTop(nullptr, 0.0f, -13.0f, 0.0f);
        qzObjectDraw(reticle);
        qzMtxPop();
    }
    const qzVector ground = {e->pos.x, 0.05f, e->pos.z};
    GroboDrawModelAt(GroboModel(kGroboRingModel), &ground, nullptr, nullptr);
    GroboGlowEnd();
}

void Grobo3DCursorDestroy(Task* task) {
    LightSlotForPlayer(0, 0);
    if (GroboLockCursor == task) GroboLockCursor = nullptr;
}

// Returns 1 when the cursor was hidden, 0 when there is none or fireFlag is 1. The flag stops only
// the drawing: the exec goes on moving the cursor and testing contact.
int Grobo3DCursorHide(Task* cursor) {
    GroboCursor3D* c = Grobo3DCursorWork(cursor);
    if (!c) return 0;
    if (c->fireFlag == 1) return 0;
    cursor->entity->flags |= kGroboCursorHidden;
    return 1;
}
