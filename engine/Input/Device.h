// The one interface of every input device (keyboard, mouse, pads), polled
// once a frame and asked per key or button whether it went down, went up or
// is held, and the do-nothing device that stands in for any device that is
// not there, so callers never test for null.
#pragma once

namespace Magic::Input {

struct StickVector {
    float x;
    float y;
};

struct CursorPoint {
    int x;
    int y;
};

// Operations a kind of device does not have answer false, 0 or a zero vector.
class Device {
public:
    virtual ~Device();

    virtual bool IsMouse() const { return false; }
    virtual bool IsKeyboard() const { return false; }
    virtual bool IsPad() const { return false; }
    virtual bool IsConnected() const { return false; }

    virtual bool Initialize() { return false; }
    virtual void Release() {}
    // Makes this frame's state the previous one and reads the device anew.
    virtual void Poll() {}

    // Down now and up before.
    virtual bool Pressed(int /*code*/) const { return false; }
    // Up now and down before.
    virtual bool Released(int /*code*/) const { return false; }
    // Down now and before.
    virtual bool HeldBoth(int /*code*/) const { return false; }
    // Down now.
    virtual bool Held(int /*code*/) const { return false; }

    // Pads: a button as 1.0 / 0.0, a trigger 0..1, a stick axis -1..1.
    virtual float Axis(int /*code*/) const { return 0.0f; }
    // Pads: a whole stick as a vector.
    virtual StickVector Stick(int /*code*/) const { return {0.0f, 0.0f}; }
    // Pads: motor strengths; -1 leaves a motor as it is.
    virtual bool Vibrate(int /*left*/, int /*right*/) { return false; }
    virtual bool StopVibration() { return false; }

    // Mouse: movement since the last poll and the cursor.
    virtual int MovementX() const { return 0; }
    virtual int MovementY() const { return 0; }
    virtual int WheelMovement() const { return 0; }
    // In pixels from the client area's top left corner.
    virtual CursorPoint CursorPixels() const { return {0, 0}; }
    // The same as fractions of the client area's width and height.
    virtual StickVector CursorPosition() const { return {0.0f, 0.0f}; }
};

// A device that keeps this frame's and the last frame's state of its keys or
// buttons: the four edge questions come from whether a code is down in each.
class PolledDevice : public Device {
public:
    bool Pressed(int code) const final { return Down(code, true) && !Down(code, false); }
    bool Released(int code) const final { return !Down(code, true) && Down(code, false); }
    bool HeldBoth(int code) const final { return Down(code, true) && Down(code, false); }
    bool Held(int code) const final { return Down(code, true); }

protected:
    // Whether `code` is down in this frame's state (or the last frame's);
    // false for codes the device does not have.
    virtual bool Down(int code, bool thisFrame) const = 0;
};

// Answers everything with false, 0 or a zero vector.
class NullDevice final : public Device {
public:
    static NullDevice& Instance();
};

} // namespace Magic::Input
