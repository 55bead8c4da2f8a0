// A flying body coming back off the walls about it.
#include "src/stage_kit/city/ce_wall_bounce.h"

#include <cmath>

int CeWallBounce(const LandSixAxisQuery* walls, qzVector* position, qzVector* velocity) {
    // Probe k: its axis (0 x, 2 z) and the side it looks to (-1, +1).
    constexpr int kSides[4] = {0, 1, 4, 5};
    int bounced = 0;
    for (const int k : kSides) {
        const LandSurfaceHit& hit = walls->hits[k];
        const int axis = k / 2;
        const float normal = (&hit.normal.x)[axis];
        if (!hit.found || (hit.flags & kCeWallIgnored) || !(std::fabs(normal) > 0.9f)) continue;
        float& p = (&position->x)[axis];
        float& v = (&velocity->x)[axis];
        const bool plus = k & 1;
        if (plus ? p < hit.coordinate : p > hit.coordinate) continue;
        p = hit.coordinate;
        v = plus ? -0.7f * std::fabs(v) : 0.7f * std::fabs(v);
        ++bounced;
    }
    return bounced;
}
