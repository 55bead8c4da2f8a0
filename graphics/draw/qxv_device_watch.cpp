// The glue's release callback: a released render device takes its vertex
// declarations with it, and the buffers and programs made on it belong to a
// device that is gone, so every glue pointer into it is dropped at once.
#include "graphics/draw/qxv_device_watch.h"

#include "engine/RenderCore/RenderDevice.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/shader/qxv_shader.h"

namespace {

Magic::RenderCore::RenderDevice* g_watched;

void DeviceReleased(Magic::RenderCore::RenderDevice* device, void*) {
    if (g_watched == device) g_watched = nullptr;
    QXVDeclForget();
    QXVGeometryCacheDrop();
    if (QXVShaderDevice() == device) QXVShaderManagerDestroy();
}

} // namespace

void QXVDeviceWatch(Magic::RenderCore::RenderDevice* device) {
    if (!device || device == g_watched) return;
    device->AddReleaseCallback(DeviceReleased, nullptr);
    g_watched = device;
}
