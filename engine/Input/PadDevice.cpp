// Button and axis codes of the pads over a pad kind's readings, and the
// motors' bookkeeping.
#include "engine/Input/PadDevice.h"

#include "engine/Input/DeadZone.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace Magic::Input {

namespace {
constexpr int kButtonBits = 36;
} // namespace

PadDevice::Reading& PadDevice::NextReading() {
    std::swap(current_, previous_);
    readings_[current_] = readings_[previous_];
    return readings_[current_];
}

void PadDevice::ClearReadings() {
    readings_[0] = readings_[1] = {};
}

bool PadDevice::Initialize() {
    ClearReadings();
    Poll();
    return present_;
}

void PadDevice::Release() {
    StopVibration();
    present_ = false;
    ClearReadings();
}

float PadDevice::AxisOf(const Reading& r, int code) {
    if (code < 0) return 0.0f;
    if (code < kButtonBits) return (r.buttons >> code) & 1 ? 1.0f : 0.0f;
    switch (code) {
    case kPadLeftTrigger:
        return AxisDeadZone(r.triggers[0], kTriggerDeadZone);
    case kPadRightTrigger:
        return AxisDeadZone(r.triggers[1], kTriggerDeadZone);
    case kPadLeftX:
        return AxisDeadZone(r.sticks[0].x, kStickDeadZone);
    case kPadLeftY:
        return AxisDeadZone(r.sticks[0].y, kStickDeadZone);
    case kPadRightX:
        return AxisDeadZone(r.sticks[1].x, kStickDeadZone);
    case kPadRightY:
        return AxisDeadZone(r.sticks[1].y, kStickDeadZone);
    case kPadLeftStick:
        return Length(RadialDeadZone(r.sticks[0], kStickDeadZone));
    case kPadRightStick:
        return Length(RadialDeadZone(r.sticks[1], kStickDeadZone));
    default:
        return 0.0f;
    }
}

bool PadDevice::Down(int code, bool thisFrame) const {
    const Reading& r = readings_[thisFrame ? current_ : previous_];
    if (code < 0) return false;
    if (code < kButtonBits) return (r.buttons >> code) & 1;
    return std::fabs(AxisOf(r, code)) > 0.5f;
}

float PadDevice::Axis(int code) const {
    return AxisOf(readings_[current_], code);
}

StickVector PadDevice::Stick(int code) const {
    if (code == kPadLeftStick) return RadialDeadZone(readings_[current_].sticks[0], kStickDeadZone);
    if (code == kPadRightStick) return RadialDeadZone(readings_[current_].sticks[1], kStickDeadZone);
    return {0.0f, 0.0f};
}

bool PadDevice::Vibrate(int left, int right) {
    if (left != -1) leftMotor_ = MotorValue(left);
    if (right != -1) rightMotor_ = MotorValue(right);
    vibrating_ = true;
    return SendMotors(leftMotor_, rightMotor_);
}

bool PadDevice::StopVibration() {
    if (!vibrating_) return false;
    leftMotor_ = rightMotor_ = 0;
    vibrating_ = false;
    return SendMotors(0, 0);
}

} // namespace Magic::Input
