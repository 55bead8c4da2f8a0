// The input system's forwarding to the device manager, with the do-nothing
// device for whatever is missing.
#include "engine/Input/InputSystem.h"

#include "engine/Input/Device.h"
#include "engine/Input/DeviceManager.h"

namespace Magic::Input {

namespace {
Device* OrNull(Device* device) {
    return device ? device : &NullDevice::Instance();
}
} // namespace

InputSystem::InputSystem() : manager_(std::make_unique<DeviceManager>()) {}

InputSystem::~InputSystem() {
    Shutdown();
}

bool InputSystem::Initialize(SDL_Window* window) {
    if (initialized_) Shutdown();
    const bool found = manager_->Initialize(window);
    initialized_ = true;
    return found;
}

void InputSystem::Shutdown() {
    if (!initialized_) return;
    manager_->Shutdown();
    initialized_ = false;
}

void InputSystem::Update() {
    manager_->Update();
}

Device* InputSystem::GetMouse() {
    return OrNull(manager_->GetMouse());
}
Device* InputSystem::GetKeyboard() {
    return OrNull(manager_->GetKeyboard());
}
Device* InputSystem::GetPad(int index) {
    return OrNull(manager_->GetPad(index));
}
Device* InputSystem::GetDevice(int index) {
    return OrNull(manager_->GetDevice(index));
}
bool InputSystem::KeyboardAcquired() {
    return GetKeyboard()->IsConnected();
}
bool InputSystem::MouseAcquired() {
    return GetMouse()->IsConnected();
}
int InputSystem::CountConnectedPads() {
    return manager_->CountConnectedPads();
}
int InputSystem::RescanXInputSlots() {
    return manager_->RescanXInputSlots();
}

} // namespace Magic::Input
