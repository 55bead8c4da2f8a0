// Game pads: the per-step build of the eight game pads from the console ports
// or the demo frames, the stick angles and magnitudes, the button edge flags
// and the menu directions with their auto-repeat.
#include "src/core/pad.h"

#include "src/core/camera_view.h"
#include "src/core/demo.h"
#include "src/core/game_state.h"

#include <cmath>

GamePad GamePads[kGamePadCount];

std::int32_t PadPortIds[kConsolePadPorts] = {0, 6, 12, 18};
const ConsolePadRecord NullConsolePad = {};
const ConsolePadRecord* PadSource[kConsolePadPorts] = {&ConsolePads[0], &ConsolePads[1], &ConsolePads[2],
                                                       &ConsolePads[3]};
std::int32_t PadPresent[kConsolePadPorts];
std::int32_t PadPlayerPort[kConsolePadPorts] = {-1, -1, -1, -1};
std::uint32_t MenuHeld[kConsolePadPorts];
std::uint32_t MenuPress[kConsolePadPorts];

std::int32_t StickAngle[kGamePadCount];
float StickMagnitude[kGamePadCount];
std::uint8_t StickPushed[kGamePadCount];
std::int32_t StickAngleRaw[kGamePadCount];
float StickMagnitudeRaw[kGamePadCount];
std::uint8_t ButtonAHeld[kGamePadCount];
std::uint8_t ButtonAPressed[kGamePadCount];
std::uint8_t ButtonAReleased[kGamePadCount];
std::uint8_t ButtonBXHeld[kGamePadCount];
std::uint8_t ButtonBXPressed[kGamePadCount];
std::uint8_t ButtonBXReleased[kGamePadCount];

std::uint8_t PlayerControlEnabled[2] = {1, 1};

namespace {

// Every support bit a present console pad reports.
constexpr std::uint32_t kPresentMask = 0xF060E;
constexpr int kStickDeadZone = 14;
// Full magnitude at a distance of 50 beyond the dead zone: 50^3.
constexpr float kStickFullCube = 125000.0f;
constexpr float kStickRadiansToAngle = 10430.38f;
constexpr int kMenuStickThreshold = 39;
// The first repeat comes 31 steps after the press, then one every 6 steps.
constexpr int kMenuRepeatDelay = 30;
constexpr int kMenuRepeatInterval = 6;

// Per port: last step's menu held word and the auto-repeat counter. They keep
// counting while PadInputLive hides the menu words.
std::uint32_t g_menuHeldWord[kConsolePadPorts];
int g_menuRepeatCount[kConsolePadPorts];

// The ports' extension records (120 bytes each); only the first word, the
// port status, is ever written.
std::uint32_t g_padExtensions[kConsolePadPorts][30];

bool ControlEnabled(int slot) { return slot < 2 && PlayerControlEnabled[slot] == 1; }

void PortsRead() {
    for (int k = 0; k < kConsolePadPorts; ++k) {
        const ConsolePadRecord* record = qzPadRecordGet(PadPortIds[k], 0);
        if ((record->supportMask & kPresentMask) == kPresentMask) {
            PadSource[k] = record;
            PadPresent[k] = 1;
            PadPlayerPort[k] = k;
        } else {
            PadSource[k] = &NullConsolePad;
            PadPresent[k] = 0;
            PadPlayerPort[k] = -1;
        }
    }
}

void GamePadClear(GamePad& pad) {
    pad.old = pad.held;
    pad.held = 0;
    pad.notHeld = 0xFFFFFFFFu;
    pad.pressed = pad.released = 0;
    pad.triggerR = pad.triggerL = 0;
    pad.stickX = pad.stickY = pad.stick2X = pad.stick2Y = 0;
}

// The console record's own `old` is never kept on the PC, so the copy takes
// last step's held from the slot itself.
void GamePadsFromPorts() {
    for (int i = 0; i < kGamePadCount; ++i) {
        GamePad& pad = GamePads[i];
        if (PadInputLive == 1 && ControlEnabled(i)) {
            const std::uint32_t last = pad.held;
            pad = *PadSource[i];
            pad.old = last;
        } else {
            GamePadClear(pad);
        }
    }
}

// One coordinate moved `kStickDeadZone` toward 0.
int OutsideDeadZone(int v) {
    if (v > kStickDeadZone) return v - kStickDeadZone;
    if (v < -kStickDeadZone) return v + kStickDeadZone;
    return 0;
}

std::int32_t CameraYaw(int slot) {
    const int camera = slot < CameraCount && slot < kCameraMax ? slot : 0;
    const CameraView* location = CameraViews[camera];
    return location ? location->angles.y : 0;
}

// One slot's stick as its player uses it, from its game pad.
void StickOf(int i) {
    const float previous = StickMagnitude[i];
    int x = i < 2 ? GamePads[i].stickX : 0;
    int y = i < 2 ? GamePads[i].stickY : 0;
    std::int32_t angle = 0;
    float magnitude = 0.0f;
    if (x < -kStickDeadZone || x > kStickDeadZone || y < -kStickDeadZone || y > kStickDeadZone) {
        x = OutsideDeadZone(x);
        y = OutsideDeadZone(y);
        if (x == 0) {
            angle = y > 0 ? 0x4000 : 0xC000;
        } else if (y == 0) {
            angle = x > 0 ? 0 : 0x8000;
        } else {
            angle = static_cast<std::int32_t>(
                std::atan2(static_cast<float>(y), static_cast<float>(x)) * kStickRadiansToAngle);
        }
        if (CameraInputRelative) angle -= CameraYaw(i);
        const float d2 = static_cast<float>(x * x + y * y);
        magnitude = std::fmin(std::pow(d2, 1.5f) / kStickFullCube, 1.0f);
    }
    StickAngleRaw[i] = angle & 0xFFFF;
    StickMagnitudeRaw[i] = magnitude;
    if (PadInputLive == 1 && ControlEnabled(i)) {
        StickAngle[i] = StickAngleRaw[i];
        StickMagnitude[i] = magnitude;
    } else {
        StickAngle[i] = 0;
        StickMagnitude[i] = 0.0f;
    }
    StickPushed[i] = StickMagnitude[i] >= 0.5f && previous < 0.5f ? 1 : 0;
}

void StickStep() {
    for (int i = 0; i < kGamePadCount; ++i) StickOf(i);
}

// Playback past the end of the demo area gives no input.
void DemoPlaybackStep() {
    const DemoPadFrame* frame = DemoPlaybackFrame(StageFrameCounter);
    for (int p = 0; p < 2; ++p) {
        GamePad& pad = GamePads[p];
        if (PlayerControlEnabled[p] == 1) {
            // The watcher's live held, copied in this step, becomes `old`:
            // `released` marks every bit the frame holds differently from it.
            pad.old = pad.held;
            pad.held = frame ? frame->held[p] : 0;
            pad.notHeld = ~pad.held;
            pad.pressed = frame ? frame->pressed[p] : 0;
            pad.released = pad.old ^ pad.held;
            pad.stickX = frame ? frame->stickX[p] : 0;
            pad.stickY = frame ? frame->stickY[p] : 0;
        }
        pad.triggerR = pad.triggerL = 0;
        pad.stick2X = pad.stick2Y = 0;
        if (!frame) {
            StickAngle[p] = 0;
            StickMagnitude[p] = 0.0f;
            StickPushed[p] = 0;
            continue;
        }
        StickAngle[p] = p == 0 ? frame->angle1 : frame->angle2;
        StickMagnitude[p] = p == 0 ? frame->magnitude1 : frame->magnitude2;
        StickPushed[p] = frame->stickPushed[p];
    }
}

// Recording stops at the end of the demo area.
void DemoRecordStep() {
    DemoPadFrame* frame = DemoRecordFrame(StageFrameCounter);
    if (!frame) return;
    for (int p = 0; p < 2; ++p) {
        frame->held[p] = GamePads[p].held;
        frame->pressed[p] = GamePads[p].pressed;
        frame->stickX[p] = GamePads[p].stickX;
        frame->stickY[p] = GamePads[p].stickY;
        frame->stickPushed[p] = StickPushed[p];
    }
    frame->angle1 = StickAngle[0];
    frame->magnitude1 = StickMagnitude[0];
    frame->angle2 = StickAngle[1];
    frame->magnitude2 = StickMagnitude[1];
}

void ButtonsOf(int i) {
    const GamePad& pad = GamePads[i];
    ButtonAHeld[i] = (pad.held & kPadA) != 0;
    ButtonAPressed[i] = (pad.pressed & kPadA) != 0;
    ButtonAReleased[i] = (pad.released & kPadA) != 0;
    // A second action button pressed while the first is held is no new press.
    const bool wasHeld = ButtonBXHeld[i] == 1;
    ButtonBXHeld[i] = (pad.held & kPadActionButtons) != 0;
    ButtonBXPressed[i] = (pad.pressed & kPadActionButtons) != 0 && !wasHeld;
    ButtonBXReleased[i] = (pad.released & kPadActionButtons) != 0;
}

void ButtonFlags() {
    for (int i = 0; i < 2; ++i) ButtonsOf(i);
}

// From the console records rather than the game pads, so every port works.
void MenuDirections() {
    for (int k = 0; k < kConsolePadPorts; ++k) {
        const ConsolePadRecord& record = *PadSource[k];
        std::uint32_t dirs = 0;
        if (record.stickY > kMenuStickThreshold) dirs |= kPadDown;
        if (record.stickY < -kMenuStickThreshold) dirs |= kPadUp;
        if (record.stickX > kMenuStickThreshold) dirs |= kPadRight;
        if (record.stickX < -kMenuStickThreshold) dirs |= kPadLeft;

        std::uint32_t press = dirs & ~g_menuHeldWord[k];
        const std::uint32_t held = dirs | record.held;
        g_menuHeldWord[k] = held;
        press |= record.pressed;

        int& count = g_menuRepeatCount[k];
        if (!(press & kPadDirections) && (held & kPadDirections)) {
            if (++count > kMenuRepeatDelay) {
                count -= kMenuRepeatInterval;
                press |= held & kPadDirections;
            }
        } else {
            count = 0;
        }

        MenuHeld[k] = PadInputLive == 0 ? 0 : held;
        MenuPress[k] = PadInputLive == 0 ? 0 : press;
    }
}

} // namespace

void PadRecordsLink() {
    for (int k = 0; k < kConsolePadPorts; ++k) {
        PadSource[k] = &ConsolePads[k];
        ConsolePads[k].statusRef = &g_padExtensions[k][0];
    }
}

void PadsUpdate() {
    PortsRead();
    GamePadsFromPorts();
    StickStep();
    if (DemoMode == 1) DemoPlaybackStep();
    if (DemoMode == 2) DemoRecordStep();
    ButtonFlags();
    MenuDirections();
}

void GamePadFromPort(int port, int slot) {
    if (port < 0 || port >= kConsolePadPorts || slot < 0 || slot > 1) return;
    GamePad& pad = GamePads[slot];
    if (PadInputLive == 1 && ControlEnabled(slot)) {
        const std::uint32_t last = pad.held;
        pad = *PadSource[port];
        pad.old = last;
    } else {
        GamePadClear(pad);
    }
    StickOf(slot);
    ButtonsOf(slot);
}

void PadsUpdateLight() {
    PortsRead();
    GamePadsFromPorts();
    MenuDirections();
}

void PadPlayInputRelease() {
    for (int i = 0; i < kGamePadCount; ++i) {
        StickAngle[i] = StickAngleRaw[i] = 0;
        StickMagnitude[i] = StickMagnitudeRaw[i] = 0.0f;
        StickPushed[i] = 0;
        ButtonAHeld[i] = ButtonAPressed[i] = ButtonAReleased[i] = 0;
        ButtonBXHeld[i] = ButtonBXPressed[i] = ButtonBXReleased[i] = 0;
    }
}

void PadRepeatReset() {
    for (int k = 0; k < kConsolePadPorts; ++k) {
        g_menuHeldWord[k] = 0;
        g_menuRepeatCount[k] = 0;
    }
}

int SoftResetCheck() { return 0; }
