// A pad in one of the four pad slots (a game controller that SDL's database
// knows). It stays in its slot for the program's life: while no controller
// holds the slot it is absent and reads as released and centred, and it
// reads again when a controller takes the slot back.
#pragma once
#include "engine/Input/PadDevice.h"

namespace Magic::Input {

class XInputPad final : public PadDevice {
public:
    XInputPad(int deviceIndex, int userSlot);
    ~XInputPad() override;

    void Poll() override;

    int DeviceIndex() const { return deviceIndex_; }
    int UserSlot() const { return userSlot_; }

private:
    // Twice the strength, so 32767 is the motor's full speed.
    int MotorValue(int strength) const override;
    bool SendMotors(int left, int right) override;

    int deviceIndex_;
    int userSlot_;
};

} // namespace Magic::Input
