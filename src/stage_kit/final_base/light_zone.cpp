// The platforms' light zones.
#include "src/stage_kit/final_base/light_zone.h"

#include <cmath>

#include "src/collision/c_colli.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"

// Lets a platform's child task flag the players near it. LightZoneCreate places the zone,
// LightZoneFirst spends the first run switching to Stage27LightZoneExec, and that then tests each
// player's first collision shape against the radius. It only raises request and does not clear it.
Stage27ZoneState Stage27Zones[2];

namespace {

void LightZoneFirst(Task* task) {
    task->exec = Stage27LightZoneExec;
    task->display = NullTaskFunc;
}

} // namespace

Task* LightZoneCreate(Task* platform) {
    Task* zone = TaskCreateChild(kTaskEntity, LightZoneFirst, platform);
    if (!zone) return nullptr;
    if (!zone->entity) {
        TaskDelete(zone);
        return nullptr;
    }
    // The position is copied once, and the zone's own exec does not move it afterwards.
    zone->entity->pos = platform->entity ? platform->entity->pos : qzVector{0.0f, 0.0f, 0.0f};
    zone->entity->scale.x = 0.0f;
    zone->entity->command = 1;
    return zone;
}

void Stage27LightZoneExec(Task* task) {
    const EntityData* e = task->entity;
    // A scale.x of 0, as set at creation, gives a radius of 35; 1 gives 70.
    const float r = (e->scale.x + 1.0f) * kStage27ZoneRadius;
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        if (!p || !p->colli || p->colli->shapeCount < 1) continue;
        qzVector c;
        CollisionShapeWorldCenter(p, &p->colli->shapes[0], &c);
        const float dx = c.x - e->pos.x, dy = c.y - e->pos.y, dz = c.z - e->pos.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < r) Stage27Zones[n].request = 1;
    }
}
