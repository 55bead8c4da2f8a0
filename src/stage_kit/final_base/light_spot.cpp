// The light spot under player 1.
#include "src/stage_kit/final_base/light_spot.h"

#include <cmath>
#include <cstring>

#include "platform/memory/game_alloc.h"
#include "src/collision/c_colli.h"
#include "src/core/game_state.h"
#include "src/core/player_slots.h"
#include "src/core/task.h"
#include "src/world/land.h"

namespace {

// Keeps a light spot's record in step with the floor under player 1. LightSpotUpdate makes the
// record on first use, takes four probes around the player and hands them to LightSpotSolve, which
// either rewrites the placement or leaves it alone. The brightness pulses only on frames when the
// spot is placed. LightSpotRelease frees the record with the same tag it was allocated under.
constexpr const char* kFile = "stg35";
constexpr float kAngleUnits = 10430.38f;

// Each probe's wall on its own side: -x, +x, -z, +z; and the axis of P it is
// measured against.
constexpr int kOwnWall[4] = {0, 1, 4, 5};

// The wall taken is the one facing back toward P: the probe at +x reads the -x hit. Its coordinate
// is made relative to P, so a wall at 110 with P at 100 gives 10.
LightSpotProbe Probe(const qzVector& at, int index, const qzVector& p) {
    LandSixAxisQuery q = {};
    q.point = at;
    LandProbeSixWays(&q);
    LightSpotProbe r{};
    const LandSurfaceHit& floor = q.hits[2];
    r.floor = floor.found != 0;
    r.floorHeight = floor.coordinate;
    r.floorFlags = floor.flags;
    const LandSurfaceHit& wall = q.hits[kOwnWall[index]];
    r.wall = wall.found != 0;
    r.wallCoordinate = wall.coordinate - (index < 2 ? p.x : p.z);
    return r;
}

} // namespace

bool LightSpotSolve(const qzVector& p, const LightSpotProbe probes[4], LightSpotRecord* out) {
    float floor[4];
    bool has[4];
    for (int i = 0; i < 4; ++i) {
        has[i] = probes[i].floor;
        floor[i] = probes[i].floorHeight;
    }
    int missing = 0;
    for (int i = 0; i < 4; ++i) {
        if (probes[i].floor) {
            if (probes[i].floorFlags & kLightSpotSpecialFloor) return false;
            continue;
        }
        if (++missing >= 2) return false;
        // The neighbours are taken in probe order, wrapping round: for probe 0 they are 3 and 1.
        // With floors of 10 and 12 there, the missing floor becomes 11.
        const int before = (i + 3) % 4, after = (i + 1) % 4;
        if (probes[i].wall && std::fabs(probes[i].wallCoordinate) <= kLightSpotWallReach && has[before] &&
            has[after]) {
            floor[i] = (floor[before] + floor[after]) / 2.0f;
            has[i] = true;
        }
    }
    if (!has[0] || !has[1] || !has[2] || !has[3]) return false;
    const float dx = floor[0] - floor[1];
    const float dz = floor[2] - floor[3];
    if (std::fabs(dx) > kLightSpotMaxStep || std::fabs(dz) > kLightSpotMaxStep) return false;
    // Nothing is written to the record before this point, so a false return keeps the last
    // placement whole.
    out->x = p.x;
    out->y = p.y;
    out->z = p.z;
    out->kind = 2;
    // Only the steeper axis tilts, and a tie goes to z. The 30 is the distance between opposite
    // probes, twice kLightSpotProbeStep. A dx of 15 with a smaller dz gives a tiltZ of 4836, and
    // the height is the mean of that axis's two floors.
    if (std::fabs(dx) > std::fabs(dz)) {
        out->tiltZ = static_cast<std::int32_t>(std::atan2(dx, 30.0f) * kAngleUnits);
        out->tiltX = 0;
        out->height = (floor[0] + floor[1]) / 2.0f;
    } else {
        out->tiltX = static_cast<std::int32_t>(std::atan2(-dz, 30.0f) * kAngleUnits);
        out->tiltZ = 0;
        out->height = (floor[2] + floor[3]) / 2.0f;
    }
    return true;
}

float LightSpotBrightness(std::uint32_t count) {
    const auto angle = static_cast<std::int32_t>(count * 640u);
    return 0.8f + 0.2f * (qzSinAng(angle) + 1.0f) / 2.0f;
}

void LightSpotUpdate(Task* task) {
    const Task* player = PlayerTasks[0];
    const EntityData* p1 = PlayerEntities[0];
    EntityData* e = task->entity;
    if (!player || !p1 || !e) return;
    e->command = 0;
    auto* record = static_cast<LightSpotRecord*>(task->spare1.p);
    if (!record) {
        record = static_cast<LightSpotRecord*>(MemAllocTagged(sizeof(LightSpotRecord), kFile, __LINE__));
        if (!record) return;
        std::memset(record, 0, sizeof(LightSpotRecord));
        task->spare1.p = record;
    }
    qzVector p = p1->pos;
    if (p1->colli && p1->colli->shapeCount > 0) {
        const qzVector& c = p1->colli->shapes[0].centre;
        p = {p.x + c.x, p.y + c.y, p.z + c.z};
    }
    const qzVector at[4] = {{p.x + kLightSpotProbeStep, p.y, p.z},
                            {p.x - kLightSpotProbeStep, p.y, p.z},
                            {p.x, p.y, p.z + kLightSpotProbeStep},
                            {p.x, p.y, p.z - kLightSpotProbeStep}};
    LightSpotProbe probes[4];
    for (int i = 0; i < 4; ++i) probes[i] = Probe(at[i], i, p);
    if (!LightSpotSolve(p, probes, record)) return;
    const float v = LightSpotBrightness(FrameCounter);
    // scale.y takes the new brightness at once, while scale.x closes a fifth of the gap each time:
    // from 0 toward 0.9 it first reaches 0.18.
    e->scale.y = v;
    e->scale.x += (v - e->scale.x) * 0.2f;
}

void LightSpotRelease(Task* task) {
    if (task->spare1.p) MemFreeTagged(task->spare1.p, kFile, __LINE__);
    task->spare1.p = nullptr;
}
