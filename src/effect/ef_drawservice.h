// Small drawing services shared by objects and effects: full-screen colour
// fills, projection to the screen and view-depth tests, the angles of the
// current matrix, recolouring of models by a tint or one vertex colour, and
// bounding spheres of models and land tables.
#pragma once
#include "graphics/draw/qz_immediate.h"
#include "graphics/math/qz_matrix.h"

#include <cstdint>

struct qzChunkModel;
struct qzModel;
struct LandTable;

void ScreenFillColour(std::uint32_t colour);
// The same rectangle (the 640 x 480 screen widened to the window, and never
// less than that screen) at the far
// depth, untextured, when the colour's alpha is not 0: it tests depth and
// writes none, so it shows only where nothing has been drawn, and it is added
// to what lies there (the stars a sky leaves no depth for keep showing
// through it). The material's blend bits are put back afterwards.
void ScreenRectDrawFar(std::uint32_t colour);
// The depth factor (1 / depth) ScreenRectDrawFar draws at: just inside the
// projection's far distance (100000 before a projection is set).
float ScreenRectFarDepth();
// 1 with (screen x, screen y, 1 / depth) in *out, or 0 behind the camera.
int ProjectToScreen(const qzVector* point, qzVector* out);
// The one-unit outline of a w x h rectangle centred on (x, y) in the units
// ProjectToScreen gives, at its depth factor z (1 / depth), opaque: a sight
// drawn around a projected point stays open so that what it marks shows.
void ScreenRectFrameDraw(float x, float y, float w, float h, float z, std::uint32_t colour);
// Depth = distance ahead of the camera along the view axis (negative behind).
// 1 when the point is not more than radius behind the camera; the depth is
// written in any case.
int ViewPointInFront(const qzVector* point, float radius, float* depth);
// 1 when -a <= depth <= b: a is how far behind the camera still counts.
int ViewDepthInRange(const qzVector* point, float a, float b);
void MatrixGetAngles(qzAngle3* out);

// The recolouring scratch buffer: one chunk of at most this many vertices
// and its end marker. Chunks that do not fit are refused, never overrun.
inline constexpr int kRecolourVerticesMax = 8192;
// The tinted copy of a position-and-colour chunk in the scratch buffer, or
// null (another chunk type, a damaged size, too many vertices).
std::uint32_t* VertexChunkTint(std::uint32_t tint, const std::uint32_t* chunk);
void DrawModelTinted(std::uint32_t tint, qzChunkModel* model);
// A position-and-colour copy of a position-and-normal chunk, or null.
std::uint32_t* ChunkModelSetVertexColour(const std::uint32_t* chunk, std::uint32_t colour);
void DrawChunkModelVertexColour(std::uint32_t colour, qzChunkModel* model);
// Depth-sorted, colours multiplied by the tint; a model without a colour
// array is not drawn.
void ModelDrawSortedTinted(std::uint32_t tint, const qzModel* model);
// The shared four-vertex coloured quad (the search box's) and the colour of
// all four of its vertices.
extern qzScreenVertex SharedColourQuad[4];
void QuadSetVertexColour(std::uint32_t colour);

void ChunkModelCalcBounds(qzChunkModel* model);
// The round ground-shade model under the current matrix, scaled in x and z by
// the global shade scale (built with the shade textures, ef_shade.cpp).
void RoundShadeDraw();
void ModelCalcBounds(qzModel* model);
void LandTableCalcBoundsChunk(const LandTable* table);
void LandTableCalcBounds(const LandTable* table);

// The material colour offset (alpha, red, green, blue) added to the models
// drawn until EffectColourOffsetEnd puts the colour state back.
void EffectColourOffsetBegin(float a, float r, float g, float b);
void EffectColourOffsetEnd();
