// The slot pad over the input stand-in's game pads: its state as a pad
// reading, and its motors.
#include "engine/Input/XInputPad.h"

#include "platform/input/game_pad.h"

#include <cstdlib>

namespace Magic::Input {

namespace {

namespace pi = platform::input;

struct ButtonBit {
    int code;
    std::uint16_t bit;
};

constexpr ButtonBit kButtons[] = {
    {kPadA, pi::kPadA},
    {kPadB, pi::kPadB},
    {kPadX, pi::kPadX},
    {kPadY, pi::kPadY},
    {kPadLeftShoulder, pi::kPadLeftShoulder},
    {kPadRightShoulder, pi::kPadRightShoulder},
    {kPadBack, pi::kPadBack},
    {kPadStart, pi::kPadStart},
    {kPadLeftThumb, pi::kPadLeftThumb},
    {kPadRightThumb, pi::kPadRightThumb},
    {kPadUp, pi::kPadUp},
    {kPadDown, pi::kPadDown},
    {kPadLeft, pi::kPadLeft},
    {kPadRight, pi::kPadRight},
};

float StickValue(std::int16_t v) {
    return static_cast<float>(v) / 32768.0f;
}

} // namespace

XInputPad::XInputPad(int deviceIndex, int userSlot) : deviceIndex_(deviceIndex), userSlot_(userSlot) {}

XInputPad::~XInputPad() = default;

void XInputPad::Poll() {
    pi::PadCapabilities caps;
    const bool present = pi::PadGetCapabilities(userSlot_, &caps);
    SetPresent(present);
    Reading& r = NextReading();
    if (!present) {
        // Unplugged: every button up and the sticks centred, not the last
        // buttons held forever.
        r = {};
        return;
    }
    pi::PadState s;
    if (!pi::PadGetState(userSlot_, &s)) return; // keeps the last reading
    r.buttons = 0;
    for (const ButtonBit& b : kButtons) {
        if (s.buttons & b.bit) r.buttons |= std::uint64_t{1} << b.code;
    }
    r.triggers[0] = static_cast<float>(s.leftTrigger) / 255.0f;
    r.triggers[1] = static_cast<float>(s.rightTrigger) / 255.0f;
    r.sticks[0] = {StickValue(s.leftX), StickValue(s.leftY)};
    r.sticks[1] = {StickValue(s.rightX), StickValue(s.rightY)};
}

int XInputPad::MotorValue(int strength) const {
    // The console's negative powers shake as hard as the positive ones.
    const long long doubled = 2 * std::llabs(static_cast<long long>(strength));
    return static_cast<int>(doubled > 0xFFFF ? 0xFFFF : doubled);
}

bool XInputPad::SendMotors(int left, int right) {
    return pi::PadSetVibration(userSlot_, static_cast<std::uint16_t>(left),
                               static_cast<std::uint16_t>(right));
}

} // namespace Magic::Input
