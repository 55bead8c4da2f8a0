// Game pads: present ports, the control gates, the stick's dead zone, angle and
// magnitude (absolute and camera-relative), the button edge flags, the menu
// directions' auto-repeat, demo playback and recording, and the whole chain
// from a virtual controller through the console ports.
#include "src/core/pad.h"

#include "port/console_pad.h"
#include "src/camera/camera.h"
#include "src/core/demo.h"
#include "src/core/game_state.h"
#include "src/hud/score.h"
#include "src/stage/stage_game.h"
#include "tests/game/controller_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

void ResetPads() {
    std::memset(ConsolePads, 0, sizeof ConsolePads);
    std::memset(GamePads, 0, sizeof GamePads);
    const std::int32_t ids[] = {0, 6, 12, 18};
    std::memcpy(PadPortIds, ids, sizeof ids);
    PadInputLive = 1;
    PlayerControlEnabled[0] = PlayerControlEnabled[1] = 1;
    DemoMode = 0;
    StageFrameCounter = 0;
    CameraInputRelative = 0;
    for (auto& location : CameraViews) location = nullptr;
    CameraCount = 1;
    for (int i = 0; i < kGamePadCount; ++i) {
        StickAngle[i] = 0;
        StickMagnitude[i] = 0.0f;
        StickPushed[i] = 0;
        ButtonBXHeld[i] = 0;
    }
    PadRepeatReset();
}

class PadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPads();
        for (auto& record : ConsolePads) record.supportMask = kConsoleSupportMask;
    }
    void TearDown() override { ResetPads(); }

    static void Stick(int port, int x, int y) {
        ConsolePads[port].stickX = static_cast<std::int16_t>(x);
        ConsolePads[port].stickY = static_cast<std::int16_t>(y);
    }
    static void Buttons(int port, std::uint32_t held, std::uint32_t pressed, std::uint32_t released = 0) {
        ConsolePads[port].held = held;
        ConsolePads[port].notHeld = ~held;
        ConsolePads[port].pressed = pressed;
        ConsolePads[port].released = released;
    }
};

TEST_F(PadTest, OnlyPortsReportingEveryPresentBitFeedThePads) {
    const struct {
        std::uint32_t mask;
        bool present;
    } cases[] = {{kConsoleSupportMask, true}, {0xF060E, true}, {0xF060C, false}, {0x7060E, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        for (int k = 0; k < kConsolePadPorts; ++k) {
            ConsolePads[k].supportMask = c.mask;
            Buttons(k, kPadA, kPadA);
        }
        PadsUpdate();
        for (int k = 0; k < kConsolePadPorts; ++k) {
            EXPECT_EQ(PadSource[k], c.present ? &ConsolePads[k] : &NullConsolePad);
            EXPECT_EQ(PadPresent[k], c.present ? 1 : 0);
            EXPECT_EQ(PadPlayerPort[k], c.present ? k : -1);
        }
        EXPECT_EQ(GamePads[0].held, c.present ? kPadA : 0u);
        EXPECT_EQ(MenuPress[3], c.present ? kPadA : 0u);
    }
    // An identifier the console does not know reads port A.
    for (auto& record : ConsolePads) record.supportMask = kConsoleSupportMask;
    PadPortIds[2] = 24;
    PadsUpdate();
    EXPECT_EQ(PadSource[2], &ConsolePads[0]);
    EXPECT_EQ(PadPlayerPort[2], 2);
}

TEST_F(PadTest, GatesGiveEmptyPadsAndOnlyPlayersOneAndTwoGetInput) {
    const struct {
        const char* name;
        std::uint8_t live, control1, control2;
        bool slot0, slot1;
    } cases[] = {
        {"both playing", 1, 1, 1, true, true},
        {"player 2 disabled", 1, 1, 0, true, false},
        {"player 1 disabled", 1, 0, 1, false, true},
        {"input not live", 0, 1, 1, false, false},
        {"live is only 1", 2, 1, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int k = 0; k < kConsolePadPorts; ++k) {
            Buttons(k, kPadA | kPadX, kPadX);
            Stick(k, 64, 0);
            ConsolePads[k].triggerR = 200;
        }
        PadInputLive = c.live;
        PlayerControlEnabled[0] = c.control1;
        PlayerControlEnabled[1] = c.control2;
        PadsUpdate(); // last step: everything held
        PadsUpdate();
        const bool fed[2] = {c.slot0, c.slot1};
        for (int i = 0; i < kGamePadCount; ++i) {
            SCOPED_TRACE(i);
            const GamePad& pad = GamePads[i];
            if (i < 2 && fed[i]) {
                EXPECT_EQ(pad.held, kPadA | kPadX);
                EXPECT_EQ(pad.old, kPadA | kPadX);
                EXPECT_EQ(pad.pressed, kPadX);
                EXPECT_EQ(pad.triggerR, 200);
                EXPECT_EQ(StickMagnitude[i], 1.0f);
            } else {
                EXPECT_EQ(pad.held, 0u);
                EXPECT_EQ(pad.notHeld, 0xFFFFFFFFu);
                EXPECT_EQ(pad.pressed | pad.released, 0u);
                EXPECT_EQ(pad.triggerR + pad.triggerL, 0);
                EXPECT_EQ(pad.stickX | pad.stickY | pad.stick2X | pad.stick2Y, 0);
                EXPECT_EQ(StickMagnitude[i], 0.0f);
                EXPECT_EQ(StickAngle[i], 0);
            }
            if (i < 2) {
                EXPECT_EQ(ButtonAHeld[i], fed[i] ? 1 : 0);
            }
        }
        // The raw stick reads the game pad, so an emptied pad has none either.
        EXPECT_EQ(StickMagnitudeRaw[1], c.slot1 ? 1.0f : 0.0f);
    }
}

TEST_F(PadTest, AClearedSlotKeepsLastStepsHeldAsOld) {
    Buttons(1, kPadB, kPadB);
    PadsUpdate();
    PlayerControlEnabled[1] = 0;
    PadsUpdate();
    EXPECT_EQ(GamePads[1].old, kPadB);
    EXPECT_EQ(GamePads[1].held, 0u);
    PadsUpdate();
    EXPECT_EQ(GamePads[1].old, 0u);
}

TEST_F(PadTest, StickDeadZoneAngleAndMagnitude) {
    const struct {
        int x, y;
        std::int32_t angle;
        float magnitude;
    } cases[] = {
        {0, 0, 0, 0.0f},
        {14, -14, 0, 0.0f},          // the dead zone's corner
        {-14, 14, 0, 0.0f},
        {15, 0, 0, 1.0f / 125000.0f}, // one past the dead zone
        {20, 0, 0, 216.0f / 125000.0f},
        {64, 0, 0, 1.0f},            // 50 beyond the dead zone: full
        {225, 0, 0, 1.0f},           // capped
        {0, 20, 0x4000, 216.0f / 125000.0f},
        {0, -64, 0xC000, 1.0f},
        {-20, 0, 0x8000, 216.0f / 125000.0f},
        {-64, 14, 0x8000, 1.0f},     // y inside the dead zone counts as 0
        {24, 24, 8192, std::pow(200.0f, 1.5f) / 125000.0f},
        {-24, -24, 0xA000, std::pow(200.0f, 1.5f) / 125000.0f}, // negative angles wrap to 16 bits
        {-44, 24, 29412, std::pow(1000.0f, 1.5f) / 125000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        Stick(0, c.x, c.y);
        Stick(1, c.x, c.y);
        PadsUpdate();
        for (int slot = 0; slot < 2; ++slot) {
            EXPECT_EQ(StickAngle[slot], c.angle);
            EXPECT_FLOAT_EQ(StickMagnitude[slot], c.magnitude);
            EXPECT_EQ(StickAngleRaw[slot], c.angle);
            EXPECT_FLOAT_EQ(StickMagnitudeRaw[slot], c.magnitude);
        }
    }
}

TEST_F(PadTest, StickPushedMarksTheStepTheMagnitudeCrossesHalf) {
    // Distance d beyond the dead zone gives (d / 50)^3: 40 -> 0.512, 39 -> 0.47.
    const struct {
        int x;
        std::uint8_t pushed;
    } steps[] = {{0, 0}, {54, 1}, {64, 0}, {53, 0}, {54, 1}, {0, 0}, {64, 1}};
    for (const auto& s : steps) {
        Stick(0, s.x, 0);
        PadsUpdate();
        EXPECT_EQ(StickPushed[0], s.pushed) << s.x;
    }
    // A disabled player's stick reads 0 and is never pushed.
    PlayerControlEnabled[0] = 0;
    Stick(0, 0, 0);
    PadsUpdate();
    Stick(0, 64, 0);
    PadsUpdate();
    EXPECT_EQ(StickPushed[0], 0);
}

TEST_F(PadTest, CameraRelativeAnglesSubtractTheCamerasYaw) {
    CameraView cameras[2] = {};
    cameras[0].angles.y = 0x1000;
    cameras[1].angles.y = 0x3000;
    CameraViews[0] = &cameras[0];
    CameraViews[1] = &cameras[1];
    CameraInputRelative = 1;
    Stick(0, 64, 0);
    Stick(1, 0, 64);

    CameraCount = 2;
    PadsUpdate();
    EXPECT_EQ(StickAngle[0], 0xF000);
    EXPECT_EQ(StickAngle[1], 0x1000);

    CameraCount = 1; // player 2 follows camera 0 in one view
    PadsUpdate();
    EXPECT_EQ(StickAngle[1], 0x3000);

    CameraViews[0] = nullptr; // no camera: the stick stays absolute
    PadsUpdate();
    EXPECT_EQ(StickAngle[0], 0);

    Stick(0, 0, 0); // a centred stick has no direction to turn
    CameraViews[0] = &cameras[0];
    PadsUpdate();
    EXPECT_EQ(StickAngle[0], 0);
}

TEST_F(PadTest, ButtonEdgeFlags) {
    const struct {
        std::uint32_t held, pressed, released;
        std::uint8_t aHeld, aPressed, aReleased, bxHeld, bxPressed, bxReleased;
    } steps[] = {
        {kPadA, kPadA, 0, 1, 1, 0, 0, 0, 0},
        {kPadA, 0, 0, 1, 0, 0, 0, 0, 0},
        {0, 0, kPadA, 0, 0, 1, 0, 0, 0},
        {kPadX, kPadX, 0, 0, 0, 0, 1, 1, 0},
        {kPadX | kPadB, kPadB, 0, 0, 0, 0, 1, 0, 0}, // B while X is held: no new press
        {kPadB, 0, kPadX, 0, 0, 0, 1, 0, 1},         // one of the two let go
        {0, 0, kPadB, 0, 0, 0, 0, 0, 1},
        {kPadB, kPadB, 0, 0, 0, 0, 1, 1, 0},
    };
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(n++);
        Buttons(1, s.held, s.pressed, s.released);
        PadsUpdate();
        EXPECT_EQ(ButtonAHeld[1], s.aHeld);
        EXPECT_EQ(ButtonAPressed[1], s.aPressed);
        EXPECT_EQ(ButtonAReleased[1], s.aReleased);
        EXPECT_EQ(ButtonBXHeld[1], s.bxHeld);
        EXPECT_EQ(ButtonBXPressed[1], s.bxPressed);
        EXPECT_EQ(ButtonBXReleased[1], s.bxReleased);
    }
}

// The steps (from 0) in which MenuPress of `port` shows `bit` over `count` steps.
std::vector<int> PressSteps(int port, std::uint32_t bit, int count) {
    std::vector<int> at;
    for (int i = 0; i < count; ++i) {
        PadsUpdate();
        if (MenuPress[port] & bit) at.push_back(i);
        ConsolePads[port].pressed = 0;
    }
    return at;
}

TEST_F(PadTest, HeldMenuDirectionsRepeatOnThe31stStepThenEverySixth) {
    const std::vector<int> expected = {0, 31, 37, 43};
    Stick(2, 40, 0); // ports 2 and 3 have menu directions too
    EXPECT_EQ(PressSteps(2, kPadRight, 44), expected);
    EXPECT_EQ(MenuHeld[2], kPadRight);

    ResetPads();
    for (auto& record : ConsolePads) record.supportMask = kConsoleSupportMask;
    Buttons(0, kPadUp, kPadUp); // the d-pad with the stick centred
    EXPECT_EQ(PressSteps(0, kPadUp, 44), expected);
}

TEST_F(PadTest, MenuStickDirectionsNeedMoreThan39) {
    const struct {
        int x, y;
        std::uint32_t dirs;
    } cases[] = {{39, -39, 0}, {40, 0, kPadRight}, {-40, 0, kPadLeft}, {0, 40, kPadDown}, {-40, -40, kPadLeft | kPadUp}};
    for (const auto& c : cases) {
        ResetPads();
        for (auto& record : ConsolePads) record.supportMask = kConsoleSupportMask;
        Stick(1, c.x, c.y);
        PadsUpdate();
        EXPECT_EQ(MenuHeld[1], c.dirs) << c.x << ", " << c.y;
        EXPECT_EQ(MenuPress[1], c.dirs) << c.x << ", " << c.y;
        PadsUpdate(); // still held: no new press
        EXPECT_EQ(MenuPress[1], 0u);
    }
}

TEST_F(PadTest, MenuWordsAreHiddenWhileInputIsNotLiveAndPressesMergeButtons) {
    Stick(0, -60, 0);
    Buttons(0, kPadStart, kPadStart);
    PadInputLive = 0;
    PadsUpdate();
    EXPECT_EQ(MenuHeld[0], 0u);
    EXPECT_EQ(MenuPress[0], 0u);
    PadInputLive = 1;
    PadsUpdate(); // the stick was taken as held meanwhile: no press now
    EXPECT_EQ(MenuHeld[0], kPadLeft | kPadStart);
    EXPECT_EQ(MenuPress[0], kPadStart);
}

TEST_F(PadTest, RepeatResetStartsTheDirectionOver) {
    Stick(0, 0, 60);
    for (int i = 0; i < 20; ++i) PadsUpdate();
    PadRepeatReset();
    EXPECT_EQ(PressSteps(0, kPadDown, 32), (std::vector<int>{0, 31}));
}

TEST_F(PadTest, TheLightUpdateLeavesSticksAndButtonFlagsAlone) {
    Buttons(0, kPadA, kPadA);
    Stick(0, 64, 0);
    PadsUpdateLight();
    EXPECT_EQ(GamePads[0].held, kPadA);
    EXPECT_EQ(MenuPress[0], kPadA | kPadRight);
    EXPECT_EQ(StickMagnitude[0], 0.0f);
    EXPECT_EQ(ButtonAPressed[0], 0);
}

class PadDemoTest : public PadTest {
protected:
    void SetUp() override {
        PadTest::SetUp();
        frames_ = DemoFrames();
        ASSERT_NE(frames_, nullptr);
        std::memset(static_cast<void*>(frames_), 0, 4 * sizeof(DemoPadFrame));
    }
    void TearDown() override {
        if (frames_) std::memset(static_cast<void*>(frames_), 0, 4 * sizeof(DemoPadFrame));
        PadTest::TearDown();
    }
    DemoPadFrame* frames_ = nullptr;
};

TEST_F(PadDemoTest, PlaybackFeedsPlayersOneAndTwoFromTheFrames) {
    frames_[0].held[0] = kPadA;
    frames_[0].pressed[0] = kPadA;
    frames_[0].held[1] = kPadX;
    frames_[1].held[0] = kPadB;
    frames_[1].pressed[0] = kPadB;
    frames_[1].held[1] = kPadX;
    frames_[1].stickX[0] = 30;
    frames_[1].stickY[1] = -30;
    frames_[1].stickPushed[0] = 1;
    frames_[1].angle1 = 0x1234;
    frames_[1].magnitude1 = 0.75f;
    frames_[1].angle2 = 0xC000;
    frames_[1].magnitude2 = 0.25f;
    // The watcher's own pad never reaches the players.
    Buttons(0, kPadY, kPadY);
    Stick(0, 64, 64);
    ConsolePads[0].triggerL = 90;
    ConsolePads[0].stick2X = 50;
    DemoMode = 1;

    StageFrameCounter = 0;
    PadsUpdate();
    EXPECT_EQ(GamePads[0].held, kPadA);
    EXPECT_EQ(ButtonAPressed[0], 1);
    StageFrameCounter = 1;
    PadsUpdate();
    const GamePad& p1 = GamePads[0];
    EXPECT_EQ(p1.old, kPadY); // the live pad's held, taken before the frame is read
    EXPECT_EQ(p1.held, kPadB);
    EXPECT_EQ(p1.notHeld, ~kPadB);
    EXPECT_EQ(p1.pressed, kPadB);
    EXPECT_EQ(p1.released, kPadY | kPadB);
    EXPECT_EQ(p1.stickX, 30);
    EXPECT_EQ(p1.stickY, 0);
    EXPECT_EQ(p1.triggerL, 0);
    EXPECT_EQ(p1.stick2X, 0);
    EXPECT_EQ(GamePads[1].held, kPadX);
    EXPECT_EQ(GamePads[1].released, kPadX); // nothing held on port 1
    EXPECT_EQ(GamePads[1].stickY, -30);
    EXPECT_EQ(StickAngle[0], 0x1234);
    EXPECT_EQ(StickMagnitude[0], 0.75f);
    EXPECT_EQ(StickPushed[0], 1);
    EXPECT_EQ(StickAngle[1], 0xC000);
    EXPECT_EQ(StickMagnitude[1], 0.25f);
    EXPECT_EQ(ButtonBXPressed[0], 1);
    // The menus still answer the watcher's pad.
    EXPECT_EQ(MenuHeld[0] & kPadY, kPadY);

    // A disabled player 2 keeps an empty pad, though the stick tables follow the frame.
    PlayerControlEnabled[1] = 0;
    StageFrameCounter = 0;
    PadsUpdate();
    EXPECT_EQ(GamePads[1].held, 0u);

    // Past the demo area there is no input.
    StageFrameCounter = kDemoFrameCount;
    PadsUpdate();
    EXPECT_EQ(GamePads[0].held, 0u);
    EXPECT_EQ(GamePads[0].released, kPadY);
    EXPECT_EQ(StickMagnitude[0], 0.0f);
}

// Playback edges of three recorded frames: `pressed` is the frame's own,
// `old` the live pad's held of that step and `released` old XOR the frame's
// held; last step's frame plays no part.
TEST_F(PadDemoTest, PlaybackEdgesPerRecordedFrame) {
    struct Row {
        std::uint32_t liveHeld;    // what the watcher holds on port 0
        std::uint32_t frameHeld;   // recorded for player 1
        std::uint32_t framePressed;
        std::uint32_t old, pressed, released;
        std::uint8_t aPressed, aReleased;
    } rows[] = {
        {0, kPadA, kPadA, 0, kPadA, kPadA, 1, 1},
        {0, kPadA | kPadB, kPadB, 0, kPadB, kPadA | kPadB, 0, 1},
        {kPadY, 0, 0, kPadY, 0, kPadY, 0, 0},
    };
    for (int i = 0; i < 3; ++i) {
        frames_[i].held[0] = rows[i].frameHeld;
        frames_[i].pressed[0] = rows[i].framePressed;
    }
    DemoMode = 1;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        const Row& r = rows[i];
        Buttons(0, r.liveHeld, 0);
        StageFrameCounter = i;
        PadsUpdate();
        EXPECT_EQ(GamePads[0].held, r.frameHeld);
        EXPECT_EQ(GamePads[0].old, r.old);
        EXPECT_EQ(GamePads[0].pressed, r.pressed);
        EXPECT_EQ(GamePads[0].released, r.released);
        EXPECT_EQ(ButtonAPressed[0], r.aPressed);
        EXPECT_EQ(ButtonAReleased[0], r.aReleased);
    }
}

TEST_F(PadDemoTest, RecordingKeepsEachStepsPadsInItsFrame) {
    DemoMode = 2;
    Buttons(0, kPadA | kPadLeft, kPadA);
    Stick(0, 0, -64);
    Buttons(1, kPadB, kPadB);
    Stick(1, 20, 0);
    StageFrameCounter = 2;
    PadsUpdate();
    const DemoPadFrame& f = frames_[2];
    EXPECT_EQ(f.held[0], kPadA | kPadLeft);
    EXPECT_EQ(f.pressed[0], kPadA);
    EXPECT_EQ(f.held[1], kPadB);
    EXPECT_EQ(f.pressed[1], kPadB);
    EXPECT_EQ(f.stickY[0], -64);
    EXPECT_EQ(f.stickX[1], 20);
    EXPECT_EQ(f.stickPushed[0], 1);
    EXPECT_EQ(f.stickPushed[1], 0);
    EXPECT_EQ(f.angle1, 0xC000);
    EXPECT_EQ(f.magnitude1, 1.0f);
    EXPECT_EQ(f.angle2, 0);
    EXPECT_FLOAT_EQ(f.magnitude2, 216.0f / 125000.0f);
    // Recording past the area's end writes nothing.
    StageFrameCounter = kDemoFrameCount;
    PadsUpdate();
}

// --- From a virtual controller through the console ports ---

// The SDL axis value that the engine's dead zone and the console port turn
// into the raw port value `raw` (0..127).
Sint16 AxisForRaw(int raw) {
    constexpr double kZone = 0.24;
    const double fraction = kZone + (1.0 - kZone) * (raw + 0.5) / 127.0;
    return static_cast<Sint16>(std::lround(fraction * 32768.0));
}

class PadDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPads(); }
    void TearDown() override { ResetPads(); }
    void Start(int count) { ASSERT_TRUE(rig_.Start(count)); }
    // One PC frame's pad read and one logic step.
    static void Step() {
        qzPadReadAll();
        PadsUpdate();
    }

    padtest::ControllerRig rig_;
};

TEST_F(PadDeviceTest, GameStartLinksEachPortToItsOwnStatusWord) {
    PadSource[1] = &NullConsolePad;
    PadRecordsLink();
    Start(1);
    qzPadReadAll();
    for (int k = 0; k < kConsolePadPorts; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(PadSource[k], &ConsolePads[k]);
        ASSERT_NE(ConsolePads[k].statusRef, nullptr);
        EXPECT_EQ(*ConsolePads[k].statusRef, kConsolePadPresent);
        if (k > 0) {
            EXPECT_NE(ConsolePads[k].statusRef, ConsolePads[k - 1].statusRef);
        }
    }
}

TEST_F(PadDeviceTest, AButtonPressReachesThePlayerAsPressHoldAndRelease) {
    Start(1);
    testsupport::VirtualPad& pad = rig_.pad(0);
    Step();
    EXPECT_EQ(PadPlayerPort[0], 0);
    EXPECT_EQ(PadPlayerPort[1], 1); // the keyboard serves player 2

    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    Step();
    EXPECT_EQ(GamePads[0].held, kPadA);
    EXPECT_EQ(GamePads[0].pressed, kPadA);
    EXPECT_EQ(ButtonAPressed[0], 1);
    EXPECT_EQ(MenuPress[0], kPadA);
    Step();
    EXPECT_EQ(GamePads[0].pressed, 0u);
    EXPECT_EQ(ButtonAHeld[0], 1);
    EXPECT_EQ(ButtonAPressed[0], 0);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    pad.Button(SDL_CONTROLLER_BUTTON_X, true);
    Step();
    EXPECT_EQ(GamePads[0].released, kPadA);
    EXPECT_EQ(GamePads[0].old, kPadA);
    EXPECT_EQ(ButtonAReleased[0], 1);
    EXPECT_EQ(ButtonBXPressed[0], 1);
    for (int i = 2; i < kGamePadCount; ++i) EXPECT_EQ(GamePads[i].held, 0u) << i;
}

TEST_F(PadDeviceTest, TheSticksDeadZoneAndFullPushFromTheController) {
    Start(1);
    testsupport::VirtualPad& pad = rig_.pad(0);
    const struct {
        int raw;      // the port's value; the console's is raw * 128 / 72
        float magnitude;
    } cases[] = {
        {8, 0.0f},                     // 14: inside the dead zone
        {9, 8.0f / 125000.0f},         // 16: two beyond it
        {36, 1.0f},                    // 64: full
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, AxisForRaw(c.raw));
        Step();
        ASSERT_EQ(PadRawPorts[0].leftX, c.raw);
        EXPECT_FLOAT_EQ(StickMagnitude[0], c.magnitude);
        EXPECT_EQ(StickAngle[0], 0);
    }
    // SDL's y grows downward like the console's: pushing down is a quarter turn.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTY, 1.0f);
    Step();
    EXPECT_EQ(StickAngle[0], 0x4000);
    EXPECT_EQ(StickMagnitude[0], 1.0f);
    EXPECT_EQ(MenuHeld[0], kPadDown);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    pad.Stick(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);
    Step();
    // Up and to the left; a full push is one step shorter one way than the other.
    EXPECT_NEAR(StickAngle[0], 0xA000, 0x40);
}

TEST_F(PadDeviceTest, ADisabledPlayerTwoGetsNothingFromThePad) {
    Start(2);
    rig_.pad(1).Button(SDL_CONTROLLER_BUTTON_B, true);
    rig_.pad(1).Stick(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    PlayerControlEnabled[1] = 0;
    Step();
    EXPECT_EQ(PadPresent[1], 1);
    EXPECT_EQ(GamePads[1].held, 0u);
    EXPECT_EQ(GamePads[1].stickX, 0);
    EXPECT_EQ(StickMagnitude[1], 0.0f);
    EXPECT_EQ(StickMagnitudeRaw[1], 0.0f);
    // The menus still see it.
    EXPECT_EQ(MenuHeld[1], kPadB | kPadRight);
    PlayerControlEnabled[1] = 1;
    Step();
    EXPECT_EQ(GamePads[1].held, kPadB);
    EXPECT_EQ(StickMagnitude[1], 1.0f);
}

TEST_F(PadDeviceTest, AHeldDpadRepeatsInTheMenus) {
    Start(1);
    rig_.pad(0).Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    std::vector<int> at;
    for (int i = 0; i < 40; ++i) {
        Step();
        if (MenuPress[0] & kPadLeft) at.push_back(i);
    }
    EXPECT_EQ(at, (std::vector<int>{0, 31, 37}));
}

} // namespace
