// The dark colony's stage light level.
#include "src/stage_kit/final_base/lc_light.h"

Stage27Light Stage27LightState;
