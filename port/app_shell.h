// The application shell: the program's single instance, its window, the
// start-up and shutdown of every service, and the main loop that runs one
// game frame per pass. Also the program-wide state that the lower parts of
// the port layer read: the render size, full screen, the languages.
#pragma once
#include "engine/Base/Timer.h"

#include <cstdint>

struct SDL_Window;
namespace platform::window {
struct Message;
}
namespace Magic::RenderCore {
class RenderDevice;
}

// Window client size from the launch configuration; 640 x 480 until start-up
// sets them. The viewport, sprite and loading-screen code scale by them.
extern float ScreenWidth;
extern float ScreenHeight;
// Non-zero in full-screen mode; the loading jobs then pause 20 ms a frame.
extern int FullScreenMode;

// 1 when the command line is exactly "-r": start-up then gives the players a
// pad or the keyboard by the pads connected.
extern int ReDetectInput;
// The command-line arguments that are not the shell's own (see AppCommandLine).
extern const char* AppCommandLineRest;

// The one window; null until it is made.
extern SDL_Window* AppWindow;
// 1 while the program is the active one; only the window procedure changes it.
extern int WindowActive;
// 1 while the render device is lost: set by the frame present, cleared by the
// shell once the device has been reset.
extern std::uint8_t DeviceLost;
// Whether the screen saver was on when the program started.
extern std::uint8_t ScreenSaverWasActive;
// 1 once the usage-metrics agent is up (analytics on).
extern std::uint8_t MetricsEnabled;

// The program timer: elapsed milliseconds since start-up, and the frame
// times the main loop keeps.
struct QXVTimer {
    Magic::Base::Timer clock;
    double currentMs = 0.0;
    double previousMs = 0.0;
};
// Made on the first call.
QXVTimer* QXVTimer_GetInstance();

// "in_game_debug" of the debug settings file (0 when absent); read by the stage frame.
extern int InGameDebug;
// The text and voice language bytes, set from the launch language: text 0
// Japanese, 1 English, 2 French, 3 Spanish, 4 German, 5 Italian; voice 0
// Japanese, 1 English.
extern std::uint8_t TextLanguage;
extern std::uint8_t VoiceLanguage;
// 0 Japanese, 1 English, 2 the other Western languages; pictures and titles
// with a Western variant use it when it is not 0.
extern std::uint8_t AssetRegion;
// Player 1's vibration setting; pads vibrate only while it is not 0.
extern std::uint8_t VibrationEnabled;

// Sets the three language bytes from a launch language (0 English ..
// 5 Japanese; any other value counts as English).
void AppLanguageSet(int launchLanguage);

// The options of our own on the command line, and what is left of it.
struct AppCommandLine {
    // Stop after this many frames (0: run until the game or the player quits).
    // "--frames N"; for unattended runs.
    long frameLimit = 0;
    // "--script FILE": scripted buttons and frame pictures (port/frame_script.h).
    const char* script = nullptr;
    // "--draw-before-shots N": a scripted run fills the pixels of only the
    // frames a picture is taken of and the N - 1 before each, and is held to
    // no frame rate (0: every frame drawn, 60 frames a second at most).
    long drawBeforeShots = 0;
    // The arguments that are not ours, joined by single spaces.
    const char* rest = "";
    bool valid = true;  // false: an option of ours without a usable value
};
// Splits argv; `storage` keeps the joined rest alive.
AppCommandLine AppParseCommandLine(int argc, char** argv, char* storage, int storageSize);

// The whole program: single instance, configuration, window, start-up, the
// main loop and shutdown. The process's exit status: 0 after a normal run and
// for a second copy (which ends at once), non-zero when start-up failed.
int AppMain(int argc, char** argv);

// Opens the window centred on the desktop, with the caption and no sizing
// frame when windowed; null (after the message box) when it cannot be made.
SDL_Window* AppCreateWindow(int width, int height, bool windowed);
// Brings every service up in order; false when one the program cannot run
// without failed (the message has been shown and logged).
bool AppStartup(SDL_Window* window);
// Takes the services down in order.
void AppShutdown();
// The window procedure: handles a message; its result.
std::intptr_t AppWndProc(const platform::window::Message& message);
// True while no frame may run: the program is inactive or the device is lost
// (each call retries the reset of a lost device once).
bool AppIsSuspended();
// The quit question in the launch language: 6 yes, 7 no.
int QuitPromptShow(SDL_Window* window);
// The render device start-up made; null before and after.
Magic::RenderCore::RenderDevice* AppRenderDevice();

// The services the shell brings up, takes down and drives, in the order it
// uses them. The defaults are the port layer's own; the game's entries
// (shader set, game start and exit, data library, frame, device reset) are
// null until the program installs them. Tests swap in recorders.
struct AppServices {
    // Start-up, in this order.
    bool (*storeStart)();                       // false: the program cannot run
    void (*metricsStart)();                     // only when analytics is on
    bool (*graphicsSystemCreate)();
    void (*debugSettingsRead)();                // sets InGameDebug
    Magic::RenderCore::RenderDevice* (*renderDeviceCreate)(SDL_Window* window);  // null: no device
    void (*shaderSetCreate)(Magic::RenderCore::RenderDevice* device);
    void (*timerRestart)();
    void (*inputStart)(SDL_Window* window);     // controller manager and input system
    void (*keyTableCopy)();
    void (*inputRedetect)();                    // the "-r" check
    void (*soundStart)(SDL_Window* window);
    void (*movieStart)(SDL_Window* window);
    void (*gameStart)();
    void (*dataLibraryLoad)();
    // Shutdown, in this order.
    void (*gameExit)();
    void (*movieStop)();
    void (*soundStop)();
    void (*inputStop)();
    void (*metricsStop)();
    void (*storeShutdown)();
    void (*leaderboardDestroy)();
    void (*shaderSetDestroy)();
    void (*renderDeviceDestroy)();
    void (*graphicsSystemDestroy)();
    // The main loop: one game frame (1: quit), and the sound tick that alone
    // runs while the program is suspended.
    int (*frame)();
    void (*soundTick)();
    // After a successful reset of a lost device: everything the device lost
    // put back (the render glue's state, then the device's own); 1.
    int (*deviceReset)(Magic::RenderCore::RenderDevice* device);
    // Activation changes.
    void (*soundReactivate)();
    void (*soundPauseAll)();
    void (*vibrationStopAll)();
};
const AppServices& AppDefaultServices();
// Null restores the defaults. The table must outlive its use.
void AppServicesSet(const AppServices* services);
const AppServices& AppServicesGet();

class FramePacer;
// The main loop until the game or the player quits, or `frameLimit` frames
// (0: no limit) have run; frames wait for their turn on `pacer`. The frames run.
long AppMainLoop(long frameLimit, FramePacer& pacer);
