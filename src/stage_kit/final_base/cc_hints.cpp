// The final base's hint flags.
#include "src/stage_kit/final_base/cc_hints.h"

std::uint8_t CcMessageShown[2];
