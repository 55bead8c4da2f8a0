// The world control task's state (the task is `stage/alw_control.cpp`).
#include "src/petworld/world/alw_control_state.h"

AlwControlState AlwControl;
