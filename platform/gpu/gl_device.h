// The OpenGL 3.3 core backend of the GPU stand-in (see README.md).
#pragma once
#include <memory>

#include "platform/gpu/gpu_device.h"

namespace platform::gpu {

// The system of the OpenGL backend: adapters are SDL's displays; devices are
// OpenGL contexts on SDL windows. Starts SDL's video subsystem if needed.
std::unique_ptr<System> CreateGlSystem();

// While set, every OpenGL device still takes each draw and clear, with all
// its state, but writes no pixels (the rasteriser discards them); copies and
// reads of surfaces go on as before. For unattended runs that only keep a
// few pictures: the software rasteriser's filling of the frames nobody sees
// is most of such a run's time.
void SetPixelsDiscarded(bool discarded);
bool PixelsDiscarded();

} // namespace platform::gpu
