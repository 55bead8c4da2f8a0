// The application shell: the program from its single-instance lock to its
// exit status, the window and its procedure, start-up and shutdown in their
// fixed order, the lost-device wait, and the main loop with its pacing.
#include "port/app_shell.h"
#include "port/frame_script.h"

#include "engine/Base/Log.h"
#include "engine/Movie/MoviePlayer.h"
#include "engine/RenderCore/RenderDevice.h"
#include "platform/fs/host_path.h"
#include "platform/instance/instance_lock.h"
#include "platform/memory/game_alloc.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "port/frame_pacer.h"
#include "port/launch_config.h"
#include "port/quit_dialog.h"
#include "port/qxv_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

float ScreenWidth = 640.0f;
float ScreenHeight = 480.0f;
int FullScreenMode = 0;
int ReDetectInput = 0;
const char* AppCommandLineRest = "";
SDL_Window* AppWindow = nullptr;
int WindowActive = 0;
std::uint8_t DeviceLost = 0;
std::uint8_t ScreenSaverWasActive = 0;
std::uint8_t MetricsEnabled = 0;
int InGameDebug = 0;
// English until the launch language is read.
std::uint8_t TextLanguage = 1;
std::uint8_t VoiceLanguage = 1;
std::uint8_t AssetRegion = 1;
std::uint8_t VibrationEnabled = 0;

namespace {

using platform::window::Message;
using platform::window::MessageId;

// The program's name as this project spells it.
const char kInstanceName[] = "MUTEX_PROCESS_ZENTHRA";
const char kWindowTitle[] = "ZENTHRA";
const char kErrorTitle[] = "ERROR";
const char kWindowCreationError[] = "Window Creation Error.";
const char kDeviceCreationError[] = "Render Device Creation Error.";
const char kStoreStartError[] = "The store interface could not be started.";
// The data the program reads, under the working folder.
const char kDataFolder[] = "./resource/gd_PC/";
const char kSaveFolder[] = "./resource/gd_PC/SAVEDATA";

// While suspended the loop waits this long for a message between sound ticks
// and reset attempts.
constexpr int kSuspendedWaitMs = 16;

Magic::RenderCore::RenderDevice* g_device = nullptr;

void ShellLog(int level, const char* format, const char* text) {
    Magic::Base::Log(level, "AppShell", format, text);
}

// The warning box of a failed start-up (shown only where there is a display)
// and the same text in the log.
void ReportFatal(const char* message) {
    ShellLog(Magic::Base::kLogError, "%s", message);
    platform::window::MessageBoxRequest request;
    request.title = kErrorTitle;
    request.message = message;
    request.kind = platform::window::MessageBoxKind::Warning;
    static constexpr platform::window::MessageBoxButton kOk[] = {{0, "OK"}};
    request.buttons = kOk;
    request.buttonCount = 1;
    platform::window::ShowMessageBox(request);
}

// The game runs on without its data (menus and stages then find nothing), so
// a missing data folder is only reported, with where it was looked for.
void CheckDataFolder() {
    const std::string folder = platform::fs::ResolvePath(kDataFolder);
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return;
    const std::string absolute = std::filesystem::absolute(folder, error).string();
    const std::string text = std::string("no data folder at ") + (error ? folder : absolute) +
                             " (expected the game's data there, or the demo data the build makes:"
                             " run the program from its build folder)";
    ShellLog(Magic::Base::kLogWarning1, "%s", text.c_str());
}

class CDeviceLostFunc final : public Magic::RenderCore::RenderDevice::OnDeviceLostFunc {
public:
    int Invoke() override {
        if (g_device) g_device->OnDeviceLost();
        return 1;
    }
};

class CDeviceResetFunc final : public Magic::RenderCore::RenderDevice::OnDeviceResetFunc {
public:
    int Invoke() override {
        if (!g_device) return 1;
        const AppServices& s = AppServicesGet();
        if (s.deviceReset) return s.deviceReset(g_device);
        g_device->OnDeviceReset();
        return 1;
    }
};

CDeviceLostFunc g_lostFunc;
CDeviceResetFunc g_resetFunc;

// A whole positive decimal number, or 0 when the text is anything else.
long PositiveCount(const char* text) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && n >= 1 ? n : 0;
}

template <typename F, typename... A>
void Call(F* f, A... args) {
    if (f) f(args...);
}

}  // namespace

void AppLanguageSet(int launchLanguage) {
    struct Row {
        std::uint8_t text, voice, region;
    };
    static constexpr Row kRows[6] = {
        {1, 1, 1},  // English
        {4, 1, 2},  // German
        {3, 1, 2},  // Spanish
        {2, 1, 2},  // French
        {5, 1, 2},  // Italian
        {0, 0, 0},  // Japanese
    };
    const Row& r = kRows[launchLanguage >= 0 && launchLanguage <= 5 ? launchLanguage : 0];
    TextLanguage = r.text;
    VoiceLanguage = r.voice;
    AssetRegion = r.region;
}

AppCommandLine AppParseCommandLine(int argc, char** argv, char* storage, int storageSize) {
    AppCommandLine result;
    std::string rest;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        long* count = std::strcmp(arg, "--frames") == 0              ? &result.frameLimit
                      : std::strcmp(arg, "--draw-before-shots") == 0 ? &result.drawBeforeShots
                                                                      : nullptr;
        if (count) {
            *count = i + 1 < argc ? PositiveCount(argv[i + 1]) : 0;
            if (*count == 0) {
                result.valid = false;
                break;
            }
            ++i;
            continue;
        }
        if (std::strcmp(arg, "--script") == 0) {
            if (i + 1 >= argc) {
                result.valid = false;
                break;
            }
            result.script = argv[++i];
            continue;
        }
        if (!rest.empty()) rest += ' ';
        rest += arg;
    }
    if (storageSize > 0) {
        const std::size_t n = std::min(rest.size(), static_cast<std::size_t>(storageSize - 1));
        std::memcpy(storage, rest.data(), n);
        storage[n] = '\0';
        result.rest = storage;
        // A rest cut short is not the exact "-r" of the re-detection anyway.
    }
    return result;
}

Magic::RenderCore::RenderDevice* AppRenderDevice() { return g_device; }

// There is no window class to register here: the video system failing to
// open is the closest case and gets the window-creation message. The size
// asked for is the client size, so no frame or caption is added to it.
SDL_Window* AppCreateWindow(int width, int height, bool windowed) {
    AppWindow = nullptr;
    if (!platform::window::VideoOpen()) {
        ShellLog(Magic::Base::kLogError, "no video: %s", platform::window::LastError());
        ReportFatal(kWindowCreationError);
        return nullptr;
    }
    int desktopW = 0, desktopH = 0;
    platform::window::DesktopSize(&desktopW, &desktopH);
    platform::window::WindowDesc desc;
    desc.title = kWindowTitle;
    desc.width = width;
    desc.height = height;
    desc.fullScreen = !windowed;
    // Centred; a window taller than the desktop keeps its caption on screen.
    desc.x = desktopW / 2 - width / 2;
    desc.y = std::max(0, desktopH / 2 - height / 2);
    SDL_Window* window = width > 0 && height > 0 ? platform::window::WindowCreate(desc) : nullptr;
    if (!window) {
        ShellLog(Magic::Base::kLogError, "window: %s", platform::window::LastError());
        ReportFatal(kWindowCreationError);
        platform::window::VideoClose();
        return nullptr;
    }
    platform::window::CursorShow(windowed);
    AppWindow = window;
    return window;
}

bool AppStartup(SDL_Window* window) {
    const AppServices& s = AppServicesGet();
    const LaunchDisplayRecord& display = LaunchConfig_GetInstance()->display;

    if (s.storeStart && !s.storeStart()) {
        ReportFatal(kStoreStartError);
        return false;
    }
    if (display.Analytics != 0 && s.metricsStart) {
        s.metricsStart();
        MetricsEnabled = 1;
    }
    FullScreenMode = display.FullScreen;
    Call(s.graphicsSystemCreate);
    Call(s.debugSettingsRead);

    g_device = s.renderDeviceCreate ? s.renderDeviceCreate(window) : nullptr;
    if (!g_device) {
        ReportFatal(kDeviceCreationError);
        // Only what came up before the device goes down again.
        if (MetricsEnabled == 1) Call(s.metricsStop);
        MetricsEnabled = 0;
        Call(s.storeShutdown);
        Call(s.graphicsSystemDestroy);
        return false;
    }
    // A display that waits for its refresh at 60 Hz paces the frames; any
    // other is held to 60 frames a second by the pacers. A scripted run that
    // draws only its pictures' frames is watched by nobody and keeps time by
    // the scripted clock: its frames run as fast as they come.
    const bool displayPaces =
        DisplayPacesFrames(platform::window::SwapInterval(), platform::window::DesktopRefreshRate(window),
                           platform::window::IsHeadless());
    const bool paced = !displayPaces && FrameScriptDrawBeforeShots() == 0;
    AppFramePacer().SetActive(paced);
    PresentPacer().SetActive(paced);

    Call(s.shaderSetCreate, g_device);
    Call(s.timerRestart);
    Call(s.inputStart, window);
    Call(s.keyTableCopy);
    Call(s.inputRedetect);
    Call(s.soundStart, window);
    Call(s.movieStart, window);
    Call(s.gameStart);
    Call(s.dataLibraryLoad);
    return true;
}

void AppShutdown() {
    const AppServices& s = AppServicesGet();
    Call(s.gameExit);
    Call(s.movieStop);
    Call(s.soundStop);
    Call(s.inputStop);
    if (MetricsEnabled == 1) Call(s.metricsStop);
    MetricsEnabled = 0;
    Call(s.storeShutdown);
    Call(s.leaderboardDestroy);
    Call(s.shaderSetDestroy);
    Call(s.renderDeviceDestroy);
    g_device = nullptr;
    Call(s.graphicsSystemDestroy);
}

std::intptr_t AppWndProc(const Message& message) {
    const AppServices& s = AppServicesGet();
    switch (message.id) {
    case MessageId::Close:
        if (LaunchConfig_GetInstance()->display.FullScreen != 0 || QuitPromptShow(AppWindow) != QuitDialogNo) {
            platform::window::PostQuitMessage(0);
        }
        return 0;
    case MessageId::Destroy:
        // No window is left to ask in: the program ends as a confirmed close.
        ShellLog(Magic::Base::kLogWarning1, "%s", "the window was destroyed from outside: the game ends");
        platform::window::PostQuitMessage(0);
        return 0;
    case MessageId::ActivateApp:
        if (message.wParam == 1 && WindowActive == 0) {
            WindowActive = 1;
            Call(s.soundReactivate);
        } else if (message.wParam == 0 && WindowActive == 1) {
            WindowActive = 0;
            Call(s.soundPauseAll);
            Call(s.vibrationStopAll);
        }
        return 0;
    default:
        // Keys reach the game only through the input devices; Alt and Alt+F4
        // do nothing here.
        return 0;
    }
}

int QuitPromptShow(SDL_Window* window) {
    platform::window::CursorShow(true);
    const char* message = QuitPromptMessage(LaunchLanguageRead());
    if (!platform::window::WindowIsFullScreen(window)) return QuitDialogShow(window, message);
    platform::window::WindowHide(window);
    const int answer = QuitDialogShow(window, message);
    platform::window::WindowShowNoActivate(window);
    return answer;
}

bool AppIsSuspended() {
    if (WindowActive == 0) return true;
    if (DeviceLost) {
        Magic::Base::Log(Magic::Base::kLogTrace, "AppShell", "check device lost!");
        if (g_device && g_device->TestDevice(&g_lostFunc, &g_resetFunc)) DeviceLost = 0;
    }
    return DeviceLost != 0;
}

long AppMainLoop(long frameLimit, FramePacer& pacer) {
    const AppServices& s = AppServicesGet();
    QXVTimer* timer = QXVTimer_GetInstance();
    long frames = 0;
    Message message;
    for (;;) {
        if (platform::window::TakeMessage(&message)) {
            if (message.id == MessageId::Quit) break;
            AppWndProc(message);
            continue;
        }
        if (AppIsSuspended()) {
            // Only sound runs; the loop sleeps in the wait rather than spin.
            Call(s.soundTick);
            pacer.Reset();
            if (platform::window::WaitMessage(&message, kSuspendedWaitMs)) {
                if (message.id == MessageId::Quit) break;
                AppWndProc(message);
            }
            continue;
        }
        pacer.WaitForFrame();
        timer->previousMs = timer->currentMs;
        // A scripted run times its frames by the scripted clock, never by the
        // wall clock: see FrameScriptClockMs.
        timer->currentMs = FrameScriptActive() ? FrameScriptClockMs() : timer->clock.GetElapsedMilliseconds();
        FrameScriptFrameSet(frames);
        const int quit = s.frame ? s.frame() : 0;
        FrameScriptClockTick();
        ++frames;
        if (quit != 0 || (frameLimit > 0 && frames >= frameLimit)) break;
    }
    return frames;
}

// A run that could not start ends with a non-zero status (1), so that the
// script or launcher that ran it sees the failure; a second copy still ends
// with 0 as a normal run does.
int AppMain(int argc, char** argv) {
    char rest[256];
    const AppCommandLine commandLine = AppParseCommandLine(argc, argv, rest, sizeof rest);
    if (!commandLine.valid) {
        ShellLog(Magic::Base::kLogError, "%s", "usage: zenthra [--frames N] [--script FILE [--draw-before-shots N]] [-r]");
        return 2;
    }
    if (commandLine.script) {
        if (!FrameScriptLoad(commandLine.script)) return 2;
        FrameScriptDrawBeforeShotsSet(commandLine.drawBeforeShots);
        Magic::Movie::SetMovieClock(FrameScriptClockMs);
    }

    platform::instance::InstanceLock lock;
    switch (lock.Acquire(kInstanceName)) {
    case platform::instance::InstanceLockResult::Acquired: break;
    case platform::instance::InstanceLockResult::HeldElsewhere:
        // A second copy ends at once, without a window.
        ShellLog(Magic::Base::kLogWarning1, "already running (%s is locked)", lock.Path().c_str());
        return 0;
    case platform::instance::InstanceLockResult::Failed:
        ShellLog(Magic::Base::kLogError, "cannot take the single-instance lock %s", lock.Path().c_str());
        return 1;
    }

    ReDetectInput = std::strcmp(commandLine.rest, "-r") == 0 ? 1 : 0;
    AppCommandLineRest = commandLine.rest;
    LaunchConfig& config = *LaunchConfig_GetInstance();
    const LaunchDisplayRecord& display = LaunchConfigRead(config);
    ScreenWidth = static_cast<float>(display.Width);
    ScreenHeight = static_cast<float>(display.Height);
    VibrationEnabled = static_cast<std::uint8_t>(config.Vibrate[0] & 0xFF);
    AppLanguageSet(LaunchLanguageRead());
    CheckDataFolder();
    // Only one copy runs from here on: what an earlier run's interrupted save
    // left beside the saves is its own, and goes.
    QXVSaveFolderTidy(kSaveFolder);

    SDL_Window* window = AppCreateWindow(static_cast<int>(ScreenWidth), static_cast<int>(ScreenHeight),
                                         display.FullScreen == 0);
    if (!window) return 1;
    if (!AppStartup(window)) {
        platform::window::WindowDestroy(window);
        AppWindow = nullptr;
        platform::window::VideoClose();
        return 1;
    }
    ScreenSaverWasActive = platform::window::ScreenSaverDisable() ? 1 : 0;

    AppMainLoop(commandLine.frameLimit, AppFramePacer());

    AppShutdown();
    if (ScreenSaverWasActive) platform::window::ScreenSaverEnable();
    // Whatever is still queued for release goes now, whatever its countdown.
    DeferredReleaseTick(1);
    platform::window::WindowDestroy(window);
    AppWindow = nullptr;
    platform::window::VideoClose();
    return 0;
}
