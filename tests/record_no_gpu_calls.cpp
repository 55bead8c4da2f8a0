// Linked into the test program whose tests read nothing of what the engine
// sent to the recording device: its devices keep no log of their calls.
#include "platform/gpu/recording_device.h"

namespace {

[[maybe_unused]] const bool kGpuCallsUnrecorded = (platform::gpu::SetRecordCalls(false), true);

} // namespace
