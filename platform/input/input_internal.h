// What the parts of the input stand-in tell each other; nothing outside
// platform/input includes this.
#pragma once

namespace platform::input::detail {

// Window, key and mouse events as SDL delivers them (an SDL event watch).
bool StartEventWatch();
void StopEventWatch();

void RefreshPadSlots();
void ClosePads();

void RefreshJoysticks();
void CloseJoysticks();

} // namespace platform::input::detail
