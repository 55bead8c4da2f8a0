// The keyboard and mouse devices: edges of keys and buttons frame by frame,
// keys outside the engine's table, and the window's focus.
#include "tests/engine/input_fixture.h"

namespace {

using namespace Magic::Input;
using inputtest::InputTest;

using KeyboardTest = InputTest;

TEST_F(KeyboardTest, AKeyIsPressedHeldAndReleasedFrameByFrame) {
    Start();
    Device* kb = input.GetKeyboard();
    ASSERT_TRUE(kb->IsKeyboard());
    EXPECT_EQ(input.GetDevice(0), kb);
    EXPECT_TRUE(input.KeyboardAcquired());

    Key(kKeyReturn, true);
    input.Update();
    EXPECT_TRUE(kb->Pressed(kKeyReturn));
    EXPECT_TRUE(kb->Held(kKeyReturn));
    EXPECT_FALSE(kb->HeldBoth(kKeyReturn));
    EXPECT_FALSE(kb->Held(kKeySpace));

    input.Update();
    EXPECT_FALSE(kb->Pressed(kKeyReturn));
    EXPECT_TRUE(kb->HeldBoth(kKeyReturn));

    Key(kKeyReturn, false);
    input.Update();
    EXPECT_TRUE(kb->Released(kKeyReturn));
    EXPECT_FALSE(kb->Held(kKeyReturn));
    input.Update();
    EXPECT_FALSE(kb->Released(kKeyReturn));
}

TEST_F(KeyboardTest, KeysOutsideTheTableAreNeverDown) {
    Start();
    // Every key the engine knows held down at once.
    for (int k = 0; k < kKeyCodeCount; ++k)
        Key(k, true);
    input.Update();
    Device* kb = input.GetKeyboard();
    EXPECT_TRUE(kb->Held(kKeySpace));
    EXPECT_TRUE(kb->Held(kKeyCodeCount - 1));
    // Key tables hold -1 for "no key", and one list entry names the code past
    // the end; neither may read outside the table.
    for (int code : {-1, kKeyCodeCount, kKeyCodeCount + 1, 255, 256, 100000, -100000}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(kb->Held(code));
        EXPECT_FALSE(kb->Pressed(code));
        EXPECT_FALSE(kb->HeldBoth(code));
        EXPECT_FALSE(kb->Released(code));
    }
}

TEST_F(KeyboardTest, LosingTheFocusReadsEveryKeyUpUntilItComesBack) {
    Start();
    Device* kb = input.GetKeyboard();
    Key(122, true); // LEFT
    input.Update();
    ASSERT_TRUE(kb->Held(122));

    sdl.Focus(false);
    input.Update();
    EXPECT_FALSE(kb->Held(122));
    EXPECT_TRUE(kb->Released(122));
    EXPECT_FALSE(kb->IsConnected());
    // Keys the window does not see while it lacks the focus.
    Key(123, true);
    input.Update();
    EXPECT_FALSE(kb->Held(123));

    sdl.Focus(true);
    Key(122, true);
    input.Update();
    EXPECT_TRUE(kb->IsConnected());
    EXPECT_TRUE(kb->Pressed(122));
}

TEST_F(KeyboardTest, WithoutTheFocusAtStartTheKeyboardIsNotAcquired) {
    Start(false);
    EXPECT_FALSE(input.KeyboardAcquired());
    EXPECT_FALSE(input.MouseAcquired());
    sdl.Focus(true);
    input.Update();
    EXPECT_TRUE(input.KeyboardAcquired());
}

TEST_F(KeyboardTest, MouseReportsButtonsMovementAndTheCursor) {
    Start();
    Device* mouse = input.GetMouse();
    ASSERT_TRUE(mouse->IsMouse());
    EXPECT_EQ(input.GetDevice(1), mouse);

    sdl.MouseButton(SDL_BUTTON_RIGHT, true);
    sdl.MouseMove(320, 120, 5, -3);
    sdl.MouseMove(330, 130, 10, 10);
    input.Update();
    EXPECT_TRUE(mouse->Pressed(1));
    EXPECT_FALSE(mouse->Held(0));
    EXPECT_EQ(mouse->MovementX(), 15);
    EXPECT_EQ(mouse->MovementY(), 7);
    EXPECT_EQ(mouse->CursorPixels().x, 330);
    EXPECT_FLOAT_EQ(mouse->CursorPosition().x, 330.0f / 640.0f);
    EXPECT_FLOAT_EQ(mouse->CursorPosition().y, 130.0f / 480.0f);
    EXPECT_FALSE(mouse->Held(4));

    // Movement is per poll.
    sdl.MouseButton(SDL_BUTTON_RIGHT, false);
    input.Update();
    EXPECT_EQ(mouse->MovementX(), 0);
    EXPECT_TRUE(mouse->Released(1));
}

TEST_F(KeyboardTest, WithoutInitialisationEveryDeviceIsTheDoNothingDevice) {
    for (Device* d : {input.GetKeyboard(), input.GetMouse(), input.GetPad(0), input.GetDevice(0)}) {
        EXPECT_EQ(d, &NullDevice::Instance());
        EXPECT_FALSE(d->IsKeyboard());
        EXPECT_FALSE(d->Held(0));
        EXPECT_FALSE(d->IsConnected());
    }
    EXPECT_EQ(input.CountConnectedPads(), 0);
    input.Update(); // harmless
}

} // namespace
