// Immediate drawing besides models: screen-space strips divided by depth,
// plain strips, line and point lists and billboards, written into the
// immediate vertex stream. The drawers without a state of their own rely on
// the caller having set one (qz_draw_state.h).
#pragma once
#include <cstdint>

// A coloured screen vertex: x, y, depth and an ARGB colour.
struct qzScreenVertex {
    float x, y, z;
    std::uint32_t colour;
};
// A textured screen vertex: x, y, depth, texture coordinate and ARGB colour.
struct qzScreenVertexTex {
    float x, y, z, u, v;
    std::uint32_t colour;
};
// A rectangle in virtual screen units with its texture coordinates.
struct qzBillboardRect {
    float x0, y0, x1, y1;
    float tu0, tv0, tu1, tv1;
};
struct qzVector;

// A strip of `count` vertices divided by depth with the texture of global id
// `textureId` (blended when flag != 0). An id without a texture record draws
// the strip untextured.
void qzTexPolyListDraw(int count, int textureId, const qzScreenVertexTex* vertices, int flag);
// Four vertices as above with the current texture; the combine mode is kept.
void qzSpriteDrawRot(const qzScreenVertexTex* vertices, int flag);
// A strip of n coloured vertices, divided by depth and joined to an open strip
// (or opening a new one); blended with translucent depth when flag is non-zero,
// else opaque.
void qzTexPolyListDrawEx(int flag, int n, const qzScreenVertex* vertices);
// Strips as given (no division, no state change).
void qzPolyStripDraw(const qzScreenVertexTex* vertices, int n);
void qzColorStripDraw(const qzScreenVertex* vertices, int n);
// The same strip under the name the effect and path code use: a list of
// coloured points drawn as one strip after qzPolyStateUnlit.
inline void qzPointListDraw(const qzScreenVertex* points, int n) { qzColorStripDraw(points, n); }
// A line list in the line colour, a point list in the point colour.
void qzLineListDraw(int n, const qzVector* points);
void qzPointsDraw(int n, const qzVector* points, float size);
// A quad of the rectangle at depth z in the billboard colour.
void qzBillboardDraw(const qzBillboardRect* rect, float z);
