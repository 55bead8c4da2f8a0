// The engine room platforms' shared motion profile.
#include "src/stage_kit/final_base/ee_step_motion.h"

#include <algorithm>

int EeStepHoldFrames(float p3) { return static_cast<int>(p3 + 0.1f); }

int EeStepHalfPeriodLinear(float p1, float p2, int hold) {
    const float s = std::max(p2 + 0.1f, 0.01f);
    // A distance shorter than one frame's travel with no hold would give a
    // half period of 0 and a modulo by zero.
    return std::max(1, static_cast<int>(p1 / s + static_cast<float>(hold)));
}

int EeStepHalfPeriodSwing(float p1, float p2, int hold) {
    if (!(p1 > 0.0f)) return 0;
    const float t = std::max((p2 + 0.1f) / (2.0f * 3.14f * p1) * 360.0f, 0.1f);
    return std::max(1, static_cast<int>(90.0f / t + static_cast<float>(hold)));
}

float EeStepProfile(unsigned frame, int halfPeriod, int hold) {
    const int e = std::max(1, halfPeriod);
    const int f = static_cast<int>(frame % (2u * static_cast<unsigned>(e)));
    float p;
    if (f < e) {
        p = f < hold ? 0.0f : static_cast<float>(f - hold) / static_cast<float>(e - hold);
    } else {
        const int g = f - e;
        p = g < hold ? 1.0f : 1.0f - static_cast<float>(g - hold) / static_cast<float>(e - hold);
    }
    return std::clamp(p, 0.0f, 1.0f);
}
