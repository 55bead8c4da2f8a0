// Linked into the test programs whose tests read what the engine sent to the
// recording device over several frames, so its log is kept across presents.
#include "platform/gpu/recording_device.h"

namespace {

[[maybe_unused]] const bool kGpuCallsKept = (platform::gpu::SetKeepCallsAcrossFrames(true), true);

} // namespace
