// The 640 x 480 virtual screen on the real render size: viewports in virtual
// units, the back-buffer capture used as a backdrop, and 2D quads.
#pragma once
#include <cstdint>

struct QXVTexBinding;

// Viewport in virtual units: x, y, width, height, minimum and maximum depth.
void QXVViewportSet(float x, float y, float w, float h, float zmin, float zmax);
void QXVViewportGet(float out[6]);

// Copies the back buffer into the screen-capture texture.
void QXVScreenCapture();
// Draws the capture over the whole window, white with the given alpha (0-255).
void QXVScreenCaptureDraw(int alpha);

// A textured quad on the virtual screen with alpha blending; colour is RGBA
// (red in the top byte).
void QXVDrawSprite2D(QXVTexBinding* binding, float x, float y, float w, float h, float depth, float s0, float t0,
                     float s1, float t1, std::uint32_t rgba);
