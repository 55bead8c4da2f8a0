// What the cameras leave for everyone else to read.
#include "src/core/camera_view.h"

int CameraCount = 1;
int CameraViewIndex;
CameraView* CameraViews[kCameraMax];
std::uint8_t PoseDisplayMode;
std::uint8_t PoseOneView;
std::uint8_t CameraLayout2;
std::int32_t CameraInputRelative;
std::int32_t CameraSkipInitOnce;
