// The walkways about the harbour's rocket: moving land with its collision
// boxes that stops being solid and is no longer drawn once the rocket has
// lifted off.
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/pl_command.h"
#include "src/stage_kit/harbour/o_mh_missile.h"
#include "src/stage_kit/harbour/stg10_land.h"
#include "src/stage_kit/harbour/stg10_objects.h"
#include "src/stage_kit/harbour/stg10_walkway.h"
#include "src/world/land.h"
#include "src/world/set.h"

namespace {

// Four start functions feed one shared routine, which picks a table row by index, allocates the
// work, enters the model as land and sets up the boxes. Each frame the exec keeps the land flag on
// only while a player is near and the rocket has not lifted off; the display asks the same
// question of the rocket, so the flag and the drawing stop together. The land record lives inside
// the work, so the destructor must take it off the land list before freeing.
constexpr const char* kSource = "o_mh_msbridge";

constexpr CollisionShape Shape(std::uint8_t kind, qzVector c, float a, float b, float cc, std::int32_t y = 0,
                               std::int32_t z = 0) {
    CollisionShape s{};
    s.kind = kind;
    s.contact = 0x77;
    s.damage = 0xE0;
    s.flags = 0x2000;
    s.centre = c;
    s.a = a, s.b = b, s.c = cc;
    s.angY = y, s.angZ = z;
    return s;
}

// The sizes are half extents and the origin is at one end: centre z 120 with c 120 covers z 0 to
// 240, as 41.5 covers 0 to 83 for the short piece.
constexpr CollisionShape kLong[] = {Shape(3, {16.5f, 14.75f, 120.0f}, 3.5f, 4.75f, 120.0f),
                                    Shape(3, {-16.0f, 14.75f, 120.0f}, 3.0f, 4.75f, 120.0f)};
constexpr CollisionShape kShort[] = {Shape(3, {16.5f, 14.75f, 41.5f}, 3.5f, 4.75f, 41.5f),
                                     Shape(3, {-16.0f, 14.75f, 41.5f}, 3.0f, 4.75f, 41.5f)};
constexpr CollisionShape kMini[] = {Shape(3, {16.5f, 14.75f, 20.0f}, 3.5f, 4.75f, 20.0f),
                                    Shape(3, {-16.0f, 14.75f, 20.0f}, 3.0f, 4.75f, 20.0f)};
// The two long rails tilt by 6241 of 65536 units, about 34 degrees. A half length of 138 then
// reaches about 114 in z and 78 in y, so they run from z 5 to 233 and meet the level end boxes.
constexpr CollisionShape kSlope[] = {
    Shape(3, {-16.5f, 165.15f, 233.72f}, 3.75f, 5.2f, 9.25f),
    Shape(3, {-16.5f, 16.05f, 5.0f}, 3.75f, 9.05f, 5.0f),
    Shape(3, {16.5f, 16.05f, 5.0f}, 3.75f, 9.05f, 5.0f),
    Shape(4, {-16.5f, 90.1685f, 118.726f}, 138.0f, 8.0f, 3.75f, 0x4000, -6241),
    Shape(4, {16.5f, 90.1685f, 118.726f}, 138.0f, 8.0f, 3.75f, 0x4000, -6241),
    Shape(3, {16.5f, 165.15f, 233.725f}, 3.75f, 8.2f, 6.25f),
};

WalkwayWork* WorkOf(const Task* task) { return static_cast<WalkwayWork*>(task->work2); }

void Start(Task* task, int piece) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<WalkwayWork*>(MemCallocTagged(1, sizeof(WalkwayWork), kSource, __LINE__));
    if (!w) return;
    task->work2 = w;
    const WalkwayRow& row = kWalkways[piece];
    w->texList = Stage10ObjectTextures;
    w->model = MhTemplate(row.model);
    w->draw = MhDrawTree(row.model);
    task->exec = WalkwayExec;
    task->display = WalkwayDisplay;
    task->destructor = WalkwayDestructor;
    EntityData* e = task->entity;
    e->action = 0;
    if (w->model) {
        // Without a model this is skipped and registered stays false in the zeroed work, which
        // tells the destructor there is nothing to remove.
        MhLandRecordFrom(&w->land, w->model, e);
        LandDynamicAdd(MhLandClass(MhModelRadius(w->model) + 50.0f, 0x801u), &w->land, task);
        w->registered = true;
        // Worked out once from the placement, so code that moved the entity later would also have
        // to refresh it.
        w->centre = MhLocalToWorld(e, MhModelCentre(w->model));
    }
    CollisionInit(task, row.shapes, row.count, 4);
}

} // namespace

// The counts are written by hand and must match the array lengths; the order must match the
// indices given to Start.
const WalkwayRow kWalkways[4] = {
    {kLong, 2, "object_mh_msbrilong"},
    {kShort, 2, "object_mh_msbrishort"},
    {kMini, 2, "object_mh_msbrimini"},
    {kSlope, 6, "object_mh_msbrislope"},
};

void ObjectMsBriLong(Task* task) { Start(task, 0); }
void ObjectMsBriShort(Task* task) { Start(task, 1); }
void ObjectMsBriMini(Task* task) { Start(task, 2); }
void ObjectMsBriSlope(Task* task) { Start(task, 3); }

void WalkwayExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    WalkwayWork* w = WorkOf(task);
    EntityData* e = task->entity;
    if (w && w->land.model) {
        // The reach is the same radius plus 50 that the land was entered with, so change both
        // together.
        if (PlayerWithinRadius(&w->centre, MhModelRadius(w->model) + 50.0f) && !MhMissileGantryGone())
            e->flags |= 0x100;
        else
            e->flags &= static_cast<std::uint16_t>(~0x100u);
    }
    if (e->colli) CollisionListAdd(task);
}

void WalkwayDisplay(Task* task) {
    const WalkwayWork* w = WorkOf(task);
    if (!w || !w->draw || MhMissileGantryGone()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(w->texList);
    if (!qzMtxPush()) return;
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    // The control flags are global, so they are put back after the draw to keep these bits from
    // reaching other models.
    const std::uint32_t saved = qzControlFlags;
    qzControlFlags |= 0x2400;
    ModelDrawSorted(MhModelOf(w->draw));
    qzControlFlags = saved;
    qzMtxPop();
}

void WalkwayDestructor(Task* task) {
    WalkwayWork* w = WorkOf(task);
    if (!w) return;
    if (w->registered) LandDynamicRemove(task, &w->land);
    MemFreeTagged(w, kSource, __LINE__);
    task->work2 = nullptr;
}
