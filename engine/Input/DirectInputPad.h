// A joystick that is not a game controller, read as a generic pad: its
// first 32 buttons, its first hat as the four directions, its Z axis as the
// two triggers (above the centre left, below it right), X and Y as the left
// stick and the X and Y rotations as the right stick.
#pragma once
#include "engine/Input/PadDevice.h"

namespace Magic::Input {

class DirectInputPad final : public PadDevice {
public:
    // `joystick` is a handle of platform::input's joysticks; the pad owns it.
    DirectInputPad(int deviceIndex, int joystick);
    ~DirectInputPad() override;

    void Release() override;
    void Poll() override;

    int DeviceIndex() const { return deviceIndex_; }

private:
    // Strengths 0..32767 scaled to the joystick's force range.
    int MotorValue(int strength) const override;
    bool SendMotors(int left, int right) override;

    int deviceIndex_;
    int joystick_;
};

} // namespace Magic::Input
