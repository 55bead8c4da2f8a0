// The controllers in the game's button codes over the engine input devices,
// the manager that owns them, vibration timing and the "-r" input check.
#include "port/controller.h"

#include "engine/Input/Device.h"
#include "engine/Input/InputSystem.h"
#include "engine/Input/Keyboard.h"
#include "engine/Input/PadDevice.h"
#include "port/app_shell.h"

// Answers button codes from whichever engine device sits in a controller's slot, and times the
// vibration of pads. The manager owns the input system and one controller per slot, and its
// construction fills the pad and key tables that every lookup goes through, so the first
// QXVControllerManager_GetInstance call has to come before any lookup or key change.
// QXVControllerManagerUpdate refreshes the devices and then lets each controller end a vibration
// that has run out. InputWay, one entry per port, says whether a pad may serve that port and
// vibrate there.
int InputWay[kInputWayPorts] = {1, 1, 1, 1};
PadButtonMapEntry PadButtonMap[kPadButtonMapSize];
KeyTableEntry KeyTable[kKeyTableSize];
int TwoPlayerPadSetting = 0;

static_assert(kEngineKeyCount == Magic::Input::kKeyCodeCount, "key lists and the keyboard disagree");

namespace {

using Magic::Input::Device;

// PadButton indexes the table by code and does not look at an entry's own code, so the order here
// has to follow the code values. Buttons, triggers and stick axes share this one lookup.
constexpr PadButtonMapEntry kDefaultPadButtonMap[kPadButtonMapSize] = {
    {kButtonStart, Magic::Input::kPadStart},
    {kButtonUp, Magic::Input::kPadUp},
    {kButtonDown, Magic::Input::kPadDown},
    {kButtonLeft, Magic::Input::kPadLeft},
    {kButtonRight, Magic::Input::kPadRight},
    {kButtonA, Magic::Input::kPadA},
    {kButtonB, Magic::Input::kPadB},
    {kButtonX, Magic::Input::kPadX},
    {kButtonY, Magic::Input::kPadY},
    {kButtonShoulderLeft, Magic::Input::kPadLeftShoulder},
    {kButtonShoulderRight, Magic::Input::kPadRightShoulder},
    {kButtonL, Magic::Input::kPadLeftTrigger},
    {kButtonR, Magic::Input::kPadRightTrigger},
    {kAxisLeftX, Magic::Input::kPadLeftX},
    {kAxisLeftY, Magic::Input::kPadLeftY},
    {kAxisRightX, Magic::Input::kPadRightX},
    {kAxisRightY, Magic::Input::kPadRightY},
};

// Button codes the keyboard answers: the two players' 19 codes fit below it.
constexpr int kKeyboardCodes = 32;
// Update stops the motors this long after Vibrate if nothing else has stopped them.
constexpr double kUntimedVibrationMs = 1000.0;

double (*g_clock)() = nullptr;
QXVControllerAll* g_all = nullptr;

// Vibration start times are kept in this clock's milliseconds and compared with later readings, so
// changing the clock during a vibration shifts its end.
double NowMs() {
    return g_clock ? g_clock() : QXVTimer_GetInstance()->clock.GetElapsedMilliseconds();
}

// The engine pad button of a button code; -1 for codes the map lacks.
int PadButton(int code) {
    if (code < 0 || code >= kPadButtonMapSize) return -1;
    return PadButtonMap[code].button;
}

// The engine key of a button code; -1 for codes the keyboard never answers.
int KeyOf(int code) {
    if (code < 0 || code >= kKeyboardCodes) return -1;
    return KeyTable[code].key;
}

} // namespace

QXVController::QXVController() = default;

QXVController::QXVController(Magic::Input::InputSystem* input, int index) : input_(input), index_(index) {}

QXVController::~QXVController() = default;

// The device is looked up on every call and not kept, so a slot that changes between kinds of
// device is followed at once. Without an input system the null device stands in, which spares the
// callers a null check.
Device* QXVController::GetDevice() const {
    if (!input_) return &Magic::Input::NullDevice::Instance();
    return input_->GetDevice(index_);
}

void QXVController::Update() {
    // A duration of 0 or less means nothing is running. A 300 ms vibration begun at 5000 is still
    // left alone at 5299 and stopped by the first update at 5300 or later.
    if (durationMs_ <= 0.0 || startMs_ + durationMs_ > NowMs()) return;
    Device* device = GetDevice();
    if (device->IsPad()) device->StopVibration();
    // An untimed vibration keeps its strength, so the same strength does
    // not start the motors again before a StopVibration.
    if (timed_) {
        strength_ = 0;
        durationMs_ = -1.0;
    }
}

bool QXVController::Pressed(int code) {
    Device* device = GetDevice();
    if (device->IsPad()) {
        const int button = PadButton(code);
        return button >= 0 && device->Pressed(button);
    }
    if (device->IsKeyboard()) {
        if (code < 0 || code >= kKeyboardCodes) return false;
        // Space and Escape are fixed extra keys for A and B, whatever the key table holds. They
        // work for player 1's codes only, and Held does not know them, so the pad ports, which are
        // filled through Held, do not see them.
        if (code == kButtonA && device->Pressed(Magic::Input::kKeySpace)) return true;
        if (code == kButtonB && device->Pressed(Magic::Input::kKeyEscape)) return true;
        return device->Pressed(KeyOf(code));
    }
    return false;
}

bool QXVController::Held(int code) {
    Device* device = GetDevice();
    if (device->IsPad()) {
        // L and R are analog triggers on a pad.
        if (code == kButtonL) return device->Axis(Magic::Input::kPadLeftTrigger) > 0.5f;
        if (code == kButtonR) return device->Axis(Magic::Input::kPadRightTrigger) > 0.5f;
        const int button = PadButton(code);
        return button >= 0 && device->Held(button);
    }
    if (device->IsKeyboard()) return device->Held(KeyOf(code));
    return false;
}

// The codes for L and R map to the triggers, so they can be read here as analog values too. A
// keyboard gives 0 for every code, and its callers build stick values from held keys instead.
float QXVController::Axis(int code) {
    Device* device = GetDevice();
    if (!device->IsPad()) return 0.0f;
    const int button = PadButton(code);
    return button >= 0 ? device->Axis(button) : 0.0f;
}

bool QXVController::Vibrate(int strength, int second) {
    Device* device = GetDevice();
    // Only the first strength is compared, so a change of `second` alone is not sent. Repeating
    // the same strength every frame neither restarts the motors nor prolongs the running time.
    if (!device->IsPad() || strength == strength_) return false;
    timed_ = false;
    durationMs_ = kUntimedVibrationMs;
    strength_ = strength;
    startMs_ = NowMs();
    return device->Vibrate(strength, second);
}

bool QXVController::StopVibration() {
    Device* device = GetDevice();
    // A timed vibration cannot be cut short from here; it ends in Update or is replaced by a
    // Vibrate of another strength.
    if (!device->IsPad() || timed_) return false;
    strength_ = 0;
    durationMs_ = -1.0;
    return device->StopVibration();
}

// Unlike Vibrate, this restarts the motors and the time even at an unchanged strength. The
// duration has to be above 0, because Update takes anything else as nothing to stop.
bool QXVController::VibrateTimed(int strength, int second, double durationMs) {
    Device* device = GetDevice();
    if (!device->IsPad()) return false;
    durationMs_ = durationMs;
    timed_ = true;
    strength_ = strength;
    startMs_ = NowMs();
    return device->Vibrate(strength, second);
}

bool QXVController::IsConnected() {
    return GetDevice()->IsConnected();
}

QXVControllerAll::QXVControllerAll() = default;

// Asks every slot, the keyboard's included, so any player's device can answer.
bool QXVControllerAll::Pressed(int code) {
    for (QXVController* c : QXVControllerManager_GetInstance()->controllers) {
        if (c && c->Pressed(code)) return true;
    }
    return false;
}

bool QXVControllerAll::Held(int code) {
    for (QXVController* c : QXVControllerManager_GetInstance()->controllers) {
        if (c && c->Held(code)) return true;
    }
    return false;
}

// The input system must exist before the controllers, which keep a pointer to it. The tables are
// copied from the defaults, so entries written before this point are lost.
QXVControllerManager::QXVControllerManager() : inputSystem(new Magic::Input::InputSystem) {
    for (int i = 0; i < kControllers; ++i)
        controllers[i] = new QXVController(inputSystem, i);
    for (int i = 0; i < kPadButtonMapSize; ++i)
        PadButtonMap[i] = kDefaultPadButtonMap[i];
    for (int i = 0; i < kKeyTableSize; ++i)
        KeyTable[i] = DefaultKeyTable[i];
}

QXVControllerManager::~QXVControllerManager() {
    // The controllers go first, as they still point at the input system.
    for (QXVController*& c : controllers) {
        delete c;
        c = nullptr;
    }
    delete inputSystem;
    inputSystem = nullptr;
}

QXVController* QXVControllerManager::GetConnected(int n) {
    if (n < 0) return nullptr;
    for (QXVController* c : controllers) {
        // The count drops only at slots holding a pad, because the checks before it short-circuit.
        // With slots keyboard, pad, pad and n = 1, the first pad lowers n to 0 and the second is
        // returned.
        if (c && inputSystem->GetDevice(c->Index())->IsPad() && n-- == 0) return c;
    }
    return nullptr;
}

QXVController* QXVControllerManager::GetKeyboard() {
    for (QXVController* c : controllers) {
        if (c && inputSystem->GetDevice(c->Index())->IsKeyboard()) return c;
    }
    return nullptr;
}

// The result is a slot index, not a count among pads as GetConnected takes, and the keyboard's
// slot can be the one found.
int QXVControllerManager::FindStartPressed() {
    for (int i = 0; i < kControllers; ++i) {
        if (controllers[i] && controllers[i]->Pressed(kButtonStart)) return i;
    }
    return -1;
}

// Null until an update has run without a valid primary controller; once made, it stays even if a
// primary is chosen later.
QXVController* QXVControllerManager::GetAll() {
    return g_all;
}

QXVControllerManager* QXVControllerManager_GetInstance() {
    static QXVControllerManager manager;
    return &manager;
}

void QXVControllerManagerUpdate(QXVControllerManager* manager) {
    // The devices are refreshed first, so that the controllers act on this frame's state.
    manager->inputSystem->Update();
    for (QXVController* c : manager->controllers) {
        if (c) c->Update();
    }
    const int primary = manager->primaryIndex;
    const bool hasPrimary =
        primary >= 0 && primary < QXVControllerManager::kControllers && manager->controllers[primary];
    // Made once and kept for the program's life.
    if (!hasPrimary && !g_all) g_all = new QXVControllerAll;
}

// Two swaps in a row, the second working on the result of the first, so two different ports never
// end up on the same one. With TwoPlayerPadSetting 3 and primary index 2, port 1 first becomes 2
// and then 0.
int QXVVibrationPort(int port) {
    if (TwoPlayerPadSetting != 0) {
        const int other = TwoPlayerPadSetting - 1;
        if (port == 1) {
            port = other;
        } else if (port == other) {
            port = 1;
        }
    }
    const int primary = QXVControllerManager_GetInstance()->primaryIndex;
    if (primary != -1 && primary != 0) {
        if (port == 0) {
            port = primary;
        } else if (port == primary) {
            port = 0;
        }
    }
    return port;
}

void QXVControllerVibrate(int port, int mode, int strength, int second) {
    port = QXVVibrationPort(port);
    // The port mapping may name a controller beyond the four ports.
    if (port < 0 || port >= kInputWayPorts || InputWay[port] == 0) return;
    QXVController* controller = QXVControllerManager_GetInstance()->GetConnected(port);
    if (!controller) return;
    // Modes 0 and 2 both stop, 1 starts, and any other value does nothing.
    if (mode == 0 || mode == 2) {
        controller->StopVibration();
    } else if (mode == 1) {
        controller->Vibrate(strength, second);
    }
}

void InputWayRedetect() {
    if (!ReDetectInput) return;
    Magic::Input::InputSystem* input = QXVControllerManager_GetInstance()->inputSystem;
    const int pads = input ? input->CountConnectedPads() : 0;
    // With no pad, both players go to the keyboard. With one pad, {1, 1} becomes {1, 0}, {0, 1}
    // stays and {0, 0} becomes {1, 0}. Ports 2 and 3 are left as they are.
    if (pads == 0) {
        InputWay[0] = 0;
        InputWay[1] = 0;
    } else if (pads == 1) {
        // The one pad stays with the player who has it, else goes to player 1.
        if (InputWay[0] != 0) {
            InputWay[1] = 0;
        } else if (InputWay[1] == 0) {
            InputWay[0] = 1;
        }
    } else {
        InputWay[0] = 1;
        InputWay[1] = 1;
    }
}

// Null goes back to the program timer.
void QXVControllerClockSet(double (*nowMs)()) {
    g_clock = nowMs;
}
