// Pad input for the menu and system-screen tests: port 0 present with
// chosen buttons newly pressed, through the console records that PadsUpdate
// reads.
#pragma once
#include "port/console_pad.h"
#include "src/core/pad.h"

#include <cstdint>
#include <cstring>

namespace menutest {

// Every port cleared, port 0 reporting a present pad.
inline void PadsReset() {
    std::memset(ConsolePads, 0, sizeof ConsolePads);
    std::memset(GamePads, 0, sizeof GamePads);
    ConsolePads[0].supportMask = kConsoleSupportMask;
}
// Port 0 holds `bits`, all newly pressed (none when 0).
inline void PadPress(std::uint32_t bits) {
    ConsolePads[0].held = bits;
    ConsolePads[0].notHeld = ~bits;
    ConsolePads[0].pressed = bits;
}

} // namespace menutest
