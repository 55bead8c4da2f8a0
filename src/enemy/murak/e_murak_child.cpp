// The small creatures the large creature enemy releases: thrown out of it,
// they fall to its floor, hop toward the nearest player inside its release
// box, and close to a player start a fuse, blink faster and faster and burst
// in a blast that also hurts enemies. A hit, or the death of the large one,
// destroys them at once.
#include "src/enemy/murak/e_murak.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/stage_light.h"

#include <cmath>
#include <cstdlib>

namespace {

// Runs each small creature as a chain of exec functions on its task: MurakChildFall,
// MurakChildHop, MurakChildFuse, MurakChildBlast, then deletion. The first three begin with
// Destroyed, which may already have replaced the exec, so they return at once when it reports
// true. The parent's work supplies the floor height and the release box, while the position lives
// in the entity and is copied into a private node for drawing. During a time stop the states hold
// still but keep entering the collision list.
constexpr float kAngPerRad = 10430.38f;

bool Stopped() { return TimeStopMask != 0; }
MurakChildWork* ChildOf(Task* t) { return static_cast<MurakChildWork*>(t->work4); }
using platform::crt::Rand01;

const CollisionShape kChildShape = {0, kShapeSphere, 0x07, 0x21, 0x908400, {0.0f, 0.0f, 0.0f}, 5.0f, 0.0f, 0.0f,
                                    0, 0, 0, 0};

// Counts 0 to 12 and wraps. Draw turns this into texture frames 4 to 10: 0 and 1 show frame 4, 10
// and 11 show frame 9, and 12 alone shows frame 10.
void Animate(MurakChildWork* c) { c->animCounter = static_cast<std::int16_t>(c->animCounter >= 12 ? 0 : c->animCounter + 1); }

// True (and the creature is gone) when it was hit or its parent died.
bool Destroyed(Task* t, int explosion) {
    EntityData* e = t->entity;
    Task* parent = t->parent;
    // The states from kMurakDead up also include kMurakRetire, so a retiring parent takes its
    // small creatures along.
    const bool parentDead = parent && parent->entity && parent->entity->action >= kMurakDead;
    if (!(e->flags & 0x4) && !parentDead) return false;
    t->exec = TaskDelete;
    EnemyExplosionCreate(&e->pos, explosion);
    Task* hitter = CollisionHitByPlayerTask(t);
    int n = hitter ? TaskGetPlayerNumber(hitter) : -1;
    // A player's own hit is looked up first, then a hit by a type 1 task, which is traced to its
    // player. With neither, nobody gets score or recoil, as when only the parent's death ends the
    // creature.
    if (n < 0) {
        hitter = CollisionHitByType1Task(t);
        n = hitter ? TaskGetPlayerNumber(hitter) : -1;
    }
    if (n >= 0) {
        PlayerRecoilFromEnemy(n);
        ScoreAdd(kMurakChildScore);
    }
    if (parentDead)
        SePlayOwnedIfIdleAt(kMurakChildSound, &e->pos.x, parent, 80, 120);
    else
        SePlayAt(kMurakChildSound, &e->pos.x, nullptr, 0, 80);
    return true;
}

// Keeps the creature inside its parent's release box, moves its node along
// and enters the collision list.
void Finish(Task* t, MurakChildWork* c) {
    EntityData* e = t->entity;
    // Without a parent work there is no box and the position is left as it is.
    if (const MurakWork* pm = t->parent ? static_cast<const MurakWork*>(t->parent->work4) : nullptr) {
        e->pos.x = std::fmin(std::fmax(e->pos.x, pm->boxXMin), pm->boxXMax);
        e->pos.z = std::fmin(std::fmax(e->pos.z, pm->boxZMin), pm->boxZMax);
    }
    c->node.pos[0] = e->pos.x;
    // The entity rests 6 above the ground and the node takes that off again: with the parent's
    // home at height 10, the creature rests at 16 and is drawn at 10.
    c->node.pos[1] = e->pos.y - 6.0f;
    c->node.pos[2] = e->pos.z;
    c->node.ang[1] = e->rot.y;
    CollisionListAdd(t);
}

float Floor(const Task* t) {
    const EnemyWork* pw = t->parent ? static_cast<const EnemyWork*>(t->parent->work2) : nullptr;
    // Without a parent work the result lies above the creature itself, so MurakChildFall lands it
    // at once.
    return (pw ? pw->home.y : t->entity->pos.y) + 6.0f;
}

// Each small creature selects light slot 9 and the creature's texture list,
// pushes and pops its own matrix and puts the stage's light slot back: the
// same picture as a brood that shares one set-up between siblings drawn one
// after the other, and no sibling depends on another's state being left over.
void Draw(Task* t, MurakModel look) {
    const EntityData* e = t->entity;
    const MurakChildWork* c = ChildOf(t);
    if (!c) return;
    const qzObject* own = MurakModels.models[look];
    // The index is the blink switch set by MurakChildFuse; if the blink model is not loaded, the
    // creature's usual model is drawn instead.
    const qzObject* shown = e->index ? MurakModels.models[kMurakModelChildBlink] : own;
    if (!shown) shown = own;
    if (!shown) return;
    const std::int32_t stageLight = CurrentLightSlot;
    ApplyLight(9);
    if (MurakTexSlot.list) qzTexListSetCurrent(MurakTexSlot.list);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, c->node.pos[0], c->node.pos[1], c->node.pos[2]);
        qzMtxRotYOrTop(nullptr, c->node.ang[1]);
        qzMtxRotXOrTop(nullptr, c->node.ang[0]);
        std::uint16_t* word = MurakTextureWord(shown);
        const std::uint16_t saved = word ? *word : 0;
        // Keeps the two flag bits and replaces the 14-bit index: a word of 0xC003 with counter 5
        // becomes 0xC006. The word belongs to the shared model, so it has to be put back after the
        // draw.
        if (word) *word = static_cast<std::uint16_t>((saved & 0xC000u) | ((c->animCounter / 2 + 4) & 0x3FFF));
        if (void* model = shown->model.get()) qzChunkModelDrawClipped(model);
        if (word) *word = saved;
        qzMtxPop();
    }
    ApplyLight(stageLight);
}

} // namespace

void MurakSpawnChild(Task* parent) {
    Task* t = TaskCreateChild(kTaskEntity, MurakChildFall, parent);
    if (!t) return;
    auto* c = static_cast<MurakChildWork*>(MemCallocTagged(1, sizeof(MurakChildWork), "Enemy/murak/e_murak", __LINE__));
    if (!c) {
        // The task already exists at this point, so a failed set-up hands it to TaskDelete instead
        // of leaving it to run without its work.
        t->exec = TaskDelete;
        return;
    }
    t->work4 = c;
    EntityData* e = t->entity;
    qzVector v = {0.5f + Rand01(), 0.5f + Rand01(), 0.5f + Rand01()};
    e->pos = parent->entity->pos;
    const std::int32_t yaw = static_cast<std::int32_t>(Rand01() * 65536.0f);
    e->rot = {0, yaw, 0};
    c->targetYaw = yaw;
    const float cy = qzCosAng(yaw), sy = qzSinAng(yaw);
    // Turns the random throw about the vertical axis by the yaw, so the creatures scatter in all
    // directions while the upward part stays as drawn.
    c->velocity = {cy * v.x + sy * v.z, v.y, cy * v.z - sy * v.x};
    const int form = parent->entity->command;
    const MurakModel look = form == kMurakLargeAlt ? kMurakModelChildAlt : kMurakModelChild;
    if (const qzObject* node = MurakModels.models[look]) {
        c->node = *node;
        // The copied node still links into the library's tree; cutting both links leaves just this
        // one node.
        c->node.child = nullptr;
        c->node.sibling = nullptr;
    }
    c->node.evalFlags &= ~(kQzEvalNoTranslate | kQzEvalNoRotate);
    if (!CollisionInit(t, &kChildShape, 1, 3)) {
        t->exec = TaskDelete;
        return;
    }
    e->colli->radius = 6.0f;
    // Set last, so a creature whose set-up failed is never drawn.
    t->display = form == kMurakLargeAlt ? MurakChildDrawAlt : MurakChildDraw;
}

void MurakChildFall(Task* t) {
    MurakChildWork* c = ChildOf(t);
    if (!c || Destroyed(t, 9)) return;
    if (Stopped()) {
        // Hits are tested before the time stop, so a frozen creature stays in the list and can
        // still be destroyed.
        CollisionListAdd(t);
        return;
    }
    EntityData* e = t->entity;
    Animate(c);
    e->pos.x += c->velocity.x;
    e->pos.y += c->velocity.y;
    e->pos.z += c->velocity.z;
    const float floor = Floor(t);
    if (e->pos.y > floor) {
        // The fall gains 0.08 a frame and is capped at 2 downward.
        c->velocity.y = std::fmax(c->velocity.y - 0.08f, -2.0f);
    } else {
        e->pos.y = floor;
        c->velocity.y = 0.0f;
        // Landing keeps the direction of the throw but sets the ground speed to the hop's 0.35; a
        // purely vertical fall skips this to avoid dividing by zero.
        const float h = std::sqrt(c->velocity.x * c->velocity.x + c->velocity.z * c->velocity.z);
        if (h > 0.0f) {
            c->velocity.x = c->velocity.x / h * 0.35f;
            c->velocity.z = c->velocity.z / h * 0.35f;
        }
        t->exec = MurakChildHop;
    }
    Finish(t, c);
}

void MurakChildHop(Task* t) {
    MurakChildWork* c = ChildOf(t);
    if (!c || Destroyed(t, 8)) return;
    if (Stopped()) {
        CollisionListAdd(t);
        return;
    }
    EntityData* e = t->entity;
    Animate(c);
    // One hop cycle runs the phase from 0 to 8 in steps of 0.2, about 40 frames. Below 6 the
    // creature moves; from 6 on it stands and turns, and the velocity set here carries the next
    // hop.
    if (c->hopPhase >= 6.0f) {
        // Wrapping to 16 bits picks the shorter turn: from 0xFF00 to 0x0100 the difference is
        // 0x200, within one step, so the yaw lands on the target.
        const int diff = static_cast<std::int16_t>(c->targetYaw - e->rot.y);
        e->rot.y = (std::abs(diff) <= 0x300 ? c->targetYaw : e->rot.y + (diff < 0 ? -0x300 : 0x300)) & 0xFFFF;
        c->velocity.x = 0.35f * qzSinAng(e->rot.y);
        c->velocity.z = 0.35f * qzCosAng(e->rot.y);
    } else {
        e->pos.x += c->velocity.x;
        e->pos.y += c->velocity.y;
        e->pos.z += c->velocity.z;
    }
    c->hopPhase += 0.2f;
    // The pitch leans one way by 0x80 for about 20 frames and comes back by 0x100 for about 10,
    // both 0xA00 in all; the reset at the start of the cycle removes any remainder.
    if (c->hopPhase > 6.0f)
        c->node.ang[0] += 0x100;
    else if (c->hopPhase > 2.0f)
        c->node.ang[0] -= 0x80;
    else
        c->node.ang[0] = 0;
    while (c->hopPhase >= 8.0f) {
        c->hopPhase -= 8.0f;
        const int n = NearestPlayer(&e->pos);
        const EntityData* p = PlayerEntities[n];
        // The phase has already been reduced, so this ends the loop; the creature keeps its old
        // heading for another cycle.
        if (!p) continue;
        const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < 20.0f) {
            t->exec = MurakChildFuse;
            // From here the command byte holds the blink threshold and the counter the frames left
            // on the fuse.
            e->command = 63;
            e->counter = 120;
            if (e->colli && e->colli->shapeCount > 0) e->colli->shapes[0].contact |= 0x30;
        } else {
            // The hop moves along (sin, cos) of the yaw: the heading straight at the player.
            c->targetYaw = static_cast<std::int32_t>(std::atan2(dx, dz) * kAngPerRad);
        }
    }
    Finish(t, c);
}

void MurakChildFuse(Task* t) {
    MurakChildWork* c = ChildOf(t);
    if (!c || Destroyed(t, 8)) return;
    if (Stopped()) {
        CollisionListAdd(t);
        return;
    }
    EntityData* e = t->entity;
    if (e->counter != 0) {
        e->counter = static_cast<std::uint16_t>(e->counter - 1);
        const int threshold = static_cast<std::int8_t>(e->command);
        // Each blink lasts one frame and halves the threshold, so the gaps shrink: starting from
        // 120 and 63, the creature blinks with 62, 30, 14, 6, 2 and 0 frames left.
        if (static_cast<std::int16_t>(e->counter) < threshold) {
            e->index = 1;
            e->command = static_cast<std::uint8_t>(threshold >> 1);
        } else {
            e->index = 0;
        }
        Animate(c);
        CollisionListAdd(t);
        return;
    }
    EnemyExplosionCreate(&e->pos, 6);
    t->exec = MurakChildBlast;
    // The body disappears at once, while the task lives on as the blast's collision shape.
    t->display = nullptr;
    if (e->colli && e->colli->shapeCount > 0) {
        CollisionShape& s = e->colli->shapes[0];
        s.damage |= 0x40;
        s.contact = static_cast<std::uint8_t>(s.contact & ~2);
        // The sphere and the radius of the whole set grow together, from 5 and 6 to 15. The larger
        // shape enters the list from the next call on, in MurakChildBlast.
        s.a = 15.0f;
        e->colli->radius = 15.0f;
    }
    e->counter = 0;
    SePlayAt(kMurakBurstSound, &e->pos.x, nullptr, 0, 80);
}

void MurakChildBlast(Task* t) {
    EntityData* e = t->entity;
    const int old = e->counter;
    // The blast enters the list for ten counted frames, 0 to 9, and the next call deletes the
    // task. A time stop holds the count, so the blast lasts through it, and the parent's death
    // does not cut it short.
    if (!Stopped()) e->counter = static_cast<std::uint16_t>(old + 1);
    if (old > 9) {
        t->exec = TaskDelete;
        return;
    }
    CollisionListAdd(t);
}

void MurakChildDraw(Task* t) { Draw(t, kMurakModelChild); }
void MurakChildDrawAlt(Task* t) { Draw(t, kMurakModelChildAlt); }
