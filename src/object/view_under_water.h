// Whether the bottom edge of the current view dips under a water surface
// although the camera is just above it (the water stages draw their
// under-water fog and surfaces for such a view too).
#pragma once

// 1 when the camera of the current screen is at most 3.0 above `height` and
// the bottom edge of its view (pitched, at depth 1.0) lies below `height`;
// 0 when the camera is under the surface (callers test that themselves),
// more than 3.0 above it, or its view edge stays above it.
int CheckViewUnderWater(float height);
// The same for a camera at `y` pitched by `pitch` (16-bit angle units).
int ViewEdgeUnderWater(float y, int pitch, float height);
