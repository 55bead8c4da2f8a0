// Creating, polling and releasing the input devices.
#include "engine/Input/DeviceManager.h"

#include "engine/Input/DirectInputPad.h"
#include "engine/Input/Keyboard.h"
#include "engine/Input/Mouse.h"
#include "engine/Input/XInputPad.h"
#include "platform/input/game_pad.h"
#include "platform/input/input_service.h"
#include "platform/input/joystick.h"

namespace Magic::Input {

namespace {
// More joysticks than anyone plugs in; the rest are not read.
constexpr int kMaxJoysticks = 8;
} // namespace

DeviceManager::DeviceManager() = default;

DeviceManager::~DeviceManager() {
    Shutdown();
}

Device* DeviceManager::Add(std::unique_ptr<Device> device) {
    devices_.push_back(std::move(device));
    return devices_.back().get();
}

bool DeviceManager::Initialize(SDL_Window* window) {
    Shutdown();
    if (!platform::input::Open()) return false;

    keyboard_ = Add(std::make_unique<Keyboard>(0, window));
    keyboard_->Initialize();
    mouse_ = Add(std::make_unique<Mouse>(1, window));
    mouse_->Initialize();

    for (int slot = 0; slot < platform::input::kPadSlots; ++slot) {
        platform::input::PadCapabilities caps;
        if (!platform::input::PadGetCapabilities(slot, &caps)) continue;
        Device* pad = Add(std::make_unique<XInputPad>(static_cast<int>(devices_.size()), slot));
        pad->Initialize();
        pads_.push_back(pad);
        slots_.push_back(slot);
    }

    // Joysticks that are not game controllers come after the slot pads, so
    // the pads keep the places they would have without them.
    int joysticks[kMaxJoysticks];
    const int found = platform::input::JoystickEnumerate(joysticks, kMaxJoysticks);
    for (int i = 0; i < found; ++i) {
        Device* pad = Add(std::make_unique<DirectInputPad>(static_cast<int>(devices_.size()), joysticks[i]));
        pad->Initialize();
        pads_.push_back(pad);
    }
    return true;
}

void DeviceManager::Shutdown() {
    for (auto& device : devices_)
        device->Release();
    devices_.clear();
    pads_.clear();
    slots_.clear();
    keyboard_ = mouse_ = nullptr;
    platform::input::Close();
}

void DeviceManager::Update() {
    platform::input::Update();
    if (mouse_) mouse_->Poll();
    if (keyboard_) keyboard_->Poll();
    for (Device* pad : pads_)
        pad->Poll();
}

Device* DeviceManager::GetPad(int index) const {
    if (index < 0 || index >= static_cast<int>(pads_.size())) return nullptr;
    return pads_[index];
}

Device* DeviceManager::GetDevice(int index) const {
    if (index < 0 || index >= static_cast<int>(devices_.size())) return nullptr;
    return devices_[index].get();
}

int DeviceManager::CountConnectedPads() const {
    int count = 0;
    for (const Device* pad : pads_)
        count += pad->IsConnected() ? 1 : 0;
    return count;
}

int DeviceManager::RescanXInputSlots() {
    platform::input::Update();
    std::vector<int> slots;
    for (int slot = 0; slot < platform::input::kPadSlots; ++slot) {
        platform::input::PadCapabilities caps;
        if (platform::input::PadGetCapabilities(slot, &caps)) slots.push_back(slot);
    }
    slots_ = std::move(slots);
    return static_cast<int>(slots_.size());
}

} // namespace Magic::Input
