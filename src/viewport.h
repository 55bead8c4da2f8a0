// Viewports: the rectangle of the 640 x 480 virtual screen that drawing is
// narrowed to (split screen, boxed panels), applied full screen, as the current
// rectangle or as the split-screen partner's.
#pragma once

// x0, y0, x1, y1 (x1 and y1 exclusive), the centre and the partner's centre.
struct ViewportRect {
    float x0, y0, x1, y1;
    float centreX, centreY;
    float partnerX, partnerY;
};
// The full screen.
extern const ViewportRect ViewportDefault;

// Takes the rectangle as the current one; the renderer is not touched.
void ViewportSet(const ViewportRect* rect);
// 0 full screen, 1 the current rectangle, 2 the partner rectangle.
void ViewportApply(int kind);
// The default full-screen viewport, set and applied.
void ViewportReset();
// Keeps the screen record, the viewport state and the field of view, and
// brings them back.
void ViewportSave();
void ViewportRestore();
