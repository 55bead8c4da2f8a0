// Stage 25's painted warp holes: "WARP" in a wall works as the lagoon's warp
// hole; "WARP2" lies flat in a floor and starts from the treasure hunter's
// other moves, without touching the light selectors when it moves player 1.
#include <cmath>

#include "graphics/draw/qz_render_state.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/ef_drawscaled.h"
#include "src/player/player.h"
#include "src/stage_kit/sand/o_dc_warp.h"
#include "src/stage_kit/sand/trap_chamber_objects.h"
#include "src/stage_kit/sand/warp_hole.h"
#include "src/stage_kit/sand/warp_step.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

namespace {

void Init(Task* task, TaskFunc exec, TaskFunc display, float centreY) {
    EntityData* e = task->entity;
    task->exec = exec;
    task->display = display;
    task->destructor = NullTaskFunc;
    e->counter = static_cast<std::uint16_t>(e->rot.z);
    e->rot.z = 0;
    e->index = static_cast<std::uint8_t>(TrapWarpSize(e->rot.x));
    e->rot.x = 0;
    const float s = static_cast<float>(e->index) / 60.0f;
    CollisionShape box{};
    box.kind = kShapeBox;
    box.contact = 0x70;
    box.damage = 0x0C;
    box.flags = 0x2000;
    box.centre = {0.0f, centreY * s, 0.0f};
    box.a = box.b = box.c = 10.0f * s;
    CollisionInit(task, &box, 1, 4);
    WarpTimer(task) = 0;
}

void UseList() {
    if (auto* l = static_cast<qzTexList*>(DataLibGetSymbol("stg25_warp_tex"))) qzTexListSetCurrent(l);
}

} // namespace

int TrapWarpSize(int rotationX) {
    static constexpr int kSizes[3] = {60, 50, 40};
    return kSizes[std::abs(rotationX) % 3];
}

bool Warp2Starts(int action, float motionFrame) {
    return ((action >= 61 && action <= 63) || action == 78) && motionFrame >= 0.5f;
}

void WarpEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    Init(task, WarpExec, WarpDraw, -10.0f);
}

void Warp2Entry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    Init(task, Warp2Exec, Warp2Draw, 0.0f);
}

void Warp2Exec(Task* task) {
    int& t = WarpTimer(task);
    if (t == 0 && ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    e->command = 0; // player 1 is the one carried
    const std::uint8_t selectors[2] = {LightSideSlot[0], LightSideSlot[1]};
    CanyonWarpStep(task);
    LightSideSlot[0] = selectors[0];
    LightSideSlot[1] = selectors[1];
    if (t == 0 && e->colli && (e->colli->flags & kColliTouched) && CollisionHitByPlayer(task)) {
        const EntityData* p = PlayerEntities[0];
        const PlayerWork* w = PlayerWorks[0];
        if (p && w && Warp2Starts(p->action, w->motion.frame)) {
            ClockStopped = 1;
            PauseBlock = 1;
            HudTimer = 0;
            t = 1;
        }
    }
    CollisionListAdd(task);
}

void WarpDraw(Task* task) {
    const EntityData* e = task->entity;
    auto* model = static_cast<qzModel*>(DataLibGetSymbol("stg25_warp_model"));
    if (!model) return;
    const float s = static_cast<float>(e->index) / 60.0f;
    qzControlFlags |= 0x2400u;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        UseList();
        const qzVector scale = {s, s, 1.0f};
        const qzAngle3 rotation = {0, e->rot.y, 0};
        DrawModelScaledMaxEx(&scale, &e->pos, &rotation, model, 60.0f);
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}

// The flat hole shows the same warp wall as the upright one, but its draw
// takes a chunk model where the upright one's lit draw takes a display-list
// model: the data holds the wall in both forms under the one texture list.
void Warp2Draw(Task* task) {
    const EntityData* e = task->entity;
    void* model = DataLibGetSymbol("stg25_warp_chunk");
    if (!model) return;
    const float s = static_cast<float>(e->index) / 60.0f;
    qzControlFlags |= 0x2400u;
    if (qzMtxPush()) {
        qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
        if (e->rot.y) qzMtxRotYOrTop(nullptr, e->rot.y);
        qzMtxRotXOrTop(nullptr, -0x4000);
        qzMtxScale(s, s, 1.0f);
        UseList();
        qzChunkModelDrawCached(model);
        qzMtxPop();
    }
    qzControlFlags &= ~0x2400u;
}
