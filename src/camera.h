// The camera layer's view globals that the frame display reads.
#pragma once
#include <cstdint>

// Number of cameras (views) drawn this frame.
extern int CameraCount;
// The camera whose view is being drawn (0 or 1).
extern int CameraViewIndex;
// Victory poses: 1 hides the stage's display group while view 0 is drawn,
// 2 while view 1 is drawn, 3 always.
extern std::uint8_t PoseDisplayMode;
// Set while a victory pose is shown: only the first view is drawn.
extern std::uint8_t PoseOneView;

// Called last by the camera file loader: clears the kind of every record of
// the three record sets whose kind is 17 and whose third word is 1.
void CameraRecordsCleanup();
