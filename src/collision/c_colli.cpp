// Collision records and lists: creating and freeing an object's collision
// info, the ten per-frame lists by type, the per-frame reset and the world
// position and axis of a shape.
#include "src/collision/c_colli.h"

#include <cstring>

#include "platform/memory/game_alloc.h"
#include "src/core/task.h"

namespace {
constexpr const char* kSource = "c_colli";

// Each array's size must match its entry in CollisionListCapacity, the only bound CollisionListAdd
// checks before writing.
Task* g_list0[16];
Task* g_list1[128];
Task* g_list2[128];
Task* g_list3[128];
Task* g_list4[511];
Task* g_list5[128];
Task* g_list6[128];
Task* g_list7[128];
Task* g_list8[256];
Task* g_list9[16];

// Rotation of a shape's frame, in its order: Z, X, Y or (flag 0x200) Y, Z, X.
void RotateOrdered(qzMatrix* m, std::int32_t x, std::int32_t y, std::int32_t z, bool yzx) {
    if (yzx) {
        qzMtxRotY(m, y);
        qzMtxRotZ(m, z);
        qzMtxRotX(m, x);
    } else {
        qzMtxRotZ(m, z);
        qzMtxRotX(m, x);
        qzMtxRotY(m, y);
    }
}

void Identity(qzMatrix* m) {
    std::memset(m, 0, sizeof *m);
    m->m[0] = m->m[5] = m->m[10] = 1.0f;
}

CollisionInfo* NewInfo(Task* task, CollisionShape* shapes, int count, int type, bool owns) {
    auto* info = static_cast<CollisionInfo*>(MemCallocTagged(1, sizeof(CollisionInfo), kSource, 200));
    if (!info) return nullptr;
    info->shapes = shapes;
    if (owns) info->flags |= kColliOwnsShapes;
    info->type = static_cast<std::uint16_t>(type & 0xFF);
    info->shapeCount = static_cast<std::uint16_t>(count);
    info->owner = task;
    // The link must be set before the two calls below, which get only the task and reach the info
    // through its entity. The reset also writes the -1 and 0xFF markers that zeroed memory lacks.
    task->entity->colli = info;
    CollisionFrameReset(task);
    CollisionCalcRadius(task);
    return info;
}
} // namespace

const int CollisionListCapacity[kCollisionListTypes] = {16, 128, 128, 128, 511, 128, 128, 128, 256, 16};
CollisionListSet CollisionLists = {
    {g_list0, g_list1, g_list2, g_list3, g_list4, g_list5, g_list6, g_list7, g_list8, g_list9}, {}};
std::int32_t GravityAxisMode = 3;
std::int16_t CollisionPrevEnemyCounts[2];

int CollisionInit(Task* task, const CollisionShape* shapes, int count, int type) {
    if (!task || !task->entity) return 0;
    // A negative count or missing shapes still gives a valid info, with no shapes, and the call
    // returns 1.
    if (count < 0 || !shapes) count = 0;
    CollisionShape* copy = nullptr;
    if (count > 0) {
        copy = static_cast<CollisionShape*>(MemAllocTagged(sizeof(CollisionShape) * count, kSource, 230));
        if (!copy) return 0;
        std::memcpy(copy, shapes, sizeof(CollisionShape) * count);
    }
    CollisionInfo* info = NewInfo(task, copy, count, type, true);
    if (!info) {
        // The info that would have owned the copy was never made, so the copy is released here.
        if (copy) MemFreeTagged(copy, kSource, 237);
        return 0;
    }
    const int t = type & 0xFF;
    if (t == 2 || t == 3 || t == 7) info->flags |= kColliProximity;
    return 1;
}

// Without kColliOwnsShapes, CollisionFree leaves the array alone. It must be writable, because
// CollisionFrameReset clears damage bits in it, and objects sharing one array share those bits.
int CollisionInitShared(Task* task, CollisionShape* shapes, int count, int type) {
    if (!task || !task->entity) return 0;
    CollisionInfo* info = NewInfo(task, shapes, count < 0 || !shapes ? 0 : count, type, false);
    if (!info) return 0;
    const int t = type & 0xFF;
    if (t == 2 || t == 7) info->flags |= kColliProximity;
    return 1;
}

void CollisionFree(EntityData* entity) {
    if (!entity || !entity->colli) return;
    CollisionInfo* info = entity->colli;
    // The enemy lists are read again after their pass (the walkers' aim and
    // punch): a task that leaves must not be met there once it is freed.
    if (info->owner) {
        // Slots are set to null without closing the gap, so a reader of these lists must skip null
        // entries. The whole capacity is searched, not the count, because CollisionListsReset
        // zeroes the counts but leaves the old pointers in place.
        for (int type = 2; type <= 3; ++type)
            for (int i = 0; i < CollisionListCapacity[type]; ++i)
                if (CollisionLists.tasks[type][i] == info->owner) CollisionLists.tasks[type][i] = nullptr;
    }
    if ((info->flags & kColliOwnsShapes) && info->shapes) MemFreeTagged(info->shapes, kSource, 260);
    MemFreeTagged(info, kSource, 261);
    // Clearing the link makes a second call for the same entity return at the top.
    entity->colli = nullptr;
}

void CollisionFree(Task* task) {
    if (task) CollisionFree(task->entity);
}

void CollisionFrameReset(Task* task) {
    if (!task || !task->entity || !task->entity->colli) return;
    CollisionInfo* info = task->entity->colli;
    info->hitCount = 0;
    // Clears the six result bits, 0x1 to 0x20. kColliProximity and kColliOwnsShapes lie above them
    // and must survive, or CollisionFree would no longer release the shape copy.
    info->flags &= ~0x3F;
    info->lastOwnShape = -1;
    info->lastOtherShape = -1;
    info->lastOther = nullptr;
    // Only the damaged bit goes; attack, defence and hurt groups stay, so 0x1B becomes 0x0B.
    for (int i = 0; i < info->shapeCount; ++i) info->shapes[i].damage &= ~0x10;
    for (CollisionHitRecord& hit : info->hits) {
        hit.flags &= ~0x3;
        // 0xFF in otherShape marks the end of the used records, so the hit list reads as empty
        // after this.
        hit.ownShape = 0xFF;
        hit.otherShape = 0xFF;
        hit.other = nullptr;
    }
}

int CollisionListAdd(Task* task) {
    if (!task || !task->entity || !task->entity->colli) return 0;
    if (task->exec == TaskDelete) return 0;
    // The last pass's hits are lost here, even if the type or a full list then makes the call
    // return 0. An object must read its hits before it adds itself again.
    CollisionFrameReset(task);
    const int type = task->entity->colli->type;
    if (type >= kCollisionListTypes) return 0;
    std::uint16_t& count = CollisionLists.counts[type];
    if (count >= CollisionListCapacity[type]) return 0;
    // Duplicates are not checked: a task added twice in a frame takes two slots.
    CollisionLists.tasks[type][count++] = task;
    return 1;
}

void CollisionListsReset() {
    // The counts must be saved before the loop zeroes them.
    CollisionPrevEnemyCounts[0] = static_cast<std::int16_t>(CollisionLists.counts[2]);
    CollisionPrevEnemyCounts[1] = static_cast<std::int16_t>(CollisionLists.counts[3]);
    for (std::uint16_t& count : CollisionLists.counts) count = 0;
}

void CollisionShapeWorldCenter(const EntityData* entity, const CollisionShape* shape, qzVector* out) {
    // World centre is tested first and wins if both flags are set; the entity's position is then
    // ignored.
    if (shape->flags & kShapeWorldCentre) {
        *out = shape->centre;
        return;
    }
    // The entity's turn is left out: position (10, 0, 5) and centre (1, 2, 0) give (11, 2, 5) at
    // any angle.
    if (shape->flags & kShapeTranslateOnly) {
        *out = {entity->pos.x + shape->centre.x, entity->pos.y + shape->centre.y, entity->pos.z + shape->centre.z};
        return;
    }
    qzMatrix m;
    Identity(&m);
    // Only the entity's angles turn the centre; the shape's own angles matter to
    // CollisionShapeAxis alone.
    RotateOrdered(&m, entity->rot.x, entity->rot.y, entity->rot.z, (shape->flags & kShapeOrderYZX) != 0);
    qzVector turned;
    qzVecTransform(&m, &shape->centre, &turned);
    *out = {entity->pos.x + turned.x, entity->pos.y + turned.y, entity->pos.z + turned.z};
}

void CollisionShapeAxis(const EntityData* entity, const CollisionShape* shape, qzVector* out) {
    const bool yzx = (shape->flags & kShapeOrderYZX) != 0;
    qzMatrix m;
    Identity(&m);
    // Shapes whose centre does not follow the entity's turn keep their axis free of it too; their
    // own angles still apply.
    if (!(shape->flags & (kShapeWorldCentre | kShapeTranslateOnly)))
        RotateOrdered(&m, entity->rot.x, entity->rot.y, entity->rot.z, yzx);
    RotateOrdered(&m, shape->angX, shape->angY, shape->angZ, yzx);
    const qzVector up = {0.0f, 1.0f, 0.0f};
    qzVecTransform(&m, &up, out);
}

unsigned CollisionInfoFlags(const CollisionInfo* info) { return info ? info->flags : 0u; }

namespace {
// Deleting a task frees its entity's collision.
const bool g_taskHookSet = [] {
    // This runs during static initialisation, and the bool exists only to carry it. The lambda
    // selects the EntityData overload of CollisionFree.
    TaskEntityCollisionFree = [](EntityData* entity) { CollisionFree(entity); };
    return true;
}();
} // namespace
