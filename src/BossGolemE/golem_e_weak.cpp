// The weak-point golem's weak points: their state runner (armoured, open,
// broken), the targets an open one shows, the smoke of a broken one, and the
// drawing of armour, mechanism and lamp on the body part's matrix.
#include "src/BossGolemE/golem_e_weak.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "platform/crt/crt_rand.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossGolemE/golem_e.h"
#include "src/BossGolemE/golem_e_effects.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/ef_particle.h"
#include "src/effect/ef_spspark.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"
#include "src/world/enemy_work.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Runs the weak points as tasks riding on the golem's body part and moving through a small state
// table. Creation gives a task a zeroed work record, its placement and its armour; exec then
// rebuilds the world position from the part's matrix, applies a pending state change and runs the
// state's handler, while display draws from the same record. An opened weak point spawns child
// tasks as targets, and they report back by setting targetDone in the parent's record.
// CurrentGolemWork links both ways: its hitCount opens a weak point, and its power drops when one
// breaks.
Task* GolemWeakTasks[kGolemWeakCount];

namespace {

constexpr const char* kSource = "golem_e_weak";
// Sound rows of the module.
constexpr int kSndOpen = 12;
constexpr int kSndBreak = 13;
// The lock-on takes a target only within this angle of the weak point's facing.
constexpr int kTargetFacing = 11264;

// Both values are relative to the body part: the exec step and the drawing apply the offset first,
// then the turns about z, y and x.
struct Placement {
    qzVector offset;
    qzAngle3 angles;
};
// Angles in degrees x 182.04445, truncated.
constexpr Placement kPlacements[kGolemWeakCount] = {
    {{-50.0f, 60.6f, 55.5f}, {-2912, -4733, 0}},
    {{16.0f, 57.5f, 66.5f}, {-910, 2093, 0}},
    {{77.0f, 47.0f, 37.0f}, {2275, 7281, -546}},
};
constexpr qzVector kTargetOffsets[kGolemWeakTargets] = {{0.0f, 10.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {-10.0f, 0.0f, 0.0f}};

CollisionShape WeakShape() {
    CollisionShape s{};
    s.kind = 0;
    s.contact = 0x70;
    s.damage = 0x0C;
    s.flags = 0x2000;
    s.centre = {0.0f, 0.0f, 25.0f};
    s.a = 35.0f;
    return s;
}

CollisionShape TargetShape() {
    CollisionShape s{};
    s.attribute = 12;
    s.kind = 0;
    s.contact = 0x77;
    s.flags = kShapeNoLockOn;
    s.a = 2.0f;
    return s;
}

float Rand01() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }

template <class T>
T* Symbol(const char* name) {
    return static_cast<T*>(DataLibGetSymbol(name));
}

// The owner is only a key made of the task's address plus a few bytes: 7 for opening and 6 for
// breaking, so one weak point's two sounds have different owners. Play and volume must get the
// same pointer.
void Sound(Task* weak, int id, int ownerOffset, int volume) {
    const void* owner = reinterpret_cast<const char*>(weak) + ownerOffset;
    SePlay(id, owner, 0, volume);
    SeSetVolumeOwned(owner, id, volume);
}

std::int32_t GolemYaw() { return CurrentGolemWork ? CurrentGolemWork->yaw : 0; }

// The way the weak point faces from the golem's own facing: its yaw in the
// body part's frame. (The task's angles are taken from its world matrix and
// carry the golem's yaw already.)
std::int32_t FacingOnTheGolem(const Task* weak) {
    const GolemWeakWork* w = GolemWeakWorkOf(weak);
    return w ? w->angles.y : 0;
}

// A dust speed out of the weak point's facing, with a fresh scale factor.
qzVector PuffVelocity(const Task* weak, float* r) {
    // A full turn is 65536 units, so the random part spreads the puff by 4096 units, 22.5 degrees,
    // to either side of the facing. The 16-bit cast wraps the sum into one turn.
    const std::int32_t c = static_cast<std::int16_t>(FacingOnTheGolem(weak) + GolemYaw() +
                                                     static_cast<std::int32_t>(Rand01() * 8192.0f) - 4096);
    *r = Rand01();
    const float k = 0.8f + 0.4f * *r;
    const float sinC = qzSinAng(c);
    *r = Rand01();
    const float k2 = 0.8f + 0.4f * *r;
    const float cosC = qzCosAng(c);
    *r = Rand01();
    // Each axis has its own draw, scaling its speed by 0.8 to 1.2. The last draw stays in *r for
    // the caller, which derives the puff's size from it: 12 + 3 * 0.5 gives 13.5.
    return {k * 0.9f * sinC, k2 * 0.6f, (0.8f + 0.4f * *r) * 0.9f * cosC};
}

// --- The states ---

void OpenEnter(Task* weak) {
    GolemWeakWork* w = GolemWeakWorkOf(weak);
    GolemWeakArmourBurst(weak);
    Sound(weak, kSndOpen, 7, 25);
    for (int i = 0; i < kGolemWeakTargets; ++i) {
        w->targetDone[i] = 0;
        Task* t = TaskCreateChild(kTaskEntity | kTaskWork2, GolemWeakTargetStart, weak);
        if (!t) continue;
        // The target's scale field carries its offset from the weak point and index its slot in
        // targetDone. Both must be set before GolemWeakTargetStart runs, since it reads the offset
        // to place the target.
        t->entity->scale = kTargetOffsets[i];
        t->entity->index = static_cast<std::uint8_t>(i);
    }
}

void ArmouredRun(Task* weak) {
    GolemWeakWork* w = GolemWeakWorkOf(weak);
    // The change is only requested here and takes effect at the next exec, so the armour still
    // collides and counts as armoured on the frame the threshold is reached.
    if (CurrentGolemWork && CurrentGolemWork->hitCount >= w->threshold) w->nextState = kWeakOpen;
    CollisionListAdd(weak);
    w->armoured = 1;
}

void OpenRun(Task* weak) {
    GolemWeakWork* w = GolemWeakWorkOf(weak);
    if (w->targetDone[0] && w->targetDone[1] && w->targetDone[2]) w->nextState = kWeakBroken;
}

void BrokenEnter(Task* weak) {
    EnemyExplosionCreate(&weak->entity->pos, 3);
    Sound(weak, kSndBreak, 6, 75);
    // As an enter handler this runs once per break, so the cost is taken once; all three weak
    // points together take 4.503 of the golem's power.
    if (CurrentGolemWork) CurrentGolemWork->power -= kGolemWeakBreakCost;
}

void BrokenRun(Task* weak) {
    // A 7 percent chance a frame gives about one puff every 14 frames.
    if (Rand01() >= 0.07f) return;
    float r = 0.0f;
    const qzVector v = PuffVelocity(weak, &r);
    EffSpawnDustRise(&weak->entity->pos, &v, 12.0f + 3.0f * r);
}

using StateFunc = void (*)(Task*);
// Enter runs once when a state is taken up and may be null; run follows on that same frame and on
// later ones, and must not be null.
struct StateRow {
    StateFunc enter;
    StateFunc run;
};
// Rows are indexed by GolemWeakState, so their order must match the enum.
constexpr StateRow kStates[3] = {{nullptr, ArmouredRun}, {OpenEnter, OpenRun}, {BrokenEnter, BrokenRun}};

void Draw(const GolemWeakWork& w) {
    const GolemWork* g = CurrentGolemWork;
    const std::uint32_t flags = qzControlFlags;
    if (w.state == kWeakArmoured && w.armourModel) {
        if (w.armourTexlist) qzTexListSetCurrent(w.armourTexlist);
        // The weak point's own flash wins over the golem's. At flash 6, d is 1 and the last two
        // components fall to 0.2; at 3 they are 0.6, fading back to 1 as the countdown runs out.
        const bool tinted = (g && g->hitLock) || w.flash > 0;
        if (tinted) {
            qzControlFlags = (flags & ~0x220u) | 0x10u;
            if (w.flash > 0) {
                const float d = static_cast<float>(w.flash) / kGolemFlashFrames;
                const float c[4] = {1.0f, 1.0f, 1.0f - 0.8f * d, 1.0f - 0.8f * d};
                std::copy(c, c + 4, ConstantColor);
            } else {
                const float d = static_cast<float>(g->hitFlash) / kGolemFlashFrames;
                const float c[4] = {1.0f, 1.0f - 0.2f * d, 1.0f - 0.8f * d, 1.0f - 0.8f * d};
                std::copy(c, c + 4, ConstantColor);
            }
        }
        qzObjectDraw(w.armourModel);
        qzControlFlags = flags;
    }
    // The armour above is drawn straight in the body part's frame; only the mechanism and lamp
    // need the placement. The turn order z, y, x must match GolemWeakExec, or the drawn mechanism
    // would part from the collision position.
    qzMtxTranslateOrTop(nullptr, w.offset.x, w.offset.y, w.offset.z);
    if (w.angles.z) qzMtxRotZOrTop(nullptr, w.angles.z);
    if (w.angles.y) qzMtxRotYOrTop(nullptr, w.angles.y);
    if (w.angles.x) qzMtxRotXOrTop(nullptr, w.angles.x);
    auto* mech = Symbol<qzObject>("model_weakpoint_w_mech_w_mech");
    if (auto* list = Symbol<qzTexList>("texlist_weakpoint_w_mech")) qzTexListSetCurrent(list);
    if (w.state == kWeakOpen) {
        if (mech) qzObjectDraw(mech);
        const std::uint32_t t = StageFrameCounter % 60u;
        // The lamp's pulse lasts 60 frames: it climbs from 0 to 1 over frames 0 to 4, is still 1
        // at frame 5 (54 / 54) and fades to 0 at frame 59.
        const float p = t <= 4 ? static_cast<float>(t) * 0.25f : static_cast<float>(59 - t) / 54.0f;
        qzControlFlags = (flags & ~0x220u) | 0x8810u;
        const float c[4] = {p, 1.0f, 1.0f, 1.0f};
        std::copy(c, c + 4, ConstantColor);
        const char* lamp = GolemWeakLampYellow(w.index, StageFrameCounter) ? "model_weakpoint_w_mech_l_yell"
                                                                           : "model_weakpoint_w_mech_l_blue";
        if (auto* model = Symbol<qzObject>(lamp)) qzObjectDraw(model);
    } else if (w.state == kWeakBroken) {
        // The broken mechanism glows a pulsing red.
        qzControlFlags = (flags & ~0x220u) | 0x810u;
        // 1024 units a frame make a full turn in 64 frames, and 16 frames per index put neighbours
        // a quarter turn apart. The unsigned product may wrap without harm, as 2^32 is a whole
        // number of turns. The second colour component swings between 0.25 and 0.75.
        const std::int32_t a = static_cast<std::int32_t>((16u * static_cast<std::uint32_t>(w.index) + StageFrameCounter) * 1024u);
        const float c[4] = {1.0f, 0.25f + 0.25f * (qzCosAng(a) + 1.0f), 0.3f, 0.25f};
        std::copy(c, c + 4, ConstantColor);
        if (mech) qzObjectDraw(mech);
    }
    // Flags and constant colour are shared drawing state, so they are put back for whatever is
    // drawn next.
    qzControlFlags = flags;
    std::fill(ConstantColor, ConstantColor + 4, 0.0f);
}

} // namespace

// The cast is unchecked: pass only a weak-point task or null.
GolemWeakWork* GolemWeakWorkOf(const Task* weak) { return weak ? static_cast<GolemWeakWork*>(weak->work4) : nullptr; }
GolemWeakWork* GolemWeakWorkAt(int i) { return i >= 0 && i < kGolemWeakCount ? GolemWeakWorkOf(GolemWeakTasks[i]) : nullptr; }

// The colour changes every 30 frames, shifted by 10 per index: weak point 0 is yellow on frames 30
// to 59 of each 60, weak point 1 on 20 to 49, weak point 2 on 10 to 39.
int GolemWeakLampYellow(int index, std::uint32_t frame) { return ((frame + 10u * static_cast<std::uint32_t>(index)) / 30u) % 2u; }

void GolemWeakCreate() {
    const CollisionShape shape = WeakShape();
    for (int i = 0; i < kGolemWeakCount; ++i) {
        // A weak point whose task or work cannot be had is left out.
        Task* t = TaskCreateWithWork(kTaskEntity, 2, GolemWeakExec, "GolemWeakExec");
        if (!t) continue;
        auto* w = static_cast<GolemWeakWork*>(MemCallocTagged(1, sizeof(GolemWeakWork), kSource, 296));
        if (!w) {
            // The destructor is not set yet, so GolemWeakDestroy does not run for a task without
            // work.
            TaskDelete(t);
            continue;
        }
        t->work4 = w;
        t->destructor = GolemWeakDestroy;
        t->display = GolemWeakDisplay;
        w->part = 0;
        w->index = i;
        w->state = kWeakArmoured;
        // Zeroed memory would read as a request for state 0, so "none" has to be written out.
        w->nextState = -1;
        w->offset = kPlacements[i].offset;
        w->angles = kPlacements[i].angles;
        w->threshold = 20 * (i + 1);
        GolemWeakTasks[i] = t;
        CollisionInit(t, &shape, 1, 4);
        char name[64];
        std::snprintf(name, sizeof name, "model_weakpoint_weakp%d_weakp%d", i, i);
        w->armourModel = Symbol<qzObject>(name);
        std::snprintf(name, sizeof name, "texlist_weakpoint_weakp%d_boss_golemE", i);
        w->armourTexlist = Symbol<qzTexList>(name);
    }
}

void GolemWeakExec(Task* task) {
    GolemWeakWork* w = GolemWeakWorkOf(task);
    if (!w) return;
    // Works on a copy, because the part's matrix is shared by the weak points and their drawing.
    qzMatrix m = GolemPartMatrices[w->part];
    qzMtxTranslate(&m, w->offset.x, w->offset.y, w->offset.z);
    if (w->angles.z) qzMtxRotZ(&m, w->angles.z);
    if (w->angles.y) qzMtxRotY(&m, w->angles.y);
    if (w->angles.x) qzMtxRotX(&m, w->angles.x);
    EntityData* e = task->entity;
    // Elements 3, 7 and 11 are the matrix's translation, here the weak point's world position,
    // which its targets and effects build on.
    e->pos = {m.m[3], m.m[7], m.m[11]};
    MatrixToAnglesB(&m, &e->rot.x, &e->rot.y, &e->rot.z);
    // Cleared before the handlers so that only ArmouredRun can set it again; it drops to 0 on the
    // frame the weak point opens.
    w->armoured = 0;
    if (w->nextState != -1) {
        w->state = w->nextState;
        // Cleared before enter is called, so a request made by a handler survives until the next
        // exec.
        w->nextState = -1;
        w->stateFrames = 0;
        if (w->state >= 0 && w->state < 3 && kStates[w->state].enter) kStates[w->state].enter(task);
    }
    if (w->state >= 0 && w->state < 3) kStates[w->state].run(task);
    ++w->stateFrames;
}

void GolemWeakDisplay(Task* task) {
    const GolemWeakWork* w = GolemWeakWorkOf(task);
    // When the push fails nothing is drawn, and the pop is skipped too, which keeps the matrix
    // stack balanced.
    if (!w || !qzMtxPush()) return;
    qzMatrix world;
    qzMtxMul(&world, &qzViewMatrix, &GolemPartMatrices[w->part]);
    qzMtxCopy(qzMatrixStack.top, &world);
    Draw(*w);
    qzMtxPop();
}

void GolemWeakDestroy(Task* task) {
    GolemWeakWork* w = GolemWeakWorkOf(task);
    // The slot is cleared only while it still holds this task, so a later task stored there is not
    // lost.
    if (w && w->index >= 0 && w->index < kGolemWeakCount && GolemWeakTasks[w->index] == task) GolemWeakTasks[w->index] = nullptr;
    if (w) MemFreeTagged(w, kSource, 344);
    // With work4 null, GolemWeakWorkOf returns null and callers such as the targets stop early
    // instead of reading freed memory.
    task->work4 = nullptr;
}

void GolemWeakTargetStart(Task* task) {
    // This runs once as the first exec and hands over to the per-frame handler.
    task->exec = GolemWeakTargetExec;
    task->destructor = EnemyDestructor;
    const Task* weak = task->parent;
    const qzVector& o = task->entity->scale;
    task->entity->pos = {weak->entity->pos.x + o.x, weak->entity->pos.y + o.y, weak->entity->pos.z + o.z};
    const CollisionShape shape = TargetShape();
    CollisionInit(task, &shape, 1, 2);
    EnemyInit(task);
}

void GolemWeakTargetExec(Task* task) {
    Task* weak = task->parent;
    GolemWeakWork* w = GolemWeakWorkOf(weak);
    if (!w) return;
    EntityData* e = task->entity;
    const qzVector o = e->scale;
    e->pos = {weak->entity->pos.x + o.x, weak->entity->pos.y + o.y, weak->entity->pos.z + o.z};
    // Bit 0x4 marks the target as destroyed. It is reported to the parent once, and the task then
    // deletes itself on its next exec.
    if (e->flags & 0x4) {
        float r = 0.0f;
        const qzVector v = PuffVelocity(weak, &r);
        EffSpawnDust(&e->pos, &v, 12.0f + 3.0f * r);
        // FacingOnTheGolem is relative to the golem, so the golem's yaw is added for a world
        // direction; the flash is pushed 15 units out along it.
        const std::int32_t yaw = FacingOnTheGolem(weak) + GolemYaw();
        const float fx = o.x * qzCosAng(yaw) + (o.z + 15.0f) * qzSinAng(yaw);
        const float fz = -o.x * qzSinAng(yaw) + (o.z + 15.0f) * qzCosAng(yaw);
        FlashStartBasic(e->pos.x + fx, e->pos.y, e->pos.z + fz, 25.0f);
        w->targetDone[e->index % kGolemWeakTargets] = 1;
        Sound(weak, kSndBreak, 6, 50);
        task->exec = TaskDelete;
        return;
    }
    // Both angles are taken from the golem's facing: the player within about
    // 62 degrees of the way the weak point faces, wherever the golem has turned.
    if (CurrentGolemWork && std::abs(static_cast<std::int16_t>(GolemAngleToPlayer() - FacingOnTheGolem(weak))) < kTargetFacing)
        CollisionListAdd(task);
}
