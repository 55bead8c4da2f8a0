// Pads: game controllers in pad slots and other joysticks as generic pads,
// read through the engine's button and axis codes with dead zones, unplugged
// and plugged back in, vibrated.
#include "engine/Input/PadDevice.h"
#include "platform/input/game_pad.h"
#include "tests/engine/input_fixture.h"

#include <memory>

namespace {

using namespace Magic::Input;
using inputtest::InputTest;
using testsupport::VirtualPad;

using PadTest = InputTest;

// CountConnectedPads() gives 2 because it takes in the plain joystick, while RescanXInputSlots()
// gives 1 because a plain joystick takes up no slot. The two numbers are not interchangeable when
// both kinds of pad are plugged in.
TEST_F(PadTest, DevicesAreKeyboardMouseThenPads) {
    VirtualPad pad;
    VirtualPad stick(VirtualPad::Kind::Joystick);
    Start();
    EXPECT_TRUE(input.GetDevice(0)->IsKeyboard());
    EXPECT_TRUE(input.GetDevice(1)->IsMouse());
    // The game controller before the plain joystick.
    EXPECT_EQ(input.GetDevice(2), input.GetPad(0));
    EXPECT_EQ(input.GetDevice(3), input.GetPad(1));
    EXPECT_TRUE(input.GetPad(0)->IsPad());
    EXPECT_TRUE(input.GetPad(1)->IsPad());
    EXPECT_EQ(input.CountConnectedPads(), 2);
    EXPECT_EQ(input.RescanXInputSlots(), 1);

    // Past the end: the do-nothing device, never pressed.
    for (Device* d : {input.GetDevice(7), input.GetDevice(-1), input.GetPad(2)}) {
        // Compared by address: an index with no device yields the one shared NullDevice rather
        // than a null pointer, so callers may query the result without a check.
        EXPECT_EQ(d, &NullDevice::Instance());
        EXPECT_FALSE(d->Pressed(kPadA));
        EXPECT_FALSE(d->IsPad());
    }
}

// Each button goes through a full cycle by itself: pressed, held over a second poll, released. The
// table ties SDL's button names to the engine's codes, so a swapped pair shows up as a failure in
// both rows.
TEST_F(PadTest, ButtonsAnswerInTheEngineCodes) {
    VirtualPad pad;
    Start();
    Device* p = input.GetPad(0);
    const struct {
        SDL_GameControllerButton button;
        int code;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, kPadA},
        {SDL_CONTROLLER_BUTTON_B, kPadB},
        {SDL_CONTROLLER_BUTTON_X, kPadX},
        {SDL_CONTROLLER_BUTTON_Y, kPadY},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kPadLeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kPadRightShoulder},
        {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
        {SDL_CONTROLLER_BUTTON_START, kPadStart},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, kPadLeftThumb},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, kPadRightThumb},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        pad.Button(c.button, true);
        input.Update();
        EXPECT_TRUE(p->Pressed(c.code));
        EXPECT_TRUE(p->Held(c.code));
        // Axis() answers for button codes too, with 1 while the button is down and 0 once it is
        // up.
        EXPECT_FLOAT_EQ(p->Axis(c.code), 1.0f);
        // Codes 0 to 35 are swept so that a button which also sets a second code is caught. The
        // sticks and triggers rest in the middle of this, so nothing else in the range may read
        // held.
        for (int other = 0; other < 36; ++other) {
            if (other == c.code) continue;
            EXPECT_FALSE(p->Held(other)) << "also " << other;
        }
        // Nothing changes before this poll. HeldBoth() needs the key down in the previous poll as
        // well as the current one, so it takes a second Update() to become true.
        input.Update();
        EXPECT_TRUE(p->HeldBoth(c.code));
        // The button has to come up before the next case, or that case's sweep would find it still
        // held.
        pad.Button(c.button, false);
        input.Update();
        EXPECT_TRUE(p->Released(c.code));
        EXPECT_FLOAT_EQ(p->Axis(c.code), 0.0f);
    }
    // Codes no pad has.
    for (int code : {10, 31, 42, 77, 80, -1, 1000}) {
        EXPECT_FALSE(p->Held(code));
        EXPECT_FLOAT_EQ(p->Axis(code), 0.0f);
    }
}

// The expected axis is (pull - 0.1) / 0.9, and zero inside the zone: 0.55 gives 0.45 / 0.9 = 0.5,
// and 0.6 gives 0.5 / 0.9 = 0.556. Whether the trigger counts as held is decided on this stretched
// value, not on the raw pull, which is why 0.55 is not yet held.
TEST_F(PadTest, TriggersHaveADeadZoneAndActAsButtonsBeyondHalf) {
    VirtualPad pad;
    Start();
    Device* p = input.GetPad(0);
    const struct {
        float pull, axis;
        bool held;
    } cases[] = {{0.0f, 0.0f, false},
                 {0.05f, 0.0f, false},
                 {0.55f, 0.5f, false},
                 {0.6f, 0.556f, true},
                 {1.0f, 1.0f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pull " << c.pull);
        pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.pull);
        pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.pull);
        input.Update();
        EXPECT_NEAR(p->Axis(kPadLeftTrigger), c.axis, 0.01f);
        EXPECT_NEAR(p->Axis(kPadRightTrigger), c.axis, 0.01f);
        EXPECT_EQ(p->Held(kPadLeftTrigger), c.held);
        EXPECT_EQ(p->Held(kPadRightTrigger), c.held);
    }
}

// Two dead zones are at work, both of 0.24 with the rest stretched by 1 / 0.76. Axis() on a single
// axis code applies the zone to that axis alone, while Stick() and Axis() on a stick code apply it
// to the length of the vector.
TEST_F(PadTest, SticksHaveDeadZonesAndPointUp) {
    VirtualPad pad;
    Start();
    Device* p = input.GetPad(0);

    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, 0.2f);
    input.Update();
    EXPECT_FLOAT_EQ(p->Axis(kPadLeftX), 0.0f);
    EXPECT_FLOAT_EQ(p->Stick(kPadLeftStick).x, 0.0f);
    // For a stick code Axis() returns the length of the stick's vector after the dead zone, so it
    // has no sign.
    EXPECT_FLOAT_EQ(p->Axis(kPadLeftStick), 0.0f);
    EXPECT_FALSE(p->Held(kPadLeftX));

    // SDL's sticks point down for positive y; the pad's up.
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    pad.Stick(SDL_CONTROLLER_AXIS_RIGHTY, -1.0f);
    input.Update();
    EXPECT_NEAR(p->Axis(kPadLeftX), 1.0f, 1e-4f);
    EXPECT_NEAR(p->Axis(kPadRightY), 1.0f, 1e-4f);
    EXPECT_NEAR(p->Stick(kPadLeftStick).x, 1.0f, 1e-4f);
    EXPECT_NEAR(p->Stick(kPadRightStick).y, 1.0f, 1e-4f);
    EXPECT_TRUE(p->Pressed(kPadLeftX));
    EXPECT_TRUE(p->Pressed(kPadRightY));
    EXPECT_TRUE(p->Held(kPadLeftStick));

    // Beyond half either way counts as held.
    pad.Stick(SDL_CONTROLLER_AXIS_RIGHTX, -0.8f);
    pad.Stick(SDL_CONTROLLER_AXIS_RIGHTY, 0.0f);
    input.Update();
    // A push of -0.8 gives -(0.56 / 0.76), about -0.737. The sign survives the dead zone, and the
    // size is what gets compared with a half.
    EXPECT_NEAR(p->Axis(kPadRightX), -(0.8f - 0.24f) / 0.76f, 1e-3f);
    EXPECT_TRUE(p->Held(kPadRightX));
    EXPECT_FALSE(p->Held(kPadRightY));

    // The vector's length, not each axis, against the radial zone.
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, 0.2f);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTY, -0.2f);
    input.Update();
    EXPECT_FLOAT_EQ(p->Axis(kPadLeftY), 0.0f);
    EXPECT_NEAR(p->Axis(kPadLeftStick), (0.28284f - 0.24f) / 0.76f, 1e-3f);
    EXPECT_GT(p->Stick(kPadLeftStick).y, 0.0f);
    // A code that is not a stick gives a zero vector.
    EXPECT_FLOAT_EQ(p->Stick(kPadA).x, 0.0f);
}

// A button, a stick and a trigger are all in use at the moment of unplugging, so that each kind of
// input is seen to fall back to rest.
TEST_F(PadTest, AnUnpluggedPadReadsReleasedAndResumesWhenPluggedBack) {
    VirtualPad pad;
    Start();
    Device* p = input.GetPad(0);
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    input.Update();
    ASSERT_TRUE(p->Held(kPadA));

    pad.Unplug();
    // The poll that finds the pad gone turns a held button into an ordinary release, so code
    // waiting for the release still gets it. The following poll clears that edge again.
    input.Update();
    EXPECT_FALSE(p->IsConnected());
    EXPECT_EQ(input.CountConnectedPads(), 0);
    EXPECT_EQ(input.RescanXInputSlots(), 0);
    EXPECT_TRUE(p->Released(kPadA));
    input.Update();
    EXPECT_FALSE(p->Held(kPadA));
    EXPECT_FALSE(p->Released(kPadA));
    EXPECT_FLOAT_EQ(p->Axis(kPadLeftX), 0.0f);
    EXPECT_FLOAT_EQ(p->Axis(kPadRightTrigger), 0.0f);
    // The device stays in its place.
    EXPECT_EQ(input.GetPad(0), p);

    // The same Device pointer is read after plugging back in. B is a fresh press, while the A that
    // was down at the unplugging must not come back with the pad.
    pad.Plug();
    pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    input.Update();
    EXPECT_TRUE(p->IsConnected());
    EXPECT_EQ(input.CountConnectedPads(), 1);
    EXPECT_TRUE(p->Pressed(kPadB));
    EXPECT_FALSE(p->Held(kPadA));
}

// Slots belong to particular pads. While the first is away the second stays at index 1 instead of
// moving down, so a player does not change pads halfway through.
TEST_F(PadTest, APadTakesItsOwnSlotBackAfterAnother) {
    VirtualPad first;
    VirtualPad second;
    Start();
    Device* p0 = input.GetPad(0);
    Device* p1 = input.GetPad(1);
    first.Unplug();
    input.Update();
    EXPECT_FALSE(p0->IsConnected());
    EXPECT_TRUE(p1->IsConnected());

    first.Plug();
    // Different buttons on the two pads show which one feeds which device; had they traded places,
    // X and Y would arrive the other way round.
    first.Button(SDL_CONTROLLER_BUTTON_X, true);
    second.Button(SDL_CONTROLLER_BUTTON_Y, true);
    input.Update();
    EXPECT_TRUE(p0->Held(kPadX));
    EXPECT_TRUE(p1->Held(kPadY));
    EXPECT_FALSE(p1->Held(kPadX));
}

TEST_F(PadTest, APadPluggedInLaterIsNotAdded) {
    // Start() comes before the pad is made, the reverse of the other tests. The pad list is
    // settled at initialisation, so a later Update() leaves GetPad(0) as the do-nothing device.
    Start();
    VirtualPad late;
    input.Update();
    EXPECT_EQ(input.GetPad(0), &NullDevice::Instance());
    EXPECT_EQ(input.CountConnectedPads(), 0);
    // Its slot is seen, for the question whether the pads changed.
    EXPECT_EQ(input.RescanXInputSlots(), 1);
}

// A motor gets twice the size of the requested strength, capped at 0xFFFF: 16000 becomes 32000, -7
// becomes 14, and 40000 would be 80000 and so is capped. The rows depend on their order, since -1
// keeps what the row before had set: low stays at 32000 in the second row, high at 0xFFFF in the
// third.
TEST_F(PadTest, VibrationDrivesTheMotorsAtTwiceTheStrength) {
    VirtualPad pad;
    Start();
    Device* p = input.GetPad(0);
    const struct {
        int left, right;
        Uint16 low, high;
    } cases[] = {
        {16000, 8000, 32000, 16000},
        {-1, 40000, 32000, 0xFFFF}, // -1 leaves the motor; too strong is capped
        {32767, -1, 65534, 0xFFFF},
        {-16000, 0, 32000, 0}, // a negative power shakes as hard as the positive one
        {0, -7, 0, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.right);
        EXPECT_TRUE(p->Vibrate(c.left, c.right));
        EXPECT_EQ(pad.lowRumble, c.low);
        EXPECT_EQ(pad.highRumble, c.high);
    }
    EXPECT_TRUE(p->StopVibration());
    EXPECT_EQ(pad.lowRumble, 0);
    EXPECT_EQ(pad.highRumble, 0);
    // The count is taken after the first stop, so an equal count afterwards proves that the second
    // stop sent nothing to the pad.
    const int calls = pad.rumbleCalls;
    EXPECT_FALSE(p->StopVibration()); // not vibrating: nothing sent
    EXPECT_EQ(pad.rumbleCalls, calls);
}

// These calls go straight to the platform's slots, beneath the engine's devices. Slots without a
// pad and numbers that are no slot at all both answer false, so a caller need not check the range
// first.
TEST_F(PadTest, SlotCapabilitiesTellWhatThePadHas) {
    VirtualPad pad;
    Start();
    platform::input::PadCapabilities caps{};
    ASSERT_TRUE(platform::input::PadGetCapabilities(0, &caps));
    EXPECT_EQ(caps.subType, 1);
    // Only three buttons are masked out and compared; the pad may report further ones.
    EXPECT_EQ(caps.parts.buttons &
                  (platform::input::kPadA | platform::input::kPadStart | platform::input::kPadUp),
              platform::input::kPadA | platform::input::kPadStart | platform::input::kPadUp);
    EXPECT_NE(caps.parts.leftTrigger, 0);
    EXPECT_NE(caps.parts.rightX, 0);
    EXPECT_EQ(caps.leftMotor, 0xFFFF);
    for (int slot : {1, 3, -1, 4})
        EXPECT_FALSE(platform::input::PadGetCapabilities(slot, &caps)) << slot;
    platform::input::PadState state;
    EXPECT_FALSE(platform::input::PadGetState(7, &state));
    EXPECT_FALSE(platform::input::PadSetVibration(-2, 1, 1));
}

TEST_F(PadTest, AJoystickReadsAsAGenericPad) {
    VirtualPad stick(VirtualPad::Kind::Joystick);
    Start();
    Device* p = input.GetPad(0);
    ASSERT_TRUE(p->IsConnected());

    // A generic pad's buttons keep the joystick's own numbers as their codes, so button 15 is read
    // as code 15 without a table of names.
    stick.Button(0, true);
    stick.Button(15, true);
    stick.Axis(0, 32767);  // x: left stick right
    stick.Axis(1, 32767);  // y: down, which the pad reports as negative
    stick.Axis(3, -32768); // x rotation: right stick left
    input.Update();
    EXPECT_TRUE(p->Pressed(0));
    EXPECT_TRUE(p->Held(15));
    EXPECT_FALSE(p->Held(1));
    EXPECT_NEAR(p->Axis(kPadLeftX), 1.0f, 1e-4f);
    EXPECT_NEAR(p->Axis(kPadLeftY), -1.0f, 1e-4f);
    EXPECT_NEAR(p->Axis(kPadRightX), -1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p->Axis(kPadRightY), 0.0f);

    // Z above the centre is the left trigger, below it the right.
    const struct {
        Sint16 z;
        float left, right;
    } triggers[] = {{0, 0.0f, 0.0f}, {32767, 1.0f, 0.0f}, {-32768, 0.0f, 1.0f}, {-3277, 0.0f, 0.0f}};
    // Both triggers share one axis, so they cannot be pulled at the same time here. The value
    // -3277 is about a tenth of the range: without a dead zone the right trigger would read 0.1
    // instead of zero.
    for (const auto& t : triggers) {
        SCOPED_TRACE(t.z);
        stick.Axis(2, t.z);
        input.Update();
        EXPECT_NEAR(p->Axis(kPadLeftTrigger), t.left, 1e-4f);
        EXPECT_NEAR(p->Axis(kPadRightTrigger), t.right, 1e-4f);
    }

    // The hat as directions; a diagonal gives two.
    const struct {
        Uint8 hat;
        bool up, right, down, left;
    } hats[] = {
        {SDL_HAT_CENTERED, false, false, false, false}, {SDL_HAT_UP, true, false, false, false},
        {SDL_HAT_RIGHTUP, true, true, false, false},    {SDL_HAT_RIGHT, false, true, false, false},
        {SDL_HAT_RIGHTDOWN, false, true, true, false},  {SDL_HAT_DOWN, false, false, true, false},
        {SDL_HAT_LEFTDOWN, false, false, true, true},   {SDL_HAT_LEFT, false, false, false, true},
        {SDL_HAT_LEFTUP, true, false, false, true},
    };
    for (const auto& h : hats) {
        // The cast makes the trace print a number; a Uint8 would be streamed as a character.
        SCOPED_TRACE(static_cast<int>(h.hat));
        // Setting the hat replaces its whole position, so no release is needed between cases, and
        // each direction left out of a row must read up again.
        stick.Hat(h.hat);
        input.Update();
        EXPECT_EQ(p->Held(kPadUp), h.up);
        EXPECT_EQ(p->Held(kPadRight), h.right);
        EXPECT_EQ(p->Held(kPadDown), h.down);
        EXPECT_EQ(p->Held(kPadLeft), h.left);
    }
}

// The same promise as for a game controller, but for a generic pad: the device pointer stays
// valid, reads at rest while unplugged, and picks up the joystick again without a new
// Initialize().
TEST_F(PadTest, AJoystickUnpluggedReadsReleasedAndIsFoundAgain) {
    VirtualPad stick(VirtualPad::Kind::Joystick);
    Start();
    Device* p = input.GetPad(0);
    stick.Button(3, true);
    stick.Axis(0, -32768);
    input.Update();
    ASSERT_TRUE(p->Held(3));

    stick.Unplug();
    input.Update();
    EXPECT_FALSE(p->IsConnected());
    EXPECT_FALSE(p->Held(3));
    EXPECT_FLOAT_EQ(p->Axis(kPadLeftX), 0.0f);

    stick.Plug();
    stick.Button(4, true);
    input.Update();
    EXPECT_TRUE(p->IsConnected());
    EXPECT_TRUE(p->Pressed(4));
    EXPECT_FALSE(p->Held(3));
}

// Full strength, 32767, reaches 0xFFFF here, where a game controller's doubling stops at 65534.
// Half strength, 16384, should land near 0x8000, and the tolerance of 8 leaves room for rounding
// in the scaling.
TEST_F(PadTest, AJoystickVibratesWithForceScaledFromStrength) {
    VirtualPad stick(VirtualPad::Kind::Joystick);
    Start();
    Device* p = input.GetPad(0);
    EXPECT_TRUE(p->Vibrate(32767, 16384));
    EXPECT_EQ(stick.lowRumble, 0xFFFF);
    EXPECT_NEAR(stick.highRumble, 0x8000, 8);
    EXPECT_TRUE(p->StopVibration());
    EXPECT_EQ(stick.lowRumble, 0);
    EXPECT_EQ(stick.highRumble, 0);
}

} // namespace
