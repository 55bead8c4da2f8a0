// The engine's shader resources: a vertex or pixel program made by the render
// device from its code, with the table of its named constants.
#pragma once
#include <cstdint>

#include "engine/RenderCore/Resource.h"

namespace platform::gpu {
class ConstantTable;
class VertexShader;
class PixelShader;
} // namespace platform::gpu

namespace Magic::RenderCore {

class Shader : public Resource {
public:
    ~Shader() override;

    std::int32_t GetMemorySize() const override { return codeSize_; }
    bool IsValid() const override { return GetGpuObject() != nullptr; }

    // Makes the GPU shader from its code; needs a shader without one.
    bool Create(const void* byteCode, std::int32_t byteSize);
    // Releases the GPU shader and its constant table through the device.
    void Unload();

    // 0 vertex, 1 pixel.
    std::int32_t GetStage() const { return stage_; }
    std::int32_t GetCodeSize() const { return codeSize_; }
    platform::gpu::ConstantTable* GetConstantTable() const { return table_; }
    // Takes over one reference to `adopted`, dropping the one held before.
    void AdoptConstantTable(platform::gpu::ConstantTable* adopted);

protected:
    Shader(std::int32_t type, std::int32_t stage);

private:
    std::int32_t stage_;
    platform::gpu::ConstantTable* table_ = nullptr;
    std::int32_t codeSize_ = 0;
};

class VertexShader final : public Shader {
public:
    VertexShader() : Shader(kResourceVertexShader, kShaderKindVertex) {}
    platform::gpu::VertexShader* GetGpuShader() const;
};

class PixelShader final : public Shader {
public:
    PixelShader() : Shader(kResourcePixelShader, kShaderKindPixel) {}
    platform::gpu::PixelShader* GetGpuShader() const;
};

} // namespace Magic::RenderCore
