// qzObject: one node of an object tree, laid out as in the game's 32-bit data.
#pragma once
#include "platform/arena/ptr32.h"

#include <cstdint>

struct qzObject {
    std::uint32_t evalFlags;  // walker flags (skip translation, rotation, ...)
    Ptr32<void> model;        // qzChunkModel or qzModel; null = none
    float pos[3];             // local translation
    std::int32_t ang[3];      // local rotation, 16-bit angles in 32-bit fields
    float scl[3];             // local scale
    Ptr32<qzObject> child;    // first child; null = none
    Ptr32<qzObject> sibling;  // next sibling; null = none
};
static_assert(sizeof(qzObject) == 52);

// A tree walker's model callback: receives the node's model (a qzChunkModel or
// a qzModel, as the callback expects) with the node's matrix on the stack top;
// a non-zero result culls the node's children where the walker honours it.
using qzModelCallback = int (*)(void* model);

// Draws a chunk model with the stack top as its matrix, unless its bounding
// sphere lies entirely outside the view. The result means nothing.
int qzChunkModelDrawClipped(void* model);
