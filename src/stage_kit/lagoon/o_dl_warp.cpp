// The lagoon's warp holes, pots and splash.
#include "src/stage_kit/lagoon/o_dl_warp.h"

#include <cstdio>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_drawscaled.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/object/minimal.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/can_break_objects.h"
#include "src/stage_kit/sand/throwable_pot.h"
#include "src/stage_kit/sand/warp_hole.h"
#include "src/stage_kit/sand/warp_step.h"
#include "src/stage_kit/lagoon/lagoon_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Sets up and draws the warp holes, runs the breakable and the throwable pot, and plays the
// splash. The warp and the small pot only prepare their entity and shapes here and leave the exec
// to shared code. The large pot keeps its state in action, changes it through requests in command,
// and records its breaking in the set entry so that it stays broken when it is created again. The
// splash is a free-standing task whose counter picks both the picture and the end of its life.
constexpr std::uint8_t kNoRequest = 255;
constexpr int kSeBreak = 0x0007;
constexpr int kPotCarryKind = 10;
constexpr int kPotCarryWord = 12; // the second work's word at offset 48
constexpr int kBreakPieces = 6;


void UseTexture(const char* name) {
    if (auto* list = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(list);
}

} // namespace

// --- WARP ---

void Warp(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = WarpExec;
    task->display = WarpDisplay;
    task->destructor = NullTaskFunc;
    // The arrival yaw moves to the entity's counter halfword.
    e->counter = static_cast<std::uint16_t>(e->rot.z);
    // The angle is cleared only after its value has been saved in the counter; the other way round
    // the arrival yaw would be lost.
    e->rot.z = 0;
    // The size is worked out from the whole rot.x, so this must run before the next line cuts that
    // field down to its low five bits.
    e->index = static_cast<std::uint8_t>(CanyonWarpSize(e->rot.x));
    e->rot.x &= 0x1F;
    // The index counts sixtieths: 60 gives 1.0 and 90 gives 1.5. Being a byte, it cannot go past
    // 255, which is 4.25.
    const float s = static_cast<float>(e->index) / 60.0f;
    CollisionShape box{};
    box.kind = kShapeBox;
    box.contact = 0x70;
    box.damage = 0x0C;
    box.flags = 0x2000;
    // The centre sinks by the same 10.0 * s as the box's size values, so at 1.5 both are 15.0.
    box.centre = {0.0f, -10.0f * s, 0.0f};
    box.a = box.b = box.c = 10.0f * s;
    CollisionInit(task, &box, 1, 4);
    WarpTimer(task) = 0;
}

void WarpDisplay(Task* task) {
    const EntityData* e = task->entity;
    // Bit 0x10 is among the five bits that the set-up keeps in rot.x, so it can still choose the
    // model here.
    const bool second = (e->rot.x & 0x10) != 0;
    void* model = DataLibGetSymbol(second ? "dl_warp_model1" : "dl_warp_model0");
    if (!model) return;
    const float s = static_cast<float>(e->index) / 60.0f;
    qzControlFlags |= 0x2400;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        // Only the two axes of the hole's face are scaled; its depth stays as modelled.
        qzMtxScale(s, s, 1.0f);
        UseTexture("dz_swallpaint");
        qzChunkModelDrawCached(model);
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

// --- TSUBO ---

void Tsubo(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = TsuboExec;
    task->display = TsuboDisplay;
    task->destructor = NullTaskFunc;
    // A nonzero user word means the pot was broken earlier. It then starts in action 1 without any
    // collision shapes, and its exec and display both return early.
    if (task->setEntry && task->setEntry->user) {
        e->action = 1;
    } else {
        CollisionShape shapes[2] = {};
        shapes[0].kind = kShapeBox;
        shapes[0].contact = 0x70;
        shapes[0].damage = 0x0C;
        shapes[0].flags = 0x2000;
        shapes[0].centre = {0.0f, 20.0f, 0.0f};
        shapes[0].a = 15.0f;
        shapes[0].b = 15.0f;
        shapes[0].c = 10.0f;
        shapes[1].kind = kShapeCylinder;
        shapes[1].contact = 0x77;
        shapes[1].damage = 0x0C;
        shapes[1].flags = 0x2000;
        shapes[1].centre = {0.0f, 10.0f, 0.0f};
        shapes[1].a = 10.0f;
        shapes[1].b = 10.0f;
        CollisionInit(task, shapes, 2, 4);
        e->action = 0;
    }
    e->command = kNoRequest;
}

namespace {

// The breaking is recorded in the set entry even when the pieces' model is not found, so a missing
// model costs only the effect.
void TsuboBreak(Task* task) {
    EntityData* e = task->entity;
    std::int32_t angles[3] = {};
    // The ground is asked for from 1.0 above the pot's position, and the height found is handed to
    // the flying pieces. The angles are filled but not used.
    const float ground = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, angles);
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("dl_tsubo_break"))) {
        const qzVector start = {0.0f, 0.3f, 0.0f};
        EfCrash3DBreakModel(e->rot.y, &e->pos, parts, kBreakPieces, 0.7f, 0.35f, ground, &start, 0x50);
    }
    if (task->setEntry) task->setEntry->user = 1;
}

} // namespace

void TsuboExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // A request is taken over once and the mailbox emptied, so a break posted in one exec becomes
    // action 1 at the start of the next.
    if (e->command != kNoRequest) {
        e->action = e->command;
        e->command = kNoRequest;
    }
    // This must stay ahead of the collision code, because a pot that starts out broken has been
    // given no shapes.
    if (e->action != 0) return;
    if (e->colli && (e->colli->flags & kColliTouched)) {
        const CollisionHitRecord* hit = CollisionHitByPlayer(task);
        // Touching alone does not break the pot: the hit must come from a player whose present
        // state can break objects.
        if (hit && hit->other && CanBreakObjects(hit->other)) {
            TsuboBreak(task);
            // The action itself is left at 0 for now, so the display still counts the pot as whole
            // until the next exec. The return below keeps it off the collision list meanwhile.
            e->command = 1;
            SePlay(kSeBreak, task, 0, 0);
            SeSetVolumeOwned(task, -1, 25);
            VibrationStart(TaskGetPlayerNumber(hit->other), 3, 15, 0);
            return;
        }
    }
    CollisionListAdd(task);
}

void TsuboDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->action != 0) return;
    auto* model = static_cast<qzModel*>(DataLibGetSymbol("dl_tsubo"));
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    UseTexture("texlist_dl_tsubo");
    qzModelDraw(model);
    qzMtxPop();
}

// --- MINITSUBO ---

void MiniTsubo(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = ThrowablePotExec;
    task->display = MiniTsuboDisplay;
    task->destructor = ComObjPhysicsFree;
    // Only the low byte of the z angle is kept: 0x105 gives 5.
    e->index = static_cast<std::uint8_t>(e->rot.z & 0xFF);
    CollisionShape shapes[3] = {};
    shapes[0].kind = kShapeCylinder;
    shapes[0].contact = 0x70;
    shapes[0].flags = 0x2400;
    shapes[0].centre = {0.0f, 2.0f, 0.0f};
    shapes[0].a = 15.0f;
    shapes[0].b = 4.0f;
    shapes[1].kind = kShapeCylinder;
    shapes[1].contact = 0x27;
    shapes[1].flags = 0x2000;
    shapes[1].centre = {0.0f, 2.0f, 0.0f};
    shapes[1].a = 0.2f;
    shapes[1].b = 4.5f;
    shapes[2].kind = kShapeSphere;
    shapes[2].contact = 0x77;
    shapes[2].a = 3.8f;
    CollisionInit(task, shapes, 3, 4);
    // The second work area is optional here and at the end of this method; without it the pot
    // simply gets no carry values.
    if (task->work2) ObjectSetCarryKind(e, kPotCarryKind);
    // If no physics record can be had, work3 is not set and the pot is still created.
    if (ComObjPhysics* ph = ComObjPhysicsCreate(&e->pos)) {
        ph->bounce = 0.39f;
        ph->flags |= kPhysMaySleep;
        task->work3 = ph;
    }
    e->command = 0;
    if (task->work2) static_cast<TaskWork2*>(task->work2)->w[kPotCarryWord].i = 4096;
}

void MiniTsuboDisplay(Task* task) {
    const EntityData* e = task->entity;
    void* model = DataLibGetSymbol("dl_minitsubo");
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    UseTexture("dz_dl_tubo_small32");
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

// --- The splash ---

Task* EffectShibukiCreate(const qzVector* point, float scale) {
    Task* task = TaskCreateWithWork(kTaskEntity, 1, EffectShibukiExec, "EffectShibukiExec");
    if (!task) return nullptr;
    EntityData* e = task->entity;
    e->pos = *point;
    e->scale = {scale, scale, scale};
    e->counter = 0;
    task->displayAfterSorted = EffectShibukiDisplay;
    return task;
}

void EffectShibukiExec(Task* task) {
    EntityData* e = task->entity;
    ++e->counter;
    // Deletion is left to the next exec. The counter has then already reached 31, which is why the
    // display tests the same limit.
    if (e->counter >= kShibukiFrames) task->exec = TaskDelete;
}

void EffectShibukiDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (e->counter >= kShibukiFrames) return;
    char name[32];
    // The counter is written with two digits, so 7 looks up "dl_shibuki_07" and the last picture
    // is number 30.
    std::snprintf(name, sizeof name, "dl_shibuki_%02d", static_cast<int>(e->counter));
    auto* model = static_cast<qzChunkModel*>(DataLibGetSymbol(name));
    // An index out of range gives no camera, and the splash is then drawn without a turn.
    const CameraView* camera = CameraViewIndex >= 0 && CameraViewIndex < kCameraMax ? CameraViews[CameraViewIndex] : nullptr;
    if (!model || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (camera && camera->angles.y) qzMtxRotYOrTop(nullptr, camera->angles.y);
    // The buffer is reused, which is fine because the model has already been looked up. The
    // longest name, 21 characters, fits in its 32.
    std::snprintf(name, sizeof name, "texlist_dl_shibuki_%02d", static_cast<int>(e->counter));
    UseTexture(name);
    DrawModelScaled(model, e->scale.x);
    qzMtxPop();
}
