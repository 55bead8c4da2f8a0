// The guard robots' weak point: the cockpit shape that follows the boss and
// is the only place where it can be hurt, switched off while the boss is
// beyond its range from the arena centre and after a hit until reset.
#include "src/BossGuardRobo/GroboLib/grobo_lib.h"

#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"

#include <cmath>

namespace {

// Keeps a collision capsule on the boss by copying position and rotation each frame through
// pointers that must outlive the pit. Two entity flags hold its state: one says it is vulnerable,
// the other that it was hit. While the hit flag is clear, GroboPitExec switches vulnerability by
// distance from the centre; GroboPitHit sets that flag and changes the damage levels, and
// GroboPitReset undoes both.
constexpr const char* kFile = "b_grobo_pit";

// Attack 1, defence 0, hurting players and objects.
constexpr std::uint8_t kPitDamage = kGroboHurtsObjects | kGroboHurtsPlayers | 1;

CollisionShape PitShape(float cx, float cy, float cz, float a, float b, std::int32_t angX, std::int32_t angZ) {
    CollisionShape s{};
    s.attribute = 0;
    s.kind = kShapeCapsule;
    s.contact = 1;
    s.damage = kPitDamage;
    s.flags = 0x600;
    s.centre = {cx, cy, cz};
    s.a = a;
    s.b = b;
    s.angX = angX;
    s.angZ = angZ;
    return s;
}

const CollisionShape kPitShapes[3] = {
    PitShape(0.0f, 0.0f, 7.0f, 6.5f, 2.5f, 0x5800, 0),
    PitShape(0.0f, 0.0f, 8.0f, 5.5f, 2.0f, 0x6000, 0x6000),
    PitShape(0.0f, 3.0f, 10.0f, 5.5f, 3.6f, 0x6000, 0),
};

GroboPitWork* Work(const Task* t) { return static_cast<GroboPitWork*>(t->work4); }

// The entity flag and the collision flag must change together: GroboPitExec decides from the
// first, while the collision info carries the second.
void SetVulnerable(EntityData* e, bool on) {
    if (on) {
        e->flags |= kGroboPitVulnerable;
        if (e->colli) e->colli->flags |= kColliProximity;
    } else {
        e->flags &= ~kGroboPitVulnerable;
        if (e->colli) e->colli->flags &= ~kColliProximity;
    }
}

} // namespace

Task* GroboPitCreate(Task* parent, const GroboPitParams* params) {
    if (!params || params->kind > 2) return nullptr;
    Task* task = TaskCreateChild(kTaskEntity, GroboPitExec, parent);
    if (!task) return nullptr;
    task->destructor = NullTaskFunc;
    auto* work = static_cast<GroboPitWork*>(MemCallocTagged(1, sizeof(GroboPitWork), kFile, __LINE__));
    if (!work) {
        task->exec = TaskDelete;
        return nullptr;
    }
    work->position = params->position;
    work->rotation = params->rotation;
    task->work4 = work;
    CollisionInit(task, &kPitShapes[params->kind], 1, 2);
    EntityData* e = task->entity;
    e->scale.x = params->range;
    e->index = params->kind;
    // Has to follow CollisionInit, since it writes to the collision info.
    SetVulnerable(e, true);
    if (e->colli) e->colli->radius = kGroboPitRadius;
    return task;
}

void GroboPitExec(Task* task) {
    EntityData* e = task->entity;
    const GroboPitWork* w = Work(task);
    if (w->position) e->pos = *w->position;
    if (w->rotation) e->rot = *w->rotation;
    // After a hit the distance test is skipped, so coming back into range cannot make the pit
    // vulnerable before GroboPitReset.
    if (!(e->flags & kGroboPitHit)) {
        const float d = std::sqrt(e->pos.x * e->pos.x + e->pos.z * e->pos.z);
        const bool vulnerable = e->flags & kGroboPitVulnerable;
        // Both comparisons are strict, so at exactly the range the state stays as it was. With a
        // range of 100, a distance of 101 turns it off and 99 turns it on.
        if (vulnerable && d > e->scale.x)
            SetVulnerable(e, false);
        else if (!vulnerable && d < e->scale.x)
            SetVulnerable(e, true);
    }
    CollisionListAdd(task);
}

void GroboPitHit(Task* pit) {
    if (!pit || !pit->entity) return;
    EntityData* e = pit->entity;
    if (CollisionInfo* c = e->colli)
        for (int i = 0; i < c->shapeCount; ++i) c->shapes[i].damage = (c->shapes[i].damage & ~0x0F) | (3 << 2);
    SetVulnerable(e, false);
    e->flags |= kGroboPitHit;
}

void GroboPitReset(Task* pit) {
    if (!pit || !pit->entity) return;
    EntityData* e = pit->entity;
    if (CollisionInfo* c = e->colli) {
        const std::uint8_t levels = kPitShapes[e->index > 2 ? 0 : e->index].damage & 0x0F;
        for (int i = 0; i < c->shapeCount; ++i) c->shapes[i].damage = (c->shapes[i].damage & ~0x0F) | levels;
        c->radius = kGroboPitRadius;
    }
    // Turned on even beyond the range; with the hit flag cleared, the next GroboPitExec turns it
    // off again there.
    SetVulnerable(e, true);
    e->flags &= ~kGroboPitHit;
}
