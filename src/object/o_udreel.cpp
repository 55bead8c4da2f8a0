// The pulley: the rope's five states (empty at the bottom, bounced on the
// grab, reeling up, empty at the top, lowering), the holder kept under the
// handle, and the throw when the holder lets go.
#include "src/object/o_udreel.h"

#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_drawservice.h"
#include "src/hud/score.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

// Runs a rope pulley as one task whose per-frame step moves the rope, carries a holder and offers
// the handle for grabbing. PulleyExec first settles a pending let-go, then turns the rope length
// into the offset and scale the draws use, and then steps the state. A grab raises the held flag
// and stores the player number in the entity's counter; StateStep notices a let-go, and the next
// run carries it out. The entity's command holds the state, action the flags and index the delay
// before the next grab.
PulleyModelSet PulleyModels;

namespace {
constexpr const char* kSource = "OBJECT/o_udreel";
// Stands for a ground height not found yet; the tests compare for exact equality, so it has to be
// stored unchanged.
constexpr float kNoGround = -1000000.0f;
constexpr std::uint32_t kShapeOff = 0x10;
constexpr std::uint8_t kHangingAction = 51;

PulleyWork* WorkOf(Task* t) { return static_cast<PulleyWork*>(t->work2); }

CollisionShape MakeHandle() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0xF0;
    s.flags = 0x8000;
    s.a = 8.0f;
    return s;
}
const CollisionShape g_handle = MakeHandle();

// W + 8, with 1.0 in its place once the handle is up against the reel.
float Hang(float W) { return W <= -7.0f ? 1.0f : W + 8.0f; }

// World position of the handle. It uses the handleOffset PulleyExec stored before StateStep, so
// within one run it lags the rope by that run's movement.
qzVector HandlePoint(const Task* task) {
    const EntityData* e = task->entity;
    const PulleyWork* w = static_cast<const PulleyWork*>(task->work2);
    return {e->pos.x, e->pos.y + w->handleOffset, e->pos.z};
}

// Tilts an upright vector of length scale.z + 1.1 by rot.z plus 0x3400, about 73 degrees, and
// turns it by the pulley's yaw to get the launch velocity. The holder's number is still in counter
// although the held flag is already cleared.
void Throw(Task* task) {
    const EntityData* e = task->entity;
    const int n = e->counter;
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotZ(&m, e->rot.z + 0x3400);
    const qzVector up{0.0f, e->scale.z + 1.1f, 0.0f};
    qzVector v{};
    qzVecTransform(&m, &up, &v);
    PlayerSetVelocity(n, &v);
    if (n < 2 && PlayerEntities[n]) PlayerEntities[n]->rot = {0, 0x8000 - e->rot.y, 0};
}

// Rope length grows downwards, so a positive speed lowers the handle and a negative one raises it.
// States 2 and 4 have a travel part, which runs to its end even if the holder lets go, and a
// spring part, which lasts while the handle is held.
void StateStep(Task* task) {
    EntityData* e = task->entity;
    PulleyWork* w = WorkOf(task);
    const float top = PulleyTop(task), bottom = PulleyBottom(task);
    const bool held = e->action & kPulleyHeld;
    bool moving = false;
    switch (e->command) {
    case 0:
        if (held) e->command = 1;
        break;
    case 1:
        w->rope += w->speed;
        // A spring pull towards bottom: after a grab at speed 1 the first run gives rope bottom +
        // 1 and speed 0.98, the next bottom + 1.98 and about 0.94. Reeling starts once the speed
        // turns negative.
        w->speed -= 0.02f * (w->rope - bottom);
        if (w->speed < 0.0f) {
            w->speed = std::fmax(w->speed - 0.25f, -2.5f);
            e->action &= static_cast<std::uint8_t>(~kPulleyAtTop);
            e->command = 2;
        }
        break;
    case 2:
        if (!(e->action & kPulleyAtTop)) {
            w->speed = std::fmax(w->speed - 0.25f, -2.5f);
            w->rope += w->speed;
            if (w->rope < top) e->action |= kPulleyAtTop;
            moving = true;
        } else {
            w->rope += w->speed;
            // The handle bounces off the reel rather than passing through it.
            if (w->rope < -5.0f) {
                w->speed = std::fabs(w->speed);
                w->rope = -5.0f;
            }
            w->speed = w->speed * 0.92f - (w->rope - top) * 0.1f;
            if (!held) {
                w->speed = 0.0f;
                w->rope = top;
                e->action &= static_cast<std::uint8_t>(~kPulleyAtTop);
                // An odd rot.x sends the empty handle back down to the bottom; an even one leaves
                // it waiting at the top.
                e->command = (e->rot.x & 1) ? 4 : 3;
            }
        }
        break;
    case 3:
        // Drops the speed of 1 given by a grab, so lowering starts from rest.
        w->speed = 0.0f;
        w->rope = top;
        if (held) e->command = 4;
        break;
    case 4:
        if (!(e->action & kPulleyAtBottom)) {
            w->rope += w->speed;
            w->speed = std::fmin(w->speed + 0.25f, 2.5f);
            if (w->rope >= bottom) e->action |= kPulleyAtBottom;
            moving = true;
        } else {
            w->rope += w->speed;
            w->speed = w->speed * 0.92f - (w->rope - bottom) * 0.1f;
            if (!held) {
                w->speed = 0.0f;
                w->rope = bottom;
                e->action &= static_cast<std::uint8_t>(~kPulleyAtBottom);
                e->command = 0;
            }
        }
        break;
    default: e->command = 0; break;
    }
    if (moving) {
        const qzVector h = HandlePoint(task);
        SePlayTimedAt(0x101d, task, &h.x, 0, 0, 10);
    }
    // The holder's action is tested in these two states alone, which gives a grab at the bottom
    // the whole of state 1 to reach the hanging action. The flag just marks the let-go; the throw
    // comes on the next run.
    if ((e->command == 2 || e->command == 4) && held) {
        const EntityData* p = e->counter < 2 ? PlayerEntities[e->counter] : nullptr;
        if (p && p->action != kHangingAction) {
            e->action |= kPulleyLetGo;
            VibrationStart(e->counter, 4, 15, 1);
        }
    }
}

void HoldHolder(Task* task) {
    EntityData* e = task->entity;
    const int n = e->counter;
    EntityData* p = n < 2 ? PlayerEntities[n] : nullptr;
    // Restarts the delay on each held run, so it counts from the moment the handle is free.
    e->index = 0;
    if (!p) return;
    const qzVector h = HandlePoint(task);
    const int physics = PlayerWorks[n] ? PlayerWorks[n]->physicsKind : 0;
    // Keeps 35 percent of the sideways distance per run: 10 units off becomes 3.5, then about 1.2.
    // The height is set at once, without easing.
    const float x = h.x + 0.35f * (p->pos.x - h.x);
    const float z = h.z + 0.35f * (p->pos.z - h.z);
    const float y = h.y - PulleyHolderDrop(physics);
    // The cut to 16 bits wraps the difference to the shorter way round, so the holder is not
    // turned through more than half a circle.
    const auto d = static_cast<std::int16_t>(0x8000 - p->rot.y - e->rot.y);
    p->rot.y += static_cast<std::int32_t>(0.35f * static_cast<float>(d));
    p->rot.x = p->rot.z = 0;
    PlayerSetPosition(n, x, y, z);
}

} // namespace

float PulleyTop(const Task* task) { return 20.0f * task->entity->scale.x; }
// With scale.x 1 and scale.y 4 the top is at 20 and the bottom at 100. The added 1 keeps them 20
// apart even when both scales are equal.
float PulleyBottom(const Task* task) { return 20.0f * (task->entity->scale.y + 1.0f); }

float PulleyHolderDrop(int physicsKind) {
    switch (physicsKind) {
    case 0: case 1: return 16.3f;
    case 4: return 17.7f;
    case 5: return 15.4f;
    case 6: return 35.0f;
    case 7: return 34.8f;
    case 8: return 16.2f;
    case 12: return 16.8f;
    case 13: return 34.5f;
    case 14: return 34.9f;
    case 15: return 15.8f;
    case 16: return 17.5f;
    default: return 16.5f;  // 2, 3, 9 to 11 and any other
    }
}

void ObjectPulley(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<PulleyWork*>(MemCallocTagged(1, sizeof(PulleyWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    task->display = PulleyDraw;
    task->displayAfterSorted = PulleyShadeDraw;
    task->exec = PulleyExec;
    task->destructor = PulleyFree;
    EntityData* e = task->entity;
    // Puts the smaller value in scale.x, since the states need top to be the shorter rope.
    if (e->scale.x > e->scale.y) {
        const float t = e->scale.x;
        e->scale.x = e->scale.y;
        e->scale.y = t;
    }
    e->command = 0;
    e->action = 0;
    w->rope = PulleyBottom(task);
    w->speed = 0.0f;
    CollisionInit(task, &g_handle, 1, 4);
    if (PulleyModels.reelNode) {
        if (qzObject* r = LandDynamicAlloc()) {
            std::memcpy(r, PulleyModels.reelNode, sizeof(qzObject));
            r->evalFlags &= ~3u;
            r->ang[0] = 0, r->ang[1] = e->rot.y, r->ang[2] = 0;
            r->pos[0] = e->pos.x, r->pos[1] = e->pos.y, r->pos[2] = e->pos.z;
            w->land = r;
            LandDynamicAdd(0x1 | LandDynamicSizeClass(PulleyModels.reelRadius + 5.0f), r, task);
        }
    }
    if (!(e->rot.x & 1)) {
        w->speed = 0.0f;
        w->rope = PulleyTop(task);
        e->command = 3;
    }
    w->ground = kNoGround;
}

void PulleyExec(Task* task) {
    EntityData* e = task->entity;
    PulleyWork* w = WorkOf(task);
    // A held pulley is not clipped by range, so it cannot vanish while carrying a player.
    if (!(e->action & kPulleyHeld) && ClipObjectByPlacementRange(task)) return;
    if (StageOver) e->action &= static_cast<std::uint8_t>(~(kPulleyHeld | kPulleyLetGo));
    // Looks on every sixteenth stage frame until a height is found, then keeps that height for
    // good.
    if (w->ground == kNoGround && (StageFrameCounter & 15) == 0) {
        std::int32_t angles[3];
        w->ground = GroundHeightAt(e->pos.x, e->pos.y - 3.5f - Hang(w->rope), e->pos.z, angles);
    }
    if (e->action & kPulleyLetGo) {
        e->action &= static_cast<std::uint8_t>(~(kPulleyHeld | kPulleyLetGo));
        Throw(task);
    }
    // A rope of 20 hangs 28, giving a handle offset of -31.5 and a rope scale of 1.4.
    w->handleOffset = -Hang(w->rope) - 3.5f;
    w->ropeScale = Hang(w->rope) / 20.0f;
    StateStep(task);
    if (PlayerWithinRadius(&e->pos, PulleyModels.reelRadius + 32.0f)) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100);
    if (e->action & kPulleyHeld) {
        HoldHolder(task);
        // Leaving here keeps the shape off the collision list while the handle is held.
        return;
    }
    if (e->index > 60) {
        if (Task* toucher = CollisionHitByPlayerTask(task)) {
            const int p = TaskGetPlayerNumber(toucher);
            if (p >= 0) {
                e->action |= kPulleyHeld;
                e->counter = static_cast<std::uint16_t>(p);
                w->speed = 1.0f;
                PlayerSetCommand(p, 20, 75);
                VibrationStart(p, 5, 11, 1);
                return;
            }
        }
    }
    CollisionShape& s = e->colli->shapes[0];
    s.centre.y = -Hang(w->rope) - 4.5f;
    CollisionCalcRadius(task);
    CollisionListAdd(task);
    if (e->index <= 60) {
        s.flags |= kShapeOff;
        ++e->index;
    } else {
        s.flags &= ~kShapeOff;
    }
}

void PulleyDraw(Task* task) {
    const EntityData* e = task->entity;
    const PulleyWork* w = WorkOf(task);
    if (!w || !PulleyModels.reel || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(PulleyModels.texList);
    qzChunkModelDrawCached(PulleyModels.reel);
    if (PulleyModels.rope && qzMtxPush()) {
        // The push confines the stretch to the rope, so the handle below is moved by an unscaled
        // offset.
        qzMtxScale(1.0f, w->ropeScale, 1.0f);
        qzChunkModelDrawCached(PulleyModels.rope);
        qzMtxPop();
    }
    if (PulleyModels.handle) {
        qzMtxTranslateOrTop(nullptr, 0.0f, w->handleOffset, 0.0f);
        qzChunkModelDrawCached(PulleyModels.handle);
    }
    qzMtxPop();
}

void PulleyShadeDraw(Task* task) {
    const EntityData* e = task->entity;
    const PulleyWork* w = WorkOf(task);
    if (!w || w->ground == kNoGround || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, w->ground + 0.5f, e->pos.z);
    qzMtxScale(3.6f, 1.0f, 3.6f);
    RoundShadeDraw();
    qzMtxPop();
}

// The land record goes back to the land pool; the work block stays in its
// slot for the deletion to free.
void PulleyFree(Task* task) {
    PulleyWork* w = WorkOf(task);
    if (w && w->land) {
        LandDynamicRemove(task, w->land);
        LandDynamicFree(w->land);
        w->land = nullptr;
    }
}
