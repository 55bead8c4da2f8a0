// The final boss's glide paths: typed copies of path records, their turn,
// and the chain of path controllers that rides them.
#include "src/BossLast1/bl1_glidepath.h"

#include "platform/memory/game_alloc.h"
#include "src/BossLast1/bl1_eff_tube.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/player/pathctrl.h"
#include "src/world/path.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Each usable path record is copied, turned by the yaw and given a path controller task, and the
// tasks are linked into a chain from g_head. A task's work4 holds its ChainLink, which owns the
// copy and names the next task. Deleting the head brings down the rest, because LinkDestroy marks
// the next task as each one goes. Only the last link clears g_head, and BL1GlidePathCreate refuses
// to build until then.
constexpr const char* kFile = "bl1_glidepath";

struct ChainLink {
    Task* next;
    PathRecord* copy;
};

Task* g_head = nullptr;

template <class Point> PathRecord* CopyTyped(const PathRecord* path) {
    const std::size_t count = path->count > 0 ? static_cast<std::size_t>(path->count) : 0;
    // Record and points share one block, so a single free releases both. A negative count is
    // treated as 0.
    void* block = GAME_ALLOC(sizeof(PathRecord) + sizeof(Point) * count, kFile);
    if (!block) return nullptr;
    auto* copy = new (block) PathRecord(*path);
    auto* points = reinterpret_cast<Point*>(static_cast<char*>(block) + sizeof(PathRecord));
    const auto* from = static_cast<const Point*>(path->points);
    // A record without points still gets default ones, so the copy's count and its array agree.
    for (std::size_t i = 0; i < count; ++i) new (points + i) Point(from ? from[i] : Point{});
    copy->points = count ? points : nullptr;
    return copy;
}

// A yaw of 0x4000 takes +z to +x: (0, 0, 1) becomes (1, 0, 0).
qzVector TurnY(const qzVector& v, float s, float c) { return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c}; }

void LinkDestroy(Task* task) {
    auto* link = static_cast<ChainLink*>(task->work4);
    if (link) {
        // The last link has no next task, so the player's 0x2000 flag and g_head are cleared once,
        // at the end of the chain.
        if (link->next) {
            link->next->exec = TaskDelete;
        } else {
            if (EntityData* p = PlayerEntities[0]) p->flags &= static_cast<std::uint16_t>(~0x2000u);
            g_head = nullptr;
        }
        BL1GlidePathFree(link->copy);
        GAME_FREE(link, kFile);
        task->work4 = nullptr;
    }
    // The path controller's own release.
    if (task->work2) MemFreeTagged(task->work2, kFile, __LINE__);
    task->work2 = nullptr;
}

void MarkerExec(Task* task) {
    if (ClockStopped || StageFrozen) return;
    CollisionListAdd(task);
}

void MarkerCreate(Task* head, const qzVector& at) {
    Task* m = TaskCreateChild(kTaskEntity, MarkerExec, head);
    if (!m) return;
    m->entity->pos = at;
    CollisionShape s{};
    s.kind = 0;
    s.a = 7.0f;
    s.damage = 0x2C;
    s.flags = 0x380000;
    CollisionInit(m, &s, 1, 3);
}

} // namespace

PathRecord* BL1GlidePathCopy(const PathRecord* path) {
    if (!path) return nullptr;
    // The top bit is not part of the kind. An unknown kind gets a copy without points, which
    // BL1GlidePathTurn then leaves alone.
    switch (path->kind & 0x7FFF) {
    case kPathPositions: return CopyTyped<PathPoint0>(path);
    case kPathAngles: return CopyTyped<PathPoint1>(path);
    case kPathUpVectors: return CopyTyped<PathPoint2>(path);
    default: {
        void* block = GAME_ALLOC(sizeof(PathRecord), kFile);
        if (!block) return nullptr;
        auto* copy = new (block) PathRecord(*path);
        copy->points = nullptr;
        return copy;
    }
    }
}

void BL1GlidePathFree(PathRecord* copy) {
    if (copy) GAME_FREE(copy, kFile);
}

void BL1GlidePathTurn(PathRecord* copy, std::int32_t yaw) {
    if (!copy || !copy->points) return;
    const float s = qzSinAng(yaw), c = qzCosAng(yaw);
    const int n = copy->count;
    switch (copy->kind & 0x7FFF) {
    case kPathPositions: {
        // Writing through the cast is sound only because the points belong to the copy; a record
        // that has not been through BL1GlidePathCopy must not be passed here.
        auto* p = static_cast<PathPoint0*>(const_cast<void*>(copy->points));
        for (int i = 0; i < n; ++i) p[i].position = TurnY(p[i].position, s, c);
        break;
    }
    case kPathAngles: {
        auto* p = static_cast<PathPoint1*>(const_cast<void*>(copy->points));
        for (int i = 0; i < n; ++i) {
            p[i].position = TurnY(p[i].position, s, c);
            // The up vector turned with the path, read back as the two angles.
            const qzVector up = TurnY(PathUpFromAngles(p[i].a, p[i].b), s, c);
            // Rounding can take the turned vector just past 1, where asin gives no number.
            const float ua = std::fmax(-1.0f, std::fmin(1.0f, up.z));
            p[i].a = static_cast<std::int16_t>(std::asin(ua) * kQzAngPerRad);
            p[i].b = static_cast<std::int16_t>(std::atan2(-up.x, up.y) * kQzAngPerRad);
        }
        break;
    }
    case kPathUpVectors: {
        auto* p = static_cast<PathPoint2*>(const_cast<void*>(copy->points));
        for (int i = 0; i < n; ++i) {
            p[i].position = TurnY(p[i].position, s, c);
            p[i].up = TurnY(p[i].up, s, c);
        }
        break;
    }
    default: break;
    }
}

Task* BL1GlidePathCreate(const PathRecord* const* list, int count, std::int32_t yaw, bool mainPath) {
    if (g_head || !list) return nullptr;
    Task* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        PathRecord* copy = BL1GlidePathCopy(list[i]);
        if (!copy) continue;
        BL1GlidePathTurn(copy, yaw);
        // A record that fails any step is dropped and the loop goes on. `previous` moves only on
        // success, so the chain has no gaps.
        if (!copy->controller) {
            BL1GlidePathFree(copy);
            continue;
        }
        Task* task = PathControlCreate(copy->controller);
        if (!task) {
            BL1GlidePathFree(copy);
            continue;
        }
        auto* link = static_cast<ChainLink*>(GAME_ALLOC(sizeof(ChainLink), kFile));
        if (!link) {
            // LinkDestroy is not installed yet, so the copy has to be freed here.
            BL1GlidePathFree(copy);
            task->exec = TaskDelete;
            continue;
        }
        *link = {nullptr, copy};
        task->work4 = link;
        task->destructor = LinkDestroy;
        // The controller must ride the turned copy, not the path it was created with.
        static_cast<PathControlWork*>(task->work2)->path = copy;
        if (!g_head) g_head = task;
        else static_cast<ChainLink*>(previous->work4)->next = task;
        previous = task;
        // The path's debug display is for a debug-display switch that this
        // program has no way to turn on (no menu or file sets it), so the
        // path is never given one.
        BL1TubeCreate(task, copy);
    }
    if (g_head && mainPath) {
        qzVector at;
        if (PathGetPoint(static_cast<ChainLink*>(g_head->work4)->copy, 3, &at)) MarkerCreate(g_head, at);
    }
    return g_head;
}

void BL1GlidePathDelete() {
    // Only marks the head; the links go one after another, so g_head stays set for a while and a
    // new chain has to wait.
    if (g_head) g_head->exec = TaskDelete;
}

Task* BL1GlidePathHead() { return g_head; }

int BL1GlidePathCount() {
    int n = 0;
    // Stops at a task marked for deletion, so the count is 0 right after BL1GlidePathDelete
    // although the tasks still exist.
    for (Task* t = g_head; t && t->exec != TaskDelete; t = static_cast<ChainLink*>(t->work4)->next) ++n;
    return n;
}
