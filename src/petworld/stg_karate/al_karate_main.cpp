// The karate main task "KarateMainExec": its creation with the drummers, the
// judge, the camera and its collision shape, the per-frame step that runs
// one state of the visit, and its release.
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_flow.h"

#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "port/app_shell.h"
#include "src/core/task.h"
#include "src/petworld/menu/al_menu_draw.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/world/pet_state.h"

Task* KarateMainTask = nullptr;
KarateMainWork* KarateMain = nullptr;

namespace {

constexpr const char* kSource = "Vobi/stg_karate/al_karate_main";
constexpr int kCollisionList = 4;
constexpr float kCollisionRadius = 800.0f;
constexpr int kFrontEndKind = 11;
// The creature select's pictures in karate's picture list: "add_select_karate_ja",
// "add_parameter_karate_ja" and "add_select_race01".
constexpr int kSelectPicture = 7, kParameterPicture = 8, kEntryPortPicture = 6;

// The main task's presence in the collision lists (ours: a sphere that
// neither gives nor takes hits).
const CollisionShape kMainShape = {
    0, kShapeSphere, 0, 0, kShapeGivesNoHit | kShapeTakesNoHit, {0.0f, 0.0f, 0.0f}, 10.0f, 0.0f, 0.0f, 0, 0, 0, 0};

} // namespace

int KarateMainState() {
    return KarateMainTask && KarateMainTask->entity ? KarateMainTask->entity->mode : -1;
}

std::uint8_t& KarateStateOf(Task* task) {
    return task->entity->mode;
}
std::uint8_t& KarateStepOf(Task* task) {
    return task->entity->index;
}
std::uint16_t& KarateTimerOf(Task* task) {
    return task->entity->counter;
}

void KarateGo(Task* task, int state) {
    KarateStateOf(task) = static_cast<std::uint8_t>(state);
    KarateStepOf(task) = 0;
}
bool KarateBusy(const KarateMainWork& w) {
    return w.event == kKarateEventBusy;
}

Task* KarateMainCreate() {
    Task* task = TaskCreateWithWork(kTaskEntity, 2, KarateMainExec, "KarateMainExec");
    if (!task) return nullptr;
    auto* w = task->entity ? static_cast<KarateMainWork*>(MemCallocTagged(1, sizeof(KarateMainWork), kSource, __LINE__))
                           : nullptr;
    if (!w) {
        TaskDelete(task);
        return nullptr;
    }
    task->work2 = w;
    task->destructor = KarateMainRelease;
    KarateMainTask = task;
    KarateMain = w;
    KarateStateOf(task) = kKarateStart;
    KarateDrummerMgrCreate();
    KarateJudgeCreate(task);
    w->camera = KarateCameraCreate();
    if (CollisionInit(task, &kMainShape, 1, kCollisionList) && task->entity->colli)
        task->entity->colli->radius = kCollisionRadius;
    AL_MenuTexlist = {AL_FindTexList(TextLanguage == 0 ? "al_karate_adv_tex_j" : "al_karate_adv_tex_e"),
                      kSelectPicture, kParameterPicture, kEntryPortPicture};
    if (AL_GetStageKind() == kFrontEndKind)
        task->entity->flags |= kKarateFlagFrontEnd;
    else
        task->entity->flags &= ~kKarateFlagFrontEnd;
    return task;
}

void KarateMainRelease(Task* task) {
    TaskDeleteChildren(task);
    if (KarateMainTask == task) {
        KarateMainTask = nullptr;
        KarateMain = nullptr;
    }
    KarateCameraRelease();
    // The list goes with the karate stage.
    AL_MenuTexlist = {nullptr, 0, 0, 0};
}

void KarateMainExec(Task* task) {
    auto* w = static_cast<KarateMainWork*>(task->work2);
    if (!w || StageState == kStagePause) return;
    if (KarateStateOf(task) == kKarateIdle) {
        CollisionListAdd(task);
        return;
    }
    w->decision = kKarateDecideNone;
    if (KarateStateOf(task) < kKarateFightSetUp)
        KarateRunMenuStates(task, *w);
    else
        KarateRunPlayStates(task, *w);
    CollisionListAdd(task);
    if (KarateStateOf(task) != kKarateExit) w->event = kKarateEventNone;
}
