// Immediate drawing of screen-space polygons: coloured strips in the 640 x 480
// virtual screen with their own draw state.
#pragma once
#include <cstdint>

// A coloured screen vertex: x, y, depth and an ARGB colour.
struct qzScreenVertex {
    float x, y, z;
    std::uint32_t colour;
};

// A strip of n coloured vertices, divided by depth and joined to an open strip
// (or opening a new one); blended with translucent depth when flag is non-zero,
// else opaque.
void qzTexPolyListDrawEx(int flag, int n, const qzScreenVertex* vertices);
