// The glue's pointers into a render device (its vertex declarations, the
// geometry cache's buffers and their declarations, the shader set's device and
// programs) are forgotten when that device releases its objects, so a draw
// after the device is released and made again never reaches a freed object.
#pragma once

namespace Magic::RenderCore {
class RenderDevice;
}

// Registers the glue's release callback with `device` (once; null is ignored).
// Called wherever the glue starts keeping something of a device.
void QXVDeviceWatch(Magic::RenderCore::RenderDevice* device);
