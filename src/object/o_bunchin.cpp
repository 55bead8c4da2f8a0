// The crushing weight: hanging, falling with gravity and a hurting underside,
// landing with dust, vibration and a thud, the damped bounce, the slow rise,
// the players caught inside its footprint put on top of it, and its shade.
#include "src/object/o_bunchin.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_drawservice.h"
#include "src/effect/ef_pattern.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/o_switch.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The whole block hangs on one number, the height h above its resting place; the entity's own
// position stays put. Each frame BunchinExec lets Step change h by the state in the entity's
// command, then carries the new height to the land record, the collision shapes and the players
// caught inside. The draw and shade passes read the same h. The fall speed lives in the task's
// spare2 and is kept from the fall into the bounce.
BunchinModelSet BunchinModels;

namespace {
constexpr const char* kSource = "OBJECT/o_bunchin";
constexpr std::uint32_t kShapeOff = 0x10;
constexpr int kShadeSize = 32;
// The drawing control flags set around the frame and top parts.
constexpr std::uint32_t kSolidPartFlags = 0x2400;
enum : std::uint8_t { kHanging = 0, kRising = 1, kFalling = 2, kLanded = 3 };

BunchinWork* WorkOf(Task* t) { return static_cast<BunchinWork*>(t->work2); }
// Kind 0 falls as soon as it hangs. Kind 1 falls when a player is under it. Kind 2 does too, but
// is held up while its switch is on. Kind 3 falls while its switch is off.
int Kind(const EntityData* e) { return e->rot.x & 3; }
int SwitchOn(const EntityData* e) { return SwitchIsOn(e->rot.z & 0xFF); }
// The scale counts extra size: 0 gives a half width of 20, 2 gives 60. The + 1 matches the scale
// used for drawing and for the land record.
float HalfX(const EntityData* e) { return (e->scale.x + 1.0f) * 20.0f; }
float HalfZ(const EntityData* e) { return (e->scale.z + 1.0f) * 20.0f; }

void ShapeOn(CollisionShape& s, bool on) {
    if (on) s.flags &= ~kShapeOff;
    else s.flags |= kShapeOff;
}

// Player 0, then 1, standing on the ground within the footprint widened by 20.
int PlayerUnder(const EntityData* e) {
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (p && (p->flags & 3) &&
            BunchinInBox(&e->pos, e->rot.y, &p->pos, HalfX(e) + 20.0f, 1000.0f, HalfZ(e) + 20.0f))
            return n;
    }
    return -1;
}

void Fall(Task* task) {
    task->spare2.f = 0.0f;
    task->entity->command = kFalling;
}

void Land(Task* task) {
    EntityData* e = task->entity;
    CollisionShape* s = e->colli->shapes;
    // The height is set to exactly zero, but the speed is left alone, because the bounce in the
    // landed state starts from the impact speed.
    WorkOf(task)->h = 0.0f;
    e->command = kLanded;
    EffSpawnDustRectB(&e->pos, HalfX(e) - 5.0f, HalfZ(e) - 5.0f, &e->rot, 3.0f, 1.4f, 0.4f);
    // Players feel the landing within 1.5 times the half diagonal: about 42 for the smallest
    // block.
    const float reach = 1.5f * std::sqrt(HalfX(e) * HalfX(e) + HalfZ(e) * HalfZ(e));
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        const float dx = p->pos.x - e->pos.x, dy = p->pos.y - e->pos.y, dz = p->pos.z - e->pos.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) <= reach) VibrationStart(n, 5, 20, 1);
    }
    e->counter = 0;
    // The two boxes are on only during the fall, so a resting block no longer hurts.
    ShapeOn(s[1], false);
    ShapeOn(s[2], false);
    SePlayAt(0x1004, &e->pos.x, nullptr, 0, 50);
}

void Step(Task* task) {
    EntityData* e = task->entity;
    BunchinWork* w = WorkOf(task);
    CollisionShape* s = e->colli->shapes;
    float& speed = task->spare2.f;
    const float hang = BunchinHangingHeight(task);
    const int kind = Kind(e);
    switch (e->command) {
    case kHanging: {
        if (kind == 0) {
            Fall(task);
            break;
        }
        if (kind == 3) {
            if (!SwitchOn(e)) Fall(task);
            break;
        }
        if (kind == 2 && SwitchOn(e)) {
            e->command = kRising;
            break;
        }
        const int n = PlayerUnder(e);
        if (n >= 0) {
            // A player standing lower than the block's resting level moves the lower box down with
            // them: 4 below gives an offset of -4 and a box centre at -12.5. A higher player
            // leaves it at 0.
            w->floorOffset = std::fmin(0.0f, PlayerEntities[n]->pos.y - e->pos.y);
            Fall(task);
        }
        break;
    }
    case kRising:
        w->h += 0.5f;
        // With its switch on, kind 2 stays in this state at the hanging height and ignores players
        // below.
        if (kind == 2 && SwitchOn(e)) {
            w->h = std::fmin(w->h, hang);
        } else if ((kind == 1 || kind == 2) && PlayerUnder(e) >= 0) {
            // A block on its way up falls again from where it is, starting at speed zero.
            Fall(task);
        } else if (w->h > hang) {
            w->h = hang;
            e->command = kHanging;
        }
        break;
    case kFalling:
        // The height moves before the speed changes, so the first falling frame stands still. The
        // damping limits the speed to 25 a frame, where 0.008 of it equals the pull of 0.2.
        w->h += speed;
        speed = speed * 0.992f - 0.2f;
        if (w->h >= 0.0f) {
            ShapeOn(s[1], true);
            ShapeOn(s[2], true);
            s[1].centre.y = w->h + 7.5f;
            s[2].centre.y = w->floorOffset - 8.5f;
        } else {
            Land(task);
        }
        break;
    case kLanded:
        // The bounce is a damped spring: the pull grows with the height. A landing at -6 becomes
        // about -6.1, which pushes h below zero and turns into an upward speed of about 1.8.
        speed = speed * 0.985f - 0.2f - w->h * 0.3f;
        w->h += speed;
        if (w->h < 0.0f) {
            w->h = 0.0f;
            speed = std::fabs(speed) * 0.3f;
        }
        if (e->counter < 51) {
            ++e->counter;
        } else if (!(kind == 2 && !SwitchOn(e)) && !(kind == 1 && PlayerUnder(e) >= 0)) {
            // After 51 frames down, kind 2 still waits for its switch to go on and kind 1 for the
            // players to leave. Clearing the speed and height ends any bounce, so the rise starts
            // from the ground.
            speed = 0.0f;
            w->h = 0.0f;
            e->command = kRising;
        }
        break;
    default: e->command = kHanging; break;
    }
}

// Players caught inside the footprint are put on the block's top.
void PutCaughtOnTop(Task* task) {
    EntityData* e = task->entity;
    const float top = e->pos.y + 20.0f + WorkOf(task)->h;
    for (int n = 0; n < 2; ++n) {
        const CollisionHitRecord* hit = CollisionHitByPlayerShape(task, 1);
        if (!hit) break;
        const int p = TaskGetPlayerNumber(hit->other);
        if (p < 0 || p > 1 || !PlayerEntities[p]) continue;
        if (!BunchinInBox(&e->pos, e->rot.y, &PlayerEntities[p]->pos, HalfX(e) + 10.0f, 20.0f, HalfZ(e) + 10.0f))
            continue;
        // The present position is the fallback if the history gives none. The older place is used
        // with the height of the top, and both history and entity are written so that they agree.
        qzVector at = PlayerEntities[p]->pos;
        PlayerGetHistory(p, 1, &at, nullptr);
        at.y = top;
        PlayerSetHistory(p, &at, 0);
        PlayerEntities[p]->pos = at;
    }
}

// The block at its height, turned and sized: the frame, the two warning
// parts (dark while a switch holds it, else pulsing toward white) and the top.
void BlockDraw(const EntityData* e, const BunchinWork* w) {
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->h + 20.0f, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzTexListSetCurrent(BunchinModels.texList);
    const std::uint32_t flags = qzControlFlags;
    qzControlFlags |= kSolidPartFlags;
    qzChunkModelDrawCached(BunchinModels.frame);
    qzControlFlags = flags;
    // The scale comes after the frame has been drawn, so the frame keeps its model size and only
    // the warning parts and the top are stretched.
    qzMtxScale(e->scale.x + 1.0f, 1.0f, e->scale.z + 1.0f);
    const bool dark = (Kind(e) == 2 || Kind(e) == 3) && SwitchOn(e);
    const float f = static_cast<float>(StageFrameCounter);
    const std::uint32_t tint0 =
        dark ? 0xff101010u : ColorLerp(0xff101010u, 0xffffffffu, 0.5f + 0.5f * qzSinAng(static_cast<std::int32_t>(2304.0f * f)));
    const std::uint32_t tint1 = dark ? 0xff202020u : ColorLerp(0xff202020u, 0xffffffffu, BlinkFactor(15, 30, 5));
    if (BunchinModels.warning[0]) DrawModelTinted(tint0, BunchinModels.warning[0]);
    if (BunchinModels.warning[1]) DrawModelTinted(tint1, BunchinModels.warning[1]);
    if (BunchinModels.top) {
        qzControlFlags |= kSolidPartFlags;
        qzChunkModelDrawCached(BunchinModels.top);
        qzControlFlags = flags;
    }
}

} // namespace

int BunchinInBox(const qzVector* centre, std::int32_t angle, const qzVector* point, float hx, float hy, float hz) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    // Turning the offset by the opposite angle brings the point into the box's own axes. With a
    // quarter turn and half sizes 20 and 60, a point 50 along world x is inside, since it lies
    // along the box's long side. A point exactly on an edge is outside.
    qzMtxRotY(&m, -angle);
    const qzVector d{point->x - centre->x, point->y - centre->y, point->z - centre->z};
    qzVector q{};
    qzVecTransform(&m, &d, &q);
    return std::fabs(q.x) < hx && std::fabs(q.y) < hy && std::fabs(q.z) < hz;
}

// The sign of scale.y does not matter: 70 and -70 both hang at 100.
float BunchinHangingHeight(const Task* task) { return std::fabs(task->entity->scale.y) + 30.0f; }

void ObjectBunchin(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The early returns leave the exec unchanged, so the setup can be tried again on a later call.
    if (!task->work3) return;  // the row gives work 3
    auto* w = static_cast<BunchinWork*>(MemCallocTagged(1, sizeof(BunchinWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    EntityData* e = task->entity;
    task->display = BunchinDraw;
    task->exec = BunchinExec;
    task->destructor = BunchinFree;
    task->displayShadow = BunchinShadeRender;
    e->command = kHanging;
    e->scale.x = std::clamp(e->scale.x, 0.0f, 300.0f);
    e->scale.z = std::clamp(e->scale.z, 0.0f, 300.0f);
    // The height must be set before the land record and the shapes below, which are placed by it.
    w->h = BunchinHangingHeight(task);
    ShadowTexCreate(&w->shade, kShadeSize, 1);
    const float steps = std::fmax(e->scale.x, e->scale.z) + 1.0f;
    if (BunchinModels.blockNode) {
        if (qzObject* r = LandDynamicAlloc()) {
            // The model's node serves as a template; size, angle and position are then set on the
            // copy, so the shared node stays unchanged.
            std::memcpy(r, BunchinModels.blockNode, sizeof(qzObject));
            r->scl[0] = e->scale.x + 1.0f, r->scl[1] = 1.0f, r->scl[2] = e->scale.z + 1.0f;
            r->ang[0] = 0, r->ang[1] = e->rot.y, r->ang[2] = 0;
            r->pos[0] = e->pos.x, r->pos[1] = e->pos.y + 20.0f + w->h, r->pos[2] = e->pos.z;
            w->land = r;
            LandDynamicAdd(0x8000001 | LandDynamicSizeClass(steps * BunchinModels.modelRadius + 10.0f), r, task);
        }
    }
    CollisionShape s[3]{};
    s[0].kind = kShapeSphere;
    s[0].contact = 0x77;
    s[0].centre.y = w->h + 20.0f;
    for (int i = 1; i < 3; ++i) {
        s[i].kind = kShapeBox;
        s[i].a = HalfX(e);
        s[i].c = HalfZ(e);
        // Both boxes start switched off and are turned on by the fall.
        s[i].flags = kShapeOff;
    }
    s[1].contact = 0x70;
    s[1].damage = 0xE3;
    s[1].flags |= 0x400;
    s[1].b = 7.5f;
    s[1].centre.y = w->h + 7.5f;
    s[2].contact = 0x77;
    s[2].b = 7.5f;
    s[2].centre.y = w->floorOffset - 8.5f;
    CollisionInit(task, s, 3, 4);
    // The rotation fields double as settings. In rot.x the kind and bit 0x100 are kept, in rot.z
    // the switch number in the low byte and bit 0x1000.
    e->rot.x &= 0x103;
    e->rot.z &= 0x10FF;
}

void BunchinExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    BunchinWork* w = WorkOf(task);
    CollisionShape* s = e->colli->shapes;
    const float before = w->h;
    // A time stop holds the height and switches the hurting box off; the next falling step turns
    // it on again.
    if (TimeStopMask) ShapeOn(s[1], false);
    else Step(task);
    if (w->land) w->land->pos[1] = e->pos.y + 20.0f + w->h;
    // The height change of this call is published in the row's block, 0.5 for a normal rising
    // frame and 0 during a time stop.
    static_cast<TaskWork3*>(task->work3)->w[5].f = w->h - before;
    const float reach = (std::fmax(e->scale.x, e->scale.z) + 1.0f) * BunchinModels.modelRadius + 32.0f;
    if (PlayerWithinRadius(&e->pos, reach)) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100);
    s[0].centre.y = w->h + 20.0f;
    // Bit 0x100 of rot.x turns this off. It runs after the step so that players are put on the new
    // top, not the old one.
    if (!(e->rot.x & 0x100)) PutCaughtOnTop(task);
    // The shape centres have moved with the height, so the radius is worked out again before the
    // shapes are listed.
    CollisionCalcRadius(task);
    CollisionListAdd(task);
}

void BunchinDraw(Task* task) {
    const EntityData* e = task->entity;
    const BunchinWork* w = WorkOf(task);
    if (!w || !BunchinModels.frame || !qzMtxPush()) return;
    BlockDraw(e, w);
    qzMtxPop();
}

void BunchinShadeRender(Task* task) {
    const EntityData* e = task->entity;
    BunchinWork* w = WorkOf(task);
    if (!w || !w->shade.texture || !BunchinModels.frame) return;
    const float d = std::sqrt((e->scale.x + 1.0f) * (e->scale.x + 1.0f) + (e->scale.z + 1.0f) * (e->scale.z + 1.0f));
    const qzVector at = {e->pos.x, e->pos.y + w->h + 20.0f, e->pos.z};
    ShadowTexRenderBegin(&w->shade, d * 1.05f, 1.0f, 0.0f, &at);
    // A failed push skips only the drawing; the render begun above must still be ended.
    if (qzMtxPush()) {
        BlockDraw(e, w);
        qzMtxPop();
    }
    ShadowTexRenderEnd();
    LightAdd(2, &at, d * 20.0f, &w->shade.entry, 0, &w->shade.projection);
}

// The shade texture is released and the land record goes back to its pool;
// the work block stays in its slot for the deletion to free.
void BunchinFree(Task* task) {
    BunchinWork* w = WorkOf(task);
    if (w) ShadowTexRelease(&w->shade);
    if (w && w->land) {
        // The record is taken out of the land list before it goes back to the pool, so the list
        // never points at a freed one.
        LandDynamicRemove(task, w->land);
        LandDynamicFree(w->land);
        w->land = nullptr;
    }
}
