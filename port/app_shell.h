// Program-wide state of the application shell that the lower parts of the
// port layer read: the render size and whether the window is full screen.
#pragma once
#include "engine/Base/Timer.h"

#include <cstdint>

// Window client size from the launch configuration; 640 x 480 until start-up
// sets them. The viewport, sprite and loading-screen code scale by them.
extern float ScreenWidth;
extern float ScreenHeight;
// Non-zero in full-screen mode; the loading jobs then pause 20 ms a frame.
extern int FullScreenMode;

// 1 when the command line is exactly "-r": start-up then gives the players a
// pad or the keyboard by the pads connected.
extern int ReDetectInput;

// The program timer: elapsed milliseconds since start-up, and the frame
// times the main loop keeps.
struct QXVTimer {
    Magic::Base::Timer clock;
    double currentMs = 0.0;
    double previousMs = 0.0;
};
// Made on the first call.
QXVTimer* QXVTimer_GetInstance();

// "in_game_debug" of the debug settings file (0 when absent); read by the stage frame.
extern int InGameDebug;
// The text and voice language bytes, set from the launch language: text 0
// Japanese, 1 English, 2 French, 3 Spanish, 4 German, 5 Italian; voice 0
// Japanese, 1 English.
extern std::uint8_t TextLanguage;
extern std::uint8_t VoiceLanguage;
