// The pulsing lift of an updraft, weaker toward its top.
#include "src/stage_kit/sand/wind_lift.h"

#include "graphics/math/qz_matrix.h"

float WindLiftForce(std::uint32_t frame, float y, float y0, float h) {
    const float pulse = 0.5f + 0.25f * (qzCosAng(static_cast<std::int32_t>(frame * 1024u)) + 1.0f);
    return pulse * (1.5f - (y - y0) / h) * 0.175f;
}
