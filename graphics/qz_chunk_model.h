// qzChunkModel: a model of a vertex chunk list and a polygon chunk list, laid
// out as in the game's 32-bit data.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzChunkModel {
    Ptr32<std::uint32_t> vlist;  // vertex chunks (32-bit words); null = none
    Ptr32<std::uint16_t> plist;  // polygon chunks (16-bit words); null = none
    float center[3];
    float radius;                // 0 or less: never clipped
};
static_assert(sizeof(qzChunkModel) == 24);
