// Decibel conversions, in single precision as the sound code expects.
#include "engine/Base/Volume.h"

#include <cmath>

namespace Magic::Base {

float DecibelToLinear(float decibel) { return std::pow(10.0f, decibel / 20.0f); }

float LinearToDecibel(float gain) { return 20.0f * std::log10(gain); }

} // namespace Magic::Base
