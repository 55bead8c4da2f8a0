// Shader creation and release through the render device.
#include "engine/RenderCore/Shader.h"

#include "engine/RenderCore/RenderDevice.h"
#include "platform/gpu/constant_table.h"
#include "platform/gpu/gpu_objects.h"

namespace Magic::RenderCore {

// Creates and releases a shader's GPU object and constant table through the current render device,
// with stage_ choosing the vertex or pixel call. Create refuses a shader that already has a GPU
// object, so Unload has to come first when its code is replaced.
Shader::Shader(std::int32_t type, std::int32_t stage) : Resource(type), stage_(stage) {}

// Unloading belongs here, while IsValid still resolves to this class; in the Resource destructor
// it is pure virtual.
Shader::~Shader() { Unload(); }

void Shader::AdoptConstantTable(platform::gpu::ConstantTable* adopted) {
    platform::gpu::ConstantTable* old = table_;
    table_ = adopted;
    if (old) old->Release();
}

bool Shader::Create(const void* byteCode, std::int32_t byteSize) {
    RenderDevice* device = GetCurrentRenderDevice();
    if (!device || IsValid() || !byteCode || byteSize <= 0) return false;
    const bool ok = stage_ == kShaderKindVertex
                        ? device->CreateVertexShader(static_cast<VertexShader*>(this), byteCode, byteSize)
                        : device->CreatePixelShader(static_cast<PixelShader*>(this), byteCode, byteSize);
    if (!ok) return false;
    // Recorded only on success, so a failed creation leaves the reported memory size at 0.
    codeSize_ = byteSize;
    return true;
}

void Shader::Unload() {
    if (IsValid()) {
        if (RenderDevice* device = GetCurrentRenderDevice()) {
            // Called from the destructor too, where only the base is left.
            if (stage_ == kShaderKindVertex)
                device->ReleaseVertexShader(this);
            else
                device->ReleasePixelShader(this);
        }
    }
    // Runs even without a current device, so both references are dropped in that case too.
    AdoptConstantTable(nullptr);
    ReleaseGpuObject();
    codeSize_ = 0;
}

platform::gpu::VertexShader* VertexShader::GetGpuShader() const {
    return static_cast<platform::gpu::VertexShader*>(GetGpuObject());
}

platform::gpu::PixelShader* PixelShader::GetGpuShader() const {
    return static_cast<platform::gpu::PixelShader*>(GetGpuObject());
}

} // namespace Magic::RenderCore
