// Program-wide state of the application shell that the lower parts of the
// port layer read: the render size and whether the window is full screen.
#pragma once

// Window client size from the launch configuration; 640 x 480 until start-up
// sets them. The viewport, sprite and loading-screen code scale by them.
extern float ScreenWidth;
extern float ScreenHeight;
// Non-zero in full-screen mode; the loading jobs then pause 20 ms a frame.
extern int FullScreenMode;
