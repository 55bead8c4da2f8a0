// The application shell against recording services: start-up and shutdown in
// their order, a failed start-up that stops with its message and a non-zero
// exit status, the single instance, the window procedure, the lost-device
// wait and the main loop (frames, suspension, quitting, the frame limit).
#include "port/app_shell.h"

#include "engine/RenderCore/D3DSystem.h"
#include "engine/RenderCore/RenderDeviceD3D9.h"
#include "platform/gpu/gl_device.h"
#include "platform/gpu/gpu_device.h"
#include "platform/gpu/recording_device.h"
#include "platform/instance/instance_lock.h"
#include "platform/window/message_box.h"
#include "platform/window/window.h"
#include "port/frame_pacer.h"
#include "port/frame_script.h"
#include "port/launch_config.h"
#include "port/render_device.h"
#include "tools/testing/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Magic::RenderCore::RenderDevice;
using platform::window::Message;
using platform::window::MessageId;

std::vector<std::string> g_log;
bool g_storeOk = true;
RenderDevice* g_device = nullptr;  // what the fake device creation answers
int g_frameQuitAt = 0;             // the frame (from 1) that reports quit; 0 never
int g_frames = 0;
int g_activateAfterTicks = 0;      // sound ticks before the fake posts an activation
std::string g_windowTitle;         // the title of the window the device was made for

// Message boxes answer from here and are noted.
std::vector<std::string> g_boxes;
int g_boxAnswer = 0;
int RecordBox(const platform::window::MessageBoxRequest& r) {
    g_boxes.push_back(std::string(r.title) + "|" + r.message);
    return g_boxAnswer;
}

void Note(const char* what) { g_log.emplace_back(what); }

const AppServices kRecording = {
    [] { Note("store"); return g_storeOk; },
    [] { Note("metrics"); },
    [] { Note("graphicsSystem"); return true; },
    [] { Note("debugSettings"); },
    [](SDL_Window* window) {
        Note("device");
        g_windowTitle = window ? SDL_GetWindowTitle(window) : "";
        return g_device;
    },
    [](RenderDevice* d) { Note(d == g_device ? "shaderSet" : "shaderSet(wrong device)"); },
    [] { Note("timer"); },
    [](SDL_Window*) { Note("input"); },
    [] { Note("keyTable"); },
    [] { Note("redetect"); },
    [](SDL_Window*) { Note("soundStart"); },
    [](SDL_Window*) { Note("movieStart"); },
    [] { Note("gameStart"); },
    [] { Note("dataLibrary"); },
    [] { Note("gameExit"); },
    [] { Note("movieStop"); },
    [] { Note("soundStop"); },
    [] { Note("inputStop"); },
    [] { Note("metricsStop"); },
    [] { Note("storeShutdown"); },
    [] { Note("leaderboard"); },
    [] { Note("shaderSetDestroy"); },
    [] { Note("deviceDestroy"); },
    [] { Note("graphicsSystemDestroy"); },
    [] {
        Note("frame");
        return ++g_frames == g_frameQuitAt ? 1 : 0;
    },
    [] {
        Note("sound");
        if (g_activateAfterTicks > 0 && --g_activateAfterTicks == 0) {
            platform::window::PostMessage({MessageId::ActivateApp, 1, 0});
        }
    },
    [](RenderDevice* d) {
        Note("deviceReset");
        d->OnDeviceReset();
        return 1;
    },
    [] { Note("soundReactivate"); },
    [] { Note("soundPause"); },
    [] { Note("vibrationStop"); },
};

const std::vector<std::string> kStartup = {
    "store", "graphicsSystem", "debugSettings", "device",     "shaderSet",  "timer",     "input",
    "keyTable", "redetect",    "soundStart",    "movieStart", "gameStart", "dataLibrary",
};
const std::vector<std::string> kShutdown = {
    "gameExit",    "movieStop", "soundStop", "inputStop", "storeShutdown", "leaderboard", "shaderSetDestroy",
    "deviceDestroy", "graphicsSystemDestroy",
};

// A render device on the recording backend, as the real start-up makes one.
struct RecordingDevice {
    RecordingDevice() {
        system = std::make_unique<Magic::RenderCore::D3DSystem>(platform::gpu::Backend::Recording);
        Magic::RenderCore::RenderDeviceDesc desc;
        desc.width = 640;
        desc.height = 480;
        desc.vsync = 1;
        device.reset(Magic::RenderCore::CreateRenderDevice(desc));
        Magic::RenderCore::SetCurrentRenderDevice(device.get());
    }
    ~RecordingDevice() {
        Magic::RenderCore::DestroyCurrentRenderDevice();
        device.reset();
        system.reset();
    }
    std::unique_ptr<Magic::RenderCore::D3DSystem> system;
    std::unique_ptr<RenderDevice> device;
};

class AppShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        g_boxes.clear();
        g_boxAnswer = 0;
        g_storeOk = true;
        g_device = rec.device.get();
        g_frames = 0;
        g_frameQuitAt = 0;
        g_activateAfterTicks = 0;
        g_windowTitle.clear();
        WindowActive = 0;
        DeviceLost = 0;
        MetricsEnabled = 0;
        LaunchConfig_GetInstance()->display.Analytics = 0;
        LaunchConfig_GetInstance()->display.FullScreen = 0;
        platform::window::ClearPostedMessages();
        AppServicesSet(&kRecording);
        previousBox = platform::window::SetMessageBoxHandler(RecordBox);
    }
    void TearDown() override {
        platform::window::SetMessageBoxHandler(previousBox);
        AppServicesSet(nullptr);
        platform::window::ClearPostedMessages();
        WindowActive = 0;
        DeviceLost = 0;
    }
    std::vector<std::string> Since(std::size_t from) const {
        return {g_log.begin() + static_cast<long>(from), g_log.end()};
    }

    RecordingDevice rec;
    platform::window::MessageBoxHandler previousBox = nullptr;
};

TEST_F(AppShellTest, StartupAndShutdownRunInOrder) {
    ASSERT_TRUE(AppStartup(nullptr));
    EXPECT_EQ(g_log, kStartup);
    EXPECT_EQ(AppRenderDevice(), g_device);
    EXPECT_EQ(MetricsEnabled, 0);

    g_log.clear();
    AppShutdown();
    EXPECT_EQ(g_log, kShutdown);
    EXPECT_EQ(AppRenderDevice(), nullptr);
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(AppShellTest, MetricsRunOnlyWithAnalytics) {
    LaunchConfig_GetInstance()->display.Analytics = 1;
    ASSERT_TRUE(AppStartup(nullptr));
    std::vector<std::string> startup = kStartup;
    startup.insert(startup.begin() + 1, "metrics");
    EXPECT_EQ(g_log, startup);
    EXPECT_EQ(MetricsEnabled, 1);

    g_log.clear();
    AppShutdown();
    std::vector<std::string> shutdown = kShutdown;
    shutdown.insert(shutdown.begin() + 4, "metricsStop");
    EXPECT_EQ(g_log, shutdown);
    EXPECT_EQ(MetricsEnabled, 0);
}

TEST_F(AppShellTest, DeviceCreationFailureStopsStartupWithItsMessage) {
    LaunchConfig_GetInstance()->display.Analytics = 1;
    g_device = nullptr;
    EXPECT_FALSE(AppStartup(nullptr));
    // Nothing runs on a null device; what came up before it goes down again.
    const std::vector<std::string> expected = {"store",  "metrics",     "graphicsSystem",       "debugSettings",
                                               "device", "metricsStop", "storeShutdown", "graphicsSystemDestroy"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(AppRenderDevice(), nullptr);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "ERROR|Render Device Creation Error.");
}

TEST_F(AppShellTest, StoreFailureStopsStartupBeforeAnythingElse) {
    g_storeOk = false;
    EXPECT_FALSE(AppStartup(nullptr));
    EXPECT_EQ(g_log, std::vector<std::string>{"store"});
    EXPECT_EQ(g_boxes.size(), 1u);
}

TEST_F(AppShellTest, ActivationChangesPauseAndResumeSoundOnce) {
    const struct Step {
        int wParam;
        int activeAfter;
        const char* calls;
    } steps[] = {
        {1, 1, "soundReactivate"},
        {1, 1, ""},  // activating while active does nothing
        {0, 0, "soundPause vibrationStop"},
        {0, 0, ""},  // deactivating twice pauses once
        {2, 0, ""},  // other values change nothing
        {1, 1, "soundReactivate"},
    };
    for (const Step& s : steps) {
        g_log.clear();
        EXPECT_EQ(AppWndProc({MessageId::ActivateApp, s.wParam, 0}), 0);
        EXPECT_EQ(WindowActive, s.activeAfter) << s.wParam;
        std::string calls;
        for (const std::string& c : g_log) calls += (calls.empty() ? "" : " ") + c;
        EXPECT_EQ(calls, s.calls) << s.wParam;
    }
}

TEST_F(AppShellTest, CloseAsksInWindowedModeOnly) {
    const struct Case {
        int fullScreen;
        int answer;
        bool asked, quits;
    } cases[] = {
        {1, 0, false, true},   // full screen quits without a question
        {0, 7, true, false},   // "No" keeps the game running
        {0, 6, true, true},
        {0, -1, true, true},   // a box that cannot be shown quits
    };
    for (const Case& c : cases) {
        platform::window::ClearPostedMessages();
        g_boxes.clear();
        g_boxAnswer = c.answer;
        LaunchConfig_GetInstance()->display.FullScreen = c.fullScreen;
        AppWndProc({MessageId::Close, 0, 0});
        EXPECT_EQ(g_boxes.size(), c.asked ? 1u : 0u) << c.answer;
        Message m;
        const bool quit = platform::window::TakeMessage(&m) && m.id == MessageId::Quit;
        EXPECT_EQ(quit, c.quits) << c.fullScreen << " " << c.answer;
    }
}

// A window destroyed from outside leaves nothing to ask in: the game ends
// with status 0 as a confirmed close, in either mode, without a question.
TEST_F(AppShellTest, ADestroyedWindowEndsTheGameWithoutAsking) {
    for (int fullScreen : {0, 1}) {
        platform::window::ClearPostedMessages();
        g_boxes.clear();
        g_boxAnswer = 7; // "No", were anything asked
        LaunchConfig_GetInstance()->display.FullScreen = fullScreen;
        AppWndProc({MessageId::Destroy, 0, 0});
        EXPECT_TRUE(g_boxes.empty()) << fullScreen;
        Message m;
        ASSERT_TRUE(platform::window::TakeMessage(&m)) << fullScreen;
        EXPECT_EQ(m.id, MessageId::Quit);
        EXPECT_EQ(m.wParam, 0);
    }
}

TEST_F(AppShellTest, KeysAreNotHandledByTheWindow) {
    for (MessageId id : {MessageId::KeyDown, MessageId::SysKeyDown, MessageId::SysKeyUp}) {
        EXPECT_EQ(AppWndProc({id, 0x3D, 0}), 0);
    }
    Message m;
    EXPECT_FALSE(platform::window::TakeMessage(&m));  // Alt+F4 posts no quit
}

TEST_F(AppShellTest, ALostDeviceHoldsFramesUntilItIsReset) {
    ASSERT_TRUE(AppStartup(nullptr));
    g_log.clear();
    EXPECT_TRUE(AppIsSuspended());  // inactive
    WindowActive = 1;
    EXPECT_FALSE(AppIsSuspended());

    platform::gpu::Device* gpu = g_device->GetD3DDevice();
    gpu->ForceDeviceLost(true);
    DeviceLost = 1;  // as the present reports it
    EXPECT_TRUE(AppIsSuspended());
    EXPECT_TRUE(AppIsSuspended());
    EXPECT_TRUE(g_log.empty());  // no reset while the device is still lost

    gpu->ForceDeviceLost(false);
    EXPECT_FALSE(AppIsSuspended());
    EXPECT_EQ(DeviceLost, 0);
    EXPECT_EQ(g_log, std::vector<std::string>{"deviceReset"});
    AppShutdown();
}

TEST_F(AppShellTest, MainLoopRunsFramesUntilTheGameQuits) {
    FramePacer pacer;
    pacer.SetActive(false);
    WindowActive = 1;
    g_frameQuitAt = 3;
    EXPECT_EQ(AppMainLoop(0, pacer), 3);
    EXPECT_EQ(g_log, (std::vector<std::string>{"frame", "frame", "frame"}));
}

double g_fakeNow;
double FakeNow() { return g_fakeNow; }
void FakeSleep(double ms) { g_fakeNow += ms; }

TEST_F(AppShellTest, MainLoopHoldsFramesToSixtyASecond) {
    // Frames that take no time at all, on a display that does not pace them.
    g_fakeNow = 0.0;
    FramePacer pacer(FramePacer::kFramePeriodMs, FakeNow, FakeSleep);
    WindowActive = 1;
    EXPECT_EQ(AppMainLoop(61, pacer), 61);
    EXPECT_NEAR(g_fakeNow, 1000.0, 1e-6);  // 60 waits between 61 frames
}

TEST_F(AppShellTest, MainLoopStopsAtTheFrameLimitOrAQuitMessage) {
    FramePacer pacer;
    pacer.SetActive(false);
    WindowActive = 1;
    EXPECT_EQ(AppMainLoop(5, pacer), 5);

    g_log.clear();
    platform::window::PostQuitMessage(0);
    EXPECT_EQ(AppMainLoop(5, pacer), 0);
    EXPECT_TRUE(g_log.empty());
}

// The timer each frame sees, and frames that take their time: the third
// frame (1-based) sleeps 40 ms, and the fourth stands in for two frames of its
// own (as the blocking movie's loop does) before it ends.
std::vector<double> g_frameTimes;
int TimedFrame() {
    g_frameTimes.push_back(QXVTimer_GetInstance()->currentMs);
    ++g_frames;
    if (g_frames == 3) usleep(40 * 1000);
    if (g_frames == 4) {
        FrameScriptClockTick();
        FrameScriptClockTick();
    }
    return g_frames == g_frameQuitAt ? 1 : 0;
}

TEST_F(AppShellTest, AScriptedRunTimesItsFramesByTheScriptNotTheWallClock) {
    AppServices timed = kRecording;
    timed.frame = TimedFrame;
    AppServicesSet(&timed);
    FramePacer pacer;
    pacer.SetActive(false);
    WindowActive = 1;
    testsupport::TempDir dir;
    const std::string script = dir.Write("run.script", "2 press A\n");

    // Played twice from the load: the same times each time, one frame period
    // (1000/60 ms) a frame whatever the frame took, and the stand-in frames counted.
    constexpr double p = 1000.0 / 60.0;
    const std::vector<double> expected = {0.0, p, 2 * p, 3 * p, 6 * p, 7 * p};
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(FrameScriptLoad(script.c_str()));
        EXPECT_TRUE(FrameScriptActive());
        g_frameTimes.clear();
        g_frames = 0;
        g_frameQuitAt = 6;
        EXPECT_EQ(AppMainLoop(0, pacer), 6);
        ASSERT_EQ(g_frameTimes.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(g_frameTimes[i], expected[i], 1e-9) << "run " << run << ", frame " << i;
    }

    // Once the script is cleared, play reads the wall clock again: the frame
    // after the slow one sees at least its 40 ms go by.
    FrameScriptClear();
    EXPECT_FALSE(FrameScriptActive());
    g_frameTimes.clear();
    g_frames = 0;
    g_frameQuitAt = 4;
    EXPECT_EQ(AppMainLoop(0, pacer), 4);
    ASSERT_EQ(g_frameTimes.size(), 4u);
    EXPECT_GE(g_frameTimes[3] - g_frameTimes[2], 40.0);
}

TEST_F(AppShellTest, WhileInactiveOnlySoundRunsAndTheTimerStands) {
    FramePacer pacer;
    pacer.SetActive(false);
    QXVTimer* timer = QXVTimer_GetInstance();
    timer->currentMs = 123.0;
    g_activateAfterTicks = 3;
    g_frameQuitAt = 1;
    EXPECT_EQ(AppMainLoop(0, pacer), 1);
    const std::vector<std::string> expected = {"sound", "sound", "sound", "soundReactivate", "frame"};
    EXPECT_EQ(g_log, expected);
    // The first frame after the pause sees the time of the last frame before
    // it as its previous time.
    EXPECT_EQ(timer->previousMs, 123.0);
}

// The loading screen draws its own frames through these calls: they reach the
// device start-up made current.
TEST(PortDeviceCalls, ReachTheCurrentDevice) {
    PresentPacer().SetActive(false);
    {
        RecordingDevice rec;
        auto* gpu = static_cast<platform::gpu::RecordingDevice*>(rec.device->GetD3DDevice());
        gpu->ClearCalls();
        QXVDevice::Clear(7, 0xFF000000u, 1.0f, 0);
        QXVDevice::EndScene();
        EXPECT_EQ(QXVDevice::Present(), 0);
        QXVDevice::BeginScene();
        std::vector<platform::gpu::Call> order;
        for (const auto& c : gpu->Calls()) order.push_back(c.call);
        using platform::gpu::Call;
        EXPECT_EQ(order, (std::vector<Call>{Call::Clear, Call::EndScene, Call::Present, Call::BeginScene}));

        QXVDevice::SetRenderState(3, 0);
        EXPECT_EQ(QXVDevice::GetRenderState(3), 0u);
        QXVDevice::SetRenderState(3, 1);
        EXPECT_EQ(QXVDevice::GetRenderState(3), 1u);
        QXVDevice::SetRenderState(23, 1);  // no such engine state: ignored
        EXPECT_EQ(QXVDevice::GetRenderState(23), 0u);
    }
    // Without a device nothing is drawn and the scissor is the whole window.
    QXVDevice::Clear(7, 0, 1.0f, 0);
    EXPECT_EQ(QXVDevice::Present(), 0);
    float scissor[4];
    QXVDevice::GetScissor(scissor);
    EXPECT_EQ(scissor[2], ScreenWidth);
    EXPECT_EQ(scissor[3], ScreenHeight);
    PresentPacer().SetActive(true);
}

TEST(AppLanguage, BytesFollowTheLaunchLanguage) {
    const struct Case {
        int language;
        int text, voice, region;
    } cases[] = {
        {0, 1, 1, 1}, {1, 4, 1, 2}, {2, 3, 1, 2}, {3, 2, 1, 2},
        {4, 5, 1, 2}, {5, 0, 0, 0}, {9, 1, 1, 1}, {-1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        AppLanguageSet(c.language);
        EXPECT_EQ(TextLanguage, c.text) << c.language;
        EXPECT_EQ(VoiceLanguage, c.voice) << c.language;
        EXPECT_EQ(AssetRegion, c.region) << c.language;
    }
    AppLanguageSet(0);
}

TEST(AppCommandLine, OwnOptionsAreTakenOutOfTheRest) {
    const struct Case {
        std::vector<const char*> args;
        long frames;
        const char* rest;
        bool valid;
    } cases[] = {
        {{}, 0, "", true},
        {{"-r"}, 0, "-r", true},
        {{"-r "}, 0, "-r ", true},
        {{"/r"}, 0, "/r", true},
        {{"--frames", "300"}, 300, "", true},
        {{"--frames", "300", "-r"}, 300, "-r", true},
        {{"-r", "--frames", "2"}, 2, "-r", true},
        {{"--frames"}, 0, "", false},
        {{"--frames", "0"}, 0, "", false},
        {{"--frames", "12x"}, 0, "", false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("zenthra")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        char storage[64];
        const AppCommandLine line = AppParseCommandLine(static_cast<int>(argv.size()), argv.data(), storage,
                                                        sizeof storage);
        EXPECT_EQ(line.valid, c.valid) << c.args.size();
        if (!c.valid) continue;
        EXPECT_EQ(line.frameLimit, c.frames);
        EXPECT_STREQ(line.rest, c.rest);
    }
}

TEST(AppCommandLine, DrawBeforeShotsTakesACountOfFrames) {
    const struct Case {
        std::vector<const char*> args;
        long draws;
        bool valid;
    } cases[] = {
        {{"--script", "a"}, 0, true},
        {{"--script", "a", "--draw-before-shots", "2"}, 2, true},
        {{"--draw-before-shots", "1", "--frames", "9"}, 1, true},
        {{"--draw-before-shots"}, 0, false},
        {{"--draw-before-shots", "0"}, 0, false},
        {{"--draw-before-shots", "-3"}, 0, false},
        {{"--draw-before-shots", "2x"}, 0, false},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv = {const_cast<char*>("zenthra")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        char storage[64];
        const AppCommandLine line = AppParseCommandLine(static_cast<int>(argv.size()), argv.data(), storage,
                                                        sizeof storage);
        EXPECT_EQ(line.valid, c.valid) << c.args.size() << " " << c.args.back();
        if (!c.valid) continue;
        EXPECT_EQ(line.drawBeforeShots, c.draws) << c.args.back();
    }
}

// With a count of frames to draw before each picture, the OpenGL devices
// fill pixels in the picture's frame and the frames just before it, and in
// no other; without one, or once the script is cleared, in every frame.
TEST(FrameScriptDrawing, OnlyTheFramesUpToEachPictureAreFilled) {
    ASSERT_TRUE(FrameScriptParse("10 shot a.png\n20 press A\n30 shot b.png\n"));
    const auto filled = [](long frame) {
        FrameScriptFrameSet(frame);
        return !platform::gpu::PixelsDiscarded();
    };
    for (long frame : {0L, 8L, 10L, 11L, 30L, 31L}) EXPECT_TRUE(filled(frame)) << "no count: frame " << frame;
    FrameScriptDrawBeforeShotsSet(2);
    EXPECT_EQ(FrameScriptDrawBeforeShots(), 2);
    const struct Row {
        long frame;
        bool filled;
    } rows[] = {{0, false}, {8, false}, {9, true}, {10, true}, {11, false}, {20, false},
                {28, false}, {29, true}, {30, true}, {31, false}, {500, false}};
    for (const Row& row : rows) EXPECT_EQ(filled(row.frame), row.filled) << "frame " << row.frame;
    FrameScriptDrawBeforeShotsSet(1);
    EXPECT_FALSE(filled(9));
    EXPECT_TRUE(filled(10));
    FrameScriptFrameSet(11);
    // The count is the run's: it outlives the script, and a script with no
    // picture to come is drawn in every frame.
    FrameScriptClear();
    EXPECT_EQ(FrameScriptDrawBeforeShots(), 1);
    EXPECT_FALSE(platform::gpu::PixelsDiscarded()) << "a cleared script leaves pixels discarded";
    EXPECT_TRUE(filled(11));
    ASSERT_TRUE(FrameScriptParse("5 press A\n"));
    EXPECT_TRUE(filled(3)) << "no picture in the script";
    ASSERT_TRUE(FrameScriptParse("7 shot c.png\n"));
    EXPECT_FALSE(filled(3));
    EXPECT_TRUE(filled(7));
    // A run whose only readers are its pictures fills nothing without one
    // to come, and everything again once the count is 0.
    FrameScriptFillNoneWithoutPicturesSet(true);
    ASSERT_TRUE(FrameScriptParse("5 press A\n"));
    EXPECT_FALSE(filled(3)) << "no picture to come, nothing to fill";
    ASSERT_TRUE(FrameScriptParse("7 shot c.png\n"));
    EXPECT_TRUE(filled(7));
    EXPECT_FALSE(filled(8));
    FrameScriptClear();
    EXPECT_FALSE(filled(3)) << "a cleared script has no picture to come";
    FrameScriptDrawBeforeShotsSet(0);
    EXPECT_TRUE(filled(3));
    FrameScriptFillNoneWithoutPicturesSet(false);
}

// AppMain as a whole, in a folder of its own (its configuration folder and
// its single-instance lock go there).
class AppMainTest : public AppShellTest {
protected:
    void SetUp() override {
        AppShellTest::SetUp();
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        previousDir = buffer;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        SaveEnv("XDG_RUNTIME_DIR", savedRuntime, hadRuntime);
        SaveEnv("SDL_VIDEODRIVER", savedDriver, hadDriver);
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    }
    void TearDown() override {
        RestoreEnv("XDG_RUNTIME_DIR", savedRuntime, hadRuntime);
        RestoreEnv("SDL_VIDEODRIVER", savedDriver, hadDriver);
        EXPECT_EQ(chdir(previousDir.c_str()), 0);
        AppShellTest::TearDown();
    }
    static void SaveEnv(const char* name, std::string& value, bool& had) {
        const char* v = std::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void RestoreEnv(const char* name, const std::string& value, bool had) {
        if (had) {
            setenv(name, value.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    int Run(std::vector<const char*> args) {
        std::vector<char*> argv = {const_cast<char*>("zenthra")};
        for (const char* a : args) argv.push_back(const_cast<char*>(a));
        return AppMain(static_cast<int>(argv.size()), argv.data());
    }

    testsupport::TempDir dir;
    std::string previousDir, savedRuntime, savedDriver;
    bool hadRuntime = false, hadDriver = false;
};

TEST_F(AppMainTest, RunsStartupFramesAndShutdownHeadless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run({"--frames", "4"}), 0);
    // There is no data here: the log says where it looked, and the game runs on.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("no data folder at " + dir.path() + "/resource/gd_PC/"), std::string::npos) << log;
    std::vector<std::string> expected = kStartup;
    expected.push_back("soundReactivate");  // the window comes up active
    expected.insert(expected.end(), {"frame", "frame", "frame", "frame"});
    expected.insert(expected.end(), kShutdown.begin(), kShutdown.end());
    // Without a configuration file analytics is on.
    ASSERT_NE(LaunchConfig_GetInstance()->display.Analytics, 0);
    expected.insert(expected.begin() + 1, "metrics");
    expected.insert(std::find(expected.begin(), expected.end(), "storeShutdown"), "metricsStop");
    EXPECT_EQ(g_log, expected);
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_EQ(AppWindow, nullptr);
    EXPECT_EQ(g_windowTitle, "ZENTHRA");
}

TEST_F(AppMainTest, WindowFailureExitsNonZeroWithItsMessage) {
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_NE(Run({}), 0);
    EXPECT_TRUE(g_log.empty());  // nothing starts without a window
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "ERROR|Window Creation Error.");
}

TEST_F(AppMainTest, DeviceFailureExitsNonZeroWithItsMessage) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    g_device = nullptr;
    EXPECT_NE(Run({"--frames", "4"}), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "frame"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "gameStart"), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0], "ERROR|Render Device Creation Error.");
    EXPECT_EQ(AppWindow, nullptr);
}

TEST_F(AppMainTest, ASecondCopyEndsAtOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::instance::InstanceLock first;
    ASSERT_EQ(first.Acquire("MUTEX_PROCESS_ZENTHRA"), platform::instance::InstanceLockResult::Acquired);
    EXPECT_EQ(Run({"--frames", "4"}), 0);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(AppMainTest, AnUnusableFrameCountIsRefused) {
    EXPECT_NE(Run({"--frames", "none"}), 0);
    EXPECT_TRUE(g_log.empty());
}

}  // namespace
