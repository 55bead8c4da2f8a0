// The engine room's bridges, and the dark colony's, which carry a light zone
// and a lamp part drawn without fog.
#include "src/stage_kit/final_base/o_ee_bridge.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj_land.h"
#include "src/object/o_dynamite.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/ee_land.h"
#include "src/stage_kit/final_base/lc_objects.h"
#include "src/stage_kit/final_base/light_zone.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/world/set.h"

namespace {

constexpr const char* kFile = "o_ee_bridge";
constexpr const char* kColonyFile = "o_lc_bridge";
// Beyond this distance from its place a bridge's land is switched off.
constexpr float kNear = 100.0f;
constexpr int kBlastSound = 8;
constexpr std::uint32_t kChildSurface = 0x400000u;

// What a stage's bridges differ in.
struct BridgeLook {
    const char* land;
    const char* model;
    const char* lamp;     // the lamp part drawn without fog (none: null)
    qzTexList* const* textures;
    qzTexList* const* lampTextures;
    const char* file;     // the work's allocation tag
    bool colony;          // a light zone holding the child land; a silent collapse
};
// BridgeLook holds the address of a list pointer, read at draw time. The colony's lists are plain
// objects, so these pointers give them the same shape as the engine room's.
qzTexList* const kColonyBridge = &Stage27BridgeTexList;
qzTexList* const kColonyBridgeLamp = &Stage27BridgeLampTexList;
const BridgeLook kEngineRoom = {"object_ee_bridge", "draw_ee_bridge", nullptr, &Stage24ObjectTextures,
                                &Stage24ObjectTextures, kFile, false};
const BridgeLook kColony = {"object_lc_bridge", "draw_lc_bridge", "draw_lc_bridge_lamp", &kColonyBridge,
                            &kColonyBridgeLamp, kColonyFile, true};

EeBridgeWork* WorkOf(Task* task) { return static_cast<EeBridgeWork*>(task->work2); }

using platform::crt::Rand01;

void SetLive(EntityData* e, bool live) {
    if (live) e->flags |= kEeLandLive;
    else e->flags &= static_cast<std::uint16_t>(~kEeLandLive);
}

// Rotation x is not an angle here: its low byte names the dynamite group whose count decides
// whether the bridge stands.
int Group(const EntityData* e) { return e->rot.x & 0xFF; }

// The fog switched off around the lamp part and on again: the dynamite
// bridge always applies it, the fixed bridge only while the fog is not held.
void LampFog(std::uint8_t on, bool always) {
    FogOnFlag = on;
    if (always || !FogSuppressed) qzFogApply();
}

// Shared by all four displays. The matrix push is matched by the single pop at the end, and a
// failed push returns before it.
void Draw(Task* task, bool falling, const BridgeLook& look, bool fogAlways) {
    const EntityData* e = task->entity;
    const EeBridgeWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    const std::uint32_t saved = qzControlFlags;
    if (look.lamp) qzControlFlags |= 0x2400;
    qzTexListSetCurrent(*look.textures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (falling) {
        qzMtxTranslateOrTop(nullptr, w->offset.x, w->offset.y, w->offset.z);
        // Moving to the pivot, turning and moving back makes the bridge tumble about the pivot
        // instead of its own origin.
        qzMtxTranslateOrTop(nullptr, kBridgePivot.x, kBridgePivot.y, kBridgePivot.z);
        if (w->angle[0]) qzMtxRotXOrTop(nullptr, w->angle[0]);
        if (w->angle[2]) qzMtxRotZOrTop(nullptr, w->angle[2]);
        qzMtxTranslateOrTop(nullptr, -kBridgePivot.x, -kBridgePivot.y, -kBridgePivot.z);
    }
    if (const qzModel* m = CgModelOf(CgTemplate(look.model))) {
        qzControlFlags |= 0x2400;
        ModelDrawSorted(m);
        // Without a lamp the flags can go back now; with one they stay raised until the lamp is
        // drawn as well.
        if (!look.lamp) qzControlFlags = saved & ~0x2400u;
    }
    if (look.lamp) {
        if (const qzModel* lamp = CgModelOf(CgTemplate(look.lamp))) {
            qzTexListSetCurrent(*look.lampTextures);
            LampFog(0, fogAlways);
            ModelDrawSorted(lamp);
            LampFog(1, fogAlways);
        }
        qzControlFlags = saved & ~0x2400u;
    }
    qzMtxPop();
}

// The light zone over a colony bridge.
void ZoneFollows(Task* task) {
    const EntityData* e = task->entity;
    if (Task* zone = task->firstChild; zone && zone->entity) zone->entity->pos = {e->pos.x, e->pos.y + 5.0f, e->pos.z};
}

// The land is unregistered first because its record is part of the work being freed.
void Release(Task* task, int line) {
    if (EeBridgeWork* w = WorkOf(task)) {
        EeLandRemove(task, &w->land);
        MemFreeTagged(w, kFile, line);
    }
    task->work2 = nullptr;
}

// On false no work is attached, and the callers then install no handlers.
bool Setup(Task* task, int line, const BridgeLook& look) {
    if (ClipObjectByPlacementRange(task)) return false;
    auto* w = static_cast<EeBridgeWork*>(MemCallocTagged(1, sizeof(EeBridgeWork), look.file, line));
    if (!w) return false;
    task->work2 = w;
    EntityData* e = task->entity;
    e->action = kBridgeStanding;
    const qzObject* tmpl = CgTemplate(look.land);
    EeLandCopy(&w->land, tmpl, e->pos, e->rot.y, 0x10);
    // The template's child pieces become separate child lands below, so the bridge's own record
    // must not link to them as well.
    w->land.child = nullptr;
    w->land.sibling = nullptr;
    EeLandAdd(task, &w->land, kEeLandPlain);
    // The colony's two child land pieces hang under the light zone, and none
    // without it.
    Task* holder = task;
    if (look.colony) {
        LightZoneCreate(task);
        holder = task->firstChild;
    }
    // Only the first two child pieces are used. A missing template, or a colony bridge without its
    // zone, gets none.
    if (const qzObject* first = tmpl ? tmpl->child.get() : nullptr; first && holder) {
        ComObjCreateChildLandEx(holder, first, kChildSurface);
        if (const qzObject* second = first->sibling.get()) ComObjCreateChildLandEx(holder, second, kChildSurface);
    }
    if (look.colony) ZoneFollows(task);
    return true;
}

// While its group still has dynamite the bridge is held standing; when the count reaches 0 it
// blows up, falls and is gone. A bridge whose group is empty on its first step blows up at once.
void DynaStep(Task* task, const BridgeLook& look) {
    if (ClipObjectByPlacementRange(task)) return;
    EeBridgeWork* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    const int n = DynamiteCountByKind(Group(e));
    // This also brings a gone bridge back when its group has dynamite again, but a fall under way
    // is finished first. Clearing the motion every frame means each collapse starts from rest.
    if (n > 0 && e->action != kBridgeFalling) {
        // Tested against the old state, so a bridge just brought back becomes solid one frame
        // later.
        SetLive(e, e->action == kBridgeStanding && PlayerWithinRadius(&e->pos, kNear));
        w->offset = w->velocity = {0.0f, 0.0f, 0.0f};
        for (int i = 0; i < 3; ++i) w->angle[i] = w->spin[i] = 0;
        e->action = kBridgeStanding;
        if (look.colony) ZoneFollows(task);
        return;
    }
    if (n == 0 && e->action == kBridgeStanding) {
        qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
        qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.y) qzMtxRotY(&m, e->rot.y);
        const qzVector up = {0.0f, 2.5f, 0.0f};
        qzVector at, burst;
        qzPointTransform(&m, &kBridgePivot, &at, 0);
        qzPointTransform(&m, &up, &burst, 1);
        EffSpawnBomb(&at, &burst, 18.0f);
        float r[6];
        // The six numbers are drawn here and passed in, so EeBridgeFallStart gives the same result
        // for the same input.
        for (float& x : r) x = Rand01();
        EeBridgeFallStart(w, burst, r);
        if (look.colony) {
            // Silent; the light zone and the land under it go with the blast.
            if (task->firstChild) TaskDeleteChildren(task);
        } else {
            SePlay(kBlastSound);
        }
        e->action = kBridgeFalling;
    }
    // A gone colony bridge keeps falling out of sight while its group is empty.
    if (look.colony && n == 0) e->action = kBridgeFalling;
    // Also runs in the frame of the blast, so the first movement and the loss of the solid land
    // are immediate.
    if (e->action == kBridgeFalling) {
        if (EeBridgeFallStep(w)) e->action = kBridgeGone;
        SetLive(e, false);
    }
    if (look.colony) ZoneFollows(task);
}

} // namespace

// Moves with the old speeds, then damps them for the next frame. A rise of 2.5 adds 2.5 to the
// offset and becomes 2.5 x 0.995 - 0.05 = 2.4375. Pull and damping balance at -10 a frame, so the
// fall never gets faster than that. Returns true on every call made below the gone depth.
bool EeBridgeFallStep(EeBridgeWork* w) {
    for (int i = 0; i < 3; ++i) w->angle[i] += w->spin[i];
    w->offset.x += w->velocity.x;
    w->offset.y += w->velocity.y;
    w->offset.z += w->velocity.z;
    // The conversion to an integer drops the fraction, so 100 becomes 99 and even a small spin
    // runs down to exactly 0.
    for (int i = 0; i < 3; ++i)
        w->spin[i] = static_cast<std::int32_t>(static_cast<float>(static_cast<std::int16_t>(w->spin[i])) * 0.995f);
    w->velocity.x *= 0.995f;
    w->velocity.y = w->velocity.y * 0.995f - 0.05f;
    w->velocity.z *= 0.995f;
    return w->offset.y < kBridgeGoneDepth;
}

// Needs values from 0 to 1, where 0.5 means no change. Each axis gets up to 1 either way on top of
// the burst; the spin is up to 6 degrees a frame about x and z and 3 about y. A value of 0.75 for
// x gives 3 degrees, or 546 units. Offset and angles are left alone and must already be zero.
void EeBridgeFallStart(EeBridgeWork* w, const qzVector& burst, const float r[6]) {
    w->velocity = {(r[0] - 0.5f) * 2.0f + burst.x, (r[1] - 0.5f) * 2.0f + burst.y, (r[2] - 0.5f) * 2.0f + burst.z};
    w->spin[0] = static_cast<std::int32_t>((r[3] - 0.5f) * 12.0f * 182.04445f);
    w->spin[1] = static_cast<std::int32_t>((r[4] - 0.5f) * 12.0f * 0.5f * 182.04445f);
    w->spin[2] = static_cast<std::int32_t>((r[5] - 0.5f) * 12.0f * 182.04445f);
}

// Serves the fixed bridges of both stages. They never move, so the light zone placed during setup
// needs no update here.
void EeBridgeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    SetLive(e, PlayerWithinRadius(&e->pos, kNear) != 0);
}

void BridgeDynaExec(Task* task) { DynaStep(task, kEngineRoom); }
void LcBridgeDynaExec(Task* task) { DynaStep(task, kColony); }

void BridgeDisplay(Task* task) { Draw(task, false, kEngineRoom, false); }

// A gone bridge is skipped entirely; the tumbling transform is used only during the fall, when
// offset and angles carry meaning.
void BridgeDynaDisplay(Task* task) {
    const std::uint8_t state = task->entity->action;
    if (state == kBridgeGone) return;
    Draw(task, state == kBridgeFalling, kEngineRoom, true);
}

void LcBridgeDisplay(Task* task) { Draw(task, false, kColony, false); }

void LcBridgeDynaDisplay(Task* task) {
    const std::uint8_t state = task->entity->action;
    if (state == kBridgeGone) return;
    Draw(task, state == kBridgeFalling, kColony, true);
}

void BridgeRelease(Task* task) { Release(task, 418); }
void BridgeDynaRelease(Task* task) { Release(task, 191); }

void ObjectEeBridge(Task* task) {
    if (!Setup(task, 354, kEngineRoom)) return;
    task->exec = EeBridgeExec;
    task->display = BridgeDisplay;
    task->destructor = BridgeRelease;
}

void ObjectEeBridgeDyna(Task* task) {
    if (!Setup(task, 127, kEngineRoom)) return;
    task->exec = BridgeDynaExec;
    task->display = BridgeDynaDisplay;
    task->destructor = BridgeDynaRelease;
}

void ObjectLcBridge(Task* task) {
    if (!Setup(task, 354, kColony)) return;
    task->exec = EeBridgeExec;
    task->display = LcBridgeDisplay;
    task->destructor = BridgeRelease;
}

// Shares the release with the engine room's dynamite bridge, since both keep the same work and
// differ only in their look.
void ObjectLcBridgeDyna(Task* task) {
    if (!Setup(task, 127, kColony)) return;
    task->exec = LcBridgeDynaExec;
    task->display = LcBridgeDynaDisplay;
    task->destructor = BridgeDynaRelease;
}
