// qzMotion: a motion record, laid out as in the game's 32-bit data. Its key
// data holds, per node, one key-array pointer per present channel followed
// by as many key counts.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzMotion {
    Ptr32<void> keyData;        // per-node channel tables
    std::int32_t frameCount;
    std::uint16_t channelFlags; // channels present (0x1 position, 0x2 angles, ...)
    std::uint16_t elementInfo;  // channels per node and more
};
static_assert(sizeof(qzMotion) == 12);
