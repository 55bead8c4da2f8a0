// The dark zones' flags per player.
#include "src/stage_kit/sand/hide_dark.h"

std::int32_t HideDarkThisFrame[2];
std::int32_t HideDarkLatch[2];
