// The swinging vine arms of stage 04.
#include "src/stg04_FogJungle/vine_arm.h"

#include "graphics/model/qz_object.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/core/vibration.h"
#include "src/object/comobj.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/jungle/vine.h"
#include "src/world/set.h"

#include <cmath>
#include <cstring>

namespace {

// Runs a vine arm fixed at its base that carries a caught player round to a fling. VineArmEntry is
// the frame step: its first pass builds the work record, and later passes move the swing angle,
// then either hang the held player on the tip or look for one to catch. Swing, Fling and Catch
// share the grab field, which is -1 while a player is held and counts up to 30 while the arm is
// free. Geometry turns the angle into the tip that hanging, catching and drawing read, so it has
// to run before them.
constexpr const char* kFile = "vine_arm";
constexpr std::uint8_t kCreate = 0;
constexpr std::uint8_t kRun = 1;
constexpr float kUnits = 182.04444f;

VineArmWork* WorkOf(Task* task) {
    return static_cast<VineArmWork*>(task->work2);
}

qzMatrix Identity() {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    return m;
}

// The arm's frame before its own turn: position, then the placement's y, z
// and x rotations.
qzMatrix PlacementFrame(const EntityData* e) {
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxRotZ(&m, e->rot.z);
    qzMtxRotX(&m, e->rot.x);
    return m;
}

// The arm end for the swing A follows an ellipse: (1, 0, 0) turned by A about
// y and stretched by parameter 1 along z; its length is the stretch and its
// heading the arm's direction. The tip is the arm model's end under that
// frame, and the two arm angles are those of the frame's x axis.
void Geometry(const EntityData* e, VineArmWork* w) {
    // With scale.x 0.5 a swing of 0 gives stretch 1 and heading 0; a swing of 0x4000 makes v (0,
    // 0, -0.5), so stretch 0.5 and heading 0x4000.
    const qzVector v = {qzCosAng(w->swing), 0.0f, -qzSinAng(w->swing) * e->scale.x};
    w->stretch = std::sqrt(v.x * v.x + v.z * v.z);
    w->direction = static_cast<std::int32_t>(std::atan2(-v.z, v.x) * kQzAngPerRad);
    qzMatrix m = PlacementFrame(e);
    qzMtxRotY(&m, w->direction);
    qzMtxScaleV(&m, w->stretch, 1.0f, 1.0f);
    w->tip = qzMtxApply(m, {w->kind->reach, 0.0f, 0.0f}, true);
    qzVector axis = qzMtxApply(m, {1.0f, 0.0f, 0.0f}, false);
    // The scale has stretched the axis too, so it must be normalised before 1 - z * z below can
    // stand for its x and y part.
    qzVecNormalize(&axis);
    w->armAngle2 = static_cast<std::int32_t>(std::atan2(axis.x, axis.y) * kQzAngPerRad);
    w->armAngle1 = static_cast<std::int32_t>(
        std::atan2(axis.z, std::sqrt(std::fmax(0.0f, 1.0f - axis.z * axis.z))) * kQzAngPerRad);
}

// Lets the held player go. The grab count restarts at 0, so Catch must count to 30 again before it
// tests for a player, which keeps the arm from taking back the one it just threw.
void Fling(Task* task, VineArmWork* w) {
    const EntityData* e = task->entity;
    const int n = e->command;
    w->grab = 0;
    PlayerSetCommand(n, kCommandStop, 0);
    VibrationStart(n, 4, 15, 0);
    qzVector d;
    if (w->kind->upward) {
        d = {0.0f, 0.8f, 1.0f};
        qzVecNormalize(&d);
        qzMatrix m = Identity();
        qzMtxRotY(&m, e->rot.y);
        d = qzMtxApply(m, d, false);
    } else {
        qzMatrix m = Identity();
        qzMtxRotY(&m, e->rot.y);
        qzMtxRotZ(&m, e->rot.z);
        qzMtxRotX(&m, e->rot.x);
        qzMtxRotY(&m, 0x4000);
        d = qzMtxApply(m, {0.0f, 0.0f, 1.0f}, false);
    }
    // scale.z 0.3 on a reach of 408.55 gives 0.3 / 180 * 408.55 * 3 = 2.04, to which scale.y is
    // added as it is.
    const float s = std::fabs(e->scale.z) / 180.0f * w->kind->reach * 3.0f + e->scale.y;
    if (w->kind->upward && PlayerEntities[n]) PlayerEntities[n]->rot = {0, -e->rot.y, 0};
    const qzVector force = {d.x * s, d.y * s, d.z * s};
    PlayerSetForceByWeight(n, &force);
    if (PlayerWorks[n]) PlayerWorks[n]->noControlTimer = 60;
    // The arm recoils: a speed of 10 becomes -9.5, which the free branch of Swing then cuts to 30
    // percent a frame.
    w->speed *= -0.95f;
}

// Advances the angle by last frame's speed, then works out the next speed. Geometry comes last so
// that the tip matches the final angle.
void Swing(Task* task, VineArmWork* w) {
    EntityData* e = task->entity;
    const bool held = w->grab < 0;
    if (held && VinePlayerLost(e->command)) {
        PlayerSetCommand(e->command, kCommandStop, 0);
        w->grab = 0;
    }
    w->swing += static_cast<std::int32_t>(w->speed * kUnits);
    const float accel = std::fabs(e->scale.z);
    // grab is read again instead of held, because a lost player has just cleared it above and the
    // arm must then take the free branch in this same frame.
    if (w->grab < 0) {
        const float f = w->swing > kVineArmSlowStart ? accel : w->kind->startFactor * accel;
        // With scale.z 0.1 and a start factor of 0.3, a speed of 1 becomes 0.99 + 0.03 = 1.02 up
        // to 15 degrees and 0.99 + 0.1 = 1.09 beyond.
        w->speed = w->speed * 0.99f + f;
        if (w->swing > kVineArmRelease)
            Fling(task, w);
        else if (w->swing < 0) {
            w->swing = 0;
            w->speed = 0.0f;
        }
    } else if (w->swing < 0) {
        w->swing = 0;
        w->speed = 0.0f;
    } else {
        // The cast drops the fraction, so the angle does reach 0: 9 goes to 8, and 1 goes to 0.
        w->swing = static_cast<std::int16_t>(static_cast<std::int32_t>(static_cast<float>(w->swing) * 0.9f));
        w->speed *= 0.3f;
    }
    Geometry(e, w);
}

void Hang(const Task* task, const VineArmWork* w) {
    const EntityData* e = task->entity;
    const int n = e->command;
    qzMatrix m = Identity();
    qzVector offset;
    qzAngle3 rotation;
    if (w->kind->upward) {
        // These turns carry -y onto the arm's own axis, so the -9 in the offset puts the player 9
        // units past the tip along the arm. For an arm lying along +x, armAngle2 is 0x4000 and the
        // offset comes out as (9, 2, 0).
        qzMtxRotZ(&m, -w->armAngle2);
        qzMtxRotX(&m, w->armAngle1 + 0x8000);
        offset = {-2.0f, -9.0f, 0.0f};
        rotation = {w->armAngle1 + 0x8000, 0x8000 - e->rot.y, -w->armAngle2};
    } else {
        qzMtxRotY(&m, -e->rot.y);
        offset = {0.0f, -9.0f, 0.0f};
        rotation = {0, -e->rot.y, 0};
    }
    const qzVector d = qzMtxApply(m, offset, false);
    PlayerSetPosition(n, w->tip.x + d.x, w->tip.y + d.y, w->tip.z + d.z);
    if (PlayerEntities[n]) PlayerEntities[n]->rot = rotation;
}

// Waits until the count reaches kVineArmArmed, then tests the tip for a player each frame. Storing
// his number in command and -1 in grab is what switches Swing and Hang to the held state.
void Catch(Task* task, VineArmWork* w) {
    EntityData* e = task->entity;
    if (w->grab < kVineArmArmed) ++w->grab;
    if (w->grab < kVineArmArmed) return;
    const int n = VineGrabTest(w->tip, 100.0f);
    if (n < 0) return;
    e->command = static_cast<std::uint8_t>(n);
    w->grab = -1;
    w->speed += 10.0f * std::fabs(e->scale.z);
    VinePlayerPose(n, 185);
    SePlayTimed(0, task, 1, 120, 80);
    VineSetFlag(task, kVineFrozenAtGrab, TimeStopMask != 0);
    VibrationStart(n, 2, 15, 1);
}

void Display(Task* task) {
    const VineArmWork* w = WorkOf(task);
    const EntityData* e = task->entity;
    if (!w || !PlayerWithinRadius(&e->pos, kVineArmActiveRadius)) return;
    const qzObject* base = VineModelFind ? VineModelFind(w->kind->baseModel) : nullptr;
    const qzObject* arm = VineModelFind ? VineModelFind(w->kind->armModel) : nullptr;
    const qzObject* tip = VineModelFind ? VineModelFind(w->kind->tipModel) : nullptr;
    VineTexListSet(w->kind->texlist);
    qzMtxPush();
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (base) qzObjectTraverse(base, qzChunkModelDrawCached);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, w->direction);
    // Undoing the x turn rolls the model about its own length and leaves the direction of its x
    // axis alone, so its end still meets the point Geometry computed.
    qzMtxRotXOrTop(nullptr, -e->rot.x);
    qzMtxScaleV(nullptr, w->stretch, 1.0f, 1.0f);
    if (arm) qzObjectTraverse(arm, qzChunkModelDrawCached);
    qzMtxPop();
    qzMtxPush();
    qzMtxTranslateOrTop(nullptr, w->tip.x, w->tip.y - 7.25f, w->tip.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxRotZOrTop(nullptr, -0x10000);
    if (tip) qzObjectTraverse(tip, qzChunkModelDrawCached);
    qzMtxPop();
}

void Destructor(Task* task) {
    if (task->work2) GAME_FREE(task->work2, kFile);
    task->work2 = nullptr;
}

bool Create(Task* task, const VineArmKind& kind) {
    EntityData* e = task->entity;
    auto* w = static_cast<VineArmWork*>(GAME_ALLOC(sizeof(VineArmWork), kFile));
    if (!w) {
        TaskDelete(task);
        return false;
    }
    std::memset(w, 0, sizeof *w);
    // Just the address is kept, so the kind must outlive the task, as the two constants below do.
    w->kind = &kind;
    task->work2 = w;
    task->display = Display;
    task->destructor = Destructor;
    Geometry(e, w);
    // Two children carry the arm's collision, standing at its base unturned.
    for (const char* table : kind.shapeTables) {
        const CollisionShape* shapes = nullptr;
        const int count = VineArmShapes(table, &shapes);
        if (count == 0) continue;
        if (Task* child = ComObjCreateCollisionChild(task, shapes, count, 0)) {
            child->entity->pos = e->pos;
            child->entity->rot = {0, 0, 0};
        }
    }
    // VineArmEntry takes a user value of 0 as the order to delete the arm, so it must be set
    // before the next pass.
    if (task->setEntry) task->setEntry->user = 1;
    e->action = kRun;
    return true;
}

} // namespace

const VineArmKind kYokoTutaKind = {"YOKOTUTA",
                                   408.55f,
                                   0.3f,
                                   false,
                                   "texlist_s04_tuta",
                                   "object_s04_yokotuta_base",
                                   "object_s04_yokotuta_arm",
                                   "object_s04_yokotuta_tip",
                                   {"colli_s04_yokotuta_0", "colli_s04_yokotuta_1"}};
const VineArmKind kTateTutaKind = {"TATETUTA",
                                   206.5f,
                                   0.2f,
                                   true,
                                   "texlist_s04_tuta",
                                   "object_s04_tatetuta_base",
                                   "object_s04_tatetuta_arm",
                                   "object_s04_tatetuta_tip",
                                   {"colli_s04_tatetuta_0", "colli_s04_tatetuta_1"}};

// The shapes start right behind the count. A count from 1 to 8 is returned as it is; for a null
// table, or a count of 0 or 9, the result is 0 and *shapes is left alone.
int VineArmShapesOf(const VineArmShapeTable* table, const CollisionShape** shapes) {
    if (!table || table->count < 1 || table->count > kVineArmShapesMax) return 0;
    *shapes = reinterpret_cast<const CollisionShape*>(table + 1);
    return table->count;
}

int VineArmShapes(const char* table, const CollisionShape** shapes) {
    return VineArmShapesOf(static_cast<const VineArmShapeTable*>(table ? DataLibGetSymbol(table) : nullptr), shapes);
}

void VineArmEntry(Task* task, const VineArmKind& kind) {
    EntityData* e = task->entity;
    if (e->action != kCreate && e->action != kRun) e->action = kCreate;
    if (e->action == kCreate) {
        Create(task, kind);
        return;
    }
    VineArmWork* w = WorkOf(task);
    if (task->setEntry && task->setEntry->user == 0) {
        task->exec = TaskDelete;
        return;
    }
    if (!PlayerWithinRadius(&e->pos, kVineArmActiveRadius)) return;
    // While frozen the angle and tip stand still, yet the hang or catch step below still runs.
    if (!VineFrozen(task)) Swing(task, w);
    // Tested after Swing, which may just have flung the player: grab is then 0 and Catch runs
    // instead of Hang.
    if (w->grab < 0)
        Hang(task, w);
    else
        Catch(task, w);
    if (!TimeStopMask) VineSetFlag(task, kVineFrozenAtGrab, false);
}
