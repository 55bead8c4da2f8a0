// What the cameras leave for everyone else to read: the views, one per
// screen, the view being run or drawn, and the few words the player input,
// the land and the display passes read of them. The camera task
// (src/camera/) writes them; the start pose sets the start-swing skip.
#pragma once
#include "graphics/math/qz_matrix.h"

#include <cstdint>

inline constexpr int kCameraMax = 4;

// A camera's view (64 bytes): where it stands, its angles (z is the roll),
// target minus position, the target, how far it moved since the frame before
// and the length of the direction.
struct CameraView {
    qzVector position;
    qzAngle3 angles;
    qzVector direction;
    qzVector target;
    qzVector velocity;
    float distance;
};
static_assert(sizeof(CameraView) == 64);

// The camera count (1, 2 or 4) given to CameraCreate.
extern int CameraCount;
// The camera being run or drawn; the screen index the land and the displays read.
extern int CameraViewIndex;
// One per camera: its view; null for cameras at or above the count.
extern CameraView* CameraViews[kCameraMax];
// Victory poses: 1 hides the stage's display group while view 0 is drawn,
// 2 while view 1 is drawn, 3 always.
extern std::uint8_t PoseDisplayMode;
// The single-view flag: only the first screen is drawn, full screen.
extern std::uint8_t PoseOneView;
// The two-way layout byte: which pair of half-screen viewports split play uses.
extern std::uint8_t CameraLayout2;
// While non-zero the players' stick angles are turned relative to the cameras;
// cleared when the camera is created.
extern std::int32_t CameraInputRelative;
// When set, the next CameraCreate or CameraReset leaves out the start swing.
extern std::int32_t CameraSkipInitOnce;
