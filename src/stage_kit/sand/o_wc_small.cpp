// The canyon's small objects: crates, bones, signs, the pole, the flags and
// the lens flare.
#include "src/stage_kit/sand/o_wc_small.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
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
#include "src/effect/ef_lensf.h"
#include "src/object/comobj.h"
#include "src/object/comobj_physics.h"
#include "src/object/minimal.h"
#include "src/player/pl_command.h"
#include "src/player/pl_interact.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/o_wc_rock.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/o_wc_stonehead.h"
#include "src/stage_kit/sand/canyon_level.h"
#include "src/stage_kit/sand/stg16_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>
#include <cstdio>
#include <cstring>


namespace {

// Bit of the entity's flags that ActiveWhilePlayerNear rewrites on each call, so it follows the
// players both ways and is not a one-time latch.
constexpr std::uint16_t kMovingLandActive = 0x100;
constexpr std::uint16_t kEntityHeld = 0x8000;
// Idle value of a crate's command. It cannot be 0, because 0 and 1 are real action values that
// CanyonBoxExec would copy.
constexpr std::uint8_t kNoRequest = 255;
constexpr int kBreakSound = 0x0006;
constexpr int kBreakParts = 5;
// The bone's word for its carrier, 3456 (0xD80): kept where every carrier
// reads a held object's carry angle (kCarryAngleWord of its move work), the
// only reader of that word in this program's move-work layout.
constexpr int kBoneCarryWord = 3456;


// A name the data library does not know leaves the current texture list in force, and the model is
// then drawn with whatever was set before.
void UseTexture(const char* name) {
    if (auto* tex = static_cast<qzTexList*>(DataLibGetSymbol(name))) qzTexListSetCurrent(tex);
}

void DrawCached(const char* model) {
    if (void* m = DataLibGetSymbol(model)) qzChunkModelDrawCached(m);
}

// A copy of the template as a moving-land object, or null (no template, or
// the pool is full: the object then stands without land).
qzObject* LandFrom(const char* name, Task* task, float sx, float sy, float sz, std::int32_t rx, std::int32_t ry,
                   std::int32_t rz, std::uint32_t flags) {
    // The template is looked up before the pool is asked, so a missing name does not use up a pool
    // object.
    const auto* templ = static_cast<const LandObjectRecord*>(DataLibGetSymbol(name));
    qzObject* land = templ ? LandDynamicAlloc() : nullptr;
    if (!land) return nullptr;
    // The whole node is copied first and then overwritten in part. Copying later would put the
    // template's own scale, angles and position back over the placed object's.
    std::memcpy(land, templ->node, sizeof templ->node);
    land->evalFlags &= ~0x7u;
    land->scl[0] = sx;
    land->scl[1] = sy;
    land->scl[2] = sz;
    land->ang[0] = rx;
    land->ang[1] = ry;
    land->ang[2] = rz;
    const qzVector& p = task->entity->pos;
    land->pos[0] = p.x;
    land->pos[1] = p.y;
    land->pos[2] = p.z;
    // work4 is where ActiveWhilePlayerNear and CanyonBoxBreak find the land again. On the early
    // return above it is left untouched.
    task->work4 = land;
    LandDynamicAdd(flags, land, task);
    return land;
}

// Measures from the land's position when there is land and from the entity's otherwise, so an
// object whose template was missing still gets its flag updated.
void ActiveWhilePlayerNear(Task* task, float radius) {
    const auto* land = static_cast<const qzObject*>(task->work4);
    EntityData* e = task->entity;
    const qzVector at = land ? qzVector{land->pos[0], land->pos[1], land->pos[2]} : e->pos;
    if (PlayerWithinRadius(&at, radius)) e->flags |= kMovingLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kMovingLandActive);
}

// An object without a placement entry reads as 0, the same as one that was not yet changed, so it
// starts whole.
std::uint8_t SavedByte(const Task* task) { return task->setEntry ? task->setEntry->user : 0; }

} // namespace

// --- BOX ---

void CanyonBox(Task* task) {
    // A nonzero result means the task is already leaving. Setting exec after that would overwrite
    // the deletion LevelClip may have stored there, so the setup must stop here.
    if (LevelClip(task)) return;
    EntityData* e = task->entity;
    task->exec = CanyonBoxExec;
    task->display = CanyonBoxDisplay;
    task->destructor = LandObjectRelease;
    // A nonzero saved byte brings the crate back broken: it gets neither land nor collision, and
    // action 1 keeps CanyonBoxWholeExec from running on it.
    if (SavedByte(task)) {
        e->action = 1;
    } else {
        LandFrom("wc_box_land", task, 1.0f, 1.0f, 1.0f, 0, e->rot.y, 0, 0x40000001u);
        CollisionShape box{};
        box.kind = kShapeBox;
        box.contact = 0x70;
        box.damage = 0x0C;
        box.flags = 0x2000;
        box.centre = {0.0f, 9.0f, 0.0f};
        box.a = 11.0f;
        box.b = 12.0f;
        box.c = 10.0f;
        CollisionInit(task, &box, 1, 4);
        e->action = 0;
    }
    // Without this, whatever command held would be taken as the action on the first CanyonBoxExec.
    e->command = kNoRequest;
}

// A request takes effect one call late. The blow sets command to 1 while action is still 0, so a
// display in between still draws the whole crate; the next call copies 1 into action and the
// whole-crate step no longer runs. The command is not reset, so the same value is copied again on
// later calls, which changes nothing.
void CanyonBoxExec(Task* task) {
    if (LevelClip(task)) return;
    EntityData* e = task->entity;
    if (e->command != kNoRequest) e->action = e->command;
    if (e->action == 0) CanyonBoxWholeExec(task);
}

void CanyonBoxWholeExec(Task* task) {
    EntityData* e = task->entity;
    ActiveWhilePlayerNear(task, 36.0f);
    // The touched bit is a cheap first test. The hit record must then name a player's task, and
    // that player must be able to break objects; any other touch leaves the crate whole and in the
    // collision list.
    if (e->colli && (e->colli->flags & kColliTouched)) {
        const CollisionHitRecord* hit = CollisionHitByPlayer(task);
        if (hit && hit->other && CanBreakObjects(hit->other)) {
            CanyonBoxBreak(task);
            e->command = 1;
            // The number comes from the task that struck, so in a two-player game the breaker's
            // own controller shakes.
            VibrationStart(TaskGetPlayerNumber(hit->other), 3, 7, 0);
            // Leaves before CollisionListAdd, so the crate is not entered for collision again once
            // it is broken.
            return;
        }
    }
    CollisionListAdd(task);
}

// Turns a whole crate into debris, drops its land and records the break in the placement entry. It
// does not touch action or command; the caller has to request action 1 itself, or the crate would
// go on being drawn and run as whole.
void CanyonBoxBreak(Task* task) {
    EntityData* e = task->entity;
    std::int32_t angles[3] = {};
    // The query starts 1 above the crate's origin. The height goes on to the debris; the angles
    // are filled in for the call's sake and not used.
    const float ground = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, angles);
    if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("wc_box_break"))) {
        const qzVector start = {0.0f, 0.7f, 0.0f};
        EfCrash3DBreakModel(e->rot.y, &e->pos, parts, kBreakParts, 0.8f, 0.4f, ground, &start, 80);
    }
    // The land leaves the active list before it goes back to the pool, and work4 is cleared so
    // that nothing reaches the freed object through this task.
    if (auto* land = static_cast<qzObject*>(task->work4)) {
        LandDynamicRemove(task, land);
        LandDynamicFree(land);
        task->work4 = nullptr;
    }
    // The same byte SavedByte reads: when this entry is placed again, CanyonBox starts it broken.
    if (task->setEntry) task->setEntry->user = 1;
    SePlay(kBreakSound, task, 0, 0);
    SeSetVolumeOwned(task, -1, 100);
}

void CanyonBoxDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // Action 0 is the whole crate and any other value the broken one. The texture and the model
    // must be chosen by the same test, as they come in pairs.
    const bool broken = e->action != 0;
    UseTexture(broken ? "texlist_wc_box_broken" : "texlist_wc_box");
    DrawCached(broken ? "wc_box_broken" : "wc_box");
    qzMtxPop();
}

// --- BONE ---

int CanyonBoneAnimal(int b) {
    // With b 0x35, n is 3, the chance is 0.35 and the kind is 5 % 3 = 2. From n 10 upward the
    // bound is at least 1.05, above any draw below 1, so an animal is then certain.
    const int n = (b >> 4) & 15;
    if (n == 0) return -1;
    const float u = static_cast<float>(platform::crt::Rand()) / 32768.0f;
    return u < 0.1f * static_cast<float>(n) + 0.05f ? (b & 15) % 3 : -1;
}

void CanyonBone(Task* task) {
    if (LevelClip(task)) return;
    EntityData* e = task->entity;
    task->exec = CanyonBoneExec;
    task->display = CanyonBoneDisplay;
    task->destructor = ComObjPhysicsFree;
    // The z angle of the placement carries the animal byte, not a rotation: the display turns the
    // bone by y alone.
    e->index = static_cast<std::uint8_t>(e->rot.z & 0xFF);
    // Zero initialisation matters here: fields not set below, such as the sphere's centre, stay
    // zero.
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
    if (task->work2) {
        ObjectSetCarryKind(e, 10);
        static_cast<TaskWork2*>(task->work2)->w[kCarryAngleWord].i = kBoneCarryWord;
    }
    // If no physics block can be made, work3 is not set here, and CanyonBoneExec skips its step
    // when work3 is null.
    if (ComObjPhysics* ph = ComObjPhysicsCreate(&e->pos)) {
        ph->bounce = 0.39f;
        ph->flags |= kPhysMaySleep;
        task->work3 = ph;
    }
    e->command = 0;
}

// While the bone is held it is turned with its carrier on each call, but the animal is tried once
// per placement entry. The physics step runs in both cases, held or not.
void CanyonBoneExec(Task* task) {
    if (LevelClip(task)) return;
    EntityData* e = task->entity;
    if (e->flags & kEntityHeld) {
        const int p = PlayerIndexByHeldObject(task);
        if (p >= 0 && PlayerEntities[p]) {
            // The bone lies a quarter turn off the carrier and turns in the opposite sense: a
            // carrier at 0x1000 gives 0x3000.
            e->rot.y = 0x4000 - PlayerEntities[p]->rot.y;
            if (task->setEntry && task->setEntry->user == 0) {
                // Marked before the draw, so a pick-up that frees nothing also uses up the bone's
                // one try. A bone without a placement entry never gets here.
                task->setEntry->user = 1;
                const int kind = CanyonBoneAnimal(e->index);
                if (kind >= 0) MinimalSpawn(kind, e->pos.x, e->pos.y + 3.0f, e->pos.z);
            }
        }
    }
    if (task->work3) ComObjPhysicsStep(task);
}

void CanyonBoneDisplay(Task* task) {
    const EntityData* e = task->entity;
    UseTexture("texlist_wc_bone");
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    DrawCached("wc_bone");
    qzMtxPop();
}

// --- BOARD, BOARD2, POLE ---

void CanyonBoard(Task* task) {
    if (LevelClip(task)) return;
    task->exec = LevelClipExec;
    task->display = CanyonBoardDisplay;
    task->destructor = NullTaskFunc;
}

void CanyonBoardDisplay(Task* task) {
    const EntityData* e = task->entity;
    char model[16], tex[24];
    // The sign is dropped before the remainder, which keeps the look at 0 to 2 and the names below
    // valid: -4.7 becomes 4, then 1, giving "wc_board1".
    const int look = static_cast<int>(std::trunc(std::fabs(e->scale.z))) % 3;
    std::snprintf(model, sizeof model, "wc_board%d", look);
    std::snprintf(tex, sizeof tex, "texlist_wc_board%d", look);
    auto* m = static_cast<qzChunkModel*>(DataLibGetSymbol(model));
    // The model is tested before the push, so a missing model returns with the matrix stack
    // unchanged.
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The order Z, X, Y is part of how these signs are placed. CanyonBoard2Display uses Z, Y, X,
    // and swapping either order would tilt signs that turn about more than one axis.
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // An odd whole part of scale.y tips the sign a quarter turn about its own x axis, after the
    // placed rotation. The bit test also holds for negative values: -3.5 becomes -3, which is odd.
    if (static_cast<long long>(std::trunc(e->scale.y)) & 1) qzMtxRotXOrTop(nullptr, -0x4000);
    UseTexture(tex);
    // Placement scales are stored as an offset from 1: 0 is natural size, 0.5 is one and a half
    // times. The depth stays 1, so a larger sign does not get thicker.
    const float s = e->scale.x + 1.0f;
    const qzVector scale = {s, s, 1.0f};
    DrawModelScaledMax(&scale, m);
    qzMtxPop();
}

void CanyonBoard2(Task* task) {
    if (LevelClip(task)) return;
    EntityData* e = task->entity;
    task->exec = CanyonBoard2Exec;
    task->display = CanyonBoard2Display;
    task->destructor = LandObjectRelease;
    // Must match the scale in CanyonBoard2Display, or players would collide with a sign of another
    // size than the one drawn.
    const float s = e->scale.x + 1.0f;
    LandFrom("wc_board2_land", task, s, s, 1.0f, e->rot.x, e->rot.y, e->rot.z, 0x40000001u);
}

void CanyonBoard2Exec(Task* task) {
    if (LevelClip(task)) return;
    const int look = static_cast<int>(std::trunc(std::fabs(task->entity->scale.z))) & 1;
    const auto* m = static_cast<const qzChunkModel*>(DataLibGetSymbol(look ? "wc_board2_1" : "wc_board2_0"));
    // The range comes from the model of the look being drawn plus a margin of 10. Without the
    // model the margin alone remains.
    ActiveWhilePlayerNear(task, (m ? m->radius : 0.0f) + 10.0f);
}

void CanyonBoard2Display(Task* task) {
    const EntityData* e = task->entity;
    const int look = static_cast<int>(std::trunc(std::fabs(e->scale.z))) & 1;
    void* m = DataLibGetSymbol(look ? "wc_board2_1" : "wc_board2_0");
    if (!m) return;
    qzControlFlags |= 0x2400;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        qzMtxRotZOrTop(nullptr, e->rot.z);
        qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxRotXOrTop(nullptr, e->rot.x);
        qzMtxScale(e->scale.x + 1.0f, e->scale.x + 1.0f, 1.0f);
        UseTexture(look ? "texlist_wc_board2_1" : "texlist_wc_board2_0");
        qzChunkModelDrawCached(m);
        qzMtxPop();
    }
    // Stands outside the push test, so the bits are cleared even when nothing was drawn. They are
    // cleared and not restored, so a caller that had them set loses them.
    qzControlFlags &= ~0x2400u;
}

void CanyonPole(Task* task) {
    if (LevelClip(task)) return;
    EntityData* e = task->entity;
    task->exec = CanyonPoleExec;
    task->display = CanyonPoleDisplay;
    task->destructor = LandObjectRelease;
    // scale.x sets both width and depth and scale.y the height, as in CanyonPoleDisplay: 0.5 and 1
    // give a pole of 1.5 by 2 by 1.5.
    LandFrom("wc_pole_land", task, e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.x + 1.0f, 0, e->rot.y, 0, 1u);
}

void CanyonPoleExec(Task* task) {
    if (LevelClip(task)) return;
    const EntityData* e = task->entity;
    // The range grows with both factors: scale.x 0.5 and scale.y 1 give 100.638 * 1.5 * 2 + 10 =
    // 311.914.
    ActiveWhilePlayerNear(task, 100.638f * (e->scale.x + 1.0f) * (e->scale.y + 1.0f) + 10.0f);
}

void CanyonPoleDisplay(Task* task) {
    const EntityData* e = task->entity;
    auto* m = static_cast<qzChunkModel*>(DataLibGetSymbol("wc_pole"));
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    UseTexture("texlist_wc_pole");
    const qzVector scale = {e->scale.x + 1.0f, e->scale.y + 1.0f, e->scale.x + 1.0f};
    DrawModelScaledMax(&scale, m);
    qzMtxPop();
}

// --- FLAG, FLAGLOW ---

int CanyonFlagFrame(int start, unsigned frame) { return static_cast<int>((static_cast<unsigned>(start) + frame) % 24u); }

namespace {

// Both flag kinds share this setup and FlagDraw; they differ in the display slot they fill, and
// `late` picks the one after the sorted draws. Unlike the other canyon objects, flags are clipped
// by range alone, without the level test.
void FlagStart(Task* task, TaskFunc display, bool late) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipOnly;
    if (late) task->displayAfterSorted = display;
    else task->display = display;
    task->destructor = NullTaskFunc;
    // A random first frame, so that flags near each other do not wave in step: a draw of 16384
    // gives 0.5 * 24 = 12.
    task->spare1.i = static_cast<int>(static_cast<float>(platform::crt::Rand()) / 32768.0f * 24.0f);
}

void FlagDraw(Task* task) {
    const EntityData* e = task->entity;
    // The z angle picks one of two designs and is not applied as a rotation. Design 1 at frame 7
    // draws "wc_flag1_07" with the texture list of the same ending.
    const int design = e->rot.z & 1;
    const int k = CanyonFlagFrame(task->spare1.i, FrameCounter);
    char model[24], tex[32];
    std::snprintf(model, sizeof model, "wc_flag%d_%02d", design, k);
    std::snprintf(tex, sizeof tex, "texlist_wc_flag%d_%02d", design, k);
    void* m = DataLibGetSymbol(model);
    if (!m || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    UseTexture(tex);
    qzChunkModelDrawCached(m);
    qzMtxPop();
}

} // namespace

void CanyonFlag(Task* task) { FlagStart(task, CanyonFlagDisplay, true); }
void CanyonFlagLow(Task* task) { FlagStart(task, CanyonFlagLowDisplay, false); }
void CanyonFlagDisplay(Task* task) { FlagDraw(task); }
void CanyonFlagLowDisplay(Task* task) { FlagDraw(task); }

// --- EFLENSF0 ---

void LensFlareObject(Task* task) {
    task->exec = NullTaskFunc;
    task->displayAfterSorted = LensFlareObjectDisplay;
    task->destructor = LensFlareObjectDestroy;
    // Flares with an even x angle stay out of the registry, and so does one that finds it full.
    // Both are drawn without being compared with the others.
    if (!(task->entity->rot.x & 1)) return;
    for (Task*& slot : LensFlareRegistry)
        if (!slot) {
            slot = task;
            return;
        }
}

// LensFlareIsNearest reads the entity of each registered task, so a flare must be taken out before
// its task is gone.
void LensFlareObjectDestroy(Task* task) {
    for (Task*& slot : LensFlareRegistry)
        if (slot == task) slot = nullptr;
}

namespace {

float CameraDistanceSq(const Task* task) {
    // An index out of range falls back to view 0. With no view at all each distance is 0, none is
    // strictly less, and each flare counts as nearest.
    const CameraView* view = CameraViews[CameraViewIndex < 0 || CameraViewIndex >= kCameraMax ? 0 : CameraViewIndex];
    if (!view || !task->entity) return 0.0f;
    const float dx = task->entity->pos.x - view->position.x, dy = task->entity->pos.y - view->position.y,
                dz = task->entity->pos.z - view->position.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

// Squared distances order the same way as distances, so no root is needed. At an exact tie both
// flares count as nearest and both are drawn.
int LensFlareIsNearest(Task* task) {
    const float d0 = CameraDistanceSq(task);
    for (Task* other : LensFlareRegistry)
        if (other && other != task && CameraDistanceSq(other) < d0) return 0;
    return 1;
}

void LensFlareObjectDisplay(Task* task) {
    if (const EntityData* p1 = PlayerEntities[0]) {
        const float dx = p1->pos.x - kStage16ColumnX, dz = p1->pos.z - kStage16ColumnZ;
        // 4900 is 70 squared, measured on the ground plane. With player 1 below the level split,
        // an offset of 50 and 50 gives 5000 and hides the flare; above the split the distance does
        // not matter.
        if (p1->pos.y < kStage16LevelSplit && dx * dx + dz * dz > 4900.0f) return;
    }
    bool registered = false;
    for (const Task* slot : LensFlareRegistry) registered = registered || slot == task;
    // Registered flares compete and the nearest is drawn; an unregistered one skips the
    // comparison.
    if (registered && !LensFlareIsNearest(task)) return;
    LensFlareDraw(&task->entity->pos);
}
