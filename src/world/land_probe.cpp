// Ground height and six-way land probes: the simple questions objects,
// enemies and characters ask the land (the ground under a point, the nearest
// surface each way, water), answered by the per-object probes over the land
// gathered around the point.
#include <cmath>

#include "graphics/model/qz_basic_model.h"
#include "graphics/model/qz_object.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/world/land.h"

namespace {
float LargestScale(const qzObject* o) { return std::fmax(o->scl[0], std::fmax(o->scl[1], o->scl[2])); }
float ModelRadius(const qzObject* o) {
    const auto* m = static_cast<const qzBasicModel*>(o->model.get());
    return m ? m->radius : 0.0f;
}

// Moving land carries a height shift in word 5 of its owner's third work area.
float HeightShift(const LandCollisionEntry& e) {
    if (!e.owner || !e.owner->work3) return 0.0f;
    return static_cast<const TaskWork3*>(e.owner->work3)->w[5].f;
}

// Moving land is measured from its centre: the model centre placed by the
// object (turned by its angles for land with its own transform). The reach is
// the model's bounding radius about that centre, so the object's position
// alone would be the wrong origin for a model whose centre lies off it: a lift
// modelled away from its origin and not turned (no own-transform flag) would
// lose its floor under a character standing on its far end.
bool TooFar(const LandCollisionEntry& e, const qzVector& p, bool horizontal, float extra) {
    if (!e.owner || !e.object) return false;
    const qzVector c = LandDynamicCentre(&e, false);
    const float dx = p.x - c.x, dz = p.z - c.z, dy = horizontal ? 0.0f : p.y - c.y;
    return std::sqrt(dx * dx + dy * dy + dz * dz) > ModelRadius(e.object) * LargestScale(e.object) + extra;
}

int SixWays(LandSixAxisQuery* query, bool withWater) {
    static constexpr float kPreset[6] = {-1000000.0f, 1000000.0f, -1000000.0f, 1000000.0f, -1000000.0f, 1000000.0f};
    for (int a = 0; a < 6; ++a) {
        query->hits[a].found = 0;
        query->hits[a].coordinate = kPreset[a];
    }
    const qzVector p = query->point;
    const float coords[3] = {p.x, p.y, p.z};
    LandGatherNearPoint(p.x, p.y, p.z, 1.0f);
    int result = 0, waterFloor = 0;
    for (int i = 0; LandCollisionList && i < LandCollisionCount; ++i) {
        const LandCollisionEntry& e = LandCollisionList[i];
        const bool water = (e.flags & kLandWater) != 0;
        if (TooFar(e, p, false, 0.0f) || (water && !withWater)) continue;
        LandSixAxisQuery own{};
        own.point = p;
        if (!LandObjectSixAxisHit(&own, e.object)) continue;
        result = 1;
        for (int a = 0; a < 6; ++a) {
            const LandSurfaceHit& h = own.hits[a];
            const float c = coords[a / 2];
            if (!h.found || !(std::fabs(c - h.coordinate) < std::fabs(c - query->hits[a].coordinate))) continue;
            query->hits[a] = h;
            // Water only while the surface is the floor kept: a floor that
            // water once held but a nearer one replaced is not water, else the
            // answer would hang on the order the land lists the pieces in (a
            // platform over water listed after it would read as water).
            if (a == kLandAxisFloor) waterFloor = water ? 1 : 0;
        }
    }
    return withWater ? waterFloor : result;
}
} // namespace

float GroundHeightAt(float x, float y, float z, std::int32_t angles[3]) {
    std::int32_t unwanted[3];
    if (!angles) angles = unwanted;
    LandGatherNearPoint(x, y, z, 10.0f);
    float result = -1000000.0f;
    angles[0] = angles[2] = 0;
    const qzVector p = {x, y, z};
    for (int i = 0; LandCollisionList && i < LandCollisionCount; ++i) {
        const LandCollisionEntry& e = LandCollisionList[i];
        if (TooFar(e, p, true, 0.0f) || (e.flags & kLandWater)) continue;
        LandFloorCeilingQuery q{};
        q.point = p;
        if (!LandObjectFloorCeilingHit(&q, e.object)) continue;
        const float h = q.floor.coordinate + HeightShift(e);
        if (q.floor.found && h <= y && h > result) {
            result = h;
            angles[0] = q.floor.angleX;
            angles[2] = q.floor.angleZ;
        }
    }
    return result;
}

int LandProbeSixWays(LandSixAxisQuery* query) { return SixWays(query, false); }
int LandProbeSixWaysWater(LandSixAxisQuery* query) { return SixWays(query, true); }

void CharacterSurfaceProbe(const qzVector* point, SurfaceProbeRecord* r) {
    r->prevAboveFlags = r->aboveFlags;
    r->prevFloorFlags = r->floorFlags;
    r->aboveHeight = 1000000.0f;
    r->floorHeight = -1000000.0f;
    r->aboveFlags = r->floorFlags = 0;
    const qzVector q = {point->x, point->y + 1.0f, point->z};
    for (int i = 0; LandCollisionList && i < LandCollisionCount; ++i) {
        const LandCollisionEntry& e = LandCollisionList[i];
        const bool water = (e.flags & kLandWater) != 0;
        if (water) {
            LandFloorCeilingQuery s{};
            s.point = q;
            if (LandObjectPolygonScan(&s, e.object) && s.ceiling.found && s.ceiling.coordinate > q.y &&
                (StageNumber != 34 || s.ceiling.coordinate < r->aboveHeight)) {
                r->aboveHeight = s.ceiling.coordinate;
                r->aboveFlags = e.flags;
            }
        } else if (e.owner) {
            if (!e.owner->entity || !(e.owner->entity->flags & 0x100)) continue;
            if (TooFar(e, *point, true, 30.0f)) continue;
        }
        LandFloorCeilingQuery f{};
        f.point = q;
        if (!LandObjectFloorCeilingHit(&f, e.object)) continue;
        const float shift = HeightShift(e);
        const bool holdsWater = (r->aboveFlags & kLandWater) && StageNumber != 34;
        if (f.ceiling.found && f.ceiling.coordinate + shift > q.y && f.ceiling.coordinate + shift < r->aboveHeight &&
            !holdsWater) {
            r->aboveHeight = f.ceiling.coordinate + shift;
            r->aboveFlags = e.flags;
        }
        if (f.floor.found && f.floor.coordinate + shift <= q.y && f.floor.coordinate + shift > r->floorHeight) {
            r->floorHeight = f.floor.coordinate + shift;
            r->floorFlags = e.flags;
            r->floorAngleX = f.floor.angleX;
            r->floorAngleZ = f.floor.angleZ;
        }
    }
}
