// The draw states the current material implies for immediate drawing:
// blending from the material's blend codes, depth and alpha test, the vertex
// declaration and the texture binding of textured polygons, the two
// screen-space world matrices, and the line, point and billboard states.
#pragma once
#include <cstdint>

struct qzMatrix;

// Vertex colours of the line, point and billboard drawers, each held rotated
// left by 8 bits (the drawers rotate it back as they write).
extern std::uint32_t qzLineColor;
extern std::uint32_t qzPointColor;
extern std::uint32_t qzBillboardColor;

// Blending on (flag != 0) or off with the material's source (bits 31-29) and
// destination (bits 28-26) blend codes.
void qzMaterialBlendApply(int flag);
// Preset 0 resets the material's blend codes to alpha blending (5, 4);
// presets 2-10 put a table code into the destination (which != 0) or source
// bits. Other presets change nothing.
void qzSetBlendPreset(int preset, int which);
// Blending on, alpha test off, and the translucent depth state (alpha-tested
// for an opaque material whose texture is of format code 14).
void qzMaterialApply();
// Blending off, opaque depth, then the textured (or untextured) polygon state.
void qzPolyStateMaterial();
void qzPolyStateMaterialNoTex();
// Declaration 5 (position, colour, float texture coordinate), lighting off on
// the colour channels, texture-coordinate matrix 0 reset and the current
// material's texture bound to stage 0. With no texture description, stage 0
// is unbound and the vertices' colour is drawn alone (they keep declaration 5).
void qzPolyStateTextured();
// Declaration 3 (position, colour), lighting off, the untextured combine.
void qzPolyStateUntextured();
// Texture-coordinate matrix 0 uploaded again, then the material's texture bound.
void qzTexMatrixReset();
void qzPolyStateMaterialTex();

// The screen matrices for vertices already divided by depth (3x4 rows).
void qzScreenMatrixBuild(qzMatrix* out);
void qzScreenMatrixFlippedBuild(qzMatrix* out);
// World matrix = the screen matrix; combine mode 0.
void qzScreenSpaceMatrixSet();
// World matrix = the stack top, unlit, declaration 3, combine mode 1.
void qzPolyStateUnlit(int flag);
// As qzPolyStateUnlit; the lines' colour becomes `colour`.
void qzLineStateSet(std::uint32_t colour, int flag);
// Unlit, blending off, combine mode 2; the points' colour becomes `colour`.
void qzPointStateSet(std::uint32_t colour);
// The whole state of billboard drawing on the flipped screen matrix.
void qzScreenMatrixSet(int flag);
