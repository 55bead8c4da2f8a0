// Decibel and linear gain conversions of the sound code.
#pragma once

namespace Magic::Base {

// 10 ^ (dB / 20)
float DecibelToLinear(float decibel);
// 20 * log10(gain)
float LinearToDecibel(float gain);

} // namespace Magic::Base
