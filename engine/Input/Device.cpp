// The device interface's out-of-line parts and the do-nothing device.
#include "engine/Input/Device.h"

namespace Magic::Input {

Device::~Device() = default;

NullDevice& NullDevice::Instance() {
    static NullDevice device;
    return device;
}

} // namespace Magic::Input
