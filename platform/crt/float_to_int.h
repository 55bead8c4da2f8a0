// A float from data turned into an integer. A plain cast is undefined for NaN,
// the infinities and values past the integer's range; here those give 0 (NaN)
// or the nearest end of the range. In-range values truncate toward zero, as
// the cast does.
#pragma once

#include <cstdint>
#include <limits>

namespace platform::crt {

constexpr std::int32_t FloatToIntSaturated(float v) {
    if (v != v) return 0; // NaN
    if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (v < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

} // namespace platform::crt
