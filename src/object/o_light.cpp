// The light zone: its shape test against a player's body and the per-player
// switching of the light selection on entering and leaving.
#include "src/object/o_light.h"

#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/task.h"
#include "src/player/player.h"
#include "src/world/set.h"
#include "src/world/stage_light.h"

#include <cmath>

namespace {
// Switches the entry of LightSideSlot that belongs to each player as that player enters or leaves
// a zone. Set-up unpacks the light selection, leaving mode and shape from the low bits of the
// placement angles; the exec step then tests both players each frame and compares with the
// remembered inside flags to find the moment of crossing.
constexpr const char* kSource = "OBJECT/o_light";
enum : std::uint16_t { kZoneBox = 0, kZoneSphere = 1, kZoneCylinder = 2 };

// A point in the zone's frame: the inverse of translating to the centre and
// turning by the given angles in order.
qzVector ToZone(const EntityData* z, const qzVector& p, bool withX) {
    qzMatrix m{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxTranslate(&m, z->pos.x, z->pos.y, z->pos.z);
    qzMtxRotY(&m, z->rot.y);
    if (withX) qzMtxRotX(&m, z->rot.x);
    qzMtxRotZ(&m, z->rot.z);
    qzMatrix inv;
    qzMtxInvert(&inv, &m);
    qzVector out{};
    qzVecTransform(&inv, &p, &out);
    return out;
}

void Select(int n, std::uint8_t selection) { LightSideSlot[n] = selection; }

} // namespace

int LightZoneContains(const EntityData* player, const Task* zone) {
    const CollisionInfo* info = player ? player->colli : nullptr;
    // A player without a collision shape counts as outside, which also makes a zone it was in
    // treat it as leaving.
    if (!info || info->shapeCount == 0 || !info->shapes) return 0;
    const CollisionShape& s = info->shapes[0];
    const qzVector c{player->pos.x + s.centre.x, player->pos.y + s.centre.y, player->pos.z + s.centre.z};
    const EntityData* z = zone->entity;
    const qzVector& size = z->scale;
    float R;
    switch (z->counter) {
    case kZoneBox: R = std::sqrt(size.x * size.x + size.y * size.y + size.z * size.z); break;
    case kZoneSphere: R = size.x; break;
    case kZoneCylinder: R = std::sqrt(size.x * size.x + size.y * size.y); break;
    default: return 0;
    }
    const float dx = c.x - z->pos.x, dy = c.y - z->pos.y, dz = c.z - z->pos.z;
    // A cheap sphere test comes before the matrix work. R is the reach from centre to corner, so a
    // box of half sizes 3, 4 and 12 has R = 13.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > s.a + R) return 0;
    if (z->counter == kZoneSphere) return 1;
    if (z->counter == kZoneBox) {
        const qzVector q = ToZone(z, c, false);
        return std::fabs(q.x) <= size.x + s.a && std::fabs(q.y) <= size.y + s.a && std::fabs(q.z) <= size.z + s.a;
    }
    const qzVector q = ToZone(z, c, true);
    // The height test accepts any overlap, but across the axis the whole body must fit: radius 10
    // and body radius 3 allow 7 from the axis.
    return std::fabs(q.y) <= s.b + size.y && std::sqrt(q.x * q.x + q.z * q.z) + s.a <= size.x;
}

void ObjectLightZone(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    auto* w = static_cast<LightZoneWork*>(MemCallocTagged(1, sizeof(LightZoneWork), kSource, __LINE__));
    if (!w) return;
    task->work4 = w;  // freed by the deletion
    EntityData* e = task->entity;
    // A rot.y of 0x1202 gives mode 2 and leaves a yaw of 0x1200. Modes outside 0 to 2 become 0,
    // and the unpacked bits are cleared so they don't tilt the zone.
    e->index = static_cast<std::uint8_t>(e->rot.x & 0xFF);
    const auto mode = static_cast<std::int8_t>(e->rot.y & 0xFF);
    e->command = static_cast<std::uint8_t>(mode < 0 || mode > 2 ? 0 : mode);
    e->counter = static_cast<std::uint16_t>(e->rot.z & 3);
    e->rot.x = 0;
    e->rot.y &= ~0xFF;
    e->rot.z &= ~0xFF;
    task->exec = LightZoneExec;
    task->display = NullTaskFunc;
    task->destructor = NullTaskFunc;
}

void LightZoneExec(Task* task) {
    if (ClipObjectByPlacementRange(task)) return;
    const EntityData* e = task->entity;
    auto* w = static_cast<LightZoneWork*>(task->work4);
    for (int n = 0; n < 2; ++n) {
        const EntityData* p = PlayerEntities[n];
        const bool in = p && LightZoneContains(p, task);
        if (e->command == 1) {
            if (in) Select(n, e->index);
            continue;
        }
        if (w->inside[n]) {
            if (!in) {
                w->inside[n] = 0;
                Select(n, e->command == 2 ? LightMode : w->saved[n]);
            }
        } else if (in) {
            // The old selection is saved before Select overwrites it; in the other order leaving
            // would restore the zone's own.
            w->saved[n] = LightSideSlot[n];
            Select(n, e->index);
            w->inside[n] = 1;
        }
    }
}
