// What every pad kind shares: one numbering of button and axis codes, this
// frame's and the last frame's reading, and the dead zones applied when a
// trigger or stick is asked for. A pad kind only turns its device's state
// into a reading.
#pragma once
#include "engine/Input/Device.h"

#include <cstdint>

namespace Magic::Input {

// Pad button and axis codes, the same for every pad kind. As axes, buttons
// read 1.0 while held; codes 10 to 31 are further buttons; 42 to 77 are
// never held and read 0.0.
enum PadCode : int {
    kPadA = 0,
    kPadB = 1,
    kPadX = 2,
    kPadY = 3,
    kPadLeftShoulder = 4,
    kPadRightShoulder = 5,
    kPadBack = 6,
    kPadStart = 7,
    kPadLeftThumb = 8,
    kPadRightThumb = 9,
    kPadUp = 32,
    kPadDown = 33,
    kPadLeft = 34,
    kPadRight = 35,
    kPadLeftTrigger = 36,  // 0..1; as a button, beyond 0.5
    kPadRightTrigger = 37, //
    kPadLeftX = 38,        // -1..1, y positive up; as a button, beyond 0.5 either way
    kPadLeftY = 39,        //
    kPadRightX = 40,       //
    kPadRightY = 41,       //
    kPadLeftStick = 78,    // the stick as a vector; as an axis its length; as a button, length beyond 0.5
    kPadRightStick = 79,   //
    kPadCodeCount = 80,
};

class PadDevice : public PolledDevice {
public:
    bool IsPad() const override { return true; }
    // Present at the last poll.
    bool IsConnected() const final { return present_; }

    // Clears the readings and polls once.
    bool Initialize() final;
    // Stops the motors and forgets the readings.
    void Release() override;

    float Axis(int code) const override;
    // kPadLeftStick or kPadRightStick with the radial dead zone; a zero
    // vector for any other code.
    StickVector Stick(int code) const override;

    // Motor strengths 0..32767; -1 leaves a motor as it is. True when the
    // device took the setting.
    bool Vibrate(int left, int right) final;
    // Only while vibrating.
    bool StopVibration() final;

protected:
    // A reading before dead zones: buttons by code (bits 0 to 35), triggers
    // 0..1, sticks -1..1 with y up.
    struct Reading {
        std::uint64_t buttons;
        float triggers[2];
        StickVector sticks[2];
    };

    // Makes the current reading the previous one; the new current one is a
    // copy of it until the caller fills it.
    Reading& NextReading();
    void ClearReadings();
    void SetPresent(bool present) { present_ = present; }

    // The device's motor value for a strength of 0..32767 or beyond.
    virtual int MotorValue(int strength) const = 0;
    virtual bool SendMotors(int left, int right) = 0;

private:
    bool Down(int code, bool thisFrame) const final;
    static float AxisOf(const Reading& r, int code);

    Reading readings_[2] = {};
    int current_ = 0;
    int previous_ = 1;
    bool present_ = false;
    int leftMotor_ = 0;
    int rightMotor_ = 0;
    bool vibrating_ = false;
};

} // namespace Magic::Input
