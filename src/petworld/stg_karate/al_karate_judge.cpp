// The karate judge: stands at the back of the ring, gives the start signal,
// follows the fighters sideways with a slight sway and points to the winner.
#include "src/petworld/stg_karate/al_karate_judge.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/motion/motion_ctrl.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_props.h"
#include "src/stage_module/stage_services.h"
#include "src/world/stage_light.h"

namespace {

constexpr const char* kSource = "Vobi/stg_karate/al_karate_judge";
constexpr const char* kTree = "object_karate_judge";
constexpr qzVector kJudgePosition{0.0f, 7.5f, 4.0f};
constexpr int kSignalFrames = 120;
constexpr float kFollowStep = 0.5f;
constexpr int kSwayStep = 512;
constexpr float kSwayWidth = 2.0f;
// Just short of 11, where the signal row ends, so a drawn fight shows that motion almost played
// out.
constexpr float kDrawFrame = 10.9f;

// Shared by the controller and KarateJudgeTable; the motion pointers stay empty until TableLookUp
// fills them. Rows 5 and 6 use the same motions as rows 3 and 4 but both start and end at 7, which
// makes them still poses of the finished point.
MotionTableEntry g_table[kKarateJudgeRows] = {
    {{}, kMotionEndHold, 0, -1, 25, 0.0f, 0.0f, 0.0f},
    {{}, kMotionEndHold, 0, -1, 15, 0.0f, 11.0f, 0.25f},
    {{}, kMotionEndLoop, 0, -1, 25, 0.0f, 8.0f, 0.25f},
    {{}, kMotionEndHold, 0, -1, 15, 0.0f, 7.0f, 0.2f},
    {{}, kMotionEndHold, 0, -1, 15, 0.0f, 7.0f, 0.2f},
    {{}, kMotionEndHold, 0, -1, 15, 7.0f, 7.0f, 0.2f},
    {{}, kMotionEndHold, 0, -1, 15, 7.0f, 7.0f, 0.2f},
};

// The motions of the rows from the stage's data (null while missing).
void TableLookUp() {
    const auto* start = static_cast<const qzMotion*>(StageSymbol("motion_karate_judge_start"));
    const auto* idle = static_cast<const qzMotion*>(StageSymbol("motion_karate_judge_idle"));
    const auto* point0 = static_cast<const qzMotion*>(StageSymbol("motion_karate_judge_point0"));
    const auto* point1 = static_cast<const qzMotion*>(StageSymbol("motion_karate_judge_point1"));
    // The order must match the kJudgeRow values, since the loop below pairs motions and rows by
    // index alone.
    const qzMotion* motions[kKarateJudgeRows] = {start, start, idle, point0, point1, point0, point1};
    for (int n = 0; n < kKarateJudgeRows; ++n) g_table[n].motion = motions[n];
}

void JudgeNull(Task*) {}

// Restores the whole position, which drops both the followed x and the sway, and parks the judge
// in action 6 until the screen has faded.
void BackToPlace(Task* task) {
    task->entity->pos = kJudgePosition;
    task->entity->action = 6;
}

void JudgeDisplay(Task* task) {
    const EntityData* e = task->entity;
    const MotionCtrl* ctrl = KarateJudgeMotion(task);
    const auto* tree = static_cast<const qzObject*>(StageSymbol(kTree));
    if (!ctrl || !tree) return;
    if (qzTexList* list = AL_FindTexList(kKarateObjTexList)) qzTexListSetCurrent(list);
    // A failed push has to return here, because the pop below would otherwise take a matrix that
    // belongs to the caller.
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.y != 0) qzMtxRotYOrTop(nullptr, e->rot.y);
    ApplyLight(kKarateObjectLight);
    MotionCtrlDraw(ctrl, tree);
    qzMtxPop();
}

} // namespace

const MotionTableEntry* KarateJudgeTable() { return g_table; }

MotionCtrl* KarateJudgeMotion(Task* judge) { return judge ? static_cast<MotionCtrl*>(judge->work4) : nullptr; }

KarateJudgeFollow* KarateJudgeFollowOf(Task* judge) {
    return judge ? static_cast<KarateJudgeFollow*>(judge->work3) : nullptr;
}

// The sway is added to the returned x and not stored in followed, so it can't build up from frame
// to frame. From a cleared record with the midpoint at 3, the first call moves followed to 0.5,
// sets phase to 512 and returns about 0.6.
float KarateJudgeFollowStep(KarateJudgeFollow* follow, float midpoint) {
    follow->midpoint = midpoint;
    follow->followed = FloatApproach(follow->followed, midpoint, kFollowStep);
    // The cast wraps the angle at 65536, so one full sway takes 65536 / 512 = 128 calls.
    follow->phase = static_cast<std::uint16_t>(follow->phase + kSwayStep);
    return follow->followed + kSwayWidth * qzSinAng(follow->phase);
}

Task* KarateJudgeCreate(Task* main) {
    Task* task = TaskCreateChild(kTaskEntity, KarateJudgeExec, main);
    if (!task) return nullptr;
    void* ctrl = MemCallocTagged(1, sizeof(MotionCtrl), kSource, __LINE__);
    void* follow = MemCallocTagged(1, sizeof(KarateJudgeFollow), kSource, __LINE__);
    task->work4 = ctrl;
    task->work3 = follow;
    // Both blocks are already hung on the task here, so whichever allocation failed, the other is
    // still reachable from the task being deleted.
    if (!task->entity || !ctrl || !follow) {
        TaskDelete(task);
        return nullptr;
    }
    TableLookUp();
    MotionCtrlInit(static_cast<MotionCtrl*>(ctrl), g_table);
    task->display = JudgeDisplay;
    task->destructor = JudgeNull;
    task->entity->pos = kJudgePosition;
    task->entity->rot.y = 0;
    return task;
}

// A state machine on the entity's action: 0 resets, 1 waits for the bout banner, 2 for the fight,
// 3 holds the signal, 4 follows the fighters, 5 points after a knock-out, and 6 waits for the fade
// that leads back to 0.
void KarateJudgeExec(Task* task) {
    // Leaving before the controller update freezes the motion, the signal's countdown and the sway
    // together.
    if (StageState == kStagePause) return;
    EntityData* e = task->entity;
    MotionCtrl* ctrl = KarateJudgeMotion(task);
    KarateJudgeFollow* follow = KarateJudgeFollowOf(task);
    if (!e || !ctrl || !follow) return;
    // The controller steps before the state: a pose the state sets (the draw's
    // frame 10.9) is the one drawn this frame.
    MotionCtrlUpdate(ctrl);
    const int mainState = KarateMainState();
    switch (e->action) {
    case 0:
        *follow = {};
        MotionCtrlSetBlend(ctrl, kJudgeRowIdle, 1);
        e->action = 1;
        break;
    case 1:
        if (mainState == kKarateBoutBanner) {
            MotionCtrlSet(ctrl, kJudgeRowStart);
            e->action = 2;
        }
        break;
    case 2:
        if (mainState == kKarateFight) {
            MotionCtrlSwitchInPlace(ctrl, kJudgeRowSignal);
            e->counter = kSignalFrames;
            e->action = 3;
        }
        break;
    case 3:
        // The test comes before the decrement, so the signal holds for 120 counted frames and idle
        // starts on the next one. By then the main task's fight state has set fightPhase back to
        // fighting, so action 4 can't act on the previous bout's ending.
        if (e->counter == 0) {
            MotionCtrlSet(ctrl, kJudgeRowIdle);
            e->action = 4;
        } else {
            --e->counter;
        }
        break;
    case 4: {
        // Seeded with the last midpoint because KarateFighterMidpoint leaves its output untouched
        // when a fighter is missing; the judge then keeps its old target and doesn't drift to 0.
        qzVector midpoint{follow->midpoint, 0.0f, 0.0f};
        KarateFighterMidpoint(&midpoint);
        e->pos.x = KarateJudgeFollowStep(follow, midpoint.x);
        const int phase = KarateMain ? KarateMain->fightPhase : 0;
        if (phase == kKaratePhaseKnockOut) {
            // KarateWinner gives 0 or 1 after a knock-out, so two rows cover it. The judge points
            // from where it stands and goes back to its place at the result.
            MotionCtrlSet(ctrl, KarateWinner() == 0 ? kJudgeRowPoint0 : kJudgeRowPoint1);
            e->action = 5;
        } else if (phase == kKaratePhaseTimeUp) {
            const int winner = KarateWinner();
            if (winner == 0) {
                MotionCtrlSwitchInPlace(ctrl, kJudgeRowPointed0);
            } else if (winner == 1) {
                MotionCtrlSwitchInPlace(ctrl, kJudgeRowPointed1);
            } else {
                MotionCtrlSwitchInPlace(ctrl, kJudgeRowSignal);
                MotionCtrlFrameSet(ctrl, kDrawFrame);
            }
            BackToPlace(task);
        }
        break;
    }
    case 5:
        if (mainState == kKarateResult) {
            const int winner = KarateMain ? static_cast<int>(KarateMain->winner) : kKarateDraw;
            if (winner == 0) MotionCtrlSwitchInPlace(ctrl, kJudgeRowPointed0);
            else if (winner == 1) MotionCtrlSwitchInPlace(ctrl, kJudgeRowPointed1);
            BackToPlace(task);
        }
        break;
    case 6:
        // The main task clears its decision at the start of its next step, so this value has to be
        // caught while it lasts.
        if (KarateMain && KarateMain->decision == kKarateDecideFadedOut) e->action = 0;
        break;
    default:
        break;
    }
}
