// The highway's road objects chosen by variant: "ROBJ", "ROBJ_S", "ROBJ_M"
// (ten variants, two lamps blinking in turn), "POLE" (three, with scrolling
// light panels) and "ARROW", "ARROWH3" (two, with three chasing lamps).
#pragma once
#include "src/stage_kit/city/rh_road_lamps.h"

#include <cstdint>

struct Task;

// The classes: 0 road objects, 1 poles, 2 arrows.
inline constexpr int kRhVariantClasses = 3;
struct RhVariantClass {
    const char* model;       // the data's model name of variant n ("%d")
    int count;               // variants
    const std::uint8_t* shapes; // collision shapes per variant
};
extern const RhVariantClass kRhVariantClasses3[kRhVariantClasses];
// The variant of a placement: (rotation x & 0xFF) mod the class's count.
int RhVariantOf(int cls, std::int32_t rotationX);

// The animation step: the spare word counts frames; past 5 it restarts and
// the count (0-255) moves on. Nothing moves while frozen.
void RhVariantAnimate(std::uint32_t* frames, std::uint16_t* count, bool frozen);

void RhVariantExec(Task* task);
void RhVariantDestroy(Task* task);
void RhRobjDisplay(Task* task);
void RhPoleDisplay(Task* task);
void RhArrowDisplay(Task* task);
