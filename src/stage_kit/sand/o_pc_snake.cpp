// The snake body pieces and statues of stage 28.
#include "src/stage_kit/sand/o_pc_snake.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/player/pl_command.h"
#include "src/stage_module/boss_services.h"
#include "src/stage_kit/sand/stg28_objects.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Puts walkable stonework into the stage. The two inits choose the callbacks, store a reach in
// spare1 and have AddLand keep a pooled land in work4. Both kinds then share SnakeLandExec, which
// reads that reach and land to switch flag 0x100 by player distance. Drawing needs just the entity
// and goes through DrawBody, so a piece whose land could not be had still appears.
constexpr float kRailReach = 34.223f, kStatueReach = 113.56f;

void* Symbol(const char* format, int kind) {
    char name[40];
    std::snprintf(name, sizeof name, format, kind);
    return DataLibGetSymbol(name);
}

// A pooled copy of the template; none when it is missing or the pool is
// exhausted (the piece then stands without its land).
void AddLand(Task* task, const void* templateRecord, std::uint32_t flags) {
    const EntityData* e = task->entity;
    const auto* record = static_cast<const LandObjectRecord*>(templateRecord);
    qzObject* land = record ? LandDynamicAlloc() : nullptr;
    if (!land) return;
    // The whole template node is overwritten here, so the angle, scale and position below must be
    // written after the copy.
    std::memcpy(land, record->node, sizeof record->node);
    land->evalFlags &= ~0x7u;
    land->ang[0] = 0;
    land->ang[1] = e->rot.y;
    land->ang[2] = 0;
    land->scl[0] = land->scl[1] = land->scl[2] = 1.0f;
    land->pos[0] = e->pos.x;
    land->pos[1] = e->pos.y;
    land->pos[2] = e->pos.z;
    task->work4 = land;
    LandDynamicAdd(flags, land, task);
}

// The reach of the land kept in the task's first spare word.
float& Reach(Task* task) { return task->spare1.f; }

void DrawBody(const EntityData* e, float lift, const char* model, const char* list) {
    void* body = DataLibGetSymbol(model);
    // Both tests come before any drawing state changes, so an early return leaves no matrix push
    // without its pop.
    if (!body || !qzMtxPush()) return;
    if (auto* l = static_cast<qzTexList*>(DataLibGetSymbol(list))) qzTexListSetCurrent(l);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y + lift, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzChunkModelDrawCached(body);
    qzMtxPop();
}

} // namespace

// The fraction is dropped before the remainder: -3.7 gives 3 and so kind 1, while 0.9 gives kind
// 0.
int SnakeStatueKind(const EntityData* e) { return static_cast<int>(std::fabs(e->scale.z)) % 2; }

void PcSneakRailInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = SnakeLandExec;
    task->display = SnakeRailDisplay;
    task->destructor = LandObjectRelease;
    Reach(task) = kRailReach;
    AddLand(task, DataLibGetSymbol("pc_sneakrail_land"), 0x40000001u);
}

void PcSnakeStatueInit(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    task->exec = SnakeLandExec;
    task->display = SnakeStatueDisplay;
    task->destructor = LandObjectRelease;
    // Land and drawing use the y angle alone; the other two are cleared so the entity agrees with
    // them.
    e->rot.x = e->rot.z = 0;
    Reach(task) = kStatueReach;
    AddLand(task, Symbol("pc_snakestatue_land%d", SnakeStatueKind(e)), 0x20000001u);
}

void SnakeLandExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    EntityData* e = task->entity;
    const auto* land = static_cast<const qzObject*>(task->work4);
    // Without a pooled land the entity's own position serves, so the flag is still kept up to
    // date.
    const qzVector at = land ? qzVector{land->pos[0], land->pos[1], land->pos[2]} : e->pos;
    if (PlayerWithinRadius(&at, Reach(task))) e->flags |= 0x100;
    else e->flags &= static_cast<std::uint16_t>(~0x100u);
}

void SnakeRailDisplay(Task* task) { DrawBody(task->entity, 0.0f, "pc_sneakrail", "pc_sneakrail_tex"); }

void SnakeStatueDisplay(Task* task) {
    const int kind = SnakeStatueKind(task->entity);
    DrawBody(task->entity, 0.2f, kind ? "pc_snakestatue1" : "pc_snakestatue0",
             kind ? "pc_snakestatue_tex1" : "pc_snakestatue_tex0");
}
