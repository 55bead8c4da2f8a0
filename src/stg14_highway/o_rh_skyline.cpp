// The highway's skyline decorations. The sign turns and lights its panels in
// a fixed cycle, the airship swings its part; both stand still while the
// game is frozen.
#include "src/stg14_highway/o_rh_skyline.h"

#include "graphics/draw/qz_draw_state.h"
#include "graphics/draw/qz_immediate.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/stg14_highway/stg14.h"
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/set.h"

#include <cstdio>

namespace {

// Sets up and draws a flat picture board, a turning sign with six panels, an airship with a
// swinging part, and a picture handed to the shared carryable setup. The sign and the airship use
// rotation x as a speed: exec adds it to the entity's count on each unfrozen frame, and the
// display turns that count into an angle. The sign also keeps its panel cycle in three entity
// bytes; exec steps them and the display reads the number of lit panels.
constexpr const char* kSource = "o_rh_dusker";
constexpr float kSignCull = 300.0f;
constexpr std::uint32_t kDimmed = 0xFF308030u;
constexpr std::int32_t kPicValue = 0x300;
constexpr std::uint8_t kPicFlags = 4;

void FogBack(std::uint8_t on) {
    FogOnFlag = on;
    qzFogApply();
}

// One step of a 32-frame timer: true when it ran out (and restarted).
bool StepDone(std::uint8_t& counter) {
    // Old values of 0 to 30 return false; the 32nd call finds 31, resets the counter and returns
    // true.
    const std::uint8_t old = counter++;
    if (old <= 30) return false;
    counter = 0;
    return true;
}

} // namespace

int RhPosterPicture(float parameter3) { return static_cast<int>(parameter3) & 1; }

void RhSignStep(RhSignCycle& c) {
    if (c.mode == 0) {
        // The increment runs only when a step ends. Lit climbs from 0 to 6 in 192 frames; at 224
        // it would become 7, so it drops to 0 and the flash begins. With 32 dark and 32 fully lit
        // frames the whole cycle takes 288.
        if (StepDone(c.counter) && ++c.lit > kRhSignPanels) {
            c.lit = 0;
            c.mode = 1;
        }
    } else if (c.lit == 0) {
        if (StepDone(c.counter)) c.lit = 7;
    } else if (c.lit >= 7) {
        if (StepDone(c.counter)) {
            c.lit = 0;
            c.mode = 0;
        }
    }
}

std::int32_t RhAirshipSwing(std::uint16_t phase) {
    // The sine is scaled to 30 degrees and then to 16-bit angle units, 65536 / 360 to a degree.
    // Phase 0x4000 gives the peak, 5461.
    return static_cast<std::int32_t>(qzSinAng(phase) * 30.0f * 182.04445f);
}

int RhAirshipModel(float parameter1) { return parameter1 < 1.0f ? 1 : 0; }

// --- POSTER ---

void RhPosterEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    task->display = RhPosterDisplay;
    task->destructor = NullTaskFunc;
    task->entity->command = static_cast<std::uint8_t>(RhPosterPicture(task->entity->scale.z));
}

void RhPosterDisplay(Task* task) {
    const EntityData* e = task->entity;
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    qzTexListSetCurrent(&Stage14ObjTex);
    qzTextureSetCurrent(e->command);
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        qzPolyStateMaterial();
        const float w = e->scale.x, h = e->scale.y;
        // Scale x and y are half sizes, so 10 and 5 make a board 20 wide and 10 high. The
        // texture's u runs from 1 at -w to 0 at +w.
        const qzScreenVertexTex quad[4] = {{-w, -h, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu},
                                           {-w, h, 0.0f, 1.0f, 0.0f, 0xFFFFFFFFu},
                                           {w, -h, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu},
                                           {w, h, 0.0f, 0.0f, 0.0f, 0xFFFFFFFFu}};
        qzPolyStripDraw(quad, 4);
        qzMtxPop();
    }
    // Restored outside the push test, so the flags come back even when the push fails.
    qzControlFlags = saved;
}

// --- DUSKER ---

void RhDuskerEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    // The allocation comes before the handlers are set, so on failure this entry installs none of
    // them. RhDuskerDestroy frees the block.
    void* block = MemCallocTagged(1, 8, kSource, __LINE__);
    if (!block) return;
    task->work2 = block;
    task->exec = RhDuskerExec;
    task->display = RhDuskerDisplay;
    task->destructor = RhDuskerDestroy;
}

void RhDuskerExec(Task* task) {
    // The range check stays ahead of the freeze test, so it also runs while the stage is frozen.
    if (ClipObjectByPlacementRange(task)) return;
    if (StageFrozen) return;
    EntityData* e = task->entity;
    // The 16-bit wrap is one full turn: a rotation x of 0x100 turns the sign once in 256 frames,
    // and 0xFF00 turns it the other way at the same rate.
    e->counter = static_cast<std::uint16_t>(e->counter + (e->rot.x & 0xFFFF));
    RhSignCycle c = {e->action, e->command, e->index};
    RhSignStep(c);
    e->action = c.mode;
    e->command = c.lit;
    e->index = c.counter;
}

void RhDuskerDisplay(Task* task) {
    const EntityData* e = task->entity;
    qzVector v;
    qzPointTransformTop(&e->pos, &v);
    if (v.z > kSignCull || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage14ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->counter + e->rot.y);
    for (int i = 0; i < kRhSignPanels; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "rh_dusker%d", i);
        const auto* panel = static_cast<const qzModel*>(DataLibGetSymbol(name));
        if (!panel) continue;
        // With three lit, panels 0 to 2 are drawn without fog and the rest dimmed; 6 and 7 both
        // light all six.
        if (e->command > i) {
            FogBack(0);
            ModelDrawSorted(panel);
            FogBack(1);
        } else {
            ModelDrawSortedFlag(panel, kDimmed);
        }
    }
    qzMtxPop();
}

void RhDuskerDestroy(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

// --- AIRSHIP ---

void RhAirshipEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = RhAirshipExec;
    task->display = RhAirshipDisplay;
    task->destructor = NullTaskFunc;
}

void RhAirshipExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (StageFrozen) return;
    EntityData* e = task->entity;
    e->counter = static_cast<std::uint16_t>(e->counter + (e->rot.x & 0xFFFF));
}

void RhAirshipDisplay(Task* task) {
    const EntityData* e = task->entity;
    const auto* ship = static_cast<const qzObject*>(
        DataLibGetSymbol(RhAirshipModel(e->scale.x) == 0 ? "rh_airship0" : "rh_airship1"));
    if (!ship || !qzMtxPush()) return;
    qzTexListSetCurrent(&Stage14ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const auto* body = static_cast<const qzModel*>(ship->model.get())) ModelDrawSorted(body);
    if (const qzObject* part = ship->child.get()) {
        // The part is drawn last in the ship's matrix, so its offset and turn need no push of
        // their own; the pop below drops them with the ship's.
        qzMtxTranslateOrTop(nullptr, part->pos[0], part->pos[1], part->pos[2]);
        qzMtxRotZOrTop(nullptr, part->ang[2] + RhAirshipSwing(e->counter));
        FogBack(0);
        if (const auto* model = static_cast<const qzModel*>(part->model.get())) ModelDrawSorted(model);
        FogBack(1);
    }
    qzMtxPop();
    if (qzCurrentMaterial)
        qzCurrentMaterial->attr = (qzCurrentMaterial->attr & ~kMaterialBlendMask) | kMaterialBlendAlpha;
}

// --- PIC ---

void RhPicEntry(Task* task) {
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol("rh_pic"));
    if (!model) {
        task->exec = ObjectClipOnly; // nothing of it in the data
        return;
    }
    ComObjSetupCarryable(task, &Stage14ObjTex, model, kPicValue, kPicFlags);
}
