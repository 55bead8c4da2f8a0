// What both golems' tasks do alike: title, set-up, exec frame, drawing, release.
#include "src/stage_kit/golem/golem_body.h"

#include "graphics/motion/motion_ctrl.h"
#include "graphics/texture/qz_texlist.h"
#include "src/BossCommon/boss.h"
#include "src/BossCommon/boss_title.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/golem/golem_camera.h"
#include "src/stage_kit/golem/golem_part_pose.h"
#include "src/world/land.h"
#include "src/world/move.h"

#include <algorithm>

namespace {

// The title card: nine letters, twelve subtitle glyphs.
BossTitleLetter g_titleLetters[9] = {
    {0x100, 32, 32, 20, 32, 32}, {1, 32, 32, 20, 32, 32}, {1, 32, 32, 20, 32, 32},
    {1, 32, 32, 20, 32, 32},     {0, 16, 32, 20, 32, 32}, {1, 32, 32, 20, 32, 32},
    {1, 32, 32, 20, 32, 32},     {1, 32, 32, 20, 32, 32}, {1, 32, 32, 20, 32, 32},
};
BossTitleLetter g_titleSub[12] = {
    {0x110, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16},
    {1, 16, 16, 0, 16, 16},     {1, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16},
    {1, 16, 16, 0, 16, 16},     {1, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16}, {1, 16, 16, 0, 16, 16},
};
// The counts 9 and 12 must match the two arrays above. The null is the texture list, which
// GolemTitleCreate fills in.
BossTitleDesc g_title = {g_titleLetters, 9, 0, 20, 0, g_titleSub, 12, 3, 360, nullptr,
                         320.0f, 275.0f, 1.75f, (188u << 16) | (188u << 8) | 188u};

template <class T>
T* Symbol(const char* name) {
    // The cast is unchecked, so T must be the symbol's real type. Callers that use the result at
    // once test it for null.
    return static_cast<T*>(DataLibGetSymbol(name));
}

} // namespace

void GolemTitleCreate(Task* task) {
    // The list must be in the descriptor before BossTitleCreate is given it. The descriptor is
    // static, so its address stays valid after this call.
    g_title.texlist = Symbol<qzTexList>("texlist_titletex_golem");
    BossTitleCreate(task, &g_title);
}

void GolemBodySetUp(Task* task, BossWork* boss, const char* motionTable, const qzVector* position) {
    if (boss->motion) {
        // If the table is not found, the motion is left as it was and the rest of the set-up still
        // runs.
        if (const auto* table = Symbol<const MotionTableEntry>(motionTable)) {
            MotionCtrlInit(boss->motion, table);
            MotionCtrlSetNow(boss->motion, 0);
        }
    }
    if (MoveWork* move = boss->move) {
        // The focus is the arena's centre, the point the golem stands on. Its
        // ground height and the golem's distance from it are not kept: the
        // golem never moves by its move work (no ground probe runs, nothing
        // reads a distance), and the move work's layout names no word for
        // either, so writing them would only fill spare words.
        move->targetPoint = {0.0f, 0.0f, 0.0f};
        move->gravity = -0.02f;
    }
    // The task must already have its entity, as it is used here without a test.
    EntityData* e = task->entity;
    e->pos = *position;
    e->scale = {1.0f, 1.0f, 1.0f};
    e->rot = {0, 0, 0};
    // This is the same point that the camera's PlayerPos falls back on when there is no player
    // entity.
    PlayerSetPosition(0, 0.0f, 200.0f, 210.0f);
}

GolemWork* GolemExecFrame(Task* task, const GolemStateFunc (&table)[kGolemStateCount]) {
    if (!CurrentGolemWork || ClockStopped) return nullptr;
    GolemWork& w = *CurrentGolemWork;
    MotionCtrl* m = GolemMotionOf(task);
    // While an event holds the clock the body keeps moving in its motion, but the camera, the
    // states and the counters stand still.
    if (ClockHeldByEvent) {
        if (m) MotionCtrlUpdate(m);
        return nullptr;
    }
    // Cleared each frame before the handler runs, so a state that wants the motion held must set
    // it again every frame.
    w.holdMotion = 0;
    // The camera runs before the state change below, so it still sees the fight state of the frame
    // before.
    GolemCameraUpdate(task);
    // -1 means that no change is waiting. A handler that sets nextState is finished first, and the
    // new state starts on the next frame that gets this far.
    if (w.nextState != -1) {
        w.state = w.nextState;
        w.nextState = -1;
        w.subState = 0;
        w.stateFrames = 0;
    }
    if (w.state >= 0 && w.state < kGolemStateCount) table[w.state](task);
    // Counted after the handler, so the first call of a state sees stateFrames at 0.
    ++w.stateFrames;
    GolemBobUpdate();
    ++w.idleFrames;
    GolemAttackIntervalSet();
    if (!w.holdMotion && m) MotionCtrlUpdate(m);
    return &w;
}

// Needs live golem work, which is read here without a test. The caller supplies the counter that
// is reset before the nodes are drawn.
void GolemBodyDraw(Task* task, const qzObject* tree, const char* texlist, qzNodeCallback hook, int* nodeIndex) {
    const GolemWork& w = *CurrentGolemWork;
    const MotionCtrl* m = GolemMotionOf(task);
    if (qzMtxPush()) {
        // Computed before the drawing starts, so that it is current whenever the hook is called.
        qzMtxInvert(&GolemInverseView, &qzViewMatrix);
        qzNodeCallbackSet(hook);
        *nodeIndex = 0;
        const EntityData* e = task->entity;
        // The move comes before the turn, so the body turns about its own axis. The bob is added
        // only to the drawn height and leaves the entity's position alone.
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + w.bob, e->pos.z);
        qzMtxRotYOrTop(nullptr, w.yaw);
        if (auto* list = Symbol<qzTexList>(texlist)) qzTexListSetCurrent(list);
        MotionCtrlDraw(m, tree);
        qzMtxPop();
        // Taken off again so that models drawn later do not call the golem's hook.
        qzNodeCallbackSet(nullptr);
    }
}

// Must run before GolemBodyRelease: that call clears both CurrentGolemWork and the part slots,
// after which this one would return at once and leave the land in place.
void GolemPartLandsFree(Task* const (&parts)[kGolemPartCount]) {
    if (!CurrentGolemWork) return;
    for (int i = 0; i < kGolemPartCount; ++i) {
        qzObject* land = CurrentGolemWork->partLand[i];
        if (!land) continue;
        // The land is taken out of the dynamic list before it is freed, so the list does not keep
        // a pointer to freed memory.
        LandDynamicRemove(parts[i], land);
        LandDynamicFree(land);
        CurrentGolemWork->partLand[i] = nullptr;
    }
}

void GolemBodyRelease(Task* task, Task* (&parts)[kGolemPartCount]) {
    BossWorkFree(task);
    CurrentGolemWork = nullptr;
    // GolemTask is cleared only if it still names this task, so a different task registered there
    // is kept.
    if (GolemTask == task) GolemTask = nullptr;
    std::fill(std::begin(parts), std::end(parts), nullptr);
}
