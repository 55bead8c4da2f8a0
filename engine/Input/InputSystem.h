// The engine's input system: a flat, indexed list of polled devices (the
// keyboard at 0, the mouse at 1, then the pads) behind one object. Asking for
// a device that is not there gives the do-nothing device, never null.
#pragma once
#include <memory>

struct SDL_Window;

namespace Magic::Input {

class Device;
class DeviceManager;

class InputSystem {
public:
    InputSystem();
    virtual ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Finds the devices; the keyboard and mouse read while `window` has the
    // focus. Shuts down first when already initialised. False when the input
    // could not be opened: there are no devices then.
    virtual bool Initialize(SDL_Window* window);
    virtual void Shutdown();
    // Polls every device; once a frame.
    virtual void Update();

    virtual Device* GetMouse();
    virtual Device* GetKeyboard();
    virtual Device* GetPad(int index);
    virtual Device* GetDevice(int index);
    virtual bool KeyboardAcquired();
    virtual bool MouseAcquired();
    // Pads found at initialisation that were present at the last poll.
    virtual int CountConnectedPads();
    // Looks again which pad slots hold a controller; returns how many do.
    virtual int RescanXInputSlots();

    bool IsInitialized() const { return initialized_; }

private:
    std::unique_ptr<DeviceManager> manager_;
    bool initialized_ = false;
};

} // namespace Magic::Input
