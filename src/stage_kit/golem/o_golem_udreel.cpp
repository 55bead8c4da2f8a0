// The golem arena's reel lifts: the six arena reels, the object-list entry,
// the rope's five modes, the grab and the release fling, the holder kept under
// the hook, and the drawing of body, rope, handle and ground shade.
#include "src/stage_kit/golem/o_golem_udreel.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_drawservice.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/golem/golem_arena.h"

#include <cmath>
#include <cstring>

namespace {

constexpr const char* kSource = "o_golem_udreel";
constexpr std::uint16_t kPlayerNear = 0x100;
constexpr std::uint32_t kShapeOff = 0x10;
constexpr std::uint8_t kHangingAction = 51;
// Counted in the entity's index, which HoldPlayer zeroes each frame of a hold, so the wait runs
// from the release.
constexpr int kRegrabFrames = 60;
constexpr int kGroundProbeWait = 15;
constexpr int kWindSound = 0x101D;

GolemReelWork* WorkOf(const Task* t) { return static_cast<GolemReelWork*>(t->work2); }

CollisionShape MakeHandleShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.contact = 0xF0;
    s.flags = 0x8000;
    s.a = 8.0f;
    return s;
}
const CollisionShape kHandleShape = MakeHandleShape();

// The rope's hang below the top: its length and the hook's 8, or 1 once the
// hook is up against the reel.
float Hang(float rope) { return rope > -7.0f ? rope + 8.0f : 1.0f; }

// On a reel's entity the command field holds the mode and the action field the kReel bits. On a
// player's entity, action is the number that ModeStep compares with kHangingAction.
std::uint8_t& Mode(Task* t) { return t->entity->command; }
std::uint8_t& Bits(Task* t) { return t->entity->action; }
// The counter is unsigned; the cast lets 0xFFFF read as -1, which HolderEntity turns into null. A
// release leaves the number in place, so kReelHeld and not this tells whether the reel is held.
int Holder(const Task* t) { return static_cast<std::int16_t>(t->entity->counter); }
EntityData* HolderEntity(const Task* t) {
    const int n = Holder(t);
    return n >= 0 && n < 2 ? PlayerEntities[n] : nullptr;
}

float LandRadius(GolemReelWork* w) {
    const auto* m = static_cast<const qzBasicModel*>(GolemReelLand(w)->model.get());
    return m ? m->radius : 0.0f;
}

void WindSound(Task* t) {
    const EntityData* e = t->entity;
    const float hook[3] = {e->pos.x, e->pos.y - Hang(WorkOf(t)->ropeLength) - 3.5f, e->pos.z};
    SePlayTimedAt(kWindSound, t, hook, 1, 0, 10);
}

// The fling of a release: up at the fling speed, turned about Z by the tilt
// and a fixed lean, then about Y by the reel's yaw.
void Fling(Task* t) {
    const EntityData* e = t->entity;
    const int n = Holder(t);
    EntityData* p = HolderEntity(t);
    if (!p) return;
    p->rot = {0, 0x8000 - e->rot.y, 0};
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotZ(&m, e->rot.z + 0x3400);
    // scale.z adds to the fling: the ring's reels have 1.0, so the velocity is 2.1 long, and the
    // turns change its direction but not its length.
    const qzVector up{0.0f, e->scale.z + 1.1f, 0.0f};
    qzVector v{};
    qzVecTransform(&m, &up, &v);
    PlayerSetVelocity(n, &v);
}

// Moves the rope one step and changes mode. A grab is made in HandleUpdate, after this has run, so
// the mode answers it on the next frame.
void ModeStep(Task* t) {
    GolemReelWork* w = WorkOf(t);
    const float top = GolemReelTop(t), bottom = GolemReelBottom(t);
    const bool held = Bits(t) & kReelHeld;
    switch (Mode(t)) {
    case kReelRestBottom:
        // Player 1's control byte goes off whoever holds the reel: so the reel
        // has always behaved, and player 2's own hold does not depend on it.
        if (held) {
            PlayerControlEnabled[0] = 0;
            Mode(t) = kReelOvershoot;
        }
        break;
    case kReelOvershoot:
        // The grab at the bottom set the speed to 1. The spring slows it, so the rope dips about 7
        // units past the stop over 11 frames, and winding begins when the speed goes negative.
        w->ropeLength += w->ropeSpeed;
        w->ropeSpeed -= (w->ropeLength - bottom) * 0.02f;
        if (w->ropeSpeed < 0.0f) {
            w->ropeSpeed = std::fmax(w->ropeSpeed - 0.25f, -2.5f);
            Bits(t) &= static_cast<std::uint8_t>(~kReelAtTop);
            Mode(t) = kReelWindUp;
        }
        break;
    case kReelWindUp:
        // Up to the stop the speed builds by 0.25 a frame to 2.5, whether or not anyone holds on.
        // Past it kReelAtTop selects a damped spring, which lets the rope settle about the stop
        // until the holder lets go.
        if (!(Bits(t) & kReelAtTop)) {
            w->ropeSpeed = std::fmax(w->ropeSpeed - 0.25f, -2.5f);
            w->ropeLength += w->ropeSpeed;
            if (w->ropeLength < top) Bits(t) |= kReelAtTop;
            WindSound(t);
        } else {
            w->ropeLength += w->ropeSpeed;
            const float d = w->ropeLength - top;
            // The hook bounces off the reel rather than passing into it.
            if (w->ropeLength < -5.0f) {
                w->ropeLength = -5.0f;
                w->ropeSpeed = std::fabs(w->ropeSpeed);
            }
            w->ropeSpeed = w->ropeSpeed * 0.92f - d * 0.1f;
            // This is the one way out of the mode, so a reel let go halfway still winds to the top
            // first. An odd rot.x then sends it back down, an even one leaves it up.
            if (!held) {
                w->ropeSpeed = 0.0f;
                w->ropeLength = top;
                Bits(t) &= static_cast<std::uint8_t>(~kReelAtTop);
                Mode(t) = (t->entity->rot.x & 1) ? kReelGoDown : kReelRestTop;
            }
        }
        break;
    case kReelRestTop:
        w->ropeSpeed = 0.0f;
        w->ropeLength = top;
        if (held) Mode(t) = kReelGoDown;
        break;
    case kReelGoDown:
        // The winding in reverse: 2.5 is again the fastest, and the spring at the bottom runs
        // until the release puts the rope exactly on the stop.
        if (!(Bits(t) & kReelAtBottom)) {
            w->ropeLength += w->ropeSpeed;
            w->ropeSpeed = std::fmin(w->ropeSpeed + 0.25f, 2.5f);
            if (w->ropeLength >= bottom) Bits(t) |= kReelAtBottom;
            WindSound(t);
        } else {
            w->ropeLength += w->ropeSpeed;
            w->ropeSpeed = w->ropeSpeed * 0.92f - (w->ropeLength - bottom) * 0.1f;
            if (!held) {
                w->ropeSpeed = 0.0f;
                w->ropeLength = bottom;
                Bits(t) &= static_cast<std::uint8_t>(~kReelAtBottom);
                Mode(t) = kReelRestBottom;
            }
        }
        // As in mode 0, player 1's byte whoever holds the reel.
        if (held) PlayerControlEnabled[0] = 1;
        break;
    default: Mode(t) = kReelRestBottom; break;
    }
    // The mode is read again because the switch may have changed it. A holder whose action is no
    // longer the hanging one has let go; the bit is acted on early in the next GolemReelExec. The
    // two rests and the overshoot skip this test.
    const std::uint8_t mode = Mode(t);
    if ((mode == kReelWindUp || mode == kReelGoDown) && held) {
        const EntityData* p = HolderEntity(t);
        if (p && p->action != kHangingAction) {
            Bits(t) |= kReelRelease;
            VibrationStart(Holder(t), 4, 15, 1);
        }
    }
}

void HoldPlayer(Task* t) {
    EntityData* e = t->entity;
    const int n = Holder(t);
    EntityData* p = HolderEntity(t);
    e->index = 0;
    if (!p || StageClearGuard[0]) return;
    const int physics = PlayerWorks[n] ? PlayerWorks[n]->physicsKind : 0;
    const float hx = e->pos.x, hz = e->pos.z;
    // The height is set outright, while x and z close in: 0.35 of the gap is kept each frame, so
    // 10 units off becomes 3.5, then 1.225.
    const float hy = e->pos.y - Hang(WorkOf(t)->ropeLength) - 3.5f - GolemReelHandOffset(physics);
    const float x = hx + 0.35f * (p->pos.x - hx);
    const float z = hz + 0.35f * (p->pos.z - hz);
    // Cutting the difference to 16 bits picks the shorter way round: from 0xF000 to 0x1000 it
    // gives 0x2000, not seven eighths of a turn the other way, and the yaw moves 2867 units of it
    // this frame.
    const auto d = static_cast<std::int16_t>((0x8000 - e->rot.y) - p->rot.y);
    p->rot.y += static_cast<std::int32_t>(0.35f * static_cast<float>(d));
    p->rot.x = p->rot.z = 0;
    PlayerSetPosition(n, x, hy, z);
}

// Runs while nobody holds the reel, so a held handle is neither moved nor listed for collision,
// and a second player cannot take it.
void HandleUpdate(Task* t) {
    EntityData* e = t->entity;
    Task* handle = GolemReelHandle(t);
    if (!handle || !handle->entity || !handle->entity->colli) return;
    CollisionInfo* c = handle->entity->colli;
    if ((c->flags & kColliTouched) && e->index > kRegrabFrames && !StageClearGuard[0]) {
        if (Task* toucher = CollisionHitByPlayerTask(handle)) {
            const int n = TaskGetPlayerNumber(toucher);
            if (n >= 0) {
                Bits(t) |= kReelHeld;
                e->counter = static_cast<std::uint16_t>(n);
                WorkOf(t)->ropeSpeed = 1.0f;
                PlayerSetCommand(n, 20, 75);
                VibrationStart(n, 5, 11, 1);
                return;
            }
        }
    }
    handle->entity->pos = {e->pos.x, e->pos.y - Hang(WorkOf(t)->ropeLength) - 4.5f, e->pos.z};
    CollisionCalcRadius(handle);
    CollisionListAdd(handle);
    // The sphere is switched off while the count goes from 0 to 60, then back on. The count stops
    // at 61, which is enough to pass the grab test above.
    if (e->index <= kRegrabFrames) {
        c->shapes[0].flags |= kShapeOff;
        ++e->index;
    } else {
        c->shapes[0].flags &= ~kShapeOff;
    }
}

void DrawChunk(const char* name) {
    if (auto* m = static_cast<qzChunkModel*>(DataLibGetSymbol(name))) qzChunkModelDrawCached(m);
}

} // namespace

// The land code gets a pointer into the work itself, so the work has to outlive the registration:
// GolemReelDestroy removes the land before freeing the work.
qzObject* GolemReelLand(GolemReelWork* work) { return reinterpret_cast<qzObject*>(work->land.node); }

// Both stops come from scale values in steps of 20 units. The ring's 0 and 9 give stops at 0 and
// 200; the added 1 keeps the lower stop at least 20 below the upper once the scales are in order.
float GolemReelTop(const Task* reel) { return 20.0f * reel->entity->scale.x; }
float GolemReelBottom(const Task* reel) { return 20.0f * (reel->entity->scale.y + 1.0f); }

float GolemReelHandOffset(int physicsKind) {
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
    default: return 16.5f; // 2, 3, 9 to 11 and above 16
    }
}

Task* GolemReelHandle(const Task* reel) { return static_cast<Task*>(reel->spare1.p); }

void GolemReelsCreate() { GolemReelsCreateAt(9.0f, 237.5f); }

void GolemReelsCreateAt(float scaleY, float height) {
    for (int i = 0; i < 6; ++i) {
        Task* t = TaskCreateWithWork(kTaskEntity, 2, ObjectGolemUdreel, "ObjectGolemUdreel");
        if (!t) continue;
        if (!t->entity) {
            TaskDelete(t);
            continue;
        }
        // A sixth of 65536 is 10922.667, and the half step added puts the first reel at 30
        // degrees: x 125, z about 216.5. The rest follow at 60 degree steps.
        const auto c = static_cast<std::int32_t>(static_cast<float>(i) * 10922.667f + 5461.3335f);
        EntityData* e = t->entity;
        // The odd rot.x makes these reels wait at the bottom, and rot.z is the tilt to which Fling
        // adds its lean.
        e->rot = {1, c + 0xC000, 0x2000};
        e->scale = {0.0f, scaleY, 1.0f};
        e->pos = {250.0f * qzSinAng(c), height, 250.0f * qzCosAng(c)};
    }
}

// The first run sets up the work, the handle and the land, then hands over to GolemReelExec. If
// the work cannot be allocated, exec is still this function and the next run tries again.
void ObjectGolemUdreel(Task* task) {
    auto* w = static_cast<GolemReelWork*>(MemCallocTagged(1, sizeof(GolemReelWork), kSource, 269));
    if (!w) return;
    task->work2 = w;
    task->display = GolemReelDisplay;
    task->exec = GolemReelExec;
    task->destructor = GolemReelDestroy;
    EntityData* e = task->entity;
    // The mode tests need the upper stop to be the smaller number, so scales given the other way
    // round are swapped.
    if (e->scale.x > e->scale.y) {
        const float s = e->scale.x;
        e->scale.x = e->scale.y;
        e->scale.y = s;
    }
    Mode(task) = kReelRestBottom;
    Bits(task) = 0;
    w->ropeLength = GolemReelBottom(task);
    w->ropeSpeed = 0.0f;
    Task* handle = TaskCreateChild(kTaskEntity, NullTaskFunc, task);
    if (!handle) return;
    task->spare1.p = handle;
    handle->entity->pos = e->pos;
    CollisionInit(handle, &kHandleShape, 1, 4);
    if (const auto* record = static_cast<const LandObjectRecord*>(DataLibGetSymbol("golem_udreel_land"))) {
        qzObject* land = GolemReelLand(w);
        // A copy is used because this reel's own position and yaw are written into it, while the
        // library's record may serve other reels.
        std::memcpy(land, record->node, sizeof record->node);
        land->evalFlags &= ~0x3u;
        land->ang[0] = 0;
        land->ang[1] = e->rot.y;
        land->ang[2] = 0;
        land->pos[0] = e->pos.x;
        land->pos[1] = e->pos.y;
        land->pos[2] = e->pos.z;
        LandDynamicAdd(0x1u | LandDynamicSizeClass(LandRadius(w) + 5.0f), land, task);
    }
    if (!(e->rot.x & 1)) {
        w->ropeSpeed = 0.0f;
        w->ropeLength = GolemReelTop(task);
        Mode(task) = kReelRestTop;
    }
    // The zeroed work would otherwise read as ground found at height 0, and no probe would be
    // made.
    w->groundY = kReelNoGround;
}

void GolemReelExec(Task* task) {
    EntityData* e = task->entity;
    GolemReelWork* w = WorkOf(task);
    if (w->groundY == kReelNoGround) {
        // One run in 17 makes a probe until ground is found, and that height is then kept for
        // good.
        if (task->spare2.i > kGroundProbeWait) {
            std::int32_t angles[3];
            const float h = GroundHeightAt(e->pos.x, e->pos.y - Hang(w->ropeLength) - 3.5f, e->pos.z, angles);
            if (h != kReelNoGround) w->groundY = h;
            task->spare2.i = 0;
        } else {
            ++task->spare2.i;
        }
    }
    if (StageClearGuard[0]) Bits(task) &= static_cast<std::uint8_t>(~(kReelHeld | kReelRelease));
    if (Bits(task) & kReelRelease) {
        // Held goes off with the release, so HandleUpdate runs again this frame; Fling still finds
        // the player in the counter.
        Bits(task) &= static_cast<std::uint8_t>(~(kReelHeld | kReelRelease));
        Fling(task);
    }
    // Worked out before ModeStep, so the drawing uses the length the last frame ended with. At a
    // length of 200 the hook is 211.5 below and the scale is 208 / 20 = 10.4.
    w->hookOffset = -Hang(w->ropeLength) - 3.5f;
    w->ropeScale = Hang(w->ropeLength) / 20.0f;
    if (Task* handle = GolemReelHandle(task); handle && handle->entity && handle->entity->colli) {
        CollisionInfo* c = handle->entity->colli;
        if (Mode(task) == kReelRestBottom) c->flags |= kColliProximity;
        else c->flags &= static_cast<std::uint16_t>(~kColliProximity);
    }
    ModeStep(task);
    if (GolemReelLand(w)->model) {
        const qzObject* land = GolemReelLand(w);
        const qzVector at = {land->pos[0], land->pos[1], land->pos[2]};
        if (PlayerWithinRadius(&at, LandRadius(w) + 32.0f)) e->flags |= kPlayerNear;
        else e->flags &= static_cast<std::uint16_t>(~kPlayerNear);
    }
    if (Bits(task) & kReelHeld) {
        HoldPlayer(task);
        return;
    }
    HandleUpdate(task);
}

void GolemReelDisplay(Task* task) {
    const EntityData* e = task->entity;
    const GolemReelWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol("texlist_golem_udreel"))) qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzControlFlags |= 0x2400u;
    DrawChunk("golem_udreel_body");
    if (auto* rope = static_cast<qzChunkModel*>(DataLibGetSymbol("golem_udreel_rope")); rope && qzMtxPush()) {
        qzMtxScale(1.0f, w->ropeScale, 1.0f);
        // The rope's length changes its extent: it is drawn unclipped.
        const float radius = rope->radius;
        rope->radius = 0.0f;
        qzChunkModelDrawCached(rope);
        // The model belongs to the library and not to this reel, so its radius must be put back
        // for its other users.
        rope->radius = radius;
        qzMtxPop();
    }
    qzMtxTranslateOrTop(nullptr, 0.0f, w->hookOffset, 0.0f);
    // In the stages lit by light bombs the handle is drawn without fog.
    const bool fogOff = LightStageFlag != 0;
    if (fogOff) {
        FogOnFlag = 0;
        qzFogApply();
    }
    DrawChunk("golem_udreel_handle");
    if (fogOff) {
        FogOnFlag = 1;
        qzFogApply();
    }
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
    if (w->groundY != kReelNoGround && qzMtxPush()) {
        // Placed by world position, now that the reel's matrix is popped, and half a unit up so
        // that shade and ground do not share a plane.
        qzMtxTranslateOrTop(nullptr, e->pos.x, w->groundY + 0.5f, e->pos.z);
        qzMtxScale(4.0f, 1.0f, 4.0f);
        RoundShadeDraw();
        qzMtxPop();
    }
}

void GolemReelDestroy(Task* task) {
    // The wind sound follows the hook in this task's work: it ends here.
    SeStopByOwner(task);
    if (Task* handle = GolemReelHandle(task)) handle->exec = TaskDelete;
    task->spare1.p = nullptr;
    if (GolemReelWork* w = WorkOf(task); w && GolemReelLand(w)->model) LandDynamicRemove(task, GolemReelLand(w));
    if (task->work2) {
        MemFreeTagged(task->work2, kSource, 383);
        task->work2 = nullptr;
    }
}
