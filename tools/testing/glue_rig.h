// The render glue brought up on a new render device as start-up brings it up
// (render size, device, immediate stream, declarations, shader set and a
// matrix stack), and taken down again, the view (projection, screen and clip)
// put back as it was before. Header-only: the testing library
// itself links nothing above the platform layer.
#pragma once
#include "engine/RenderCore/D3DSystem.h"
#include "engine/RenderCore/RenderDevice.h"
#include "engine/RenderCore/RenderDeviceD3D9.h"
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/math/qz_matrix.h"
#include "graphics/screen/qxv_screen.h"
#include "graphics/shader/qxv_shader.h"
#include "graphics/view/qz_view.h"
#include "platform/gpu/gpu_device.h"
#include "port/app_shell.h"

#include <memory>

struct SDL_Window;

namespace testsupport {

class GlueRig {
  public:
    GlueRig() = default;
    GlueRig(const GlueRig&) = delete;
    GlueRig& operator=(const GlueRig&) = delete;
    ~GlueRig() { Close(); }

    // A device of width x height on the backend (the window is the OpenGL
    // backend's, null for the recording one) with the glue on it; false when
    // the device or the glue could not be made.
    bool Open(int width, int height, platform::gpu::Backend backend, SDL_Window* window = nullptr) {
        Close();
        savedProjection_ = qzProjection;
        savedScreen_ = qzCurrentScreen;
        savedClip_ = qzClip;
        viewSaved_ = true;
        ScreenWidth = static_cast<float>(width);
        ScreenHeight = static_cast<float>(height);
        system_ = std::make_unique<Magic::RenderCore::D3DSystem>(backend);
        Magic::RenderCore::RenderDeviceDesc desc;
        desc.width = width;
        desc.height = height;
        desc.window = window;
        device_.reset(Magic::RenderCore::CreateRenderDevice(desc));
        if (!device_->GetD3DDevice()) {
            device_->Release();
            device_.reset();
            return false;
        }
        if (!Magic::RenderCore::SetCurrentRenderDevice(device_.get()) || !QXVImmStreamCreate()) return false;
        QXVDeclInit();
        QXVShaderManagerCreate(device_.get());
        qzMatrixStackBlock = stack_;
        qzMatrixStackInit();
        return true;
    }

    void Close() {
        if (device_) {
            QXVScreenCaptureRelease();
            QXVShaderManagerDestroy();
            QXVImmStreamDestroy();
            Magic::RenderCore::DestroyCurrentRenderDevice();
            device_.reset();
        }
        system_.reset();
        qzMatrixStackBlock = nullptr;
        qzMatrixStack = {};
        ScreenWidth = 640.0f;
        ScreenHeight = 480.0f;
        if (viewSaved_) {
            qzProjection = savedProjection_;
            qzCurrentScreen = savedScreen_;
            qzClip = savedClip_;
            viewSaved_ = false;
        }
    }

    Magic::RenderCore::RenderDevice* device() const { return device_.get(); }
    platform::gpu::Device* gpu() const { return device_ ? device_->GetD3DDevice() : nullptr; }

  private:
    qzProjectionState savedProjection_{};
    qzScreen savedScreen_{};
    qzClipState savedClip_{};
    bool viewSaved_ = false;
    std::unique_ptr<Magic::RenderCore::D3DSystem> system_;
    std::unique_ptr<Magic::RenderCore::RenderDevice> device_;
    qzMatrix stack_[kQzMatrixStackSlots];
};

} // namespace testsupport
