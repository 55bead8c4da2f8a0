// The MadBox: a pair of large boxes riding stage 44's third path 180 apart as
// moving land that carries the players; the second carries a hunt piece on
// its top. The object-set manager makes the first, the first the second.
#include <cstdint>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_point_light.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/o_emerald.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/ms_objects.h"

namespace {

// MadBoxCreate serves both boxes, with entity command 1 telling the second from the first, and the
// first box hands its child the path, pose and piece number. On each exec a box saves its old
// pose, moves along the path, sets the carried piece on top and then passes the old pose to
// MachineCarry for the riders. The work block holds the path cursor, speed, land and shadow, and
// is released through MachineDestroy.
constexpr const char* kSource = "o_ms_madbox";
constexpr float kLookAhead = 20.0f;
constexpr std::uint16_t kLandActive = 0x100;
constexpr std::uint8_t kCarriedPiece = 255;

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }

bool IsSecond(const Task* task) { return task->entity->command == 1; }

} // namespace

// Gains 0.03, loses two per cent, then clamps to 1..13. Left alone the speed settles near 1.47,
// where gain and loss cancel: 13 drops to about 12.77 in one step, and 0 is lifted straight to 1.
float MadBoxSpeedStep(float speed) {
    const float s = (speed + 0.03f) * 0.98f;
    return s < 1.0f ? 1.0f : s > 13.0f ? 13.0f : s;
}

int MadBoxPathPlace(qzVector* direction, Task* task, float distance) {
    MachinePlace(direction, task, distance, kLookAhead, false);
    return 0;
}

void MadBoxCreate(Task* task) {
    EntityData* e = task->entity;
    task->exec = MadBoxExec;
    task->display = MadBoxDisplay;
    task->destructor = MadBoxDestroy;
    if (!e) return;
    auto* w = static_cast<MachineWork*>(MemCallocTagged(1, sizeof(MachineWork), kSource, 456));
    if (!w) return;
    task->work2 = w;
    task->displayShadow = MadBoxShadow;
    ShadowTexCreate(&w->shadow, 64, 1);
    // Both cursors begin at the path's first point, so this one advance is what sets the boxes
    // apart.
    MadBoxPathPlace(nullptr, task, IsSecond(task) ? 0.0f : kMadBoxSpacing);
    if (!IsSecond(task)) {
        if (Task* second = TaskCreateChild(kTaskEntity | kTaskWork3, MadBoxCreate, task)) {
            second->spare1 = task->spare1;
            if (EntityData* se = second->entity) {
                // This mark has to be in place by the time the child's own MadBoxCreate runs,
                // since it stops the child from making another box.
                se->command = 1;
                se->index = e->index;
                se->pos = e->pos;
                se->rot = e->rot;
                // Index 0 means no piece; otherwise the number is one higher than the piece's, so
                // index 1 makes piece 0.
                if (e->index != 0) {
                    Task* piece = EmeraldPieceCreateAt(second, &e->pos, e->index - 1);
                    // Lets MadBoxExec recognise the piece among children. The first box's child is
                    // the second box, which must not be handled as a piece.
                    if (piece && piece->entity) piece->entity->index = kCarriedPiece;
                }
            }
        }
    }
    // Comes after the placement because the land copies its starting position and angles from the
    // entity.
    MachineLandStart(task, Data("stg44_madbox_land"));
}

void MadBoxExec(Task* task) {
    EntityData* e = task->entity;
    MachineWork* w = MachineWorkOf(task);
    if (!e || !w) return;
    if (e->action == 0) e->action = 1;
    if (PlayerWithinRadius(&e->pos, 400.0f)) {
        const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
        SePlayTimedAt(0x0000, task, at, 1, 0, 30);
        Task* piece = task->firstChild;
        if (piece && piece->entity && piece->entity->index == kCarriedPiece) {
            piece->entity->action = 4;
            if (piece->entity->command == 3) piece->entity->command = 1;
        }
    }
    // The old pose has to be saved before the move; MachineCarry works out the riders' shift from
    // the two poses.
    const qzVector beforePos = e->pos;
    const qzAngle3 beforeRot = e->rot;
    // The speed starts at zero in the cleared work block, so the first exec does not travel, and
    // MachinePlace sets the rotation outright instead of easing it. From the second exec on the
    // speed is at least 1.
    MadBoxPathPlace(nullptr, task, w->speed);
    w->speed = MadBoxSpeedStep(w->speed);
    // Without land the box still travels, but nobody is carried and the piece is not moved along.
    if (!w->land.model) return;
    if (IsSecond(task)) {
        Task* piece = task->firstChild;
        if (piece && piece->entity && piece->entity->index == kCarriedPiece) {
            // Built from the pose after the move, so the piece does not trail behind. The 15 units
            // are measured in the box's own frame and tilt with it.
            const qzMatrix m = MachineMatrix(e->pos, e->rot);
            const qzVector top = {0.0f, 15.0f, 0.0f};
            qzPointTransform(&m, &top, &piece->entity->pos, 0);
        }
    }
    MachineCarry(task, beforePos, beforeRot);
    // The land flag is set only while a player is within 100 units, and cleared again otherwise.
    if (PlayerWithinRadius(&e->pos, 100.0f)) e->flags |= kLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

void MadBoxDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* node = Data("stg44_madbox");
    const auto* model = node ? static_cast<const qzModel*>(node->model.get()) : nullptr;
    if (!e || !model || !qzMtxPush()) return;
    qzTexListSetCurrent(static_cast<qzTexList*>(DataLibGetSymbol("texlist_stg44_madbox")));
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    // The model's own offset is applied after the box's turn, so it rotates with the box.
    qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
    ModelDrawSorted(model);
    qzMtxPop();
}

void MadBoxShadow(Task* task) {
    MachineWork* w = MachineWorkOf(task);
    const EntityData* e = task->entity;
    // Without a shadow texture nothing may be rendered into it, and no light entry is added.
    if (!w || !e || !w->shadow.texture) return;
    ShadowTexRenderBegin(&w->shadow, 2.0f, 1.0f, 0.0f, &e->pos);
    const qzObject* node = Data("stg44_madbox");
    const auto* model = node ? static_cast<const qzModel*>(node->model.get()) : nullptr;
    if (model && qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
        if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
        qzModelDraw(model); // straight into the shade texture, not queued
        qzMtxPop();
    }
    // Has to run even when the model is missing or the push failed, because the begin call above
    // has already been made.
    ShadowTexRenderEnd();
    LightAdd(2, &e->pos, 90.0f, &w->shadow.entry, 0, &w->shadow.projection);
}

// The shared teardown also takes the land out and releases the shadow before freeing the block.
void MadBoxDestroy(Task* task) { MachineDestroy(task, kSource, 567); }
