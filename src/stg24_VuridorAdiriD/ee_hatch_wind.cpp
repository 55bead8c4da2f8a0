// The hatch air's pull.
#include "src/stg24_VuridorAdiriD/ee_hatch_wind.h"

#include <cmath>

#include "src/effect/ef_wind.h"
#include "src/stg24_VuridorAdiriD/stg24.h"

namespace {

// Works out in the hatch's own frame how the rushing air moves a point, then turns the result by
// the hatch's heading. HatchAPull and HatchBPull each split space near the opening, with a fading
// pull before it and a constant push past it, and HatchPullApply writes the outcome into the wind
// sample.
constexpr float kFade = 130.0f;

float Length(const qzVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The unit vector of v times k, scaled by 1 - len / 130 within 130, else 0.
qzVector FadedPull(const qzVector& v, float len, float k) {
    // Differs from len for the floor hatch, whose pull aims 5 below the origin that len is
    // measured from. With k 2 and len 65 the pull is 2 x (1 - 0.5) = 1.
    const float n = Length(v);
    if (len > kFade || n == 0.0f) return {0.0f, 0.0f, 0.0f};
    const float s = k / n * (1.0f - len / kFade);
    return {v.x * s, v.y * s, v.z * s};
}

} // namespace

HatchPull HatchAPull(const qzVector& l) {
    const float len = Length(l);
    HatchPull p = {{0.0f, 0.0f, 0.0f}, false, false};
    if (l.y > -5.0f) {
        p.w = FadedPull({-l.x, -l.y - 5.0f, -l.z}, len, 1.5f);
    } else {
        if (len <= 250.0f) p.w = {0.0f, -2.25f, 0.0f};
        p.lost = len < 100.0f && l.y < -20.0f;
    }
    return p;
}

HatchPull HatchBPull(const qzVector& l) {
    const float len = Length(l);
    HatchPull p = {{0.0f, 0.0f, 0.0f}, false, false};
    if (l.x > 8.0f) {
        p.w = FadedPull({-l.x, -l.y, -l.z}, len, 2.0f);
        p.lost = len < kFade && l.y < -5.0f;
    } else {
        if (len <= kFade) {
            p.w = {-3.0f, 0.0f, 0.0f};
            p.lift = true;
        }
        p.lost = len < kFade && (l.x < -5.0f || l.y < -5.0f);
    }
    return p;
}

void HatchPullApply(const HatchPull& pull, std::int32_t heading, WindResult* result) {
    // Comes before the weak-pull return, so a loss is reported whatever the strength of the pull.
    if (pull.lost) result->flags |= kStage24WindLost;
    if (Length(pull.w) <= 0.00001f) return;
    qzMatrix m = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}};
    qzMtxRotY(&m, heading);
    qzPointTransform(&m, &pull.w, &result->wind, 1);
    result->flags |= kStage24WindPush;
    if (pull.lift) result->flags |= kStage24WindLift;
}
