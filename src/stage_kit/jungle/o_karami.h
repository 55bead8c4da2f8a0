// The tangle vine "KARAMI" of stages 03 and 19.
#pragma once
#include "src/stage_kit/jungle/vine.h"

#include <cstdint>

struct KaramiWork {
    VineHead head;
    qzVector hub;
    std::int32_t swing;  // P: the swing outwards, up to a quarter turn
    std::int32_t wobble; // Q
    std::int32_t wrap;   // K: the turn about the upright axis, up to the x-rotation limit
    float turnRate;      // degrees this frame
    float speed;         // W
};

struct Task;
void ObjectKarami(Task* task); // "KARAMI": the tangle vine
