// The 640 x 480 virtual screen on the real render size: viewports and scissors
// in virtual units, 2D quads and sprites, the back-buffer capture used as a
// backdrop, render-to-texture, the frame bracket (viewport reset at frame
// start, present at frame end) and the projection of a world point.
//
// The render size is ScreenWidth x ScreenHeight (port/app_shell.h). Viewports
// and scissors in virtual units scale by sx = width / 640 and sy = height / 480
// in each direction, so the 3D view fills a window wider than 4:3 and no side
// bars are drawn. 2D quads keep their proportions: the interface programs
// (combine mode 0) place virtual x at width / 2 + (x - 320) * sy pixels and
// y at y * sy, scaling x about the centre by sy / sx (vertex register 104.w).
// The few 2D draws that must reach the window's edges widen themselves by
// sx / sy (QXVScreenCaptureDraw; QXVViewportGet for split-screen halves).
#pragma once
#include <cstdint>

#include "platform/arena/ptr32.h"

struct QXVTexBinding;
struct qzMatrix;
struct qzTexList;
namespace Magic::RenderCore {
class Texture;
}

// --- Viewport and scissor ---

// Viewport in virtual units: x, y, width, height, minimum and maximum depth.
// Each pixel value is trunc(scale * value + 0.1).
void QXVViewportSet(float x, float y, float w, float h, float zmin, float zmax);
// Keeps the pixel viewport (as the shaders' viewport) and sends the rectangle
// to the device, whose depth range is always 0 to 1.
void QXVViewportApply(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, float zmin,
                      float zmax);
// The pixel viewport in force (the device's rectangle) with the depth range
// last applied.
struct QXVPixelViewport {
    std::uint32_t x, y, w, h;
    float zmin, zmax;
};
QXVPixelViewport QXVPixelViewportGet();
// The device viewport in virtual units (depth 0 to 1). A viewport at most half
// the render width wide keeps its proportions on a stretched screen: its x is
// moved by half the difference of its width measured in sy and in sx units.
void QXVViewportGet(float out[6]);
// The scissor rectangle in virtual units (QXVScissorSet, declared with the
// render state) is scaled to pixels without rounding.
// The back-buffer rectangle (x, y, width, height), at most 1280 x 720.
void QXVBackBufferSizeGet(float out[4]);

// --- Frame bracket ---

// Frame start: begins the scene with the whole back buffer as viewport.
void QXVViewportReset();
// Frame end: the one-shot clear, the loading overlay frames, the present
// (a lost device raises DeviceLost), a fresh immediate stream and the clear
// for the next frame. Pacing is the shell's: the present never waits.
void QXVFramePresent();
// Set by camera code: the next present first clears colour and depth to black.
extern int QXVClearRequest;

// --- Screen capture ---

// Releases the screen-capture texture and makes it again at the render size.
void QXVScreenCaptureCreate();
// Copies the back buffer into the screen-capture texture.
void QXVScreenCapture();
// Draws the capture over the whole window, white with the given alpha (0-255).
void QXVScreenCaptureDraw(int alpha);
// The capture's binding (null before QXVScreenCaptureCreate or when it failed).
QXVTexBinding* QXVScreenCaptureBinding();
// Releases the screen-capture texture (shutdown, or before a device reset).
void QXVScreenCaptureRelease();

// --- Render to texture ---

// Non-zero while drawing into a texture; the view code reads it (and some game
// code clears it directly).
extern int QXVRenderToTexture;
// Draws into the texture (with the shared depth surface) after clearing it;
// nothing for a null texture.
void QXVRenderTargetBegin(Magic::RenderCore::Texture* texture);
// Back to the previous targets, resolving the texture.
void QXVRenderTargetEnd();

// --- 2D quads ---

// A textured quad on the virtual screen with alpha blending, drawn in the full
// virtual viewport (the caller's viewport is restored after). Colour is RGBA
// (red in the top byte). depth 0 is the nearest.
void QXVDrawSprite2D(QXVTexBinding* binding, float x, float y, float w, float h, float depth, float s0,
                     float t0, float s1, float t1, std::uint32_t rgba);
// As QXVDrawSprite2D without the blend set-up and the viewport change (movie frames).
void QXVMovieFrameDraw(QXVTexBinding* binding, float x, float y, float w, float h, float depth, float s0,
                       float t0, float s1, float t1, std::uint32_t rgba);

// --- Sprites from texture lists ---

// One picture of a sprite (ten i16): size, anchor, texture coordinates in
// 1/256 units, the texture's index within the sprite's texture list.
struct qzSpritePart {
    std::int16_t width, height;
    std::int16_t anchorX, anchorY;
    std::int16_t s0, t0, s1, t1;
    std::int16_t texIndex;
    std::int16_t attr; // not read by the drawers
};
static_assert(sizeof(qzSpritePart) == 20);

// A sprite record as the game lays it out (32 bytes).
struct qzSprite {
    float x, y, z;
    float scaleX, scaleY;
    std::int32_t angle; // 0x10000 a turn
    Ptr32<qzTexList> texList;
    Ptr32<const qzSpritePart> parts;
};
static_assert(sizeof(qzSprite) == 32);

// Sprite flags.
constexpr int kSpriteRotate = 0x1;    // turn the corners by the sprite's angle
constexpr int kSpriteColored = 0x2;   // coloured by the constant material colour
constexpr int kSpriteFlipS = 0x4;     // mirror left to right
constexpr int kSpriteFlipT = 0x8;     // mirror top to bottom
constexpr int kSpriteBlend = 0x20;    // blended by the current material
constexpr int kSpriteBlendAlt = 0x40; // also selects the blended state (2D form)

// Part n of the sprite on the virtual screen; depth is a sprite priority
// (more negative is nearer), at most -1.
void qzSpriteDraw(int part, const qzSprite* sprite, float depth, int flags);
// Part n of the sprite placed in 3D: its position goes through the matrix
// stack top and is projected to the virtual screen, facing it.
void qzSpriteDrawEx(int part, const qzSprite* sprite, int flags);

// --- World to screen ---

// The projection record: p00, p02, p11, p12, p22, p23, p32 of the 4 x 4
// (rows (p00 0 p02 0), (0 p11 p12 0), (0 0 p22 p23), (0 0 p32 0)).
struct QXVProjectionRecord {
    float p00, p02, p11, p12, p22, p23, p32;
};
// Projects (x, y, z) through the view matrix, the projection and the viewport
// (x, y, w, h, zmin, zmax) to screen x, y and depth.
void QXVWorldToScreen(const qzMatrix* view, const QXVProjectionRecord* projection, const float viewport[6],
                      float x, float y, float z, float* outX, float* outY, float* outZ);
