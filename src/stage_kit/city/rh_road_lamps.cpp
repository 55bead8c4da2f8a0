// The road lamps' timings: the arrows' chase and the road objects' blink.
#include "src/stage_kit/city/rh_road_lamps.h"

#include "src/object/comobj.h"

float RhArrowLampLevel(std::uint32_t frame, int lamp) {
    const int t = static_cast<int>(frame % 90u), k = t / 30, r = t % 30, lit = 2 - k;
    float f = 0.0f;
    if (lamp == lit) f = r < 8 ? 0.125f * static_cast<float>(r) : 1.0f;
    else if (lamp == (lit + 1) % 3 && r < 8) f = 0.125f * static_cast<float>(8 - r);
    return f > 0.001f ? f : 0.0f;
}

int RhRobjLampAlpha() {
    const float f = BlinkFactor(25, 50, 5);
    const int a = static_cast<int>(f * 255.0f);
    return a < 0 ? 0 : (a > 255 ? 255 : a);
}
