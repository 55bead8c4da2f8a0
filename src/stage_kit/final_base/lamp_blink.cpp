// The lamp fade curve of the security cameras and the engine room's lamps.
#include "src/stage_kit/final_base/lamp_blink.h"

#include <algorithm>

float LampBlinkCurve(int n) {
    static constexpr float kSteps[20] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0, 0, 0, 0, 0, 0, 0,
                                         0,    0,           0,           0, 0, 0, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f};
    const int a = n % 20;
    // A negative step gives a negative remainder, which has no row: the curve
    // runs backwards from 0 as it does forwards from 20.
    const float v = kSteps[a < 0 ? a + 20 : a];
    return std::clamp(v, 0.0f, 1.0f);
}
