// AHX voice clips for the demo data: an encoder of our own for the subband
// coding the audio kit's AHX clips use (one channel, fixed allocations).
#pragma once
#include "tools/demodata/sound_writer.h"

namespace demodata {

// An AHX clip of the mono PCM at `rate`: header, whole frames, end mark.
Bytes AhxEncode(const Pcm& pcm, int rate);

} // namespace demodata
