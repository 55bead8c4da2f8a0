// The draw states the current material implies for immediate drawing:
// blending from the material's blend codes, depth and alpha test, the vertex
// declaration and the texture binding of textured polygons.
#pragma once

// Blending on (flag != 0) or off with the material's source (bits 31-29) and
// destination (bits 28-26) blend codes.
void qzMaterialBlendApply(int flag);
// Blending on, alpha test off, and the translucent depth state (alpha-tested
// for an opaque material whose texture is of format code 14).
void qzMaterialApply();
// Blending off, opaque depth, then the textured polygon state.
void qzPolyStateMaterial();
// Declaration 5 (position, colour, float texture coordinate), lighting off on
// the colour channels, texture-coordinate matrix 0 reset and the current
// material's texture bound to stage 0.
void qzPolyStateTextured();
