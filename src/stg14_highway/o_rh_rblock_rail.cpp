// The highway's rail block. Without its rail (no memory) it still stands as
// a solid, drawn block, only with nobody grinding on it.
#include "src/stg14_highway/o_rh_rblock_rail.h"

#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/object/comobj.h"
#include "src/player/pathctrl.h"
#include "src/stg14_highway/stg14.h"
#include "src/stg14_highway/stg14_objects.h"
#include "src/world/set.h"

namespace {

// Entry sets up the solid block, builds a world-space rail from the local template and starts a
// child task running the rail's controller. The block owns the rail through work2, while the
// child's work merely points at its header, so the rail must last as long as the child uses it.
// Display draws the block model and takes no part in the rail.
constexpr const char* kSource = "o_rh_rblock_rail";

const CollisionShape kBlockShape = {0, kShapeBox, 0x77, 0, 0, {0.0f, 9.0f, 0.0f}, 10.0f, 9.0f, 46.0f, 0, 0, 0, 0};

// The third number is the distance to the next point, for example 50 to 16.66667 is about 33.33,
// and 0 at the end. Their sum is the 100.00001 in the template, so moving a point means changing
// both.
const PathPoint1 kRailPoints[kRhRailPoints] = {
    {0, 0, 33.333347f, {0.25f, 19.2f, 50.0f}},
    {0, 0, 33.33334f, {0.25f, 19.2f, 16.66667f}},
    {0, 0, 33.333347f, {0.25f, 19.2f, -16.66667f}},
    {0, 0, 0.0f, {0.25f, 19.2f, -50.0f}},
};

RhWorldRail* RailOf(Task* task) { return static_cast<RhWorldRail*>(task->work2); }

} // namespace

// Grinding: the rail controller that catches players from above.
const PathRecord kRhRailTemplate = {kPathAngles, kRhRailPoints, 100.00001f, kRailPoints, PathHangControlInitUp};

void RhRailBuild(const EntityData* e, RhWorldRail* rail) {
    qzMatrix m;
    qzMtxTranslationMake(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    for (int i = 0; i < kRhRailPoints; ++i) {
        // The whole point is copied first so that its lengths carry over; they stay true because
        // turning and translating do not stretch the rail.
        rail->points[i] = kRailPoints[i];
        qzPointTransform(&m, &kRailPoints[i].position, &rail->points[i].position, 0);
    }
    rail->header = kRhRailTemplate;
    // The copied header still points at the shared local points. It must be redirected into this
    // record, which therefore cannot be copied elsewhere as plain bytes.
    rail->header.points = rail->points;
}

void RhRbrEntry(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = ObjectClipAndCollide;
    task->display = RhRbrDisplay;
    task->destructor = RhRbrDestroy;
    CollisionInit(task, &kBlockShape, 1, 4);
    auto* rail = static_cast<RhWorldRail*>(MemCallocTagged(1, sizeof(RhWorldRail), kSource, __LINE__));
    if (!rail) return;
    RhRailBuild(task->entity, rail);
    // Stored before the child is made, so Destroy frees the rail even if a later step fails.
    task->work2 = rail;
    Task* follower = TaskCreateChild(0, rail->header.controller, task);
    if (!follower) return;
    auto* work = static_cast<PathControlWork*>(MemCallocTagged(1, sizeof(PathControlWork), kSource, __LINE__));
    if (!work) {
        // A controller without a path has nothing to follow, so it is removed and the block keeps
        // its unused rail.
        TaskDelete(follower);
        return;
    }
    work->path = &rail->header;
    follower->work2 = work;
}

void RhRbrDisplay(Task* task) {
    const auto* block = static_cast<const qzObject*>(DataLibGetSymbol("rh_rbr"));
    if (!block || !qzMtxPush()) return;
    const EntityData* e = task->entity;
    qzTexListSetCurrent(&Stage14ObjTex);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    ObjectDrawSorted(block);
    qzMtxPop();
}

// The follower goes with the block's children; the rail goes here.
void RhRbrDestroy(Task* task) {
    // work2 is null when the rail could not be allocated, and clearing it afterwards prevents a
    // second free.
    if (RhWorldRail* rail = RailOf(task)) MemFreeTagged(rail, kSource, __LINE__);
    task->work2 = nullptr;
}
