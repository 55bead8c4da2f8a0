// Controllers: the PC's devices behind the console pad the game was written
// for. Up to eight controllers (pads or the keyboard, one per engine input
// device) answer in the game's own button codes; the manager owns them and the
// engine input system. Pad vibration is timed here.
#pragma once
#include "port/input_way.h"
#include "port/launch_config.h"

namespace Magic::Input {
class Device;
class InputSystem;
} // namespace Magic::Input

// Button codes of QXVController (player 2's keyboard keys are these + 19).
// As axis codes, 11 and 12 are the triggers and 13 to 16 the stick axes.
enum QXVButtonCode : int {
    kButtonStart = 0,
    kButtonUp = 1,
    kButtonDown = 2,
    kButtonLeft = 3,
    kButtonRight = 4,
    kButtonA = 5,
    kButtonB = 6,
    kButtonX = 7,
    kButtonY = 8,
    kButtonShoulderLeft = 9,
    kButtonShoulderRight = 10,
    kButtonL = 11,
    kButtonR = 12,
    kAxisLeftX = 13,
    kAxisLeftY = 14, // positive up
    kAxisRightX = 15,
    kAxisRightY = 16,
};

// A button code and the engine pad button or axis that answers it.
struct PadButtonMapEntry {
    int code;
    int button;
};
inline constexpr int kPadButtonMapSize = 17;
// Filled when the manager is made; entry i answers button code i.
extern PadButtonMapEntry PadButtonMap[kPadButtonMapSize];

// The keyboard keys of the button codes, entry i for code i: the default
// table when the manager is made, then the launch configuration's.
extern KeyTableEntry KeyTable[kKeyTableSize];

// Written by the front end: 2 when player 2 joins the two-player battle on the
// second pad, 0 when the join is undone or the menus are left; read by the
// vibration's port mapping (with 2 the mapping keeps every port).
extern int TwoPlayerPadSetting;

class QXVController {
public:
    // Stands for the engine device `index` of `input`.
    QXVController(Magic::Input::InputSystem* input, int index);
    virtual ~QXVController();
    QXVController(const QXVController&) = delete;
    QXVController& operator=(const QXVController&) = delete;

    // Ends a vibration whose time is up.
    virtual void Update();
    // Went down this frame.
    virtual bool Pressed(int code);
    virtual bool Held(int code);
    virtual float Axis(int code);
    // Starts the motors unless they already run at `strength`; such a
    // vibration stops by itself after a second.
    virtual bool Vibrate(int strength, int second);
    // Stops an untimed vibration.
    virtual bool StopVibration();
    // Runs the motors for `durationMs`; StopVibration cannot cut it short.
    virtual bool VibrateTimed(int strength, int second, double durationMs);
    virtual bool IsConnected();

    int Index() const { return index_; }
    int Strength() const { return strength_; }

protected:
    QXVController();
    Magic::Input::Device* GetDevice() const;

private:
    Magic::Input::InputSystem* input_ = nullptr;
    int index_ = -1;
    bool timed_ = false;
    double durationMs_ = 0.0; // -1: none
    double startMs_ = 0.0;
    int strength_ = 0;
};

// Any of the eight controllers: pressed or held on any of them; no axes and
// no vibration.
class QXVControllerAll final : public QXVController {
public:
    QXVControllerAll();

    void Update() override {}
    bool Pressed(int code) override;
    bool Held(int code) override;
    float Axis(int) override { return 0.0f; }
    bool Vibrate(int, int) override { return false; }
    bool StopVibration() override { return false; }
    bool VibrateTimed(int, int, double) override { return false; }
    bool IsConnected() override { return false; }
};

class QXVControllerManager {
public:
    static constexpr int kControllers = 8;

    // Makes the engine input system (not yet initialised) and the eight
    // controllers, and fills PadButtonMap and KeyTable.
    QXVControllerManager();
    ~QXVControllerManager();
    QXVControllerManager(const QXVControllerManager&) = delete;
    QXVControllerManager& operator=(const QXVControllerManager&) = delete;

    // The n-th controller (from 0) among those whose device is a pad, or null.
    QXVController* GetConnected(int n);
    // The first controller whose device is the keyboard, or null.
    QXVController* GetKeyboard();
    // The first controller on which Start went down this frame, or -1.
    int FindStartPressed();
    // The any-controller stand-in; null until the first update makes it.
    QXVController* GetAll();

    // The active controller; nothing in the game chooses one, so it stays -1
    // and the vibration's primary-controller swap never applies.
    int primaryIndex = -1;
    // Where the front end keeps the controller that pressed Start.
    int startIndex = -1;
    QXVController* controllers[kControllers] = {};
    Magic::Input::InputSystem* inputSystem = nullptr;
};

// Made on the first call.
QXVControllerManager* QXVControllerManager_GetInstance();

// Polls the input system, then updates the controllers; once per poll.
void QXVControllerManagerUpdate(QXVControllerManager* manager);

// The game's vibration request for console port `port`: mode 1 starts the
// motors at `strength` and `second`, modes 0 and 2 stop them.
void QXVControllerVibrate(int port, int mode, int strength, int second);
// The pad index a console port's vibration goes to, after the two-player
// and primary-controller swaps.
int QXVVibrationPort(int port);

// With "-r" on the command line: gives players 1 and 2 a pad or the keyboard
// by how many pads are connected.
void InputWayRedetect();

// Where the controllers take the time for vibrations; null restores the
// program timer. Tests drive time through it.
void QXVControllerClockSet(double (*nowMs)());
