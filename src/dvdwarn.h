// The stream error warning: the screen shown when a disc or device read fails.
#pragma once

// Enables the warning, installs its callbacks and clears its screen state and
// the device-warning byte (game start).
void DvdWarnInit();
