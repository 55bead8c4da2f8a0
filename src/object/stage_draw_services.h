// Drawing services the stage objects of several stages share: scaled chunk
// models drawn with their colours tinted for a fade, and the test whether a
// view-space point lies on the 640 x 480 screen.
#pragma once
#include <cstdint>

struct qzChunkModel;
struct qzVector;

// The model under the uniform scale k: its radius scaled for the draw and
// restored, the matrix-stack top scaled by k. A colour other than 0xFFFFFFFF
// tints the materials of a model whose list leads with one (a tinted copy
// drawn through the clipped path); anything else draws from its cached strips.
void ModelDrawScaledTinted(std::uint32_t colour, qzChunkModel* model, float k);
// The model under the scale per axis, its radius scaled by the largest of
// the three for the draw; a tint other than 0xFFFFFFFF recolours a model
// whose polygon list leads with a material chunk (its materials tinted, drawn
// through the clipped path); anything else is drawn from its cached strips.
void DrawChunkModelScaledTinted(const qzVector* scale, std::uint32_t tint, qzChunkModel* model);

// A view-space point on the 640 x 480 screen, centre at 0: with k = 320 /
// tan(half the field of view), x = k v.x / v.z and y = -k v.y / v.z. A depth
// of exactly 0 becomes 0.001 in the caller's point. 1 when the point is in
// front of the camera (v.z < 0), else 0.
int ViewToScreen(qzVector* v, float* x, float* y);
// 1 when the world point, through the matrix-stack top, lies in front of the
// camera at a view depth between 15.0 and 450.0 (both open) and within the
// window |x| < 280.0, -200.0 <= y < 160.0.
int IsPointOnScreen(const qzVector* point);
