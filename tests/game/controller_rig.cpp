// The virtual controllers of the game's pad tests.
#include "tests/game/controller_rig.h"

#include "engine/Input/InputSystem.h"
#include "port/console_pad.h"
#include "port/controller.h"

#include <cstring>

namespace padtest {

namespace {
double HeldClock() { return 0.0; }
} // namespace

ControllerRig::ControllerRig() : manager_(QXVControllerManager_GetInstance()) {
    for (int i = 0; i < QXVControllerManager::kControllers; ++i) {
        // The destructor leaves the new controllers in the manager, so a later rig on the same
        // manager frees them here before putting in its own.
        delete manager_->controllers[i];
        manager_->controllers[i] = new QXVController(manager_->inputSystem, i);
    }
    manager_->primaryIndex = -1;
    for (int& way : InputWay) way = 1;
    TwoPlayerPadSetting = 0;
    std::memset(PadRawPorts, 0, sizeof PadRawPorts);
    std::memset(PadRawPortsPrevious, 0, sizeof PadRawPortsPrevious);
    // Untimed vibrations would stop by themselves after a second of real time.
    QXVControllerClockSet(HeldClock);
}

ControllerRig::~ControllerRig() {
    // This body runs before the members are destroyed, so the input system shuts down while the
    // virtual pads and then the SDL session still exist.
    manager_->inputSystem->Shutdown();
    QXVControllerClockSet(nullptr);
}

bool ControllerRig::Start(int count) {
    // Pads are added to those already plugged, and stay plugged until the rig is destroyed even
    // when Initialize fails.
    for (int i = 0; i < count; ++i) pads_.push_back(std::make_unique<testsupport::VirtualPad>());
    if (!manager_->inputSystem->Initialize(sdl_.window())) return false;
    manager_->inputSystem->Update();
    return true;
}

} // namespace padtest
