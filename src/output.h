// Vibration of the players' pads.
#pragma once

// Stops the motors of players 1 and 2 now.
void VibrationStopAll();
