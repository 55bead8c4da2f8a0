// The engine room's blow-out hatches.
#include "src/stg24_VuridorAdiriD/o_ee_hatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/o_dynamite.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg24_VuridorAdiriD/ee_hatch_wind.h"
#include "src/stage_kit/final_base/ee_land.h"
#include "src/stg24_VuridorAdiriD/ef_ee_hatchair.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/world/set.h"

namespace {

// Runs a floor and a wall hatch through the same routines, with a HatchKind record for what
// differs and thin wrappers that bind each kind to the task callbacks. A hatch stays closed while
// its dynamite group has members left; at zero it bursts, the door drifts off and, past a set
// drift, the wind source begins to pull. Exec advances the state in the entity's action and the
// work's floats, which display and wind only read.
constexpr const char* kFile = "o_ee_hatch";
constexpr int kRushSound = 9;
constexpr float kNear = 100.0f;
constexpr std::uint32_t kLampDark = 0xFF101010u;
constexpr std::uint32_t kLampLit = 0xFFFFFFFFu;

// What differs between the floor and the wall hatch.
struct HatchKind {
    qzVector burstAt;
    qzVector burstVelocity;
    qzVector airAt;
    bool airTurnsWithHeading; // wall: (0, heading + 0x4000, 0); floor: (-0x4000, 0, 0)
    // When set, closing deletes the air stream child; otherwise the stream stays until something
    // else removes it.
    bool closingDropsAir;
    const char* land;
    const char* prefix;
};
constexpr HatchKind kFloor = {{0.0f, -5.00001f, 0.0f}, {0.0f, 2.0f, 0.0f}, {0.0f, -20.0f, 0.0f}, false, false,
                              "object_ee_hatch_a", "draw_ee_hatch_a"};
constexpr HatchKind kWall = {{4.999985f, 15.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {-30.0f, 12.0f, 0.0f}, true, true,
                             "object_ee_hatch_b", "draw_ee_hatch_b"};

EeHatchWork* WorkOf(const Task* task) { return static_cast<EeHatchWork*>(task->work2); }

qzMatrix Frame(const EntityData* e) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotY(&m, e->rot.y);
    return m;
}

void Exec(Task* task, const HatchKind& kind) {
    if (ClipObjectByPlacementRange(task)) return;
    EeHatchWork* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    // The land is live while the hatch is closed or the drift is still below the limit past which
    // the wind blows, so standing ground and pull never overlap.
    const bool live = (e->action == kEeHatchClosed || w->d < kHatchWindDrift) && PlayerWithinRadius(&e->pos, kNear);
    if (live) e->flags |= kEeLandLive;
    else e->flags &= static_cast<std::uint16_t>(~kEeLandLive);
    // Only the low byte of rot.x is the group number. Group 0 keeps the hatch closed for good.
    const int group = e->rot.x & 0xFF;
    if (group == 0 || DynamiteCountByKind(group) != 0) {
        e->action = kEeHatchClosed;
        // Runs on each closed frame, so a group that gains members again would shut an open hatch
        // and start its drift afresh.
        w->s = w->d = w->x = w->v = 0.0f;
        if (kind.closingDropsAir && task->firstChild) task->firstChild->exec = TaskDelete;
        return;
    }
    // The action turns to open just below, so the burst and the starting values happen once per
    // opening.
    if (e->action == kEeHatchClosed) {
        const qzMatrix m = Frame(e);
        qzVector at, v;
        qzPointTransform(&m, &kind.burstAt, &at, 0);
        qzPointTransform(&m, &kind.burstVelocity, &v, 1);
        EffSpawnBomb(&at, &v, 18.0f);
        // A negative start makes the drift run below zero first and return above it after about 28
        // frames; until then display keeps the door in its closed place.
        w->s = -1.5f;
        w->x = 0.0f;
        w->v = 0.0f;
    }
    e->action = kEeHatchOpen;
    SePlayTimedAt(kRushSound, task, &e->pos.x, 1, 0, 10);
    EeHatchDriftStep(w);
    // At most one stream is made; a lost one, or one that could not be created, is tried again on
    // the next frame.
    if (!task->firstChild) {
        const qzMatrix m = Frame(e);
        qzVector at;
        qzPointTransform(&m, &kind.airAt, &at, 0);
        const qzAngle3 angles = kind.airTurnsWithHeading ? qzAngle3{0, e->rot.y + 0x4000, 0} : qzAngle3{-0x4000, 0, 0};
        HatchAirCreate(&angles, &at, 80.0f, 0.5f, task);
    }
}

void Wind(WindSource* source, const qzVector* point, WindResult* result, HatchPull (*pull)(const qzVector&)) {
    // The cast relies on the link being at the very start of EeHatchWind, since the link's address
    // is what Setup registers.
    Task* task = reinterpret_cast<EeHatchWind*>(source)->task;
    if (!task || !EeHatchBlows(task)) return;
    const EntityData* e = task->entity;
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    // This is the inverse of Frame: the world point is first moved by minus the position, then
    // turned by minus the yaw, so the pull function works in hatch space.
    if (e->rot.y) qzMtxRotY(&m, -e->rot.y);
    qzMtxTranslate(&m, -e->pos.x, -e->pos.y, -e->pos.z);
    qzVector local;
    qzPointTransform(&m, point, &local, 0);
    HatchPullApply(pull(local), e->rot.y, result);
}

// The template name is prefix plus part, as in draw_ee_hatch_a_door. A part without a model is
// skipped, so a kind need not have them all.
void DrawPart(const char* prefix, const char* part, float x, float y, float z, bool tinted, std::uint32_t colour) {
    char name[64];
    std::snprintf(name, sizeof name, "%s%s", prefix, part);
    const qzModel* m = CgModelOf(CgTemplate(name));
    if (!m || !qzMtxPush()) return;
    if (x != 0.0f || y != 0.0f || z != 0.0f) qzMtxTranslateOrTop(nullptr, x, y, z);
    if (tinted) ModelDrawSortedFlag(m, colour);
    else ModelDrawSorted(m);
    qzMtxPop();
}

void Display(Task* task, const HatchKind& kind) {
    const EntityData* e = task->entity;
    const EeHatchWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage24ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    const std::uint32_t lamp = ColorLerp(kLampDark, kLampLit, BlinkFactor(20, 38, 6));
    DrawPart(kind.prefix, "_frame", 0.0f, 0.0f, 0.0f, false, 0);
    DrawPart(kind.prefix, "_lamp", 0.0f, 0.0f, 0.0f, true, lamp);
    if (e->action == kEeHatchOpen && w->d > 0.0f) {
        // The door creeps at a fifth of the drift, then follows it one to one; the two formulas
        // meet at d = 25, where both give 5. An h of 2 puts the door at (-2, -1.2, 0.5).
        const float h = w->d < kHatchWindDrift ? 0.2f * w->d : w->d - 20.0f;
        DrawPart(kind.prefix, "_door", -h, -0.6f * h, 0.25f * h, false, 0);
    } else {
        DrawPart(kind.prefix, "_door", 0.0f, 0.0f, 0.0f, false, 0);
        DrawPart(kind.prefix, "_lamp_closed", 0.0f, 0.0f, 0.0f, true, lamp);
    }
    DrawPart(kind.prefix, "_inner", 0.0f, w->x, 0.0f, false, 0);
    qzMtxPop();
}

// Both registrations point into the work block, so they have to go before it is freed.
void Release(Task* task, int line) {
    if (EeHatchWork* w = WorkOf(task)) {
        EeLandRemove(task, &w->land);
        WindSourceRemove(&w->wind.link);
        MemFreeTagged(w, kFile, line);
    }
    task->work2 = nullptr;
}

void Setup(Task* task, const HatchKind& kind, WindFunc wind, int line) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<EeHatchWork*>(MemCallocTagged(1, sizeof(EeHatchWork), kFile, line));
    if (!w) return;
    task->work2 = w;
    EntityData* e = task->entity;
    e->action = kEeHatchClosed;
    EeLandCopy(&w->land, CgTemplate(kind.land), e->pos, e->rot.y, 0);
    EeLandAdd(task, &w->land, kEeLandPlain);
    // The wind callback finds the hatch through this pointer, so it is set before the source is
    // registered.
    w->wind.task = task;
    WindSourceAdd(&w->wind.link, wind);
}

} // namespace

// The speed s settles toward 10, since 0.99 x 10 + 0.1 = 10. The pair x and v is a spring pulled
// to 10 that bounces there, keeping 0.6 of its speed: from rest, x goes 0, 5, then 12.46, which is
// cut to 10 while v turns from 6.17 to about -3.7. The position moves before v is updated, so each
// step uses the previous speed.
void EeHatchDriftStep(EeHatchWork* w) {
    w->s = 0.99f * w->s + 0.1f;
    w->d = std::min(w->d + w->s, kHatchDriftCap);
    w->x += w->v;
    w->v = (10.0f - w->x) * 0.5f + 0.992f * w->v;
    if (w->x > 10.0f) {
        w->x = 10.0f;
        w->v = -0.6f * std::fabs(w->v);
    }
}

bool EeHatchBlows(const Task* task) {
    const EeHatchWork* w = WorkOf(task);
    return w && task->entity->action == kEeHatchOpen && w->d > kHatchWindDrift;
}

void HatchAExec(Task* task) { Exec(task, kFloor); }
void HatchBExec(Task* task) { Exec(task, kWall); }
void HatchADisplay(Task* task) { Display(task, kFloor); }
void HatchBDisplay(Task* task) { Display(task, kWall); }
void HatchARelease(Task* task) { Release(task, 777); }
void HatchBRelease(Task* task) { Release(task, 472); }
void HatchAWind(WindSource* source, const qzVector* point, WindResult* result) {
    Wind(source, point, result, HatchAPull);
}
void HatchBWind(WindSource* source, const qzVector* point, WindResult* result) {
    Wind(source, point, result, HatchBPull);
}

void ObjectEeHatchA(Task* task) {
    Setup(task, kFloor, HatchAWind, 714);
    // Setup returns nothing, so an empty work2 is the sign that it was clipped or out of memory;
    // the callbacks, which need the work block, are then not installed.
    if (!task->work2) return;
    task->exec = HatchAExec;
    task->display = HatchADisplay;
    task->destructor = HatchARelease;
    task->displaySorted = NullTaskFunc;
}

void ObjectEeHatchB(Task* task) {
    Setup(task, kWall, HatchBWind, 407);
    if (!task->work2) return;
    task->exec = HatchBExec;
    task->display = HatchBDisplay;
    task->destructor = HatchBRelease;
    task->displaySorted = NullTaskFunc;
}
