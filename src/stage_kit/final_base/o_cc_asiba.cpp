// The final base's floating platforms.
#include "src/stage_kit/final_base/o_cc_asiba.h"

#include <algorithm>
#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stage_kit/final_base/ee_land.h"
#include "src/stage_kit/final_base/ee_step_motion.h"
#include "src/stage_kit/final_base/o_ee_asiba.h"
#include "src/stage_kit/final_base/cc_objects.h"
#include "src/stage_module/stage_object_texlists.h"
#include "src/world/set.h"

namespace {

// Drives floating platforms that swing, bob and lift a rider, using movement and land helpers
// shared with another platform type. The init functions hand a kind record to Setup, which
// allocates the work, installs the callbacks, registers the land and, for the kind with a box,
// starts a child task that carries the collision. Each frame StepExec updates the entity position
// and the work, the child copies that position, and Draw reads both. StepFree takes the land out
// and frees the work.
constexpr const char* kFile = "o_cc_asiba";
constexpr int kHumSound = 0x0A;
constexpr int kHumFrames = 120;
constexpr int kVolume = 50;

struct CcStepKind {
    const char* land;
    int allocLine;
    bool box;
    bool additive;           // drawn with render flags 0x2400
    const char* list;       // the platform's own texture list
};
const CcStepKind kStepKind = {"object_cc_step", 201, true, false, kCcStepTexListName};
const CcStepKind kStepBKind = {"object_cc_stepb", 308, false, true, kCcStepBTexListName};

EeStepWork* WorkOf(Task* task) { return static_cast<EeStepWork*>(task->work2); }

bool IsLift(int mode) { return mode == kEeStepLiftUp || mode == kEeStepLiftDown; }

// The range test comes before the allocation, so a clipped platform costs no memory. If the
// allocation fails, the task is left without these callbacks.
void Setup(Task* task, const CcStepKind& kind, TaskFunc display) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<EeStepWork*>(MemCallocTagged(1, sizeof(EeStepWork), kFile, kind.allocLine));
    if (!w) return;
    task->work2 = w;
    task->exec = StepExec;
    task->display = display;
    task->destructor = StepFree;
    EntityData* e = task->entity;
    e->mode = 0;
    EeStepWorkInit(w, e, CgTemplate(kind.land), e->rot.y);
    EeLandAdd(task, &w->land, kEeLandPlatform);
    // A lift starts as if nobody had stood on it for 120 frames, rather than as if a rider had
    // just stepped off.
    if (IsLift(EeStepModeOf(e))) e->index = 120;
    if (!kind.box) return;
    Task* child = TaskCreateChild(kTaskEntity, StepCollisionExec, task);
    // Without a child the platform still runs; it just lacks the extra box.
    if (!child || !child->entity) return;
    child->entity->pos = e->pos;
    // The heading is given once here, because StepCollisionExec refreshes the position alone.
    child->entity->rot = {0, e->rot.y, 0};
    CollisionInit(child, &kCcStepBox, 1, 4);
}

void Draw(Task* task, const CcStepKind& kind) {
    const EntityData* e = task->entity;
    const EeStepWork* w = WorkOf(task);
    // The push is tested last, so no early return leaves a matrix on the stack.
    if (!w || !w->land.model || !qzMtxPush()) return;
    // Each platform model has a list of its own; without it (data that lacks
    // it) the base's common list is the nearest stand-in.
    qzTexList* list = StageObjectTexList(kind.list, CcObjectTextures);
    if (list) qzTexListSetCurrent(list);
    // The bob is kept out of the entity position and added here, just as StepCollisionExec adds it
    // for the box, so picture and box stay together.
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w->bob, e->pos.z);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (kind.additive) qzControlFlags |= 0x2400;
    qzChunkModelDrawCached(w->land.model);
    if (kind.additive) qzControlFlags &= ~0x2400u;
    qzMtxPop();
}

} // namespace

const CollisionShape kCcStepBox = {0, kShapeBox, 0x77, 0x0C, 0x2000, {0.0f, -8.5f, 0.0f}, 20.0f, 7.5f, 20.0f, 0, 0, 0, 0};

int CcStepHalfPeriodSwing(float p1, float p2, int hold) {
    if (p1 > 0.0f) return EeStepHalfPeriodSwing(p1, p2, hold);
    // Without a radius the angular speed is unbounded (or negative): 90
    // degrees take no time (or take the least speed's 900 frames).
    if (p1 == 0.0f && p2 + 0.1f > 0.0f) return std::max(1, hold);
    // 90 / 0.1 gives 900 frames, so a hold of 30 makes 930. The lower bound of 1 keeps a strongly
    // negative hold from giving a zero or negative period.
    return std::max(1, static_cast<int>(90.0f / 0.1f + static_cast<float>(hold)));
}

EeLiftStyle CcStepLiftStyle(int mode, bool timeStopped) {
    if (mode == kEeStepLiftUp) return {timeStopped ? -1 : 0x11, 30, 0x12, false, false, false, kVolume, true};
    return {-1, 0, -1, false, false, false, 0, false};
}

void StepInit(Task* task) { Setup(task, kStepKind, StepDisplay); }
void StepBInit(Task* task) { Setup(task, kStepBKind, StepBDisplay); }

void StepExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EeStepWork* w = WorkOf(task);
    if (!w) return;
    EntityData* e = task->entity;
    const bool stopped = TimeStopMask != 0;
    if (!stopped) SePlayTimedAt(kHumSound, task->firstChild, &e->pos.x, 1, kVolume, kHumFrames);
    const bool riding = PlayerIsStandingOn(0, task) != 0;
    // Position and bob are saved before the movement below changes them, since EeStepFinish takes
    // the old values.
    const qzVector before = e->pos;
    const float bobBefore = w->bob;
    const unsigned frame = FrameCounter;
    const int mode = EeStepModeOf(e);
    const int hold = EeStepHoldFrames(e->scale.z);
    EeStepMoveAlong(w, e, frame, e->rot.y, CcStepHalfPeriodSwing(e->scale.x, e->scale.y, hold));
    if (IsLift(mode)) {
        EeStepLift(task, w, e->index, riding, CcStepLiftStyle(mode, stopped));
        // EeStepLift has already used the count of the frame before. The cap also matters for the
        // byte: an uncapped count would wrap from 255 to 0, the value that means a rider is
        // present.
        e->index = static_cast<std::uint8_t>(riding ? 0 : std::min(e->index + 1, kEeLiftIdleCap));
    }
    EeStepFinish(task, w, before, bobBefore, frame, EeLandRadius(&w->land) + 20.0f);
}

void StepCollisionExec(Task* task) {
    Task* parent = task->parent;
    const EeStepWork* w = parent ? WorkOf(parent) : nullptr;
    // StepFree clears the parent's work pointer, so a child that runs after it stops here.
    if (!w || !task->entity || !parent->entity) return;
    task->entity->pos = parent->entity->pos;
    task->entity->pos.y += w->bob;
    CollisionListAdd(task);
}

void StepDisplay(Task* task) { Draw(task, kStepKind); }
void StepBDisplay(Task* task) { Draw(task, kStepBKind); }

void StepFree(Task* task) {
    if (EeStepWork* w = WorkOf(task)) {
        // The land lies inside the work block, so it must leave the land list before the block is
        // freed.
        EeLandRemove(task, &w->land);
        MemFreeTagged(w, kFile, 396);
    }
    task->work2 = nullptr;
}
