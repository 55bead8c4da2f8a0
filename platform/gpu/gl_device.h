// The OpenGL 3.3 core backend of the GPU stand-in (see README.md).
#pragma once
#include <memory>

#include "platform/gpu/gpu_device.h"

namespace platform::gpu {

// The system of the OpenGL backend: adapters are SDL's displays; devices are
// OpenGL contexts on SDL windows. Starts SDL's video subsystem if needed.
std::unique_ptr<System> CreateGlSystem();

} // namespace platform::gpu
