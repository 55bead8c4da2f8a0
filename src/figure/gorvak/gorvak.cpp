// The villain on foot's task: his record for the foot loader, the exec, the
// destructor, and his motion table.
#include "src/figure/gorvak/gorvak.h"

#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/character_task.h"
#include "src/figure/foot_loader.h"
#include "src/figure/motion_table.h"
#include "src/figure/vexon/vexon.h"
#include "src/player/character_hooks.h"
#include "src/player/pl_collision.h"
#include "src/player/pl_motion.h"
#include "src/world/land.h"

// Skeleton slot 230; the rows are placeholders of the character set.
const std::array<PlayerMotionEntry, kGorvakMotionRows> GorvakMotionTable =
    MotionTableMake<kGorvakMotionRows>(230, 0, {}, {});

const CollisionShape GorvakShapes[5] = {
    {0, 7, 0x07, 0xE0, 0x420, {0.0f, 1.0f, 0.0f}, 4.0f, 4.0f, 0.78f, 0, 0, 0, 0},  // body
    {0, 0, 0x77, 0xE0, 0x420, {0.0f, 0.0f, 0.0f}, 3.5f, 0.0f, 0.0f, 0, 0, 0, 0},   // upper body
    {0, 0, 0x77, 0xE0, 0x420, {0.0f, 0.0f, 0.0f}, 1.5f, 0.0f, 0.0f, 0, 0, 0, 0},   // head
    {0, 0, 0x77, 0xE5, 0x420, {0.0f, 0.0f, 0.0f}, 3.0f, 0.0f, 0.0f, 0, 0, 0, 0},   // shot of motion 162
    {0, 0, 0x77, 0xE5, 0x420, {0.0f, 0.0f, 0.0f}, 3.0f, 0.0f, 0.0f, 0, 0, 0, 0},   // shot of motion 163
};

namespace {

GorvakWork* WorkOf(Task* task) { return static_cast<GorvakWork*>(task->work4); }

const FootFamily kGorvakFamily = {
    .exec = Gorvak,
    .taskName = "Gorvak",
    .workSize = sizeof(GorvakWork),
    .character = 3,
    .kind = 3,
    .livesIcon = 3,
    .motions = GorvakMotionTable.data(),
    .shapes = GorvakShapes,
    .shapeCount = 5,
    .texList = "GRVTEX",
    .modelFile = "GRVMDL.PRS",
    .motionFile = "GRVMTN.PRS",
    .files = FootFilesOf<GorvakWork>,
    .setUp = nullptr,
    .destructor = GorvakDestroy,
    .display = GorvakDisplay,
    .displayShadow = GorvakDrawShadowTexture,
};

} // namespace

void GorvakLoad(int player) { FootLoad(kGorvakFamily, player); }

namespace {
// The player layer loads a character for an event through this table; it may not
// include the figures.
const bool g_loaderSet = [] {
    CharacterLoaders[3] = GorvakLoad;
    return true;
}();
} // namespace

void Gorvak(Task* task) {
    EntityData* e = task->entity;
    GorvakWork* w = WorkOf(task);
    auto* move = static_cast<PlayerMoveWork*>(task->work2);
    PlayerWork* head = &w->head;
    PlayerPreUpdate(task, e, move, head);
    bool restarted;
    if (!CharacterMissedStep(e, head, &restarted)) GorvakActionControl(e, move, head);
    if (e->flags & 0x100) ++w->ballFrames;
    GorvakActionMove(e, move, head);
    PlayerMotionControl(&head->motion);
    GorvakSetShapeCentres(e, head);
    PlayerCarriedObjectCheck(e, head);
    CharacterGroundUpdate(e, head);
    if (CharacterTakesPart(e, head)) {
        GorvakSetAttackShapes(e, head);
        CollisionListAdd(task);
        CollisionSetRadius(task, qzVecLength(&head->speed) + head->physics.height);
    }
    PlayerEndFrameCommon(e, move, head);
}

void GorvakDestroy(Task* task) { FootRelease(task, kGorvakFamily); }
