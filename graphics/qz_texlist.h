// qzTexList: a texture list naming the textures of models and sprites, laid
// out as in the game's 32-bit data.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzTexName {
    Ptr32<const char> name;  // with attribute bit 30: an in-memory texture record
    std::uint32_t attr;
    Ptr32<void> texture;     // texture memory record, filled by the loaders
};
static_assert(sizeof(qzTexName) == 12);

struct qzTexList {
    Ptr32<qzTexName> textures;
    std::uint32_t count;
};
static_assert(sizeof(qzTexList) == 8);

// Releases every texture of the texture table.
void qzTextureReleaseAll();
