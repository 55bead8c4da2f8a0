// The golem's steps: creation with their moving land, the four-state slide
// machine (out over 200 frames, wait for player 1, sink while it stands on
// the step at a rate set by the golem's power, rest), their poses on the
// golem's nodes, their drawing with the glow pulse, and the targets of steps
// 0 to 2 that go inert for 180 frames when struck.
#include "src/BossGolem/o_golem_stairs.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_uv_anim.h"
#include "graphics/view/qz_point_light.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/BossGolem/golem.h"
#include "src/BossGolem/golem_head.h"
#include "src/BossGolem/golem_stage_parts.h"
#include "src/stage_kit/golem/golem_states.h"
#include "src/stage_kit/golem/golem_work.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/enemy/Explosion/e_explosion.h"
#include "src/enemy/enemy_damage.h"
#include "src/enemy/enemy_move.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/world/enemy_work.h"
#include "src/world/land.h"

#include <cstdio>
#include <cstring>

// Slides six steps in and out of the golem's body and keeps strikeable targets on the first three.
// GolemStairExec changes the offsets, the golem's node hooks pass them with the step's matrix to
// GolemPartPose, and the display and the targets read that matrix. The two arrays are indexed by
// step number and link these parts, so a step must be created before it can be posed or its target
// found. State changes go through nextState and take effect on the step's next run.
Task* GolemStairs[kGolemStairCount];
qzMatrix GolemStairMatrices[kGolemStairCount];

namespace {

constexpr const char* kSource = "o_golem_stairs";
constexpr std::uint32_t kLandFlags = 0x18000001u;
constexpr int kRestFrames = 180;
constexpr int kTargetOffFrames = 180;
// While the golem's camera state has this value, steps neither extend nor sink.
constexpr int kWeakPointCamera = 6;
constexpr int kSinkSound = 7;

// One step's fixed data. The mode is the number by which Wait knows the land under the player; out
// and in are the Z offsets when extended and at rest, side the X offset when extended. The out
// values are negative, so extending means counting down.
struct StepRow {
    std::int32_t mode;
    float out, in, side, range;
};
// Steps 0 to 2 ride on body part 1 (with targets), 3 to 5 on body part 0.
constexpr StepRow kSteps[kGolemStairCount] = {
    {30, -23.0f, 0.0f, -10.0f, 210.0f}, {31, -24.0f, -5.0f, 0.0f, 210.0f}, {32, -12.5f, 0.0f, 5.0f, 210.0f},
    {27, -40.0f, -10.0f, 0.0f, 190.0f}, {28, -70.0f, 0.0f, 0.0f, 158.8f},  {29, -100.0f, 0.0f, 0.0f, 149.9f},
};
constexpr qzVector kTargetOffset = {0.0f, 6.0f, 0.0f};

GolemStairWork* WorkOf(const Task* t) { return static_cast<GolemStairWork*>(t->work4); }
int StepOf(const Task* t) { return t->spare2.i; }

// The step is passed twice because most names hold it twice; a format with a single number ignores
// the spare argument.
void* Symbol(const char* format, int step) {
    char name[48];
    std::snprintf(name, sizeof name, format, step, step);
    return DataLibGetSymbol(name);
}

bool Frozen() { return CurrentGolemWork && CurrentGolemWork->camState == kWeakPointCamera; }
float Power() { return CurrentGolemWork ? CurrentGolemWork->power : 0.0f; }

// Adds a fixed share of the full slide on each run and stops while the golem has no power or the
// camera state freezes the steps. Step 3, from -10 to -40, moves 0.2 a run and so takes about 150
// runs.
void Extend(Task* t) {
    GolemStairWork* w = WorkOf(t);
    if (!(Power() > 0.0f) || Frozen()) return;
    w->extension += w->fullExtension * w->extendStep;
    w->side += w->fullSide * w->extendStep;
    // Both values are negative, so reaching the full slide means being less than or equal to it;
    // setting the exact values removes rounding drift.
    if (w->extension <= w->fullExtension) {
        w->extension = w->fullExtension;
        w->side = w->fullSide;
        w->nextState = kStairWait;
    }
}

// Starts the sinking only when player 1 is on the ground, near the golem and standing on this
// step. The land is matched by its entity's mode, so the mode numbers in kSteps must stay
// distinct.
void Wait(Task* t) {
    GolemStairWork* w = WorkOf(t);
    const EntityData* p = PlayerEntities[0];
    const PlayerWork* pw = PlayerWorks[0];
    if (!p || !pw || !(p->flags & kEntityOnGround) || !GolemPlayerNear()) return;
    const Task* under = pw->standingLand;
    if (under && under->entity && under->entity->mode == w->modeByte) w->nextState = kStairRetract;
}

// Once begun, the sinking does not look at the player again and runs to the rest position. The
// sound is requested before the freeze test, so it is still asked for while the step is held.
void Retract(Task* t) {
    GolemStairWork* w = WorkOf(t);
    SePlayOnTask(t, kSinkSound, 15);
    if (Frozen()) return;
    // Less power sinks the step faster: power 4 gives 0.002 of the full slide a run, power 0 gives
    // 0.004. For step 3 that is 0.08 or 0.16 units.
    const float x = w->retractPerPower * Power() + w->retractBase;
    w->extension -= w->fullExtension * x;
    w->side -= w->fullSide * x;
    if (w->extension >= w->rest) {
        w->extension = w->rest;
        // Keeps the sideways offset in proportion to the slide, so a step that rests at 0 has no
        // side offset left. The division needs a nonzero out value, which each row of kSteps has.
        w->side = w->rest / w->fullExtension * w->fullSide;
        w->nextState = kStairRest;
    }
}

// The step comes out again only when the rest time has passed and the player is no longer near; a
// player who stays near holds it in.
void Rest(Task* t) {
    GolemStairWork* w = WorkOf(t);
    if (!GolemPlayerNear() && w->stateFrames > kRestFrames) w->nextState = kStairExtend;
}

using StairFunc = void (*)(Task*);
// The enter handlers are all empty; the run handlers by state.
constexpr StairFunc kEnter[4] = {NullTaskFunc, NullTaskFunc, NullTaskFunc, NullTaskFunc};
// Indexed by the state value, so the order must follow the kStair constants.
constexpr StairFunc kRun[4] = {Extend, Wait, Retract, Rest};

CollisionShape MakeTargetShape() {
    CollisionShape s{};
    s.kind = kShapeSphere;
    s.damage = 0x20;
    s.flags = 0x2400;
    s.a = 7.5f;
    return s;
}
const CollisionShape kTargetShape = MakeTargetShape();

void DrawObjectModel(const qzObject* o) {
    if (o && o->model) qzChunkModelDrawCached(o->model.get());
}

} // namespace

// Rises quickly and fades slowly over 60 frames: frames 0 to 4 give 0 to 1 in quarters, frame 5 is
// still 1, frame 32 gives 0.5 and frame 59 gives 0.
float GolemStairPulse(std::uint32_t frame) {
    const std::uint32_t t = frame % 60u;
    return t < 5u ? static_cast<float>(t) * 0.25f : static_cast<float>(59u - t) / 54.0f;
}

// Builds a step that starts fully out and waiting. It returns null for a step number out of range
// or when the task or its work cannot be made; without a land record or free land the step still
// exists, but with work2 null.
Task* GolemStairCreate(Task* golem, int step) {
    if (step < 0 || step >= kGolemStairCount) return nullptr;
    Task* t = TaskCreateChild(kTaskEntity | kTaskWork3, GolemStairExec, golem);
    if (!t) return nullptr;
    auto* w = static_cast<GolemStairWork*>(MemCallocTagged(1, sizeof(GolemStairWork), kSource, __LINE__));
    if (!w) {
        t->exec = TaskDelete;
        return nullptr;
    }
    t->work4 = w;
    t->display = GolemStairDisplay;
    t->destructor = GolemStairDestroy;
    t->spare2.i = step;
    const StepRow& row = kSteps[step];
    w->index = step % 3;
    w->retractPerPower = -0.0005f;
    w->retractBase = 0.004f;
    w->extendStep = 0.005f;
    w->state = kStairWait;
    // Here -1 means no change is pending; the zero that the cleared memory holds would be taken as
    // a state.
    w->nextState = -1;
    kEnter[kStairWait](t);
    if (const auto* record = static_cast<const LandObjectRecord*>(Symbol("object_kihon2_cl_stairs%d_cl_stairs%d", step))) {
        if (qzObject* land = LandDynamicAlloc()) {
            std::memcpy(land, record->node, sizeof record->node);
            // The copied node's own placing is cleared, as the step is placed through
            // GolemStairPose.
            land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
            std::memset(land->ang, 0, sizeof land->ang);
            std::memset(land->pos, 0, sizeof land->pos);
            t->work2 = land;
            LandDynamicAdd(kLandFlags | LandDynamicSizeClass(row.range), land, t);
        }
    }
    w->modeByte = row.mode;
    t->entity->mode = static_cast<std::uint8_t>(row.mode);
    w->extension = w->fullExtension = row.out;
    w->side = w->fullSide = row.side;
    w->rest = row.in;
    w->targetOffset = kTargetOffset;
    w->model = static_cast<qzObject*>(Symbol("object_kihon2_stairs%d_stairs%d", step));
    w->overlay = static_cast<qzObject*>(Symbol("object_kihon2_stairs%d__stairs%d_", step));
    w->texList = static_cast<qzTexList*>(Symbol("texlist_kihon2_stairs%d", step));
    GolemStairs[step] = t;
    // An identity matrix, so a display or target that runs before the first pose has a valid
    // matrix to read.
    GolemStairMatrices[step] = qzMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    return t;
}

void GolemStairsCreate(Task* golem) {
    for (int step = 3; step < kGolemStairCount; ++step) GolemStairCreate(golem, step);
}

void GolemHeadCreate(Task* golem) {
    for (int step = 0; step < 3; ++step)
        if (Task* t = GolemStairCreate(golem, step)) GolemStairTargetCreate(t);
    GolemHeadPartCreate(golem);
}

// Finds the target among the step's children by its exec function. The child list may be a ring,
// so the walk ends on returning to the first child as well as on null.
Task* GolemStairTarget(int step) {
    Task* t = step >= 0 && step < 3 ? GolemStairs[step] : nullptr;
    for (Task* c = t ? t->firstChild : nullptr; c;) {
        if (c->exec == GolemStairTargetExec) return c;
        c = c->next;
        if (c == t->firstChild) break;
    }
    return nullptr;
}

// A pending state is taken up before the handler runs, with its frame count set to 0. The count
// rises after the handler, so a state's first run sees 0; the masks keep the index inside the
// four-entry tables.
void GolemStairExec(Task* task) {
    GolemStairWork* w = WorkOf(task);
    if (!w) return;
    if (w->nextState != -1) {
        w->state = w->nextState;
        w->nextState = -1;
        w->stateFrames = 0;
        kEnter[w->state & 3](task);
    }
    kRun[w->state & 3](task);
    ++w->stateFrames;
}

// Needs the golem node's matrix on top of the stack, because the slide is applied to it: side
// along X, extension along Z. An absent step is skipped.
void GolemStairPose(int step, float range) {
    Task* t = step >= 0 && step < kGolemStairCount ? GolemStairs[step] : nullptr;
    const GolemStairWork* w = t ? WorkOf(t) : nullptr;
    if (!w || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, w->side, 0.0f, w->extension);
    GolemPartPose(t, static_cast<qzObject*>(t->work2), &GolemStairMatrices[step], range);
    qzMtxPop();
}

void GolemStairsPartHook() {
    for (int step = 3; step < kGolemStairCount; ++step) GolemStairPose(step, kSteps[step].range);
}

void GolemStairDisplay(Task* task) {
    const GolemStairWork* w = WorkOf(task);
    const int step = StepOf(task);
    if (!w || !w->model || step < 0 || step >= kGolemStairCount) return;
    qzMatrix drawn;
    // Drawing starts from the step's stored matrix and not from whatever the stack holds, so it
    // does not depend on the node hooks still being active.
    qzMtxMul(&drawn, &qzViewMatrix, &GolemStairMatrices[step]);
    if (!qzMtxPushCopy(&drawn)) return;
    qzControlFlags |= 0x2400u;
    if (w->texList) qzTexListSetCurrent(w->texList);
    const qzObject* land = static_cast<const qzObject*>(task->work2);
    // Nearby lights are gathered only for the step player 1 stands on, and LightsEnd must follow
    // under the same condition.
    const bool lit = land && PlayerIsStandingOn(0, task);
    if (lit) {
        const qzVector at = {land->pos[0], land->pos[1], land->pos[2]};
        const qzAngle3 angles = {land->ang[0], land->ang[1], land->ang[2]};
        LightsGatherNear(&at, 200.0f);
        LightsApply(&at, &angles);
    }
    DrawObjectModel(w->model);
    if (lit) LightsEnd();
    if (w->glow && !w->glowOff && Power() > 0.0f && w->overlay && qzMtxPush()) {
        // On the stage's frame counter, as the golem's pillar pulses.
        const float a = GolemStairPulse(StageFrameCounter);
        const qzObject* o = w->overlay;
        qzMtxTranslateOrTop(nullptr, o->pos[0], o->pos[1], o->pos[2]);
        // The turns go Z, Y, X, and that order matters to the result; zero angles are skipped as
        // they change nothing.
        if (o->ang[2]) qzMtxRotZOrTop(nullptr, o->ang[2]);
        if (o->ang[1]) qzMtxRotYOrTop(nullptr, o->ang[1]);
        if (o->ang[0]) qzMtxRotXOrTop(nullptr, o->ang[0]);
        ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = a;
        DrawObjectModel(o);
        // Cleared because later draws share this global colour.
        ConstantColor[0] = ConstantColor[1] = ConstantColor[2] = ConstantColor[3] = 0.0f;
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

void GolemStairDestroy(Task* task) {
    // The sinking sound is bound to the step: it ends with it, so no voice
    // is left asking after a step that is gone.
    SeStopByOwner(task);
    if (auto* land = static_cast<qzObject*>(task->work2)) {
        LandDynamicRemove(task, land);
        LandDynamicFree(land);
        task->work2 = nullptr;
    }
    if (task->work4) {
        MemFreeTagged(task->work4, kSource, __LINE__);
        task->work4 = nullptr;
    }
    const int step = StepOf(task);
    // The slot is emptied only if it still holds this task, so a step created since in the same
    // slot stays reachable.
    if (step >= 0 && step < kGolemStairCount && GolemStairs[step] == task) GolemStairs[step] = nullptr;
}

Task* GolemStairTargetCreate(Task* step) {
    Task* t = TaskCreateChild(kTaskEntity, GolemStairTargetExec, step);
    if (!t) return nullptr;
    if (!EnemyInitTagged(t)) return nullptr;
    t->destructor = EnemyDestructor;
    CollisionInit(t, &kTargetShape, 1, 2);
    return t;
}

// Its spare words: 1 while switched off, and the frames since.
void GolemStairTargetExec(Task* task) {
    EntityData* e = task->entity;
    CollisionInfo* c = e->colli;
    // While switched off, the target returns before it is moved or listed for collision. After 180
    // such runs the proximity flag comes back, and the next run handles the target normally.
    if (task->spare1.i) {
        e->flags &= static_cast<std::uint16_t>(~0x4u);
        if (++task->spare2.i >= kTargetOffFrames) {
            task->spare1.i = 0;
            if (c) c->flags |= kColliProximity;
        }
        return;
    }
    // A hit switches the target off and resets its frame count. Both collision flags are cleared,
    // though only the proximity flag is set again when the time is up.
    if (EnemyCheckDamage(e, static_cast<EnemyWork*>(task->work2))) {
        task->spare1.i = 1;
        task->spare2.i = 0;
        e->flags &= static_cast<std::uint16_t>(~0x4u);
        if (c) c->flags &= static_cast<std::uint16_t>(~(kColliTouched | kColliProximity));
        SePlay(0x8015, task, 0, 75);
        EnemyExplosionCreate(&e->pos, 4);
    }
    const Task* step = task->parent;
    // Without the step's work there is no place to follow, so the target stays off the collision
    // list.
    const GolemStairWork* w = step ? WorkOf(step) : nullptr;
    if (!w) return;
    const qzMatrix& m = GolemStairMatrices[StepOf(step)];
    qzPointTransform(&m, &w->targetOffset, &e->pos, 0); // the step's point, not only its turn
    MatrixToAnglesA(&m, &e->rot.x, &e->rot.y, &e->rot.z);
    // The position and angles are set first, so the collision entry uses this run's placing on the
    // step.
    CollisionListAdd(task);
}
