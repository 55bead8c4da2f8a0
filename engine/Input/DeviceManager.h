// Finds and owns the input devices: the keyboard (device 0), the mouse
// (device 1), a pad per occupied pad slot, then a generic pad per other
// joystick, all found once at initialisation. Devices keep their place for
// the program's life; an unplugged pad stays and reports itself absent.
#pragma once
#include <memory>
#include <vector>

struct SDL_Window;

namespace Magic::Input {

class Device;

class DeviceManager {
public:
    DeviceManager();
    ~DeviceManager();
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;

    // Opens the input and creates the devices. False, with no device, when
    // the input cannot be opened.
    bool Initialize(SDL_Window* window);
    // Releases and deletes every device and closes the input.
    void Shutdown();
    // Reads the mouse, the keyboard, then every pad.
    void Update();

    // Null when there is none.
    Device* GetMouse() const { return mouse_; }
    Device* GetKeyboard() const { return keyboard_; }
    Device* GetPad(int index) const;
    Device* GetDevice(int index) const;
    int PadCount() const { return static_cast<int>(pads_.size()); }
    int CountConnectedPads() const;

    // Rebuilds the list of occupied pad slots and returns its length; adds
    // and removes no device.
    int RescanXInputSlots();
    const std::vector<int>& XInputSlots() const { return slots_; }

private:
    Device* Add(std::unique_ptr<Device> device);

    std::vector<std::unique_ptr<Device>> devices_; // in creation order
    std::vector<Device*> pads_;
    std::vector<int> slots_;
    Device* keyboard_ = nullptr;
    Device* mouse_ = nullptr;
};

} // namespace Magic::Input
