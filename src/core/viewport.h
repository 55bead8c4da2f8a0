// Viewports: the rectangle of the 640 x 480 virtual screen that drawing is
// narrowed to (split screen, boxed panels), applied full screen, as the current
// rectangle or as the split-screen partner's; a save and restore pair around a
// panel's own viewport; and a direction vector turned into two 16-bit angles.
#pragma once

// x0, y0, x1, y1 (x1 and y1 exclusive), the centre and the partner's centre.
struct ViewportRect {
    float x0, y0, x1, y1;
    float centreX, centreY;
    float partnerX, partnerY;
};
// The full screen.
extern const ViewportRect ViewportDefault;

// The current rectangle: its size, centres and edges in 32-pixel cells (the
// right and bottom cells from the last pixel inside).
struct ViewportStateRecord {
    float width, height;
    float centreX, centreY;
    float partnerX, partnerY;
    float leftCell, topCell, rightCell, bottomCell;
};
extern ViewportStateRecord ViewportState;

// Takes the rectangle as the current one; the renderer is not touched.
void ViewportSet(const ViewportRect* rect);
// 0 full screen, 1 the current rectangle, 2 the partner rectangle; any other
// kind has no size and changes nothing.
void ViewportApply(int kind);
// Re-applies the stage light last applied, after the screen changed. The
// stage light slots (world) register it; core may not include them. Null: the
// light is left as it is.
extern void (*ViewportLightReapply)();
void ViewportSave();
void ViewportRestore();
// The default full-screen viewport, set and applied.
void ViewportReset();

// A direction (a, b, c) to two angles (0x10000 a turn): the first from c
// (up and down), the second from a and b.
void VectorToAngles(float a, float b, float c, int* first, int* second);
