// Controllers and the console pad ports: pads and the keyboard in the game's
// button codes, the ports they serve by the players' input way, the console
// records made from them, vibration timing, unplugging and the "-r" check.
#include "port/controller.h"

#include "engine/Input/InputSystem.h"
#include "engine/Input/Keyboard.h"
#include "platform/input/key_codes.h"
#include "port/app_shell.h"
#include "port/console_pad.h"
#include "port/frame_script.h"
#include "tools/testing/sdl_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::VirtualPad;

double g_nowMs = 0.0;
double FakeClock() {
    return g_nowMs;
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = QXVControllerManager_GetInstance();
        // Every test starts from a fresh program state.
        for (int i = 0; i < QXVControllerManager::kControllers; ++i) {
            delete manager->controllers[i];
            manager->controllers[i] = new QXVController(manager->inputSystem, i);
        }
        manager->primaryIndex = -1;
        for (int i = 0; i < kKeyTableSize; ++i)
            KeyTable[i] = DefaultKeyTable[i];
        for (int& way : InputWay)
            way = 1;
        TwoPlayerPadSetting = 0;
        ReDetectInput = 0;
        std::memset(PadRawPorts, 0, sizeof PadRawPorts);
        std::memset(PadRawPortsPrevious, 0, sizeof PadRawPortsPrevious);
        std::memset(ConsolePads, 0, sizeof ConsolePads);
        for (int p = 0; p < kConsolePadPorts; ++p)
            ConsolePads[p].statusRef = &status[p];
        g_nowMs = 0.0;
        QXVControllerClockSet(FakeClock);
    }

    void TearDown() override {
        manager->inputSystem->Shutdown();
        QXVControllerClockSet(nullptr);
        for (auto& p : ConsolePads)
            p.statusRef = nullptr;
    }

    // Plugs in `count` game controllers and starts the input, with the window
    // focused so the keyboard reads.
    void Start(int count = 0) {
        for (int i = 0; i < count; ++i)
            pads.push_back(std::make_unique<VirtualPad>());
        ASSERT_TRUE(manager->inputSystem->Initialize(sdl.window()));
        sdl.Focus(true);
        manager->inputSystem->Update();
    }

    void Key(int engineKey, bool down) {
        const int key = platform::input::ScancodeOfKeyCode(Magic::Input::KeyCodeTable[engineKey]);
        sdl.Key(static_cast<SDL_Scancode>(key), down);
    }
    // The key the current table gives a button code.
    void ButtonKey(int code, bool down) { Key(KeyTable[code].key, down); }

    testsupport::SdlInputSession sdl;
    std::vector<std::unique_ptr<VirtualPad>> pads;
    QXVControllerManager* manager = nullptr;
    std::uint32_t status[kConsolePadPorts] = {};
};

// Engine keys named in the tests.
constexpr int kKeyUp = 120, kKeyLeft = 122, kKeyRight = 123, kKeyDown = 125, kKeyJ = 35;

TEST_F(ControllerTest, OnePadServesPlayerOneAndTheKeyboardPlayerTwo) {
    Start(1);
    pads[0]->Button(SDL_CONTROLLER_BUTTON_A, true);
    ButtonKey(kButtonB + kPlayer2CodeOffset, true); // NUMPAD1
    qzPadReadAll();

    EXPECT_EQ(ConsolePads[0].held, kPadA);
    EXPECT_EQ(ConsolePads[0].pressed, kPadA);
    EXPECT_EQ(ConsolePads[1].held, kPadB);
    EXPECT_EQ(ConsolePads[1].notHeld, ~kPadB);
    for (int p = 0; p < kConsolePadPorts; ++p) {
        EXPECT_EQ(ConsolePads[p].supportMask, kConsoleSupportMask);
        EXPECT_EQ(status[p], kConsolePadPresent);
    }
    // Player 1's keys do nothing while a pad serves player 1.
    ButtonKey(kButtonStart, true);
    qzPadReadAll();
    EXPECT_EQ(ConsolePads[0].held, kPadA);
    EXPECT_EQ(ConsolePads[0].pressed, 0u);
}

TEST_F(ControllerTest, APadGoesToTheFirstPortThatTakesPads) {
    InputWay[0] = 0;
    Start(1);
    pads[0]->Button(SDL_CONTROLLER_BUTTON_START, true);
    ButtonKey(kButtonStart, true); // RETURN
    ButtonKey(kButtonX + kPlayer2CodeOffset, true);
    qzPadReadAll();
    EXPECT_EQ(ConsolePads[0].held, kPadStart); // the keyboard, player 1's keys
    EXPECT_EQ(ConsolePads[1].held, kPadStart); // the pad
}

TEST_F(ControllerTest, TwoPadsServeBothPlayersAndLaterPortsStayReleased) {
    Start(2);
    pads[0]->Button(SDL_CONTROLLER_BUTTON_X, true);
    pads[1]->Button(SDL_CONTROLLER_BUTTON_Y, true);
    qzPadReadAll();
    EXPECT_EQ(ConsolePads[0].held, kPadX);
    EXPECT_EQ(ConsolePads[1].held, kPadY);
    EXPECT_EQ(ConsolePads[2].held, 0u);
    EXPECT_EQ(ConsolePads[3].held, 0u);
}

TEST_F(ControllerTest, PadSticksAndTriggersBecomeConsoleValues) {
    Start(1);
    VirtualPad& pad = *pads[0];
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTY, -1.0f); // up
    pad.Stick(SDL_CONTROLLER_AXIS_RIGHTY, 1.0f);
    pad.Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    qzPadReadAll();
    // Sticks are read as value / 32768, so a full push is -127 one way and
    // 126 (32767 / 32768 x 127, truncated) the other.
    const PadRawState& raw = PadRawPorts[0];
    EXPECT_EQ(raw.leftX, 126);
    EXPECT_EQ(raw.leftY, 126);
    EXPECT_EQ(raw.rightY, -126);
    EXPECT_EQ(raw.rightTrigger, 255);
    EXPECT_EQ(raw.leftTrigger, 0);

    const ConsolePadRecord& r = ConsolePads[0];
    EXPECT_EQ(r.stickX, 224);  // 126 * 128 / 72
    EXPECT_EQ(r.stickY, -224); // up is negative on the console
    EXPECT_EQ(r.stick2Y, -126);
    EXPECT_EQ(r.triggerR, 255);
    EXPECT_EQ(r.triggerL, 0);
    // A trigger held past half is the R button too.
    EXPECT_EQ(r.held, kPadLeft | kPadR);

    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    qzPadReadAll();
    EXPECT_EQ(PadRawPorts[0].leftX, -127);
    EXPECT_EQ(r.stickX, -225);
}

TEST_F(ControllerTest, TheRightStickSidewaysIsLAndR) {
    Start(1);
    VirtualPad& pad = *pads[0];
    pad.Stick(SDL_CONTROLLER_AXIS_RIGHTX, -1.0f);
    qzPadReadAll();
    EXPECT_EQ(ConsolePads[0].held, kPadL);
    EXPECT_EQ(ConsolePads[0].triggerL, 254); // 2 x 127 with the trigger released
    EXPECT_EQ(ConsolePads[0].triggerR, 0);

    pad.Stick(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f);
    qzPadReadAll();
    EXPECT_EQ(ConsolePads[0].held, kPadR);
    EXPECT_EQ(ConsolePads[0].pressed, kPadR);
    EXPECT_EQ(ConsolePads[0].released, kPadL);
    EXPECT_EQ(ConsolePads[0].triggerR, 252); // 2 x 126
    EXPECT_EQ(ConsolePads[0].triggerL, 0);
}

TEST_F(ControllerTest, KeyboardDirectionsMakeTheStick) {
    Start();
    const struct {
        std::vector<int> keys;
        int rawX, rawY;
        std::int16_t stickX, stickY;
        std::uint32_t held;
    } cases[] = {
        {{}, 0, 0, 0, 0, 0},
        {{kKeyLeft}, -128, 0, -227, 0, kPadLeft},
        {{kKeyLeft, kKeyRight}, 127, 0, 225, 0, kPadLeft | kPadRight},
        {{kKeyDown}, 0, -128, 0, 227, kPadDown},
        {{kKeyUp, kKeyDown}, 0, 127, 0, -225, kPadUp | kPadDown},
    };
    for (const auto& c : cases) {
        for (int k : c.keys)
            Key(k, true);
        qzPadReadAll();
        SCOPED_TRACE(testing::Message()
                     << "keys " << c.keys.size() << " first " << (c.keys.empty() ? -1 : c.keys[0]));
        EXPECT_EQ(PadRawPorts[0].leftX, c.rawX);
        EXPECT_EQ(PadRawPorts[0].leftY, c.rawY);
        EXPECT_EQ(ConsolePads[0].stickX, c.stickX);
        EXPECT_EQ(ConsolePads[0].stickY, c.stickY);
        EXPECT_EQ(ConsolePads[0].held, c.held);
        for (int k : c.keys)
            Key(k, false);
    }
}

TEST_F(ControllerTest, KeyboardTriggersAndPlayerTwosKeys) {
    Start();
    ButtonKey(kButtonL, true);                      // Q
    ButtonKey(kButtonR + kPlayer2CodeOffset, true); // MULTIPLY
    ButtonKey(kButtonUp + kPlayer2CodeOffset, true);
    qzPadReadAll();
    EXPECT_EQ(ConsolePads[0].held, kPadL);
    EXPECT_EQ(ConsolePads[0].triggerL, 255);
    EXPECT_EQ(ConsolePads[0].triggerR, 0);
    EXPECT_EQ(ConsolePads[1].held, kPadR | kPadUp);
    EXPECT_EQ(ConsolePads[1].triggerR, 255);
    EXPECT_EQ(ConsolePads[1].stickY, -225);
    // The keyboard serves only the first two ports.
    EXPECT_EQ(ConsolePads[2].held, 0u);
}

TEST_F(ControllerTest, SpaceAndEscapeArePressesOfAAndB) {
    Start();
    QXVController* kb = manager->GetKeyboard();
    ASSERT_NE(kb, nullptr);
    Key(Magic::Input::kKeySpace, true);
    Key(Magic::Input::kKeyEscape, true);
    QXVControllerManagerUpdate(manager);
    EXPECT_TRUE(kb->Pressed(kButtonA));
    EXPECT_FALSE(kb->Held(kButtonA));
    EXPECT_TRUE(kb->Pressed(kButtonB));
    EXPECT_FALSE(kb->Held(kButtonB));
    // Only player 1's A and B.
    EXPECT_FALSE(kb->Pressed(kButtonA + kPlayer2CodeOffset));
    EXPECT_FLOAT_EQ(kb->Axis(kAxisLeftX), 0.0f);
}

TEST_F(ControllerTest, TheKeyTableChoosesTheKeysAndBadEntriesAreNoKey) {
    Start();
    QXVController* kb = manager->GetKeyboard();
    KeyTable[kButtonA].key = kKeyJ;
    Key(kKeyJ, true);
    Key(DefaultKeyTable[kButtonA].key, true); // X, A's default key
    QXVControllerManagerUpdate(manager);
    EXPECT_TRUE(kb->Held(kButtonA));
    Key(kKeyJ, false);
    QXVControllerManagerUpdate(manager);
    EXPECT_FALSE(kb->Held(kButtonA));

    // A table entry past the engine's keys (the key list names one) or -1,
    // and button codes outside the table, are no key at all.
    for (int k = 0; k < Magic::Input::kKeyCodeCount; ++k)
        Key(k, true);
    KeyTable[kButtonB].key = kEngineKeyCount;
    KeyTable[kButtonX].key = kNoKey;
    KeyTable[kButtonY].key = 100000;
    QXVControllerManagerUpdate(manager);
    EXPECT_TRUE(kb->Held(kButtonStart));
    for (int code : {int(kButtonB), int(kButtonX), int(kButtonY), 32, 35, 36, -1, 1000}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(kb->Held(code));
    }
    EXPECT_FALSE(kb->Pressed(-1));
}

TEST_F(ControllerTest, PadButtonCodesOutsideTheMapAnswerNothing) {
    Start(1);
    QXVController* pad = manager->GetConnected(0);
    ASSERT_NE(pad, nullptr);
    pads[0]->Button(SDL_CONTROLLER_BUTTON_A, true);
    pads[0]->Stick(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    QXVControllerManagerUpdate(manager);
    EXPECT_TRUE(pad->Pressed(kButtonA));
    EXPECT_NEAR(pad->Axis(kAxisLeftX), 1.0f, 1e-4f);
    for (int code : {17, 18, -1, 1000}) {
        EXPECT_FALSE(pad->Held(code));
        EXPECT_FALSE(pad->Pressed(code));
        EXPECT_FLOAT_EQ(pad->Axis(code), 0.0f);
    }
}

TEST_F(ControllerTest, AnyControllerCombinesTheKeyboardAndThePads) {
    Start(1);
    QXVControllerManagerUpdate(manager);
    QXVController* all = manager->GetAll();
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->Held(kButtonStart));

    ButtonKey(kButtonStart, true);
    QXVControllerManagerUpdate(manager);
    EXPECT_TRUE(all->Pressed(kButtonStart));
    EXPECT_EQ(manager->FindStartPressed(), 0); // the keyboard

    ButtonKey(kButtonStart, false);
    pads[0]->Button(SDL_CONTROLLER_BUTTON_START, true);
    QXVControllerManagerUpdate(manager);
    EXPECT_TRUE(all->Pressed(kButtonStart));
    EXPECT_TRUE(all->Held(kButtonStart));
    EXPECT_EQ(manager->FindStartPressed(), 2); // the pad's controller

    QXVControllerManagerUpdate(manager);
    EXPECT_FALSE(all->Pressed(kButtonStart));
    EXPECT_EQ(manager->FindStartPressed(), -1);
    EXPECT_FLOAT_EQ(all->Axis(kAxisLeftX), 0.0f);
    EXPECT_FALSE(all->Vibrate(100, 100));
    EXPECT_FALSE(all->IsConnected());
    EXPECT_EQ(pads[0]->rumbleCalls, 0);
}

TEST_F(ControllerTest, AnUnpluggedPadReadsReleasedAndPluggingItBackResumes) {
    Start(1);
    VirtualPad& pad = *pads[0];
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    pad.Stick(SDL_CONTROLLER_AXIS_RIGHTY, 1.0f);
    qzPadReadAll();
    ASSERT_EQ(ConsolePads[0].held, kPadA);

    pad.Unplug();
    qzPadReadAll();
    EXPECT_EQ(ConsolePads[0].held, 0u);
    EXPECT_EQ(ConsolePads[0].released, kPadA);
    EXPECT_EQ(ConsolePads[0].stickX, 0);
    EXPECT_EQ(ConsolePads[0].stick2Y, 0);
    // Player 1 falls back to the keyboard meanwhile.
    ButtonKey(kButtonB, true);
    qzPadReadAll();
    EXPECT_EQ(ConsolePads[0].held, kPadB);
    ButtonKey(kButtonB, false);

    pad.Plug();
    pad.Button(SDL_CONTROLLER_BUTTON_Y, true);
    qzPadReadAll();
    EXPECT_EQ(ConsolePads[0].held, kPadY);
    EXPECT_EQ(ConsolePads[0].pressed, kPadY);
}

TEST_F(ControllerTest, AnUnpluggedPadOnALaterPortLeavesItReleased) {
    Start(3);
    pads[2]->Button(SDL_CONTROLLER_BUTTON_B, true);
    pads[2]->Stick(SDL_CONTROLLER_AXIS_LEFTY, 1.0f); // down
    qzPadReadAll();
    ASSERT_EQ(ConsolePads[2].held, kPadB);
    ASSERT_EQ(ConsolePads[2].stickY, 224); // full down

    pads[2]->Unplug();
    qzPadReadAll();
    EXPECT_EQ(ConsolePads[2].held, 0u);
    EXPECT_EQ(ConsolePads[2].released, kPadB);
    EXPECT_EQ(ConsolePads[2].stickY, 0);
    EXPECT_EQ(PadRawPorts[2].status, 0);
}

TEST_F(ControllerTest, RedetectionSetsTheInputWaysByThePadsConnected) {
    const struct {
        int pads;
        int before[2];
        int after[2];
    } cases[] = {
        {0, {1, 1}, {0, 0}}, {0, {0, 1}, {0, 0}},                      // no pad: both keyboard
        {1, {1, 1}, {1, 0}}, {1, {0, 0}, {1, 0}}, {1, {0, 1}, {0, 1}}, // the pad stays where it is
        {2, {0, 0}, {1, 1}}, {3, {0, 1}, {1, 1}},                      // both pads
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.pads << " pads from {" << c.before[0] << ", " << c.before[1] << "}");
        pads.clear();
        Start(c.pads);
        const auto redetect = [&c](int commandLineR) {
            InputWay[0] = c.before[0];
            InputWay[1] = c.before[1];
            ReDetectInput = commandLineR;
            InputWayRedetect();
        };
        redetect(1);
        EXPECT_EQ(InputWay[0], c.after[0]);
        EXPECT_EQ(InputWay[1], c.after[1]);
        redetect(0); // without "-r" nothing changes
        EXPECT_EQ(InputWay[0], c.before[0]);
        EXPECT_EQ(InputWay[1], c.before[1]);
        manager->inputSystem->Shutdown();
    }
}

TEST_F(ControllerTest, AnUntimedVibrationStopsAfterASecondAndKeepsItsStrength) {
    Start(1);
    QXVController* pad = manager->GetConnected(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->Vibrate(16000, 16000));
    EXPECT_FALSE(pad->Vibrate(16000, 16000)); // the same strength: the motor runs already
    EXPECT_EQ(pads[0]->rumbleCalls, 1);
    EXPECT_EQ(pads[0]->lowRumble, 32000);

    g_nowMs = 999.0;
    pad->Update();
    EXPECT_EQ(pads[0]->lowRumble, 32000);
    g_nowMs = 1000.0;
    pad->Update();
    EXPECT_EQ(pads[0]->lowRumble, 0);
    // Stopped, but the strength is kept: the same one does not start it again.
    EXPECT_FALSE(pad->Vibrate(16000, 16000));
    EXPECT_EQ(pads[0]->lowRumble, 0);
    pad->StopVibration(); // the motor is off already; this forgets the strength
    EXPECT_TRUE(pad->Vibrate(16000, 16000));
    EXPECT_EQ(pads[0]->lowRumble, 32000);
    EXPECT_TRUE(pad->Vibrate(8000, 8000)); // a new strength restarts at once
    EXPECT_EQ(pads[0]->lowRumble, 16000);
}

TEST_F(ControllerTest, ATimedVibrationCannotBeStoppedEarly) {
    Start(1);
    QXVController* pad = manager->GetConnected(0);
    g_nowMs = 100.0;
    EXPECT_TRUE(pad->VibrateTimed(20000, 10000, 250.0));
    EXPECT_EQ(pads[0]->highRumble, 20000);
    EXPECT_FALSE(pad->StopVibration());
    EXPECT_EQ(pads[0]->lowRumble, 40000);

    g_nowMs = 350.0;
    pad->Update();
    EXPECT_EQ(pads[0]->lowRumble, 0);
    EXPECT_EQ(pad->Strength(), 0);
    const int calls = pads[0]->rumbleCalls;
    g_nowMs = 5000.0;
    pad->Update();
    EXPECT_EQ(pads[0]->rumbleCalls, calls);
}

TEST_F(ControllerTest, TheKeyboardNeverVibrates) {
    Start();
    QXVController* kb = manager->GetKeyboard();
    EXPECT_FALSE(kb->Vibrate(100, 100));
    EXPECT_FALSE(kb->VibrateTimed(100, 100, 10.0));
    EXPECT_FALSE(kb->StopVibration());
    EXPECT_EQ(manager->GetConnected(0), nullptr);
}

TEST_F(ControllerTest, TheGamesVibrationRequestsGoToTheServingPad) {
    Start(2);
    QXVControllerVibrate(1, 1, 7000, 7000);
    EXPECT_EQ(pads[1]->lowRumble, 14000);
    EXPECT_EQ(pads[0]->rumbleCalls, 0);
    QXVControllerVibrate(1, 0, 0, 0);
    EXPECT_EQ(pads[1]->lowRumble, 0);

    // A port on the keyboard, a mode that means nothing, a port with no pad.
    InputWay[0] = 0;
    QXVControllerVibrate(0, 1, 7000, 7000);
    QXVControllerVibrate(1, 3, 7000, 7000);
    QXVControllerVibrate(2, 1, 7000, 7000);
    EXPECT_EQ(pads[0]->rumbleCalls, 0);
    EXPECT_EQ(pads[1]->lowRumble, 0);

    // A primary controller beyond the four ports maps port 0 past them.
    InputWay[0] = 1;
    manager->primaryIndex = 5;
    EXPECT_EQ(QXVVibrationPort(0), 5);
    EXPECT_EQ(QXVVibrationPort(5), 0);
    QXVControllerVibrate(0, 1, 7000, 7000);
    EXPECT_EQ(pads[0]->rumbleCalls, 0);
    manager->primaryIndex = -1;

    TwoPlayerPadSetting = 2;
    EXPECT_EQ(QXVVibrationPort(1), 1);
    EXPECT_EQ(QXVVibrationPort(0), 0);
}

TEST_F(ControllerTest, RecordsAreFoundByPortIdentifier) {
    const struct {
        int id, fallback, record;
    } cases[] = {{0, 3, 0}, {6, 0, 1}, {12, 0, 2}, {18, 0, 3}, {24, 0, 0}, {1, 2, 2}, {5, -1, 0}, {5, 4, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(qzPadRecordGet(c.id, c.fallback), &ConsolePads[c.record]) << c.id << " / " << c.fallback;
    }
}

// A script's held buttons reach the first port for exactly their frames, and
// its directions push the stick as the keyboard's arrows do.
TEST_F(ControllerTest, AScriptHoldsItsButtonsForItsFramesAndPushesTheStick) {
    Start();
    ASSERT_TRUE(FrameScriptParse("10 hold 3 RIGHT A\n20 press LEFT UP\n"));
    struct Row {
        long frame;
        std::uint32_t held;
        int leftX, leftY;
    };
    const Row rows[] = {
        {9, 0, 0, 0},
        {10, kPadRight | kPadA, 127, 0},
        {12, kPadRight | kPadA, 127, 0},
        {13, 0, 0, 0},
        {20, kPadLeft | kPadUp, -128, 127},
        {21, 0, 0, 0},
    };
    for (const Row& r : rows) {
        FrameScriptFrameSet(r.frame);
        qzPadReadAll();
        EXPECT_EQ(ConsolePads[0].held, r.held) << r.frame;
        EXPECT_EQ(PadRawPorts[0].leftX, r.leftX) << r.frame;
        EXPECT_EQ(PadRawPorts[0].leftY, r.leftY) << r.frame;
    }
    FrameScriptClear();
    FrameScriptFrameSet(-1);
}

// A stick line holds a pad's stick position on its port for its frames, the
// record scaled as a pad's; a later line wins where two overlap and a
// direction button pushes its own axis over it. Positions past a pad's range
// and missing or extra words are refused.
TEST_F(ControllerTest, AScriptStickLineHoldsTheStickAtItsPosition) {
    Start();
    ASSERT_TRUE(FrameScriptParse("10 stick 3 90 -37\n11 stick 1 -128 127\n20 stick2 2 5 6\n"
                                 "21 press RIGHT2\n30 stick 1 -20 0\n30 press UP\n"));
    struct Row {
        long frame;
        int x0, y0, x1, y1;
        std::int16_t recordX0, recordY0;
    };
    const Row rows[] = {
        {9, 0, 0, 0, 0, 0, 0},
        {10, 90, -37, 0, 0, 160, 65},
        {11, -128, 127, 0, 0, -227, -225},
        {12, 90, -37, 0, 0, 160, 65},
        {13, 0, 0, 0, 0, 0, 0},
        {20, 0, 0, 5, 6, 0, 0},
        {21, 0, 0, 127, 6, 0, 0},
        {22, 0, 0, 0, 0, 0, 0},
        {30, -20, 127, 0, 0, -35, -225},
    };
    for (const Row& r : rows) {
        FrameScriptFrameSet(r.frame);
        qzPadReadAll();
        EXPECT_EQ(PadRawPorts[0].leftX, r.x0) << r.frame;
        EXPECT_EQ(PadRawPorts[0].leftY, r.y0) << r.frame;
        EXPECT_EQ(PadRawPorts[1].leftX, r.x1) << r.frame;
        EXPECT_EQ(PadRawPorts[1].leftY, r.y1) << r.frame;
        EXPECT_EQ(ConsolePads[0].stickX, r.recordX0) << r.frame;
        EXPECT_EQ(ConsolePads[0].stickY, r.recordY0) << r.frame;
    }
    for (const char* bad : {"5 stick 1 128 0\n", "5 stick 1 0 -129\n", "5 stick 0 1 1\n", "5 stick 1 1\n",
                            "5 stick 1 1 1 1\n", "5 stick3 1 1 1\n"})
        EXPECT_FALSE(FrameScriptParse(bad)) << bad;
    EXPECT_TRUE(FrameScriptParse("5 stick 1 127 -128\n"));
    FrameScriptClear();
    FrameScriptFrameSet(-1);
}

// Names ending in 2 press the second port's buttons and push its stick; the
// first port keeps only its own, and a line may hold buttons on both.
TEST_F(ControllerTest, AScriptPressesTheSecondPortWithItsOwnNames) {
    Start();
    ASSERT_TRUE(FrameScriptParse("10 hold 2 START2 A\n20 press LEFT2\n30 press X\n"));
    struct Row {
        long frame;
        std::uint32_t held0, held1;
        int leftX1;
    };
    const Row rows[] = {
        {9, 0, 0, 0},
        {10, kPadA, kPadStart, 0},
        {11, kPadA, kPadStart, 0},
        {12, 0, 0, 0},
        {20, 0, kPadLeft, -128},
        {30, kPadX, 0, 0},
    };
    for (const Row& r : rows) {
        FrameScriptFrameSet(r.frame);
        qzPadReadAll();
        EXPECT_EQ(ConsolePads[0].held, r.held0) << r.frame;
        EXPECT_EQ(ConsolePads[1].held, r.held1) << r.frame;
        EXPECT_EQ(PadRawPorts[1].leftX, r.leftX1) << r.frame;
    }
    for (const char* bad : {"5 press 2\n", "5 press B3\n", "5 press STARTS2\n"})
        EXPECT_FALSE(FrameScriptParse(bad)) << bad;
    FrameScriptClear();
    FrameScriptFrameSet(-1);
}

// A hold of any count the file can write is one span, held to its last frame
// and not one further, also when it reaches the end of the frame counter;
// spans that overlap add their buttons.
TEST_F(ControllerTest, ALongHoldIsOneSpanToItsLastFrame) {
    ASSERT_TRUE(FrameScriptParse("100 hold 9223372036854775807 B\n5 hold 4000000000 A\n7 press X\n"));
    const struct {
        long frame;
        std::uint32_t bits;
    } rows[] = {
        {4, 0},
        {5, kRawA},
        {7, kRawA | kRawX},
        {8, kRawA},
        {100, kRawA | kRawB},
        {4000000004, kRawA | kRawB},
        {4000000005, kRawB},
        {9223372036854775807, kRawB},
    };
    for (const auto& r : rows) {
        FrameScriptFrameSet(r.frame);
        EXPECT_EQ(FrameScriptButtons(), r.bits) << r.frame;
    }
    FrameScriptClear();
    FrameScriptFrameSet(-1);
}

TEST_F(ControllerTest, AScriptWithAMalformedHoldIsRefusedWhole) {
    for (const char* text : {"5 hold RIGHT\n", "5 hold 0 A\n", "5 hold -2 A\n", "5 hold 2\n", "5 hold 2 JUMP\n"}) {
        EXPECT_FALSE(FrameScriptParse(std::string("1 press A\n") + text)) << text;
    }
    FrameScriptFrameSet(1);
    EXPECT_EQ(FrameScriptButtons(), 0u); // nothing of the refused script kept
    FrameScriptFrameSet(-1);
}

} // namespace
