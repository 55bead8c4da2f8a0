// The walker rival stages' shared loading, camera hook and space background.
#include "src/stage_kit/walker_rival/walker_arena.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/camera/camera.h"
#include "src/camera/camera_work.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_ground.h"
#include "src/figure/characters.h"
#include "src/player/player.h"
#include "src/player/stage_hooks.h"

namespace {

// Brings in the opposing walker as player 2, keeps a camera point above it and draws a space
// background around the camera. WalkerRivalLoad fills player slot 1, and WalkerBattleHook then
// follows that slot's entity through this static camera record. For the background,
// WalkerSpaceListsCut divides one loaded texture list into three, and WalkerSpaceBgDraw draws with
// them, turning two models by the stage frame counter.
CameraBossRecord g_bossPoint;

const qzObject* Tree(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

// A space model turned about its centre, 2509.28 below the sky's frame.
void SpaceModel(const qzObject* node, qzTexList* list, std::int32_t rx, std::int32_t ry) {
    auto* model = node ? static_cast<qzChunkModel*>(node->model.get()) : nullptr;
    // The matrix push is tested last, so a return here leaves nothing on the stack to pop.
    if (!model || !list || !list->textures || !qzMtxPush()) return;
    qzTexListSetCurrent(list);
    qzMtxTranslateOrTop(nullptr, 0.0f, -2509.28f, 0.0f);
    // Read from the last call up: the centre is moved to the origin, the model is turned, and the
    // centre is moved back, so the model spins in place instead of swinging round the frame's
    // origin.
    qzMtxTranslateOrTop(nullptr, model->center[0], model->center[1], model->center[2]);
    if (rx) qzMtxRotXOrTop(nullptr, rx);
    if (ry) qzMtxRotYOrTop(nullptr, ry);
    qzMtxTranslateOrTop(nullptr, -model->center[0], -model->center[1], -model->center[2]);
    qzChunkModelDrawCached(model);
    qzMtxPop();
}

} // namespace

void WalkerRivalLoad(Task* (*createControl)()) {
    if (Player1Character == kCharGorvakWalker)
        KitsoWalkerLoad(1);
    else if (Player1Character == kCharKitsoWalker)
        GorvakWalkerLoad(1);
    // With another character neither load runs, so an empty slot 1 ends the setup here, before any
    // control or smoke task.
    if (!PlayerEntities[1]) return;
    if (PlayerPlaceAtStartHook) PlayerPlaceAtStartHook(1);
    PlayerEntities[1]->mode = 3; // a player the game drives
    PlayerControlEnabled[1] = 0;
    createControl();
    for (int player = 0; player < 2; ++player) BrokenDownSmokeStart(player);
}

void WalkerBattleHook(Task* task) {
    EntityData* e = task->entity;
    // Action 0 runs once and falls through, so the point already sits above the rival in the call
    // that pushes it.
    if (e->action == 0) {
        g_bossPoint = {};
        // The record holds the address of the task's own position, so moving e->pos below moves
        // the camera point without another push.
        g_bossPoint.boss = &e->pos;
        g_bossPoint.distance = 50.0f;
        g_bossPoint.height = 50.0f;
        g_bossPoint.adjust = 10;
        g_bossPoint.collision = 1;
        g_bossPoint.autoFlag = 0;
        g_bossPoint.weight = 0.5f;
        g_bossPoint.lift = 20.0f;
        CameraPushBossPoint(0, &g_bossPoint);
        e->action = 1;
    }
    if (e->action != 1) return;
    // Without a rival the point stays where it last was.
    if (const EntityData* rival = PlayerEntities[1]) e->pos = {rival->pos.x, rival->pos.y + 18.0f, rival->pos.z};
}

void WalkerSpaceListsCut(const qzTexList* background, WalkerSpaceLists lists) {
    *lists.sky = *lists.first = *lists.second = {};
    if (!background || !background->textures || background->count < 4) return;
    // The ranges overlap: the sky takes pictures 0 and 1, the first model 2 and 3, the second
    // model 3 alone.
    qzTexName* all = background->textures.get();
    *lists.sky = {all, 2};
    *lists.first = {all + 2, 2};
    *lists.second = {all + 3, 1};
}

bool WalkerSpaceBgShown(int poseViewHold, int view) {
    // A hold of 1 hides view 0 but still draws view 1; a hold of 0 hides neither.
    return !(poseViewHold == 3 || (poseViewHold == 1 && view == 0) || (poseViewHold == 2 && view == 1));
}

void WalkerSpaceBgDraw(const WalkerSpaceLists& lists) {
    if (!WalkerSpaceBgShown(PoseDisplayMode, CameraViewIndex)) return;
    const int camera = CameraViewIndex;
    if (camera < 0 || camera >= kCameraMax || !CameraViews[camera]) return;
    const qzVector& at = CameraViews[camera]->position;
    if (!qzMtxPush()) return;
    // Moving the frame to the camera at each draw keeps the background at the same distance
    // however far the camera travels.
    qzMtxTranslateOrTop(nullptr, at.x, at.y, at.z);
    // The sky gets a push of its own so that its offset and scale do not reach the space models
    // drawn after it.
    if (const qzObject* sky = Tree("stg29_bg_sky"); sky && lists.sky->textures && qzMtxPush()) {
        qzTexListSetCurrent(lists.sky);
        qzMtxTranslateOrTop(nullptr, 0.0f, 3700.0f, 0.0f);
        qzMtxScale(1.6f, 1.0f, 1.6f);
        qzObjectDraw(sky);
        qzMtxPop();
    }
    // Both turns come straight from the frame count, the second model at twice the rate: at frame
    // 0x100 the first gets 0x3100 and 0x200, the second 0x3200 and 0x400.
    const auto f = static_cast<std::int32_t>(StageFrameCounter);
    SpaceModel(Tree("stg29_bg_space1"), lists.first, f + 0x3000, f * 2);
    SpaceModel(Tree("stg29_bg_space2"), lists.second, f * 2 + 0x3000, f * 4);
    qzMtxPop();
}
