// Virtual controllers behind the console ports for the game's pad tests: a
// fresh controller manager, plugged pads, and the input system started on an
// offscreen window.
#pragma once
#include "tools/testing/sdl_input.h"

#include <memory>
#include <vector>

class QXVControllerManager;

namespace padtest {

class ControllerRig {
public:
    // Fresh controllers, no primary controller, every port taking pads, the
    // raw port states cleared and the controllers' clock held at 0 ms.
    ControllerRig();
    // Stops the input system and gives the controllers the program timer back.
    ~ControllerRig();
    ControllerRig(const ControllerRig&) = delete;
    ControllerRig& operator=(const ControllerRig&) = delete;

    // Plugs in `count` game controllers and starts the input system; false
    // when it could not start.
    bool Start(int count);
    testsupport::VirtualPad& pad(int i) { return *pads_[i]; }

private:
    testsupport::SdlInputSession sdl_;
    std::vector<std::unique_ptr<testsupport::VirtualPad>> pads_;
    QXVControllerManager* manager_ = nullptr;
};

} // namespace padtest
