// The engine room's tank.
#include "src/stg24_VuridorAdiriD/o_ee_tank.h"

#include "graphics/texture/qz_texlist.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/ef_crash3D.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/effect/particlecore.h"
#include "src/hud/score.h"
#include "src/object/comobj.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stage_kit/final_base/ta_vib.h"
#include "src/stg24_VuridorAdiriD/stg24.h"
#include "src/stg24_VuridorAdiriD/stg24_objects.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"
#include "src/world/set.h"

#include <cmath>

namespace {

// Runs a destructible tank whose four weak points are child tasks. ObjectEeTank creates the points
// not yet destroyed; a hit one sets its bit in the tank's command byte, kicks the lid and deletes
// itself. EeTankExec reads those bits each frame to smoke, glow, sound and finally burst, while
// EeTankDisplay draws the body and the springing, tinted lid. TankRelease saves the bits in the
// placement entry, from which the next ObjectEeTank takes them.
constexpr const char* kFile = "o_ee_tank";
constexpr CollisionShape kTankShape = {0, kShapeCapsule, 0x77, 0, 0, {0.0f, 0.0f, 0.0f}, 25.0f, 15.0f, 0.0f, 0, 0, 0, 0};
constexpr CollisionShape kTargetShape = {0x0C, kShapeSphere, 0x77, 0, kShapeNoLockOn, {0.0f, 0.0f, 0.0f}, 2.0f, 0.0f,
                                         0.0f, 0, 0, 0, 0};

using platform::crt::Rand01;

// Accepts a null task because a weak point passes its parent, which may be missing.
EeTankWork* WorkOf(Task* task) { return static_cast<EeTankWork*>(task ? task->work2 : nullptr); }

void ForgetPlacement(Task* task) {
    if (task->setEntry) task->setEntry->flags &= static_cast<std::uint16_t>(~(kPlacementPresent | kPlacementLoaded));
}

} // namespace

void TankTargetPoint(const Task* tank, int i, qzVector* out, qzVector* vector) {
    const EntityData* e = tank->entity;
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    // Each point is a quarter turn further round the z axis, with the tank's yaw added to that
    // same turn. At yaw 0, point 0 lies 28.5 above the tank's position at z -15, and point 2, half
    // a turn on, 1.5 below it at z 0.
    qzMtxRotZ(&m, i * 0x4000 + e->rot.y);
    const qzVector local = {0.0f, 15.0f, 7.5f * static_cast<float>(i) - 15.0f};
    qzPointTransform(&m, &local, out, 0);
    if (vector) {
        // Copied first, as the caller's vector is both input and result.
        const qzVector v = *vector;
        qzPointTransform(&m, &v, vector, 1);
    }
    out->y += 13.5f;
}

// White appears once, at the start: state 1 fades it to red in about 20 frames, then states 2 and
// 3 swing between red and dark for good. Each fade ends by setting the exact end colour, so an
// overshoot of the fraction does not show.
void TankGlowStep(std::uint8_t* state, EeTankWork* w) {
    switch (*state) {
    case 0:
        *state = 1;
        w->c = 0.0f;
        w->colour = kTankWhite;
        break;
    case 1:
        w->c += 0.05f;
        w->colour = ColorLerp(kTankWhite, kTankRed, w->c);
        if (w->c >= 1.0f) w->colour = kTankRed, w->c = 0.0f, *state = 2;
        break;
    case 2:
        w->c += 0.033333f;
        w->colour = ColorLerp(kTankRed, kTankDark, w->c);
        if (w->c >= 1.0f) w->colour = kTankDark, w->c = 0.0f, *state = 3;
        break;
    default:
        w->c += 0.05f;
        w->colour = ColorLerp(kTankDark, kTankRed, w->c);
        if (w->c >= 1.0f) w->colour = kTankRed, w->c = 0.0f, *state = 2;
        break;
    }
}

void TankLidStep(EeTankWork* w) {
    w->p.x += w->v.x;
    w->p.y += w->v.y;
    w->p.z += w->v.z;
    w->v.x = 0.82f * w->v.x - 0.63f * w->p.x;
    w->v.y = 0.8f * w->v.y - 0.62f * w->p.y;
    w->v.z = 0.82f * w->v.z - 0.68f * w->p.z;
}

void TankTargetInit(Task* task) {
    task->exec = TankTargetExec;
    task->destructor = EnemyDestructor;
    CollisionInit(task, &kTargetShape, 1, 2);
    EnemyInit(task);
}

void TankTargetExec(Task* task) {
    EntityData* e = task->entity;
    Task* tank = task->parent;
    // Until it is hit, the point just lists itself for collision again each frame.
    if (!(e->flags & 0x4)) {
        CollisionListAdd(task);
        return;
    }
    // The mask keeps the shift within the four bits: index 2 sets 0x4.
    if (tank && tank->entity) tank->entity->command |= static_cast<std::uint8_t>(1u << (e->index & 3));
    const qzVector still = {0.0f, 0.0f, 0.0f};
    EffSpawnDust(&e->pos, &still, 6.0f);
    FlashStart(e->pos.x, e->pos.y, e->pos.z, 20.0f, 3, 30.0f);
    // Added, not assigned, so two points shot on one frame jolt the lid twice as hard.
    if (EeTankWork* w = WorkOf(tank)) w->v.y += 1.5f;
    ForgetPlacement(task);
    task->exec = TaskDelete;
}

void EeTankExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EeTankWork* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    if ((e->command & kTankAllGone) == kTankAllGone) {
        const float ground = GroundHeightAt(e->pos.x, e->pos.y + 1.0f, e->pos.z, nullptr);
        // Missing piece data skips the flying pieces only; score, sound, vibration and removal
        // still follow.
        if (const auto* parts = static_cast<const EfCrash3DPart*>(DataLibGetSymbol("ee_tank_pieces"))) {
            const qzVector up = {0.0f, 0.8f, 0.0f};
            EfCrash3DBreakModel(e->rot.y, &e->pos, parts, kTankPieces, 0.9f, 0.5f, ground, &up, 0x8070);
        }
        ScoreAdd(kTankScore);
        ComObjPlaySe(3, &e->pos);
        TaVibStart(5, 2, 10, 55);
        ForgetPlacement(task);
        task->exec = TaskDelete;
        return;
    }
    for (int i = 0; i < kTankTargets; ++i) {
        // Each destroyed point smokes on about one frame in 14. Intact points are passed over
        // before a random number is drawn.
        if (!(e->command & (1u << i)) || Rand01() >= 0.07f) continue;
        qzVector at, v = {0.15f, 0.24f, 0.0f};
        TankTargetPoint(task, i, &at, &v);
        EffSpawnDustSmall(&at, &v, 3.0f + Rand01());
    }
    // Here the mask asks for any bit, unlike the full match above, so the glow starts with the
    // first lost point.
    if (e->command & kTankAllGone) TankGlowStep(&e->action, w);
    CollisionListAdd(task);
    // index remembers the damage last sounded, so a change plays one sound even if two points went
    // together.
    if (e->command != e->index) {
        ComObjPlaySe(2, &e->pos);
        e->index = e->command;
    }
    TankLidStep(w);
}

void EeTankDisplay(Task* task) {
    const EntityData* e = task->entity;
    const EeTankWork* w = WorkOf(task);
    if (!w || !qzMtxPush()) return;
    qzTexListSetCurrent(Stage24ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const qzModel* m = CgModelOf(CgTemplate("draw_ee_tank"))) ModelDrawSorted(m);
    // The absolute value turns the spring's downward swing into another hop, so the lid does not
    // sink below its seat at 13.5.
    qzMtxTranslateOrTop(nullptr, w->p.x, std::fabs(w->p.y) + 13.5f, w->p.z);
    if (const qzModel* m = CgModelOf(CgTemplate("draw_ee_tank_lid"))) ModelDrawSortedFlag(m, w->colour);
    qzMtxPop();
}

void TankRelease(Task* task) {
    // The weak points are children: they go with the tank.
    if (task->setEntry && task->entity) task->setEntry->user = task->entity->command;
    if (task->work2) MemFreeTagged(task->work2, kFile, 280);
    task->work2 = nullptr;
}

void ObjectEeTank(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<EeTankWork*>(MemCallocTagged(1, sizeof(EeTankWork), kFile, 229));
    if (!w) return;
    task->work2 = w;
    task->exec = EeTankExec;
    task->display = EeTankDisplay;
    task->destructor = TankRelease;
    EntityData* e = task->entity;
    e->command = task->setEntry ? task->setEntry->user : 0;
    for (int i = 0; i < kTankTargets; ++i) {
        // A point destroyed earlier is not created again; a saved value of 0x5 brings back points
        // 1 and 3 only.
        if (e->command & (1u << i)) continue;
        Task* t = TaskCreateChild(kTaskEntity, TankTargetInit, task);
        if (!t || !t->entity) continue;
        TankTargetPoint(task, i, &t->entity->pos, nullptr);
        t->entity->index = static_cast<std::uint8_t>(i);
    }
    CollisionInit(task, &kTankShape, 1, 4);
    // The zeroed work would tint the lid with colour 0, and the glow does not set one until a
    // point is lost.
    w->colour = kTankWhite;
    w->c = 0.0f;
}
