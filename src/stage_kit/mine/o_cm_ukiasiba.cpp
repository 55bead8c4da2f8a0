// The floating raft "UKIASIBA": rides the water surface, bobs, dips and tilts
// toward the players on it and carries them.
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_water.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/player/pl_land_collision.h"
#include "src/player/player.h"
#include "src/stage_kit/mine/flooded_mine_objects.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_kit/mine/o_cm_momocl.h"
#include "src/stage_kit/mine/suimen.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

namespace {

constexpr const char* kSource = "o_cm_ukiasiba";
constexpr int kSplashSound = 3;
// Reload value of the standing countdowns. It also serves as the mark for standing in this very
// call, because a player who is off the raft has already been counted down below it.
constexpr std::uint8_t kStandFrames = 30;
constexpr float kLandedPush = 0.05f;
constexpr float kStandingPush = 0.002f;

RaftWork* WorkOf(Task* task) { return static_cast<RaftWork*>(task->work2); }

// Bytes 6 and 7 of the entity: the standing countdowns of players 1 and 2.
std::uint8_t Countdown(const EntityData* e, int n) { return static_cast<std::uint8_t>(e->counter >> (8 * n)); }
// Replaces one player's byte and keeps the other's: 0x1E00 with n 0 and v 30 becomes 0x1E1E.
void SetCountdown(EntityData* e, int n, std::uint8_t v) {
    const int shift = 8 * n;
    e->counter = static_cast<std::uint16_t>((e->counter & ~(0xFF << shift)) | (v << shift));
}

qzMatrix Identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}}; }

const qzObject* Template() { return static_cast<const qzObject*>(DataLibGetSymbol("o_cm_ukiasiba_land")); }

float ModelCentreY(const qzObject& node) {
    const auto* model = static_cast<const qzBasicModel*>(node.model.get());
    return model ? model->centre[1] : 0.0f;
}

void Destructor(Task* task) {
    RaftWork* w = WorkOf(task);
    if (!w) return;
    if (w->node.model) LandDynamicRemove(task, &w->node);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}

} // namespace

// Undoes the raft's placement by applying the opposite steps in reverse order. For an unturned
// raft at (100, 10, 50), the point (103, 14, 50) becomes (3, 4, 0).
qzVector RaftToLocal(const qzVector& point, const qzAngle3& r, const qzVector& pos) {
    qzMatrix m = Identity();
    qzMtxRotX(&m, -r.x);
    qzMtxRotY(&m, -r.y);
    qzMtxRotZ(&m, -r.z);
    qzMtxTranslate(&m, -pos.x, -pos.y, -pos.z);
    return qzMtxApply(m, point, true);
}

// The ripple is placed at the given water height, not at the raft's own.
void RaftSplash(EntityData* e, float height) {
    const qzVector at = {e->pos.x, height, e->pos.z};
    const qzVector parameters = {0.03f, 0.0f, 11.0f};
    ObjectWaterripple(&at, &parameters, 4.5f);
    SePlay(kSplashSound);
}

// Splits the push by local.y: that share goes down, the rest sideways toward the player. For (3,
// 0.5, 4) and f 0.05 the flat length is 5, so velocity gains 0.015 in x and 0.02 in z and loses
// 0.025 in y.
void RaftPush(RaftWork* w, const qzVector& local, float f) {
    const float g = local.y;
    const qzVector flat = {local.x, 0.0f, local.z};
    const float length = qzVecLength(&flat);
    // A player on the raft's upright axis gives no horizontal direction.
    if (length > 0.0f) {
        const float k = (1.0f - g) * f / length;
        w->velocity.x += flat.x * k;
        w->velocity.z += flat.z * k;
    }
    w->velocity.y -= g * f;
}

void ObjectUkiasiba(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<RaftWork*>(MemCallocTagged(1, sizeof(RaftWork), kSource, __LINE__));
    if (!w) {
        task->exec = TaskDelete;
        return;
    }
    task->work2 = w;
    task->exec = UkiasibaExec;
    task->destructor = Destructor;
    EntityData* e = task->entity;
    if (const qzObject* templ = Template()) {
        w->node = *templ;
        w->node.evalFlags = (w->node.evalFlags & ~7u) | 0x20u;
        // The node takes the raft's position directly and drops the template's offset, which is
        // why the display subtracts that offset again.
        w->node.pos[0] = e->pos.x, w->node.pos[1] = e->pos.y, w->node.pos[2] = e->pos.z;
        w->node.ang[0] = e->rot.x, w->node.ang[1] = e->rot.y, w->node.ang[2] = e->rot.z;
        w->node.scl[0] = w->node.scl[1] = w->node.scl[2] = 1.0f;
        // The raft's reach for its size class is its model radius plus 5,
        // not the 15 of the mine's other land pieces (the raft's own rule).
        if (w->node.model) LandDynamicAdd(0x8200001u | MineLandSizeClass(MineModelRadius(w->node) + 5.0f), &w->node, task);
    }
    // The placement's Y scale is no size here but the travel allowed each way: height 10 with
    // scale 8 keeps the raft between 2 and 18.
    w->top = e->pos.y + e->scale.y;
    w->bottom = e->pos.y - e->scale.y;
    task->display = UkiasibaDisplay;
    e->command = 0;
    // 4 means no splashes are due, so a fresh raft stays quiet until someone lands on it.
    e->index = 4;
}

// One step runs in a fixed order: who stands here, their push, the spring motion, the new tilt,
// the ride records for the players and last the land node. The old position and rotation are kept
// because the ride needs the difference.
void UkiasibaExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    RaftWork* w = WorkOf(task);
    bool landed[2] = {false, false};
    for (int n = 0; n < 2; ++n) {
        std::uint8_t count = Countdown(e, n);
        if (count) --count;
        const EntityData* p = PlayerEntities[n];
        const PlayerWork* pw = PlayerWorks[n];
        if (p && pw && (p->flags & kEntityOnGround) && pw->standingLand == task) {
            // Counts as a landing only when the countdown had run out. Someone who stays on is
            // reloaded each call, and a short hop does not count: at least 29 calls off the raft
            // are needed.
            landed[n] = count == 0;
            count = kStandFrames;
        }
        SetCountdown(e, n, count);
    }
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        const float f = landed[n] ? kLandedPush : (Countdown(e, n) == kStandFrames ? kStandingPush : 0.0f);
        if (f == 0.0f) continue;
        RaftPush(w, RaftToLocal(p->pos, e->rot, e->pos), f);
    }
    const float water = WaterHeightAt(&e->pos);
    w->offsetX += w->velocity.x;
    float d = w->height + w->velocity.y;
    w->offsetZ += w->velocity.z;
    // height is measured from the water, but the limits are world heights. With water at 10 and
    // top at 18, a height of 9 is cut to 8. Hitting a limit stops the sideways motion as well.
    if (water + d > w->top) {
        d = w->top - water;
        w->velocity = {};
    } else if (water + d < w->bottom) {
        d = w->bottom - water;
        w->velocity = {};
    }
    const float oldVy = w->velocity.y;
    // A damped spring: 5 percent of the speed is lost per call and the offset is pulled back
    // toward 0.
    w->velocity.x = 0.95f * w->velocity.x - 0.025f * w->offsetX;
    // h runs from 0 at 5 below the water to 1 at 5 above, and the lift fades as it grows. Against
    // the steady pull of 0.07 the raft comes to rest about 3.35 below the water height.
    float h = (d + 5.0f) / 10.0f;
    h = h < 0.0f ? 0.0f : (h > 1.0f ? 1.0f : h);
    w->velocity.y = 0.95f * w->velocity.y - ((1.0f - h) * 0.025f * d + 0.07f);
    w->velocity.z = 0.95f * w->velocity.z - 0.025f * w->offsetZ;
    const qzAngle3 oldRot = e->rot;
    const qzVector oldPos = e->pos;
    e->pos.y = water + d;
    if (landed[0] || landed[1]) {
        e->index = 0;
    } else if (e->index < 4) {
        const float vy = w->velocity.y;
        // A change of vertical direction makes a splash, up to four after a landing. Starting from
        // a standstill counts as a change too.
        if ((oldVy >= 0.0f && vy < 0.0f) || (oldVy <= 0.0f && vy > 0.0f)) {
            RaftSplash(e, water);
            ++e->index;
        }
    }
    w->height = d;
    // 10430.38 turns radians into units of 65536 per turn. The offsets act on an arm of 20: an
    // offsetX of 20 with offsetZ 0 tilts by 45 degrees, about 8192. The heading is left alone.
    e->rot.z = static_cast<std::int32_t>(std::atan2(w->offsetX, std::sqrt(w->offsetZ * w->offsetZ + 400.0f)) * 10430.38f);
    e->rot.x = static_cast<std::int32_t>(std::atan2(-w->offsetZ, 20.0f) * 10430.38f);
    if (auto* carry = static_cast<TaskWork3*>(task->work3)) {
        for (int n = 0; n < 2; ++n) {
            const EntityData* p = PlayerEntities[n];
            if (!p) continue;
            // Taken in the frame from before this step, so that the player's place on the raft can
            // be followed through the new tilt.
            const qzVector L = RaftToLocal(p->pos, oldRot, oldPos);
            qzAngle3 a = {e->rot.x - oldRot.x, e->rot.y - oldRot.y, e->rot.z - oldRot.z};
            qzMatrix turn = Identity();
            qzMtxRotZ(&turn, a.z);
            qzMtxRotY(&turn, a.y);
            qzMtxRotX(&turn, a.x);
            const qzVector moved = qzMtxApply(turn, L, false);
            qzMatrix back = Identity();
            qzMtxRotX(&back, -oldRot.x);
            qzMtxRotY(&back, -oldRot.y);
            qzMtxRotZ(&back, -oldRot.z);
            const qzVector shift = qzMtxApply(back, {moved.x - L.x, moved.y - L.y, moved.z - L.z}, false);
            qzVector delta = {e->pos.x - oldPos.x + shift.x, e->pos.y - oldPos.y + shift.y, e->pos.z - oldPos.z + shift.z};
            // Tiny steps are dropped together with their turn, so a nearly resting raft does not
            // keep nudging its riders.
            if (qzVecLength(&delta) < 0.01f) {
                delta = {};
                a = {};
            }
            // Each player has a separate record: a cleared pointer, three angles, then three
            // distances. It is written for whichever players exist, standing on the raft or not.
            TaskWord* record = carry->w + n * kRideRecordWords;
            record[0].p = nullptr;
            record[1].i = a.x, record[2].i = a.y, record[3].i = a.z;
            record[4].f = delta.x, record[5].f = delta.y, record[6].f = delta.z;
        }
    }
    // Only the height is updated. offsetX and offsetZ feed the tilt alone, so the raft does not
    // drift from its placed x and z.
    w->node.pos[1] = e->pos.y - ModelCentreY(w->node);
    w->node.ang[0] = e->rot.x, w->node.ang[1] = e->rot.y, w->node.ang[2] = e->rot.z;
    if (w->node.model) {
        const qzVector at = {w->node.pos[0], w->node.pos[1], w->node.pos[2]};
        if (PlayerWithinRadius(&at, MineModelRadius(w->node) + 15.0f))
            e->flags |= 0x100;
        else
            e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
}

void UkiasibaDisplay(Task* task) {
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol("o_cm_ukiasiba"));
    const qzObject* templ = Template();
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage07ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    // Comes after the turns, so the template's offset is taken off along the raft's own tilted
    // axes.
    if (templ) qzMtxTranslateOrTop(nullptr, -templ->pos[0], -templ->pos[1], -templ->pos[2]);
    qzControlFlags |= 0x2400u;
    ModelDrawSorted(model);
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void UkiasibaDestructor(Task* task) { Destructor(task); }
