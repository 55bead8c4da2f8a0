// Joysticks that SDL's controller database does not know, read as the game's
// generic game-controller device reads them: six axes and two sliders from
// 0 to 65535 (centre 0x8000), four hats as angles and 32 button bytes. An
// unplugged joystick reads as absent and is found again, by its model, when
// it comes back.
#pragma once
#include <cstdint>

namespace platform::input {

struct JoystickState {
    std::int32_t x, y, z;    // 0..65535
    std::int32_t rx, ry, rz; // rotations, 0..65535
    std::int32_t slider[2];
    std::uint32_t pov[4];     // hundredths of a degree clockwise from up, or kPovCentred
    std::uint8_t buttons[32]; // 0x80 while down
};
static_assert(sizeof(JoystickState) == 80);

inline constexpr std::uint32_t kPovCentred = 0xFFFFFFFFu;
// The strongest force JoystickSetForce takes.
inline constexpr int kJoystickMaxForce = 10000;

// Opens every attached joystick that is not a game controller and is not
// open yet; stores up to `max` handles and returns how many it stored.
int JoystickEnumerate(int* handles, int max);
// False while the joystick is unplugged; `state` is then untouched.
bool JoystickRead(int handle, JoystickState* state);
// Rumbles the two motors with forces 0..kJoystickMaxForce until set again.
bool JoystickSetForce(int handle, int left, int right);
// Closes the joystick; the handle means nothing afterwards.
void JoystickRelease(int handle);

} // namespace platform::input
