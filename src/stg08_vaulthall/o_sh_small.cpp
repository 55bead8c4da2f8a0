// The hall's small objects: the pulsing wall lights drawn in one batch, the
// fan, the group panels, the breakable cylinder, the two updraft zones, the
// fog switch zone and the carriable picture.
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_model.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/stg08_vaulthall/stg08.h"
#include "src/stg08_vaulthall/stg08_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

// Lights queue themselves here from their display functions, and LightBatchDisplay draws them
// together, so the texture list and fog are set once for all of them.
LightBatchEntry LightBatch[kLightBatchMax];
int LightBatchCount;
// Created by the first light that queues itself and cleared by the task's own destructor, so a
// later light can start a new one.
Task* LightBatchTask;

namespace {

// A full turn is 65536 units, so the phase comes round in 128 frames. The glow uses the absolute
// sine, which makes one pulse last 64.
constexpr std::uint16_t kPulseStep = 512;
constexpr std::uint16_t kBladeStep = 1536;
// In view space a larger z lies further behind the viewer. The margin keeps lights just behind the
// camera in the batch, as their glow may still show.
constexpr float kBehindViewer = 25.0f;
constexpr int kFanSound = 5;
// How many frames of push one moment in the wind is worth, counting the current frame.
constexpr std::uint8_t kWindFrames = 9;
// A player already rising faster than this gets no fresh push, which keeps the updraft from
// speeding them up without end.
constexpr float kWindMaxRise = 1.0f;

const CollisionShape kBombeShape = {0, kShapeCylinder, 0x77, 0x20, 0x400, {0.0f, 12.5f, 0.0f}, 8.0f, 14.5f, 0, 0, 0, 0, 0};

const qzModel* Model(const char* name) { return static_cast<const qzModel*>(DataLibGetSymbol(name)); }

// Falls back to the stage's object textures when the named list is not found, so callers never
// bind a null list.
qzTexList* ListOr(const char* name) {
    auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name));
    return list ? list : &Stage08ObjTex;
}

void DrawTurned(const EntityData* e, std::int32_t rotY, qzTexList* texList, const qzModel* model, bool nearLights) {
    if (!model || !qzMtxPush()) return;
    qzTexListSetCurrent(texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, rotY);
    if (nearLights) qzControlFlags |= 0x2400u;
    ModelDrawSorted(model);
    if (nearLights) qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

// A point in the zone's frame: minus its position, turned by minus its rotation y.
qzVector ZoneLocal(const EntityData* zone, const qzVector& p) {
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    // Turning by the opposite angle undoes the zone's rotation, so the box tests can compare plain
    // axis distances whichever way the zone faces.
    qzMtxRotY(&m, -zone->rot.y);
    return qzMtxApply(m, {p.x - zone->pos.x, p.y - zone->pos.y, p.z - zone->pos.z}, false);
}

void PlainDisplay(Task* task) { DrawTurned(task->entity, task->entity->rot.y, &Stage08ObjTex, Model("o_sh_bombe"), false); }

void FunExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // The 16-bit wrap is exactly one full turn, so the blades never jump. DisplayFun's counterpart
    // here adds the placement's own angle on top.
    e->counter = static_cast<std::uint16_t>(e->counter + kBladeStep);
    const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
    SePlayTimedAt(kFanSound, task, at, 1, 0, 10);
}

void FunDisplay(Task* task) {
    const EntityData* e = task->entity;
    DrawTurned(e, static_cast<std::int32_t>(e->counter) + e->rot.y, &Stage08ObjTex, Model("o_sh_fun"), false);
}

void PanelExec(Task* task) { ClipObjectByPlacementRange(task); }

void PanelDisplay(Task* task) {
    static const char* const kPanels[3] = {"o_sh_panel_a", "o_sh_panel_b", "o_sh_panel_c"};
    static const char* const kLists[3] = {"texlist_sh_cashbox1", "texlist_sh_cashbox2", "texlist_sh_cashbox3"};
    const EntityData* e = task->entity;
    // Both fields index three-entry tables, so each must stay between 0 and 2.
    const CashBoxAttributes a = CashBoxAttributesOf(e->rot.x);
    DrawTurned(e, e->rot.y, ListOr(kLists[a.kind]), Model(kPanels[a.group]), true);
}

// Entity word 6 is player 1's push counter, byte 3 player 2's.
std::uint8_t WindCounter(const EntityData* e, int n) { return n == 0 ? static_cast<std::uint8_t>(e->counter) : e->index; }
// Player 1's value shares the 16-bit counter field and is cut to a byte when read, so values must
// stay below 256. The wind uses 9 at most.
void SetWindCounter(EntityData* e, int n, std::uint8_t v) {
    if (n == 0) e->counter = v;
    else e->index = v;
}

} // namespace

// --- LIGHT ---

bool LightBatchAdd(const qzVector& position, std::int32_t rotationY, std::uint16_t phase) {
    // When the batch is full the light is refused and simply goes undrawn.
    if (LightBatchCount >= kLightBatchMax) return false;
    if (!LightBatchTask) {
        Task* task = TaskCreate(4, NullTaskFunc, "ManDraw");
        if (!task) return false;
        task->display = LightBatchDisplay;
        task->destructor = [](Task* t) {
            // The handle is cleared only if it still names this task. The count is reset so that
            // old entries are not drawn by a successor.
            if (LightBatchTask == t) LightBatchTask = nullptr;
            LightBatchCount = 0;
        };
        LightBatchTask = task;
    }
    LightBatch[LightBatchCount++] = {position, rotationY, phase};
    return true;
}

void ObjectShLight(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ShLightExec;
    task->display = ShLightDisplay;
}

void ShLightExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->entity->counter = static_cast<std::uint16_t>(task->entity->counter + kPulseStep);
}

void ShLightDisplay(Task* task) {
    const EntityData* e = task->entity;
    qzVector view;
    qzPointTransformTop(&e->pos, &view);
    // Uses the matrix on top of the stack, so the test holds for the view now being drawn and has
    // to be made in display, not in exec.
    if (view.z > kBehindViewer) return;
    LightBatchAdd(e->pos, e->rot.y, e->counter);
}

void LightBatchDisplay(Task*) {
    const qzModel* lamp = Model("o_sh_light");
    const qzModel* glow = Model("o_sh_light_glow");
    qzTexListSetCurrent(ListOr("texlist_sh_light"));
    // Fog is switched off and on again only if it is not suppressed, so a suppressed fog is not
    // turned on by the second switch.
    const bool fog = !FogSuppressed;
    if (fog) qzFogSwitch(0);
    for (int i = 0; i < LightBatchCount; ++i) {
        const LightBatchEntry& l = LightBatch[i];
        if (!qzMtxPush()) break;
        qzMtxTranslateOrTop(nullptr, l.position.x, l.position.y, l.position.z);
        qzMtxRotYOrTop(nullptr, l.rotationY);
        if (lamp) ModelDrawSorted(lamp);
        // The two colours differ only in the top byte, so the pulse changes that byte and leaves
        // the rest white. The absolute sine peaks twice per turn of the phase.
        if (glow) ModelDrawSortedFlag(glow, ColorLerp(0x00FFFFFFu, 0xFFFFFFFFu, std::fabs(qzSinAng(l.phase))));
        qzMtxPop();
    }
    if (fog) qzFogSwitch(1);
    // With several camera views the queue must last until the final one has been drawn, so it is
    // emptied only there.
    if (CameraViewIndex >= CameraCount - 1) LightBatchCount = 0;
}

// --- FUN, PANELAREA ---

void ObjectShFun(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = FunExec;
    task->display = FunDisplay;
}

void ObjectShPanelArea(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->entity->action = 0;
    task->exec = PanelExec;
    task->display = PanelDisplay;
}

// --- BOMBE ---

void ObjectShBombe(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionInit(task, &kBombeShape, 1, 4);
    task->exec = ShBombeExec;
    task->display = PlainDisplay;
}

void ShBombeExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    if (e->colli && (e->colli->flags & kColliTouched)) {
        CollisionQueryReset();
        const CollisionHitRecord* h = CollisionHitByPlayer(task);
        // Touching the cylinder is not enough: the player found in the hit must be attacking it.
        if (h && PlayerIsAttackingObject(task, h->other) == 1) {
            ScoreAdd(20);
            // An object with a placement entry goes through ObjectRetire. One without an entry has
            // nothing to retire and just deletes itself.
            if (task->setEntry) ObjectRetire(task);
            else task->exec = TaskDelete;
            std::int32_t angles[3] = {0, 0, 0};
            // Sampled from one unit above the base, so a cylinder standing level with the floor
            // still starts its search above it. The height is handed to the break effect.
            const float ground = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, angles);
            const qzVector lift = {0.0f, 0.7f, 0.0f};
            // Without the break model the pieces are skipped, but score, removal and sound still
            // happen.
            if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("o_sh_bombe_break")))
                EfCrash3DBreakModel(e->rot.y, &e->pos, parts, 6, 0.9f, 0.5f, ground, &lift, 112);
            ComObjPlaySe(9, &e->pos);
        }
    }
    CollisionListAdd(task);
}

// --- WIND, WIND2 ---

bool WindInside(const EntityData* zone, int kind, const qzVector& point) {
    const qzVector l = ZoneLocal(zone, point);
    // This kind ignores the zone's scale and has no lower limit: a player at any depth under the
    // box is inside, up to just below 20 above the zone.
    if (kind == 0) return std::fabs(l.x) < 165.0f && std::fabs(l.z) < 90.0f && l.y < 20.0f;
    // The scales are half sizes: scale.x = 30 covers 60 units. The comparisons are strict, so a
    // point exactly on a face is outside.
    return std::fabs(l.x) < zone->scale.x && std::fabs(l.y) < zone->scale.y && std::fabs(l.z) < zone->scale.z;
}

void ObjectShWind(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // command tells the shared ShWindExec which of the two shapes in WindInside to test.
    task->entity->command = 0;
    task->exec = ShWindExec;
}

void ObjectShWind2(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->entity->command = 1;
    task->exec = ShWindExec;
}

void ShWindExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p) continue;
        // A player without movement work counts as not rising and can still be caught by the wind.
        const float rise = PlayerMoveWorks[n] ? PlayerMoveWorks[n]->velocity.y : 0.0f;
        std::uint8_t counter = WindCounter(e, n);
        if (WindInside(e, e->command, p->pos) && rise <= kWindMaxRise) {
            // The counter is 0 only when no push is running, so the rumble starts on entry and
            // does not restart on each frame inside.
            if (counter == 0) VibrationStart(n, 1, 38, 2);
            // Refilled while inside. A frame inside sets 9, pushes and stores 8, so after leaving
            // the player is pushed for 8 more frames.
            counter = kWindFrames;
        }
        if (counter) {
            const qzVector force = {0.0f, 0.4f, 0.0f};
            // The force is given again on each frame that the counter runs, not once on entry.
            PlayerSetForce(n, &force);
            --counter;
        }
        SetWindCounter(e, n, counter);
    }
}

// --- FOGSW ---

bool FogSwInside(const EntityData* zone, const qzVector& point) {
    const qzVector l = ZoneLocal(zone, point);
    return std::fabs(l.x) < zone->scale.x && std::fabs(l.y) < zone->scale.y && std::fabs(l.z) < zone->scale.z;
}

namespace {

// Bit 0 of the background's byte 1, written only while the stage keeps a
// live background task (its destructor empties the slot).
void FogBit(bool on) {
    // The background task is asked for on each call and not kept, because it may have gone since
    // the last frame.
    Task* bg = Stage08BgTask();
    if (!bg || !bg->entity) return;
    if (on) bg->entity->command |= 1;
    else bg->entity->command &= static_cast<std::uint8_t>(~1u);
}

} // namespace

void ObjectShFogSw(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = FogSwExec;
    task->destructor = FogSwDestructor;
}

void FogSwExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // Only the first player decides the fog, and without that player the bit is cleared.
    const EntityData* p = PlayerEntities[0];
    FogBit(p && FogSwInside(task->entity, p->pos));
}

// Clears the bit when the zone goes away, since no FogSwExec would be left to do it once the
// player has moved on.
void FogSwDestructor(Task*) { FogBit(false); }

// --- PIC ---

void ObjectShPic(Task* task) { ComObjSetupCarryable(task, ListOr("texlist_sh_pic"), Model("o_sh_pic"), 0x200, 4); }
