// The engine input tests' fixture: an SDL session with a focused window and
// an input system over it; pads to plug in are made before Start().
#pragma once
#include "engine/Input/Device.h"
#include "engine/Input/InputSystem.h"
#include "engine/Input/Keyboard.h"
#include "platform/input/key_codes.h"
#include "tools/testing/sdl_input.h"

#include <gtest/gtest.h>

namespace inputtest {

class InputTest : public ::testing::Test {
protected:
    // Initialises the input and, unless told otherwise, gives the window the
    // focus (the offscreen driver never does) and polls once.
    void Start(bool focused = true) {
        ASSERT_TRUE(input.Initialize(sdl.window()));
        if (!focused) return;
        sdl.Focus(true);
        input.Update();
    }
    void TearDown() override { input.Shutdown(); }

    // Presses or releases the key of an engine key code.
    void Key(int engineKey, bool down) {
        const int key = platform::input::ScancodeOfKeyCode(Magic::Input::KeyCodeTable[engineKey]);
        sdl.Key(static_cast<SDL_Scancode>(key), down);
    }

    testsupport::SdlInputSession sdl;
    Magic::Input::InputSystem input;
};

} // namespace inputtest
