// A shader program: a vertex and a pixel shader that are bound together, and
// the constants of each stage with its sampler inputs.
#pragma once
#include <cstdint>
#include <string>

#include "engine/RenderCore/ConstantCollection.h"
#include "engine/RenderCore/Resource.h"

namespace Magic::RenderCore {

class PixelShader;
class SamplerParameter;
class VertexShader;

class ShaderProgram : public Resource {
public:
    ShaderProgram();
    ~ShaderProgram() override;

    // The sampler inputs' textures and the two shaders.
    std::int32_t GetMemorySize() const override;
    // Every sampler input's texture and each present shader valid.
    bool IsValid() const override;

    // A new shader for a stage drops that stage's sampler inputs and constants
    // and deletes the old shader when owned; the program owns the new one.
    void SetVertexShader(VertexShader* shader);
    void SetPixelShader(PixelShader* shader);
    void SetShaders(VertexShader* vertex, PixelShader* pixel);
    // Binds both shaders on the device.
    void Bind();
    // Releases the GPU objects of the sampler inputs' textures and of the
    // shaders; the objects themselves stay.
    void Unload();

    // Takes over a sampler input of a stage (0 vertex, 1 pixel); false (and
    // the input deleted) when the stage holds one of that name or is full.
    bool AddSamplerParameter(std::int32_t stage, SamplerParameter* parameter);
    SamplerParameter* FindSamplerParameter(std::int32_t stage, const std::string& name) const;
    ShaderStageConstants& GetStageConstants(std::int32_t stage) { return stages_[stage == 0 ? 0 : 1]; }

    VertexShader* GetVertexShader() const { return vertexShader_; }
    PixelShader* GetPixelShader() const { return pixelShader_; }

private:
    void DropStage(std::int32_t stage);
    template <class F> void ForEachSampler(F&& f) const;

    std::uint32_t words_[2] = {};
    ShaderStageConstants stages_[2];
    VertexShader* vertexShader_ = nullptr;
    std::uint8_t ownsVertexShader_ = 0;
    PixelShader* pixelShader_ = nullptr;
    std::uint8_t ownsPixelShader_ = 0;
};

} // namespace Magic::RenderCore
