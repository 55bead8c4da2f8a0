// The trucks of stage 44: each pulls a trailer around its path as moving
// land that carries the players; the trailer carries a hunt piece and the
// truck's light bar chases along it.
#include <algorithm>
#include <cstdint>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/view/qz_view.h"
#include "platform/memory/game_alloc.h"
#include "port/sound/se_manager.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/o_emerald.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/space/ms_objects.h"

namespace {

// Moves a truck and its trailer along a path as land that carries players. A truck spawns the
// trailer as a child task that runs the same functions, and entity command 1 tells them which of
// the two they serve. Each frame the exec steps the entity along the path, reseats a carried piece
// on the trailer and gives MachineCarry the pose from before the step. The display works from that
// pose and the global frame counter, so the light pattern needs no state of its own.
constexpr const char* kSource = "o_ms_truck";
constexpr float kLookAhead = 30.0f;
constexpr float kTrailerGap = 80.0f;
constexpr float kTruckSpeed = 1.2f;
constexpr std::uint16_t kLandActive = 0x100;
constexpr std::uint8_t kCarriedPiece = 255;
constexpr float kLightStep = 11.5f;

const qzObject* Data(const char* name) { return static_cast<const qzObject*>(DataLibGetSymbol(name)); }
qzTexList* List(const char* name) { return static_cast<qzTexList*>(DataLibGetSymbol(name)); }
const qzModel* ModelOf(const qzObject* node) { return node ? static_cast<const qzModel*>(node->model.get()) : nullptr; }

bool IsTrailer(const Task* task) { return task->entity->command == 1; }
// Mirrors the upper half of an eight-step cycle so that 0 to 7 gives 0, 1, 2, 3, 4, 3, 2, 1 and
// the light runs there and back.
int Fold(int v) { return v >= 5 ? 8 - v : v; }

} // namespace

// Each step lasts 15 frames and the cycle 120. At frame 70 the step is 4, so lit is 4 and ahead is
// Fold(5) = 3, already on the way back.
void TruckLightSteps(std::uint32_t frame, int* lit, int* ahead) {
    const int f = static_cast<int>((frame / 15u) % 8u);
    *lit = Fold(f);
    *ahead = Fold((f + 1) % 8);
}

int MsTruckPathPlace(qzVector* direction, Task* task, float distance) {
    MachinePlace(direction, task, distance, kLookAhead, true);
    return 0;
}

void MsTruckCreate(Task* task) {
    EntityData* e = task->entity;
    task->exec = MsTruckExec;
    task->display = MsTruckDisplay;
    task->destructor = MsTruckDestroy;
    if (!e) return;
    auto* w = static_cast<MachineWork*>(MemCallocTagged(1, sizeof(MachineWork), kSource, 503));
    if (!w) return;
    task->work2 = w;
    // The truck starts kTrailerGap further along than its trailer. The gap is made only here;
    // afterwards both step by the same speed.
    MsTruckPathPlace(nullptr, task, IsTrailer(task) ? 0.0f : kTrailerGap);
    if (!IsTrailer(task)) {
        if (Task* trailer = TaskCreateChild(kTaskEntity | kTaskWork3, MsTruckCreate, task)) {
            trailer->spare1 = task->spare1;
            if (EntityData* te = trailer->entity) {
                // Must be set before the child runs MsTruckCreate, or it would take itself for a
                // truck and spawn a trailer too.
                te->command = 1;
                te->index = e->index;
                te->pos = e->pos;
                te->rot = e->rot;
                // Index 0 means no piece; other values are one above the piece number, so index 1
                // asks for piece 0.
                if (e->index != 0) {
                    Task* piece = EmeraldPieceCreateAt(trailer, &e->pos, e->index - 1);
                    // The mark by which the exec knows its first child is a carried piece.
                    if (piece && piece->entity) piece->entity->index = kCarriedPiece;
                }
            }
        }
    }
    MachineLandStart(task, Data(IsTrailer(task) ? "stg44_trailer_land" : "stg44_truck_land"));
}

void MsTruckExec(Task* task) {
    EntityData* e = task->entity;
    MachineWork* w = MachineWorkOf(task);
    if (!e || !w) return;
    if (e->action == 0) {
        e->action = 1;
        e->counter = 0;
    } else {
        ++e->counter;
        if (PlayerWithinRadius(&e->pos, 400.0f)) {
            const float at[3] = {e->pos.x, e->pos.y, e->pos.z};
            SePlayTimedAt(0x0000, e, at, 1, 10, 30);
            if (e->counter % 120 == 0) SePlayTimedAt(0x0001, task, at, 1, 246, 60);
            Task* piece = task->firstChild;
            // A truck's first child is its trailer, so the mark has to be checked before the child
            // is handled as a piece.
            if (piece && piece->entity && piece->entity->index == kCarriedPiece) {
                piece->entity->action = 4;
                if (piece->entity->command == 3) piece->entity->command = 1;
            }
        }
    }
    // The pose has to be saved before the path step, since MachineCarry needs the old one to work
    // out how far the land moved.
    const qzVector beforePos = e->pos;
    const qzAngle3 beforeRot = e->rot;
    MsTruckPathPlace(nullptr, task, w->speed);
    // Set after the step, so the first pass moves by the speed that creation left in the work.
    w->speed = kTruckSpeed;
    if (!w->land.model) return;
    if (IsTrailer(task)) {
        Task* piece = task->firstChild;
        if (piece && piece->entity && piece->entity->index == kCarriedPiece) {
            const qzMatrix m = MachineMatrix(e->pos, e->rot);
            // The seat is in the trailer's own space, so running it through the new pose keeps the
            // piece in place on slopes and turns.
            const qzVector seat = {0.0f, 35.0f, -25.0f};
            qzPointTransform(&m, &seat, &piece->entity->pos, 0);
        }
    }
    MachineCarry(task, beforePos, beforeRot);
    if (PlayerWithinRadius(&e->pos, 250.0f)) e->flags |= kLandActive;
    else e->flags &= static_cast<std::uint16_t>(~kLandActive);
}

void MsTruckDisplay(Task* task) {
    const EntityData* e = task->entity;
    if (!e || !qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    if (e->rot.z) qzMtxRotZOrTop(nullptr, e->rot.z);
    if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
    if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
    if (IsTrailer(task)) {
        const qzObject* node = Data("stg44_trailer");
        if (const qzModel* m = ModelOf(node)) {
            qzControlFlags |= 0x2400u;
            qzTexListSetCurrent(List("texlist_stg44_trailer"));
            qzMtxTranslateOrTop(nullptr, node->pos[0], node->pos[1], node->pos[2]);
            ModelDrawSorted(m);
            qzControlFlags &= ~0x2400u;
        }
    } else {
        qzTexListSetCurrent(List("texlist_stg44_truck"));
        qzControlFlags |= 0x2400u;
        if (const qzModel* m = ModelOf(Data("stg44_truck"))) ModelDrawSorted(m);
        qzControlFlags &= ~0x2400u;
        if (const qzModel* light = ModelOf(Data("stg44_truck_light"))) {
            int lit, ahead;
            TruckLightSteps(FrameCounter, &lit, &ahead);
            // The inner push undoes the offset of the light ahead, so the lit one below is
            // measured from the truck's origin again.
            qzMtxPush();
            qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, kLightStep * static_cast<float>(ahead));
            ModelDrawSorted(light);
            qzMtxPop();
            qzMtxTranslateOrTop(nullptr, 0.0f, 0.0f, kLightStep * static_cast<float>(lit));
            // Falls from 1 at the start of a step to 0 by its middle: frame 3 of 15 gives 2 * (0.5
            // - 0.2) = 0.6, and from frame 8 on the max holds it at 0.
            const float t = std::max(0.0f, 2.0f * (0.5f - static_cast<float>(FrameCounter % 15u) / 15.0f));
            ModelDrawSortedFlag(light, ColorLerp(0x00000000u, 0xFFFFFFFFu, t));
        }
        qzFogApply();
    }
    qzMtxPop();
}

void MsTruckDestroy(Task* task) { MachineDestroy(task, kSource, 613); }
