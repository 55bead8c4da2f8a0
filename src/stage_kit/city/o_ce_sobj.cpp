// The city chase's jump ramps "TJUMPDAI", street trees "TREEST" and
// "TREESTNB" and the board "BOARD".
#include "src/stage_kit/city/o_ce_sobj.h"

#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/motion/qz_motion_draw.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/camera_view.h"
#include "src/core/data_library.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_shade.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pl_archive.h"
#include "src/player/pl_command.h"
#include "src/player/player.h"
#include "src/stage_kit/harbour/stg10_lamps.h"
#include "src/stage_kit/city/o_ce_hammer.h"
#include "src/stage_kit/city/city_textures.h"
#include "src/stage_kit/city/stg13_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Sets up and draws street trees and a board that a player rides, and passes the ramp's model on
// to the shared ramp code. A tree is drawn as a trunk with its placed turn and a crown turned to
// the current camera; TREEST also enters the collision list each frame, TREESTNB does not. The
// board keeps its rider's player number in the entity's command and is posed with the motion that
// player is in. Its shadow record is allocated at entry, drawn into by the shadow display and
// freed by the destructor.
const CollisionShape kTreeShape = {0, kShapeCapsule, 119, 0, 0, {0.0f, 80.0f, 0.0f}, 5.0f, 83.0f, 0.0f, 0, 0, 0, 0};

void TreeDisplay(Task* task, const char* name, bool trunkRaised) {
    const auto* tree = static_cast<const qzObject*>(DataLibGetSymbol(name));
    const int view = CameraViewIndex;
    // The crown needs the camera's angle, so without a valid view the whole tree is skipped. The
    // push stands last so that no early return leaves the matrix stack unbalanced.
    if (!tree || view < 0 || view >= kCameraMax || !CameraViews[view] || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage13ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    // The crown ends up 1.1 higher for both trees: here it inherits the lift from the trunk,
    // otherwise it gets its own below.
    if (trunkRaised) qzMtxTranslateOrTop(nullptr, 0.0f, 1.1f, 0.0f);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    if (const auto* trunk = static_cast<const qzModel*>(tree->model.get())) ModelDrawSorted(trunk);
    if (const qzObject* crown = tree->child.get()) {
        qzMtxTranslateOrTop(nullptr, crown->pos[0], crown->pos[1], crown->pos[2]);
        if (!trunkRaised) qzMtxTranslateOrTop(nullptr, 0.0f, 1.1f, 0.0f);
        // The matrix already holds the tree's turn, so that is subtracted: camera 0x5000 and tree
        // 0x1000 give 0x4000, which adds up to 0x5000 again.
        qzMtxRotYOrTop(nullptr, CeTreeCrownTurn(CameraViews[view]->angles.y, e->rot.y));
        if (const auto* model = static_cast<const qzModel*>(crown->model.get())) ModelDrawSorted(model);
    }
    qzMtxPop();
}

} // namespace

// --- Ramps ---

void CeTJumpDaiEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CeRampStart(task, static_cast<const qzObject*>(DataLibGetSymbol("ce_tjumpdai_land")));
}

// --- Trees ---

std::int32_t CeTreeCrownTurn(std::int32_t cameraY, std::int32_t rotationY) { return cameraY - rotationY; }

void CeTreeStNbEntry(Task* task) {
    task->exec = ObjectClipOnly;
    task->display = CeTreeStNbDisplay;
    task->entity->action = 0;
}

// The trunk collides: clipped, then in this frame's collision list.
void TreeCollideExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    CollisionListAdd(task);
}

void CeTreeStEntry(Task* task) {
    task->exec = TreeCollideExec;
    task->display = CeTreeStDisplay;
    task->entity->action = 0;
    CollisionInit(task, &kTreeShape, 1, 4);
}

void CeTreeStDisplay(Task* task) { TreeDisplay(task, "ce_treest", true); }
void CeTreeStNbDisplay(Task* task) { TreeDisplay(task, "ce_treestnb", false); }

// --- Board ---

namespace {

ShadeTexture* BoardShadeOf(const Task* task) { return static_cast<ShadeTexture*>(task->work3); }

// The board as its rider holds it (or at rest), drawn with the tree given;
// false while the rider is missing.
bool DrawBoard(Task* task, const qzObject* tree) {
    const EntityData* e = task->entity;
    const int p = e->command;
    if (!PlayerTasks[p] || !PlayerWorks[p]) return false;
    if (!tree) return true;
    const PlayerMotionRecord& m = PlayerWorks[p]->motion;
    const qzMotion* current = CeBoardRiderMotion(m);
    // A followed board without a motion is left out for the frame instead of appearing in its rest
    // pose; a waiting board needs no motion.
    if (e->action == kBoardFollowing && !current) return true;
    qzTexListSetCurrent(&Stage13ObjTex);
    if (!qzMtxPush()) return true;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotZOrTop(nullptr, e->rot.z);
    qzMtxRotXOrTop(nullptr, e->rot.x);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The rider's motion and frame number pose the board's own tree, which keeps the two in step.
    // Motion mode 2 and the other board states use the tree as it stands.
    if (e->action == kBoardFollowing && m.mode != 2) qzObjectDrawMotion(tree, current, m.frame);
    else qzObjectDraw(tree);
    qzMtxPop();
    return true;
}

} // namespace

// The rider's action table row names the motion; its place in the table is
// not a motion number.
const qzMotion* CeBoardRiderMotion(const PlayerMotionRecord& m) {
    const int entry = m.currentEntry;
    if (!m.table || entry < 0) return nullptr;
    const int id = m.table[entry].motionId;
    // The id is checked against the slot count before it indexes the motion table, so a row
    // without a usable motion gives null.
    return id >= 0 && id < kPlayerMotionSlots ? PlayerMotionTable[id].motion : nullptr;
}

void CeBoardEntry(Task* task) {
    // Without its shadow record the board waits, inert, for the next frame.
    auto* shade = static_cast<ShadeTexture*>(MemCallocTagged(1, sizeof(ShadeTexture), "o_ce_sobj", 380));
    if (!shade) return;
    task->work3 = shade;
    ShadowTexCreate(shade, 64, 1);
    EntityData* e = task->entity;
    // The lowest bit of rotation x chooses the rider: 0x4001 gives player 1, 0x4000 player 0. This
    // keeps the command a valid index into the two players.
    e->command = static_cast<std::uint8_t>(e->rot.x & 1);
    e->action = kBoardWaiting;
    task->exec = BoardExec;
    task->display = CeBoardDisplay;
    task->displayShadow = CeBoardShadowRender;
    task->destructor = CeBoardDestroy;
}

void CeBoardDisplay(Task* task) { DrawBoard(task, static_cast<const qzObject*>(DataLibGetSymbol("ce_board"))); }

void CeBoardShadowRender(Task* task) {
    ShadeTexture* shade = BoardShadeOf(task);
    const int p = task->entity->command;
    // Checked before rendering begins, so that no empty shadow is projected when the texture or
    // the rider is missing.
    if (!shade || !shade->texture || !PlayerTasks[p] || !PlayerWorks[p]) return;
    const EntityData* e = task->entity;
    ShadowTexRenderBegin(shade, 1.8f, 1.0f, 0.0f, &e->pos);
    DrawBoard(task, static_cast<const qzObject*>(DataLibGetSymbol("ce_board_shadow")));
    ShadowTexRenderEnd();
    LightAdd(2, &e->pos, 90.0f, &shade->entry, 0, &shade->projection);
}

void CeBoardDestroy(Task* task) {
    if (ShadeTexture* shade = BoardShadeOf(task)) {
        // The texture is released first, while the record that refers to it still exists.
        ShadowTexRelease(shade);
        MemFreeTagged(shade, "o_ce_sobj", 408);
    }
    task->work3 = nullptr;
}
