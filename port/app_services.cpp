// The port layer's services as the shell brings them up and takes them down
// (store, metrics, graphics system and render device, debug settings, timer,
// input, sound, movies), the table the shell calls them through, and the
// lazily made timer, sound and movie objects.
#include "engine/IO/SettingsFile.h"
#include "engine/Input/InputSystem.h"
#include "engine/RenderCore/D3DSystem.h"
#include "engine/RenderCore/RenderDeviceD3D9.h"
#include "engine/Movie/MovieManager.h"
#include "engine/Movie/MoviePlayer.h"
#include "engine/Sound/SoundManager.h"
#include "port/app_shell.h"
#include "port/controller.h"
#include "port/leaderboard.h"
#include "port/movie.h"
#include "port/sound.h"
#include "port/store.h"

#include <cstring>
#include <memory>

namespace {

using Magic::RenderCore::RenderDevice;

// The metrics agent's version text, number and this program's application key.
const char kMetricsVersion[] = "1.0";
constexpr int kMetricsNumber = 10;
const char kMetricsKey[] = "5a3c0e7d9b214f6a8c1e2d3f4a5b6c7d";

std::unique_ptr<Magic::RenderCore::D3DSystem> g_graphicsSystem;
RenderDevice* g_createdDevice = nullptr;

bool StoreStart() {
    StoreClientIsBlocking();  // makes the client
    return StoreClientStart();
}

void MetricsStart() { MetricsAgentStart(kMetricsVersion, kMetricsNumber, kMetricsKey); }

bool GraphicsSystemCreate() {
    g_graphicsSystem = std::make_unique<Magic::RenderCore::D3DSystem>();
    return true;
}

void GraphicsSystemDestroy() { g_graphicsSystem.reset(); }

// The original also kept a program-wide settings object from start to exit
// that nothing ever loaded or marked modified; it could neither read nor write
// anything, so none is kept.
void DebugSettingsRead() {
    InGameDebug = 0;
    Magic::IO::SettingsFile settings;
    if (settings.LoadFile(".\\Config\\StageSelectConfig.ini") == Magic::IO::SettingsFile::kOk) {
        settings.GetInt("debug", "in_game_debug", 0, &InGameDebug);
    }
}

RenderDevice* RenderDeviceCreate(SDL_Window* window) {
    if (!Magic::RenderCore::D3DSystem::GetInstance()) return nullptr;
    const LaunchDisplayRecord& display = LaunchConfig_GetInstance()->display;
    Magic::RenderCore::RenderDeviceDesc desc;
    desc.colorFormat = Magic::RenderCore::PixelFormat::A8R8G8B8;
    desc.depthFormat = Magic::RenderCore::PixelFormat::D24S8;
    desc.width = static_cast<int>(ScreenWidth);
    desc.height = static_cast<int>(ScreenHeight);
    desc.window = window;
    desc.fullScreen = display.FullScreen > 0 ? 1 : 0;
    desc.vsync = 1;
    desc.refreshRate = display.RefreshRate;
    desc.adapter = display.Display;
    desc.multiSample = static_cast<Magic::RenderCore::MultiSample>(display.Reserved);
    RenderDevice* device = Magic::RenderCore::CreateRenderDevice(desc);
    // A device object without a GPU device behind it draws nothing at all;
    // the program does not go on with one.
    if (!device->GetD3DDevice()) {
        delete device;
        return nullptr;
    }
    if (!Magic::RenderCore::GetCurrentRenderDevice()) Magic::RenderCore::SetCurrentRenderDevice(device);
    g_createdDevice = device;
    return device;
}

void RenderDeviceDestroy() {
    if (!g_createdDevice) return;
    if (Magic::RenderCore::GetCurrentRenderDevice() == g_createdDevice) Magic::RenderCore::DestroyCurrentRenderDevice();
    delete g_createdDevice;
    g_createdDevice = nullptr;
}

void TimerRestart() { QXVTimer_GetInstance()->clock.Restart(); }

Magic::Input::InputSystem* Input() { return QXVControllerManager_GetInstance()->inputSystem; }

void InputStart(SDL_Window* window) {
    if (Magic::Input::InputSystem* input = Input()) input->Initialize(window);
}

void InputStop() {
    if (Magic::Input::InputSystem* input = Input()) input->Shutdown();
}

void KeyTableCopy() { std::memcpy(KeyTable, LaunchConfig_GetInstance()->keyTable, sizeof KeyTable); }

void SoundStart(SDL_Window* window) { QXVSound_GetInstance()->Start(window); }
void SoundStop() { QXVSound_GetInstance()->Stop(); }

void MovieStart(SDL_Window* window) {
    QXVMovie* movie = QXVMovie_GetInstance();
    if (movie->manager) movie->manager->Init(window);
}

void MovieStop() {
    QXVMovie* movie = QXVMovie_GetInstance();
    if (MovieManager* manager = movie->manager) {
        if (movie->player) {
            movie->player->Stop();
            manager->DestroyPlayer(movie->player);
            movie->player = nullptr;
        }
        manager->Finish();
    }
    QXVMovie_Destroy();
}

const AppServices kPortServices = {
    StoreStart,
    MetricsStart,
    GraphicsSystemCreate,
    DebugSettingsRead,
    RenderDeviceCreate,
    nullptr,  // shaderSetCreate: the render glue's
    TimerRestart,
    InputStart,
    KeyTableCopy,
    InputWayRedetect,
    SoundStart,
    MovieStart,
    nullptr,  // gameStart
    nullptr,  // dataLibraryLoad
    nullptr,  // gameExit
    MovieStop,
    SoundStop,
    InputStop,
    MetricsAgentStop,
    StoreShutdown,
    QXVLB_Destroy,
    nullptr,  // shaderSetDestroy
    RenderDeviceDestroy,
    GraphicsSystemDestroy,
    nullptr,  // frame
    QXVSoundUpdate,
    nullptr,  // deviceReset: the device's own part only
    SoundReactivate,
    SoundPauseAll,
    nullptr,  // vibrationStopAll: the game's
};

const AppServices* g_services = &kPortServices;

QXVMovie* g_movie = nullptr;

}  // namespace

const AppServices& AppDefaultServices() { return kPortServices; }
void AppServicesSet(const AppServices* services) { g_services = services ? services : &kPortServices; }
const AppServices& AppServicesGet() { return *g_services; }

QXVTimer* QXVTimer_GetInstance() {
    static QXVTimer timer;
    return &timer;
}

QXVSound::QXVSound() : manager(Magic::Sound::EngineSoundManagerCreate()) {}

void QXVSound::Start(SDL_Window* window) {
    if (started) return;
    if (manager) manager->Init(window);
    for (auto& table : streams)
        for (auto*& stream : table) stream = nullptr;
    started = 1;
}

void QXVSound::Stop() {
    if (!started) return;
    for (auto*& stream : streams[0]) stream = nullptr;
    if (manager) manager->Finish();
    started = 0;
}

// At exit the stream pointers are simply dropped: nothing is left to run a
// deferred release after the process's static clean-up.
QXVSound::~QXVSound() { delete manager; }

QXVSound* QXVSound_GetInstance() {
    // Lives to process exit, like the engine sound manager it holds.
    static QXVSound sound;
    return &sound;
}

void QXVSoundUpdate() {
    QXVSound* sound = QXVSound_GetInstance();
    if (sound->started && sound->manager) sound->manager->Update();
    SeUpdate();
}

QXVMovie* QXVMovie_GetInstance() {
    if (!g_movie) {
        g_movie = new QXVMovie;
        g_movie->manager = Magic::Movie::MovieManagerCreate();
    }
    return g_movie;
}

void QXVMovie_Destroy() {
    if (!g_movie) return;
    delete g_movie->manager;
    delete g_movie;
    g_movie = nullptr;
}
