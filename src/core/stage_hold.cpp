// The stage's hold byte.
#include "src/core/stage_hold.h"

std::uint8_t StageHold;
