// The game's and the render glue's part of the shell's services: the shader
// set, game start, the data library, the frame, game exit, vibration and what
// a device reset must put back. The shell sits below them and is handed them
// at program start.
#include "src/app/shell_services.h"

#include "engine/Base/Log.h"
#include "engine/RenderCore/RenderDevice.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "platform/fs/host_path.h"
#include "port/app_shell.h"
#include "src/app/main_gc.h"
#include "src/core/data_library.h"
#include "src/core/vibration.h"

#include <filesystem>
#include <string>

namespace {

// The library is not needed to run (look-ups then find nothing), so a missing
// one is reported with where it was looked for, and the program goes on.
void DataLibraryStart() {
    if (DataLibraryLoad()) return;
    std::string path = platform::fs::ResolvePath(std::string("./resource/") + DataLibraryFileName);
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (!error) path = absolute.string();
    Magic::Base::Log(Magic::Base::kLogWarning1, "AppShell",
                     "no data library at %s (expected the game's data library \"%s\" under ./resource/; "
                     "the game's tables will be missing)",
                     path.c_str(), DataLibraryFileName);
}

int DeviceReset(Magic::RenderCore::RenderDevice* device) {
    QXVShaderViewportInit();
    QXVSetCombineMode(1);
    // Pixel registers 0-7 cleared through the shader set, whose copy of
    // register 0 chooses the lit pairs' pixel programs, and on this device.
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 8; ++i) {
        QXVPixelConstSet(i, 0);
        device->SetFloatConstants(Magic::RenderCore::kShaderKindPixel, i, zero, 1);
    }
    FogOnFlag = 1;
    if (!FogSuppressed) {
        const QXVFogState fog = QXVFogStateGet();
        QXVFogSet(fog.mode, fog.start, fog.end, fog.colour);
    }
    // The render glue's light records live in its own memory, which a lost
    // device does not touch, so they are kept rather than made afresh; light 0
    // goes back to its slot.
    qzLightApply(0);
    device->OnDeviceReset();
    // The reset put every render state back to its default; the cull mode the
    // glue last chose comes back with it.
    device->SetRenderState(Magic::RenderCore::RenderState::CullMode, QXVRenderStateGet(kRenderStateCullMode));
    return 1;
}

}  // namespace

const AppServices& GameShellServices() {
    static const AppServices services = [] {
        AppServices s = AppDefaultServices();
        s.shaderSetCreate = QXVShaderManagerCreate;
        s.shaderSetDestroy = QXVShaderManagerDestroy;
        s.gameStart = QXVGameStart;
        s.dataLibraryLoad = DataLibraryStart;
        s.gameExit = GameExit;
        s.frame = QXVFrame;
        s.deviceReset = DeviceReset;
        s.vibrationStopAll = VibrationStopAll;
        return s;
    }();
    return services;
}

void GameShellServicesInstall() { AppServicesSet(&GameShellServices()); }
