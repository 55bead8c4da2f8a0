// The small decorations of stages 05 and 06.
#include "src/stage_kit/mine/deco.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/mine/mine_texlists.h"
#include "src/stage_module/stage_object_texlists.h"
#include "src/world/set.h"

namespace {

// Runs the decorative props of stages 05 and 06 from one table. An entry function hands its row to
// DecoCreate, which allocates the work record, copies the rotation mode and pulse into the entity
// and picks one of three exec and display pairs. The execs test the placement range and put the
// shapes on the collision list; the displays look up the model by name and draw it at the entity's
// position. The record in work2 carries wobble and swing from exec to display, and the destructor
// frees it.
constexpr const char* kSource = "o_deco";
constexpr std::uint32_t kSolid = 0x780000;

// The damage byte is the last argument but sits before the flags in the record, so plain shapes
// can leave it out. g_ppkSm05, for example, becomes a sphere with a = 7.5, b and c 0, flags
// 0x380400 and damage 0x24.
constexpr CollisionShape Shape(std::uint8_t kind, qzVector centre, float a, float b = 0.0f, float c = 0.0f,
                               std::uint32_t flags = 0, std::uint8_t damage = 0) {
    return {0, kind, 0x77, damage, flags, centre, a, b, c, 0, 0, 0, 0};
}

// Stage 05's shapes, shared with their rows.
CollisionShape g_tim05[2] = {Shape(kShapeCapsule, {-20, 13, 0}, 7, 19), Shape(kShapeOrientedCylinder, {-9, 0, -1}, 7, 9)};
CollisionShape g_kakasi05[1] = {Shape(kShapeBox, {0, 7, 0}, 8, 7, 0, kSolid)};
CollisionShape g_fences05[2] = {Shape(kShapeBox, {0, 9, 0}, 15, 9, 0.5f, kSolid),
                                Shape(kShapeOrientedCylinder, {0, 18, 0}, 3, 15, 1, kSolid)};
CollisionShape g_fence05[2] = {Shape(kShapeBox, {0, 14, 0}, 17, 14, 0.5f, kSolid),
                               Shape(kShapeOrientedCylinder, {0, 28, 0}, 3, 17, 1, kSolid)};
CollisionShape g_woodead05[1] = {Shape(kShapeCapsule, {2, 23, 0}, 10, 25, 0, kSolid)};
CollisionShape g_ppkSm05[1] = {Shape(kShapeSphere, {0, 7, 0}, 7.5f, 0, 0, 0x380400, 0x24)};
CollisionShape g_ppkBg05[1] = {Shape(kShapeSphere, {0, 6, 0}, 13, 0, 0, 0x380400, 0x20)};
// Stage 06's shapes, copied into each object.
CollisionShape g_tim06[2] = {Shape(kShapeCapsule, {-20, 13, 0}, 7, 19), Shape(kShapeOrientedCylinder, {-9, 0, -1}, 7, 9)};
CollisionShape g_kakasi06[1] = {Shape(kShapeCapsule, {0, 7, 0}, 8, 7)};
CollisionShape g_fence06[1] = {Shape(kShapeBox, {0, 10, 0}, 17, 12.5f, 1)};
CollisionShape g_woodead06[1] = {Shape(kShapeCapsule, {2, 23, 0}, 10, 25)};
CollisionShape g_rcross06[2] = {Shape(kShapeCapsule, {0, 18, 0}, 9, 18), Shape(kShapeCapsule, {16.5f, 4.5f, 0}, 6, 12.5f)};
CollisionShape g_armL06[1] = {Shape(kShapeCapsule, {-23, 16, 0}, 8, 14)};
CollisionShape g_armR06[1] = {Shape(kShapeCapsule, {23, 16, 0}, 8, 14)};

using platform::crt::Rand01;
DecoWork* WorkOf(Task* task) { return static_cast<DecoWork*>(task->work2); }

void DecoDestructor(Task* task) {
    if (task->work2) MemFreeTagged(task->work2, kSource, __LINE__);
    task->work2 = nullptr;
}

// With `all` the turns are issued z, y, x, and the order decides the pose. A zero angle would
// multiply by the identity, so it is skipped. Without `all`, the placement's x and z angles are
// ignored.
void Turn(const EntityData* e, bool all) {
    if (all) {
        if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    } else if (e->rot.y) {
        qzMtxRotYOrTop(nullptr, e->rot.y);
    }
}

void Deco05Display(Task* task) {
    const DecoWork* w = WorkOf(task);
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol(w->row->model));
    // The model is tested before the push, so a missing model leaves no matrix on the stack, and a
    // failed push returns without the pop.
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(w->texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    Turn(e, e->command != 0);
    // The scale is issued after the turns, so the pulse stretches the model along its own axes,
    // however it is turned.
    if (e->mode != kDecoPulseNone) {
        const qzVector s = DecoPulseScale(e->mode, e->counter, StageFrameCounter, w->wobbleOffset);
        qzMtxScale(s.x, s.y, s.z);
    }
    qzModelDraw(model);
    qzMtxPop();
}

void Deco06Display(Task* task) {
    const DecoWork* w = WorkOf(task);
    const auto* model = static_cast<const qzModel*>(DataLibGetSymbol(w->row->model));
    if (!model || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(w->texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The order here is z, x, y, not the z, y, x of Turn, so the same three angles can give
    // another pose than in stage 05. The y turn applies in both rotation modes.
    if (e->command != 0) {
        if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
        if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    }
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    ModelDrawSorted(model);
    qzMtxPop();
}

void ArmDisplay(Task* task) {
    const DecoWork* w = WorkOf(task);
    const auto* root = static_cast<const qzObject*>(DataLibGetSymbol(w->row->model));
    if (!root || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(w->texList);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // The root's own y angle is added to the placement's. The arm below continues on this same
    // matrix, so it inherits the root's position and turns, and a single pop undoes both.
    qzMtxRotYOrTop(nullptr, root->ang[1]);
    if (const auto* model = static_cast<const qzModel*>(root->model.get())) ModelDrawSorted(model);
    if (const qzObject* arm = root->child.get()) {
        qzMtxTranslateOrTop(nullptr, arm->pos[0], arm->pos[1], arm->pos[2]);
        qzMtxRotYOrTop(nullptr, arm->ang[1]);
        // The sine turns the phase into a tilt of at most 55 degrees either way. Angles have 65536
        // units to the turn, or 182.044 per degree, so the peak is about 10012 units, reached at
        // swing 0x4000; at 0 and 0x8000 the tilt is zero.
        qzMtxRotXOrTop(nullptr, static_cast<std::int32_t>(55.0f * qzSinAng(w->swing) * 182.044f));
        if (const auto* model = static_cast<const qzModel*>(arm->model.get())) ModelDrawSorted(model);
    }
    qzMtxPop();
}

} // namespace

// The order must match DecoRowIndex, because the entry functions pick their row by those
// constants. A row moved or inserted here without the same change in the enum gives objects the
// wrong model and shapes.
const DecoRow DecoRows[kDecoRows] = {
    {5, "o_pp_tim", 0, kDecoPulseNone, 2, g_tim05, false, "texlist_pp_tim"},
    {5, "o_pp_kusa", 3, kDecoPulseNone, 0, nullptr, false, "texlist_pp_kusa"},
    {5, "o_pp_kakasi", 0, kDecoPulseNone, 1, g_kakasi05, false, "texlist_pp_kakasi"},
    {5, "o_pp_fences", 0, kDecoPulseNone, 2, g_fences05, false, "texlist_pp_fences"},
    {5, "o_pp_fence", 0, kDecoPulseNone, 2, g_fence05, false, "texlist_pp_fence"},
    {5, "o_pp_woodead", 0, kDecoPulseSway, 1, g_woodead05, false, "texlist_pp_woodead"},
    {5, "o_pp_ppk_sm", 0, kDecoPulseSquash, 1, g_ppkSm05, false, "texlist_pp_ppk_sm"},
    {5, "o_pp_ppk_bg", 0, kDecoPulseSquash, 1, g_ppkBg05, false, "texlist_pp_ppk_bg"},
    {6, "o_pm_tim", 0, kDecoPulseNone, 2, g_tim06, false, "texlist_pm_tim"},
    {6, "o_pm_kusa", 3, kDecoPulseNone, 0, nullptr, false, "texlist_pm_kusa"},
    {6, "o_pm_kakasi", 0, kDecoPulseNone, 1, g_kakasi06, false, "texlist_pm_kakasi"},
    {6, "o_pm_fence", 0, kDecoPulseNone, 1, g_fence06, false, "texlist_pm_fence"},
    {6, "o_pm_woodead", 0, kDecoPulseNone, 1, g_woodead06, false, "texlist_pm_woodead"},
    {6, "o_pm_rcross", 3, kDecoPulseNone, 2, g_rcross06, false, "texlist_pm_rcross"},
    {6, "o_pm_railobjcl", 0, kDecoPulseNone, 1, g_armL06, true, "texlist_pm_railobjcl"},
    {6, "o_pm_railobjcr", 0, kDecoPulseNone, 1, g_armR06, true, "texlist_pm_railobjcr"},
};

// Both ends of the action range count: character 4 in action 76 passes, in action 77 it does not,
// and character 3 never does.
bool DecoStruckByHunter(int character, int action) {
    return (character == 4 || character == 5) && action >= 71 && action <= 76;
}

// A damped spring: the offset moves first, then the speed loses 4 percent and is pulled back by
// 0.22 of the new offset. From rest with speed 0.07, the offsets run 0.07, 0.122, 0.145, and then
// the speed turns negative and the model swings back.
void DecoWobbleStep(DecoWork* w) {
    w->wobbleOffset += w->wobbleSpeed;
    w->wobbleSpeed = w->wobbleSpeed * 0.96f - w->wobbleOffset * 0.22f;
}

qzVector DecoPulseScale(std::uint8_t pulse, int phase, std::uint32_t frame, float wobble) {
    // Unsigned arithmetic lets the sum and the products wrap without a jump, since 65536 divides
    // 2^32. A squash cycle takes 65536 / 768, about 85 frames, and a sway cycle 64.
    const std::uint32_t t = static_cast<std::uint32_t>(phase) + frame;
    if (pulse == kDecoPulseSquash) {
        const float c = qzSinAng(static_cast<std::int32_t>(t * 768u));
        return {1.0f - 0.02f * c + wobble, 1.0f + 0.04f * c - 0.5f * wobble, 1.0f - 0.02f * c + wobble};
    }
    if (pulse == kDecoPulseSway) {
        const float c = qzSinAng(static_cast<std::int32_t>(t * 1024u));
        return {1.0f - 0.05f * c + wobble, 1.0f + 0.05f * c - 0.5f * wobble, 1.0f + wobble};
    }
    return {1.0f, 1.0f, 1.0f};
}

qzTexList* DecoTexListOf(const DecoRow* row) {
    return StageObjectTexList(row->texName, row->stage == 5 ? &Stage05ObjTex : &Stage06ObjTex);
}

int DecoTexNames(int stage, const char** names) {
    int n = 0;
    for (const DecoRow& row : DecoRows)
        if (row.stage == stage) names[n++] = row.texName;
    return n;
}

void DecoCreate(Task* task, const DecoRow* row) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<DecoWork*>(MemCallocTagged(1, sizeof(DecoWork), kSource, __LINE__));
    if (!w) return;
    w->row = row;
    w->texList = DecoTexListOf(row);
    task->work2 = w;
    task->destructor = DecoDestructor;
    EntityData* e = task->entity;
    e->command = row->rotationMode;
    e->mode = row->pulse;
    // The random phase keeps neighbouring props from pulsing in step. DecoPulseScale adds it to
    // the stage's frame counter.
    if (row->pulse != kDecoPulseNone) e->counter = static_cast<std::uint16_t>(Rand01() * 60.0f);
    if (row->arm) {
        task->exec = DecoArmExec;
        task->display = ArmDisplay;
        // The start phase may lie anywhere in the turn, so arms placed side by side do not swing
        // together.
        w->swing = static_cast<std::int32_t>(Rand01() * 360.0f * 182.044f);
    } else if (row->stage == 5) {
        task->exec = Deco05Exec;
        task->display = Deco05Display;
    } else {
        task->exec = Deco06Exec;
        task->display = Deco06Display;
    }
    // The two kusa rows have no shapes and get no collision data from here, which is why the execs
    // test e->colli before using it.
    if (row->shapeCount == 0) return;
    // A shared shape array belongs to all objects of its row, so a change made through one stage
    // 05 object would show in the others. Stage 06 objects can change their copy alone.
    if (row->stage == 5)
        CollisionInitShared(task, row->shapes, row->shapeCount, 4);
    else
        CollisionInit(task, row->shapes, row->shapeCount, 4);
}

void Deco05Exec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    // Without collision data there is nothing to strike or to add to the list, so the hit and
    // wobble code is skipped.
    if (!e->colli) return;
    DecoWork* w = WorkOf(task);
    if (e->flags & 0x4) {
        // The reset comes before the loop because CollisionHitByPlayer hands out the hit records
        // one after another until it returns null.
        CollisionQueryReset();
        while (const CollisionHitRecord* h = CollisionHitByPlayer(task)) {
            Task* other = h->other;
            if (!other || !other->entity) continue;
            if (!DecoStruckByHunter(TaskGetPlayerCharacter(other), other->entity->action)) continue;
            // The entity's index is a rest timer. The wobble, vibration and sound start only from
            // zero, so a second qualifying hit in the same frame, or one in a following frame of
            // the same attack, does not restart them.
            if (e->index == 0) {
                w->wobbleSpeed = 0.07f;
                const int player = TaskGetPlayerNumber(other);
                // A negative player number skips the vibration; the wobble and the sound still
                // happen.
                if (player >= 0) VibrationStart(player, 4, 50, 1);
                SePlay(0x100a);
            }
            // Any qualifying hit winds the timer up again, even one that rang nothing. It then
            // takes 30 frames without the hit flag before the prop can ring once more.
            e->index = 30;
        }
        // The flag is cleared once its records are read, so the next frame does not take the same
        // contact for a new one and the timer can run down.
        e->flags &= static_cast<std::uint16_t>(~0x4u);
    } else if (e->index != 0) {
        --e->index;
    }
    // The step follows the hit test, so a strike already shifts the offset by 0.07 in its own
    // frame.
    DecoWobbleStep(w);
    CollisionListAdd(task);
}

void Deco06Exec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (task->entity->colli) CollisionListAdd(task);
}

void DecoArmExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    DecoWork* w = WorkOf(task);
    // 768 units a frame make a full swing in about 85 frames, and the mask keeps the phase within
    // one turn. A time stop holds the arm still, but its shapes stay on the collision list.
    if (TimeStopMask == 0) w->swing = (w->swing + 768) & 0xffff;
    if (task->entity->colli) CollisionListAdd(task);
}

// The entries run once as the object's first step: DecoCreate replaces the task's exec with the
// row's own, so later frames do not come back here.
void ObjectPpTim(Task* task) { DecoCreate(task, &DecoRows[kDeco05Tim]); }
void ObjectPpKusa(Task* task) { DecoCreate(task, &DecoRows[kDeco05Kusa]); }
void ObjectPpKakasi(Task* task) { DecoCreate(task, &DecoRows[kDeco05Kakasi]); }
void ObjectPpFences(Task* task) { DecoCreate(task, &DecoRows[kDeco05Fences]); }
void ObjectPpFence(Task* task) { DecoCreate(task, &DecoRows[kDeco05Fence]); }
void ObjectPpWoodead(Task* task) { DecoCreate(task, &DecoRows[kDeco05Woodead]); }
void ObjectPpPpkSm(Task* task) { DecoCreate(task, &DecoRows[kDeco05PpkSm]); }
void ObjectPpPpkBg(Task* task) { DecoCreate(task, &DecoRows[kDeco05PpkBg]); }
void ObjectPmTim(Task* task) { DecoCreate(task, &DecoRows[kDeco06Tim]); }
void ObjectPmKusa(Task* task) { DecoCreate(task, &DecoRows[kDeco06Kusa]); }
void ObjectPmKakasi(Task* task) { DecoCreate(task, &DecoRows[kDeco06Kakasi]); }
void ObjectPmFence(Task* task) { DecoCreate(task, &DecoRows[kDeco06Fence]); }
void ObjectPmWoodead(Task* task) { DecoCreate(task, &DecoRows[kDeco06Woodead]); }
void ObjectPmRcross(Task* task) { DecoCreate(task, &DecoRows[kDeco06Rcross]); }
void ObjectPmRailObjCL(Task* task) { DecoCreate(task, &DecoRows[kDeco06ArmL]); }
void ObjectPmRailObjCR(Task* task) { DecoCreate(task, &DecoRows[kDeco06ArmR]); }
