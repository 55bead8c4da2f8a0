// The grab bar "GLIND": a horizontal bar turned into a two-point path for
// the gravity of the moment and handed to a path-grab task that catches the
// players; when gravity turns, the bar deletes itself and the placement
// layer builds it anew.
#include "graphics/math/qz_matrix.h"
#include "graphics/model/qz_basic_model.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/effect/particlecore.h"
#include "src/player/player.h"
#include "src/stage_kit/final_base/object_textures.h"
#include "src/stg22_DedarAduvez/stg22_bg.h"
#include "src/stage_kit/final_base/cg_land.h"
#include "src/stg22_DedarAduvez/stg22_objects.h"
#include "src/world/land.h"
#include "src/world/path.h"
#include "src/world/set.h"

namespace {

constexpr const char* kFile = "o_cg_glind";
constexpr float kShortest = 0.0001f;

const PathPoint1 kTemplatePoints[2] = {{0, 0, 20.0f, {-10.0f, 2.0f, 0.0f}}, {0, 0, 0.0f, {10.0f, 2.0f, 0.0f}}};
const PathRecord kTemplate = {kPathAngles, 2, 20.0f, kTemplatePoints, nullptr};

std::int32_t GravityStamp() {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(GravityAngleX) << 16) |
                                     (static_cast<std::uint32_t>(GravityAngleZ) & 0xFFFFu));
}

PathRecord* PathOf(Task* task) { return static_cast<PathRecord*>(task->work4); }

void GlindExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    if (GravityStamp() != task->spare1.i) task->exec = TaskDelete;
}

void GlindDisplay(Task* task) {
    const EntityData* e = task->entity;
    const qzObject* bar = CgTemplate("draw_cg_glind");
    if (!bar || !qzMtxPush()) return;
    const float s = e->scale.x + 1.0f;
    qzTexListSetCurrent(Stage22ObjectTextures);
    qzMtxTranslateOrTop(nullptr, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotYOrTop(nullptr, e->rot.y);
    qzMtxPush();
    qzMtxScale(s, 1.0f, 1.0f);
    if (const auto* model = static_cast<const qzBasicModel*>(bar->model.get())) {
        // The bounding radius follows the bar's length for this draw only.
        auto* m = const_cast<qzBasicModel*>(model);
        const float radius = m->radius;
        const float grow = (e->scale.x > e->scale.y ? e->scale.x : e->scale.y) + 1.0f;
        m->radius = radius * grow;
        ModelDrawSorted(CgModelOf(bar));
        m->radius = radius;
    }
    qzMtxPop();
    int i = 0;
    for (const qzObject* cap = bar->child.get(); cap && i < 2; cap = cap->sibling.get(), ++i) {
        qzMtxPush();
        qzMtxTranslateOrTop(nullptr, cap->pos[0] * s, cap->pos[1], cap->pos[2]);
        if (e->rot.x) qzMtxRotXOrTop(nullptr, e->rot.x);
        ModelDrawSorted(CgModelOf(cap));
        qzMtxPop();
    }
    qzMtxPop();
}

// A player still on the bar when it goes (gravity turned under him) is taken
// off its path: the path's blocks are freed with the bar, and a rider left
// pointing at them would read freed memory. Without a path the rider's own
// path step lets go of it.
void ReleaseRiders(const PathRecord* path) {
    for (int n = 0; n < 2; ++n) {
        EntityData* e = PlayerEntities[n];
        PlayerWork* w = PlayerWorks[n];
        if (!e || !w || w->ridePath != path) continue;
        w->ridePath = nullptr;
        e->flags &= static_cast<std::uint16_t>(~kEntityOnPath);
    }
}

void GlindDestroy(Task* task) {
    if (PathRecord* path = PathOf(task)) {
        ReleaseRiders(path);
        MemFreeTagged(const_cast<void*>(path->points), kFile, 116);
        MemFreeTagged(path, kFile, 117);
    }
    task->work4 = nullptr;
    task->spare1.i = 0;
}

} // namespace

PathRecord* GlindPathBuild(const EntityData* e, const qzVector* g) {
    const float s = e->scale.x + 1.0f;
    auto* points = static_cast<PathPoint1*>(MemCallocTagged(kTemplate.count, sizeof(PathPoint1), kFile, 62));
    auto* path = static_cast<PathRecord*>(MemCallocTagged(1, sizeof(PathRecord), kFile, 61));
    if (!points || !path) {
        if (points) MemFreeTagged(points, kFile, 116);
        if (path) MemFreeTagged(path, kFile, 117);
        return nullptr;
    }
    const bool turned = !(g->y > 0.9f);
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    if (turned) qzMtxTranslate(&m, -2.0f * g->x, -2.0f - 2.0f * g->y, -2.0f * g->z);
    qzMtxTranslate(&m, e->pos.x, e->pos.y, e->pos.z);
    qzMtxRotY(&m, e->rot.y);
    qzMtxScaleV(&m, s, 1.0f, 1.0f);
    for (int i = 0; i < kTemplate.count; ++i) {
        const PathPoint1& t = kTemplatePoints[i];
        PathPoint1& p = points[i];
        p.a = static_cast<std::int16_t>(turned ? t.a + GravityAngleX : t.a);
        p.b = static_cast<std::int16_t>(turned ? t.b + GravityAngleZ : t.b);
        p.length = t.length * s;
        qzPointTransform(&m, &t.position, &p.position, 0);
    }
    *path = {kTemplate.kind, kTemplate.count, kTemplate.length * s, points, kTemplate.controller};
    return path;
}

void ObjectGlind(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    task->exec = GlindExec;
    task->display = GlindDisplay;
    task->destructor = GlindDestroy;
    if (task->entity->scale.x >= kShortest) {
        PathRecord* path = GlindPathBuild(task->entity, &GravityDirection);
        task->work4 = path;
        if (path) {
            if (Task* grab = TaskCreateChild(0, PathGrabExec, task)) {
                // The grab layer's whole record, not a count of bytes of its own.
                auto* work = static_cast<PathGrabWork*>(MemCallocTagged(1, sizeof(PathGrabWork), kFile, 60));
                if (work) {
                    work->path = path;
                    grab->work4 = work;
                } else {
                    TaskDelete(grab);
                }
            }
        }
    }
    task->spare1.i = GravityStamp();
}
