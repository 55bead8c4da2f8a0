// The input stand-in as a whole: SDL's event, joystick and game-controller
// subsystems brought up for the input devices, and the once-a-frame refresh
// that reads the controllers and follows them being plugged and unplugged.
#pragma once

namespace platform::input {

// Starts SDL's event and game-controller subsystems (counted, so an SDL that
// is already up stays up after Close) and starts watching window, key and
// mouse events. False when SDL cannot start them; nothing else works then.
bool Open();
// Closes every pad and joystick and stops what Open started.
void Close();
bool IsOpen();

// Reads the controllers' state from SDL, gives newly attached game
// controllers a free pad slot, frees the slots of removed ones and finds
// unplugged joysticks again when they come back. Once a frame, before the
// devices are read.
void Update();

} // namespace platform::input
