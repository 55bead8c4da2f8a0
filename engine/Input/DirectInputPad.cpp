// The generic pad over the input stand-in's joysticks: its state as a pad
// reading, and its force feedback.
#include "engine/Input/DirectInputPad.h"

#include "platform/input/joystick.h"

#include <algorithm>
#include <cstdlib>

namespace Magic::Input {

namespace {

namespace pi = platform::input;

constexpr float kCentre = 0x8000;

float Centred(std::int32_t v) {
    return std::clamp((static_cast<float>(v) - kCentre) / 32767.0f, -1.0f, 1.0f);
}

// Directions of a hat angle (hundredths of a degree); a diagonal gives two.
std::uint64_t HatBits(std::uint32_t pov) {
    if ((pov & 0xFFFF) == 0xFFFF) return 0;
    std::uint64_t bits = 0;
    const auto set = [&bits](int code) { bits |= std::uint64_t{1} << code; };
    if (pov >= 31500 || pov <= 4500) set(kPadUp);
    if (pov >= 4500 && pov <= 13500) set(kPadRight);
    if (pov >= 13500 && pov <= 22500) set(kPadDown);
    if (pov >= 22500 && pov <= 31500) set(kPadLeft);
    return bits;
}

} // namespace

DirectInputPad::DirectInputPad(int deviceIndex, int joystick)
    : deviceIndex_(deviceIndex), joystick_(joystick) {}

DirectInputPad::~DirectInputPad() = default;

void DirectInputPad::Release() {
    PadDevice::Release();
    pi::JoystickRelease(joystick_);
}

void DirectInputPad::Poll() {
    pi::JoystickState s;
    const bool present = pi::JoystickRead(joystick_, &s);
    SetPresent(present);
    Reading& r = NextReading();
    r = {};
    if (!present) return; // unplugged: released and centred
    for (int b = 0; b < 32; ++b) {
        if (s.buttons[b] & 0x80) r.buttons |= std::uint64_t{1} << b;
    }
    r.buttons |= HatBits(s.pov[0]);
    const float z = Centred(s.z);
    r.triggers[0] = z > 0.0f ? z : 0.0f;
    r.triggers[1] = z < 0.0f ? -z : 0.0f;
    r.sticks[0] = {Centred(s.x), -Centred(s.y)};
    r.sticks[1] = {Centred(s.rx), -Centred(s.ry)};
}

int DirectInputPad::MotorValue(int strength) const {
    const long long magnitude = std::min(std::llabs(static_cast<long long>(strength)), 32767LL);
    return static_cast<int>(magnitude * pi::kJoystickMaxForce / 32767);
}

bool DirectInputPad::SendMotors(int left, int right) {
    return pi::JoystickSetForce(joystick_, left, right);
}

} // namespace Magic::Input
