// The villain on foot's task: loader, exec and destructor on the family
// template, and its motion table.
#include "src/hud/action_window.h"
#include "src/figure/gorvak/gorvak.h"

#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/figure/character_task.h"
#include "src/figure/lives_icon.h"
#include "src/figure/motion_table.h"
#include "src/figure/vexon/vexon.h"
#include "src/world/land.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_motion.h"
#include "src/stage/stage_setup.h"
#include "src/core/task.h"
#include "src/core/texture.h"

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
} // namespace

void GorvakLoad(int player) {
    Task* task = CharacterTaskCreate(Gorvak, "Gorvak", sizeof(GorvakWork), player, 3, 3);
    if (!task) return;
    GorvakWork* w = WorkOf(task);
    w->head.motion.requestedEntry = 0;
    w->head.motion.table = GorvakMotionTable.data();
    CollisionShape shapes[5];
    for (int i = 0; i < 5; ++i) shapes[i] = GorvakShapes[i];
    shapes[0].a = w->head.physics.radius;
    CollisionInit(task, shapes, 5, 0);
    w->texList = TexlistCreate("GRVTEX");
    if (qzTexList* icon = LivesIconTexList(3)) qzTexListLoad(icon);
    w->modelArchive = LoadPlayerModelFile("GRVMDL.PRS");
    w->motionArchive = LoadPlayerMotionFile("GRVMTN.PRS");
    PlayerMotionControl(&w->head.motion);
    PlayerWindowCreate(player);
    task->destructor = GorvakDestroy;
    task->display = GorvakDisplay;
    task->displayShadow = GorvakDrawShadowTexture;
}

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

void GorvakDestroy(Task* task) {
    GorvakWork* w = WorkOf(task);
    if (!w) return;
    TexlistRelease(w->texList);
    w->texList = nullptr;
    CharacterRelease(task, &w->head, &w->modelArchive, &w->motionArchive);
}
